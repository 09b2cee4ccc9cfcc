// The Schedule window: the button on both prepayment screens, the switches
// and views reading the one schedule, copying, CSV export and printing. The
// rows themselves are tested below the window.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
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
#include <memory>

#include "core/format.h"
#include "frame/startup.h"
#include "screens/presumm/PreSummSource.h"
#include "screens/presumm/presumm.h"
#include "screens/pretarg/PreTargSource.h"
#include "screens/pretarg/pretarg.h"
#include "screens/schedule/ScheduleSource.h"
#include "tests/gui/modal.h"
#include "tests/gui/screen_checks.h"

using qm::test::boxesDuring;
using qm::test::duringModal;
using qm::test::SeenBox;
using qm::test::typeInto;
namespace sc = qm::schedule;

namespace {

const qm::RegionalSettings& us()
{
    static const qm::RegionalSettings settings = qm::RegionalSettings::unitedStates();
    return settings;
}

std::unique_ptr<qm::TScheduleForm> windowFor(const qm::ScreenDef& screen, const qm::FieldTexts& texts)
{
    auto form = std::make_unique<qm::TScheduleForm>(sc::BuildSchedule(screen, texts, us()), us());
    form->show();
    return form;
}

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
    QStringList out;
    for (int p = 1; p <= pages; ++p) {
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p),
                                                 QStringLiteral("-l"), QString::number(p), pdf, QStringLiteral("-")});
        tool.waitForFinished(30000);
        out << QString::fromUtf8(tool.readAllStandardOutput());
    }
    return out;
}

// The chart the window shows, drawn by the chart module.
QChart* chartOf(const qm::TScheduleForm& form)
{
    auto* view = qobject_cast<QChartView*>(form.Chart);
    return view ? view->chart() : nullptr;
}

int pdfPageCount(const QString& pdf)
{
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
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(pdf);
    return form.printTo(printer);
}

void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

}  // namespace

class ScheduleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qm::prepareApplication(*qApp);
        qm::setAppRegionalSettings(us());
    }

    // The button on both screens: in the bar's free space, the look of Print,
    // last in the tab order; it opens the window for the current texts.
    void buttonOpensTheWindow_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::newRow("Prepayment Summary") << true;
        QTest::newRow("Prepayment Target") << false;
    }

    void buttonOpensTheWindow()
    {
        QFETCH(bool, summary);
        std::unique_ptr<qm::TCalcForm> screen;
        QPushButton* button = nullptr;
        if (summary) {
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
        QCOMPARE(button->parentWidget(), screen->panel("bottompanel"));
        QCOMPARE(button->geometry(), QRect(420, 8, 75, 25));
        QCOMPARE(button->text(), QStringLiteral("Schedule"));
        QCOMPARE(button->font(), screen->PrintButton->font());
        QCOMPARE(button->size(), screen->PrintButton->size());
        QVERIFY(button->geometry().left() > screen->PrintButton->geometry().right());
        QVERIFY(button->geometry().right() < screen->ExitButton->geometry().left());
        QCOMPARE(screen->PrintButton->nextInFocusChain(), button);

        typeInto(*screen, "AnnRte", "7.25");
        const sc::Schedule expected = sc::BuildSchedule(screen->layout().screen, screen->fieldTexts(), us());
        int rows = -1;
        QString title, totals;
        bool tableHasFocus = false;
        const qm::test::ModalRun run = duringModal([&] { button->click(); }, [&](QWidget* w) {
            title = w->windowTitle();
            if (auto* window = qobject_cast<qm::TScheduleForm*>(w)) {
                rows = window->model()->rowCount();
                totals = window->Totals->text();
                tableHasFocus = window->focusWidget() == window->Table;
            }
            QTest::keyClick(w, Qt::Key_Escape);  // closes the schedule only
        });
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(run.windowsForcedShut, 0);
        QCOMPARE(title, QStringLiteral("QM Schedule"));
        QVERIFY(tableHasFocus);
        QCOMPARE(rows, static_cast<int>(expected.exactWith.rows.size()));
        QVERIFY2(totals.contains(QString::fromStdString(qm::CurrencyText(expected.exactWith.totalInterest, us()))),
                 qPrintable(totals));
        QVERIFY(screen->isVisible());
    }

    // Where Calculate would end with a message, the button shows that message instead.
    void messageInsteadOfTheWindow()
    {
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
        const qm::FieldTexts texts = qm::defaultTexts(qm::presumm::kFields);
        const auto form = windowFor(qm::presumm::kScreen, texts);
        const sc::Schedule& s = form->scheduleData();
        struct Step { QRadioButton* button; const sc::ScheduleRun* run; bool yearly; };
        const Step steps[] = {
            {form->WithoutButton, &s.exactWithout, false}, {form->LenderButton, &s.lenderWithout, false},
            {form->WithButton, &s.lenderWith, false},      {form->YearlyButton, &s.lenderWith, true},
            {form->ExactButton, &s.exactWith, true},       {form->MonthlyButton, &s.exactWith, false},
        };
        QCOMPARE(form->model()->rowCount(), 284);
        for (const Step& step : steps) {
            QTest::mouseClick(step.button, Qt::LeftButton, {}, QPoint(8, step.button->height() / 2));
            QVERIFY(step.button->isChecked());
            QCOMPARE(&form->currentRun(), step.run);
            const std::vector<sc::YearRow> years = sc::YearlyRows(*step.run);
            QCOMPARE(form->model()->rowCount(),
                     static_cast<int>(step.yearly ? years.size() : step.run->rows.size()));
            if (step.yearly) {
                // The year's interest as the sum of its months, in the screen's format.
                for (std::size_t y = 0; y < years.size(); ++y)
                    QCOMPARE(form->model()->rowTexts(static_cast<int>(y)).value(3),
                             QString::fromStdString(qm::CurrencyText(step.run->dollars(years[y].interest), us())));
                QCOMPARE(form->model()->headerTexts().value(0), QStringLiteral("Year"));
            } else {
                QCOMPARE(columnTexts(*form, 0).last(), QString::number(step.run->months));
            }
            const sc::Totals t = sc::TotalsOf(*step.run);
            QVERIFY(form->Totals->text().contains(
                QString::fromStdString(qm::CurrencyText(step.run->dollars(t.interest), us()))));
        }
        // The lender's note says in words how its payment count compares.
        QTest::mouseClick(form->LenderButton, Qt::LeftButton, {}, QPoint(8, form->LenderButton->height() / 2));
        QVERIFY(form->ModelNote->text().contains(QStringLiteral("payments")));
    }

    // The lender's loan that never amortizes: its message in place of rows.
    void lendersMessageInPlaceOfRows()
    {
        qm::FieldTexts texts = qm::defaultTexts(qm::presumm::kFields);
        for (const auto& [field, text] : {std::pair{"LnBal", "1000000"}, {"AnnRte", "50"}, {"Trm", "50"}})
            texts[static_cast<std::size_t>(qm::fieldIndex(qm::presumm::kFields, field))] = text;
        const auto form = windowFor(qm::presumm::kScreen, texts);
        QTest::mouseClick(form->WithoutButton, Qt::LeftButton, {}, QPoint(8, form->WithoutButton->height() / 2));
        QCOMPARE(form->model()->rowCount(), 600);
        QTest::mouseClick(form->LenderButton, Qt::LeftButton, {}, QPoint(8, form->LenderButton->height() / 2));
        QCOMPARE(form->model()->rowCount(), 0);
        QCOMPARE(form->ModelNote->text(), QString::fromLatin1(qm::kLoanTooSmall));
        QCOMPARE(form->Totals->text(), QString());
        QVERIFY(chartOf(*form));
        QCOMPARE(chartOf(*form)->series().size(), 2);  // the run with prepayment only
    }

    void chartShowsBothRunsOfTheModel()
    {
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
        QVERIFY(!chart->localizeNumbers());
        QCOMPARE(chart->legend()->alignment(), Qt::AlignBottom);
        QCOMPARE(chart->legend()->markerShape(), QLegend::MarkerShapeFromSeries);

        // From the first payment (June 1995) to the end of the run without (June 2025).
        auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(x);
        QCOMPARE(x->titleText(), QStringLiteral("Year"));
        QCOMPARE(x->labelFormat(), QStringLiteral("%.0f"));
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
            QCOMPARE(line->pen().widthF(), 2.2);
            QCOMPARE(line->attachedAxes().size(), 2);
        }
        // The interest paid ends at the run's total, in thousands.
        const sc::ScheduleRun& without = form->currentRun().inCents()
                                             ? form->scheduleData().lenderWithout
                                             : form->scheduleData().exactWithout;
        const qreal total = static_cast<qreal>(without.dollars(without.totalInterest)) / 1000;
        QVERIFY(qAbs(qobject_cast<QLineSeries*>(series[2])->points().last().y() - total) < 1e-9);
    }

    // Hovering a point names its month and amounts.
    void hoverShowsTheMonthAndAmounts()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QVERIFY(chartOf(*form));
        auto* withBalance = qobject_cast<QLineSeries*>(chartOf(*form)->series().value(1));
        QVERIFY(withBalance);
        // Payment 13 falls in June 1996, 1996.4167 on the axis.
        emit withBalance->hovered(QPointF(1996 + 5.0 / 12, 98.5), true);
        const QString tip = QToolTip::text();
        QVERIFY2(tip.contains(QStringLiteral("June 1996")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("Payment 13")), qPrintable(tip));
        QVERIFY2(tip.contains(QString::fromStdString(
                     qm::CurrencyText(form->scheduleData().exactWith.rows[12].balance, us()))),
                 qPrintable(tip));
        emit withBalance->hovered(QPointF(1996 + 5.0 / 12, 98.5), false);
    }

    void copiesSelectedRowsTabSeparated()
    {
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Table->setFocus();
        form->Table->selectRow(1);
        QTest::keyClick(form->Table, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(form->Table, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], form->model()->rowTexts(1).join(QLatin1Char('\t')));
        QCOMPARE(lines[1].split(QLatin1Char('\t')).value(1), QStringLiteral("August 1995"));
    }

    void escapeClosesOnlyTheSchedule()
    {
        qm::TPreTargForm screen;
        screen.show();
        const qm::test::ModalRun run = duringModal([&] { screen.ScheduleButton->click(); },
                                                   [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(run.windowsForcedShut, 0);
        QVERIFY(screen.isVisible());
    }

    void everyControlHasAnAccessibleName()
    {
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
        QTemporaryDir dir;
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QTest::mouseClick(form->LenderButton, Qt::LeftButton, {}, QPoint(8, form->LenderButton->height() / 2));
        const QString path = dir.filePath(QStringLiteral("old.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file\n");
        }
        QCOMPARE(form->exportCsv(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.front(), QByteArray("payment_number,month,payment,interest,principal,prepayment,balance\r"));
        const sc::ScheduleRun& run = form->currentRun();
        QCOMPARE(lines.size() - 2, static_cast<qsizetype>(run.rows.size()));  // the header and the empty end
        for (std::size_t k = 0; k < run.rows.size(); ++k) {
            const QList<QByteArray> cells = lines[static_cast<qsizetype>(k) + 1].trimmed().split(',');
            QCOMPARE(cells.size(), 7);
            QCOMPARE(cells[0].toInt(), run.rows[k].number);
            // Whole cents, read back exactly.
            QCOMPARE(qRound64(cells[6].toDouble() * 100), static_cast<qint64>(run.rows[k].balance));
        }
        QVERIFY(dir.isValid());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.csv")});  // no temporary left

        // A folder that does not exist, or a folder in the file's place: a failure text, nothing written.
        QVERIFY(!form->exportCsv(dir.filePath(QStringLiteral("missing/x.csv"))).isEmpty());
        QVERIFY(!form->exportCsv(dir.path()).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
    }

    // The Export button asks where to save; cancelling writes nothing.
    void exportButtonAsksWhere()
    {
        QTemporaryDir dir;
        const auto form = windowFor(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields));
        QString dialogClass, title;
        duringModal([&] { form->ExportButton->click(); }, [&](QWidget* w) {
            dialogClass = QString::fromLatin1(w->metaObject()->className());
            title = w->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        QCOMPARE(dialogClass, QStringLiteral("QFileDialog"));
        QCOMPARE(title, QStringLiteral("Export CSV"));
    }

    void csvSuffixIsAdded_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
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
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const qm::FieldTexts texts = qm::defaultTexts(qm::presumm::kFields);
        const auto charted = windowFor(qm::presumm::kScreen, texts);
        QVERIFY(chartOf(*charted));
        clickRadio(charted->WithoutButton);
        const QString chartedPdf = dir.filePath(QStringLiteral("charted.pdf"));
        const int chartedPages = printToPdf(*charted, chartedPdf);

        qm::setChartModuleFile(file);
        const auto restore = qScopeGuard([] { qm::setChartModuleFile({}); });
        const auto form = windowFor(qm::presumm::kScreen, texts);
        auto* label = qobject_cast<QLabel*>(form->Chart);
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QVERIFY2(label->text().startsWith(QStringLiteral("The chart could not be shown: ")), qPrintable(label->text()));
        QVERIFY2(label->text().contains(why), qPrintable(label->text()));
        QVERIFY(!label->accessibleName().isEmpty());
        QVERIFY(form->findChildren<QChartView*>().isEmpty());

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
        QCOMPARE(written.readAll(), QByteArray::fromStdString(sc::CsvText(form->currentRun())));

        const QString pdf = dir.filePath(QStringLiteral("schedule.pdf"));
        const int pages = printToPdf(*form, pdf);
        QCOMPARE(pages, chartedPages);
        QCOMPARE(pdfPageCount(pdf), pages);
        const QStringList text = pdfPages(pdf, pages), chartedText = pdfPages(chartedPdf, pages);
        QVERIFY(text[0].contains(QStringLiteral("$176,808.85")));
        // The chart's captions are on the first page only where it was drawn.
        QVERIFY(chartedText[0].contains(QStringLiteral("Thousands")));
        QVERIFY(!text[0].contains(QStringLiteral("Thousands")));
        for (int p = 1; p < pages; ++p)
            QCOMPARE(text[p], chartedText[p]);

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
        QTest::mouseClick(form->WithoutButton, Qt::LeftButton, {}, QPoint(8, form->WithoutButton->height() / 2));
        QCOMPARE(form->model()->rowCount(), 360);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        const QString pdf = dir.filePath(QStringLiteral("schedule.pdf"));
        printer.setOutputFileName(pdf);
        const int pages = form->printTo(printer);
        QVERIFY(pages >= 3);
        QCOMPARE(pdfPageCount(pdf), pages);
        const QStringList text = pdfPages(pdf, pages);
        QVERIFY(text[0].contains(QStringLiteral("Payment schedule")));
        QVERIFY(text[0].contains(QStringLiteral("$176,808.85")));
        const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+\\w+ \\d{4}\\s+\\$"),
                                     QRegularExpression::MultilineOption);
        QList<int> numbers;
        int perPage = 0;
        for (int p = 1; p < pages; ++p) {
            QVERIFY2(text[p].contains(QRegularExpression(QStringLiteral("No\\.\\s+Month\\s+Payment\\s+Interest\\s+"
                                                                        "Principal\\s+Prepayment\\s+Balance"))),
                     qPrintable(QStringLiteral("page %1").arg(p + 1)));
            QVERIFY(text[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
            int onPage = 0;
            for (auto it = row.globalMatch(text[p]); it.hasNext(); ++onPage)
                numbers << it.next().captured(1).toInt();
            if (p == 1)
                perPage = onPage;
        }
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
        const qm::test::ModalRun run = duringModal([&] { form->PrintButton->click(); }, [&](QWidget* w) {
            dialogClass = QString::fromLatin1(w->metaObject()->className());
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(dialogClass, QStringLiteral("QPrintDialog"));
    }
};

QTEST_MAIN(ScheduleWindowTest)
#include "schedule_window_test.moc"
