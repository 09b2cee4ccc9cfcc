/*
 * Shows the main menu: a fixed-size, always-on-top form with a banner, five calculator
 * descriptions drawn from kDescriptions, and a button bar whose buttons open each calculator
 * modally through openScreen. The Plans button carries a menu of New Plan, Open Plan and the
 * recent plans, which are rebuilt from the user's settings each time the menu opens. Plan windows
 * come from MakePlanWindow and go through showPlanWindow, which owns them in planWindows_,
 * cascades them and records their saves and opens as recent plans. openScreen fills keptTexts_,
 * and the two prepayment buttons set loanScreen_; NewPlanClick reads both to start a plan from the
 * last prepayment loan. closeEvent asks about every modified plan before any window is closed.
 */
#include "app/Mainsource.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QScreen>

#include "app/plans.h"
#include "frame/look.h"
#include "frame/startup.h"
#include "screens/schedule/CompareSource.h"
#include "screens/schedule/ScheduleSource.h"
#include "screens/schedule/plan_files.h"
#include "screens/presumm/PreSummSource.h"
#include "screens/presumm/presumm.h"
#include "screens/pretarg/PreTargSource.h"
#include "screens/pretarg/pretarg.h"
#include "screens/qualify/QualifySource.h"
#include "screens/refinance/RefSource.h"
#include "screens/selling/SellingSource.h"

namespace qm {

namespace {

// One calculator's row on the menu: the title label's object name, text and top-left corner, then
// the description label's object name, text and box. applyColours finds the labels again by these
// object names.
struct Description {
    const char* titleName;
    const char* title;
    int titleLeft, titleTop;
    const char* textName;
    const char* text;
    int left, top, width, height;
};

// In the order they stand on the menu.
const Description kDescriptions[] = {
    {"Label4", N_("Qualify"), 8, 56, "Label7", N_("The big question:  How much house you can afford?"), 96, 58, 353, 31},
    {"Label5", N_("Prepayment  Summary"), 8, 96, "Label10",
     N_("See how much time and money can be saved based on a specific prepayment amount.  Check your rate of return, "
     "too.  "),
     96, 116, 354, 32},
    {"Label11", N_("Prepayment Target"), 8, 160, "Label12",
     N_("Choose a specific month and year to have the mortgage paid by.  This screen calculates the prepayment amount "
     "required to meet the target date (a favorite of people planning future college expenses or retirement needs)."),
     96, 180, 361, 64},
    {"Label2", N_("Refinance"), 8, 264, "Label3", N_("See the effects of a different interest rate or loan amount"), 96, 266,
     345, 23},
    {"Label6", N_("Selling"), 8, 304, "Label9", N_("Calculate your profit when you sell"), 96, 306, 297, 23},
};

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(qtx(N_("QM Main Menu")));
    // CustomizeWindowHint with only these hints gives a title bar without minimize or maximize
    // buttons; the menu also stays above ordinary windows.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Every position below is an absolute pixel offset inside this fixed 632 by 413 area.
    setFixedSize(632, 413);
    setFont(windowFont());
    paint(this, colour::ink(), colour::buttonFace());
    // With no primary screen the form keeps the place the window system gives it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());

    // The menu's banner has a raised edge, which the product label stands inside;
    // the screens' banners have none.
    auto* banner = new BevelPanel(this, true);
    banner->setObjectName(QStringLiteral("qmpanel1"));
    banner->setGeometry(0, 0, width(), kBannerHeight);
    paint(banner, colour::white, colour::green);
    // Offset 1,1 and a height two pixels under the banner's keep the label inside the banner's
    // raised edge.
    makeProductLabel(banner, "qmLabel11", "Label14", {1, 1}, kBannerHeight - 2);
    makeLabel(banner, "qmLabel12", qtx(N_("Software for the life of your mortgage")),
              pixelFont(kArial, 13, true), colour::white, {176, 6}, colour::green);
    makeLabel(banner, "Label13", qtx(N_("version 1.0")), bodyFont(true), colour::white, {92, 32},
              colour::blue);

    new PicturePanel(this, "qmPanel2", "qmimage1");

