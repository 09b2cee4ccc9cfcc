// The Prepayment Summary screen's window: its table on the frame, the end
// date whose month name keeps its right edge, and the wiring of Calculate to
// the Prepayment Summary calculation (the arithmetic is tested below).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "frame/look.h"
#include "frame/startup.h"
#include "screens/presumm/PreSummSource.h"
#include "screens/presumm/presumm.h"
#include "tests/gui/modal.h"
#include "tests/gui/screen_checks.h"

using namespace qm::test;

class PreSummWindowTest : public QObject, qm::test::ScreenFixture<qm::TPreSummForm> {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so each slot starts from a newly opened screen
    // and no slot sees another's results; a failed open stops the slot before anything touches
    // form.
    void init() { QVERIFY(open()); }

    void windowAndDefaults()
    {
        // The Prepay Target test passes the same shared check that screen's own three strings, so
        // a change to this window's name or titles must be repeated here.
        qm::test::checkWindowAndDefaults(*form, {"PreSummForm", "QM Prepay Summary", "Prepay Summary"});
    }

    // Where each field stands, its caption label, what it says and its hint.
    void fieldsAndCaptions_data()
    {
        // One row per input field; QTest runs fieldsAndCaptions once for each row, fetching these
        // columns by name in this order.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QPoint>("labelAt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // Worked row: the loan field spans x 104 to 225 at y 68, and its caption's top-left is at
        // (16, 72), four pixels below the field's top, as on every row here.
        QTest::newRow("LnBal") << "LnBal" << QRect(104, 68, 121, 24) << "Label2" << QPoint(16, 72) << "Loan Amount:"
                               << "Must be numeric; can include decimal point";
        QTest::newRow("AnnRte") << "AnnRte" << QRect(104, 94, 121, 24) << "Label3" << QPoint(18, 98)
                                << "Interest Rate:" << "Must be numeric and greater than 0; can include decimal point";
        // Two blanks after the semicolon.
        QTest::newRow("Trm") << "Trm" << QRect(104, 120, 121, 24) << "Label4" << QPoint(16, 124) << "Term (years):"
                             << "Must be numeric and greater than 0;  decimal point NOT allowed";
        // Month and year share the row at y 146: the month field ends at 137 (104 + 33), the
        // "(ccyy):" caption starts at 142 and the year field runs from 184 to 225.
        QTest::newRow("LnStMm") << "LnStMm" << QRect(104, 146, 33, 24) << "Label5" << QPoint(5, 150)
                                << "Loan start (mth):"
                                << "Starting month of loan must be between 1 and 12, NO decimal point";
        QTest::newRow("LnStCcyy") << "LnStCcyy" << QRect(184, 146, 41, 24) << "Year" << QPoint(142, 150) << "(ccyy):"
                                  << "Starting year of loan must be numeric and include the century";
        QTest::newRow("PreAmt") << "PreAmt" << QRect(104, 172, 121, 24) << "Label6" << QPoint(24, 176)
                                << "Prepay Amt:" << "Must be numeric; can be zero or include decimal point";
        // Starting at 168 and 57 wide, the payment-number field also ends at 225, the right edge
        // of every full-width field (104 + 121).
        QTest::newRow("PreNbr") << "PreNbr" << QRect(168, 198, 57, 24) << "Label7" << QPoint(16, 202)
                                << "Start prepaying at pmt #:"
                                << "Which payment to start prepayments with; must be numeric";
    }

    void fieldsAndCaptions()
    {
        QFETCH(QString, field);
        QFETCH(QRect, place);
        QFETCH(QString, label);
        QFETCH(QPoint, labelAt);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QLineEdit* edit = form->field(field.toStdString());
        QLabel* caption = form->label(label.toStdString());
        // The field is compared as a whole rectangle, the caption only by its top-left corner, so
        // the caption's width may follow its text.
        QCOMPARE(qm::test::inClient(edit, form.get()), place);
        QCOMPARE(qm::test::inClient(caption, form.get()).topLeft(), labelAt);
        QCOMPARE(caption->text(), text);
        QCOMPARE(caption->toolTip(), hint);
        // The hint is carried by the caption's tooltip alone; the field reaches it only through
        // its accessible description below.
        QVERIFY(edit->toolTip().isEmpty());
        // A screen reader names the field after its caption (the year more
        // fully than "(ccyy):") and reads the caption's hint as its description.
        QCOMPARE(edit->accessibleName(), field == "LnStCcyy" ? QStringLiteral("Loan start year (ccyy):") : text);
        QCOMPARE(edit->accessibleDescription(), hint);
    }

