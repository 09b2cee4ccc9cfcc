// The calculator screen frame, through the Selling screen: window settings,
// bands, fields, result labels, the Calculate wiring, the three message
// boxes, the keys that must press nothing, and the print look.
//
// The arithmetic is tested below the window; here a Calculate is compared
// with what the Selling calculation returns for the same texts.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "frame/look.h"
#include "frame/startup.h"
#include "screens/selling/SellingSource.h"
#include "screens/selling/selling.h"
#include "tests/gui/modal.h"
#include "tests/gui/screen_checks.h"

using namespace qm::test;

namespace {

// The order matters: calculateWrites compares resultList with the Selling calculation's writes
// position by position, so these names must follow the order in which that calculation writes its
// results.
const QStringList kResults = {"oesp", "comm", "poc", "net"};
// Parallel to kResults by index. calculateWrites builds each result's expected screen-reader name
// from the caption at the same index, a space and the value.
const QStringList kResultCaptions = {"Estimated selling price:", "Realtor commission:", "Payoffs and costs:",
                                     "Net from sale:"};

// Reads the four result texts in kResults order. A label that was never written gives an empty
// string, so a window with no Calculate yields four empty strings, which helpShowsTheNote and
// enterAndEscapePressNoButton expect.
QStringList resultList(const qm::TCalcForm& form)
{
    QStringList texts;
    for (const QString& name : kResults)
        texts << form.label(name.toStdString())->text();
    return texts;
}

// Both helpers read palette roles rather than rendered pixels, so they check what a widget is set
// to paint, not what reaches the screen.
QColor background(const QWidget* w) { return w->palette().color(QPalette::Window); }
QColor ink(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

}  // namespace

// init builds a new TSellingForm before every test function, so typed text, results and the print
// look never carry from one test to the next. The application's regional settings are not reset by
// the fixture, which is why usesTheStartUpRegionalSettings restores them itself.
class SellingWindowTest : public QObject, qm::test::ScreenFixture<qm::TSellingForm> {
    Q_OBJECT

private slots:
    // A window that is never exposed fails the test here, before any check reads geometry or
    // focus.
    void init() { QVERIFY(open()); }

    void windowSettings()
    {
        // Width 640 replaces the fixture default of 632, and the bar panel is named BottomPanel
        // here. picturePanel keeps its default Panel2, so the picture panel's place is checked as
        // well.
        qm::test::checkWindowAndDefaults(*form, {"SellingForm", "QM Selling", "Selling", 640, "Panel1", "BottomPanel"});
        const Qt::WindowFlags flags = form->windowFlags();
        // A dialog that has a close button only. Without minimise and maximise buttons, and with
        // the size pinned below, the user cannot change the window's shape.
        QCOMPARE(form->windowType(), Qt::Dialog);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(form->minimumSize(), QSize(640, 413));
        QCOMPARE(form->maximumSize(), QSize(640, 413));
        QCOMPARE(form->size(), QSize(640, 413));
        QCOMPARE(form->windowTitle(), QStringLiteral("QM Selling"));
        QCOMPARE(form->objectName(), QStringLiteral("SellingForm"));
        // The window opens at the top-left corner of its screen's available area, not centred.
        QCOMPARE(form->pos(), form->screen()->availableGeometry().topLeft());
        QCOMPARE(background(form.get()), qm::colour::buttonFace());
        // The form's own font is 11 pixels, while buttons, fields and captions are checked at 13
        // below.
        QCOMPARE(form->font().pixelSize(), 11);
    }

