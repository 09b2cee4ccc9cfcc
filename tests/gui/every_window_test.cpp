// What the main menu and all five screens share: every text readable under a
// light and a dark desktop palette, a Help that explains the results, the
// Defaults button, and windows and boxes tied to the window they belong to.
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/Mainsource.h"
#include "frame/look.h"
#include "frame/startup.h"
#include "tests/gui/modal.h"
#include "tests/printing/screens.h"

using namespace qm::test;

namespace {

// The relative luminance and contrast ratio as the accessibility guidelines
// define them, written out here rather than taken from the frame.
double channel(int value)
{
    // Scales the 0–255 channel to 0–1 and undoes the sRGB curve: values up to 0.04045 are on the
    // straight segment, the rest on the 2.4 power; 0 gives 0 and 255 gives exactly 1.
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const QColor& c)
{
    // Weights the linear channels so green counts most and blue least; white gives 1 and black 0,
    // so every luminance lies in 0..1.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double contrast(const QColor& a, const QColor& b)
{
    // The 0.05 added to both sides keeps black from dividing by zero, and putting the larger side
    // on top makes the ratio at least 1 whatever the argument order: white on black is 1.05 / 0.05
    // = 21, and equal colours give 1.
    const double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
    return x > y ? x / y : y / x;
}

// Builds a palette from two lists: each colour of `active` goes into all three groups, so inactive
// windows and disabled widgets get it too, and `disabled` then overrides only the disabled group.
QPalette withColours(std::initializer_list<std::pair<QPalette::ColorRole, QColor>> active,
                     std::initializer_list<std::pair<QPalette::ColorRole, QColor>> disabled)
{
    // Starts from a default-constructed palette, so roles neither list names keep QPalette's own
    // colours, not the application's.
    QPalette p;
    for (const auto& [role, colour] : active) {
        p.setColor(QPalette::Active, role, colour);
        p.setColor(QPalette::Inactive, role, colour);
        p.setColor(QPalette::Disabled, role, colour);
    }
    // This loop must come after the first one, which has already written the disabled group;
    // swapping them would let the active colours win.
    for (const auto& [role, colour] : disabled)
        p.setColor(QPalette::Disabled, role, colour);
    return p;
}

// The dark palette commonly given to the Fusion style.
QPalette darkFusion()
{
    // Only the three text roles get a disabled colour (a mid grey); the other roles are disabled
    // in the same colour as when active.
    return withColours({{QPalette::Window, QColor(53, 53, 53)},
                        {QPalette::WindowText, Qt::white},
                        {QPalette::Base, QColor(42, 42, 42)},
                        {QPalette::AlternateBase, QColor(66, 66, 66)},
                        {QPalette::Text, Qt::white},
                        {QPalette::Button, QColor(53, 53, 53)},
                        {QPalette::ButtonText, Qt::white},
                        {QPalette::Light, QColor(80, 80, 80)},
                        {QPalette::Dark, QColor(35, 35, 35)},
                        {QPalette::Highlight, QColor(42, 130, 218)},
                        {QPalette::HighlightedText, Qt::white}},
                       {{QPalette::WindowText, QColor(127, 127, 127)},
                        {QPalette::Text, QColor(127, 127, 127)},
                        {QPalette::ButtonText, QColor(127, 127, 127)}});
}

// A darker desktop theme whose disabled texts are too faint on its buttons
// (about 2.6:1), and whose button text is a light grey.
QPalette darker()
{
    // The disabled grey here is measured against Button in the disabled group, which is the active
    // button colour because the second list does not set Button.
    return withColours({{QPalette::Window, QColor(0x3c, 0x3c, 0x3c)},
                        {QPalette::WindowText, Qt::white},
                        {QPalette::Base, QColor(0x24, 0x24, 0x24)},
                        {QPalette::Text, QColor(0xf0, 0xf0, 0xf0)},
                        {QPalette::Button, QColor(0x42, 0x42, 0x45)},
                        {QPalette::ButtonText, QColor(0xd0, 0xd0, 0xd0)},
                        {QPalette::Light, QColor(0x97, 0x97, 0x97)},
                        {QPalette::Dark, QColor(0x64, 0x64, 0x64)},
                        {QPalette::Highlight, QColor(0x12, 0x60, 0x8a)},
                        {QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9)}},
                       {{QPalette::WindowText, QColor(0x80, 0x80, 0x80)},
                        {QPalette::Text, QColor(0x80, 0x80, 0x80)},
                        {QPalette::ButtonText, QColor(0x80, 0x80, 0x80)}});
}

// A palette whose own pairs are unreadable: light grey text on a light face.
QPalette careless()
{
    // The empty second list leaves every disabled colour equal to its active one.
    return withColours({{QPalette::Window, QColor(0xe0, 0xe0, 0xe0)},
                        {QPalette::WindowText, QColor(0xb0, 0xb0, 0xb0)},
                        {QPalette::Base, QColor(0xf4, 0xf4, 0xf4)},
                        {QPalette::Text, QColor(0xc0, 0xc0, 0xc0)},
                        {QPalette::Button, QColor(0xe0, 0xe0, 0xe0)},
                        {QPalette::ButtonText, QColor(0xa0, 0xa0, 0xa0)}},
                       {});
}

// The colour behind a widget: its own fill, or the nearest ancestor's.
QColor behind(const QWidget* w, QPalette::ColorGroup group)
{
    // Walks up from the widget itself and stops at the first widget that paints its own background
    // or is a window, because a window paints its background role even without autoFillBackground;
    // that widget's background role in `group` is what the text is drawn over.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow())
            return p->palette().color(group, p->backgroundRole());
    // Reached only for a null widget, since a widget with no parent counts as a window and ends
    // the loop.
    return {};
}

// Every visible text of `window` below `minimum` (dimmed ones below `dim`):
// labels on what is behind them, fields on their base, buttons on their face.
QStringList unreadable(const QWidget& window, const std::function<bool(const QLabel*)>& dimmed, double minimum,
                       double dim)
{
    // One message per failing pair, so a single run lists every unreadable text rather than
    // stopping at the first.
    QStringList found;
    // Compares one ink with one background and records e.g. "Label3 label: #808080 on #3c3c3c is
    // 2.61:1" when the ratio falls short of `needed`.
    auto check = [&](const QWidget* w, QColor ink, QColor back, double needed, const char* what) {
        const double ratio = contrast(ink, back);
        if (ratio < needed)
            found << QStringLiteral("%1 %2: %3 on %4 is %5:1")
                         .arg(w->objectName(), QString::fromLatin1(what), ink.name(), back.name())
                         .arg(ratio, 0, 'f', 2);
    };
    // Labels are checked in the Active and Inactive groups only; a disabled label is not measured.
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        // Hidden labels, judged relative to the window rather than the screen, and labels with
        // only blank text draw nothing readable and are skipped.
        if (!l->isVisibleTo(&window) || l->text().trimmed().isEmpty())
            continue;
        // Both groups are measured because the window may or may not have focus when the user
        // reads it.
        for (auto group : {QPalette::Active, QPalette::Inactive})
            check(l, l->palette().color(group, l->foregroundRole()), behind(l, group), dimmed(l) ? dim : minimum,
                  "label");
    }
    // Every line edit is measured, shown or not, in both its active and its disabled group, so a
    // field that is enabled now must still be readable, at the lower `dim` threshold, once
    // disabled.
    for (const QLineEdit* e : window.findChildren<QLineEdit*>()) {
        check(e, e->palette().color(QPalette::Active, QPalette::Text),
              e->palette().color(QPalette::Active, QPalette::Base), minimum, "field");
        check(e, e->palette().color(QPalette::Disabled, QPalette::Text),
              e->palette().color(QPalette::Disabled, QPalette::Base), dim, "disabled field");
    }
    // Buttons are measured the same way, text on the button face rather than on what lies behind
    // the button.
    for (const QPushButton* b : window.findChildren<QPushButton*>()) {
        check(b, b->palette().color(QPalette::Active, QPalette::ButtonText),
              b->palette().color(QPalette::Active, QPalette::Button), minimum, "button");
        check(b, b->palette().color(QPalette::Disabled, QPalette::ButtonText),
              b->palette().color(QPalette::Disabled, QPalette::Button), dim, "disabled button");
    }
    return found;
}

