// The main menu's plans: New Plan and Open Plan by their shortcuts, each
// plan in a window of its own beside the menu (several at once, the menu and
// the screens usable meanwhile, one window per file), the prompt for every
// unsaved plan when the menu closes, the recent plans (the last eight, most
// recent first, a file that is gone dropped with a note) and a bad file
// refused in a box with the menu left as it was.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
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

// Counts the times a window is blocked by a modal one.
class BlockWatch : public QObject {
public:
    explicit BlockWatch(QWidget* window) { window->installEventFilter(this); }
    int blocked = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        blocked += event->type() == QEvent::WindowBlocked;
        return false;
    }
};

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
    // nothing to save yet, in a window that is not modal; closed, it is gone.
    void newPlanByItsShortcut()
    {
        QTest::keySequence(menu.get(), QKeySequence::New);
        QCOMPARE(menu->planWindows().size(), 1);
        QPointer<qm::TScheduleForm> window = menu->planWindows().front();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(!window->isModal());
        QVERIFY(window->isWindow() && !window->parentWidget());
        const qm::plan::Plan shown = window->Plan->plan();
        // Prepayment Summary's defaults: 100,000 at 8.5% over 360 months.
        QCOMPARE(shown.loan.amount.text, std::string("100000"));
        QCOMPARE(shown.loan.rate.text, std::string("8.5"));
        QCOMPARE(shown.loan.term, 360);
        // No prepayment screen was used: the first payment is next month.
        const QDate next = QDate::currentDate().addMonths(1);
        QCOMPARE(shown.loan.firstPayment, next.year() * 12 + next.month());
        QVERIFY(shown.extras.empty() && shown.rateChanges.empty() && !shown.insurance && !shown.adjustable);
        QVERIFY(!window->isWindowModified());
        QCOMPARE(window->windowTitle(), QStringLiteral("QM Schedule[*]"));
        // No screen made it: its loan line is headed as a plan.
        QVERIFY2(window->Inputs->text().startsWith(QStringLiteral("Plan: loan of $100,000.00")),
                 qPrintable(window->Inputs->text()));

        window->CloseButton->click();
        QVERIFY(menu->planWindows().isEmpty());
        QTRY_VERIFY(window.isNull());  // deleted once closed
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
        menu->NewPlanClick();
        QCOMPARE(menu->planWindows().size(), 1);
        qm::TScheduleForm* window = menu->planWindows().front();
        const qm::plan::Plan shown = window->Plan->plan();
        window->CloseButton->click();
        const QDate next = QDate::currentDate().addMonths(1);
        const qm::plan::Loan want = taken ? qm::plan::Loan{{"250000"}, {"6.25"}, 300, 2027 * 12 + 3}
                                          : qm::plan::Loan{{"100000"}, {"8.5"}, 360, next.year() * 12 + next.month()};
        QCOMPARE(shown.loan, want);
        QVERIFY(shown.extras.empty() && shown.rateChanges.empty());
    }

    // A plan opened from the menu shows in its window and heads the recent list.
    void openPlanAndTheRecentList()
    {
        QTemporaryDir dir;
        const qm::plan::Plan p = samplePlan("Recast after the inheritance", "5.25");
        const QString path = writePlan(dir, QStringLiteral("inheritance.qmplan"), p);
        menu->openPlan(path);
        QCOMPARE(menu->planWindows().size(), 1);
        qm::TScheduleForm* window = menu->planWindows().front();
        QCOMPARE(window->Plan->plan(), p);
        QCOMPARE(window->windowTitle(), QStringLiteral("Recast after the inheritance[*] - QM Schedule"));
        QVERIFY2(window->Inputs->text().startsWith(QStringLiteral("Plan: loan of")), qPrintable(window->Inputs->text()));
        QCOMPARE(qm::RecentPlans(), QStringList{path});
        window->CloseButton->click();

        // The menu lists it by its file's name, after New Plan and Open Plan.
        menu->PlansMenu->aboutToShow();
        QStringList texts;
        for (QAction* a : menu->PlansMenu->actions())
            if (!a->isSeparator() && !a->text().isEmpty())
                texts << a->text();
        QCOMPARE(texts, (QStringList{"&New Plan", "&Open Plan...", "&1 inheritance", "&Clear Recent Plans"}));
    }

    // Two plans at once, each in its own window, with the menu usable: a
    // third by its shortcut, a screen opened modal over the menu while the
    // plan windows still take clicks.
    void severalPlansBesideAUsableMenu()
    {
        QTemporaryDir dir;
        const QString first = writePlan(dir, QStringLiteral("first.qmplan"), samplePlan("First", "5.25"));
        const QString second = writePlan(dir, QStringLiteral("second.qmplan"), samplePlan("Second", "6"));
        menu->openPlan(first);
        menu->openPlan(second);
        QCOMPARE(menu->planWindows().size(), 2);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(menu->planWindows()[0]->windowTitle(), QStringLiteral("First[*] - QM Schedule"));
        QCOMPARE(menu->planWindows()[1]->windowTitle(), QStringLiteral("Second[*] - QM Schedule"));
        QCOMPARE(menu->planWindows()[0]->Plan->plan().loan.rate.text, std::string("5.25"));
        QCOMPARE(menu->planWindows()[1]->Plan->plan().loan.rate.text, std::string("6"));

        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu.get()));
        QTest::keySequence(menu.get(), QKeySequence::New);
        QCOMPARE(menu->planWindows().size(), 3);

        qm::TScheduleForm* plan = menu->planWindows()[0];
        BlockWatch menuWatch(menu.get()), planWatch(plan);
        bool screenShown = false, planTookTheClick = false;
        const qm::test::ModalRun run = duringModal([&] { menu->Qualifybutton->click(); }, [&](QWidget* w) {
            screenShown = w->objectName() == QStringLiteral("QualifyForm");
            // A click as the window system delivers it, which a window
            // behind a modal one never gets.
            const QPoint at = plan->LenderButton->mapTo(plan, QPoint(8, plan->LenderButton->height() / 2));
            QTest::mouseClick(plan->windowHandle(), Qt::LeftButton, {}, at);
            planTookTheClick = plan->LenderButton->isChecked();
            static_cast<QDialog*>(w)->reject();
        });
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(run.windowsForcedShut, 0);
        QVERIFY(screenShown);
        // The screen is modal over the menu alone.
        QVERIFY(menuWatch.blocked > 0);
        QCOMPARE(planWatch.blocked, 0);
        QVERIFY(planTookTheClick);
        QCOMPARE(menu->planWindows().size(), 3);
    }

    // A file open already is brought to the front, with its edits, however
    // its path is written; it is not opened a second time.
    void theSameFileOpensOnce()
    {
        QTemporaryDir dir;
        const QString path = writePlan(dir, QStringLiteral("once.qmplan"), samplePlan("Once", "5.25"));
        const QString other = writePlan(dir, QStringLiteral("other.qmplan"), samplePlan("Other", "6"));
        menu->openPlan(path);
        qm::TScheduleForm* window = menu->planWindows().front();
        qm::plan::Plan edited = window->Plan->plan();
        edited.loan.term = 240;
        window->Plan->setPlan(edited);
        menu->openPlan(other);
        QVERIFY(QTest::qWaitForWindowActive(menu->planWindows().back()));

        menu->openPlan(dir.path() + QStringLiteral("/./once.qmplan"));
        QCOMPARE(menu->planWindows().size(), 2);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QCOMPARE(window->Plan->plan(), edited);
        QVERIFY(window->isWindowModified());
        QCOMPARE(qm::RecentPlans().front(), path);
    }

    // Closing the menu asks about every plan with unsaved changes, in turn,
    // each named; Cancel keeps the menu and every plan open. Save writes the
    // plan; at the end every plan window is closed and deleted.
    void closingTheMenuAsksAboutEachUnsavedPlan()
    {
        QTemporaryDir dir;
        const QString savedPath = writePlan(dir, QStringLiteral("saved.qmplan"), samplePlan("Saved", "5.25"));
        const QString keptPath = writePlan(dir, QStringLiteral("kept.qmplan"), samplePlan("Untouched", "6"));
        const QString droppedPath = writePlan(dir, QStringLiteral("dropped.qmplan"), samplePlan("Dropped", "7"));
        for (const QString& path : {savedPath, keptPath, droppedPath})
            menu->openPlan(path);
        QList<QPointer<qm::TScheduleForm>> windows;
        for (qm::TScheduleForm* w : menu->planWindows())
            windows << w;
        QCOMPARE(windows.size(), 3);
        auto edit = [](qm::TScheduleForm* w) {
            qm::plan::Plan p = w->Plan->plan();
            p.loan.term = 180;
            w->Plan->setPlan(p);
        };
        edit(windows[0]);
        edit(windows[2]);

        // Discard for the first, Cancel for the second: nothing closes.
        QStringList asked;
        const QList<QMessageBox::StandardButton> cancelling = {QMessageBox::Discard, QMessageBox::Cancel};
        qm::test::ModalRun run = duringModal([&] { QVERIFY(!menu->close()); }, [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            asked << box->text();
            box->button(cancelling.value(asked.size() - 1, QMessageBox::Cancel))->click();
        });
        QCOMPARE(run.windowsSeen, 2);
        QVERIFY2(asked.value(0).contains(QStringLiteral("\"Saved\"")), qPrintable(asked.value(0)));
        QVERIFY2(asked.value(1).contains(QStringLiteral("\"Dropped\"")), qPrintable(asked.value(1)));
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->planWindows().size(), 3);
        for (const auto& w : windows)
            QVERIFY(w && w->isVisible());
        QVERIFY(windows[0]->isWindowModified() && windows[2]->isWindowModified());

        // Save for the first, Discard for the second: the menu closes, the
        // first plan is on disk, the dropped one as it was.
        asked.clear();
        const QList<QMessageBox::StandardButton> closing = {QMessageBox::Save, QMessageBox::Discard};
        run = duringModal([&] { QVERIFY(menu->close()); }, [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            asked << box->text();
            box->button(closing.value(asked.size() - 1, QMessageBox::Cancel))->click();
        });
        QCOMPARE(run.windowsSeen, 2);
        QVERIFY(!menu->isVisible());
        QVERIFY(menu->planWindows().isEmpty());
        QTRY_VERIFY(windows[0].isNull() && windows[1].isNull() && windows[2].isNull());
        const qm::plan::PlanFileRead saved = qm::plan::ReadPlanFile(QFile::encodeName(savedPath).toStdString());
        QVERIFY(saved.plan);
        QCOMPARE(saved.plan->loan.term, 180);
        const qm::plan::PlanFileRead dropped = qm::plan::ReadPlanFile(QFile::encodeName(droppedPath).toStdString());
        QVERIFY(dropped.plan);
        QCOMPARE(dropped.plan->loan.term, 300);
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
        QVERIFY(menu->planWindows().isEmpty());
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
        QVERIFY(menu->planWindows().isEmpty());
    }
};

QTEST_MAIN(MenuPlansTest)
#include "menu_plans_test.moc"