    void focusAndTabOrder()
    {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // focusWidget answers for the active window, hence the wait for activation before asking
        // where focus starts.
        QCOMPARE(QApplication::focusWidget(), form->field("LnBal"));
        // The thirteen names are the stops from LnBal onward; ending on LnBal proves the order
        // wraps round after the six buttons rather than leaving the window.
        QCOMPARE(qm::test::tabSequence(13), (QStringList{"AnnRte", "Trm", "LnStMm", "LnStCcyy", "PreAmt", "PreNbr",
                                                         "CalculateButton", "HelpButton", "ExitButton", "PrintButton",
                                                         "ScheduleButton", "DefaultsButton", "LnBal"}));
    }

    // Captions and values at their places; the highlighted pair and the bold values.
    void resultsAndHighlights()
    {
        // The value's top is taken from its caption's row, so only its left edge is listed.
        struct Row { const char* caption; QPoint captionAt; const char* text; const char* value; int valueLeft; };
        // Rows step 24 pixels from 78 to 246; the rate of return sits 26 lower at 272. The year's
        // value starts at 450 because the month name fills the space before it.
        const Row rows[] = {
            {"Label8", {232, 78}, "Monthly payment (PI):", "MthPay", 368},
            {"Label9", {265, 102}, "New Monthly PI:", "NmthPay", 368},
            {"Label10", {243, 126}, "Interest, no prepay:", "IntNoPay", 368},
            {"Label14", {235, 150}, "Interest, with prepay:", "IntWthPay", 368},
            {"Label15", {254, 174}, "Interest saved:", "IntSaved", 368},
            {"Label16", {242, 198}, "Time saved (mths):", "TimeSaved", 368},
            {"Label18", {241, 222}, "New term (months):", "NewTerm", 368},
            {"Label19", {254, 246}, "New end date:", "NewCcyy", 450},
            {"Label20", {242, 272}, "Rate of Return (%):", "RateRet", 368},
        };
        // Calculating first fills the value labels, so their positions and accessible names are
        // checked with real texts; no box may appear.
        QCOMPARE(calculate().size(), 0u);
        for (const Row& r : rows) {
            QLabel* caption = form->label(r.caption);
            QCOMPARE(qm::test::inClient(caption, form.get()).topLeft(), r.captionAt);
            QCOMPARE(caption->text(), QString::fromLatin1(r.text));
            QCOMPARE(qm::test::inClient(form->label(r.value), form.get()).topLeft(), QPoint(r.valueLeft, r.captionAt.y()));
            // The year's accessible name is the whole end date, checked separately below.
            if (QLatin1String(r.value) != QLatin1String("NewCcyy"))
                QCOMPARE(form->label(r.value)->accessibleName(),
                         QString::fromLatin1(r.text) + QLatin1Char(' ') + form->label(r.value)->text());
        }
        // The end date reads as one value, whichever of its two labels is read.
        const QString endDate = QStringLiteral("New end date: %1 %2")
                                    .arg(form->label("NewMm")->text(), form->label("NewCcyy")->text());
        // The default inputs end the loan in January 2019; the month label carries its own comma.
        QCOMPARE(endDate, QStringLiteral("New end date: January, 2019"));
        QCOMPARE(form->label("NewMm")->accessibleName(), endDate);
        QCOMPARE(form->label("NewCcyy")->accessibleName(), endDate);
        // Both highlighted captions must have autoFillBackground set, or the green Window colour
        // in their palette would never be painted.
        for (const char* name : {"Label15", "Label19"}) {
            QLabel* l = form->label(name);
            QCOMPARE(l->palette().color(QPalette::Window), qm::colour::green);
            QCOMPARE(l->palette().color(QPalette::WindowText), qm::colour::white);
            QVERIFY2(l->font().bold() && l->autoFillBackground(), name);
        }
        // A sample of the unhighlighted captions: plain weight and no painted background.
        for (const char* name : {"Label8", "Label14", "Label20"})
            QVERIFY2(!form->label(name)->font().bold() && !form->label(name)->autoFillBackground(), name);
        for (const char* bold : {"IntSaved", "NewCcyy", "NewMm"})
            QVERIFY2(form->label(bold)->font().bold(), bold);
        for (const char* plain : {"MthPay", "NmthPay", "IntNoPay", "IntWthPay", "TimeSaved", "NewTerm", "RateRet"})
            QVERIFY2(!form->label(plain)->font().bold(), plain);
    }

