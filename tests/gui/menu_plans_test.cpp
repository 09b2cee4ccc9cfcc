// The main menu's plans: New Plan and Open Plan by their shortcuts, the plan
// window over the menu, the recent plans (the last eight, most recent first,
// a file that is gone dropped with a note) and a bad file refused in a box
// with the menu left as it was.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Mainsource.h"
#include "app/plans.h"
#include "frame/frame.h"
#include "frame/startup.h"
#include "plan/plan_file.h"
#include "screens/schedule/ScheduleSource.h"
#include "screens/schedule/plan_files.h"
#include "tests/gui/modal.h"

using qm::test::duringModal;

namespace {

qm::plan::Plan samplePlan(const char* name, const char* rate)
{
    qm::plan::Plan p;
    p.name = name;
    p.loan = {{"250000"}, {rate}, 300, 2027 * 12 + 4};
    qm::plan::Extra once;
    once.kind = qm::plan::ExtraKind::Once;
    once.amount = {"10000"};
    once.payment = 24;
    once.recast = true;
    p.extras.push_back(once);
    return p;
}

QString writePlan(const QTemporaryDir& dir, const QString& file, const qm::plan::Plan& p)
{
    const QString path = dir.filePath(file);
    if (qm::plan::WritePlanFile(QFile::encodeName(path).toStdString(), p))
        qWarning("could not write %s", qPrintable(path));
    return path;
}

}  // namespace

class MenuPlansTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<qm::TMainForm> menu;