    for (const Description& d : kDescriptions) {
        makeLabel(this, d.titleName, qtx(d.title), pixelFont(kTimes, 16, true, true), colour::title(),
                  {d.titleLeft, d.titleTop});
        QLabel* text = makeLabel(this, d.textName, qtx(d.text), bodyFont(), colour::ink(),
                                 {d.left, d.top});
        // Word wrap must be on before heightForWidth, or the label is measured as a single line.
        text->setWordWrap(true);
        // A longer translation may take another line, into the room below the
        // box; the English texts fill their boxes as drawn.
        text->setFixedSize(d.width, std::max(d.height, text->heightForWidth(d.width)));
    }

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("BottomPanel"));
    // barTop is the bar's offset from the form's top, which Presummbutton needs because it is
    // placed in form coordinates rather than in the bar's.
    const int barTop = height() - kButtonBarHeight;
    bar->setGeometry(0, barTop, width(), kButtonBarHeight);
    Qualifybutton =
        makeButton(bar, "Qualifybutton", NC_("main menu button", "Qualify"), {8, kButtonTop}, 65, this, &TMainForm::QualifybuttonClick);
    // A child of the form standing over the bar, at the bar's button height.
    Presummbutton = makeButton(this, "Presummbutton", N_("Prepay Summ"), {80, barTop + kButtonTop}, 97, this,
                               &TMainForm::PresummbuttonClick);
    PreTargbutton = makeButton(bar, "PreTargbutton", N_("Prepay Target"), {184, kButtonTop}, 105, this,
                               &TMainForm::PreTargbuttonClick);
    Refbutton = makeButton(bar, "Refbutton", NC_("main menu button", "Refinance"), {296, kButtonTop}, 73, this, &TMainForm::RefbuttonClick);
    Sellingbutton =
        makeButton(bar, "Sellingbutton", N_("Selling"), {376, kButtonTop}, 65, this, &TMainForm::SellingbuttonClick);
    ExitQMbutton = makeButton(bar, "ExitQMbutton", N_("Exit"), {544, kButtonTop}, 73, this, &TMainForm::ExitQMbuttonClick);

    // Narrow buttons: their own, shorter translation where a language needs one.
    for (QPushButton* b : {Qualifybutton, Refbutton})
        b->setText(QString::fromUtf8(txc("main menu button", b == Qualifybutton ? "Qualify" : "Refinance")));
    // In the free space between Selling and Exit: the five screens' buttons keep their places.
    Plansbutton = makeButton(bar, "Plansbutton", N_("Plans"), {448, kButtonTop}, 89);
    // The tooltip names the standard shortcuts that NewPlanAction and OpenPlanAction carry below.
    Plansbutton->setToolTip(qtx("New Plan (Ctrl+N), Open Plan (Ctrl+O) and the recent plans"));
    // The shortcuts work with the menu closed.
    NewPlanAction = new QAction(qtx("&New Plan"), this);
    // QKeySequence::New and ::Open are the platform's standard new-document and open-document
    // keys.
    NewPlanAction->setShortcut(QKeySequence::New);
    connect(NewPlanAction, &QAction::triggered, this, &TMainForm::NewPlanClick);
    OpenPlanAction = new QAction(qtx("&Open Plan..."), this);
    OpenPlanAction->setShortcut(QKeySequence::Open);
    connect(OpenPlanAction, &QAction::triggered, this, &TMainForm::OpenPlanClick);
    addActions({NewPlanAction, OpenPlanAction});
    PlansMenu = new QMenu(Plansbutton);
    PlansMenu->setObjectName(QStringLiteral("PlansMenu"));
    Plansbutton->setMenu(PlansMenu);
    // Rebuilt just before each showing, so plans saved or opened in plan windows since the last
    // showing appear in the list.
    connect(PlansMenu, &QMenu::aboutToShow, this, &TMainForm::fillPlansMenu);
    // Filled once now as well, so the menu has its entries before the first aboutToShow.
    fillPlansMenu();

    // Each setTabOrder call puts the second widget right after the first, so the chain gives Tab
    // this exact sequence rather than the buttons' left-to-right order.
    const QList<QWidget*> tabs = {Qualifybutton, ExitQMbutton, Refbutton, Sellingbutton, PreTargbutton, Presummbutton,
                                  Plansbutton};
    for (qsizetype i = 1; i < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i - 1], tabs[i]);
    Qualifybutton->setFocus();
    // A desktop theme switched while the menu is open: its colours again.
    whenPaletteChanges(this, [this] { applyColours(); });
}

// Plan windows are top-level and have no parent, so Qt would not delete them with the menu. A
// window that has already closed deleted itself through WA_DeleteOnClose, which leaves its
// QPointer null, and deleting null does nothing.
TMainForm::~TMainForm()
{
    for (const QPointer<TScheduleForm>& window : std::as_const(planWindows_))
        delete window.data();
}

// Skips windows already deleted (null QPointer) and those that are hidden, keeping planWindows_'s
// opening order.
QList<TScheduleForm*> TMainForm::planWindows() const
{
    QList<TScheduleForm*> open;
    for (const QPointer<TScheduleForm>& window : planWindows_)
        if (window && window->isVisible())
            open << window.data();
    return open;
}