    // The defaults' figures (US settings), as the labels show them.
    void calculateWritesAllTen()
    {
        // The calculation is run on the same inputs before Calculate, so afterWrites can apply its
        // writes to the earlier texts and the screen must match exactly, with no extra or missing
        // label.
        const qm::Outcome outcome = calculationFor(*form);
        const auto before = qm::test::resultTexts(*form);
        QCOMPARE(calculate().size(), 0u);
        const auto shown = qm::test::resultTexts(*form);
        QCOMPARE(shown, qm::test::afterWrites(before, outcome));
        // Worked check: 818.91 is 768.91 plus 50, and 76 months saved plus 284 left make 360.
        const QHash<QString, QString> expected = {
            {"MthPay", "$768.91"},       {"NmthPay", "$818.91"},     {"IntNoPay", "$176,808.85"},
            {"IntWthPay", "$132,300.86"}, {"IntSaved", "$44,508.00"}, {"TimeSaved", "76"},
            {"NewTerm", "284"},           {"NewCcyy", "2019"},        {"NewMm", "January,"},
            {"RateRet", "8.370"}};
        QCOMPARE(shown, expected);
        // With the widest default texts in place, no two widgets may overlap.
        QCOMPARE(qm::test::overlaps(*form), QStringList{});
    }

    // The month name ends at 441 whatever its length, the year starts at 450.
    void endDateReadsAsOne_data()
    {
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        // An empty Edits leaves the start month at the 6 typed beforehand, which ends in January
        // 2019.
        QTest::newRow("January") << Edits{} << "January," << "2019";
        // With no prepayment the loan runs to its full term, ending in May 2025.
        QTest::newRow("May (no prepayment)") << Edits{{"PreAmt", "0"}} << "May," << "2025";
        // Start month 2 moves the end four months earlier than with 6; start month 5 moves it one
        // month earlier.
        QTest::newRow("September") << Edits{{"LnStMm", "2"}} << "September," << "2018";
        QTest::newRow("December") << Edits{{"LnStMm", "5"}} << "December," << "2018";
    }

    void endDateReadsAsOne()
    {
        QFETCH(Edits, edits);
        QFETCH(QString, month);
        QFETCH(QString, year);
        // From a longer name to this one and back: the right edge never moves.
        type({{"LnStMm", "2"}});
        // Showing "September," first means each row's name replaces the longest one, so the check
        // proves the label shrinks back to its right edge.
        QCOMPARE(calculate().size(), 0u);
        QCOMPARE(form->label("NewMm")->text(), QStringLiteral("September,"));
        // Putting 6 back before the row's edits gives every row the same start month unless it
        // sets its own.
        typeInto(*form, "LnStMm", "6");
        type(edits);
        QCOMPARE(calculate().size(), 0u);
        QLabel* name = form->label("NewMm");
        QLabel* ccyy = form->label("NewCcyy");
        QCOMPARE(name->text(), month);
        QCOMPARE(ccyy->text(), year);
        const QRect nameAt = qm::test::inClient(name, form.get());
        // QRect::right() is left + width - 1, hence the + 1: the name ends at x 441, nine pixels
        // before the year at 450.
        QCOMPARE(nameAt.right() + 1, 441);
        QCOMPARE(nameAt.top(), 246);
        // A width equal to the size hint, with a fixed right edge, means the left edge moves to
        // fit the text instead of clipping it.
        QCOMPARE(nameAt.width(), name->sizeHint().width());  // the whole name shows
        QCOMPARE(qm::test::inClient(ccyy, form.get()).topLeft(), QPoint(450, 246));
        QCOMPARE(qm::test::overlaps(*form), QStringList{});
    }

    // The longest texts the results can hold still fit: the largest loan at
    // the highest rate over the longest term, and the negative return.
    void widestResultsFit_data()
    {
        QTest::addColumn<Edits>("edits");
        // The largest amount, rate and term the fields are tested with, giving the longest money
        // texts.
        const Edits largest = {{"LnBal", "99999999"}, {"AnnRte", "50"}, {"Trm", "50"}};
        QTest::newRow("largest amounts") << largest;
        QTest::newRow("whole loan at once") << largest + Edits{{"PreAmt", "99999999"}};
        QTest::newRow("negative return") << Edits{{"Trm", "1"}};
        // A negative prepayment with an earlier start month drives the savings below zero.
        QTest::newRow("negative savings") << Edits{{"PreAmt", "-10"}, {"LnStMm", "2"}};
    }

    void widestResultsFit()
    {
        QFETCH(Edits, edits);
        type(edits);
        const qm::Outcome outcome = calculationFor(*form);
        const auto before = qm::test::resultTexts(*form);
        // Any box Calculate shows is not checked here; the test only needs writes to happen
        // (checked below) and every text to fit.
        calculate();
        QCOMPARE(qm::test::resultTexts(*form), qm::test::afterWrites(before, outcome));
        QVERIFY(!outcome.writes.empty());
        QCOMPARE(qm::test::overlaps(*form), QStringList{});
    }

