// The main menu and start-up: its look, keys and focus, and how it opens,
// destroys and reopens the screens.
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "app/Mainsource.h"
#include "frame/frame.h"
#include "frame/look.h"
#include "frame/startup.h"
#include "screens/schedule/ScheduleSource.h"
#include "screens/selling/SellingSource.h"
#include "tests/gui/modal.h"

using qm::test::boxesDuring;
using qm::test::duringModal;
using qm::test::SeenBox;

namespace {

// Reads the palette's Window colour, the fill a widget paints when it fills its background; the
// checks on the menu, the banner and the labels compare against it.
QColor background(const QWidget* w) { return w->palette().color(QPalette::Window); }
// Reads the palette's WindowText colour, which the label and button checks compare with the
// expected ink.
QColor ink(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// Maps the widget's top-left through its parents into the form's coordinates and keeps its size,
// so a button sitting on BottomPanel is checked in the same coordinates as one placed on the form
// directly.
QRect inForm(const QWidget* w, const QWidget* form) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); }

// Whether a library whose file name contains `name` is mapped into this process.
bool mapped(const char* name)
{
    // On Linux, /proc/self/maps lists every file mapped into the process; if it cannot be opened,
    // mapped() returns false, and the match is a plain substring search over the whole listing.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

}  // namespace

// QtTest runs init before and cleanup after every test function and every data row, so each test
// starts with a new, shown menu held in the menu member.
class MainMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qm::TMainForm> menu;