// Works in two passes: first it asks about each modified plan, and only if none is cancelled does
// it close them all. A Cancel halfway through therefore leaves every plan and the menu open.
void TMainForm::closeEvent(QCloseEvent* event)
{
    const QList<TScheduleForm*> open = planWindows();
    for (TScheduleForm* window : open) {
        // Plans without unsaved changes, or without a Files object, are not asked about.
        if (!window->Files || !window->Files->isModified())
            continue;
        // The plan asked about is in front, its title naming it.
        window->showNormal();
        window->raise();
        window->activateWindow();
        // A false result means the user cancelled; ignoring the event keeps the menu open.
        if (!window->Files->mayClose()) {
            event->ignore();
            return;
        }
    }
    // Every question has been answered by now, so the windows close without a second prompt.
    for (TScheduleForm* window : open)
        window->closeWithoutAsking();
    QWidget::closeEvent(event);
}

// Repaints the form, the ten description labels found by their kDescriptions object names, and
// every push button under the form, including those on the bar, because findChildren searches
// recursively.
void TMainForm::applyColours()
{
    paint(this, colour::ink(), colour::buttonFace());
    for (const Description& d : kDescriptions) {
        paint(findChild<QLabel*>(QString::fromLatin1(d.titleName)), colour::title());
        paint(findChild<QLabel*>(QString::fromLatin1(d.textName)), colour::ink());
    }
    for (QPushButton* button : findChildren<QPushButton*>())
        paintControl(button);
}

void TMainForm::QualifybuttonClick() { openScreen(QualifyForm); }
void TMainForm::PresummbuttonClick()
{
    // Set before the screen opens and kept after it closes, so NewPlanClick knows which prepayment
    // screen's loan to use.
    loanScreen_ = &presumm::kScreen;
    openScreen(PreSummForm);
}

void TMainForm::PreTargbuttonClick()
{
    loanScreen_ = &pretarg::kScreen;
    openScreen(PreTargForm);
}
void TMainForm::RefbuttonClick() { openScreen(RefForm); }
void TMainForm::SellingbuttonClick() { openScreen(SellingForm); }

// close() goes through closeEvent, so unsaved plans are asked about before the program ends.
void TMainForm::ExitQMbuttonClick() { close(); }

void TMainForm::fillPlansMenu()
{
    // QMenu::clear deletes only actions the menu owns; NewPlanAction and OpenPlanAction belong to
    // the form and survive to be added again.
    PlansMenu->clear();
    PlansMenu->addAction(NewPlanAction);
    PlansMenu->addAction(OpenPlanAction);
    const QStringList recent = RecentPlans();
    PlansMenu->addSection(qtx("Recent plans"));
    if (recent.isEmpty())
        PlansMenu->addAction(qtx("(none yet)"))->setEnabled(false);
    // Each entry is numbered as a mnemonic and shows the file's complete base name. Any '&' in the
    // name is doubled so it shows literally: a file a&b.qmplan in second place becomes "&2 a&&b".
    for (qsizetype k = 0; k < recent.size(); ++k) {
        // Copied by value into the lambda, so each action still opens its own file after this list
        // is gone.
        const QString path = recent[k];
        QAction* a = PlansMenu->addAction(
            QStringLiteral("&%1 %2").arg(k + 1).arg(QFileInfo(path).completeBaseName().replace('&', "&&")), this,
            [this, path] { openPlan(path); });
        a->setToolTip(QDir::toNativeSeparators(path));
        a->setStatusTip(QDir::toNativeSeparators(path));
    }
    if (!recent.isEmpty()) {
        PlansMenu->addSeparator();
        // After clearing, the next aboutToShow rebuilds the menu with the "(none yet)" entry.
        PlansMenu->addAction(qtx("&Clear Recent Plans"), this, [] { ClearRecentPlans(); });
    }
}