    // A conversion failure, a failed check or a fault before the first write
    // shows its box and leaves every result as the last Calculate wrote it.
    void refusedCalculateLeavesResults_data()
    {
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Both conversion failures share one message, kInputError.
        QTest::newRow("decimal term") << Edits{{"Trm", "1.5"}} << "Warning" << qm::presumm::kInputError;
        QTest::newRow("letters") << Edits{{"LnBal", "abc"}} << "Warning" << qm::presumm::kInputError;
        // 361 is one past the 360 months that the default term's figures add up to (76 saved plus
        // 284 left).
        QTest::newRow("start after the term") << Edits{{"PreNbr", "361"}} << "Warning"
                                              << "Prepayment start number exceeds Term (in months)";
        QTest::newRow("prepayment above the loan") << Edits{{"PreAmt", "100000.01"}} << "Warning"
                                                   << "Prepayment amount exceeds Loan amount";
        // A rate this small leaves nothing to divide by; its box has its own title, unlike the
        // checks' warnings.
        QTest::newRow("rate too small for a payment") << Edits{{"AnnRte", "1e-17"}} << "Quillmere 1.0"
                                                      << "Floating point division by zero.";
    }

    void refusedCalculateLeavesResults()
    {
        QFETCH(Edits, edits);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // A first Calculate fills the results, so "before" holds real texts; the non-empty rate of
        // return proves it.
        QCOMPARE(calculate().size(), 0u);
        const auto before = qm::test::resultTexts(*form);
        QVERIFY(!before.value("RateRet").isEmpty());
        type(edits);
        // The calculation itself must produce no writes for these inputs, so any changed text
        // would come from the window.
        QVERIFY(calculationFor(*form).writes.empty());
        // Exactly one box, with the row's title and text, and then the earlier results unchanged.
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, title);
        QCOMPARE(boxes[0].text, text);
        QCOMPARE(qm::test::resultTexts(*form), before);
    }

    // A prepayment negative enough that the loan is never paid off: the
    // payments and the plain run's interest are written, then the warning;
    // the other labels keep the last Calculate's texts.
    void neverPaidOffWritesThreeThenWarns()
    {
        QCOMPARE(calculate().size(), 0u);
        const auto before = qm::test::resultTexts(*form);
        // Worked figure: 768.91 minus 700 leaves 68.91 a month, too little to pay the loan off.
        typeInto(*form, "PreAmt", "-700");
        const qm::Outcome outcome = calculationFor(*form);
        const std::vector<SeenBox> boxes = calculate();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Warning"));
        QCOMPARE(boxes[0].text, QString::fromLatin1(qm::presumm::kNeverPaidOff));
        // Only the new payment differs from before: the monthly payment and the plain run's
        // interest are rewritten with the figures the first Calculate already showed.
        auto expected = before;
        expected["NmthPay"] = "$68.91";
        QCOMPARE(qm::test::resultTexts(*form), expected);
        QCOMPARE(qm::test::resultTexts(*form), qm::test::afterWrites(before, outcome));
    }

    void helpNote()
    {
        // boxesDuring collects each box opened while the click runs.
        const std::vector<SeenBox> boxes = boxesDuring([&] { form->HelpButton->click(); });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Information"));
        // The box shows the help note and the results help joined by a blank line.
        QCOMPARE(boxes[0].text, QString::fromLatin1(qm::presumm::kHelpNote) + "\n\n" + qm::presumm::kResultsHelp);
        // The box's text may take at most half the screen's width.
        QVERIFY(boxes[0].textWidth <= boxes[0].screen.width() / 2);
        // Help calculates nothing, and init gives a freshly opened screen, so every result label
        // is still empty.
        for (const char* result : qm::presumm::kResultLabels)
            QVERIFY2(form->label(result)->text().isEmpty(), result);
    }

    void printLook()
    {
        // The print look collapses the three panels to zero height and turns the highlighted
        // captions black on white, still bold.
        form->setPrintLook(true);
        QCOMPARE(form->panel("Panel1")->height(), 0);
        QCOMPARE(form->panel("Panel2")->height(), 0);
        QCOMPARE(form->panel("bottompanel")->height(), 0);
        for (const char* name : {"Label15", "Label19"}) {
            QCOMPARE(form->label(name)->palette().color(QPalette::WindowText), qm::colour::black);
            QCOMPARE(form->label(name)->palette().color(QPalette::Window), qm::colour::white);
            QVERIFY(form->label(name)->font().bold());
        }
        // Switching back restores the green highlight and the bottom panel at y 372, 632 by 41.
        form->setPrintLook(false);
        for (const char* name : {"Label15", "Label19"})
            QCOMPARE(form->label(name)->palette().color(QPalette::Window), qm::colour::green);
        QCOMPARE(form->panel("bottompanel")->geometry(), QRect(0, 372, 632, 41));
    }
};

QTEST_MAIN(PreSummWindowTest)
#include "presumm_window_test.moc"