private slots:
    // Runs once before any test; the United States regional settings make the currency texts
    // compared later, such as "$106,400.00", come out in that format.
    void initTestCase()
    {
        qm::prepareApplication(*qApp);
        qm::setAppRegionalSettings(qm::RegionalSettings::unitedStates());
    }

    // qWaitForWindowExposed returns false on timeout, and QVERIFY then fails the test instead of
    // letting geometry and palette checks run against a window that is not yet shown.
    void init()
    {
        menu = std::make_unique<qm::TMainForm>();
        menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    }

    // Destroying the menu also destroys any screens still parented to it.
    void cleanup() { menu.reset(); }

    // Checks what prepareApplication set on the application: its name, desktop file name, icon and
    // the fonts the layout families resolve to.
    void startUp()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quillmere 1.0"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("quillmere"));
        QVERIFY(!QApplication::windowIcon().isNull());
        // The layout's families resolve to metric-compatible fonts, never to
        // a wider fallback that would clip the captions.
        QCOMPARE(QFontInfo(qm::bodyFont()).family(), QStringLiteral("Liberation Sans"));
        // These arguments match the product label's row in labels_data, which expects 27 pixels,
        // bold and italic.
        QCOMPARE(QFontInfo(qm::pixelFont(qm::kArial, 27, true, true)).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(qm::pixelFont(qm::kTimes, 16, true, true)).family(), QStringLiteral("Liberation Serif"));
    }

    // A fixed-size window that stays on top, has only a close button and is placed at the screen's
    // top-left.
    void windowSettings()
    {
        QCOMPARE(menu->objectName(), QStringLiteral("MainForm"));
        QCOMPARE(menu->windowTitle(), QStringLiteral("QM Main Menu"));
        QCOMPARE(menu->size(), QSize(632, 413));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(menu->minimumSize(), menu->maximumSize());
        const Qt::WindowFlags flags = menu->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // availableGeometry leaves out the areas that panels and taskbars take, so the menu sits
        // just inside them.
        QCOMPARE(menu->pos(), menu->screen()->availableGeometry().topLeft());
        QCOMPARE(background(menu.get()), qm::colour::buttonFace());
        auto* banner = menu->findChild<QWidget*>("qmpanel1");
        // The banner spans the form's full 632-pixel width.
        QCOMPARE(banner->geometry(), QRect(0, 0, 632, 51));
        QCOMPARE(background(banner), qm::colour::green);
        QCOMPARE(menu->findChild<QWidget*>("qmPanel2")->geometry(), QRect(503, 56, 124, 127));
        QCOMPARE(menu->findChild<QLabel*>("qmimage1")->pixmap().size(), QSize(111, 114));
    }

    // One row per label; the point is in form coordinates and the colours are compared through the
    // palette helpers.
    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("at");  // in the form
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QColor>("ink");
        // A default-constructed QColor is invalid, and labels() reads that as "no fill":
        // autoFillBackground must be off and no background colour is checked.
        QTest::addColumn<QColor>("fill");  // invalid: transparent
        const QColor none, white = qm::colour::white, blue = qm::colour::blue, green = qm::colour::green,
                           black = qm::colour::black;
        QTest::newRow("product") << "qmLabel11" << "Quillmere" << QPoint(1, 1) << 27 << true << true << white << blue;
        QTest::newRow("trademark") << "Label14" << "TM" << QPoint(151, 2) << 11 << false << false << white << blue;
        QTest::newRow("slogan") << "qmLabel12" << "Software for the life of your mortgage" << QPoint(176, 6) << 13
                                << true << false << white << green;
        QTest::newRow("version") << "Label13" << "version 1.0" << QPoint(92, 32) << 13 << true << false << white
                                 << blue;
        QTest::newRow("Qualify") << "Label4" << "Qualify" << QPoint(8, 56) << 16 << true << true << blue << none;
        // The expected text has two spaces between the words, and QCOMPARE requires that exact
        // text.
        QTest::newRow("Prepayment Summary") << "Label5" << "Prepayment  Summary" << QPoint(8, 96) << 16 << true
                                            << true << blue << none;
        QTest::newRow("Prepayment Target") << "Label11" << "Prepayment Target" << QPoint(8, 160) << 16 << true
                                           << true << blue << none;
        QTest::newRow("Refinance") << "Label2" << "Refinance" << QPoint(8, 264) << 16 << true << true << blue
                                   << none;
        QTest::newRow("Selling") << "Label6" << "Selling" << QPoint(8, 304) << 16 << true << true << blue << none;
        QTest::newRow("Qualify text") << "Label7" << "The big question:  How much house you can afford?"
                                      << QPoint(96, 58) << 13 << false << false << black << none;
        QTest::newRow("Selling text") << "Label9" << "Calculate your profit when you sell" << QPoint(96, 306) << 13
                                      << false << false << black << none;
    }

    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QPoint, at);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QColor, ink);
        QFETCH(QColor, fill);
        // findChild searches all descendants, so labels on the banner panel are found as well;
        // QVERIFY stops the test before a null label is used.
        auto* label = menu->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        // For example, the product label must sit at (1, 1) in the form, even though its parent
        // may be a panel.
        QCOMPARE(inForm(label, menu.get()).topLeft(), at);
        QCOMPARE(label->font().pixelSize(), pixels);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->font().italic(), italic);
        // The leading :: reaches the namespace helper, because the local ink fetched above hides
        // it.
        QCOMPARE(::ink(label), ink);
        // The fill must be on exactly when the row gives a colour: the product row expects a blue
        // fill, while the Qualify row expects none.
        QCOMPARE(label->autoFillBackground(), fill.isValid());
        if (fill.isValid())
            QCOMPARE(background(label), fill);
    }

    // Each description wraps inside its box at 96 dpi.
    void descriptionsFitTheirBoxes_data()
    {
        // Unlike the labels table, these boxes are compared with geometry(), which is relative to
        // the label's parent.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::newRow("Qualify") << "Label7" << QRect(96, 58, 353, 31);
        QTest::newRow("Prepayment Summary") << "Label10" << QRect(96, 116, 354, 32);
        QTest::newRow("Prepayment Target") << "Label12" << QRect(96, 180, 361, 64);
        QTest::newRow("Refinance") << "Label3" << QRect(96, 266, 345, 23);
        QTest::newRow("Selling") << "Label9" << QRect(96, 306, 297, 23);
    }

    void descriptionsFitTheirBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        auto* label = menu->findChild<QLabel*>(name);
        QCOMPARE(label->geometry(), box);
        QVERIFY(label->wordWrap());
        // heightForWidth gives the height that the wrapped text needs at the given width; for
        // Qualify, the text must wrap into 31 pixels at a width of 353. On failure, the label's
        // text is printed.
        QVERIFY2(label->heightForWidth(box.width()) <= box.height(), qPrintable(label->text()));
    }

    // onBar says whether a button's parent is BottomPanel; only Prepay Summ sits on the form
    // itself.
    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");  // in the form
        QTest::addColumn<bool>("onBar");
        QTest::newRow("Qualify") << "Qualifybutton" << "Qualify" << QRect(8, 380, 65, 25) << true;
        QTest::newRow("Prepay Summ") << "Presummbutton" << "Prepay Summ" << QRect(80, 380, 97, 25) << false;
        QTest::newRow("Prepay Target") << "PreTargbutton" << "Prepay Target" << QRect(184, 380, 105, 25) << true;
        QTest::newRow("Refinance") << "Refbutton" << "Refinance" << QRect(296, 380, 73, 25) << true;
        QTest::newRow("Selling") << "Sellingbutton" << "Selling" << QRect(376, 380, 65, 25) << true;
        QTest::newRow("Plans") << "Plansbutton" << "Plans" << QRect(448, 380, 89, 25) << true;
        QTest::newRow("Exit") << "ExitQMbutton" << "Exit" << QRect(544, 380, 73, 25) << true;
    }

    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        QFETCH(bool, onBar);
        auto* button = menu->findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        QCOMPARE(inForm(button, menu.get()), geometry);
        QCOMPARE(button->parentWidget()->objectName(), onBar ? QStringLiteral("BottomPanel") : menu->objectName());
        // Neither default nor autoDefault, so Return and Enter do not click the button;
        // enterAndEscapePressNoButton depends on this.
        QVERIFY(!button->isDefault() && !button->autoDefault());
        QCOMPARE(button->font().pixelSize(), 13);
        QCOMPARE(::ink(button), qm::colour::black);
        // The caption plus 8 pixels must fit: the Qualify button is 65 wide, so its text may
        // advance at most 57 pixels.
        QVERIFY(button->fontMetrics().horizontalAdvance(text) + 8 <= geometry.width());
    }

    void focusAndTabOrder()
    {
        // Keyboard focus and Tab reach only the active window, so the test waits for activation
        // before reading focusWidget.
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu.get()));
        QCOMPARE(QApplication::focusWidget(), menu->Qualifybutton);
        const QStringList expected = {"ExitQMbutton",  "Refbutton",     "Sellingbutton", "PreTargbutton",
                                      "Presummbutton", "Plansbutton",   "Qualifybutton"};
        QStringList visited;
        // Seven Tabs, one per button, each sent to whatever has focus at that moment; the last one
        // lands back on Qualifybutton, so the chain is a closed cycle of these seven.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    // No default or cancel button: Enter and Esc open and close nothing.
    void enterAndEscapePressNoButton()
    {
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu.get()));
        // With focus on a button, the keys go where a default or cancel button would act on them.
        menu->Sellingbutton->setFocus();
        QSignalSpy clicked(menu->Sellingbutton, &QPushButton::clicked);
        QSignalSpy exited(menu->ExitQMbutton, &QPushButton::clicked);
        // boxesDuring returns the message boxes seen while the lambda ran; an empty result means
        // none opened.
        const std::vector<SeenBox> opened = boxesDuring([&] {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(menu->Sellingbutton, key);
        });
        // The literal is 0u because QCOMPARE needs both sides to have matching types and size() is
        // unsigned.
        QCOMPARE(opened.size(), 0u);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(exited.count(), 0);
        QVERIFY(menu->isVisible());
    }

    // Within a run, a screen opened again shows the texts its fields had
    // when it closed, but no results (the screen itself is new); Defaults
    // (Alt+D) brings the defaults back; each screen keeps its own texts; a
    // new run starts from the defaults.
    void reopenKeepsTheTextsOfTheRun()
    {
        // The QPointer becomes null when the form is deleted, which is how the check below sees
        // that the screen was destroyed on close.
        QPointer<qm::TCalcForm> first;
        int screensSeen = 0;
        // Clicks the button and hands the modal screen to use; each use closes its screen itself,
        // so the run should not have to shut any window.
        const auto open = [&](QPushButton* button, const std::function<void(qm::TCalcForm*)>& use) {
            const qm::test::ModalRun run = duringModal([&] { button->click(); },
                                                       [&](QWidget* w) {
                                                           ++screensSeen;
                                                           auto* form = qobject_cast<qm::TCalcForm*>(w);
                                                           // Inside this lambda, a failing QVERIFY returns from
                                                           // the lambda only, and the test records the failure.
                                                           QVERIFY(form);
                                                           use(form);
                                                       });
            QCOMPARE(run.windowsForcedShut, 0);
        };
        // Looks up a field's default text in the screen's layout table; "?" for an unknown name
        // makes the comparison fail visibly.
        const auto defaultOf = [](const qm::TCalcForm* form, const char* name) {
            for (const qm::FieldSpec& f : form->layout().screen.fields)
                if (std::string_view(f.name) == name)
                    return QString::fromLatin1(f.defaultText);
            return QStringLiteral("?");
        };
        open(menu->Sellingbutton, [&](qm::TCalcForm* form) {
            first = form;
            QCOMPARE(form, menu->SellingForm);
            QVERIFY(form->isModal());
            QCOMPARE(form->parentWidget(), menu.get());
            QCOMPARE(form->field("esp")->text(), QStringLiteral("180000"));
            form->field("esp")->setText("250000");
            // No box during Calculate means the changed amount was accepted; the next line checks
            // the net it gives.
            QCOMPARE(boxesDuring([&] { form->CalculateButton->click(); }).size(), 0u);
            QCOMPARE(form->label("net")->text(), QStringLiteral("$106,400.00"));
            form->ExitButton->click();
        });
        QVERIFY(first.isNull());  // destroyed when it closed
        QVERIFY(!menu->SellingForm);

        open(menu->Sellingbutton, [&](qm::TCalcForm* form) {
            // The typed amount is kept, but every result label is empty, showing that this is a
            // new screen.
            QCOMPARE(form->field("esp")->text(), QStringLiteral("250000"));
            for (const char* result : {"oesp", "comm", "poc", "net"})
                QVERIFY(form->label(result)->text().isEmpty());
            // Alt+D from a field, as a keyboard user presses it.
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            form->field("lf")->setFocus();
            // Alt+D sent to a field, so the Defaults mnemonic is reached the way it is from the
            // keyboard.
            QTest::keyClick(form->field("lf"), Qt::Key_D, Qt::AltModifier);
            // A mnemonic shows the button pressed for a moment, then clicks.
            QTRY_COMPARE(form->field("esp")->text(), QStringLiteral("180000"));
            QCOMPARE(QApplication::focusWidget(), form->field("esp"));
            form->field("lf")->setText("1500");
            form->close();  // the close box keeps the texts too
        });
        // Qualify shows its own defaults; the edits made on Selling do not carry over to it.
        open(menu->Qualifybutton, [&](qm::TCalcForm* form) {
            for (const qm::FieldSpec& f : form->layout().screen.fields)
                QCOMPARE(form->field(f.name)->text(), QString::fromLatin1(f.defaultText));
            form->ExitButton->click();
        });
        open(menu->Sellingbutton, [&](qm::TCalcForm* form) {
            QCOMPARE(form->field("esp")->text(), QStringLiteral("180000"));
            QCOMPARE(form->field("lf")->text(), QStringLiteral("1500"));
            // The texts work as typed ones: the kept fee is in the payoffs.
            QCOMPARE(boxesDuring([&] { form->CalculateButton->click(); }).size(), 0u);
            // The net differs from the first run's $106,400.00 with the default amount and the
            // kept fee of 1500.
            QCOMPARE(form->label("net")->text(), QStringLiteral("$39,800.00"));
            form->ExitButton->click();
        });
        // Four screens: three Selling runs and one Qualify run.
        QCOMPARE(screensSeen, 4);
        QVERIFY(!menu->SellingForm);
        QVERIFY(menu->isVisible());
        QVERIFY(menu->findChildren<qm::TCalcForm*>().isEmpty());

        // A new run of the program: a new main menu.
        menu = std::make_unique<qm::TMainForm>();
        menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        open(menu->Sellingbutton, [&](qm::TCalcForm* form) {
            QCOMPARE(form->field("lf")->text(), defaultOf(form, "lf"));
            form->ExitButton->click();
        });
    }


    // A screen that cannot be made is reported; the menu goes on.
    void failingScreenIsReported()
    {
        // The reference must stay null because the factory throws before any screen exists.
        qm::TSellingForm* reference = nullptr;
        const std::vector<SeenBox> boxes = boxesDuring([&] {
            menu->openScreen(reference, []() -> std::unique_ptr<qm::TSellingForm> {
                throw std::runtime_error("Out of system resources");
            });
        });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Quillmere 1.0"));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        // The box shows the exception's text with a period added.
        QCOMPARE(boxes[0].text, QStringLiteral("Out of system resources."));
        QVERIFY(!reference);
        QVERIFY(menu->isVisible() && menu->isEnabled());
    }

    // A screen whose table does not match its calculation is one that
    // cannot be made.
    void mismatchedScreenIsReported()
    {
        static const qm::FieldDecl fewer[] = {{"esp", 146, 68, 79, "Label2"}};
        // Reuses the Selling screen's calculation and labels but keeps only one field, so the
        // table no longer matches the calculation.
        static const qm::ScreenLayout broken = {
            qm::kSellingLayout.screen, "BrokenForm", "QM Broken", "Broken", 640, 413, {},
            qm::ButtonTabOrder::MainMenuThenPrint, fewer, qm::kSellingLayout.labels, {}, "note"};
        // A local subclass passes the broken layout to the TCalcForm constructor.
        struct BrokenForm : qm::TCalcForm {
            explicit BrokenForm(QWidget* parent) : TCalcForm(broken, parent) {}
        };
        BrokenForm* reference = nullptr;
        const std::vector<SeenBox> boxes = boxesDuring(
            [&] { menu->openScreen(reference, [&] { return std::make_unique<BrokenForm>(menu.get()); }); });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Quillmere 1.0"));
        // The message names the form and the first field the calculation needs that the table
        // lacks; esp is present, so the named field is a different one.
        QVERIFY2(boxes[0].text.startsWith("The BrokenForm layout does not match its calculation: field rec"),
                 qPrintable(boxes[0].text));
        QVERIFY(!reference);
    }

    // Each built screen opens from its button with its caption, and its
    // reference is set only while it is open.
    void screensOpenFromTheirButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Qualify") << "Qualifybutton" << "QM Qualify";
        QTest::newRow("Prepay Summ") << "Presummbutton" << "QM Prepay Summary";
        QTest::newRow("Prepay Target") << "PreTargbutton" << "QM Prepay Target";
        QTest::newRow("Refinance") << "Refbutton" << "QM Refinance";
        QTest::newRow("Selling") << "Sellingbutton" << "QM Selling";
    }

    void screensOpenFromTheirButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QStringList seen;
        const qm::test::ModalRun run =
            duringModal([&] { menu->findChild<QPushButton*>(button)->click(); },
                        [&](QWidget* w) {
                            seen << w->windowTitle();
                            auto* form = qobject_cast<qm::TCalcForm*>(w);
                            QVERIFY(form);
                            // Exactly one screen is a child of the menu while it is open.
                            QCOMPARE(menu->findChildren<qm::TCalcForm*>().size(), 1);
                            form->ExitButton->click();
                        });
        QCOMPARE(run.windowsForcedShut, 0);
        // Exactly one window appeared, and it had the row's caption.
        QCOMPARE(seen, QStringList{caption});
        QVERIFY(menu->findChildren<qm::TCalcForm*>().isEmpty());
    }

    // The charting library (and the OpenGL libraries it brings) is not loaded
    // to show the menu or a screen, only once a Schedule window is built. This
    // is the only test here that opens one.
    void chartLibraryOnlyWithTheFirstSchedule()
    {
        // All tests share one process, so these checks hold only because no earlier test opened a
        // Schedule window.
        QVERIFY(!mapped("libQt6Charts"));
        QVERIFY(!mapped("libquillmere-chart"));
        bool chartsBeforeSchedule = true, chartsInSchedule = false, moduleInSchedule = false, chartDrawn = false;
        int schedules = 0;
        // The Prepay Summary screen is used because it carries a ScheduleButton.
        const qm::test::ModalRun run = duringModal([&] { menu->Presummbutton->click(); }, [&](QWidget* screen) {
            chartsBeforeSchedule = mapped("libQt6Charts");
            auto* button = screen->findChild<QPushButton*>(QStringLiteral("ScheduleButton"));
            QVERIFY(button);
            const qm::test::ModalRun inner = duringModal([&] { button->click(); }, [&](QWidget* schedule) {
                ++schedules;
                chartsInSchedule = mapped("libQt6Charts");
                moduleInSchedule = mapped("libquillmere-chart");
                auto* chart = schedule->findChild<QWidget*>(QStringLiteral("Chart"));
                // The class is checked by name, so the test needs no link to Qt Charts.
                chartDrawn = chart && chart->inherits("QChartView");
                QTest::keyClick(schedule, Qt::Key_Escape);
            });
            QCOMPARE(inner.windowsForcedShut, 0);
            qobject_cast<qm::TCalcForm*>(screen)->ExitButton->click();
        });
        QCOMPARE(run.windowsForcedShut, 0);
        // The outer run counts only the screen; the nested Schedule window is counted by the inner
        // run.
        QCOMPARE(run.windowsSeen, 1);
        QVERIFY(!chartsBeforeSchedule);
        QCOMPARE(schedules, 1);
        QVERIFY(chartsInSchedule);
        QVERIFY(moduleInSchedule);
        QVERIFY(chartDrawn);
    }

    // Closing the menu, by Exit or by its close box, ends the event loop.
    void closingTheMenuEndsTheProgram_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Exit") << false;
        QTest::newRow("close box") << true;
    }

    void closingTheMenuEndsTheProgram()
    {
        QFETCH(bool, closeBox);
        // The zero-delay shot fires only once exec below has started, so the close happens inside
        // a running event loop.
        QTimer::singleShot(0, menu.get(), [&] {
            if (closeBox)
                menu->close();
            else
                menu->ExitQMbutton->click();
        });
        QTimer fallback;  // fails instead of hanging if the loop never ends
        fallback.setSingleShot(true);
        // Ending the loop with 99 makes the QCOMPARE below fail instead of leaving the test to
        // hang.
        QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        fallback.start(5000);
        // exec returns the code the loop ended with: 0 when closing the menu ends it, 99 from the
        // fallback.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!menu->isVisible());
    }

    // With an unsaved plan open beside it, Exit asks first: Cancel keeps the
    // program running with the menu and the plan open; Discard ends it.
    void exitAsksAboutAnUnsavedPlan()
    {
        // Ctrl+N opens a plan window, and changing the term below leaves that plan unsaved.
        QTest::keySequence(menu.get(), QKeySequence::New);
        QPointer<qm::TScheduleForm> plan = menu->planWindows().value(0);
        QVERIFY(plan);
        qm::plan::Plan edited = plan->Plan->plan();
        edited.loan.term = 240;
        plan->Plan->setPlan(edited);

        // The answers are taken in order: Cancel for the first Exit, then Discard for the second.
        QList<QMessageBox::StandardButton> answers = {QMessageBox::Cancel, QMessageBox::Discard};
        int asked = 0;
        bool runningAfterCancel = false;
        // Both Exit clicks run inside exec, so Discard can end the loop that exec is running.
        QTimer::singleShot(0, menu.get(), [&] {
            const auto answer = [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ++asked;
                // Windows that are not message boxes are counted but not answered.
                if (box)
                    box->button(answers.takeFirst())->click();
            };
            duringModal([&] { menu->ExitQMbutton->click(); }, answer);
            // Read between the two Exit clicks, while the program should still be running after
            // Cancel.
            runningAfterCancel = menu->isVisible() && plan && plan->isVisible();
            duringModal([&] { menu->ExitQMbutton->click(); }, answer);
        });
        QTimer fallback;  // fails instead of hanging if the loop never ends
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        fallback.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        // One prompt for each Exit click.
        QCOMPARE(asked, 2);
        QVERIFY(runningAfterCancel);
        QVERIFY(!menu->isVisible());
        QVERIFY(menu->planWindows().isEmpty());
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot as
// a test.
QTEST_MAIN(MainMenuTest)
#include "main_menu_test.moc"