private slots:
    void initTestCase()
    {
        // The user's settings stay untouched: the recent list lives here.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        qm::prepareApplication(*qApp);
        qm::setAppRegionalSettings(qm::RegionalSettings::unitedStates());
    }

    void init()
    {
        qm::ClearRecentPlans();
        menu = std::make_unique<qm::TMainForm>();
        menu->show();
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu.get()));
    }
    void cleanup() { menu.reset(); }

    // Ctrl+N: the prepayment screens' loan as they open, without events,
    // nothing to save yet.
    void newPlanByItsShortcut()
    {
        qm::plan::Plan shown;
        bool modified = true;
        QString title, heading;
        const qm::test::ModalRun run = duringModal([&] { QTest::keySequence(menu.get(), QKeySequence::New); },
                                                   [&](QWidget* w) {
                                                       auto* window = qobject_cast<qm::TScheduleForm*>(w);
                                                       QVERIFY(window);
                                                       shown = window->Plan->plan();
                                                       modified = window->isWindowModified();
                                                       title = window->windowTitle();
                                                       heading = window->Inputs->text();
                                                       window->CloseButton->click();
                                                   });
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(run.windowsForcedShut, 0);
        // Prepayment Summary's defaults: 100,000 at 8.5% over 360 months.
        QCOMPARE(shown.loan.amount.text, std::string("100000"));
        QCOMPARE(shown.loan.rate.text, std::string("8.5"));
        QCOMPARE(shown.loan.term, 360);
        // No prepayment screen was used: the first payment is next month.
        const QDate next = QDate::currentDate().addMonths(1);
        QCOMPARE(shown.loan.firstPayment, next.year() * 12 + next.month());
        QVERIFY(shown.extras.empty() && shown.rateChanges.empty() && !shown.insurance && !shown.adjustable);
        QVERIFY(!modified);
        QCOMPARE(title, QStringLiteral("QM Schedule[*]"));
        // No screen made it: its loan line is headed as a plan.
        QVERIFY2(heading.startsWith(QStringLiteral("Plan: loan of $100,000.00")), qPrintable(heading));
        QCOMPARE(menu->PlanWindow, nullptr);
    }

    // New Plan starts from the loan last typed in a prepayment screen in this
    // run, as that screen reads its texts; texts it refuses leave the default
    // loan starting next month.
    void newPlanStartsFromTheLastPrepaymentLoan_data()
    {
        QTest::addColumn<bool>("target");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("taken");
        QTest::newRow("Prepayment Summary") << false << "250000" << true;
        QTest::newRow("Prepayment Target") << true << "250000" << true;
        QTest::newRow("refused texts") << false << "250000x" << false;
    }

    void newPlanStartsFromTheLastPrepaymentLoan()
    {
        QFETCH(bool, target);
        QFETCH(QString, amount);
        QFETCH(bool, taken);
        // The other screen first: the last one used is the one that counts.
        duringModal([&] { target ? menu->PresummbuttonClick() : menu->PreTargbuttonClick(); },
                    [](QWidget* w) { qobject_cast<qm::TCalcForm*>(w)->ExitButton->click(); });
        duringModal([&] { target ? menu->PreTargbuttonClick() : menu->PresummbuttonClick(); }, [&](QWidget* w) {
            auto* form = qobject_cast<qm::TCalcForm*>(w);
            QVERIFY(form);
            const std::pair<const char*, QString> typed[] = {
                {"LnBal", amount}, {"AnnRte", "6.25"}, {"Trm", "25"}, {"LnStMm", "3"}, {"LnStCcyy", "2027"}};
            for (const auto& [name, text] : typed)
                form->field(name)->setText(text);
            if (target) {
                form->field("Targmm")->setText("1");
                form->field("Targccyy")->setText("2045");
            }
            form->ExitButton->click();
        });
        qm::plan::Plan shown;
        const qm::test::ModalRun run = duringModal([&] { menu->NewPlanClick(); }, [&](QWidget* w) {
            auto* window = qobject_cast<qm::TScheduleForm*>(w);
            QVERIFY(window);
            shown = window->Plan->plan();
            window->CloseButton->click();
        });
        const QDate next = QDate::currentDate().addMonths(1);
        const qm::plan::Loan want = taken ? qm::plan::Loan{{"250000"}, {"6.25"}, 300, 2027 * 12 + 3}
                                          : qm::plan::Loan{{"100000"}, {"8.5"}, 360, next.year() * 12 + next.month()};
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(shown.loan, want);
        QVERIFY(shown.extras.empty() && shown.rateChanges.empty());
    }

    // A plan opened from the menu shows in its window and heads the recent list.
    void openPlanAndTheRecentList()
    {
        QTemporaryDir dir;
        const qm::plan::Plan p = samplePlan("Recast after the inheritance", "5.25");
        const QString path = writePlan(dir, QStringLiteral("inheritance.qmplan"), p);
        qm::plan::Plan shown;
        QString title, heading;
        const qm::test::ModalRun run = duringModal([&] { menu->openPlan(path); }, [&](QWidget* w) {
            auto* window = qobject_cast<qm::TScheduleForm*>(w);
            QVERIFY(window);
            shown = window->Plan->plan();
            title = window->windowTitle();
            heading = window->Inputs->text();
            window->CloseButton->click();
        });
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(shown, p);
        QCOMPARE(title, QStringLiteral("Recast after the inheritance[*] - QM Schedule"));
        QVERIFY2(heading.startsWith(QStringLiteral("Plan: loan of")), qPrintable(heading));
        QCOMPARE(qm::RecentPlans(), QStringList{path});

        // The menu lists it by its file's name, after New Plan and Open Plan.
        menu->PlansMenu->aboutToShow();
        QStringList texts;
        for (QAction* a : menu->PlansMenu->actions())
            if (!a->isSeparator() && !a->text().isEmpty())
                texts << a->text();
        QCOMPARE(texts, (QStringList{"&New Plan", "&Open Plan...", "&1 inheritance", "&Clear Recent Plans"}));
    }

    // The last eight, most recent first; one opened again moves to the front.
    void recentListKeepsTheLastEight()
    {
        for (int k = 1; k <= 10; ++k)
            qm::RememberPlan(QStringLiteral("/plans/p%1.qmplan").arg(k));
        qm::RememberPlan(QStringLiteral("/plans/p5.qmplan"));
        QCOMPARE(qm::RecentPlans(),
                 (QStringList{"/plans/p5.qmplan", "/plans/p10.qmplan", "/plans/p9.qmplan", "/plans/p8.qmplan",
                              "/plans/p7.qmplan", "/plans/p6.qmplan", "/plans/p4.qmplan", "/plans/p3.qmplan"}));
    }

    // A recent plan whose file is gone is dropped, with a note, and no window opens.
    void aMissingRecentPlanIsDropped()
    {
        QTemporaryDir dir;
        const QString kept = writePlan(dir, QStringLiteral("kept.qmplan"), samplePlan("kept", "6"));
        const QString gone = dir.filePath(QStringLiteral("gone.qmplan"));
        qm::RememberPlan(kept);
        qm::RememberPlan(gone);
        QString note, title;
        const qm::test::ModalRun run = duringModal([&] { menu->openPlan(gone); }, [&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                note = box->text();
            title = w->windowTitle();
            w->close();
        });
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(title, QStringLiteral("Plan file not found"));
        QVERIFY2(note.contains(QDir::toNativeSeparators(gone)) && note.contains(QStringLiteral("recent")),
                 qPrintable(note));
        QCOMPARE(qm::RecentPlans(), QStringList{kept});
    }

    // A bad file: the reader's message (the file and the place) in a box, no
    // window, and the recent list as it was.
    void aBadFileIsRefusedInABox()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.qmplan"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"format": "quillmere-plan", "version": 1, "loan": {"amount": "1000", "rate": "5", )"
                R"("term": 700, "first_payment": "2026-01"}})");
        f.close();
        QString message, title;
        bool box = false;
        const qm::test::ModalRun run = duringModal([&] { menu->openPlan(bad); }, [&](QWidget* w) {
            box = qobject_cast<QMessageBox*>(w) != nullptr;
            if (box)
                message = static_cast<QMessageBox*>(w)->text();
            title = w->windowTitle();
            w->close();
        });
        QCOMPARE(run.windowsSeen, 1);
        QVERIFY(box);
        QCOMPARE(title, QStringLiteral("Plan file refused"));
        QVERIFY2(message.contains(QStringLiteral("bad.qmplan")) && message.contains(QStringLiteral("loan.term")),
                 qPrintable(message));
        QVERIFY(qm::RecentPlans().isEmpty());
        QVERIFY(menu->isVisible());
    }
};

QTEST_MAIN(MenuPlansTest)
#include "menu_plans_test.moc"
