// The Qualify screen's window: its table on the frame, and the wiring of
// Calculate to the Qualify calculation (the arithmetic is tested below).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "frame/look.h"
#include "frame/startup.h"
#include "screens/qualify/QualifySource.h"
#include "screens/qualify/qualify.h"
#include "tests/gui/modal.h"
#include "tests/gui/screen_checks.h"

using namespace qm::test;

// Each test slot reaches the screen through the fixture's form member and runs after a fresh
// open(), so no slot sees another slot's typing, calculations or print look.
class QualifyWindowTest : public QObject, qm::test::ScreenFixture<qm::TQualifyForm> {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so a failed open() fails that function before
    // its body runs.
    void init() { QVERIFY(open()); }

    void windowAndDefaults()
    {
        // The shared window check gets this screen's object name, window title and caption;
        // members left out of the braces take their default values, unlike the refinance test,
        // which passes width and panel names too.
        qm::test::checkWindowAndDefaults(*form, {"QualifyForm", "QM Qualify", "Qualify"});
        // Every field in the screen's field table must be exactly 24 pixels high. In the loop
        // below, QRect::right() is the last pixel column inside the field, so adding one gives the
        // edge compared with 225.
        for (const qm::FieldSpec& fieldSpec : qm::qualify::kFields)
            QCOMPARE(form->field(fieldSpec.name)->height(), 24);
        // The last field of every row ends at 225.
        for (const char* last : {"MG", "MID", "TDR", "AT", "AF", "Pts", "termyy", "CCE", "CCI", "DP"})
            QCOMPARE(form->field(last)->geometry().right() + 1, 225);
    }

