// The look shared by the main menu and the calculator screens: colours, the
// fonts at their pixel heights, opaque and plain labels, the picture panel.
//
// Everything is laid out in pixels at 96 dpi and fonts are given by pixel
// height, so the layout keeps its proportions; on a denser screen Qt scales
// the whole window by its device pixel ratio.
#pragma once

#include "core/i18n.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <functional>

#include "frame/geometry.h"

namespace qm {

namespace colour {
inline const QColor green{0x00, 0x80, 0x00};
inline const QColor blue{0x00, 0x00, 0xFF};
inline const QColor white{Qt::white};
inline const QColor black{Qt::black};
// Results from an earlier calculation: grey, yet 4.6:1 on the button face.
inline const QColor muted{0x6A, 0x6A, 0x6A};
// The system's button face, the background of every window.
QColor buttonFace();

// The colours drawn on the button face, taken from the palette in use (a dark
// desktop theme gives a dark face) and made readable where the palette's own
// pair is not: black on a light face, white on a dark one.
QColor ink();       // captions, notes, results, descriptions
QColor mutedInk();  // results from an earlier calculation: grey, still readable
// The same grey for `text` on another `background` (a table's base).
QColor mutedOn(const QColor& text, const QColor& background);
QColor title();     // the main menu's titles: blue, lightened on a dark face
}  // namespace colour

// Readable text, as the accessibility guidelines measure it: body text 4.5:1
// against what is behind it; dimmed text (disabled, earlier results) 3:1.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kDimContrast = 3.0;

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black
// and white): (lighter + 0.05) / (darker + 0.05) of their relative luminances.
double contrastRatio(const QColor& a, const QColor& b);

// `wanted` if it reaches `minimum` against `background`, else the least
// blend of it towards black or white (whichever goes further from the
// background) that reaches a little more, so that smoothed glyph edges
// still show `minimum`.
QColor readableOn(const QColor& wanted, const QColor& background, double minimum);

// Calls `recolour` whenever the application's palette changes (a desktop
// theme switched while the program runs), as long as `owner` lives. Windows
// whose colours are set explicitly are not told otherwise.
void whenPaletteChanges(QObject* owner, std::function<void()> recolour);

// Gives an edit or a push button the palette's own text and background
// colours for its kind, each text readable on its background, the disabled
// ones dimmed but readable. Following the palette keeps a field or button
// looking like the desktop's own.
void paintControl(QWidget* control);

// The families the layout was drawn with; start-up maps them to metric-compatible
// fonts (prepareApplication).
inline constexpr const char* kSansSerif = "MS Sans Serif";
inline constexpr const char* kArial = "Arial";
inline constexpr const char* kTimes = "Times New Roman";

// 8 pt is 11 px, 10 pt 13 px, 12 pt 16 px and 20 pt 27 px at 96 dpi.
QFont pixelFont(const char* family, int pixels, bool bold = false, bool italic = false);
inline QFont windowFont() { return pixelFont(kSansSerif, 11); }
inline QFont bodyFont(bool bold = false) { return pixelFont(kSansSerif, 13, bold); }

// A text of the catalogue in the user's language (see core/i18n.h).
inline QString qtx(const char* source) { return QString::fromUtf8(tx(source)); }

// A plain-text label at `at` sized to its text. With a background colour it is
// opaque; without one it shows whatever is behind it.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& ink,
                  QPoint at, const QColor& background = QColor());

// Colours a widget's text and (if given) fills its background.
void paint(QWidget* widget, const QColor& ink, const QColor& background = QColor());

// The product name, white italic on a blue block of `height` at `at` in the
// banner, with its trademark mark in the block's top right corner.
QLabel* makeProductLabel(QWidget* banner, const char* name, const char* trademarkName, QPoint at, int height);

// A push button of the button bar's height in the body font, its text (a
// catalogue source, N_) in the user's language; Enter never presses it. Clicking it calls `handler` on `receiver`.
QPushButton* makeButton(QWidget* parent, const char* name, const char* text, QPoint at, int width);
template <class Receiver>
QPushButton* makeButton(QWidget* parent, const char* name, const char* text, QPoint at, int width,
                        Receiver* receiver, void (Receiver::*handler)())
{
    QPushButton* button = makeButton(parent, name, text, at, width);
    QObject::connect(button, &QPushButton::clicked, receiver, handler);
    return button;
}

// The 111 x 114 logo, also the window icon.
QPixmap logo();

// The panel holding the logo, at its place on the window: a raised outer
// bevel, a 3-pixel border and a lowered inner bevel.
class PicturePanel : public QFrame {
public:
    PicturePanel(QWidget* parent, const char* name, const char* imageName);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A panel edge as the old toolkit drew it: one pixel, light on the top and
// left, dark on the bottom and right when raised, the other way when lowered.
void drawBevel(QPainter& painter, const QRect& rect, bool raised);

// A plain panel with a one-pixel raised or lowered edge.
class BevelPanel : public QWidget {
public:
    BevelPanel(QWidget* parent, bool raised) : QWidget(parent), raised_(raised) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool raised_;
};

}  // namespace qm