// The same, measured on the pixels: in each label's rectangle the commonest
// colour is the background and the pixel that stands out most from it the
// ink, so a style or a fill that ignores the palette is caught too.
QStringList unreadablePixels(QWidget& window, const std::function<bool(const QLabel*)>& dimmed, double minimum,
                             double dim)
{
    QStringList found;
    // grab() renders the window as it is drawn, style and fills included; RGB32 makes every pixel
    // opaque so equal colours give equal keys.
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // At a device pixel ratio above 1 the image has more pixels than the window has logical units.
    const qreal ratio = shot.devicePixelRatio();
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&window) || l->text().trimmed().isEmpty())
            continue;
        // Scales the label's place and size to image pixels: at ratio 2 a label at (10, 20) of 50
        // x 15 becomes the rectangle (20, 40) of 100 x 30.
        const QRect r(l->mapTo(&window, QPoint(0, 0)) * ratio, l->size() * ratio);
        QHash<QRgb, int> counts;
        // Stops at the image's edge, so a label reaching past the window is counted only where it
        // is drawn.
        for (int y = r.top(); y <= r.bottom() && y < shot.height(); ++y)
            for (int x = r.left(); x <= r.right() && x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        // The commonest colour is taken as the background; on a tie the first one met in the
        // hash's order wins.
        QRgb back = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most)
                most = it.value(), back = it.key();
        // Starts at 1, the lowest ratio there is, so a rectangle of one colour, where no ink was
        // drawn, reports 1:1 and fails.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, contrast(QColor(it.key()), QColor(back)));
        // Unlike `unreadable`, each label gets one message with the best contrast found, against
        // the one background.
        if (best < (dimmed(l) ? dim : minimum))
            found << QStringLiteral("%1 shows %2:1 on %3").arg(l->objectName()).arg(best, 0, 'f', 2).arg(QColor(back).name());
    }
    return found;
}

}  // namespace

