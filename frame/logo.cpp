#include "frame/logo.h"

#include <QPainter>
#include <QSvgRenderer>

#include "frame/logo_svg.h"
#include "frame/look.h"

namespace qm {

namespace {

QSvgRenderer& vectorLogo()
{
    static QSvgRenderer renderer(QByteArray::fromRawData(kLogoSvg, sizeof kLogoSvg - 1));
    return renderer;
}

}  // namespace

LogoImage::LogoImage(QWidget* parent) : QLabel(parent) { setPixmap(logo()); }

bool LogoImage::drawsVector() const { return devicePixelRatioF() > 1.0 && vectorLogo().isValid(); }

void LogoImage::paintEvent(QPaintEvent* event)
{
    // At 1:1 the bitmap is the picture; above it, an upscaled bitmap would
    // blur, so the shapes are drawn again at the device's resolution.
    if (!drawsVector()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    vectorLogo().render(&painter, QRectF(rect()));
}

}  // namespace qm
