// The plan window's file as a user meets it: Save and Open through the
// window, the title's name and unsaved mark, the Save / Discard / Cancel
// prompt on closing, writes that fail for real (a read-only folder, a file
// size limit standing for a full disk, a folder that vanished) leaving the old
// file and the open plan as they were, and bad files refused with nothing
// changed.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <random>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "frame/startup.h"
#include "plan/plan_file.h"
#include "screens/presumm/presumm.h"
#include "screens/schedule/ScheduleSource.h"
#include "screens/schedule/plan_files.h"
#include "tests/gui/modal.h"
#include "tests/real_bits.h"

using qm::test::duringModal;

namespace {

const qm::RegionalSettings& us()
{
    static const qm::RegionalSettings settings = qm::RegionalSettings::unitedStates();
    return settings;
}

std::unique_ptr<qm::TScheduleForm> newWindow()
{
    auto form = std::make_unique<qm::TScheduleForm>(
        qm::schedule::BuildSchedule(qm::presumm::kScreen, qm::defaultTexts(qm::presumm::kFields), us()), us());
    form->show();
    // The window's shortcuts need it active, as it is under the user's hands.
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the plan window did not become active");
    return form;
}

// The window's plan at another rate: an edit as the panel makes it.
void edit(qm::TScheduleForm& form, const char* rate = "6.5")
{
    qm::plan::Plan p = form.Plan->plan();
    p.loan.rate = {rate};
    form.Plan->setPlan(p);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The title as the window manager shows it.
QString shownTitle(const QWidget& w)
{
    QString t = w.windowTitle();
    return t.replace(QStringLiteral("[*]"), w.isWindowModified() ? QStringLiteral("*") : QString());
}

// A plan such as the panel builds: a loan, extras of every kind, rate
// changes or an adjustable rate, insurance; decimals as typed.
qm::plan::Plan randomPlan(std::mt19937_64& random)
{
    auto pick = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    auto decimal = [&](long long lo, long long hi, int places) {
        const long long v = pick(lo, hi);
        std::string digits = std::to_string(v);
        if (places == 0)
            return digits;
        while (static_cast<int>(digits.size()) <= places)
            digits.insert(0, "0");
        return digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
    };
    qm::plan::Plan p;
    p.name = pick(0, 1) ? "Plan " + std::to_string(pick(1, 999)) + " \u00e9t\u00e9, \"quoted\"" : "";
    const qm::Count term = static_cast<qm::Count>(pick(12, 600));
    p.loan = {{decimal(100000, 90000000, 2)}, {decimal(250, 15000, 3)}, term,
              static_cast<qm::Count>(pick(1990, 2060) * 12 + pick(1, 12))};
    const long long extras = pick(0, 6);
    for (long long k = 0; k < extras; ++k) {
        // Only the fields of its kind, as the panel's dialogs fill them.
        qm::plan::Extra e;
        e.kind = static_cast<qm::plan::ExtraKind>(pick(0, 3));
        switch (e.kind) {
        case qm::plan::ExtraKind::Monthly:
        case qm::plan::ExtraKind::Yearly:
            e.amount = {decimal(1, 2000000, 2)};
            e.from = e.kind == qm::plan::ExtraKind::Yearly
                         ? qm::plan::PlanYearOf(p.loan.firstPayment) + static_cast<qm::Count>(pick(0, 5))
                         : static_cast<qm::Count>(pick(1, term));
            if (pick(0, 1))
                e.to = e.from + static_cast<qm::Count>(pick(0, 40));
            if (e.kind == qm::plan::ExtraKind::Yearly)
                e.month = static_cast<qm::Count>(pick(1, 12));
            break;
        case qm::plan::ExtraKind::Once:
            e.amount = {decimal(1, 2000000, 2)};
            e.payment = static_cast<qm::Count>(pick(1, term));
            e.recast = pick(0, 1);
            break;
        case qm::plan::ExtraKind::TwoWeeks: break;
        }
        p.extras.push_back(e);
    }
    if (pick(0, 2) == 0)
        p.rateChanges.push_back({static_cast<qm::Count>(pick(2, term)), {decimal(100, 12000, 3)}});
    else if (pick(0, 3) == 0)
        p.adjustable = qm::plan::Adjustable{static_cast<qm::Count>(pick(2, term)), static_cast<qm::Count>(pick(6, 24)),
                                            {{decimal(100, 600, 2)}, {decimal(100, 600, 2)}}, {"2.75"},
                                            {{"2"}}, {{"1"}}, {{"5"}}, std::nullopt, {"0.125"}};
    if (pick(0, 2) == 0)
        p.insurance = qm::plan::Insurance{{decimal(100000, 99999999, 2)}, {decimal(100, 30000, 2)}};
    return p;
}

// Every row of both runs in both models, bit for bit.
bool sameFigures(const qm::plan::Plan& a, const qm::plan::Plan& b)
{
    using qm::test::bitsOf;
    for (const auto model : {qm::plan::Model::Exact, qm::plan::Model::Lender}) {
        const qm::plan::PlanResult x = qm::plan::ComputePlan(a, model), y = qm::plan::ComputePlan(b, model);
        if (x.error.has_value() != y.error.has_value())
            return false;
        for (const auto run : {qm::plan::Run::WithExtras, qm::plan::Run::WithoutExtras}) {
            const auto &rx = x.run(run).rows, &ry = y.run(run).rows;
            if (rx.size() != ry.size() || !(bitsOf(x.run(run).totalInterest) == bitsOf(y.run(run).totalInterest)))
                return false;
            for (std::size_t k = 0; k < rx.size(); ++k)
                for (const auto field : {&qm::plan::PlanRow::payment, &qm::plan::PlanRow::interest,
                                         &qm::plan::PlanRow::principal, &qm::plan::PlanRow::prepayment,
                                         &qm::plan::PlanRow::insurance, &qm::plan::PlanRow::balance})
                    if (!(bitsOf(rx[k].*field) == bitsOf(ry[k].*field)))
                        return false;
        }
    }
    return true;
}

}  // namespace

class PlanFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qm::prepareApplication(*qApp);
        qm::setAppRegionalSettings(us());
    }

    // An edit marks the title; Save writes the file, names the window after it
    // and clears the mark; the file reads back to the plan shown.
    void saveMarksAndClears()
    {
        QTemporaryDir dir;
        const auto form = newWindow();
        QCOMPARE(shownTitle(*form), QStringLiteral("QM Schedule"));
        edit(*form);
        QCOMPARE(shownTitle(*form), QStringLiteral("QM Schedule*"));

        const QString path = dir.filePath(QStringLiteral("Bonus plan.qmplan"));
        QCOMPARE(form->Files->saveTo(path), QString());
        QCOMPARE(shownTitle(*form), QStringLiteral("Bonus plan - QM Schedule"));
        const qm::plan::PlanFileRead back = qm::plan::ReadPlanFile(QFile::encodeName(path).toStdString());
        QVERIFY(back.plan);
        QCOMPARE(*back.plan, form->Plan->plan());

        // Ctrl+S now saves to the same file without asking.
        edit(*form, "7");
        QCOMPARE(shownTitle(*form), QStringLiteral("Bonus plan* - QM Schedule"));
        const qm::test::ModalRun run = duringModal([&] { QTest::keySequence(form.get(), QKeySequence::Save); },
                                                   [](QWidget* w) { w->close(); });
        QCOMPARE(run.windowsSeen, 0);
        QVERIFY(!form->isWindowModified());
        QCOMPARE(qm::plan::ReadPlanFile(QFile::encodeName(path).toStdString()).plan, form->Plan->plan());

        // Undoing the edit by hand is no change either.
        const qm::plan::Plan saved = form->Plan->plan();
        edit(*form, "8");
        QVERIFY(form->isWindowModified());
        form->Plan->setPlan(saved);
        QVERIFY(!form->isWindowModified());
    }

    // Open reads the plan in; a bad file is refused with the reader's message
    // (the file and the place) and nothing open changes.
    void openRefusesBadFilesWithNothingChanged_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("place");
        const QByteArray loan = R"("loan": {"amount": "1000", "rate": "5", "term": 12, "first_payment": "2026-01"})";
        QTest::newRow("not JSON") << QByteArray("{ \"format\": \"quillmere-plan\",\n  \"version\": 1, ]") << "line 2";
        QTest::newRow("unknown key") << (R"({"format": "quillmere-plan", "version": 1, "colour": "red", )" + loan + "}")
                                     << "colour";
        QTest::newRow("newer version") << (R"({"format": "quillmere-plan", "version": 2, )" + loan + "}")
                                       << "version";
        QTest::newRow("month 13") << (R"({"format": "quillmere-plan", "version": 1, )" + loan +
                                      R"(, "extra": [{"every": "year", "amount": "5", "month": 13, "from": 2026}]})")
                                  << "extra[0].month";
        QTest::newRow("empty") << QByteArray() << "bad.qmplan";
    }
    void openRefusesBadFilesWithNothingChanged()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, place);
        QTemporaryDir dir;
        const auto form = newWindow();
        const QString good = dir.filePath(QStringLiteral("good.qmplan"));
        QCOMPARE(form->Files->saveTo(good), QString());
        edit(*form);
        const qm::plan::Plan before = form->Plan->plan();
        const QString title = shownTitle(*form);

        const QString bad = dir.filePath(QStringLiteral("bad.qmplan"));
        writeFile(bad, text);
        const QString failure = form->openPlanFile(bad);
        QVERIFY2(failure.contains(QStringLiteral("bad.qmplan")) && failure.contains(place), qPrintable(failure));
        QCOMPARE(form->Plan->plan(), before);
        QCOMPARE(shownTitle(*form), title);
        QCOMPARE(form->Files->path(), good);
        QVERIFY(form->isWindowModified());

        // A good one replaces the plan, unmodified, and names the window.
        qm::plan::Plan other = before;
        other.name = "Refinance at 5";
        other.loan.rate = {"5"};
        QVERIFY(!qm::plan::WritePlanFile(QFile::encodeName(dir.filePath("other.qmplan")).toStdString(), other));
        QCOMPARE(form->openPlanFile(dir.filePath("other.qmplan")), QString());
        QCOMPARE(form->Plan->plan(), other);
        QCOMPARE(shownTitle(*form), QStringLiteral("Refinance at 5 - QM Schedule"));
    }

    // Closing with unsaved changes asks; Cancel keeps the window and the plan,
    // Discard closes, Save writes and closes.
    void closingAsksSaveDiscardCancel_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
    }
    void closingAsksSaveDiscardCancel()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const auto form = newWindow();
        const QString path = dir.filePath(QStringLiteral("mine.qmplan"));
        QCOMPARE(form->Files->saveTo(path), QString());
        const QByteArray old = contents(path);
        edit(*form);
        const qm::plan::Plan edited = form->Plan->plan();

        QStringList buttons;
        QString text, title;
        const qm::test::ModalRun run = duringModal([&] { QTest::keyClick(form.get(), Qt::Key_Escape); },
                                                   [&](QWidget* w) {
                                                       auto* box = qobject_cast<QMessageBox*>(w);
                                                       QVERIFY(box);
                                                       text = box->text();
                                                       title = box->windowTitle();
                                                       for (QAbstractButton* b : box->buttons())
                                                           buttons << b->text().remove(QLatin1Char('&'));
                                                       box->button(QMessageBox::StandardButton(answer))->click();
                                                   });
        QCOMPARE(run.windowsSeen, 1);
        QCOMPARE(run.windowsForcedShut, 0);
        QVERIFY2(text.contains(QStringLiteral("mine")), qPrintable(text));
        QCOMPARE(title, QStringLiteral("Unsaved changes"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel", "Discard", "Save"}));
        QCOMPARE(form->isVisible(), !closes);
        QCOMPARE(form->Plan->plan(), edited);
        const qm::plan::PlanFileRead back = qm::plan::ReadPlanFile(QFile::encodeName(path).toStdString());
        QCOMPARE(back.plan == edited, written);
        if (!written)
            QCOMPARE(contents(path), old);

        // Without changes, nothing is asked.
        if (!closes) {
            QCOMPARE(form->Files->saveTo(path), QString());
            const qm::test::ModalRun quiet = duringModal([&] { form->CloseButton->click(); }, [](QWidget* w) { w->close(); });
            QCOMPARE(quiet.windowsSeen, 0);
            QVERIFY(!form->isVisible());
        }
    }

    // Writes that fail for real. Each leaves the old file byte for byte, no
    // temporary file beside it, the plan open and still marked unsaved, and
    // says why in a box naming the file.
    void failedWriteKeepsEverything_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("full disk (file size limit)") << "size-limit";
        QTest::newRow("folder vanished") << "vanished";
    }
    void failedWriteKeepsEverything()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("plans"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("kept.qmplan"));
        const auto form = newWindow();
        QCOMPARE(form->Files->saveTo(path), QString());
        const QByteArray old = contents(path);
        // A much longer plan, so that a size limit the old file fits in stops it.
        qm::plan::Plan big = form->Plan->plan();
        for (int k = 0; k < 40; ++k)
            big.rateChanges.push_back({12 + k, {k % 2 ? "6.25" : "6.5"}});
        form->Plan->setPlan(big);
        QVERIFY(form->isWindowModified());

        rlimit oldLimit{};
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &oldLimit);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (QFileInfo::exists(folder))
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        });
        if (how == "read-only") {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            // Permissions do not stop the superuser; an immutable folder does.
            if (geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
                QSKIP("running as root where chattr +i is not possible: a read-only folder cannot be made");
        } else if (how == "size-limit") {
            // Writing past the limit fails with "File too large", as a full disk fails a write part way.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{static_cast<rlim_t>(old.size()), oldLimit.rlim_max};
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        } else {
            QVERIFY(QDir(folder).removeRecursively());
        }

        QString boxText, boxTitle;
        const qm::test::ModalRun run = duringModal([&] { QTest::keySequence(form.get(), QKeySequence::Save); },
                                                   [&](QWidget* w) {
                                                       if (auto* box = qobject_cast<QMessageBox*>(w))
                                                           boxText = box->text();
                                                       boxTitle = w->windowTitle();
                                                       w->close();
                                                   });
        restore.dismiss();
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        if (how == "read-only") {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }

        QVERIFY2(run.windowsSeen == 1, qPrintable(contents(path)));
        QVERIFY2(boxText.contains(QDir::toNativeSeparators(path)), qPrintable(boxText));
        QCOMPARE(boxTitle, QStringLiteral("Plan not saved"));
        QVERIFY(form->isVisible());
        QVERIFY(form->isWindowModified());
        QCOMPARE(form->Plan->plan(), big);
        QCOMPARE(form->Files->path(), path);
        if (how == "vanished") {
            QVERIFY(!QFileInfo::exists(folder));
        } else {
            QCOMPARE(contents(path), old);
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                     QStringList{QStringLiteral("kept.qmplan")});
        }
    }

    // Plans the window can build, saved through it and opened in another
    // window, are the same plan with the same figures bit for bit; a plan
    // saved under German settings opens the same under US ones (the file is
    // locale-free, byte for byte).
    void roundTripThroughTheWindow()
    {
        QTemporaryDir dir;
        const auto saver = newWindow();
        const auto opener = newWindow();
        std::mt19937_64 random(2404);
        int checked = 0;
        for (int n = 0; n < 60; ++n) {
            const qm::plan::Plan p = randomPlan(random);
            if (qm::plan::CheckPlan(p))
                continue;
            ++checked;
            saver->Plan->setPlan(p);
            const qm::plan::Plan shown = saver->Plan->plan();
            const QString path = dir.filePath(QStringLiteral("p%1.qmplan").arg(n));
            QCOMPARE(saver->Files->saveTo(path), QString());
            QCOMPARE(opener->openPlanFile(path), QString());
            QVERIFY2(opener->Plan->plan() == shown,
                     qPrintable(QString::fromStdString(qm::plan::PlanText(opener->Plan->plan()) + "\n---\n" +
                                                       qm::plan::PlanText(shown))));
            QVERIFY2(sameFigures(opener->Plan->plan(), shown), qPrintable(path));
        }
        QVERIFY(checked >= 30);

        const std::string before = std::setlocale(LC_ALL, nullptr);
        auto restore = qScopeGuard([&] { std::setlocale(LC_ALL, before.c_str()); });
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            QSKIP("de_DE.UTF-8 is not available");
        qm::plan::Plan p;
        do
            p = randomPlan(random);
        while (qm::plan::CheckPlan(p));
        saver->Plan->setPlan(p);
        const QString german = dir.filePath(QStringLiteral("german.qmplan"));
        QCOMPARE(saver->Files->saveTo(german), QString());
        if (!std::setlocale(LC_ALL, "en_US.UTF-8"))
            QSKIP("en_US.UTF-8 is not available");
        QCOMPARE(opener->openPlanFile(german), QString());
        QCOMPARE(opener->Plan->plan(), saver->Plan->plan());
        QVERIFY(sameFigures(opener->Plan->plan(), saver->Plan->plan()));
        const QString american = dir.filePath(QStringLiteral("american.qmplan"));
        QCOMPARE(opener->Files->saveTo(american), QString());
        QCOMPARE(contents(american), contents(german));
    }

    // The plan's name, typed in the panel: the title follows it (before the
    // file's own name), it is kept in the file and shown again on opening;
    // emptied, the file's name titles the window again.
    void nameEditedInTheWindowAndKept()
    {
        QTemporaryDir dir;
        const auto form = newWindow();
        QCOMPARE(form->Plan->PlanName->text(), QString());
        form->Plan->PlanName->setFocus();
        QTest::keyClicks(form->Plan->PlanName, QStringLiteral("  Retirement by 60 "));
        QTest::keyClick(form->Plan->PlanName, Qt::Key_Tab);
        QCOMPARE(form->Plan->plan().name, std::string("Retirement by 60"));
        QCOMPARE(shownTitle(*form), QStringLiteral("Retirement by 60* - QM Schedule"));

        const QString path = dir.filePath(QStringLiteral("plan-a.qmplan"));
        QCOMPARE(form->Files->saveTo(path), QString());
        QCOMPARE(shownTitle(*form), QStringLiteral("Retirement by 60 - QM Schedule"));
        const qm::plan::PlanFileRead back = qm::plan::ReadPlanFile(QFile::encodeName(path).toStdString());
        QVERIFY(back.plan);
        QCOMPARE(back.plan->name, std::string("Retirement by 60"));

        const auto opener = newWindow();
        QCOMPARE(opener->openPlanFile(path), QString());
        QCOMPARE(opener->Plan->PlanName->text(), QStringLiteral("Retirement by 60"));
        QCOMPARE(shownTitle(*opener), QStringLiteral("Retirement by 60 - QM Schedule"));
        opener->Plan->PlanName->setFocus();
        opener->Plan->PlanName->selectAll();
        QTest::keyClick(opener->Plan->PlanName, Qt::Key_Delete);
        QTest::keyClick(opener->Plan->PlanName, Qt::Key_Tab);
        QCOMPARE(opener->Plan->plan().name, std::string());
        QCOMPARE(shownTitle(*opener), QStringLiteral("plan-a* - QM Schedule"));
    }

    // Save As adds the extension and offers the plans' filter.
    void saveAsDialog()
    {
        QTemporaryDir dir;
        const auto form = newWindow();
        edit(*form);
        // The dialog is answered from a timer: the window itself is modal too.
        QString filter;
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible() && !seen) {
                    seen = true;
                    filter = dialog->selectedNameFilter();
                    // Typed into the name field, as the user does.
                    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        name->setText(dir.filePath(QStringLiteral("no-extension")));
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                }
        });
        poll.start();
        QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        poll.stop();
        QVERIFY(seen);
        QCOMPARE(filter, QStringLiteral("Quillmere plans (*.qmplan)"));
        QCOMPARE(form->Files->path(), dir.filePath(QStringLiteral("no-extension.qmplan")));
        QVERIFY(QFileInfo::exists(form->Files->path()));
        QVERIFY(!form->isWindowModified());
    }
};

QTEST_MAIN(PlanFilesTest)
#include "plan_files_test.moc"