    // Each row gives a field, the accessible name its caption gives it, and the label whose
    // tooltip carries the hint. The Total row expects an empty hint, so that label has no tooltip
    // at all.
    void captionsAndHints_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("spokenName");  // what a screen reader says for the field
        QTest::addColumn<QString>("hintLabel");
        QTest::addColumn<QString>("hint");
        QTest::newRow("MG") << "MG" << "Monthly Gross Income" << "Label1" << "Monthly gross income from all sources";
        QTest::newRow("MDR") << "MDR" << "Debt Ratios: Mtg" << "Label3"
                             << "Mortgage debt and total debt limit ratios, usually 33 and 38";
        QTest::newRow("TDR") << "TDR" << "Total" << "Label4" << "";
        QTest::newRow("AF") << "AF" << "Assmt %" << "Label8"
                            << "Assessed value as a fraction of appraised value. Default is 25 (don't enter percent "
                               "sign)";
        // The two-line caption, its hint on the second line.
        QTest::newRow("CCI") << "CCI" << "Include closing cost estimate and points in loan amount? (y/n)"
                             << "Label14" << "Y or N must be entered";
        QTest::newRow("DP") << "DP" << "Downpayment percentage" << "Label15" << "can be 0. do not include percent sign";
    }

    // The hint sits on the caption label, never on the field, so the field's own tooltip must stay
    // empty for every row.
    void captionsAndHints()
    {
        QFETCH(QString, field);
        QFETCH(QString, spokenName);
        QFETCH(QString, hintLabel);
        QFETCH(QString, hint);
        QCOMPARE(form->field(field.toStdString())->accessibleName(), spokenName);
        QCOMPARE(form->label(hintLabel.toStdString())->toolTip(), hint);
        QVERIFY(form->field(field.toStdString())->toolTip().isEmpty());
        // Label6 is checked the same way in every data row, whatever field the row names.
        QCOMPARE(form->label("Label6")->text(), QStringLiteral("if tax unknown, estimate the following:"));
        QCOMPARE(form->label("Label6")->toolTip(),
                 QStringLiteral("defaults are 100 millage points and 25 percent assessment factor"));
    }

    void focusAndTabOrder()
    {
        form->activateWindow();
        // The window must be active before focusWidget means anything; after that, focus starts on
        // MG, and the eighteen Tab stops end back on MG, so the list is one whole circle.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), form->field("MG"));
        QCOMPARE(qm::test::tabSequence(18),
                 (QStringList{"MID", "MDR", "TDR", "AT", "Mills", "AF", "Rate", "Pts", "termyy", "CCE", "CCI", "DP",
                              "CalculateButton", "HelpButton", "ExitButton", "PrintButton", "DefaultsButton", "MG"}));
    }

    void highlightedAndBold()
    {
        // Label19 is the highlighted house-price caption: white bold text on the green window
        // colour.
        QLabel* house = form->label("Label19");
        QCOMPARE(house->text(), QStringLiteral("House price:"));
        QCOMPARE(house->palette().color(QPalette::Window), qm::colour::green);
        QCOMPARE(house->palette().color(QPalette::WindowText), qm::colour::white);
        QVERIFY(house->font().bold());
        // QVERIFY2 passes the label's name as the failure message, so a failing loop names the
        // label at fault.
        for (const char* bold : {"hp", "mdaind", "mdamsg"})
            QVERIFY2(form->label(bold)->font().bold(), bold);
        for (const char* plain : {"mdl", "ma", "dpmsg", "ccmsg"})
            QVERIFY2(!form->label(plain)->font().bold(), plain);
    }

    // Figures of the Qualify defaults (US settings), as the labels show them.
    void calculateWritesAllFifteen()
    {
        // The outcome is computed straight from the form's texts under US settings, apart from the
        // window, so the labels can be checked against the writes the calculation asks for.
        const qm::Outcome outcome =
            qm::qualify::QualifyCalculation(form->fieldTexts(), qm::RegionalSettings::unitedStates());
        const auto before = qm::test::resultTexts(*form);
        // calculate() returns the message boxes seen; none is expected for the default texts.
        QCOMPARE(calculate().size(), 0u);
        const auto shown = qm::test::resultTexts(*form);
        // The labels after Calculate must equal the texts before it with the outcome's writes laid
        // over them, as afterWrites derives them.
        QCOMPARE(shown, qm::test::afterWrites(before, outcome));
        const QHash<QString, QString> expected = {
            {"mdl", "$1,320.00"},  {"tdl", "$1,520.00"},      {"mda", "$1,320.00"},   {"mdaind", " "},
            {"mpi", "$991.90"},    {"mt", "$282.90"},         {"mfi", "$24.89"},      {"mip", "$20.37"},
            {"hp", "$135,790.33"}, {"dpo", "$6,789.52"},      {"dpmsg", "due at closing"},
            {"cceo", "$5,725.02"}, {"ccmsg", "due at closing"}, {"ma", "$129,000.81"}, {"mdamsg", " "}};
        QCOMPARE(shown, expected);
        QCOMPARE(qm::test::overlaps(*form), QStringList{});
        // The widest marks fit too.
        typeInto(*form, "MID", "0");
        // With MID at 0 the calculation writes the over-limit message and the "**" mark, the
        // widest texts these two labels take.
        QCOMPARE(calculate().size(), 0u);
        QCOMPARE(form->label("mdamsg")->text(), QString::fromLatin1(qm::qualify::kOverLimitMessage));
        QCOMPARE(form->label("mdaind")->text(), QStringLiteral("**"));
        QCOMPARE(qm::test::overlaps(*form), QStringList{});
    }

    // "No funds available for mortgage" comes after the three limits are
    // written; every other label keeps what the last full Calculate wrote.
    void noFundsWritesOnlyTheLimits()
    {
        // A first full Calculate fills every result label, so the warning run below has known
        // texts that must survive it.
        QCOMPARE(calculate().size(), 0u);
        const auto before = qm::test::resultTexts(*form);
        // MID 2000 makes Calculate end with the no-funds warning; only mda changes, to ($480.00),
        // a negative amount in parentheses.
        typeInto(*form, "MID", "2000");
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Warning"));
        QCOMPARE(boxes[0].text, QString::fromLatin1(qm::qualify::kNoFunds));
        auto expected = before;
        expected["mda"] = "($480.00)";
        QCOMPARE(qm::test::resultTexts(*form), expected);
    }

    void helpNote()
    {
        const std::vector<SeenBox> boxes = boxesDuring([&] { form->HelpButton->click(); });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Information"));
        // The help box joins the screen's help note and the results help with one blank line
        // between them.
        QCOMPARE(boxes[0].text, QString::fromLatin1(qm::qualify::kHelpNote) + "\n\n" + qm::qualify::kResultsHelp);
    }

    void printLook()
    {
        // The print look collapses Panel1 and bottompanel to zero height and turns Label19 black
        // on white; switching it off restores the green and the bottom panel's place, 632 by 41 at
        // y 372.
        form->setPrintLook(true);
        QCOMPARE(form->panel("Panel1")->height(), 0);
        QCOMPARE(form->panel("bottompanel")->height(), 0);
        QCOMPARE(form->label("Label19")->palette().color(QPalette::WindowText), qm::colour::black);
        QCOMPARE(form->label("Label19")->palette().color(QPalette::Window), qm::colour::white);
        form->setPrintLook(false);
        QCOMPARE(form->label("Label19")->palette().color(QPalette::Window), qm::colour::green);
        QCOMPARE(form->panel("bottompanel")->geometry(), QRect(0, 372, 632, 41));
    }
};

// QTEST_MAIN supplies main and runs every private slot; the moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(QualifyWindowTest)
#include "qualify_window_test.moc"