// Runs each test on freshly made windows; `original` is the palette the application had before any
// test changed it.
class EveryWindowTest : public QObject {
    Q_OBJECT

    QPalette original;

    // Four data rows; "light" is handled by paletteNamed's fallback to the style's standard
    // palette.
    static void palettes()
    {
        QTest::addColumn<QString>("palette");
        for (const char* p : {"light", "dark Fusion", "darker", "careless"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    // Any name other than the three special ones, "light" included, gives the current style's
    // standard palette.
    static QPalette paletteNamed(const QString& name)
    {
        if (name == QLatin1String("dark Fusion"))
            return darkFusion();
        if (name == QLatin1String("darker"))
            return darker();
        if (name == QLatin1String("careless"))
            return careless();
        return QApplication::style()->standardPalette();
    }

private slots:
    void initTestCase()
    {
        // Prepares the application once and fixes the regional settings to the United States, so
        // figures in the windows do not depend on the machine running the test.
        qm::prepareApplication(*qApp);
        qm::setAppRegionalSettings(qm::RegionalSettings::unitedStates());
        // Must be read before any test sets a palette, since cleanup restores this value.
        original = QApplication::palette();
    }

    // Runs after every test function and every data row, so each row starts from the palette the
    // application had at start.
    void cleanup() { QApplication::setPalette(original); }

    // The desktop's palette is read when a window is made: every text of the
    // menu and of each screen, results current and from an earlier
    // Calculate, reaches 4.5:1 (earlier results and disabled texts 3:1); in
    // the print look the page is black on white whatever the palette.
    void everyTextIsReadable_data() { palettes(); }
    // For each palette: the menu, then every printed screen after Calculate, after an edit, in the
    // print look, and back out of it.
    void everyTextIsReadable()
    {
        QFETCH(QString, palette);
        QApplication::setPalette(paletteNamed(palette));
        // No label counts as dimmed here, so every label must reach the full text contrast.
        const auto never = [](const QLabel*) { return false; };

        qm::TMainForm menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // The palette check and the pixel check together: the first names the exact colour pair,
        // the second catches a fill or style that ignores the palette.
        QStringList inMenu = unreadable(menu, never, qm::kTextContrast, qm::kDimContrast);
        inMenu << unreadablePixels(menu, never, qm::kTextContrast, qm::kDimContrast);
        QVERIFY2(inMenu.isEmpty(), qPrintable(inMenu.join("; ")));

        for (const QString& name : kPrintedScreens) {
            const std::unique_ptr<qm::TCalcForm> form = openScreen(name);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            // Calculate with the default fields must finish without any message box; an empty list
            // from boxesDuring says none appeared.
            QVERIFY(boxesDuring([&] { form->CalculateButton->click(); }).empty());
            QStringList found = unreadable(*form, never, qm::kTextContrast, qm::kDimContrast);
            found << unreadablePixels(*form, never, qm::kTextContrast, qm::kDimContrast);
            QVERIFY2(found.isEmpty(), qPrintable(name + ": " + found.join("; ")));

            // An edit turns every result grey.
            const QLineEdit* first = form->field(form->layout().fields.front().name);
            // Appending a digit changes the first field, which is enough to turn the results from
            // the Calculate above into earlier results.
            form->field(form->layout().fields.front().name)->setText(first->text() + QLatin1Char('0'));
            // Only labels the form reports as stale may fall to the lower `dim` threshold.
            const auto stale = [&](const QLabel* l) { return form->isStale(l->objectName().toStdString()); };
            // Counts stale result labels; at least one must be stale, or the checks below would
            // measure nothing grey.
            int grey = 0;
            for (const char* r : form->layout().screen.resultLabels)
                grey += form->isStale(r);
            QVERIFY(grey > 0);
            found = unreadable(*form, stale, qm::kTextContrast, qm::kDimContrast);
            found << unreadablePixels(*form, stale, qm::kTextContrast, qm::kDimContrast);
            QVERIFY2(found.isEmpty(), qPrintable(name + " (earlier results): " + found.join("; ")));
            // Grey is still told apart from current results.
            const char* firstResult = form->layout().screen.resultLabels.front();
            // The stale colour must differ from the current-result ink, or the two could not be
            // told apart.
            QVERIFY(form->label(firstResult)->palette().color(QPalette::WindowText) != qm::colour::ink());

            // In the print look only labels drawn on white are held to black ink; stale results
            // may use the muted colour instead.
            form->setPrintLook(true);
            for (const QLabel* l : form->findChildren<QLabel*>()) {
                if (!l->isVisibleTo(form.get()) || l->text().trimmed().isEmpty())
                    continue;
                // Labels on a coloured band are left out of the black-on-white check.
                if (behind(l, QPalette::Active) != QColor(Qt::white))
                    continue;  // the bands, at height 0
                const QColor ink = l->palette().color(QPalette::WindowText);
                QVERIFY2(ink == QColor(Qt::black) || (stale(l) && ink == qm::colour::muted),
                         qPrintable(name + " prints " + l->objectName() + " in " + ink.name()));
            }
            // Every field of the screen prints black on white, whatever the palette.
            for (const qm::FieldSpec& f : form->layout().screen.fields) {
                QCOMPARE(form->field(f.name)->palette().color(QPalette::Base), QColor(Qt::white));
                QCOMPARE(form->field(f.name)->palette().color(QPalette::Text), QColor(Qt::black));
            }
            // Leaving the print look must bring back the palette's colours; only the palette check
            // is run here.
            form->setPrintLook(false);
            found = unreadable(*form, stale, qm::kTextContrast, qm::kDimContrast);
            QVERIFY2(found.isEmpty(), qPrintable(name + " (after printing): " + found.join("; ")));
        }
    }

    // A theme changed while the windows are open (the desktop switching to
    // dark, and back) recolours them, earlier results included.
    void followsAThemeChangedWhileOpen()
    {
        // Starts light and opens the menu and the Prepay Summary screen before any palette change,
        // so everything below is a change made while they are open.
        QApplication::setPalette(QApplication::style()->standardPalette());
        qm::TMainForm menu;
        menu.show();
        const std::unique_ptr<qm::TCalcForm> form = openScreen(QStringLiteral("Prepay Summary"));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(boxesDuring([&] { form->CalculateButton->click(); }).empty());
        // Editing PreAmt after Calculate makes the results earlier ones, so the stale colouring
        // also has to follow the theme.
        form->field("PreAmt")->setText(QStringLiteral("60"));
        const auto stale = [&](const QLabel* l) { return form->isStale(l->objectName().toStdString()); };
        const auto never = [](const QLabel*) { return false; };

        // Dark first, then the standard palette again, checking after each switch.
        for (const QPalette& p : {darkFusion(), QApplication::style()->standardPalette()}) {
            QApplication::setPalette(p);
            // The label's background must be the new palette's Button colour, showing that the
            // open window took the new palette up.
            QCOMPARE(behind(form->label("Label2"), QPalette::Active), p.color(QPalette::Button));
            QCOMPARE(behind(menu.findChild<QLabel*>("Label7"), QPalette::Active), p.color(QPalette::Button));
            QStringList found = unreadable(menu, never, qm::kTextContrast, qm::kDimContrast);
            found << unreadablePixels(menu, never, qm::kTextContrast, qm::kDimContrast);
            found << unreadable(*form, stale, qm::kTextContrast, qm::kDimContrast);
            found << unreadablePixels(*form, stale, qm::kTextContrast, qm::kDimContrast);
            QVERIFY2(found.isEmpty(), qPrintable(found.join("; ")));
            // A palette change must not clear the stale state nor its muted ink.
            QVERIFY(form->isStale("IntSaved"));
            QCOMPARE(form->label("IntSaved")->palette().color(QPalette::WindowText), qm::colour::mutedInk());
        }
        // After the loop the standard palette is back on, and the drawn colours must be too:
        // Label2 black, Label4 blue.
        QCOMPARE(form->label("Label2")->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(menu.findChild<QLabel*>("Label4")->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }

    // The light palette keeps the look the screens were drawn with.
    void lightPaletteKeepsTheDrawnColours()
    {
        // The menu is not shown: the colours are already set when the window is made.
        QApplication::setPalette(QApplication::style()->standardPalette());
        qm::TMainForm menu;
        QCOMPARE(menu.findChild<QLabel*>("Label4")->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(menu.findChild<QLabel*>("Label7")->palette().color(QPalette::WindowText), QColor(Qt::black));
        const std::unique_ptr<qm::TCalcForm> form = openScreen(QStringLiteral("Selling"));
        QCOMPARE(form->label("Label2")->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Label15's fill is a fixed green, not a palette colour.
        QCOMPARE(form->label("Label15")->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x00));
    }

    // Each Help starts with the screen's note and then explains its results
    // and the abbreviations its captions use.
    void helpExplainsTheResults_data()
    {
        // Each row gives a screen and phrases its Help text must contain.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("explained");
        QTest::newRow("Qualify") << "Qualify" << QStringList{"PI is", "MIP is", "Millage is", "assessment", "**"};
        QTest::newRow("Refinance") << "Refinance" << QStringList{"PI is", "PITI", "MIP is", "N/A"};
        QTest::newRow("Selling") << "Selling" << QStringList{"Net from sale is", "commission"};
        QTest::newRow("Prepay Summary") << "Prepay Summary"
                                        << QStringList{"PI is", "Rate of Return is the annual rate",
                                                       "compounded monthly", "above the loan's rate",
                                                       "Return would be negative", "(ccyy) means"};
        QTest::newRow("Prepay Target") << "Prepay Target"
                                       << QStringList{"PI is", "prepayment required is", "Rate of Return is",
                                                      "above the loan's rate", "(ccyy) means"};
    }
    void helpExplainsTheResults()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, explained);
        const std::unique_ptr<qm::TCalcForm> form = openScreen(screen);
        form->show();
        // Exactly one box may appear for Help, titled Information.
        const std::vector<SeenBox> boxes = boxesDuring([&] { form->HelpButton->click(); });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Information"));
        // The note comes first, followed by a blank line and the results' explanation.
        QVERIFY(boxes[0].text.startsWith(QString::fromLatin1(form->layout().helpNote) + "\n\nAbout the results: "));
        // Every listed phrase must be in the text; a missing one is named in the failure.
        for (const QString& words : explained)
            QVERIFY2(boxes[0].text.contains(words), qPrintable(words));
    }

    // Defaults writes every field's default again, by click or Alt+D; the
    // results stay, grey, as after any edit. It stands in the button bar
    // between Help and Print, clear of every other button.
    void defaultsButton_data()
    {
        // One row per printed screen.
        QTest::addColumn<QString>("screen");
        for (const QString& s : kPrintedScreens)
            QTest::newRow(qPrintable(s)) << s;
    }
    void defaultsButton()
    {
        QFETCH(QString, screen);
        const std::unique_ptr<qm::TCalcForm> form = openScreen(screen);
        form->show();
        // Waits for the window to be active, not just exposed, since the Alt+D press below must
        // reach a shortcut of this window.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(boxesDuring([&] { form->CalculateButton->click(); }).empty());
        const auto& fields = form->layout().screen.fields;
        // Every field is changed first, so each comparison below shows Defaults rewrote it.
        for (const qm::FieldSpec& f : fields)
            form->field(f.name)->setText(QStringLiteral("7"));
        // Two rounds, by button and by key; before each, the last field is changed again so each
        // round has something to undo.
        for (bool byKey : {false, true}) {
            form->field(fields.back().name)->setText(QStringLiteral("1"));
            if (byKey) {
                QTest::keyClick(form->field(fields.back().name), Qt::Key_D, Qt::AltModifier);
                // Polls until the field holds its default, since the key press may take event
                // processing to take effect.
                QTRY_COMPARE(form->field(fields.back().name)->text(), QString::fromLatin1(fields.back().defaultText));
            } else {
                form->DefaultsButton->click();
            }
            for (const qm::FieldSpec& f : fields)
                QCOMPARE(form->field(f.name)->text(), QString::fromLatin1(f.defaultText));
        }
        // After Defaults a result is either empty or shown as stale, never current.
        for (const char* r : form->layout().screen.resultLabels)
            QVERIFY2(form->label(r)->text().trimmed().isEmpty() || form->isStale(r), r);
        // Focus ends in the first field of the layout.
        QCOMPARE(QApplication::focusWidget(), form->field(form->layout().fields.front().name));

        // The button must sit in the button bar panel, and between Help and Print.
        QCOMPARE(form->DefaultsButton->parentWidget(), form->panel(form->layout().bands.buttonBar));
        QVERIFY(form->DefaultsButton->geometry().left() > form->HelpButton->geometry().right());
        QVERIFY(form->DefaultsButton->geometry().right() < form->PrintButton->geometry().left());
        const QList<QPushButton*> buttons = form->findChildren<QPushButton*>();
        // Checks every ordered pair of push buttons, skipping a button against itself; any two
        // that intersect are named.
        for (const QPushButton* a : buttons)
            for (const QPushButton* b : buttons)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + "/" + b->objectName()));
    }

    // A screen stands over the menu that opened it, and a box over the
    // screen that showed it, as the window system's transient parent, so
    // that a compositor which places windows itself puts them there.
    void windowsAreTransientForTheirParent()
    {
        // The screen and the box are modal, so their windows are read inside duringModal's
        // handlers while they are open.
        qm::TMainForm menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // `menuWindow` is read after the menu has been exposed, so its native window exists.
        QWindow *screenParent = nullptr, *boxParent = nullptr, *menuWindow = menu.windowHandle();
        QWindow* screenWindow = nullptr;
        // The Selling button opens the screen modally; the handler gets the screen, opens Help
        // modally in turn, closes the box with Ok and then the screen with Exit.
        const ModalRun run = duringModal([&] { menu.Sellingbutton->click(); }, [&](QWidget* w) {
            screenWindow = w->windowHandle();
            // A screen without a native window gives a null parent, which the comparison below
            // then reports.
            screenParent = screenWindow ? screenWindow->transientParent() : nullptr;
            auto* form = qobject_cast<qm::TCalcForm*>(w);
            duringModal([&] { form->HelpButton->click(); }, [&](QWidget* box) {
                boxParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
                qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
            });
            form->ExitButton->click();
        });
        // No window needed to be shut by duringModal itself: both closed through their own
        // buttons.
        QCOMPARE(run.windowsForcedShut, 0);
        QVERIFY(menuWindow && screenWindow);
        QCOMPARE(screenParent, menuWindow);
        QCOMPARE(boxParent, screenWindow);
    }
};

// Creates the QApplication and runs every private slot, data rows included.
QTEST_MAIN(EveryWindowTest)
#include "every_window_test.moc"
