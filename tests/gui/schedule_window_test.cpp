// The Schedule window: the button on both prepayment screens, the switches
// and views reading the one schedule, copying, CSV export and printing. The
// rows themselves are tested below the window.
#include <QAccessible>
#include <QApplication>
#include <QGraphicsTextItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsLineItem>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QComboBox>
#include <QMouseEvent>
#include <QTableWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>
#include <memory>

#include "core/format.h"
#include "frame/startup.h"
#include "screens/presumm/PreSummSource.h"
#include "screens/presumm/presumm.h"
#include "screens/pretarg/PreTargSource.h"
#include "screens/pretarg/pretarg.h"
#include "screens/schedule/ScheduleSource.h"
#include "screens/schedule/chart_data.h"
#include "tests/gui/modal.h"
#include "tests/gui/screen_checks.h"

using qm::test::boxesDuring;
using qm::test::duringModal;
using qm::test::SeenBox;
using qm::test::typeInto;
namespace sc = qm::schedule;

namespace {

// Returns one shared US settings object, built on the first call only; C++ makes that first
// initialisation of a function-local static happen once even under threads.
const qm::RegionalSettings& us()
{
    static const qm::RegionalSettings settings = qm::RegionalSettings::unitedStates();
    return settings;
}

// German figures: "1.234,56 €".
const qm::RegionalSettings& germany()
{
    // The lambda runs once, starting from default RegionalSettings and changing only the symbol,
    // the two currency formats and both separators, so every other member keeps its default.
    static const qm::RegionalSettings settings = [] {
        qm::RegionalSettings s;
        // The escape is the euro sign, written as a code point so the source stays plain ASCII.
        s.currencySymbol = "\u20AC";
        s.positiveCurrencyFormat = 3;
        s.negativeCurrencyFormat = 8;
        s.thousandsSeparator = ".";
        s.decimalSeparator = ",";
        return s;
    }();
    return settings;
}

// A dark Fusion palette as desktop themes set it.
QPalette darkPalette()
{
    // A default QPalette is the starting point, so every role not set below keeps the toolkit's
    // default colour.
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x23, 0x23, 0x23), text(0xEE, 0xEE, 0xEE);
    // Active and Inactive get the same colours, so the window looks the same whether or not it has
    // focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
        p.setColor(group, QPalette::HighlightedText, Qt::black);
        p.setColor(group, QPalette::Mid, QColor(0x60, 0x60, 0x60));
    }
    // The greyed colour is for disabled text only; against the window colour 0x35 it works out at
    // about 4.4:1 by contrast(), above the 3:1 that followsADarkPalette asks of controls that are
    // switched off.
    const QColor greyed(0x9A, 0x9A, 0x9A);
    // Disabled backgrounds keep the enabled colours, so a disabled control changes only its text,
    // not what lies behind it.
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        p.setColor(QPalette::Disabled, role, window);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, greyed);
    return p;
}

// The contrast ratio of two colours (WCAG 2).
double contrast(const QColor& a, const QColor& b)
{
    // Each channel, from 0 to 1, is made linear (small values divided by 12.92, the rest raised to
    // the power 2.4), then weighted with green counting most, which gives the colour's relative
    // luminance.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter; the
    // result runs from 1 for equal colours to 21 for black on white, since 1.05 divided by 0.05 is
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Builds the schedule from a screen's field texts under US settings, makes the window from it and
// shows it; the unique_ptr destroys the window when a test ends, so no window outlives its test.
std::unique_ptr<qm::TScheduleForm> windowFor(const qm::ScreenDef& screen, const qm::FieldTexts& texts)
{
    auto form = std::make_unique<qm::TScheduleForm>(sc::BuildSchedule(screen, texts, us()), us());
    form->show();
    return form;
}

// One column's text for every row the model shows; value() gives an empty string for a row shorter
// than the column index.
QStringList columnTexts(const qm::TScheduleForm& form, int column)
{
    QStringList out;
    for (int r = 0; r < form.model()->rowCount(); ++r)
        out << form.model()->rowTexts(r).value(column);
    return out;
}

// The text of each page of a PDF, through poppler's pdftotext.
QStringList pdfPages(const QString& pdf, int pages)
{
    // pdftotext runs once per page, pages counted from 1; -layout keeps the columns side by side
    // so the row patterns can match, and "-" sends the text to standard output. A run that writes
    // nothing gives that page an empty string.
    QStringList out;
    for (int p = 1; p <= pages; ++p) {
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p),
                                                 QStringLiteral("-l"), QString::number(p), pdf, QStringLiteral("-")});
        // Each page waits up to 30 seconds for the tool to finish.
        tool.waitForFinished(30000);
        out << QString::fromUtf8(tool.readAllStandardOutput());
    }
    return out;
}

// The chart the window shows, drawn by the chart module.
QChart* chartOf(const qm::TScheduleForm& form)
{
    // The chart widget is a QChartView only when the chart module loaded; otherwise it is a label,
    // and this returns null, which callers test with QVERIFY.
    auto* view = qobject_cast<QChartView*>(form.Chart);
    return view ? view->chart() : nullptr;
}

