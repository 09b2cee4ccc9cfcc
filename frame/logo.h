// The logo picture: its 111 x 114 bitmap at 96 dpi, drawn from its vector
// source on denser screens so that it stays sharp.
#pragma once

#include <QLabel>

namespace qm {

class LogoImage : public QLabel {
public:
    explicit LogoImage(QWidget* parent);

    // Whether a paint at the widget's current device pixel ratio draws the
    // vector logo rather than the bitmap.
    bool drawsVector() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qm