    void bands()
    {
        // The banner is used repeatedly below, so a null panel must stop the test here.
        QWidget* banner = form->panel("Panel1");
        QVERIFY(banner);
        QCOMPARE(banner->geometry(), QRect(0, 0, 640, 51));
        QCOMPARE(background(banner), qm::colour::green);
        QCOMPARE(form->panel("Panel2")->geometry(), QRect(503, 56, 124, 127));
        QCOMPARE(form->panel("BottomPanel")->geometry(), QRect(0, 372, 640, 41));

        // The child labels are found inside the banner, so their geometry and positions are
        // relative to the banner, not to the window.
        auto* product = banner->findChild<QLabel*>("ProductLabel");
        QCOMPARE(product->text(), QStringLiteral("Quillmere"));
        QCOMPARE(product->geometry(), QRect(0, 0, 169, 51));
        QCOMPARE(background(product), qm::colour::blue);
        QCOMPARE(ink(product), qm::colour::white);
        QVERIFY(product->font().bold() && product->font().italic());
        QCOMPARE(product->font().pixelSize(), 27);
        auto* name = banner->findChild<QLabel*>("ScreenNameLabel");
        QCOMPARE(name->text(), QStringLiteral("Selling"));
        QCOMPARE(name->pos(), QPoint(6, 32));
        QCOMPARE(background(name), qm::colour::blue);
        QCOMPARE(banner->findChild<QLabel*>("TrademarkLabel")->pos(), QPoint(151, 2));

        // This is found anywhere in the form. Its geometry is relative to the picture panel it
        // sits in.
        auto* image = form->findChild<QLabel*>("Image1");
        QCOMPARE(image->geometry(), QRect(6, 6, 111, 114));
        QCOMPARE(image->pixmap().size(), QSize(111, 114));
        // The logo bitmap must survive reduction to an indexed palette with no more than 16
        // colours.
        QCOMPARE(qm::logo().toImage().convertToFormat(QImage::Format_Indexed8).colorCount() <= 16, true);
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        // Each geometry is relative to BottomPanel, which the test checks is the button's parent.
        // Main Menu is 77 pixels wide, while the others are 75.
        QTest::newRow("Calculate") << "CalculateButton" << "Calculate" << QRect(8, 8, 75, 25);
        QTest::newRow("Help") << "HelpButton" << "Help" << QRect(96, 8, 75, 25);
        QTest::newRow("Print") << "PrintButton" << "Print" << QRect(296, 8, 75, 25);
        QTest::newRow("Main Menu") << "ExitButton" << "Main Menu" << QRect(544, 8, 77, 25);
    }

    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        auto* button = form->findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->parentWidget(), form->panel("BottomPanel"));
        QCOMPARE(button->text(), text);
        QCOMPARE(button->geometry(), geometry);
        // Neither default nor autoDefault, so Return or Enter cannot press a button.
        // enterAndEscapePressNoButton relies on this.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->font().pixelSize(), 13);
        // The caption fits: no eliding or clipping at this width.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(), qPrintable(name));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("captionLabel");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QPoint>("captionAt");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("defaultText");
        // Positions, hints, limits and defaults of the Selling screen's field table.
        QTest::newRow("esp") << "esp" << "Label2" << "Estimated selling price"
                             << "Must be numeric and greater than 0. Do not include decimal point" << QPoint(6, 72)
                             << QRect(146, 68, 79, 24) << 9 << "180000";
        // 32767 is QLineEdit's own default, meaning no limit was set. It matches
        // checkWindowAndDefaults, which expects the edit's own limit when a spec gives none, and
        // the typing check in fields skips this row because 32767 is not below 100.
        QTest::newRow("rec") << "rec" << "Label3" << "Agent's commision percent"
                             << "Can include decimal point. Do not include percent sign" << QPoint(6, 98)
                             << QRect(176, 94, 49, 24) << 32767 << "7";
        QTest::newRow("fsbo") << "fsbo" << "Label4" << "For sale by owner costs" << "enter 0 if not applicable"
                              << QPoint(6, 124) << QRect(152, 120, 73, 24) << 8 << "0";
        QTest::newRow("lf") << "lf" << "Label5" << "Legal or other fees" << "enter 0 if not applicable"
                            << QPoint(6, 150) << QRect(152, 146, 73, 24) << 8 << "0";
        QTest::newRow("rqfs") << "rqfs" << "Label6" << "Required for sale costs"
                              << "fixes requested by buyer. enter 0 if not applicable" << QPoint(6, 176)
                              << QRect(152, 172, 73, 24) << 8 << "0";
        QTest::newRow("cmb") << "cmb" << "Label7" << "1st mortgage balance"
                             << "payoff amount on first mortgage on property" << QPoint(6, 202)
                             << QRect(144, 198, 81, 24) << 9 << "121000";
        // omhe is captioned by Label21, because Label8 upward caption the results.
        QTest::newRow("omhe") << "omhe" << "Label21" << "Home eq. / 2nd mtg?"
                              << "total balance of all remaining loans against the property" << QPoint(6, 228)
                              << QRect(144, 224, 81, 24) << 9 << "5100";
    }

    void fields()
    {
        QFETCH(QString, name);
        QFETCH(QString, captionLabel);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QPoint, captionAt);
        QFETCH(QRect, geometry);
        QFETCH(int, maxLength);
        QFETCH(QString, defaultText);
        // Fields and labels are looked up by std::string, hence the conversion from the QString
        // column.
        QLineEdit* edit = form->field(name.toStdString());
        QLabel* label = form->label(captionLabel.toStdString());
        QVERIFY(edit && label);
        QCOMPARE(edit->geometry(), geometry);
        QCOMPARE(edit->maxLength(), maxLength);
        QCOMPARE(edit->text(), defaultText);
        QCOMPARE(edit->font().pixelSize(), 13);
        // The hint belongs to the caption label's tooltip. The edit itself carries none.
        QVERIFY(edit->toolTip().isEmpty());
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->pos(), captionAt);
        QCOMPARE(label->toolTip(), hint);
        QCOMPARE(label->font().pixelSize(), 13);
        // The caption ends before its field starts, and shows whole.
        QVERIFY2(label->geometry().right() < edit->x(), qPrintable(caption));
        // A label sized to its size hint shows its whole caption without clipping.
        QCOMPARE(label->width(), label->sizeHint().width());
        // A screen reader names the field after its caption.
        QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), caption);

        // The edit takes no more than MaxLength characters.
        if (maxLength < 100) {
            // Clearing first matters, because the default text would otherwise count towards the
            // limit. For esp, with a limit of 9, twelve nines are typed and nine remain.
            edit->clear();
            QTest::keyClicks(edit, QString(maxLength + 3, QLatin1Char('9')));
            QCOMPARE(edit->text(), QString(maxLength, QLatin1Char('9')));
        }
    }

    void resultLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("captionLabel");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QPoint>("captionAt");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("bold");
        // All four results share x = 378 so their values line up. Only net is bold.
        QTest::newRow("oesp") << "oesp" << "Label8" << "Estimated selling price:" << QPoint(232, 72) << QPoint(378, 72)
                              << false;
        QTest::newRow("comm") << "comm" << "Label9" << "Realtor commission:" << QPoint(249, 98) << QPoint(378, 98)
                              << false;
        QTest::newRow("poc") << "poc" << "Label10" << "Payoffs and costs:" << QPoint(261, 124) << QPoint(378, 124)
                             << false;
        QTest::newRow("net") << "net" << "Label15" << "Net from sale:" << QPoint(273, 150) << QPoint(378, 150)
                             << true;
    }

    void resultLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, captionLabel);
        QFETCH(QString, caption);
        QFETCH(QPoint, captionAt);
        QFETCH(QPoint, at);
        QFETCH(bool, bold);
        QLabel* result = form->label(name.toStdString());
        QLabel* label = form->label(captionLabel.toStdString());
        // A fresh window shows no result until Calculate runs.
        QVERIFY(result->text().isEmpty());
        QCOMPARE(result->pos(), at);
        QCOMPARE(result->font().bold(), bold);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->pos(), captionAt);
        QVERIFY2(label->geometry().right() < result->x(), qPrintable(caption));
        // With the value empty, the accessible name is the caption alone. After a Calculate it
        // becomes the caption followed by the value, as calculateWrites checks.
        QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name), caption);
    }

    void highlightedCaption()
    {
        // Label15 captions net. autoFillBackground is needed for its green Window colour to be
        // painted at all.
        QLabel* label = form->label("Label15");
        QVERIFY(label->autoFillBackground());
        QCOMPARE(background(label), qm::colour::green);
        QCOMPARE(ink(label), qm::colour::white);
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pixelSize(), 13);
        // Label2 is a field caption and the others are result captions. None of them share the
        // highlight.
        for (const char* plain : {"Label8", "Label9", "Label10", "Label2"}) {
            QVERIFY(!form->label(plain)->autoFillBackground());
            QCOMPARE(ink(form->label(plain)), qm::colour::black);
            QVERIFY(!form->label(plain)->font().bold());
        }
    }

    void focusAndTabOrder()
    {
        // Only an active window has a focus widget, so the initial-focus check needs activation
        // first.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), form->field("esp"));
        // Twelve presses go round once. After DefaultsButton the focus wraps back to esp, so the
        // last entry shows that the cycle closes. The buttons follow in the order Calculate, Help,
        // Main Menu, Print, Defaults, not in their left-to-right order.
        const QStringList expected = {"rec",  "fsbo",         "lf",         "rqfs",       "cmb",        "omhe",
                                      "CalculateButton", "HelpButton", "ExitButton", "PrintButton", "DefaultsButton", "esp"};
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // The key goes to whatever holds the focus now, since each Tab moves it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    void calculateWrites_data()
    {
        QTest::addColumn<QStringList>("overrides");  // field=text pairs
        QTest::addColumn<QStringList>("expected");   // oesp, comm, poc, net
        // Expected texts from the worked example and the edge cases of the Selling rules (US settings).
        QTest::newRow("defaults") << QStringList{}
                                  << QStringList{"$180,000.00", "$12,600.00", "$126,100.00", "$41,300.00"};
        // 7.5% of 180,000 is 13,500, and net drops to 180,000 - 13,500 - 126,100 = 40,400.
        QTest::newRow("commission 7.5") << QStringList{"rec=7.5"}
                                        << QStringList{"$180,000.00", "$13,500.00", "$126,100.00", "$40,400.00"};
        // Each override fills its field to its MaxLength. Payoffs are 999,999,999 × 2 + 99,999,999
        // × 2 = 2,199,999,996. Net is 167,400 - 2,199,999,996 = -2,199,832,596, which is shown in
        // parentheses and also tests the widest result texts.
        QTest::newRow("negative net")
            << QStringList{"cmb=999999999", "omhe=999999999", "fsbo=99999999", "lf=99999999"}
            << QStringList{"$180,000.00", "$12,600.00", "$2,199,999,996.00", "($2,199,832,596.00)"};
    }

    void calculateWrites()
    {
        QFETCH(QStringList, overrides);
        QFETCH(QStringList, expected);
        // section splits at the first '='. "lf=" therefore types an empty text, which
        // refusedCalculateKeepsResults uses.
        for (const QString& o : overrides)
            typeInto(*form, o.section('=', 0, 0).toLatin1().constData(), o.section('=', 1));

        // The calculation is run on the same field texts before the click, so the window is
        // compared with the calculation itself as well as with the fixed expected texts.
        const qm::Outcome outcome =
            qm::selling::SellingCalculation(form->fieldTexts(), qm::RegionalSettings::unitedStates());
        QCOMPARE(calculate().size(), 0u);

        QStringList fromCalculation;
        for (const qm::Write& w : outcome.writes)
            fromCalculation << QString::fromStdString(w.text);
        QCOMPARE(resultList(*form), fromCalculation);
        QCOMPARE(resultList(*form), expected);
        for (qsizetype i = 0; i < kResults.size(); ++i) {
            QLabel* result = form->label(kResults[i].toStdString());
            QCOMPARE(result->x(), 378);  // the left edge stays
            // The width follows the size hint, so a long text widens the label rather than being
            // clipped. It must still end left of Panel2 at x = 503.
            QCOMPARE(result->width(), result->sizeHint().width());
            // Long results stay clear of the picture panel.
            QVERIFY(result->geometry().right() < form->panel("Panel2")->x());
            // A screen reader says the caption, then the value.
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(result);
            QCOMPARE(read->text(QAccessible::Name), kResultCaptions[i] + QLatin1Char(' ') + result->text());
            QCOMPARE(read->textInterface()->text(0, -1), result->text());
            // Freshly written results carry no earlier-calculation description.
            QCOMPARE(read->text(QAccessible::Description), QString());
        }
        // overlaps only takes labels with text, so this is the point where the filled results are
        // checked against fields, bands and each other.
        QCOMPARE(qm::test::overlaps(*form), QStringList{});
    }

    // After a Calculate that wrote, a Calculate refused at conversion or check
    // shows its warning and leaves every result as it was.
    void refusedCalculateKeepsResults_data()
    {
        QTest::addColumn<QStringList>("overrides");
        QTest::addColumn<QString>("message");
        // Two distinct messages: the conversion error for any text that fails to parse, and the
        // price check for a parsed price of zero or less.
        const QString inputError = QString::fromLatin1(qm::selling::kInputError);
        const QString priceCheck = QStringLiteral("Estimated Selling Price must be greater than 0");
        QTest::newRow("price 0") << QStringList{"esp=0"} << priceCheck;
        QTest::newRow("price -5") << QStringList{"esp=-5"} << priceCheck;
        // The price takes no decimals, so 12.5 fails conversion rather than reaching the price
        // check.
        QTest::newRow("price with decimals") << QStringList{"esp=12.5"} << inputError;
        QTest::newRow("percent sign") << QStringList{"rec=7%"} << inputError;
        QTest::newRow("emptied amount") << QStringList{"lf="} << inputError;
        // With both a bad price and an unparseable omhe, the input error wins. Every field is
        // therefore converted before the price is checked.
        QTest::newRow("bad last field before price check") << QStringList{"esp=0", "omhe=x"} << inputError;
    }

    void refusedCalculateKeepsResults()
    {
        QFETCH(QStringList, overrides);
        QFETCH(QString, message);
        // A price of 200,000 makes the first result differ from the default, so the texts kept
        // afterwards are known to come from this Calculate.
        typeInto(*form, "esp", "200000");
        QCOMPARE(calculate().size(), 0u);
        const QStringList before = resultList(*form);
        QCOMPARE(before.first(), QStringLiteral("$200,000.00"));

        for (const QString& o : overrides)
            typeInto(*form, o.section('=', 0, 0).toLatin1().constData(), o.section('=', 1));
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Warning"));
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(resultList(*form), before);
    }

    void warningBox()
    {
        typeInto(*form, "esp", "0");
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        const SeenBox& box = boxes[0];
        QCOMPARE(box.title, QStringLiteral("Warning"));
        // One OK button that both Enter and Escape choose. The box is placed within two pixels, by
        // Manhattan distance, of where centredOn puts it.
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.text, QStringLiteral("Estimated Selling Price must be greater than 0"));
        QCOMPARE(box.buttonCount, 1);
        QVERIFY(box.okIsDefault);
        QVERIFY(box.okIsEscape);
        // Centred on the window, as far as the screen allows.
        const QRect centred = qm::test::centredOn(*form, box);
        QVERIFY2((box.frame.topLeft() - centred.topLeft()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box at %1,%2, expected %3,%4")
                                .arg(box.frame.x()).arg(box.frame.y()).arg(centred.x()).arg(centred.y())));
        // The message text may take at most half the screen's width, so long messages wrap.
        QVERIFY(box.textWidth > 0 && box.textWidth <= box.screen.width() / 2);
        // Showing the warning does not hide or close the window.
        QVERIFY(form->isVisible());
    }

    void longWarningWrapsWithinHalfTheScreen()
    {
        // A letter triggers the long input-error message, which exercises wrapping rather than the
        // short price warning.
        typeInto(*form, "esp", "x");
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].text, QString::fromLatin1(qm::selling::kInputError));
        QVERIFY(boxes[0].textWidth > 0);
        QVERIFY(boxes[0].textWidth <= boxes[0].screen.width() / 2);
    }

    // An overflow after the first write: the price shows, the rest keep
    // their earlier texts, and the application error box reports it.
    void faultShowsApplicationErrorBox()
    {
        // A first Calculate on the defaults fills every result, so the texts kept after the fault
        // can be told apart from empty ones.
        QCOMPARE(calculate().size(), 0u);
        const QStringList before = resultList(*form);
        typeInto(*form, "esp", "200000");
        typeInto(*form, "rec", "1e4931");
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Quillmere 1.0"));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].text, QStringLiteral("Floating point overflow."));
        QCOMPARE(boxes[0].buttonCount, 1);
        // Only the price was written before the overflow. The other three keep the default results
        // from the first Calculate.
        QCOMPARE(resultList(*form), (QStringList{"$200,000.00", before[1], before[2], before[3]}));
        // The screen goes on.
        typeInto(*form, "rec", "7");
        QCOMPARE(calculate().size(), 0u);
        // 7% of 200,000 is 14,000. This shows that the fault left the screen able to calculate
        // again.
        QCOMPARE(form->label("comm")->text(), QStringLiteral("$14,000.00"));
    }

    void helpShowsTheNote()
    {
        typeInto(*form, "esp", "1");
        const std::vector<SeenBox> boxes = boxesDuring([&] { form->HelpButton->click(); });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Information"));
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        // Help shows the screen note and the results help, separated by a blank line.
        QCOMPARE(boxes[0].text, QString::fromLatin1(qm::selling::kHelpNote) + "\n\n" + qm::selling::kResultsHelp);
        QVERIFY(boxes[0].okIsDefault && boxes[0].okIsEscape);
        QVERIFY(boxes[0].textWidth <= boxes[0].screen.width() / 2);
        // Help neither reads nor changes the fields, and it does not calculate: the typed "1"
        // stays and the results stay empty.
        QCOMPARE(form->field("esp")->text(), QStringLiteral("1"));
        QCOMPARE(resultList(*form), (QStringList{"", "", "", ""}));
    }

    void enterAndEscapePressNoButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in a field") << "esp";
        QTest::newRow("on Calculate") << "CalculateButton";
        QTest::newRow("on Main Menu") << "ExitButton";
    }

    void enterAndEscapePressNoButton()
    {
        QFETCH(QString, focus);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // With the price at 0, a stray press of Calculate would be seen twice: as a warning box
        // and as a spy count.
        typeInto(*form, "esp", "0");  // Calculate would now show a box
        // QSignalSpy is a QObject and cannot be copied, so the list holds shared pointers.
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (QPushButton* b : {form->CalculateButton, form->HelpButton, form->PrintButton, form->ExitButton})
            spies << std::make_shared<QSignalSpy>(b, &QPushButton::clicked);
        auto* target = form->findChild<QWidget*>(focus);
        target->setFocus();
        const std::vector<SeenBox> boxes = boxesDuring([&] {
            // Return, Enter and Escape are all sent to the same focused widget.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(target, key);
        });
        QCOMPARE(boxes.size(), 0u);
        for (const auto& spy : spies)
            QCOMPARE(spy->count(), 0);
        QVERIFY(form->isVisible());
        QCOMPARE(resultList(*form), (QStringList{"", "", "", ""}));
    }

    void mainMenuAndCloseBoxCloseAlike_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Main Menu button") << false;
        QTest::newRow("close box") << true;
    }

    void mainMenuAndCloseBoxCloseAlike()
    {
        QFETCH(bool, closeBox);
        // The fixture already showed the form. Hiding it lets exec show it again as a modal run.
        form->hide();
        int result = -1;
        QSignalSpy finished(form.get(), &QDialog::finished);
        const qm::test::ModalRun run = qm::test::duringModal([&] { result = form->exec(); },
                                                             [&](QWidget* w) {
                                                                 QCOMPARE(w, form.get());
                                                                 if (closeBox)
                                                                     w->close();
                                                                 else
                                                                     form->ExitButton->click();
                                                             });
        // Exactly one modal window is expected, and it must be closed by the handler's own action.
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(run.windowsForcedShut, 0);
        // Both the button and the close box end exec with Rejected and emit finished once.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!form->isVisible());
    }

    void printLookAndBack()
    {
        QCOMPARE(calculate().size(), 0u);
        QVERIFY(!form->printLook());
        // The print look collapses all three panels to zero height and moves the bar to y = 413,
        // the window's bottom edge. Label15 loses its green highlight but stays bold.
        form->setPrintLook(true);
        QCOMPARE(background(form.get()), qm::colour::white);
        QCOMPARE(form->panel("Panel1")->height(), 0);
        QCOMPARE(form->panel("Panel2")->height(), 0);
        QCOMPARE(form->panel("BottomPanel")->height(), 0);
        QCOMPARE(form->panel("BottomPanel")->y(), 413);
        QCOMPARE(background(form->label("Label15")), qm::colour::white);
        QCOMPARE(ink(form->label("Label15")), qm::colour::black);
        QVERIFY(form->label("Label15")->font().bold());
        QCOMPARE(form->field("esp")->geometry(), QRect(146, 68, 79, 24));  // nothing else moves

        // Switching back restores every panel's geometry and the highlight, and the results
        // written before stay in place.
        form->setPrintLook(false);
        QCOMPARE(background(form.get()), qm::colour::buttonFace());
        QCOMPARE(form->panel("Panel1")->geometry(), QRect(0, 0, 640, 51));
        QCOMPARE(form->panel("Panel2")->geometry(), QRect(503, 56, 124, 127));
        QCOMPARE(form->panel("BottomPanel")->geometry(), QRect(0, 372, 640, 41));
        QCOMPARE(background(form->label("Label15")), qm::colour::green);
        QCOMPARE(ink(form->label("Label15")), qm::colour::white);
        QCOMPARE(resultList(*form).last(), QStringLiteral("$41,300.00"));
    }

    // The window formats and parses with the settings read at start-up, not
    // with fixed United States ones.
    void usesTheStartUpRegionalSettings()
    {
        qm::RegionalSettings made;
        made.currencySymbol = "EUR";
        made.positiveCurrencyFormat = 3;  // N S
        made.negativeCurrencyFormat = 8;  // -N S
        // Separators that no real locale uses show that the output comes from these settings, not
        // from fixed United States formatting or the system locale.
        made.thousandsSeparator = "~";
        made.decimalSeparator = "?";
        qm::setAppRegionalSettings(made);
        // "7?5" is 7.5 with '?' as the decimal point. The results match the commission 7.5 row of
        // calculateWrites: 13,500 and 40,400.
        typeInto(*form, "rec", "7?5");
        const std::vector<SeenBox> boxes = calculate();
        // The settings are restored before any check. A failing QCOMPARE returns early, and the
        // restore would otherwise be skipped, leaving these settings for later tests.
        qm::setAppRegionalSettings(qm::RegionalSettings::unitedStates());
        QCOMPARE(boxes.size(), 0u);
        QCOMPARE(resultList(*form),
                 (QStringList{"180~000?00 EUR", "13~500?00 EUR", "126~100?00 EUR", "40~400?00 EUR"}));
    }

    void layoutMustMatchItsCalculation()
    {
        // Only esp is declared, while the Selling calculation reads seven fields. checkLayout must
        // reject this mismatch with std::logic_error.
        const qm::FieldDecl fewer[] = {{"esp", 146, 68, 79, "Label2"}};
        const qm::ScreenLayout broken = {qm::kSellingLayout.screen, "BrokenForm", "QM Broken", "Broken", 640, 413,
                                         {}, qm::ButtonTabOrder::MainMenuThenPrint, fewer,
                                         qm::kSellingLayout.labels, {}, "note"};
        QVERIFY_THROWS_EXCEPTION(std::logic_error, qm::checkLayout(broken));
        // The real Selling layout must pass. An exception here fails the test.
        qm::checkLayout(qm::kSellingLayout);
    }
};

// QTEST_MAIN creates the application. prepareApplication and the United States settings then run
// once, on the first open().
QTEST_MAIN(SellingWindowTest)
#include "selling_window_test.moc"