int pdfPageCount(const QString& pdf)
{
    // pdfinfo prints a "Pages:" line; its number is the page count, and -1 stands for no such
    // line, which never equals a real page count.
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {pdf});
    tool.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(tool.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Prints the window on Letter paper into `pdf`; the page count printTo returns.
int printToPdf(qm::TScheduleForm& form, const QString& pdf)
{
    // A high-resolution PDF printer on Letter paper, so the charted and uncharted printouts in one
    // test paginate alike; printTo returns the number of pages it made.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(pdf);
    return form.printTo(printer);
}

// Whether the chart shows its mark (a line item of the chart module).
bool markShown(const qm::TScheduleForm& form)
{
    // Without a chart, for instance when the chart module is not loaded, there is no mark to show.
    QChart* chart = chartOf(form);
    if (!chart)
        return false;
    // Only the chart's direct child items are scanned, and a line item counts only while visible.
    for (QGraphicsItem* item : chart->childItems())
        if (item->type() == QGraphicsLineItem::Type && item->isVisible())
            return true;
    return false;
}

// Declared ahead because showsPlan calls it before its definition below.
void clickRadio(QRadioButton* button);

// What a window manager's title bar and frame take of a screen's height.
constexpr int kTitleBar = 40;

// `base` with every kind of extra, mortgage insurance, and a rate change or
// an adjustable rate (a plan has one or the other), with the longest texts.
qm::plan::Plan everyKindOfEvent(qm::plan::Plan base, bool adjustable)
{
    using namespace qm::plan;
    // One extra of each of the four kinds replaces whatever extras base had.
    base.extras = {Extra{ExtraKind::Monthly, {"100"}, 1, 120, 1, 1, false},
                   Extra{ExtraKind::Yearly, {"1000"}, 1996, 2010, 6, 1, false},
                   Extra{ExtraKind::Once, {"5000"}, 1, std::nullopt, 1, 24, true},
                   Extra{ExtraKind::TwoWeeks, {}, 1, std::nullopt, 1, 1, false}};
    // The insurance takes a property value of 110,000 and a premium of 55 a month, in the order
    // the printout test shows them.
    base.insurance = Insurance{{"110000"}, {"55"}};
    // The adjustable rate starts with payment 61 and changes every 12 payments over three index
    // values; without it, one rate change to 7.25 at payment 61 takes its place.
    if (adjustable)
        base.adjustable = Adjustable{61, 12, {{"4.5"}, {"5"}, {"5.25"}}, {"2.75"}, Decimal{"2"}, Decimal{"1"},
                                     Decimal{"5"}, Decimal{"3"}, {"0.125"}};
    else
        base.rateChanges = {RateChange{61, {"7.25"}}};
    return base;
}

// The window shows the engine's runs of `plan` (both models, with and
// without extras): every row's balance and the interest total.
bool showsPlan(qm::TScheduleForm& form, const qm::plan::Plan& plan, const qm::RegionalSettings& settings = us())
{
    // Both models are checked, and for each the engine's result is computed apart from the window,
    // from the same plan.
    for (const bool lender : {false, true}) {
        const qm::plan::PlanResult result =
            qm::plan::ComputePlan(plan, lender ? qm::plan::Model::Lender : qm::plan::Model::Exact);
        // A refused plan fails the check at once, with the engine's English message in the log.
        if (result.error) {
            qWarning() << "the plan is refused:" << result.error->message.English().c_str();
            return false;
        }
        // The model switch comes first, then each run switch in turn; WithButton maps to the
        // result's run with extras, WithoutButton to the run without.
        clickRadio(lender ? form.LenderButton : form.ExactButton);
        for (QRadioButton* run : {form.WithoutButton, form.WithButton}) {
            clickRadio(run);
            const qm::plan::PlanRun& want = run == form.WithButton ? result.with : result.without;
            // The row count is compared first, so the loop below never indexes past the engine's
            // rows.
            if (form.model()->rowCount() != static_cast<int>(want.rows.size())) {
                qWarning() << "rows" << form.model()->rowCount() << "want" << want.rows.size();
                return false;
            }
            // The balance is the last column whatever columns the plan adds, such as rate or
            // insurance.
            const int balance = form.model()->columnCount() - 1;  // the last column
            // Each row's balance text must equal the engine's balance, turned into dollars by the
            // run's dollars() and formatted with the same settings.
            for (std::size_t k = 0; k < want.rows.size(); ++k)
                if (form.model()->cellText(static_cast<int>(k), balance) !=
                    QString::fromStdString(qm::CurrencyText(want.dollars(want.rows[k].balance), settings))) {
                    qWarning() << "row" << k << form.model()->cellText(static_cast<int>(k), balance);
                    return false;
                }
            // The totals line need only contain the interest total; a miss returns false without a
            // log line.
            if (!form.Totals->text().contains(
                    QString::fromStdString(qm::CurrencyText(want.dollars(want.totalInterest), settings))))
                return false;
        }
    }
    // The window is left on the exact model with the run with extras selected, the last run the
    // loop clicked.
    clickRadio(form.ExactButton);
    return true;
}

// Add, for the kind of event at `index` in the list of kinds.
void addKind(qm::TScheduleForm& form, int index)
{
    // Choosing the kind and clicking Add; for kinds whose Add opens a dialog, callers wrap this in
    // duringModal. The tests use 0 for a monthly extra, 1 yearly, 2 one-time, 3 every two weeks
    // and 4 a rate change.
    form.Plan->AddKind->setCurrentIndex(index);
    form.Plan->AddButton->click();
}

// A row of the plan's list of events.
QStringList eventRow(const qm::TScheduleForm& form, int row)
{
    // A cell with no item reads as an empty string, so an empty column compares equal to "".
    QStringList out;
    for (int c = 0; c < form.Plan->Events->columnCount(); ++c)
        out << (form.Plan->Events->item(row, c) ? form.Plan->Events->item(row, c)->text() : QString());
    return out;
}

void clickRadio(QRadioButton* button)
{
    // The click lands 8 pixels from the left edge, halfway down, on the indicator side rather than
    // the text, so it hits the button whatever its label's width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

}  // namespace

class ScheduleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before all tests; the application-wide regional settings are set to the same
        // US figures as us(), so the screens format as the expected texts do.
        qm::prepareApplication(*qApp);
        qm::setAppRegionalSettings(us());
    }

    // The button on both screens: in the bar's free space, the look of Print,
    // last in the tab order; it opens the window for the current texts.
    void buttonOpensTheWindow_data()
    {
        QTest::addColumn<bool>("summary");
        // True picks the Prepayment Summary screen, false the Prepayment Target screen; both must
        // carry the same button.
        QTest::newRow("Prepayment Summary") << true;
        QTest::newRow("Prepayment Target") << false;
    }

    void buttonOpensTheWindow()
    {
        QFETCH(bool, summary);
        std::unique_ptr<qm::TCalcForm> screen;
        QPushButton* button = nullptr;
        if (summary) {
            // Both screen types are owned through their common base, so the checks below run the
            // same way for either.
            auto* f = new qm::TPreSummForm;
            button = f->ScheduleButton;
            screen.reset(f);
        } else {
            auto* f = new qm::TPreTargForm;
            button = f->ScheduleButton;
            screen.reset(f);
        }
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // The button sits in the bottom panel at x 420, y 8, 75 by 25, between Print and Exit,
        // with Print's font and size, and comes right after Print in the focus chain.
        QCOMPARE(button->parentWidget(), screen->panel("bottompanel"));
        QCOMPARE(button->geometry(), QRect(420, 8, 75, 25));
        QCOMPARE(button->text(), QStringLiteral("Schedule"));
        QCOMPARE(button->font(), screen->PrintButton->font());
        QCOMPARE(button->size(), screen->PrintButton->size());
        QVERIFY(button->geometry().left() > screen->PrintButton->geometry().right());
        QVERIFY(button->geometry().right() < screen->ExitButton->geometry().left());
        QCOMPARE(screen->PrintButton->nextInFocusChain(), button);

        // Changing the rate first proves the window is built from the current texts, not the
        // defaults.
        typeInto(*screen, "AnnRte", "7.25");
        // The expected schedule is built apart from the window from the same screen layout and
        // texts, so the window's rows and totals can be compared with it.
        const sc::Schedule expected = sc::BuildSchedule(screen->layout().screen, screen->fieldTexts(), us());
        int rows = -1;
        QString title, totals;
        bool tableHasFocus = false;
        // The first lambda clicks the button; the second runs for each modal window as it shows,
        // reads what it needs, then presses Escape.
        const qm::test::ModalRun run = duringModal([&] { button->click(); }, [&](QWidget* w) {
            title = w->windowTitle();
            // Rows, totals and focus are read only when the modal window is a schedule window.
            if (auto* window = qobject_cast<qm::TScheduleForm*>(w)) {
                rows = window->model()->rowCount();
                totals = window->Totals->text();
                tableHasFocus = window->focusWidget() == window->Table;
            }
            QTest::keyClick(w, Qt::Key_Escape);  // closes the schedule only
        });
        // Exactly one window appeared, and Escape closed it, so the helper never had to force it
        // shut.
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(run.windowsForcedShut, 0);
        // The plan has no name nor file yet; [*] is where an unsaved change is marked.
        QCOMPARE(title, QStringLiteral("QM Schedule[*]"));
        QVERIFY(tableHasFocus);
        // The window opens on the exact model with extras: its row count is that run's.
        QCOMPARE(rows, static_cast<int>(expected.exactWith.rows.size()));
        QVERIFY2(totals.contains(QString::fromStdString(qm::CurrencyText(expected.exactWith.totalInterest, us()))),
                 qPrintable(totals));
        // Closing the schedule leaves the calling screen open.
        QVERIFY(screen->isVisible());
    }

    // Where Calculate would end with a message, the button shows that message instead.
    void messageInsteadOfTheWindow()
    {
        // A term of 0 makes the button show Calculate's warning instead of opening the window;
        // focus then goes back to Trm with its text selected, ready to be typed over.
        qm::TPreSummForm screen;
        screen.show();
        typeInto(screen, "Trm", "0");
        const std::vector<SeenBox> boxes = boxesDuring([&] { screen.ScheduleButton->click(); });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Warning"));
        QCOMPARE(boxes[0].text, QStringLiteral("Term must be greater than zero"));
        QCOMPARE(screen.focusWidget(), screen.field("Trm"));
        QCOMPARE(screen.field("Trm")->selectedText(), QStringLiteral("0"));
    }

    // Each switch shows another run of the one schedule; the yearly view
    // shows the yearly rows of the run shown.
    void switchesChangeTheTable()
    {
        // Default texts of the Prepayment Summary screen.
        const qm::FieldTexts texts = qm::defaultTexts(qm::presumm::kFields);
        const auto form = windowFor(qm::presumm::kScreen, texts);
        const sc::Schedule& s = form->scheduleData();
        // Each step pairs a click with the run and view it must leave shown. The switches act
        // apart: model (exact or lender's), run (with or without extras) and view (monthly or
        // yearly), so Yearly keeps the lender's run with extras and Exact keeps the yearly view.
        struct Step { QRadioButton* button; const sc::ScheduleRun* run; bool yearly; };
        const Step steps[] = {
            {form->WithoutButton, &s.exactWithout, false}, {form->LenderButton, &s.lenderWithout, false},
            {form->WithButton, &s.lenderWith, false},      {form->YearlyButton, &s.lenderWith, true},
            {form->ExactButton, &s.exactWith, true},       {form->MonthlyButton, &s.exactWith, false},
        };
        // The window opens on the exact run with extras, 284 rows for the defaults.
        QCOMPARE(form->model()->rowCount(), 284);
        for (const Step& step : steps) {
            QTest::mouseClick(step.button, Qt::LeftButton, {}, QPoint(8, step.button->height() / 2));
            QVERIFY(step.button->isChecked());
            // The run shown is the schedule's own run object, compared by address.
            QCOMPARE(&form->currentRun(), step.run);
            const std::vector<sc::YearRow> years = sc::YearlyRows(*step.run);
            // In the yearly view the row count is that of YearlyRows of the current run, otherwise
            // the run's own rows.
            QCOMPARE(form->model()->rowCount(),
                     static_cast<int>(step.yearly ? years.size() : step.run->rows.size()));
            if (step.yearly) {
                // The year's interest as the sum of its months, in the screen's format.
                for (std::size_t y = 0; y < years.size(); ++y)
                    QCOMPARE(form->model()->rowTexts(static_cast<int>(y)).value(3),
                             QString::fromStdString(qm::CurrencyText(step.run->dollars(years[y].interest), us())));
                QCOMPARE(form->model()->headerTexts().value(0), QStringLiteral("Year"));
            } else {
                // In the monthly view the last row's number equals the run's count of months.
                QCOMPARE(columnTexts(*form, 0).last(), QString::number(step.run->months));
            }
            const sc::Totals t = sc::TotalsOf(*step.run);
            // The totals line carries the interest total that TotalsOf derives from the run.
            QVERIFY(form->Totals->text().contains(
                QString::fromStdString(qm::CurrencyText(step.run->dollars(t.interest), us()))));
        }
        // The lender's note says in words how its payment count compares.
        QTest::mouseClick(form->LenderButton, Qt::LeftButton, {}, QPoint(8, form->LenderButton->height() / 2));
        // The lender's model adds a note comparing its payment count in words.
        QVERIFY(form->ModelNote->text().contains(QStringLiteral("payments")));
    }

    // The lender's loan that never amortizes: its message in place of rows.
    void lendersMessageInPlaceOfRows()
    {
        // A loan of 1,000,000 at 50 percent over 50 years; fieldIndex finds the slot of each named
        // field in the screen's texts.
        qm::FieldTexts texts = qm::defaultTexts(qm::presumm::kFields);
        for (const auto& [field, text] : {std::pair{"LnBal", "1000000"}, {"AnnRte", "50"}, {"Trm", "50"}})
            texts[static_cast<std::size_t>(qm::fieldIndex(qm::presumm::kFields, field))] = text;
        const auto form = windowFor(qm::presumm::kScreen, texts);
        QTest::mouseClick(form->WithoutButton, Qt::LeftButton, {}, QPoint(8, form->WithoutButton->height() / 2));
        // The exact run without extras has 600 rows, 50 years of 12 payments.
        QCOMPARE(form->model()->rowCount(), 600);
        QTest::mouseClick(form->LenderButton, Qt::LeftButton, {}, QPoint(8, form->LenderButton->height() / 2));
        // Under the lender's model that loan gives no rows, its message in the model note, and an
        // empty totals line.
        QCOMPARE(form->model()->rowCount(), 0);
        QCOMPARE(form->ModelNote->text(), QString::fromLatin1(qm::schedule::kWholeCentsNeverPaidOff));
        QCOMPARE(form->Totals->text(), QString());
        QVERIFY(chartOf(*form));
        QCOMPARE(chartOf(*form)->series().size(), 2);  // the run with prepayment only
    }

    void chartShowsBothRunsOfTheModel()
    {
        // The chart has four line series, each with its own pen colour; series 0 is the balance
        // without extras.
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QChart* chart = chartOf(*form);
        QVERIFY(chart);
        const QList<QAbstractSeries*> series = chart->series();
        QCOMPARE(series.size(), 4);
        QSet<QRgb> colours;
        for (QAbstractSeries* one : series) {
            auto* line = qobject_cast<QLineSeries*>(one);
            QVERIFY(line);
            colours.insert(line->pen().color().rgb());
        }
        QCOMPARE(colours.size(), 4);
        // Balances from the loan down to 0 (in thousands), over the years of each run.
        auto* without = qobject_cast<QLineSeries*>(series[0]);
        // Balances are in thousands: the first point is the whole 100,000 loan before any payment,
        // at 1995 plus 5/12 (June 1995); each later point is one more payment a twelfth further
        // on, so 360 payments end at 1995 + 5/12 + 30, about 2025.4167, at 0.
        QCOMPARE(without->points().first().y(), 100.0);
        QCOMPARE(without->points().last().y(), 0.0);
        QVERIFY(without->count() > 100);
        QVERIFY(qAbs(without->points().last().x() - 2025.4167) < 0.01);
    }

    // The title, axes and lines the chart module is asked for, in each model.
    void chartTitleAxesAndLines_data()
    {
        QTest::addColumn<bool>("lender");
        QTest::addColumn<QString>("title");
        // The chart's title names the model shown; the lender's title says its figures are the
        // lender's.
        QTest::newRow("exact") << false << "Balance and interest paid, with and without prepayment";
        QTest::newRow("lender's") << true << "Balance and interest paid (lender's figures)";
    }

    void chartTitleAxesAndLines()
    {
        QFETCH(bool, lender);
        QFETCH(QString, title);
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        if (lender)
            clickRadio(form->LenderButton);
        QChart* chart = chartOf(*form);
        QVERIFY(chart);
        QCOMPARE(chart->title(), title);
        // Numbers on the chart are not localised, so axis labels such as years read the same in
        // every locale.
        QVERIFY(!chart->localizeNumbers());
        QCOMPARE(chart->legend()->alignment(), Qt::AlignBottom);
        QCOMPARE(chart->legend()->markerShape(), QLegend::MarkerShapeFromSeries);

        // From the first payment (June 1995) to the end of the run without (June 2025).
        auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(x);
        QCOMPARE(x->titleText(), QStringLiteral("Year"));
        QCOMPARE(x->labelFormat(), QStringLiteral("%.0f"));
        // The year axis runs from 1995 to 2026, ticks every 10 years counted from 1995, labels
        // with no decimals.
        QCOMPARE(x->min(), 1995.0);
        QCOMPARE(x->max(), 2026.0);
        QCOMPARE(x->tickType(), QValueAxis::TicksDynamic);
        QCOMPARE(x->tickAnchor(), 1995.0);
        QCOMPARE(x->tickInterval(), 10.0);
        // Up to above the interest paid without prepayment ($176,808.85), widened to round ticks.
        auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(y);
        QCOMPARE(y->titleText(), QStringLiteral("Thousands"));
        QCOMPARE(y->min(), 0.0);
        QCOMPARE(y->max(), 200.0);

        // Each line's name and pen style, in the order of the chart's series.
        struct Want { const char* name; Qt::PenStyle style; };
        const Want want[] = {{"Balance, without", Qt::DotLine},
                             {"Balance, with", Qt::SolidLine},
                             {"Interest, without", Qt::DashLine},
                             {"Interest, with", Qt::DashDotLine}};
        const QList<QAbstractSeries*> series = chart->series();
        QCOMPARE(series.size(), 4);
        for (int k = 0; k < 4; ++k) {
            auto* line = qobject_cast<QLineSeries*>(series[k]);
            QVERIFY(line);
            QCOMPARE(line->name(), QString::fromLatin1(want[k].name));
            QCOMPARE(line->pen().style(), want[k].style);
            // Every line is drawn 2.2 wide and is attached to both a horizontal and a vertical
            // axis.
            QCOMPARE(line->pen().widthF(), 2.2);
            QCOMPARE(line->attachedAxes().size(), 2);
        }
        // The interest paid ends at the run's total, in thousands.
        const sc::ScheduleRun& without = form->currentRun().inCents()
                                             ? form->scheduleData().lenderWithout
                                             : form->scheduleData().exactWithout;
        // The interest line without extras, series 2, must end at that run's interest total
        // divided by 1000, within 1e-9.
        const qreal total = static_cast<qreal>(without.dollars(without.totalInterest)) / 1000;
        QVERIFY(qAbs(qobject_cast<QLineSeries*>(series[2])->points().last().y() - total) < 1e-9);
    }

    // The readout names the month, the payment and both runs' balances and
    // interest so far: for the point under the pointer, and for the table's
    // current row as the arrow keys move it. The mark on the chart follows.
    void readoutFollowsThePointerAndTheKeys()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QChart* chart = chartOf(*form);
        QVERIFY(chart);
        auto* view = qobject_cast<QChartView*>(form->Chart);
        const sc::Schedule& s = form->scheduleData();
        // Formats an amount as the window does, under US settings.
        auto money = [](long double v) { return QString::fromStdString(qm::CurrencyText(v, us())); };
        // Payment 13 falls in June 1996, 1996.4167 on the axis.
        const QPointF inChart = chart->mapToPosition(QPointF(1996 + 5.0 / 12, 50), chart->series().value(1));
        // Chart coordinates go to the scene, then to the view's widget coordinates, where the
        // mouse event is given.
        const QPoint at = view->mapFromScene(chart->mapToScene(inChart));
        // Sent to the view itself: a cursor moved on the screen misses a window larger than the screen.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the move at once, so the readout is already updated when it is read.
        QApplication::sendEvent(view->viewport(), &move);
        QString text = form->Readout->text();
        QVERIFY2(text.startsWith(QStringLiteral("June 1996, payment 13.")), qPrintable(text));
        // Row 12 counted from 0 is payment 13; both runs' balances for it must be in the readout.
        QVERIFY2(text.contains(money(s.exactWith.rows[12].balance)), qPrintable(text));
        QVERIFY2(text.contains(money(s.exactWithout.rows[12].balance)), qPrintable(text));
        // The readout's accessible name carries its text, so a screen reader reads the same
        // figures.
        QVERIFY(form->Readout->accessibleName().contains(text));
        QVERIFY(markShown(*form));

        // By keyboard: the table's current row, moved with the arrows.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Table->setFocus();
        form->Table->setCurrentIndex(form->model()->index(0, 0));
        // Twelve presses of Down move from row 0 to row 12, payment 13, the month the pointer
        // gave.
        for (int k = 0; k < 12; ++k)
            QTest::keyClick(form->Table, Qt::Key_Down);
        QCOMPARE(form->Table->currentIndex().row(), 12);
        QVERIFY2(form->Readout->text().startsWith(QStringLiteral("June 1996, payment 13.")),
                 qPrintable(form->Readout->text()));
        // The last payment of the run without, by then the run with is over.
        clickRadio(form->WithoutButton);
        form->Table->setFocus();
        // Ctrl+End jumps to the last row of the run without extras, payment 360.
        QTest::keyClick(form->Table, Qt::Key_End, Qt::ControlModifier);
        text = form->Readout->text();
        QVERIFY2(text.startsWith(QStringLiteral("May 2025, payment 360.")), qPrintable(text));
        // The run with prepayment is over long before the last payment without it.
        QVERIFY2(text.contains(QStringLiteral("With prepayment: paid off in ") +
                               QString::fromStdString(sc::MonthYearText(s.exactWith.endIndex))),
                 qPrintable(text));
        // The run with extras shows a balance of $0.00 there.
        QVERIFY2(text.contains(money(0)), qPrintable(text));
        QVERIFY(markShown(*form));
    }

    void copiesSelectedRowsTabSeparated()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Table->setFocus();
        // Row 1 selected and extended with Shift+Down covers rows 1 and 2; Ctrl+C puts a header
        // line and both rows on the clipboard, cells separated by tabs.
        form->Table->selectRow(1);
        QTest::keyClick(form->Table, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(form->Table, Qt::Key_C, Qt::ControlModifier);
        // Empty parts are dropped, so a trailing newline does not count as a line.
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("No.\tMonth\tPayment\tInterest\tPrincipal\tPrepayment\tBalance"));
        QCOMPARE(lines[1], form->model()->rowTexts(1).join(QLatin1Char('\t')));
        // Row 2 is the third payment, August 1995, since payment 1 falls in June 1995.
        QCOMPARE(lines[2].split(QLatin1Char('\t')).value(1), QStringLiteral("August 1995"));
    }

    void escapeClosesOnlyTheSchedule()
    {
        // Escape on the schedule opened from Prepayment Target closes it by itself, and the target
        // screen stays shown.
        qm::TPreTargForm screen;
        screen.show();
        const qm::test::ModalRun run = duringModal([&] { screen.ScheduleButton->click(); },
                                                   [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(run.windowsForcedShut, 0);
        QVERIFY(screen.isVisible());
    }

    void everyControlHasAnAccessibleName()
    {
        // Every visible direct child that takes focus by Tab must have an accessible name; the
        // explicit list below covers controls that are not direct children.
        const auto form = windowFor(qm::pretarg::kScreen, qm::defaultTexts(qm::pretarg::kFields));
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || w->parentWidget() != form.get())
                continue;
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        for (QWidget* w : {static_cast<QWidget*>(form->WithButton), static_cast<QWidget*>(form->LenderButton),
                           static_cast<QWidget*>(form->YearlyButton), static_cast<QWidget*>(form->Table),
                           static_cast<QWidget*>(form->Chart), static_cast<QWidget*>(form->ExportButton),
                           static_cast<QWidget*>(form->PrintButton), static_cast<QWidget*>(form->CloseButton)})
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

    // Written whole through a temporary file, read back as the rows shown.
    void exportsCsv()
    {
        // An older file is put where the export goes, so the export must replace it whole.
        QTemporaryDir dir;
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QTest::mouseClick(form->LenderButton, Qt::LeftButton, {}, QPoint(8, form->LenderButton->height() / 2));
        const QString path = dir.filePath(QStringLiteral("old.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file\n");
        }
        // An empty string from exportCsv means success; a failure returns its text.
        QCOMPARE(form->exportCsv(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Lines end with carriage return and line feed, so splitting on the line feed leaves a
        // "\r" at each end.
        QCOMPARE(lines.front(), QByteArray("payment_number,month,payment,interest,principal,prepayment,balance\r"));
        const sc::ScheduleRun& run = form->currentRun();
        // Two pieces more than the rows: the header and the empty piece after the final line feed.
        QCOMPARE(lines.size() - 2, static_cast<qsizetype>(run.rows.size()));  // the header and the empty end
        for (std::size_t k = 0; k < run.rows.size(); ++k) {
            const QList<QByteArray> cells = lines[static_cast<qsizetype>(k) + 1].trimmed().split(',');
            QCOMPARE(cells.size(), 7);
            // Balances are whole cents: "99889.42" read back, times 100, rounds to 9988942, the
            // row's balance.
            QCOMPARE(cells[0].toInt(), run.rows[k].number);
            // Whole cents, read back exactly.
            QCOMPARE(qRound64(cells[6].toDouble() * 100), static_cast<qint64>(run.rows[k].balance));
        }
        QVERIFY(dir.isValid());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.csv")});  // no temporary left

        // A folder that does not exist, or a folder in the file's place: a failure text, nothing written.
        QVERIFY(!form->exportCsv(dir.filePath(QStringLiteral("missing/x.csv"))).isEmpty());
        QVERIFY(!form->exportCsv(dir.path()).isEmpty());
        // The failed export must not create the missing folder.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
    }

    // The Export button asks where to save; cancelling writes nothing.
    void exportButtonAsksWhere()
    {
        QTemporaryDir dir;
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QString dialogClass, title;
        QStringList filters;
        // Reading the class, title and filters of the dialog, then rejecting it, stands for a user
        // cancelling.
        duringModal([&] { form->ExportButton->click(); }, [&](QWidget* w) {
            dialogClass = QString::fromLatin1(w->metaObject()->className());
            title = w->windowTitle();
            if (auto* f = qobject_cast<QFileDialog*>(w))
                filters = f->nameFilters();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        QCOMPARE(dialogClass, QStringLiteral("QFileDialog"));
        QCOMPARE(title, QStringLiteral("Export Schedule"));
        // The spreadsheet filter comes first, CSV second; the suffix tests use that order.
        QCOMPARE(filters, (QStringList{QStringLiteral("Spreadsheet (*.xlsx)"),
                                       QStringLiteral("CSV, standard with '.' decimals (*.csv)")}));
        // A cancelled export leaves the status line empty.
        QCOMPARE(form->Status->text(), QString());
    }

    // A file that cannot be written: the box says the export failed, and why.
    void exportFailureIsTitledByWhatFailed()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        // A folder no file can be made in, even by the superuser.
        const QString path = QStringLiteral("/proc/schedule.csv");
        QString title, text;
        // The handler answers both modal windows in turn: the file dialog gets the CSV filter and
        // the path, then is accepted through the event loop; the message box that follows is read
        // and closed.
        duringModal([&] { form->ExportButton->click(); }, [&](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                dialog->selectNameFilter(dialog->nameFilters().value(1));
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(path);
                // The queued call lets accept run from the dialog's own event loop after the
                // handler returns.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        QCOMPARE(title, QStringLiteral("Export failed"));
        QVERIFY2(text.contains(path), qPrintable(text));
    }

    void csvSuffixIsAdded_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // A bare name gets ".csv"; ".csv" in any case is kept; another suffix is kept with ".csv"
        // added after it; a dot in a folder name does not count as a suffix.
        QTest::newRow("no suffix") << "/home/a/loan" << "/home/a/loan.csv";
        QTest::newRow("csv") << "/home/a/loan.csv" << "/home/a/loan.csv";
        QTest::newRow("upper case") << "/home/a/LOAN.CSV" << "/home/a/LOAN.CSV";
        QTest::newRow("another suffix") << "/home/a/loan.txt" << "/home/a/loan.txt.csv";
        QTest::newRow("a dot in a folder") << "/home/a.b/loan" << "/home/a.b/loan.csv";
    }

    void csvSuffixIsAdded()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(qm::csvFilePath(chosen), written);
    }

    // Without its chart module (a file that is not there, or a library without
    // its entry points) the window says why in the chart's place; the table,
    // the switches, export and printing work as with it, the printout without
    // the chart picture. A window built once the module is found has its chart.
    void worksWithoutTheChartModule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");  // a part of the reason shown
        // A path beside the application that does not exist; the reason expected names it with
        // native separators.
        const QString missing = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("no-such-chart.so"));
        QTest::newRow("no file") << missing << QDir::toNativeSeparators(missing) + QStringLiteral(" is missing");
        // A library already loaded, which has none of the entry points.
        const QString core = QDir(QLibraryInfo::path(QLibraryInfo::LibrariesPath)).filePath(QStringLiteral("libQt6Core.so.6"));
        QTest::newRow("not the chart module") << core << "libQt6Core.so.6 has no function qm_chart_create_view";
    }

    void worksWithoutTheChartModule()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);
        // Skipped when pdftotext is absent, since the printouts are compared by their text.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const qm::FieldTexts texts = qm::defaultTexts(qm::presumm::kFields);
        // A window made with the chart first, its printout kept to compare pages with the
        // uncharted one.
        const auto charted = windowFor(qm::presumm::kScreen, texts);
        QVERIFY(chartOf(*charted));
        clickRadio(charted->WithoutButton);
        const QString chartedPdf = dir.filePath(QStringLiteral("charted.pdf"));
        const int chartedPages = printToPdf(*charted, chartedPdf);

        // The chosen file replaces the chart module for windows made after it; the scope guard
        // restores the default even when a check returns early.
        qm::setChartModuleFile(file);
        const auto restore = qScopeGuard([] { qm::setChartModuleFile({}); });
        const auto form = windowFor(qm::presumm::kScreen, texts);
        // Without the module the chart's place holds a visible label giving the reason, with an
        // accessible name, and no chart view exists in the window.
        auto* label = qobject_cast<QLabel*>(form->Chart);
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QVERIFY2(label->text().startsWith(QStringLiteral("The chart could not be shown: ")), qPrintable(label->text()));
        QVERIFY2(label->text().contains(why), qPrintable(label->text()));
        QVERIFY(!label->accessibleName().isEmpty());
        QVERIFY(form->findChildren<QChartView*>().isEmpty());

        // Lender's then Without gives the lender's run without extras; Exact then gives 360 rows,
        // the exact run without.
        clickRadio(form->LenderButton);
        clickRadio(form->WithoutButton);
        QCOMPARE(&form->currentRun(), &form->scheduleData().lenderWithout);
        QCOMPARE(form->model()->rowCount(), static_cast<int>(form->scheduleData().lenderWithout.rows.size()));
        clickRadio(form->ExactButton);
        QCOMPARE(form->model()->rowCount(), 360);

        const QString csv = dir.filePath(QStringLiteral("schedule.csv"));
        QCOMPARE(form->exportCsv(csv), QString());
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file must equal CsvText of the current run byte for byte.
        QCOMPARE(written.readAll(), QByteArray::fromStdString(sc::CsvText(form->currentRun())));

        const QString pdf = dir.filePath(QStringLiteral("schedule.pdf"));
        const int pages = printToPdf(*form, pdf);
        // The uncharted printout has as many pages as the charted one.
        QCOMPARE(pages, chartedPages);
        QCOMPARE(pdfPageCount(pdf), pages);
        const QStringList text = pdfPages(pdf, pages), chartedText = pdfPages(chartedPdf, pages);
        // $176,808.85 is the interest of the exact run without extras, printed on the first page
        // either way.
        QVERIFY(text[0].contains(QStringLiteral("$176,808.85")));
        // The chart's captions are on the first page only where it was drawn.
        QVERIFY2(chartedText[0].contains(QStringLiteral("Thousands")), qPrintable(chartedText[0]));
        QVERIFY(!text[0].contains(QStringLiteral("Thousands")));
        // Every page after the first is the same text in both printouts.
        for (int p = 1; p < pages; ++p)
            QCOMPARE(text[p], chartedText[p]);

        // With the default module file again, a new window has its chart with four lines.
        qm::setChartModuleFile({});
        const auto again = windowFor(qm::presumm::kScreen, texts);
        QVERIFY(chartOf(*again));
        QCOMPARE(chartOf(*again)->series().size(), 4);
    }

    // The inputs, totals and chart, then the table: the pages a 360-row
    // schedule needs, the header and the page number on each.
    void printsToPdf()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        // The run without extras has 360 rows, one per payment.
        QTest::mouseClick(form->WithoutButton, Qt::LeftButton, {}, QPoint(8, form->WithoutButton->height() / 2));
        QCOMPARE(form->model()->rowCount(), 360);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        const QString pdf = dir.filePath(QStringLiteral("schedule.pdf"));
        printer.setOutputFileName(pdf);
        // The printer setup matches printToPdf, written out in full here.
        const int pages = form->printTo(printer);
        // At least one page of inputs and chart, and two of table.
        QVERIFY(pages >= 3);
        QCOMPARE(pdfPageCount(pdf), pages);
        const QStringList text = pdfPages(pdf, pages);
        QVERIFY(text[0].contains(QStringLiteral("Payment schedule")));
        QVERIFY(text[0].contains(QStringLiteral("$176,808.85")));
        // A row line starts with the payment number, then the month word and a four-digit year,
        // then a dollar amount; the multiline option lets ^ match at each line start.
        const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+\\w+ \\d{4}\\s+\\$"),
                                     QRegularExpression::MultilineOption);
        QList<int> numbers;
        int perPage = 0;
        // Page 0 holds the inputs, totals and chart; pages from index 1 on are table pages, each
        // with the column header and "Page N of M" counted from 1.
        for (int p = 1; p < pages; ++p) {
            QVERIFY2(text[p].contains(QRegularExpression(QStringLiteral("No\\.\\s+Month\\s+Payment\\s+Interest\\s+"
                                                                        "Principal\\s+Prepayment\\s+Balance"))),
                     qPrintable(QStringLiteral("page %1").arg(p + 1)));
            QVERIFY(text[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
            int onPage = 0;
            for (auto it = row.globalMatch(text[p]); it.hasNext(); ++onPage)
                numbers << it.next().captured(1).toInt();
            // The first table page's row count serves as the count per full page.
            if (p == 1)
                perPage = onPage;
        }
        // The numbers read from all pages are exactly 1 to 360 in order, with no row lost or
        // repeated across page breaks.
        QCOMPARE(numbers.size(), 360);
        for (int k = 0; k < 360; ++k)
            QCOMPARE(numbers[k], k + 1);
        // Every page but the last is full: no more pages than the rows need.
        QCOMPARE(pages - 1, (360 + perPage - 1) / perPage);
    }

    void printButtonOffersThePrintDialog()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QString dialogClass;
        // The placeholder stays if the print dialog has no "filename" field, and the endsWith
        // check then fails.
        QString offered = QStringLiteral("(no file field)");
        const qm::test::ModalRun run = duringModal([&] { form->PrintButton->click(); }, [&](QWidget* w) {
            dialogClass = QString::fromLatin1(w->metaObject()->className());
            // The print dialog's file field is found by its object name.
            if (auto* edit = w->findChild<QLineEdit*>(QStringLiteral("filename")))
                offered = edit->text();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(dialogClass, QStringLiteral("QPrintDialog"));
        // Printing to a file offers a file, never a bare folder.
        QVERIFY2(offered.endsWith(QStringLiteral("/Schedule.pdf")), qPrintable(offered));
    }

    // Tab and Shift+Tab go round the controls in reading order, each group of
    // switches and the table one stop each; the arrows move inside the table,
    // and Ctrl+Tab leaves it as Tab does.
    void tabGoesRoundTheControls_data()
    {
        QTest::addColumn<bool>("switched");
        // The second row first clicks Without, Lender's and Yearly, so the group stops must follow
        // the checked button of each group.
        QTest::newRow("first switches") << false;
        QTest::newRow("second switches") << true;
    }

    void tabGoesRoundTheControls()
    {
        QFETCH(bool, switched);
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Each group of switches is one Tab stop, and the stop is the checked button of the group.
        if (switched)
            for (QRadioButton* b : {form->WithoutButton, form->LenderButton, form->YearlyButton})
                clickRadio(b);
        // The plan's fields and buttons come between the switches and the
        // table; the insurance's and the adjustable rate's fields are off
        // while they are.
        const QStringList plan{"PlanName", "LoanAmount", "LoanRate",   "LoanTerm",     "FirstMonth", "FirstYear",
                               "Events",     "AddKind",     "AddButton",  "EditButton",   "RemoveButton", "Insurance",
                               "Adjustable"};
        // Tab goes from the table through the buttons, the three groups of switches and the plan's
        // controls, then back to the table; the list ends where it started.
        const QStringList expected =
            (switched ? QStringList{"Table", "ExportButton", "PrintButton", "OpenPlanButton", "SavePlanButton",
                                    "CompareButton", "HelpButton", "CloseButton", "WithoutButton", "LenderButton", "YearlyButton"}
                      : QStringList{"Table", "ExportButton", "PrintButton", "OpenPlanButton", "SavePlanButton",
                                    "CompareButton", "HelpButton", "CloseButton", "WithButton", "ExactButton", "MonthlyButton"}) +
            plan + QStringList{"Table"};
        form->Table->setFocus();
        QCOMPARE(QApplication::focusWidget(), form->Table);
        // Starting on the table, Tab is pressed one time fewer than the list's length, recording
        // where focus lands each time.
        QStringList forward{QApplication::focusWidget()->objectName()};
        for (int k = 1; k < expected.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(forward, expected);
        QStringList backward{QApplication::focusWidget()->objectName()};
        for (int k = 1; k < expected.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << QApplication::focusWidget()->objectName();
        }
        // Shift+Tab walks the same circle backwards; reversed, it must give the same list.
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, expected);

        // Inside the table: the arrows move the current row, focus stays.
        QCOMPARE(QApplication::focusWidget(), form->Table);
        const int row = form->Table->currentIndex().row();
        QTest::keyClick(form->Table, Qt::Key_Down);
        QTest::keyClick(form->Table, Qt::Key_Down);
        QCOMPARE(form->Table->currentIndex().row(), row + 2);
        QCOMPARE(QApplication::focusWidget(), form->Table);
        // Ctrl+Tab leaves the table forwards to Export, and Ctrl+Shift+Tab backwards to the stop
        // before the table, the plan's Adjustable switch.
        QTest::keyClick(form->Table, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), form->ExportButton);
        form->Table->setFocus();
        QTest::keyClick(form->Table, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected[expected.size() - 2]);
    }

    // Screen readers read the loan line, the totals and the note on the
    // figures with their text, kept up to date as the switches change.
    void labelsAreReadWithTheirText()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        // The name a screen reader gets, read through the accessibility interface rather than the
        // widget's property.
        auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        // The default loan is 100,000.
        const QString money = QStringLiteral("$100,000.00");
        QVERIFY2(name(form->Inputs).startsWith(QStringLiteral("Loan: ")), qPrintable(name(form->Inputs)));
        QVERIFY2(name(form->Inputs).contains(money), qPrintable(name(form->Inputs)));
        // The lender's run without extras is shown, so the totals' name must carry that run's
        // interest and the note must speak of whole cents.
        clickRadio(form->LenderButton);
        clickRadio(form->WithoutButton);
        const sc::ScheduleRun& run = form->scheduleData().lenderWithout;
        const QString interest = QString::fromStdString(qm::CurrencyText(run.dollars(run.totalInterest), us()));
        QVERIFY2(name(form->Totals).startsWith(QStringLiteral("Totals: ")), qPrintable(name(form->Totals)));
        QVERIFY2(name(form->Totals).contains(interest), qPrintable(name(form->Totals)));
        QVERIFY2(name(form->ModelNote).contains(QStringLiteral("whole cents")), qPrintable(name(form->ModelNote)));
    }

    // Exact rows are each rounded to the cent, so the window says beside the
    // totals that they need not add up; the lender's rows do add up.
    void exactTotalsSayRowsNeedNotAddUp()
    {
        // Exact rows are each rounded, so their column sums can differ from the totals; the note
        // says so, in text and to screen readers.
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        const QString words = QStringLiteral("need not add up");
        QVERIFY(form->TotalsNote->text().contains(words));
        QVERIFY(form->TotalsNote->accessibleName().contains(words));
        clickRadio(form->LenderButton);
        // The lender's note is a fixed sentence; switching back to exact brings back the warning
        // words.
        QCOMPARE(form->TotalsNote->text(), QStringLiteral("The rows are whole cents and add up to these totals."));
        clickRadio(form->ExactButton);
        QVERIFY(form->TotalsNote->text().contains(words));
    }

    // Where the window is too narrow for the whole table beside the chart (a
    // 1280-pixel screen, a plan with rate and insurance columns), the table
    // gives up width and scrolls while the chart keeps its least width; with
    // room again the whole table shows.
    // A 1280 x 800 screen (scale 2 on 2560 x 1600) or a 12-point font: the
    // window with every kind of event still fits below a title bar, as it
    // opens and at its least size (the plan scrolls, the chart shrinks); on
    // a screen 1024 high the whole plan is in sight.
    void fitsASmallScreen_data()
    {
        QTest::addColumn<int>("points");  // 0: the application's font
        QTest::addColumn<bool>("adjustable");
        QTest::newRow("rate change") << 0 << false;
        QTest::newRow("adjustable rate") << 0 << true;
        QTest::newRow("rate change, 12 pt") << 12 << false;
        QTest::newRow("adjustable rate, 12 pt") << 12 << true;
    }

    void fitsASmallScreen()
    {
        QFETCH(int, points);
        QFETCH(bool, adjustable);
        // The application font is restored by the scope guard, so a 12-point row does not carry
        // over into later tests.
        const QFont before = QApplication::font();
        const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
        if (points) {
            QFont larger = before;
            larger.setPointSize(points);
            QApplication::setFont(larger);
        }
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        // The plan with every kind of event gives the longest events list and the most columns.
        form->Plan->setPlan(everyKindOfEvent(form->Plan->plan(), adjustable));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Processing events lets the layout settle before sizes are read.
        QCoreApplication::processEvents();

        // The least size is the larger of the size hint and the set minimum; it must fit 1280 by
        // 760, 800 less the title bar.
        const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
        QVERIFY2(least.width() <= 1280 && least.height() <= 800 - kTitleBar,
                 qPrintable(QStringLiteral("needs %1 x %2").arg(least.width()).arg(least.height())));
        // The size the window opens at must fit the screen's available area less the title bar.
        const QRect room = form->screen()->availableGeometry();
        QVERIFY2(form->width() <= room.width() && form->height() <= room.height() - kTitleBar,
                 qPrintable(QStringLiteral("opens %1 x %2 on %3 x %4")
                                .arg(form->width()).arg(form->height()).arg(room.width()).arg(room.height())));
        // The Close button, mapped into the window's coordinates, lies wholly inside the window.
        const QRect close(form->CloseButton->mapTo(form.get(), QPoint()), form->CloseButton->size());
        QVERIFY(form->rect().contains(close));
        // On a screen at least 1024 high with the application's font, the plan needs no scrolling:
        // its scroll bar's maximum is 0.
        if (room.height() >= 1024 && !points)
            QCOMPARE(form->PlanScroll->verticalScrollBar()->maximum(), 0);

        // At its least size too, nothing leaves the window.
        form->resize(least);
        // QTRY waits until the window manager has applied the resize.
        QTRY_COMPARE(form->size(), least);
        QCoreApplication::processEvents();
        const QRect closed(form->CloseButton->mapTo(form.get(), QPoint()), form->CloseButton->size());
        QVERIFY(form->rect().contains(closed));
        // At the least size the chart keeps at least its minimum height.
        QVERIFY(form->Chart->height() >= form->Chart->minimumHeight());
    }

    // The events list takes the height the panel has: a plan of fifty events
    // shows many of them at once, not three.
    void eventsListUsesTheFreeHeight()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        // The adjustable-rate plan with its extras replaced by fifty one-time extras of 500 that
        // differ only in one value, 3 + 6k.
        qm::plan::Plan p = everyKindOfEvent(form->Plan->plan(), true);
        p.extras.clear();
        for (int k = 0; k < 50; ++k)
            p.extras.push_back({qm::plan::ExtraKind::Once, {"500"}, 1, std::nullopt, 1, 3 + 6 * k, false});
        form->Plan->setPlan(p);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        const QTableWidget* events = form->Plan->Events;
        QCOMPARE(events->rowCount(), 50);
        // The row under the viewport's last pixel line, plus one, counts the rows in sight.
        const int shown = events->rowAt(events->viewport()->height() - 1) + 1;
        QVERIFY2(shown >= 7, qPrintable(QStringLiteral("%1 rows shown").arg(shown)));
    }

    void narrowWindowScrollsTheTable()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        qm::plan::Plan p = form->Plan->plan();
        // Insurance, a rate change and an every-two-weeks extra add columns, so the whole table is
        // wider than the window can hold beside the chart.
        p.insurance = qm::plan::Insurance{{"110000"}, {"55"}};
        p.rateChanges.push_back({61, {"7"}});
        p.extras.push_back({qm::plan::ExtraKind::TwoWeeks, {}, 1, std::nullopt, 1, 1, false});
        form->Plan->setPlan(p);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The table's maximum width is its whole width; a smaller minimum lets it give up width.
        const int whole = form->Table->maximumWidth();
        QVERIFY(form->Table->minimumWidth() < whole);

        // At its least width the table is narrower than whole and scrolls sideways, while the
        // chart keeps its minimum width.
        form->resize(form->minimumSizeHint().width(), form->height());
        QTRY_VERIFY(form->width() == form->minimumSizeHint().width());
        QCoreApplication::processEvents();
        QVERIFY(form->Table->width() < whole);
        QVERIFY(form->Table->horizontalScrollBar()->maximum() > 0);
        QVERIFY(form->Chart->width() >= form->Chart->minimumWidth());

        // With that much width added, the whole table fits again and its scroll bar has nothing to
        // scroll.
        form->resize(form->width() + whole, form->height());
        QTRY_COMPARE(form->Table->width(), whole);
        QCOMPARE(form->Table->horizontalScrollBar()->maximum(), 0);
    }

    // Long headers go on two lines, broken at the blank nearest the middle;
    // short ones and single words stay whole.
    void longHeadersTakeTwoLines()
    {
        // Each pair is a header and how it shows. In "Rate at year end (%)", 20 characters long,
        // the blanks are at 4, 7, 12 and 16; 12 is nearest the middle, 10, so the break comes
        // after "year".
        const std::pair<const char*, const char*> cases[] = {
            {"Rate at year end (%)", "Rate at year\nend (%)"},
            {"Zinssatz am Jahresende (%)", "Zinssatz am\nJahresende (%)"},
            {"Taux en fin d'ann\u00e9e (%)", "Taux en fin\nd'ann\u00e9e (%)"},
            {"Rate (%)", "Rate (%)"},
            {"Zinssatz (%)", "Zinssatz (%)"},
            {"Sondertilgungen", "Sondertilgungen"},
        };
        for (const auto& [text, shown] : cases)
            QCOMPARE(qm::ScheduleTableModel::shownHeader(QString::fromUtf8(text)), QString::fromUtf8(shown));
    }

    // Neither the table's width nor the chart's place changes with the switches.
    void tableKeepsItsWidth()
    {
        // At opening the table has its whole width.
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const int width = form->Table->width();
        QCOMPARE(width, form->Table->maximumWidth());
        const QRect chart = form->Chart->geometry();
        // Yearly comes twice, so the yearly view is checked again after the model and run have
        // changed under it.
        for (QRadioButton* b : {form->YearlyButton, form->LenderButton, form->WithoutButton, form->MonthlyButton,
                                form->ExactButton, form->YearlyButton}) {
            clickRadio(b);
            QCoreApplication::processEvents();
            QCOMPARE(form->Table->width(), width);
            QCOMPARE(form->Chart->geometry(), chart);
            // Every column shows its widest text whole.
            for (int c = 0; c < form->model()->columnCount(); ++c)
                for (const int r : {0, form->model()->rowCount() - 1})
                    QVERIFY2(form->Table->fontMetrics().horizontalAdvance(form->model()->cellText(r, c)) <
                                 form->Table->columnWidth(c),
                             qPrintable(form->model()->cellText(r, c)));
        }
    }

    // No legend entry is cut short, in a narrow window or with a larger font.
    void legendEntriesAreWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("wide") << 1600 << 1.0;
        QTest::newRow("narrow") << 600 << 1.0;
        QTest::newRow("larger font") << 1080 << 1.6;
        QTest::newRow("narrow, larger font") << 600 << 1.6;
    }

    void legendEntriesAreWhole()
    {
        QFETCH(int, width);
        QFETCH(qreal, fontScale);
        const QFont before = QApplication::font();
        const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
        QFont larger = before;
        // A font set in pixels has a pixel size above 0 and is scaled by pixels; otherwise its
        // point size is scaled.
        if (before.pixelSize() > 0)
            larger.setPixelSize(qRound(before.pixelSize() * fontScale));
        else
            larger.setPointSizeF(before.pointSizeF() * fontScale);
        QApplication::setFont(larger);
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        form->resize(width, 700);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        QChart* chart = chartOf(*form);
        QVERIFY(chart);
        QStringList shown;
        // A std::function lets the lambda call itself; every text item anywhere under the legend
        // is collected.
        std::function<void(QGraphicsItem*)> collect = [&](QGraphicsItem* item) {
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                shown << text->toPlainText();
            for (QGraphicsItem* child : item->childItems())
                collect(child);
        };
        // Each line's full name must be among the legend's texts, not cut short.
        collect(chart->legend());
        for (const char* name : {"Balance, without", "Balance, with", "Interest, without", "Interest, with"})
            QVERIFY2(shown.contains(QString::fromLatin1(name)), qPrintable(shown.join(QStringLiteral(" | "))));
    }

    // What a spreadsheet reads back (openpyxl, under de_DE): the inputs on
    // top, the header, every amount a number in a currency format, months as
    // dates, and totals equal to the window's.
    void spreadsheetReadsBackAsNumbers_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("lender");
        QTest::addColumn<bool>("yearly");
        QTest::newRow("US, exact, monthly") << false << false << false;
        QTest::newRow("US, lender's, yearly") << false << true << true;
        QTest::newRow("German, exact, yearly") << true << false << true;
        QTest::newRow("German, lender's, monthly") << true << true << false;
    }

    void spreadsheetReadsBackAsNumbers()
    {
        QFETCH(bool, german);
        QFETCH(bool, lender);
        QFETCH(bool, yearly);
        
        // A copy of the chosen settings; the window and the default texts use it, so the texts are
        // typed in that region's format.
        const qm::RegionalSettings settings = german ? germany() : us();
        auto form = std::make_unique<qm::TScheduleForm>(
            sc::BuildSchedule(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields, settings), settings), settings);
        form->show();
        if (lender)
            clickRadio(form->LenderButton);
        if (yearly)
            clickRadio(form->YearlyButton);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schedule.xlsx"));
        QCOMPARE(form->exportTo(path, qm::ExportFormat::Spreadsheet), QString());
        // A successful export writes "Saved to" and the path in native form to the status line.
        QCOMPARE(form->Status->text(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(path));

        QProcess reader;
        // The reader runs under a German locale, so amounts stored as text in a regional format
        // would not pass as numbers.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        reader.setProcessEnvironment(env);
        // The reader script prints JSON: rows of cells, each cell an array of type, value and
        // number format, as cell() reads it below.
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QM_XLSX_READER), path});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[QStringLiteral("rows")].toArray();

        // cell(r, c) is the [type, value, format] array of row r, column c.
        auto cell = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
        // The title is in the first row and the loan line, with the loan in the region's format,
        // in the second.
        QCOMPARE(cell(0, 0)[1].toString(), QStringLiteral("Payment schedule"));
        QVERIFY(cell(1, 0)[1].toString().contains(german ? QStringLiteral("100.000,00 €") : QStringLiteral("$100,000.00")));
        int header = -1;
        // The header row is the first whose third cell reads "Payment"; it must come after the
        // title and loan lines.
        for (int r = 0; r < rows.size() && header < 0; ++r)
            if (cell(r, 2)[1].toString() == QStringLiteral("Payment"))
                header = r;
        QVERIFY(header > 1);
        QStringList headerTexts;
        for (int c = 0; c < 7; ++c)
            headerTexts << cell(header, c)[1].toString();
        QCOMPARE(headerTexts, form->model()->headerTexts());

        const int count = form->model()->rowCount();
        // After the header come one row per table row, the totals row and the paid-in-all row.
        QCOMPARE(rows.size(), header + 1 + count + 2);  // the rows, the totals, paid in all
        const QString symbol = german ? QStringLiteral("€") : QStringLiteral("$");
        double interestSum = 0;
        for (int r = 0; r < count; ++r) {
            const int at = header + 1 + r;
            QCOMPARE(cell(at, 0)[0].toString(), QStringLiteral("number"));
            QCOMPARE(cell(at, 0)[1].toInt(), form->model()->count(r, 0));
            if (yearly) {
                QCOMPARE(cell(at, 1)[0].toString(), QStringLiteral("number"));
            } else {
                QCOMPARE(cell(at, 1)[0].toString(), QStringLiteral("date"));
                const qm::Count month = form->model()->count(r, 1);
                // A monthly row's month is a date on the first of the month, year padded to four
                // digits and month to two: June 1995 gives "1995-06-01".
                QCOMPARE(cell(at, 1)[1].toString(), QStringLiteral("%1-%2-01")
                                                        .arg(sc::YearOf(month), 4, 10, QLatin1Char('0'))
                                                        .arg(sc::MonthOf(month), 2, 10, QLatin1Char('0')));
            }
            for (int c = 2; c < 7; ++c) {
                const QJsonArray amount = cell(at, c);
                QVERIFY2(amount[0].toString() == QStringLiteral("number"), qPrintable(QStringLiteral("row %1").arg(r)));
                // Every amount cell has a number format with the region's currency symbol.
                QVERIFY2(amount[2].toString().contains(symbol), qPrintable(amount[2].toString()));
                // The amount shown in the window, to the cent.
                QCOMPARE(QString::fromStdString(qm::CurrencyText(amount[1].toDouble(), settings)),
                         form->model()->cellText(r, c));
            }
            // Column 3 is the interest, summed as a spreadsheet would sum it.
            interestSum += cell(at, 3)[1].toDouble();
        }
        // The totals row and everything paid, as the window shows them.
        const sc::ScheduleRun& run = form->currentRun();
        const sc::Totals t = sc::TotalsOf(run);
        const int totals = header + 1 + count;
        QCOMPARE(cell(totals, 0)[1].toString(), QStringLiteral("Totals"));
        const QString interest = QString::fromStdString(qm::CurrencyText(cell(totals, 3)[1].toDouble(), settings));
        // The window's totals line starts with the interest and carries the paid-in-all figure,
        // each followed by a blank.
        QVERIFY2(form->Totals->text().startsWith(QStringLiteral("Interest: ") + interest + QStringLiteral(" ")),
                 qPrintable(interest + QStringLiteral(" / ") + form->Totals->text()));
        QCOMPARE(cell(totals + 1, 0)[1].toString(), QStringLiteral("Paid in all"));
        const QString paid = QString::fromStdString(qm::CurrencyText(cell(totals + 1, 2)[1].toDouble(), settings));
        QVERIFY2(form->Totals->text().contains(QStringLiteral("Paid in all: ") + paid + QStringLiteral(" ")),
                 qPrintable(paid + QStringLiteral(" / ") + form->Totals->text()));
        // The spreadsheet's own sum of the column agrees with the totals: exact values are kept.
        QCOMPARE(QString::fromStdString(qm::CurrencyText(interestSum, settings)), interest);
        // The interest total must also equal the run's own TotalsOf interest in dollars.
        QCOMPARE(interest, QString::fromStdString(qm::CurrencyText(run.dollars(t.interest), settings)));
        // Only the spreadsheet is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("schedule.xlsx")});
    }

    // The toolkit gives a German or French user's process a decimal comma; the
    // spreadsheet's numbers are still spreadsheet numbers, every cell the
    // figure the window holds (a comma there made readers cut 2528,27 to 2528).
    void spreadsheetInAGermanOrFrenchProcess_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<bool>("lender");
        QTest::addColumn<bool>("yearly");
        QTest::newRow("de_DE, exact, monthly") << QByteArray("de_DE.UTF-8") << false << false;
        QTest::newRow("de_DE, lender's, yearly") << QByteArray("de_DE.UTF-8") << true << true;
        QTest::newRow("fr_FR, lender's, monthly") << QByteArray("fr_FR.UTF-8") << true << false;
        QTest::newRow("fr_FR, exact, yearly") << QByteArray("fr_FR.UTF-8") << false << true;
    }

    void spreadsheetInAGermanOrFrenchProcess()
    {
        QFETCH(QByteArray, locale);
        QFETCH(bool, lender);
        QFETCH(bool, yearly);
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        qm::plan::Plan p = form->Plan->plan();
        // A rate change and insurance give the rate and premium columns, whose figures have
        // fractions.
        p.rateChanges.push_back({121, {"6.25"}});
        p.insurance = qm::plan::Insurance{{"125000"}, {"60.37"}};
        form->Plan->setPlan(p);
        QCOMPARE(form->PlanMessage->text(), QString());
        if (lender)
            clickRadio(form->LenderButton);
        if (yearly)
            clickRadio(form->YearlyButton);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schedule.xlsx"));
        {
            // The C library locale is switched for the export only; the guard restores the one
            // saved, and a setlocale call returning null fails with the locale's name.
            const std::string before = std::setlocale(LC_ALL, nullptr);
            auto restore = qScopeGuard([&] { std::setlocale(LC_ALL, before.c_str()); });
            QVERIFY2(std::setlocale(LC_ALL, locale.constData()), locale.constData());
            QCOMPARE(form->exportTo(path, qm::ExportFormat::Spreadsheet), QString());
        }
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QM_XLSX_READER), path});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[QStringLiteral("rows")].toArray();
        const qm::ScheduleTableModel& table = *form->model();
        int header = 0;
        // The header row is the first whose first cell is the table's first header.
        while (header < rows.size() && rows[header].toArray()[0].toArray()[1].toString() != table.headerTexts()[0])
            ++header;
        QVERIFY(header < rows.size());
        QCOMPARE(rows.size(), header + 1 + table.rowCount() + 2);
        int fractions = 0;
        for (int r = 0; r < table.rowCount(); ++r) {
            const QJsonArray cells = rows[header + 1 + r].toArray();
            for (int c = 0; c < table.columnCount(); ++c) {
                const QJsonArray cell = cells[c].toArray();
                const sc::Column column = table.column(c);
                const QString where = QStringLiteral("row %1, column %2: %3").arg(r).arg(c).arg(cell[1].toVariant().toString());
                // In the monthly view the month column is a date; in the yearly view it is a year,
                // a number like the rest.
                if (column == sc::Column::Month && !yearly) {
                    QVERIFY2(cell[0].toString() == QStringLiteral("date"), qPrintable(where));
                    continue;
                }
                QVERIFY2(cell[0].toString() == QStringLiteral("number"), qPrintable(where));
                const double value = cell[1].toDouble();
                double expected = 0;
                // Amounts compare with the model's amount, the rate with its own text read as a
                // number, and other columns with their counts.
                if (sc::IsAmount(column))
                    expected = static_cast<double>(table.amount(r, c));
                else if (column == sc::Column::Rate)
                    expected = QString::fromStdString(table.rate(r).text).toDouble();
                else
                    expected = table.count(r, c);
                // The file keeps sixteen digits of each figure.
                QVERIFY2(std::abs(value - expected) <= 1e-15 * std::max(1.0, std::abs(expected)),
                         qPrintable(where + QStringLiteral(" against %1").arg(expected, 0, 'g', 17)));
                // Non-integer values are counted: more of them than rows shows the fractions
                // survived the regional locale.
                fractions += value != std::floor(value);
            }
        }
        QVERIFY(fractions > table.rowCount());
        // The totals are the window's, to the cent.
        const sc::ScheduleRun& run = form->currentRun();
        int interestColumn = 0;
        // The interest column is found by its kind, since the rate column moves the others to the
        // right.
        while (table.column(interestColumn) != sc::Column::Interest)
            ++interestColumn;
        const QJsonArray totals = rows[header + 1 + table.rowCount()].toArray();
        const QString interest = QString::fromStdString(qm::CurrencyText(totals[interestColumn].toArray()[1].toDouble(), us()));
        QCOMPARE(interest, QString::fromStdString(qm::CurrencyText(run.dollars(sc::TotalsOf(run).interest), us())));
    }

    // CSV of the yearly view: the yearly rows, in the same plain form as the monthly CSV.
    void csvOfTheYearlyView()
    {
        QTemporaryDir dir;
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        clickRadio(form->YearlyButton);
        const QString path = dir.filePath(QStringLiteral("years.csv"));
        QCOMPARE(form->exportCsv(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The yearly CSV has its own header, year and payments in place of number and month.
        QCOMPARE(lines.front(), QByteArray("year,payments,payment,interest,principal,prepayment,balance\r"));
        QCOMPARE(lines.size() - 2, form->model()->rowCount());
        // 1995: June to December, seven payments; the last year ends at 0.
        QVERIFY(lines[1].startsWith("1995,7,"));
        // The last year's row ends with a balance of 0.00 and the carriage return.
        QVERIFY(lines[lines.size() - 2].endsWith(",0.00\r"));
    }

    // The failure goes to the status line too; the name offered carries the
    // loan's figures and what is shown.
    void statusLineAndSuggestedName()
    {
        QTemporaryDir dir;
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        // An export into a missing folder fails and says so on the status line too.
        const QString failure = form->exportTo(dir.filePath(QStringLiteral("missing/x.xlsx")), qm::ExportFormat::Spreadsheet);
        QVERIFY(!failure.isEmpty());
        QVERIFY2(form->Status->text().startsWith(QStringLiteral("The schedule could not be saved to ")),
                 qPrintable(form->Status->text()));
        // The name carries the loan's amount, rate and term and the prepayment of 50 when the run
        // with extras is shown.
        QCOMPARE(form->suggestedFileName(qm::ExportFormat::Spreadsheet),
                 QStringLiteral("schedule-loan-100000-rate-8.5-term-360-prepay-50.xlsx"));
        clickRadio(form->WithoutButton);
        clickRadio(form->LenderButton);
        clickRadio(form->YearlyButton);
        // After Without, Lender's and Yearly the name says so in place of the prepayment: without,
        // cents, yearly.
        QCOMPARE(form->suggestedFileName(qm::ExportFormat::Csv),
                 QStringLiteral("schedule-loan-100000-rate-8.5-term-360-without-cents-yearly.csv"));
    }

    // Under German settings the name's figures keep their point: a comma in
    // a file name reads as a separator to many programs and mail clients.
    void suggestedNameHasNoRegionalComma()
    {
        qm::FieldTexts texts = qm::defaultTexts(qm::presumm::kFields, germany());
        // Under German settings the rate 8,25 and prepayment 84,45 are typed with decimal commas.
        texts[1] = "8,25";  // AnnRte
        texts[5] = "84,45"; // PreAmt
        const sc::Schedule s = sc::BuildSchedule(qm::presumm::kScreen, texts, germany());
        QVERIFY(!s.message());
        qm::TScheduleForm form(s, germany());
        QCOMPARE(form.suggestedFileName(qm::ExportFormat::Spreadsheet),
                 QStringLiteral("schedule-loan-100000-rate-8.25-term-360-prepay-84.45.xlsx"));
        // The screen's own loan before it becomes a plan, as typed.
        sc::Schedule screenOnly = s;
        // Without the plan, the name comes from the screen's own loan as typed, and still uses
        // points.
        screenOnly.plan.reset();
        qm::TScheduleForm typed(screenOnly, germany());
        QCOMPARE(typed.suggestedFileName(qm::ExportFormat::Csv),
                 QStringLiteral("schedule-loan-100000-rate-8.25-term-360-prepay-84.45.csv"));
    }

    void suffixFollowsTheFormat_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("csvFilter");
        QTest::addColumn<QString>("written");
        // The filter sets the suffix unless the chosen path already ends in one of the two
        // formats' suffixes, in any case; another suffix stays, with the format's suffix added
        // after it.
        QTest::newRow("spreadsheet filter") << "/home/a/loan" << false << "/home/a/loan.xlsx";
        QTest::newRow("csv filter") << "/home/a/loan" << true << "/home/a/loan.csv";
        QTest::newRow("csv typed, spreadsheet filter") << "/home/a/loan.csv" << false << "/home/a/loan.csv";
        QTest::newRow("xlsx typed, csv filter") << "/home/a/loan.XLSX" << true << "/home/a/loan.XLSX";
        QTest::newRow("another suffix") << "/home/a/loan.txt" << false << "/home/a/loan.txt.xlsx";
    }

    void suffixFollowsTheFormat()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, csvFilter);
        QFETCH(QString, written);
        // Filter 0 is the spreadsheet, filter 1 the CSV.
        const qm::ExportFormat byFilter = qm::exportFormatOfFilter(qm::exportFilters().value(csvFilter ? 1 : 0));
        QCOMPARE(byFilter, csvFilter ? qm::ExportFormat::Csv : qm::ExportFormat::Spreadsheet);
        // A known suffix in the path overrides the filter's format.
        const qm::ExportFormat format = qm::exportFormatOfPath(chosen, byFilter);
        QCOMPARE(qm::exportFilePath(chosen, format), written);
    }

    // The yearly printout shows every header whole (it may wrap between
    // words), with US and with German figures.
    void printedYearlyHeaderIsWhole_data()
    {
        QTest::addColumn<bool>("german");
        QTest::newRow("US") << false;
        QTest::newRow("German") << true;
    }

    void printedYearlyHeaderIsWhole()
    {
        QFETCH(bool, german);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        const qm::RegionalSettings settings = german ? germany() : us();
        auto form = std::make_unique<qm::TScheduleForm>(
            sc::BuildSchedule(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields, settings), settings), settings);
        form->show();
        // The run without extras in the yearly view prints on two pages: inputs and chart, then
        // the table.
        clickRadio(form->WithoutButton);
        clickRadio(form->YearlyButton);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("yearly.pdf"));
        const int pages = printToPdf(*form, pdf);
        QCOMPARE(pages, 2);
        // The second page is the table.
        const QString table = pdfPages(pdf, pages)[1];
        // Each header's words, whole and apart from their neighbours.
        for (const QString& header : form->model()->headerTexts())
            for (const QString& word : header.split(QLatin1Char(' ')))
                QVERIFY2(table.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(word),
                                                           QRegularExpression::MultilineOption)),
                         qPrintable(word + QStringLiteral("\n") + table));
        // Every year's row with its balance whole.
        for (int r = 0; r < form->model()->rowCount(); ++r)
            QVERIFY2(table.contains(form->model()->cellText(r, 6)), qPrintable(form->model()->cellText(r, 6)));
    }

    void printedTableOfEveryColumn_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("yearly");
        QTest::newRow("US, yearly") << false << true;
        QTest::newRow("German, yearly") << true << true;
        QTest::newRow("US, monthly") << false << false;
    }

    // A plan with every column: the printed header takes at most two lines
    // (not one word a line under a narrow figure), and the table ends with
    // its totals, as the window's totals line and the spreadsheet have them.
    void printedTableOfEveryColumn()
    {
        QFETCH(bool, german);
        QFETCH(bool, yearly);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        const qm::RegionalSettings settings = german ? germany() : us();
        auto form = std::make_unique<qm::TScheduleForm>(
            sc::BuildSchedule(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields, settings), settings), settings);
        form->show();
        qm::plan::Plan p = form->Plan->plan();
        // Insurance and a rate change bring in every column the table can have.
        p.insurance = qm::plan::Insurance{{"110000"}, {"55"}};
        p.rateChanges.push_back({61, {"7.125"}});
        form->Plan->setPlan(p);
        if (yearly)
            clickRadio(form->YearlyButton);
        QCOMPARE(form->model()->columnCount(), qm::schedule::kAllColumns);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("every-column.pdf"));
        const int pages = printToPdf(*form, pdf);
        QVERIFY(pages >= 2);
        // When QM_SCREENSHOT_DIR is set, the printout is kept there under a name giving region and
        // view.
        if (const QString keep = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !keep.isEmpty())
            QFile::copy(pdf, keep + QStringLiteral("/every-column-%1-%2.pdf")
                                        .arg(german ? QStringLiteral("de") : QStringLiteral("us"),
                                             yearly ? QStringLiteral("yearly") : QStringLiteral("monthly")));
        const QStringList text = pdfPages(pdf, pages);
        // The first table row starts with 1995 in the yearly view and with payment 1 in the
        // monthly view.
        const QRegularExpression firstRow(yearly ? QStringLiteral("^\\s*1995\\s") : QStringLiteral("^\\s*1\\s"));
        for (int page = 1; page < pages; ++page) {
            QStringList header;
            // Non-blank lines before the first row are taken as the header; on the first table
            // page there may be at most two.
            for (const QString& line : text[page].split(QLatin1Char('\n'))) {
                if (firstRow.match(line).hasMatch())
                    break;
                if (!line.trimmed().isEmpty())
                    header << line;
            }
            if (page == 1)
                QVERIFY2(header.size() <= 2, qPrintable(header.join(QLatin1Char('\n'))));
        }
        // The totals: the count of payments, each amount column's sum, the
        // interest the run's own total.
        const sc::ScheduleRun& run = form->currentRun();
        const sc::Totals totals = sc::TotalsOf(run);
        const QString last = text[pages - 1];
        // The totals line is on the last page, from "Totals" to the end of that line.
        const qsizetype at = last.indexOf(QStringLiteral("Totals"));
        QVERIFY2(at >= 0, qPrintable(last.right(600)));
        const QString totalsLine = last.mid(at).section(QLatin1Char('\n'), 0, 0);
        qm::Real premiums = 0, payments = 0;
        // Payments are summed from the run's rows and turned into dollars once; premiums are
        // summed from the model's amounts in the insurance column.
        for (const sc::Row& r : run.rows)
            payments += r.payment;
        for (int r = 0; r < form->model()->rowCount(); ++r)
            premiums += form->model()->amount(r, static_cast<int>(qm::schedule::Column::Insurance));
        for (const qm::Real amount : {run.dollars(totals.interest), premiums, run.dollars(payments)})
            QVERIFY2(totalsLine.contains(QString::fromStdString(qm::CurrencyText(amount, settings))),
                     qPrintable(totalsLine + QStringLiteral(" lacks ") +
                                QString::fromStdString(qm::CurrencyText(amount, settings))));
        // The totals line also carries the count of months.
        QVERIFY2(totalsLine.contains(QString::number(totals.months)), qPrintable(totalsLine));
    }

    // Under a dark palette the window and its chart are dark, and every text
    // stands out at 4.5:1 or more from what is behind it (3:1 for what is
    // switched off).
    void followsADarkPalette()
    {
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([before] { QApplication::setPalette(before); });
        QApplication::setPalette(darkPalette());
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QColor window = form->palette().color(QPalette::Window);
        // The window's colour must be dark: lightness below 80 on the 0 to 255 scale.
        QVERIFY(window.lightness() < 80);
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // Only visible labels and buttons are checked, each against what lies behind it.
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
                continue;
            const QColor ink = w->palette().color(w->foregroundRole());
            // Push buttons are read against their button colour, other widgets against the
            // window's.
            const QColor back = qobject_cast<QPushButton*>(w) ? w->palette().color(QPalette::Button) : window;
            // Text that cannot be used now may be fainter, yet still readable.
            QVERIFY2(contrast(ink, back) >= (w->isEnabled() ? 4.5 : 3.0), qPrintable(w->objectName()));
        }
        const QPalette table = form->Table->palette();
        // Table text must stand out from both the plain and the alternate row colour.
        QVERIFY(contrast(table.color(QPalette::Text), table.color(QPalette::Base)) >= 4.5);
        QVERIFY(contrast(table.color(QPalette::Text), table.color(QPalette::AlternateBase)) >= 4.5);
        QChart* chart = chartOf(*form);
        QVERIFY(chart);
        const QColor chartBack = chart->backgroundBrush().color();
        // The chart's background takes the palette's Base colour, so it darkens with the window.
        QCOMPARE(chartBack, form->palette().color(QPalette::Base));
        QVERIFY(contrast(chart->titleBrush().color(), chartBack) >= 4.5);
        for (QAbstractAxis* axis : chart->axes())
            QVERIFY(contrast(axis->labelsBrush().color(), chartBack) >= 4.5);
        QVERIFY(contrast(chart->legend()->labelColor(), chartBack) >= 4.5);
    }

    // Printed under a dark palette, the page is still dark on white: the
    // chart is drawn in paper colours for the printout, then back in the
    // window's.
    void printsDarkOnWhiteUnderADarkPalette()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("poppler-utils are not installed");
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([before] { QApplication::setPalette(before); });
        QApplication::setPalette(darkPalette());
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("dark.pdf"));
        QVERIFY(printToPdf(*form, pdf) > 1);
        QProcess tool;
        // pdftoppm renders page 1 at 30 dots per inch to a PNG named from the "page" prefix.
        tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"),
                                                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(tool.waitForFinished(30000));
        const QImage page(dir.filePath(QStringLiteral("page-1.png")));
        QVERIFY(!page.isNull());
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 100;
        // At most a twentieth of the page may be dark: Letter at 30 dots per inch is 255 by 330,
        // 84,150 pixels, so up to 4,207.
        QVERIFY2(dark < page.width() * page.height() / 20, qPrintable(QString::number(dark)));
        // The window's chart is dark again.
        QCOMPARE(chartOf(*form)->backgroundBrush().color(), form->palette().color(QPalette::Base));
    }

    // The Help button says in plain words what the figures mean.
    void helpExplainsTheResults()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        const std::vector<SeenBox> boxes = boxesDuring([&] { form->HelpButton->click(); });
        QCOMPARE(boxes.size(), 1u);
        // The box is titled for both the schedule and the plan, and must carry each of these
        // words.
        QCOMPARE(boxes[0].title, QStringLiteral("Schedule and Plan Help"));
        for (const char* words : {"Interest:", "Principal:", "Balance:", "(PI)", "Lender's figures", "Yearly",
                                  "about one extra payment a year", "78%", "80%", "Rate (%):", "Insurance:",
                                  "does not lower the balance", "Save Plan (Ctrl+S)", "Open Plan (Ctrl+O)",
                                  "Add to Comparison", "two to four"})
            QVERIFY2(boxes[0].text.contains(QString::fromLatin1(words)), words);
    }

    // The chart's data, built without a window: lines from the loan down,
    // and a readout with the first month's figures worked by hand (100,000
    // at 8.5%: interest 708.33, principal 60.58; with 50 prepaid).
    void chartDataWithoutAWindow()
    {
        const sc::Schedule s = sc::BuildSchedule(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields), us());
        // The picture keeps the colours it is given: black background, white text, and grey as its
        // third colour.
        const qm::chart::Picture picture = qm::SchedulePicture(s, sc::Model::Exact, Qt::black, Qt::white, Qt::gray);
        QCOMPARE(picture.lines.size(), 4u);
        QCOMPARE(picture.background, QColor(Qt::black));
        QCOMPARE(picture.text, QColor(Qt::white));
        QCOMPARE(picture.lines[1].points.first(), QPointF(1995 + 5.0 / 12, 100.0));
        // Months are counted as year times 12 plus month: June 1995 is 23946. ChartYears and
        // ChartMonth convert both ways, and a point 0.4 of a month into June still reads as June.
        const qm::Count june1995 = 1995 * 12 + 6;
        QCOMPARE(qm::ChartMonth(qm::ChartYears(june1995)), june1995);
        QCOMPARE(qm::ChartMonth(1995 + 5.4 / 12), june1995);
        // Both models agree on the first month: with 50 prepaid the balance is 100,000 − 60.58 −
        // 50 = 99,889.42, without it 99,939.42.
        for (const sc::Model model : {sc::Model::Exact, sc::Model::Lender})
            QCOMPARE(qm::ChartReadout(s, model, june1995, us()),
                     QStringLiteral("June 1995, payment 1. With prepayment: balance $99,889.42, interest so far "
                                    "$708.33. Without: balance $99,939.42, interest so far $708.33."));
        // A month before the first payment has no readout.
        QCOMPARE(qm::ChartReadout(s, sc::Model::Exact, june1995 - 1, us()), QString());
        // At the run without's last month the run with extras is already paid off; a month later
        // both are, the run without in May 2025.
        QVERIFY(qm::ChartReadout(s, sc::Model::Exact, s.exactWithout.endIndex, us())
                    .contains(QStringLiteral("With prepayment: paid off in ")));
        QVERIFY(qm::ChartReadout(s, sc::Model::Exact, s.exactWithout.endIndex + 1, us())
                    .contains(QStringLiteral("Without: paid off in May 2025")));
    }

    // The plan as edited in the panel is what the window shows: after each
    // edit (an event added, edited, removed through its dialog, by keyboard
    // only; a loan field; the insurance), the table and the totals are those
    // of the engine's run of the same plan.
    void editsOfThePlanRecompute()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(form->Plan);
        // The panel's plan must equal the plan the schedule was built from.
        qm::plan::Plan expected = *form->scheduleData().plan;
        QCOMPARE(form->Plan->plan(), expected);
        QVERIFY(showsPlan(*form, expected));

        // A one-time extra of 10,000 with payment 61, recast: typed and Tab, Space, Enter.
        form->Plan->AddKind->setCurrentIndex(2);
        // Kind 2 is the one-time extra.
        QCOMPARE(form->Plan->AddKind->currentText(), QStringLiteral("One-time extra"));
        QString title;
        duringModal([&] { form->Plan->AddButton->click(); }, [&](QWidget* w) {
            title = w->windowTitle();
            // The keys go where the focus is once the dialog has it.
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTRY_VERIFY(QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()));
            QWidget* at = QApplication::focusWidget();
            QCOMPARE(at->objectName(), QStringLiteral("Amount"));
            // Ctrl+A selects the field's text, so the typed digits replace it.
            QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(at, QStringLiteral("10000"));
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
            QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
            // The field after Amount is the payment number, typed as 61.
            QTest::keyClicks(at, QStringLiteral("61"));
            // Past the payment's month and year to Recast.
            for (const char* next : {"PaymentMonth", "PaymentYear", "Recast"}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
            }
            // Space checks Recast and Return accepts the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(title, QStringLiteral("One-time extra"));
        qm::plan::Extra windfall;
        // Members not set here keep their defaults, as the dialog's untouched fields do.
        windfall.kind = qm::plan::ExtraKind::Once;
        windfall.amount = {"10000"};
        windfall.payment = 61;
        windfall.recast = true;
        expected.extras.push_back(windfall);
        QCOMPARE(form->Plan->plan(), expected);
        QVERIFY(showsPlan(*form, expected));
        // Payment 61 falls in June 2000: June 1995 plus 60 months.
        QCOMPARE(eventRow(*form, 1), (QStringList{"One-time extra", "$10,000.00", "Payment 61, June 2000", "Recast"}));

        // The first event, edited: 75 a month from payment 13 to 120.
        form->Plan->Events->selectRow(0);
        duringModal([&] { form->Plan->EditButton->click(); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            dialog->field("Amount")->setText(QStringLiteral("75"));
            dialog->field("From")->setText(QStringLiteral("13"));
            dialog->field("To")->setText(QStringLiteral("120"));
            dialog->OkButton->click();
        });
        expected.extras[0].amount = {"75"};
        expected.extras[0].from = 13;
        expected.extras[0].to = 120;
        QCOMPARE(form->Plan->plan(), expected);
        QVERIFY(showsPlan(*form, expected));
        // Payments 13 to 120 run from June 1996 to May 2005, 119 months after June 1995.
        QCOMPARE(eventRow(*form, 0),
                 (QStringList{"Monthly extra", "$75.00", "Payments 13 to 120, June 1996 to May 2005", ""}));

        // By keyboard in the list: Enter edits the selected event.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Plan->Events->setFocus();
        form->Plan->Events->selectRow(1);
        QString edited;
        // Return in the events list opens the selected event's dialog; rejecting it leaves the
        // plan unchanged.
        duringModal([&] { QTest::keyClick(form->Plan->Events, Qt::Key_Return); }, [&](QWidget* w) {
            edited = w->windowTitle();
            qobject_cast<QDialog*>(w)->reject();
        });
        QCOMPARE(edited, QStringLiteral("One-time extra"));
        QCOMPARE(form->Plan->plan(), expected);

        // A rate change, then the monthly extra removed (Delete in the list).
        duringModal([&] { addKind(*form, 4); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            dialog->field("Payment")->setText(QStringLiteral("121"));
            dialog->field("Rate")->setText(QStringLiteral("6.25"));
            dialog->OkButton->click();
        });
        expected.rateChanges.push_back({121, {"6.25"}});
        QVERIFY(showsPlan(*form, expected));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Plan->Events->setFocus();
        form->Plan->Events->selectRow(0);
        // Delete in the list removes the selected event, here the monthly extra in row 0.
        QTest::keyClick(form->Plan->Events, Qt::Key_Delete);
        expected.extras.erase(expected.extras.begin());
        QCOMPARE(form->Plan->plan(), expected);
        QVERIFY(showsPlan(*form, expected));

        // The loan's term, then mortgage insurance.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Plan->LoanTerm->setFocus();
        form->Plan->LoanTerm->selectAll();
        // The new term applies when Tab ends the edit.
        QTest::keyClicks(form->Plan->LoanTerm, QStringLiteral("240"));
        QTest::keyClick(form->Plan->LoanTerm, Qt::Key_Tab);
        expected.loan.term = 240;
        QCOMPARE(form->Plan->plan(), expected);
        QVERIFY(showsPlan(*form, expected));
        form->Plan->PropertyValue->setText(QStringLiteral("110000"));
        form->Plan->Premium->setText(QStringLiteral("45.5"));
        // Checking Insurance takes the property value and premium typed before it.
        form->Plan->Insurance->setChecked(true);
        expected.insurance = qm::plan::Insurance{{"110000"}, {"45.5"}};
        QCOMPARE(form->Plan->plan(), expected);
        QVERIFY(showsPlan(*form, expected));
        QCOMPARE(form->PlanMessage->text(), QString());
    }

    // A field that does not read, or an event the plan's checks refuse: a
    // warning naming it, and the dialog stays open with what was typed.
    void eventDialogRefuses_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        // Under US settings a comma in an amount does not read as a number.
        QTest::newRow("comma under US") << "Amount" << "12,5" << "Amount must be a number";
        QTest::newRow("letters") << "From" << "x" << "From payment must be a number";
        // An empty warning stands for the plan's own message, derived below from the same event.
        QTest::newRow("past the term") << "From" << "361" << "";  // the plan's own message
        QTest::newRow("last before first") << "To" << "0" << "";
        QTest::newRow("thousands separator") << "Amount" << "2,500"
                                             << "Amount: amounts take no thousands separator; type 2500";
    }

    void eventDialogRefuses()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        const qm::plan::Plan before = form->Plan->plan();
        std::vector<SeenBox> boxes;
        bool stayedOpen = false;
        // Kind 0 opens the monthly extra's dialog.
        duringModal([&] { addKind(*form, 0); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            dialog->field(qPrintable(field))->setText(text);
            // The warning box is caught while the dialog still shows, and whether the dialog
            // stayed open is read before it is rejected.
            boxes = boxesDuring([&] { dialog->OkButton->click(); });
            stayedOpen = dialog->isVisible();
            dialog->reject();
        });
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("Event not accepted"));
        if (warning.isEmpty()) {
            // The refused event is rebuilt with an amount of 100 and the typed payment; it is the
            // plan's second extra, so CheckPlan's message starts with "Extra payment 2".
            qm::plan::Plan tried = before;
            qm::plan::Extra e;
            e.amount = {"100"};
            if (field == QStringLiteral("From"))
                e.from = text.toInt();
            else
                e.to = text.toInt();
            tried.extras.push_back(e);
            const std::optional<qm::plan::PlanError> refused = qm::plan::CheckPlan(tried);
            QVERIFY(refused);
            warning = QString::fromStdString(refused->message.English());
            QVERIFY2(warning.startsWith(QStringLiteral("Extra payment 2 ")),
                     qPrintable(warning));
        }
        QCOMPARE(boxes[0].text, warning);
        QVERIFY(stayedOpen);
        // A refused event leaves the plan as it was.
        QCOMPARE(form->Plan->plan(), before);
    }

    // German figures: amounts typed with a decimal comma, shown in the list
    // in the window's format; every two weeks says what it amounts to.
    void eventsInGermanFigures()
    {
        const qm::RegionalSettings& de = germany();
        auto form = std::make_unique<qm::TScheduleForm>(
            sc::BuildSchedule(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields, de), de), de);
        form->show();
        // Under German settings the plan's rate shows with a decimal comma.
        QCOMPARE(form->Plan->LoanRate->text(), QStringLiteral("8,5"));
        QString help;
        duringModal([&] { addKind(*form, 1); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            // Kind 1, a yearly extra of 2500,75 each March from 1997; the list shows it in German
            // format and the plan stores it with a point.
            dialog->field("Amount")->setText(QStringLiteral("2500,75"));
            dialog->field("Month")->setText(QStringLiteral("3"));
            dialog->field("From")->setText(QStringLiteral("1997"));
            dialog->OkButton->click();
        });
        QCOMPARE(eventRow(*form, 1), (QStringList{"Yearly extra", "2.500,75 \u20AC", "Each March from 1997", ""}));
        QCOMPARE(form->Plan->plan().extras.back().amount.text, std::string("2500.75"));
        // Kind 3, every two weeks, has a help label saying what it amounts to.
        duringModal([&] { addKind(*form, 3); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("Help")))
                help = label->text();
            dialog->OkButton->click();
        });
        QVERIFY2(help.contains(QStringLiteral("about one extra payment a year")), qPrintable(help));
        QCOMPARE(form->Plan->plan().extras.back().kind, qm::plan::ExtraKind::TwoWeeks);
        QVERIFY(showsPlan(*form, form->Plan->plan(), de));
    }

    // A plan the engine refuses (a loan field): the message names it, the
    // figures of the plan before stay.
    void refusedPlanKeepsTheFiguresBefore()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        const int rows = form->model()->rowCount();
        // Setting the text, marking it modified and emitting editingFinished stands for a finished
        // edit; a term of 601 is outside 1 to 600, and the row count stays that of the plan
        // before.
        form->Plan->LoanTerm->setText(QStringLiteral("601"));
        form->Plan->LoanTerm->setModified(true);
        emit form->Plan->LoanTerm->editingFinished();
        QVERIFY2(form->PlanMessage->text().startsWith(QStringLiteral("Loan: the term must be 1 to 600 months")),
                 qPrintable(form->PlanMessage->text()));
        QVERIFY(form->PlanMessage->accessibleName().contains(QStringLiteral("the term must be")));
        QCOMPARE(form->model()->rowCount(), rows);
        // Under US settings "12,5" is not a number.
        form->Plan->LoanAmount->setText(QStringLiteral("12,5"));
        form->Plan->LoanAmount->setModified(true);
        emit form->Plan->LoanAmount->editingFinished();
        QCOMPARE(form->PlanMessage->text(),
                 QStringLiteral("Loan amount must be a number. The figures below are of the plan before."));
    }

    // Each event's month beside its payment number, in the list and the
    // dialogs; a dialog's month and year set the payment number and the
    // payment sets them, a year still being typed setting nothing.
    void eventMonthsBesidePaymentNumbers()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        qm::plan::Plan p = form->Plan->plan();
        p.extras.clear();
        // Month count 2027 × 12 + 1 is January 2027.
        p.loan.firstPayment = 2027 * 12 + 1;  // payment 1 in January 2027
        form->Plan->setPlan(p);

        qm::plan::Extra once;
        duringModal([&] { addKind(*form, 2); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            // Leaving a field by Tab needs the dialog to have the focus.
            QVERIFY(QTest::qWaitForWindowActive(w));
            QLineEdit* payment = dialog->field("Payment");
            QComboBox* month = dialog->monthOf("Payment");
            QLineEdit* year = dialog->field("PaymentYear");
            QVERIFY(month && year);
            QCOMPARE(month->count(), 12);
            QCOMPARE(month->itemText(0), QStringLiteral("January"));
            auto shown = [&] { return month->currentText() + QLatin1Char(' ') + year->text(); };
            // A new one-time extra starts at payment 12, December 2027; payment 13 is January
            // 2028.
            QCOMPARE(payment->text() + QLatin1Char(' ') + shown(), QStringLiteral("12 December 2027"));
            payment->setText(QStringLiteral("13"));
            QCOMPARE(shown(), QStringLiteral("January 2028"));
            // By keyboard: two months on in the list, then another year typed.
            month->setFocus();
            QTest::keyClick(month, Qt::Key_Down);
            QTest::keyClick(month, Qt::Key_Down);
            // Two months on in the list is March 2028, payment 15.
            QCOMPARE(payment->text(), QStringLiteral("15"));
            year->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), year);
            year->selectAll();
            // "20" is no whole year yet and sets nothing; "2029" makes March 2029, (2029 − 2027) ×
            // 12 + 2 months after payment 1, so payment 27.
            QTest::keyClicks(year, QStringLiteral("20"));
            QCOMPARE(payment->text(), QStringLiteral("15"));
            QTest::keyClicks(year, QStringLiteral("29"));
            QCOMPARE(payment->text(), QStringLiteral("27"));
            // Half typed and left: the payment's own year again.
            year->selectAll();
            // A year of three digits left by Tab is dropped, and the fields show payment 27's
            // month and year again.
            QTest::keyClicks(year, QStringLiteral("203"));
            QTest::keyClick(year, Qt::Key_Tab);
            QCOMPARE(shown(), QStringLiteral("March 2029"));
            QCOMPARE(payment->text(), QStringLiteral("27"));
            // Before payment 1 no month falls: none is shown.
            payment->setText(QStringLiteral("-40000"));
            QCOMPARE(month->currentIndex(), -1);
            QCOMPARE(year->text(), QString());
            // Payment 39 is 38 months after January 2027, March 2030.
            payment->setText(QStringLiteral("39"));
            QCOMPARE(shown(), QStringLiteral("March 2030"));
            dialog->OkButton->click();
        });
        QCOMPARE(form->Plan->plan().extras.size(), 1u);
        QCOMPARE(form->Plan->plan().extras[0].payment, 39);

        // The other payment fields: To may stay empty (to the end), and so
        // does its month.
        duringModal([&] { addKind(*form, 0); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            // From starts at payment 1, January 2027; To starts empty, meaning to the end.
            QCOMPARE(dialog->monthOf("From")->currentText() + ' ' + dialog->field("FromYear")->text(),
                     QStringLiteral("January 2027"));
            QCOMPARE(dialog->monthOf("To")->currentIndex(), -1);
            QCOMPARE(dialog->field("ToYear")->text(), QString());
            // Index 11 is December; without a year To stays empty, and with 2031 it becomes 4 × 12
            // + 12 = 60.
            dialog->monthOf("To")->setCurrentIndex(11);
            QCOMPARE(dialog->field("To")->text(), QString());  // no year yet
            dialog->field("ToYear")->setText(QStringLiteral("2031"));
            QCOMPARE(dialog->field("To")->text(), QStringLiteral("60"));
            dialog->field("From")->setText(QStringLiteral("13"));
            dialog->OkButton->click();
        });
        duringModal([&] { addKind(*form, 4); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            // Index 6 is July; July 2033 is 6 × 12 + 6 months after January 2027, so payment 79.
            dialog->monthOf("Payment")->setCurrentIndex(6);
            dialog->field("PaymentYear")->setText(QStringLiteral("2033"));
            dialog->field("Rate")->setText(QStringLiteral("5.5"));
            dialog->OkButton->click();
        });
        QCOMPARE(form->Plan->plan().rateChanges.size(), 1u);
        QCOMPARE(form->Plan->plan().rateChanges[0].payment, 79);
        // The list keeps the events in the order they were added.
        QCOMPARE(eventRow(*form, 0), (QStringList{"One-time extra", "$100.00", "Payment 39, March 2030", ""}));
        QCOMPARE(eventRow(*form, 1),
                 (QStringList{"Monthly extra", "$100.00", "Payments 13 to 60, January 2028 to December 2031", ""}));
        QCOMPARE(eventRow(*form, 2), (QStringList{"Rate change", "5.5 percent", "From payment 79, July 2033", ""}));
        // A new first payment moves every month listed.
        p = form->Plan->plan();
        // Moving the first payment to February 2027 moves payment 39 to April 2030.
        p.loan.firstPayment += 1;
        form->Plan->setPlan(p);
        QCOMPARE(eventRow(*form, 0).value(2), QStringLiteral("Payment 39, April 2030"));
        // The adjustable rate names the month of its first change, too.
        p.rateChanges.clear();
        // The adjustable rate's first change at payment 61 is February 2032 from a February 2027
        // start.
        p.adjustable = qm::plan::Adjustable{61, 12, {{"4"}}, {"2.75"}, {}, {}, {}, {}, {"0.125"}};
        form->Plan->setPlan(p);
        QVERIFY2(form->Plan->AdjustableSummary->text().contains(QStringLiteral("from payment 61 (February 2032)")),
                 qPrintable(form->Plan->AdjustableSummary->text()));
    }

    // A new event starts from the plan as it is now (here one opened after
    // the window was made from a 1995 loan): its first year and month, its
    // rate, payments inside its term; no month of 1995 anywhere.
    void newEventsStartFromThePlan_data()
    {
        QTest::addColumn<int>("term");
        QTest::newRow("thirty years") << 360;
        QTest::newRow("six months") << 6;
    }

    void newEventsStartFromThePlan()
    {
        QFETCH(int, term);
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        qm::plan::Plan p;
        // A loan of 320,000 at 6.125 percent, first payment in April 2027, made after the window
        // opened on a 1995 loan.
        p.loan = {{"320000"}, {"6.125"}, term, 2027 * 12 + 4};
        form->Plan->setPlan(p);
        QMap<QString, QString> seen;  // "kind/field": text
        // Each kind's dialog is opened in turn; every field and month text is recorded under
        // "kind/objectName", and OK must give no warning.
        for (int kind = 0; kind < form->Plan->AddKind->count(); ++kind)
            duringModal([&] { addKind(*form, kind); }, [&](QWidget* w) {
                auto* dialog = qobject_cast<qm::EventDialog*>(w);
                QVERIFY(dialog);
                for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                    seen[QStringLiteral("%1/%2").arg(kind).arg(edit->objectName())] = edit->text();
                for (QComboBox* month : dialog->findChildren<QComboBox*>())
                    seen[QStringLiteral("%1/%2").arg(kind).arg(month->objectName())] = month->currentText();
                // As it starts, the event is one the plan takes.
                const std::vector<SeenBox> boxes = boxesDuring([&] { dialog->OkButton->click(); });
                QVERIFY2(boxes.empty(), qPrintable(boxes.empty() ? QString() : boxes[0].text));
            });
        // The yearly extra starts in month 4 of 2027, the rate change at the loan's rate, and
        // payments at 12 and 61, or at the last payment when the term is shorter.
        QCOMPARE(seen.value("1/Month"), QStringLiteral("4"));
        QCOMPARE(seen.value("1/From"), QStringLiteral("2027"));
        QCOMPARE(seen.value("4/Rate"), QStringLiteral("6.125"));
        QCOMPARE(seen.value("2/Payment"), QString::number(std::min(12, term)));
        QCOMPARE(seen.value("4/Payment"), QString::number(std::min(61, term)));
        // No default may carry a year of the 1990s from the window's original loan.
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            QVERIFY2(!it.value().contains(QStringLiteral("199")), qPrintable(it.key() + ": " + it.value()));
        // Four extras, kinds 0 to 3, and one rate change, kind 4, were all accepted.
        QCOMPARE(form->Plan->plan().extras.size(), 4u);
        QCOMPARE(form->Plan->plan().rateChanges.size(), 1u);
        QCOMPARE(form->PlanMessage->text(), QString());
    }

    // A loan field that does not read greys the figures below (they are of
    // the plan before) and says so to screen readers, until it reads again;
    // an amount typed with the German thousands separator is told why.
    void unreadFieldGreysTheFigures()
    {
        const qm::RegionalSettings& de = germany();
        auto form = std::make_unique<qm::TScheduleForm>(
            sc::BuildSchedule(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields, de), de), de);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The totals' and table's colours before any edit, the reference for the normal state.
        const QPalette normal = form->Totals->palette();
        const QColor ink = normal.color(QPalette::WindowText), face = normal.color(QPalette::Window);
        const QColor cells = form->Table->palette().color(QPalette::Text);
        auto lineColours = [&] {
            QList<QColor> out;
            if (QChart* chart = chartOf(*form))
                for (QAbstractSeries* series : chart->series())
                    if (auto* line = qobject_cast<QLineSeries*>(series))
                        out << line->pen().color();
            return out;
        };
        const QList<QColor> colours = lineColours();
        // Stands for a finished edit: text set, marked modified, editingFinished emitted.
        auto type = [&](QLineEdit* edit, const QString& text) {
            edit->setText(text);
            edit->setModified(true);
            emit edit->editingFinished();
        };
        // Earlier figures carry "From an earlier calculation" as the accessible description of
        // five widgets; their text is fainter yet at least 3:1, and each chart line less
        // saturated.
        auto expectEarlier = [&](bool earlier) {
            QCOMPARE(form->figuresAreEarlier(), earlier);
            const QString described = earlier ? QStringLiteral("From an earlier calculation") : QString();
            for (QWidget* figures : std::initializer_list<QWidget*>{form->Table, form->Totals, form->Comparison,
                                                                    form->Chart, form->Readout})
                QCOMPARE(figures->accessibleDescription(), described);
            const QColor totals = form->Totals->palette().color(QPalette::WindowText);
            const QColor table = form->Table->palette().color(QPalette::Text);
            if (!earlier) {
                QCOMPARE(totals, ink);
                QCOMPARE(table, cells);
                QCOMPARE(lineColours(), colours);
                return;
            }
            QVERIFY(totals != ink && table != cells);
            QVERIFY(contrast(totals, face) >= 3.0 && contrast(totals, face) < contrast(ink, face));
            QVERIFY(contrast(table, form->Table->palette().color(QPalette::Base)) >= 3.0);
            const QList<QColor> greyed = lineColours();
            QCOMPARE(greyed.size(), colours.size());
            for (qsizetype k = 0; k < greyed.size(); ++k)
                QVERIFY(greyed[k].hslSaturation() < colours[k].hslSaturation());
        };
        expectEarlier(false);

        const int rows = form->model()->rowCount();
        // Under German settings "100.000" reads as a thousands separator; the message says to type
        // 100000, and focus stays in the field.
        type(form->Plan->LoanAmount, QStringLiteral("100.000"));
        QCOMPARE(form->PlanMessage->text(),
                 QStringLiteral("Loan amount: amounts take no thousands separator; type 100000. The figures below "
                                "are of the plan before."));
        QCOMPARE(QApplication::focusWidget(), form->Plan->LoanAmount);
        expectEarlier(true);
        QCOMPARE(form->model()->rowCount(), rows);
        // Still greyed while another edit (the plan's name) recomputes.
        type(form->Plan->PlanName, QStringLiteral("Bonus plan"));
        QCOMPARE(form->Plan->plan().name, std::string("Bonus plan"));
        expectEarlier(true);
        QVERIFY(form->PlanMessage->text().startsWith(QStringLiteral("Loan amount: amounts take")));
        // Typed as it reads, and as it was before: the figures are the plan's again.
        type(form->Plan->LoanAmount, QStringLiteral("100000"));
        QCOMPARE(form->PlanMessage->text(), QString());
        expectEarlier(false);
        // A plan the engine refuses greys them too.
        type(form->Plan->LoanTerm, QStringLiteral("601"));
        expectEarlier(true);
        type(form->Plan->LoanTerm, QStringLiteral("240"));
        expectEarlier(false);
        QVERIFY(showsPlan(*form, form->Plan->plan(), de));
        // A decimal comma that is no group is just not a number.
        type(form->Plan->LoanAmount, QStringLiteral("1.00"));
        QCOMPARE(form->PlanMessage->text(),
                 QStringLiteral("Loan amount must be a number. The figures below are of the plan before."));
    }

    // A plan with a rate change and mortgage insurance: the table gains the
    // rate and the premium, CSV, spreadsheet and printout follow it, and the
    // comparison names the insurance's dates as the engine gives them.
    void rateAndInsuranceColumns()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        qm::plan::Plan p = form->Plan->plan();
        p.rateChanges.push_back({121, {"6.25"}});
        p.insurance = qm::plan::Insurance{{"125000"}, {"60"}};
        form->Plan->setPlan(p);
        QCOMPARE(form->PlanMessage->text(), QString());
        // The rate column comes after the month and the insurance column before the balance: nine
        // columns in all.
        QCOMPARE(form->model()->headerTexts(), (QStringList{"No.", "Month", "Rate (%)", "Payment", "Interest",
                                                           "Principal", "Prepayment", "Insurance", "Balance"}));
        const qm::plan::PlanResult exact = qm::plan::ComputePlan(p, qm::plan::Model::Exact);
        QVERIFY(!exact.error && exact.insurance);
        const qm::plan::InsuranceDates dates = *exact.insurance;
        QVERIFY(dates.ends > 0 && dates.request > 0);
        QCOMPARE(form->model()->rowCount(), static_cast<int>(exact.with.rows.size()));
        for (int k = 0; k < form->model()->rowCount(); ++k) {
            const QStringList cells = form->model()->rowTexts(k);
            // The rate is 8.5 through payment 120 and 6.25 from 121.
            QCOMPARE(cells[2], k + 1 < 121 ? QStringLiteral("8.5") : QStringLiteral("6.25"));
            QCOMPARE(cells[7], QString::fromStdString(qm::CurrencyText(exact.with.rows[static_cast<std::size_t>(k)].insurance, us())));
            // The premium is paid through its last payment, then never again.
            QCOMPARE(cells[7] != QStringLiteral("$0.00"), k + 1 <= dates.ends);
        }
        const QString comparison = form->Comparison->text();
        const qm::Count first = p.loan.firstPayment;
        // when(n) names payment n and its month, n − 1 months after the first payment.
        auto when = [&](qm::Count n) {
            return QStringLiteral("after payment %1 (%2)").arg(n).arg(QString::fromStdString(sc::MonthYearText(first + n - 1)));
        };
        QVERIFY2(comparison.contains(QStringLiteral("ends by itself ") + when(dates.ends)), qPrintable(comparison));
        QVERIFY2(comparison.contains(QStringLiteral("ask to cancel it ") + when(dates.request) +
                                     QStringLiteral(" with the extras, ") + when(dates.requestWithout)),
                 qPrintable(comparison));
        // The lender's figures name the lender's run's dates.
        clickRadio(form->LenderButton);
        // Under the lender's model the comparison gives the lender's run's request date.
        const qm::plan::InsuranceDates lenderDates = *qm::plan::ComputePlan(p, qm::plan::Model::Lender).insurance;
        QVERIFY2(form->Comparison->text().contains(QStringLiteral("ask to cancel it ") + when(lenderDates.request)),
                 qPrintable(form->Comparison->text()));
        clickRadio(form->ExactButton);

        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("plan.csv"));
        QCOMPARE(form->exportCsv(csv), QString());
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines[0], QByteArray("payment_number,month,rate,payment,interest,principal,prepayment,insurance,balance\r"));
        QCOMPARE(lines[121].split(',').value(2), QByteArray("6.25"));
        QCOMPARE(lines[1].split(',').value(7), QByteArray("60.00"));
        QCOMPARE(lines.size() - 2, form->model()->rowCount());

        // The spreadsheet has the same columns, the rate a number.
        const QString xlsx = dir.filePath(QStringLiteral("plan.xlsx"));
        QCOMPARE(form->exportTo(xlsx, qm::ExportFormat::Spreadsheet), QString());
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QM_XLSX_READER), xlsx});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[QStringLiteral("rows")].toArray();
        int header = 0;
        // The spreadsheet's header row is the first starting with "No.".
        while (header < rows.size() && rows[header].toArray()[0].toArray()[1].toString() != QStringLiteral("No."))
            ++header;
        QVERIFY(header < rows.size());
        QStringList names;
        for (const QJsonValue& cell : rows[header].toArray())
            names << cell.toArray()[1].toString();
        QCOMPARE(names, form->model()->headerTexts());
        // Rows header + 1 and header + 121 are payments 1 and 121: the rate is stored as a number,
        // and the premium is 60 only up to dates.ends.
        for (const int k : {1, 121}) {
            const QJsonArray rate = rows[header + k].toArray()[2].toArray();
            QCOMPARE(rate[0].toString(), QStringLiteral("number"));
            QCOMPARE(rate[1].toDouble(), k < 121 ? 8.5 : 6.25);
            QCOMPARE(rows[header + k].toArray()[7].toArray()[1].toDouble(), k <= dates.ends ? 60.0 : 0.0);
        }

        // The printout part needs pdftotext; without it the test ends here, passing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return;
        const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
        const int pages = printToPdf(*form, pdf);
        const QStringList text = pdfPages(pdf, pages);
        QVERIFY2(text[0].contains(QStringLiteral("Rate change: 6.25 percent, From payment 121")), qPrintable(text[0]));
        QVERIFY2(text[0].contains(QStringLiteral("Mortgage insurance: $60.00 a month, property value $125,000.00")),
                 qPrintable(text[0]));
        QVERIFY2(text[0].simplified().contains(QStringLiteral("Mortgage insurance ends by itself ") + when(dates.ends)),
                 qPrintable(text[0]));
        // The table's pages show the columns shown, each header whole.
        for (const QString& word : {QStringLiteral("Rate"), QStringLiteral("(%)"), QStringLiteral("Insurance")})
            QVERIFY2(text[1].contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(word)),
                                                         QRegularExpression::MultilineOption)),
                     qPrintable(word + QStringLiteral("\n") + text[1].left(800)));
    }

    // The chart of a plan marks mortgage insurance's two dates and the rate
    // step by step: an extra payment moves the date one may ask to cancel,
    // never the date the insurance ends by itself.
    void chartMarksInsuranceDatesAndRate()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        qm::plan::Plan p = form->Plan->plan();
        p.insurance = qm::plan::Insurance{{"110000"}, {"55"}};
        p.rateChanges.push_back({61, {"7"}});
        form->Plan->setPlan(p);
        // Returns the x of a vertical two-point series of that name, −1 if it is not vertical, and
        // −2 if no series has the name; neither equals a real year.
        auto markAt = [&](const QString& name) {
            for (QAbstractSeries* s : chartOf(*form)->series())
                if (s->name() == name) {
                    const QList<QPointF> points = qobject_cast<QLineSeries*>(s)->points();
                    return points.size() == 2 && points[0].x() == points[1].x() ? points[0].x() : -1.0;
                }
            return -2.0;
        };
        // A mark for payment n stands at the end of its month: its month on the axis plus a
        // twelfth.
        auto monthOfPayment = [&](qm::Count n) { return qm::ChartYears(p.loan.firstPayment + n - 1) + 1.0 / 12; };
        const qm::plan::InsuranceDates before = *qm::plan::ComputePlan(p, qm::plan::Model::Exact).insurance;
        QCOMPARE(markAt(QStringLiteral("Insurance ends (78%)")), monthOfPayment(before.ends));
        QCOMPARE(markAt(QStringLiteral("May ask to cancel (80%)")), monthOfPayment(before.request));

        // The rate: 8.5 until payment 60, then 7, against the axis on the right.
        QLineSeries* rate = nullptr;
        for (QAbstractSeries* s : chartOf(*form)->series())
            if (s->name() == QStringLiteral("Rate, with (%)"))
                rate = qobject_cast<QLineSeries*>(s);
        QVERIFY(rate);
        QCOMPARE(rate->points().first().y(), 8.5);
        // The rate line starts at 8.5 and ends at 7, drawn against a second vertical axis on the
        // right.
        QCOMPARE(rate->points().last().y(), 7.0);
        QCOMPARE(chartOf(*form)->axes(Qt::Vertical, rate).value(0)->alignment(), Qt::AlignRight);
        QCOMPARE(chartOf(*form)->axes(Qt::Vertical).size(), 2);

        // A windfall of 10,000 with payment 12.
        qm::plan::Extra windfall;
        windfall.kind = qm::plan::ExtraKind::Once;
        windfall.amount = {"10000"};
        windfall.payment = 12;
        p.extras.push_back(windfall);
        form->Plan->setPlan(p);
        const qm::plan::InsuranceDates after = *qm::plan::ComputePlan(p, qm::plan::Model::Exact).insurance;
        // A windfall at payment 12 leaves the date the insurance ends unchanged and brings the
        // date one may ask to cancel earlier.
        QCOMPARE(after.ends, before.ends);
        QVERIFY(after.request < before.request);
        QCOMPARE(markAt(QStringLiteral("Insurance ends (78%)")), monthOfPayment(before.ends));
        QCOMPARE(markAt(QStringLiteral("May ask to cancel (80%)")), monthOfPayment(after.request));
    }

    // The adjustable rate, its own section: switched on, its dialog asks
    // for the index, margin and caps; the table's rates are the engine's.
    void adjustableRateSection()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QString title;
        // Checking Adjustable opens its dialog at once.
        duringModal([&] { form->Plan->Adjustable->setChecked(true); }, [&](QWidget* w) {
            auto* dialog = qobject_cast<qm::EventDialog*>(w);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            const std::pair<const char*, const char*> typed[] = {
                {"FirstChange", "61"}, {"Every", "12"},       {"Index", "4.10; 4.50"},   {"Margin", "2.75"},
                {"FirstCap", "2"},     {"PeriodicCap", "2"},  {"LifetimeCap", "5"},      {"Floor", "2.75"},
                {"RoundTo", "0.125"}};
            for (const auto& [name, text] : typed)
                dialog->field(name)->setText(QString::fromLatin1(text));
            dialog->OkButton->click();
        });
        QCOMPARE(title, QStringLiteral("Adjustable rate"));
        qm::plan::Adjustable want;
        want.firstChange = 61;
        want.every = 12;
        want.index = {{"4.1"}, {"4.5"}};
        want.margin = {"2.75"};
        want.firstCap = qm::plan::Decimal{"2"};
        want.periodicCap = qm::plan::Decimal{"2"};
        want.lifetimeCap = qm::plan::Decimal{"5"};
        want.floor = qm::plan::Decimal{"2.75"};
        QVERIFY(form->Plan->plan().adjustable);
        QCOMPARE(form->Plan->plan().adjustable->index.size(), 2u);
        qm::plan::Plan expected = form->Plan->plan();
        QVERIFY(showsPlan(*form, expected));
        QVERIFY2(form->Plan->AdjustableSummary->text().startsWith(QStringLiteral("Index (4.1; 4.5) + 2.75 from payment 61")),
                 qPrintable(form->Plan->AdjustableSummary->text()));
        const qm::plan::PlanResult exact = qm::plan::ComputePlan(expected, qm::plan::Model::Exact);
        clickRadio(form->WithButton);
        QCOMPARE(form->model()->headerTexts().value(2), QStringLiteral("Rate (%)"));
        // Rows 0, 59, 60, 72 and the last: row 60 is payment 61, the first change. Each cell's
        // rate is the text of the engine's rate step for that row.
        for (const int k : {0, 59, 60, 72, form->model()->rowCount() - 1}) {
            const auto& row = exact.with.rows[static_cast<std::size_t>(k)];
            QCOMPARE(form->model()->cellText(k, 2),
                     QString::fromStdString(exact.with.rateSteps[static_cast<std::size_t>(row.rateStep)].rate.text));
        }
        // Switched off: the plan has no adjustable rate, the rate column goes.
        form->Plan->Adjustable->setChecked(false);
        QVERIFY(!form->Plan->plan().adjustable);
        QCOMPARE(form->model()->headerTexts().value(2), QStringLiteral("Payment"));
    }

    // The plan as a file: saved and read back to the same plan and figures;
    // a broken file is refused with the file and the place named, and the
    // plan stays as it was.
    void planFileRoundTrip()
    {
        QTemporaryDir dir;
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        qm::plan::Plan p = form->Plan->plan();
        p.rateChanges.push_back({100, {"7.125"}});
        p.insurance = qm::plan::Insurance{{"120000"}, {"50"}};
        form->Plan->setPlan(p);
        const QString path = dir.filePath(QStringLiteral("mine.json"));
        // An empty string means the plan was saved; the status line names the path.
        QCOMPARE(form->savePlanFile(path), QString());
        QCOMPARE(form->Status->text(), QStringLiteral("Plan saved to ") + QDir::toNativeSeparators(path));

        // A window from the other screen opens the file and must show the same plan and figures.
        const auto other = windowFor(qm::pretarg::kScreen, qm::defaultTexts(qm::pretarg::kFields));
        QCOMPARE(other->openPlanFile(path), QString());
        QCOMPARE(other->Plan->plan(), p);
        QVERIFY(showsPlan(*other, p));

        const QString broken = dir.filePath(QStringLiteral("broken.json"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The broken file's yearly extra has month 13; the failure must name the file and the
        // place extra[0].month.
        file.write("{ \"format\": \"quillmere-plan\", \"version\": 1,\n  \"loan\": { \"amount\": \"1000\", "
                   "\"rate\": \"5\", \"term\": 12, \"first_payment\": \"2026-01\" },\n  \"extra\": [ { \"every\": "
                   "\"year\", \"amount\": \"5\", \"month\": 13, \"from\": 2026 } ] }\n");
        file.close();
        const QString failure = other->openPlanFile(broken);
        QVERIFY2(failure.contains(QStringLiteral("broken.json")) && failure.contains(QStringLiteral("extra[0].month")),
                 qPrintable(failure));
        // The refused file leaves the plan opened before.
        QCOMPARE(other->Plan->plan(), p);
    }
};

// QTEST_MAIN supplies main and runs every private slot; the moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(ScheduleWindowTest)
#include "schedule_window_test.moc"
