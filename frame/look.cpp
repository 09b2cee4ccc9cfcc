#include "frame/look.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include "frame/logo.h"
#include "frame/resources/logo.xpm"

namespace qm {

QColor colour::buttonFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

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
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(bodyFont());
    paint(button, colour::black);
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
    image->setAccessibleName(QStringLiteral("Quillmere logo"));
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