// Takes ownership of a plan window built by MakePlanWindow, hooks its saved and opened signals to
// the recent list, makes it a non-modal top-level window and shows it in front.
void TMainForm::showPlanWindow(std::unique_ptr<TScheduleForm> window)
{
    connect(window->Files, &PlanFiles::saved, this, [](const QString& path) { RememberPlan(path); });
    connect(window->Files, &PlanFiles::opened, this, [](const QString& path) { RememberPlan(path); });
    // A window of its own, as a document is: not modal, with its own place
    // among the desktop's windows; above the menu, which stays on top.
    window->setWindowModality(Qt::NonModal);
    // setWindowFlags hides the widget, which is why show() comes only after all the settings.
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // One plan beside another: a step down and right of the last one, where
    // the screen has room for it.
    planWindows_.removeAll(nullptr);
    const QList<TScheduleForm*> open = planWindows();
    if (const QScreen* screen = open.isEmpty() ? nullptr : open.back()->screen()) {
        // The cascade step is two text lines: with a font height of 16 the new window sits 32
        // pixels right of and below the last one. If that frame would leave the screen's available
        // area, the window keeps its default place.
        const int step = fontMetrics().height() * 2;
        const QRect last = open.back()->frameGeometry();
        const QRect next = last.translated(step, step);
        if (screen->availableGeometry().contains(next))
            window->move(open.back()->pos() + QPoint(step, step));
    }
    // From here planWindows_ tracks the window and WA_DeleteOnClose frees it; the unique_ptr no
    // longer owns it.
    TScheduleForm* shown = window.release();
    planWindows_.append(shown);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void TMainForm::NewPlanClick()
{
    // The loan last typed in a prepayment screen: as it stands if the screen
    // is open, else as it closed.
    LoanTexts loan;
    if (loanScreen_) {
        // loanScreen_ tells which prepayment screen was used last. Its live form, which is
        // non-null only while that screen is open, is preferred over the texts kept from when it
        // last closed.
        const TCalcForm* open = loanScreen_ == &presumm::kScreen ? static_cast<TCalcForm*>(PreSummForm)
                                                                 : static_cast<TCalcForm*>(PreTargForm);
        const auto kept = keptTexts_.find(loanScreen_->id);
        // When the screen is neither open nor kept, loan stays empty and MakePlanWindow falls back
        // to the default loan.
        if (open || kept != keptTexts_.end()) {
            loan.screen = loanScreen_;
            loan.texts = open ? open->fieldTexts() : kept->second;
        }
    }
    QString failure;
    // With an empty path the failure text stays unused; a null window simply shows nothing.
    if (auto window = MakePlanWindow(nullptr, {}, failure, loan))
        showPlanWindow(std::move(window));
}

void TMainForm::OpenPlanClick()
{
    const QStringList recent = RecentPlans();
    // The dialog starts in the folder of the most recent plan, or in the user's documents folder
    // when the recent list is empty.
    const QString folder = recent.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                            : QFileInfo(recent.front()).absolutePath();
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, qtx("Open Plan (several to compare them)"), folder,
        qtx(kPlanFilter) + qtx(";;JSON files (*.json);;All files (*)"));
    // A single file opens on its own, several go to the Compare window, and a cancelled dialog
    // returns an empty list and does nothing.
    if (paths.size() == 1)
        openPlan(paths.front());
    else if (!paths.isEmpty())
        comparePlans(paths);
}

void TMainForm::comparePlans(const QStringList& paths)
{
    // The count is checked before any file is read; %1 is the limit and %2 the number chosen.
    if (paths.size() > static_cast<qsizetype>(plan::kMaxCompared)) {
        showWarning(this, qtx("Too many plans"),
                    qtx("At most %1 plans can be compared; %2 were chosen").arg(plan::kMaxCompared).arg(paths.size()));
        return;
    }
    // The Compare window lives on the stack only for this call; exec blocks until it closes.
    TCompareForm compare(appRegionalSettings(), this);
    if (const QString failure = compare.addPlanFiles(paths); !failure.isEmpty()) {
        showWarning(this, qtx(kPlanRefusedTitle), failure);
        return;
    }
    // Files are remembered only once every one of them has been accepted.
    for (const QString& path : paths)
        RememberPlan(path);
    // CompareWindow points at the dialog only while exec runs, and is reset before the stack
    // object is destroyed.
    CompareWindow = &compare;
    // Modal over the menu, as a screen is; the plan windows stay usable.
    compare.setWindowModality(Qt::WindowModal);
    compare.exec();
    CompareWindow = nullptr;
}

void TMainForm::openPlan(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    // Only a missing file that is still in the recent list is dropped here. A missing file not in
    // the list goes on to MakePlanWindow, which reports the reader's message.
    if (!QFileInfo::exists(full) && RecentPlans().contains(full)) {
        ForgetPlan(full);
        showInformation(this, qtx("Plan file not found"),
                        qtx("The plan file %1 is no longer there, so it is taken off the recent "
                            "plans.")
                            .arg(QDir::toNativeSeparators(full)));
        return;
    }
    // A plan open already comes to the front: two windows on one file would
    // each save over the other's changes.
    const QString canonical = QFileInfo(full).canonicalFilePath();
    for (TScheduleForm* open : planWindows()) {
        const QString path = open->Files ? open->Files->path() : QString();
        if (!path.isEmpty() && !canonical.isEmpty() && QFileInfo(path).canonicalFilePath() == canonical) {
            // Bringing an open plan forward still moves it to the top of the recent list.
            RememberPlan(full);
            if (open->isMinimized())
                open->showNormal();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    QString failure;
    // A null parent makes the plan window top-level, beside the menu rather than inside it.
    std::unique_ptr<TScheduleForm> window = MakePlanWindow(nullptr, full, failure);
    if (!window) {
        showWarning(this, qtx(kPlanRefusedTitle), failure);
        return;
    }
    // The saved and opened signals are connected only in showPlanWindow, after MakePlanWindow's
    // open, so the file is remembered here.
    RememberPlan(full);
    showPlanWindow(std::move(window));
}

}  // namespace qm
