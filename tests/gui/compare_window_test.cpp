// The Compare window: its cells are the comparison's texts in the model
// chosen, the best of each row carries the check and bold type, the plans'
// names head the columns (readable on a dark palette, announced with each
// cell), plans beyond four and bad files are refused with nothing added, a
// plan is removed and the reference of interest saved chosen, the note says
// why rows are not ranked; the CSV export is whole or nothing, the copy
// carries plain values, the printed PDF the marks; the chart's data has one
// line per plan, told apart by colour and dash, from the loan down to zero
// (or up to the total interest).
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPalette>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <set>

#include "frame/look.h"
#include "frame/startup.h"
#include "plan/plan_file.h"
#include "screens/schedule/CompareSource.h"
#include "screens/schedule/compare_chart.h"

namespace {

const qm::RegionalSettings& us()
{
    static const qm::RegionalSettings settings = qm::RegionalSettings::unitedStates();
    return settings;
}

qm::plan::Plan loan(const char* name)
{
    qm::plan::Plan p;
    p.name = name;
    p.loan = {{"200000"}, {"4.5"}, 360, 2026 * 12 + 1};
    return p;
}

qm::plan::Plan withExtra(const char* name, qm::plan::ExtraKind kind, const char* amount)
{
    qm::plan::Plan p = loan(name);
    qm::plan::Extra e;
    e.kind = kind;
    e.amount = {amount};
    e.from = kind == qm::plan::ExtraKind::Yearly ? 2027 : 1;
    e.month = 3;
    e.payment = 61;
    e.recast = true;
    p.extras.push_back(e);
    return p;
}

std::vector<qm::plan::Plan> fourPlans()
{
    qm::plan::Plan insured = withExtra("Bonus each March", qm::plan::ExtraKind::Yearly, "5000");
    insured.insurance = qm::plan::Insurance{{"250000"}, {"95"}};
    return {loan("As it is"), withExtra("200 more a month", qm::plan::ExtraKind::Monthly, "200"), insured,
            withExtra("Windfall, recast", qm::plan::ExtraKind::Once, "10000")};
}

QStringList writePlans(const QTemporaryDir& dir, const std::vector<qm::plan::Plan>& plans)
{
    QStringList paths;
    for (std::size_t k = 0; k < plans.size(); ++k) {
        paths << dir.filePath(QStringLiteral("plan%1.qmplan").arg(k));
        if (qm::plan::WritePlanFile(QFile::encodeName(paths.back()).toStdString(), plans[k]))
            qWarning("could not write a plan");
    }
    return paths;
}

}  // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qm::prepareApplication(*qApp);
        qm::setAppRegionalSettings(us());
    }

    // Every cell, in both models, is the comparison's text, with the mark
    // and bold type exactly where the row's best is.
    void cellsAndBestMarksInBothModels()
    {
        QTemporaryDir dir;
        qm::TCompareForm form(us());
        form.show();
        QCOMPARE(form.addPlanFiles(writePlans(dir, fourPlans())), QString());
        QCOMPARE(form.Table->columnCount(), 4);
        QVERIFY(!form.AddButton->isEnabled());
        for (QRadioButton* model : {form.LenderButton, form.ExactButton}) {
            model->click();
            const qm::plan::Comparison expected =
                qm::plan::ComparePlans(fourPlans(), {}, model == form.ExactButton ? qm::plan::Model::Exact
                                                                                   : qm::plan::Model::Lender);
            for (int col = 0; col < 4; ++col)
                QCOMPARE(form.Table->horizontalHeaderItem(col)->text(), QString::fromStdString(expected.plans[col].name));
            int row = 0, marks = 0;
            for (int k = 1; k < qm::plan::kCompareRows; ++k) {
                const auto r = static_cast<qm::plan::CompareRow>(k);
                if (!expected.shows(r))
                    continue;
                QCOMPARE(form.Table->verticalHeaderItem(row)->text(), qm::CompareCaption(r));
                const std::vector<bool> best = qm::plan::BestOf(expected, r);
                for (int col = 0; col < 4; ++col) {
                    const QTableWidgetItem* item = form.Table->item(row, col);
                    QString want = QString::fromStdString(qm::plan::CompareText(expected, r, col, us()));
                    if (best[col])
                        want = qm::TCompareForm::markBest(want);
                    QCOMPARE(item->text(), want);
                    QCOMPARE(item->font().bold(), bool(best[col]));
                    marks += best[col];
                }
                ++row;
            }
            QCOMPARE(row, form.Table->rowCount());
            // To look at it as a user does: QM_SCREENSHOTS=folder.
            if (const QString shots = qEnvironmentVariable("QM_SCREENSHOTS"); !shots.isEmpty()) {
                form.resize(1000, 800);
                QTest::qWait(200);
                form.grab().save(QDir(shots).filePath(model == form.ExactButton ? "compare-exact.png" : "compare-lender.png"));
            }
            // By hand: the first payments and rates are all the same, so payoff,
            // payments, interest, paid and saved are marked once each; only one
            // plan is insured, so the three others pay none, the least, and
            // share the insurance rows' marks.
            QCOMPARE(marks, 5 + 3 + 3);
        }
        // By hand: 5,000 each March for fourteen years (70,000 early) saves more
        // interest than 200 a month (2,400 a year) or 10,000 once.
        QCOMPARE(form.Table->verticalHeaderItem(9)->text(), QStringLiteral("Total interest"));
        QVERIFY(form.Table->item(9, 2)->text().endsWith(QStringLiteral("\u2713 best")));
        QCOMPARE(form.Table->verticalHeaderItem(4)->text(), QStringLiteral("Extra payments"));
        QCOMPARE(form.Table->item(4, 1)->text(), QStringLiteral("$200.00 a month from payment 1"));
    }

    // A fifth plan and a bad file are refused, and nothing is added.
    void refusals()
    {
        QTemporaryDir dir;
        qm::TCompareForm form(us());
        const QStringList paths = writePlans(dir, fourPlans());
        QCOMPARE(form.addPlanFiles(paths.mid(0, 2)), QString());
        const QString bad = dir.filePath(QStringLiteral("bad.qmplan"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"format": "quillmere-plan", "version": 1, "loan": {"amount": "-5", "rate": "4", "term": 12, "first_payment": "2026-01"}})");
        f.close();
        const QString failure = form.addPlanFiles({bad});
        QVERIFY2(failure.contains(QStringLiteral("bad.qmplan")) && failure.contains(QStringLiteral("loan.amount")),
                 qPrintable(failure));
        QCOMPARE(form.planCount(), std::size_t(2));
        QCOMPARE(form.addPlanFiles(paths.mid(0, 2)), QString());
        QVERIFY(!form.addPlan(loan("fifth"), QStringLiteral("fifth")).isEmpty());
        QCOMPARE(form.planCount(), std::size_t(4));
    }

    // The CSV is the comparison's, whole; into a folder that is gone nothing
    // is written and the status says why. Copy gives the rows with their marks.
    void exportAndCopy()
    {
        QTemporaryDir dir;
        qm::TCompareForm form(us());
        QCOMPARE(form.addPlanFiles(writePlans(dir, fourPlans()).mid(0, 3)), QString());
        const QString csv = dir.filePath(QStringLiteral("cmp.csv"));
        QCOMPARE(form.exportCsv(csv), QString());
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QCOMPARE(text, QByteArray::fromStdString(qm::plan::CompareCsvText(form.comparison())));
        QVERIFY(text.startsWith("row,As it is,200 more a month,Bonus each March,best\r\namount,"));

        const QString gone = dir.filePath(QStringLiteral("gone/cmp.csv"));
        QVERIFY(!form.exportCsv(gone).isEmpty());
        QVERIFY(!QFile::exists(gone));
        QVERIFY(form.Status->text().contains(QDir::toNativeSeparators(gone)));

        // Plain values that a spreadsheet reads as numbers and dates: no
        // symbol, grouping or mark; the best plans in a column of their own.
        form.CopyButton->click();
        const QString copied = QApplication::clipboard()->text();
        const QStringList lines = copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), form.Table->rowCount() + 1);
        QCOMPARE(lines.front(), QStringLiteral("Plan\tAs it is\t200 more a month\tBonus each March\tBest"));
        QVERIFY(!copied.contains(QStringLiteral("\u2713")));
        QVERIFY(!copied.contains(QLatin1Char('$')));
        // 200,000 at 4.5% over 360 months: interest 164,813.42, the last payment December 2055.
        QVERIFY(lines.contains(QStringLiteral("Paid off\t2055-12\t") +
                               QString::fromStdString(qm::plan::ComparePlain(form.comparison(), qm::plan::CompareRow::Payoff, 1)) +
                               QLatin1Char('\t') +
                               QString::fromStdString(qm::plan::ComparePlain(form.comparison(), qm::plan::CompareRow::Payoff, 2)) +
                               QStringLiteral("\tBonus each March")));
        bool interest = false;
        for (const QString& line : lines)
            interest = interest || (line.startsWith(QStringLiteral("Total interest\t164813.42\t")) &&
                                    line.endsWith(QStringLiteral("\tBonus each March")));
        QVERIFY2(interest, qPrintable(copied));
    }

    // Under German settings the copied figures take the decimal comma, so a
    // German spreadsheet pastes them as numbers; months stay ISO, which every
    // spreadsheet reads as a date, and the CSV file keeps its '.'.
    void copyTakesTheRegionalDecimalSeparator()
    {
        qm::RegionalSettings german;
        german.currencySymbol = "\u20AC";
        german.thousandsSeparator = ".";
        german.decimalSeparator = ",";
        qm::TCompareForm form(german);
        QCOMPARE(form.addPlan(loan("As it is"), QStringLiteral("As it is")), QString());
        QCOMPARE(form.addPlan(withExtra("More", qm::plan::ExtraKind::Monthly, "200"), QStringLiteral("More")), QString());
        form.CopyButton->click();
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("Total interest\t164813,42\t") +
                                QString::fromStdString(qm::plan::ComparePlain(form.comparison(), qm::plan::CompareRow::Interest, 1, ",")) +
                                QStringLiteral("\tMore")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.contains(QStringLiteral("Loan amount\t200000\t200000\t")));
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QStringLiteral("Paid off\t2055-12\t")); }));
        QVERIFY(qm::plan::CompareCsvText(form.comparison()).find("164813.42") != std::string::npos);
    }

    // The printed page as PDF holds the names, the figures and the marks.
    void printsToPdf()
    {
        QTemporaryDir dir;
        qm::TCompareForm form(us());
        form.show();
        QCOMPARE(form.addPlanFiles(writePlans(dir, fourPlans())), QString());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("cmp.pdf"));
        printer.setOutputFileName(pdf);
        QCOMPARE(form.printTo(printer), 1);
        if (const QString shots = qEnvironmentVariable("QM_SCREENSHOTS"); !shots.isEmpty())
            QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("compare.pdf")));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!text.waitForFinished(20000) || text.exitStatus() != QProcess::NormalExit)
            QSKIP("pdftotext (poppler-utils) is not available");
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& want : {QStringLiteral("Windfall, recast"), QStringLiteral("Total interest"),
                                    QStringLiteral("best"), QString::fromStdString(qm::plan::CompareText(
                                                                form.comparison(), qm::plan::CompareRow::Interest, 1, us()))})
            QVERIFY2(out.contains(want), qPrintable(want + QStringLiteral(" not in:\n") + out));
    }

    // A plan is removed by its column; the reference of interest saved is
    // chosen and follows its plan; the last plan stays.
    void removeAndReference()
    {
        QTemporaryDir dir;
        qm::TCompareForm form(us());
        form.show();
        QCOMPARE(form.addPlanFiles(writePlans(dir, fourPlans()).mid(0, 3)), QString());
        const auto names = [&] {
            QStringList out;
            for (int c = 0; c < form.Table->columnCount(); ++c)
                out << form.Table->horizontalHeaderItem(c)->text();
            return out;
        };
        const auto saved = [&](int column) {
            return QString::fromStdString(
                qm::plan::CompareText(form.comparison(), qm::plan::CompareRow::InterestSaved, column, us()));
        };
        QCOMPARE(saved(0), QStringLiteral("$0.00"));
        QCOMPARE(form.ReferenceBox->count(), 3);
        form.ReferenceBox->setCurrentIndex(2);
        emit form.ReferenceBox->activated(2);
        QCOMPARE(form.reference(), std::size_t(2));
        QCOMPARE(saved(2), QStringLiteral("$0.00"));
        QVERIFY(saved(0).startsWith(QLatin1Char('(')));  // the first pays more interest than the bonus plan
        QVERIFY(form.Note->text().contains(QStringLiteral("against Bonus each March")));
        // The lender's figures measure against the same plan.
        form.LenderButton->click();
        QCOMPARE(saved(2), QStringLiteral("$0.00"));
        form.ExactButton->click();

        // Remove the selected column; the reference follows its plan.
        form.Table->setCurrentCell(0, 1);
        form.RemoveButton->click();
        QCOMPARE(names(), (QStringList{QStringLiteral("As it is"), QStringLiteral("Bonus each March")}));
        QCOMPARE(form.reference(), std::size_t(1));
        QCOMPARE(form.ReferenceBox->currentText(), QStringLiteral("Bonus each March"));
        // Removing the reference goes back to the first.
        form.removePlan(1);
        QCOMPARE(names(), QStringList{QStringLiteral("As it is")});
        QCOMPARE(form.reference(), std::size_t(0));
        // One plan stays, and asks for a second.
        QVERIFY(!form.RemoveButton->isEnabled());
        form.removePlan(0);
        QCOMPARE(form.planCount(), std::size_t(1));
        QVERIFY(form.Note->text().contains(QStringLiteral("Add a second plan")));
        QVERIFY(form.AddButton->isEnabled());
    }

    // Loans of another amount: payoff and paid carry no mark, and the note says why.
    void notRankedSaysWhy()
    {
        qm::TCompareForm form(us());
        qm::plan::Plan smaller = loan("Smaller");
        smaller.loan.amount = {"150000"};
        QCOMPARE(form.addPlan(withExtra("200 more a month", qm::plan::ExtraKind::Monthly, "200"), QStringLiteral("A")), QString());
        QCOMPARE(form.addPlan(smaller, QStringLiteral("B")), QString());
        const QString why = QString::fromStdString(qm::plan::CompareNote(form.comparison()));
        QCOMPARE(why, QStringLiteral("The loans differ in amount, so payoff month and total paid are not ranked."));
        QVERIFY2(form.Note->text().contains(why), qPrintable(form.Note->text()));
        int marked = 0;
        for (int r = 0; r < form.Table->rowCount(); ++r) {
            const QString caption = form.Table->verticalHeaderItem(r)->text();
            for (int c = 0; c < 2; ++c) {
                const bool bold = form.Table->item(r, c)->font().bold();
                if (caption == QStringLiteral("Paid off") || caption == QStringLiteral("Total paid"))
                    QVERIFY2(!bold, qPrintable(caption));
                marked += bold;
            }
        }
        QVERIFY(marked > 0);  // the rest is still ranked
    }

    // The plans' names over their columns reach 4.5:1 on the header in a dark
    // palette and a light one, and a screen reader hears them with each cell.
    void namesReadableAndAnnounced()
    {
        QTemporaryDir dir;
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase})
            dark.setColor(role, role == QPalette::Base ? QColor(0x2A, 0x2A, 0x2A) : QColor(0x35, 0x35, 0x35));
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            dark.setColor(role, Qt::white);
        for (const QPalette& palette : {dark, original}) {
            QApplication::setPalette(palette);
            qm::TCompareForm form(us());
            form.show();
            QCOMPARE(form.addPlanFiles(writePlans(dir, fourPlans())), QString());
            const QColor back = form.Table->horizontalHeader()->palette().color(QPalette::Button);
            for (int c = 0; c < 4; ++c) {
                const QColor ink = form.Table->horizontalHeaderItem(c)->foreground().color();
                QVERIFY2(qm::contrastRatio(ink, back) >= qm::kTextContrast,
                         qPrintable(QStringLiteral("%1 on %2: %3").arg(ink.name(), back.name()).arg(qm::contrastRatio(ink, back))));
            }

            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(form.Table);
            QVERIFY(table && table->tableInterface());
            for (int c = 0; c < 4; ++c) {
                QAccessibleInterface* cell = table->tableInterface()->cellAt(3, c);
                QVERIFY(cell && cell->tableCellInterface());
                const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
                QCOMPARE(headers.size(), qsizetype(1));
                QCOMPARE(headers.front()->text(QAccessible::Name), form.Table->horizontalHeaderItem(c)->text());
            }
        }
        QApplication::setPalette(original);
    }

    // One line per plan, apart by colour and by dash; balances from the loan
    // down to zero, interest from zero up to the plan's total.
    void chartData()
    {
        const qm::plan::Comparison c = qm::plan::ComparePlans(fourPlans(), {}, qm::plan::Model::Exact);
        const qm::chart::Picture balance =
            qm::ComparePicture(c, qm::CompareView::Balance, Qt::white, Qt::black, Qt::gray);
        const qm::chart::Picture interest =
            qm::ComparePicture(c, qm::CompareView::Interest, Qt::white, Qt::black, Qt::gray);
        QCOMPARE(balance.lines.size(), std::size_t(4));
        std::set<QRgb> colours;
        std::set<int> styles;
        for (std::size_t k = 0; k < 4; ++k) {
            const qm::plan::PlanRun& run = c.plans[k].result.with;
            QCOMPARE(balance.lines[k].name, QString::fromStdString(c.plans[k].name));
            colours.insert(balance.lines[k].colour.rgb());
            styles.insert(balance.lines[k].style);
            QCOMPARE(balance.lines[k].points.size(), qsizetype(run.rows.size() + 1));
            QCOMPARE(balance.lines[k].points.front().y(), 200.0);
            QCOMPARE(balance.lines[k].points.back().y(), 0.0);
            QCOMPARE(interest.lines[k].points.front().y(), 0.0);
            QVERIFY(std::abs(interest.lines[k].points.back().y() - double(run.totalInterest) / 1000) < 1e-9);
        }
        QCOMPARE(colours.size(), std::size_t(4));
        QCOMPARE(styles.size(), std::size_t(4));
    }
};

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
