#include "frame/look.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "frame/logo.h"
#include "frame/resources/logo.xpm"

namespace qm {

QColor colour::buttonFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

namespace {

// A colour the frame picks aims a little above the threshold: the smoothed
// edges of glyphs never reach the full ink, and text drawn exactly at 4.5:1
// measures just below it on the screen.
constexpr double kGlyphMargin = 1.05;

// `a` moved the fraction `t` of the way to `b`, in whole 8-bit steps: the
// colour as it is drawn, so that its contrast is measured as it will show.
QColor mix(const QColor& a, const QColor& b, qreal t)
{
    auto channel = [t](int x, int y) { return qRound(x + (y - x) * t); };
    const QColor p = a.toRgb(), q = b.toRgb();
    return QColor(channel(p.red(), q.red()), channel(p.green(), q.green()), channel(p.blue(), q.blue()));
}

}  // namespace

QColor colour::ink()
{
    return readableOn(QApplication::palette().color(QPalette::Active, QPalette::ButtonText), buttonFace(),
                      kTextContrast);
}

QColor colour::mutedInk() { return mutedOn(ink(), buttonFace()); }

QColor colour::mutedOn(const QColor& text, const QColor& face)
{
    if (contrastRatio(muted, face) >= kTextContrast)
        return muted;
    // The greyest blend of the ink towards the face that still reads as
    // body text (on a dark face, a light grey); when the ink itself is
    // barely readable, that of dimmed text, so that grey stays apart.
    const double wanted = (contrastRatio(text, face) >= 7.0 ? kTextContrast : kDimContrast) * kGlyphMargin;
    QColor best = text;
    for (int step = 1; step < 64; ++step) {
        const qreal t = step / 64.0;
        const QColor blend = mix(text, face, t);
        if (contrastRatio(blend, face) < wanted)
            break;
        best = blend;
    }
    return best;
}

QColor colour::title() { return readableOn(blue, buttonFace(), kTextContrast); }

namespace {

double luminance(const QColor& c)
{
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, double minimum)
{
    if (contrastRatio(wanted, background) >= minimum)
        return wanted;
    const QColor towards = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background)
                               ? QColor(Qt::white)
                               : QColor(Qt::black);
    const QColor from = wanted.toRgb();
    for (int step = 1; step <= 64; ++step) {
        const qreal t = step / 64.0;
        const QColor blend = mix(from, towards, t);
        if (contrastRatio(blend, background) >= minimum * kGlyphMargin)
            return blend;
    }
    return towards;
}

namespace {

// The application is told of a new palette as an event sent to itself.
class PaletteWatch : public QObject {
public:
    PaletteWatch(QObject* owner, std::function<void()> recolour) : QObject(owner), recolour_(std::move(recolour))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
            recolour_();
        return false;
    }

private:
    std::function<void()> recolour_;
};

}  // namespace

void whenPaletteChanges(QObject* owner, std::function<void()> recolour)
{
    new PaletteWatch(owner, std::move(recolour));
}

void paintControl(QWidget* control)
{
    const bool button = qobject_cast<QPushButton*>(control) != nullptr;
    const QPalette::ColorRole textRole = button ? QPalette::ButtonText : QPalette::Text;
    const QPalette::ColorRole backRole = button ? QPalette::Button : QPalette::Base;
    // From the application's palette, not the window's: the window colours
    // its own text for the face, which an edit's base may not be.
    const QPalette system = QApplication::palette(control);
    QPalette pal = control->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor back = system.color(group, backRole);
        const double minimum = group == QPalette::Disabled ? kDimContrast : kTextContrast;
        pal.setColor(group, backRole, back);
        const QColor text = readableOn(system.color(group, textRole), back, minimum);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(group, role, text);
    }
    control->setPalette(pal);
}

QFont pixelFont(const char* family, int pixels, bool bold, bool italic)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void paint(QWidget* widget, const QColor& ink, const QColor& background)
{
    QPalette pal = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(role, ink);
    if (background.isValid())
        pal.setColor(QPalette::Window, background);
    widget->setPalette(pal);
    widget->setAutoFillBackground(background.isValid());
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& ink,
                  QPoint at, const QColor& background)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    label->setText(text);
    paint(label, ink, background);
    label->move(at);
    label->adjustSize();
    return label;
}

QLabel* makeProductLabel(QWidget* banner, const char* name, const char* trademarkName, QPoint at, int height)
{
    constexpr int kWidth = 169;
    constexpr QPoint kTrademarkAt{151, 2};
    QLabel* product = makeLabel(banner, name, QStringLiteral("Quillmere"), pixelFont(kArial, 27, true, true),
                                colour::white, at, colour::blue);
    product->setFixedSize(kWidth, height);
    makeLabel(banner, trademarkName, QStringLiteral("TM"), windowFont(), colour::white, kTrademarkAt, colour::blue);
    return product;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* text, QPoint at, int width)
{
    auto* button = new QPushButton(qtx(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(bodyFont());
    paintControl(button);
    button->setAutoDefault(false);
    button->setGeometry(at.x(), at.y(), width, kButtonHeight);
    return button;
}

QPixmap logo()
{
    // Compiled in (see resources/make_logo.py): no image file to read.
    return QPixmap(kLogoXpm);
}

void drawBevel(QPainter& painter, const QRect& rect, bool raised)
{
    const QPalette& pal = QApplication::palette();
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    const QColor topLeft = raised ? light : dark;
    const QColor bottomRight = raised ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

PicturePanel::PicturePanel(QWidget* parent, const char* name, const char* imageName) : QFrame(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
    auto* image = new LogoImage(this);
    image->setObjectName(QString::fromLatin1(imageName));
    image->setGeometry(6, 6, 111, 114);
    image->setAccessibleName(qtx(N_("Quillmere logo")));
}

void PicturePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBevel(painter, rect(), true);
    // Outer bevel 1 pixel, border 3 pixels, then the inner bevel.
    drawBevel(painter, rect().adjusted(4, 4, -4, -4), false);
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBevel(painter, rect(), raised_);
}

}  // namespace qm
