/*
 * Shows a loan's payment schedule: a table of one of four runs (exact or lender's figures, with or
 * without prepayment, by month or by year), a chart of the balance and interest beside it, and the
 * totals, notes and savings below. When the schedule carries a plan, a plan panel sits above the
 * results, and each accepted edit reaches recompute, which recalculates both models and stores the
 * runs and their extra columns. refresh then fills the table model and the labels, and redraws the
 * chart, but only once chartBuilt_ is set by the first show. earlier_ greys every figure while
 * they belong to a plan that no longer reads. The functions at the end put a Schedule button on a
 * calculator screen and open this window over it.
 */
#include "screens/schedule/ScheduleSource.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QComboBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <set>

#include "core/convert.h"
#include "core/format.h"
#include "frame/accessible.h"
#include "frame/frame.h"
#include "frame/geometry.h"
#include "frame/look.h"
#include "frame/messages.h"
#include "frame/printing.h"
#include "frame/startup.h"
#include "plan/plan_file.h"
#include "screens/schedule/chart_data.h"
#include "screens/schedule/CompareSource.h"
#include "screens/schedule/plan_files.h"
#include "screens/schedule/schedule_print.h"
#include "screens/schedule/window_parts.h"

namespace qm {

using schedule::Model;
using schedule::ScheduleRun;
using schedule::Which;

namespace {

// std::string texts from the calculation side are taken as UTF-8 by fromStdString.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// The height the window opens at where the screen has it, and what is left
// of a screen's height for a window manager's title bar and frame.
constexpr int kOpenHeight = 900;
// Both are used only by the constructor's sizing: the height is min(900, available height - 40),
// so a screen with 768 pixels available opens the window 728 high.
constexpr int kTitleBarRoom = 40;

// A label read out by screen readers as its caption and its text, not the
// caption alone.
void describe(QLabel* label, const QString& caption)
{
    // An empty text leaves the caption alone as the name; otherwise caption "Totals" and text
    // "Interest: 5" read as "Totals: Interest: 5". The accessible name does not follow later text
    // changes, so it has to be set again each time.
    label->setAccessibleName(label->text().isEmpty() ? caption : caption + QStringLiteral(": ") + label->text());
}

// The text is set first because describe reads it back from the label; every label whose text
// changes after construction goes through here, so its spoken name stays current.
void setDescribedText(QLabel* label, const QString& caption, const QString& text)
{
    label->setText(text);
    describe(label, caption);
}

}  // namespace

// Builds every widget, then the layout, the tab order, the table's column widths and the first
// size, and finally fills the figures with refresh. The chart itself is not drawn until the window
// is shown. chartModule_ is loaded in the initialiser list, and its createView may be null.
TScheduleForm::TScheduleForm(schedule::Schedule s, RegionalSettings settings, QWidget* parent)
    : QDialog(parent), schedule_(std::move(s)), settings_(std::move(settings)), chartModule_(loadChartModule())
{
    setObjectName(QStringLiteral("ScheduleForm"));
    setWindowTitle(qtx("QM Schedule"));
    // Above the screen that opened it, which stays on top itself.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setAccessibleName(qtx("Payment schedule"));

    // Plain text, so a figure or a message containing '<' is never read as rich text; word wrap
    // lets long notes break instead of widening the window.
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        return l;
    };
    Inputs = label("Inputs");
    setDescribedText(Inputs, qtx("Loan"), inputsText());

    WithButton = SwitchButton(this, "WithButton", qtx("&With prepayment"));
    WithoutButton = SwitchButton(this, "WithoutButton", qtx("With&out prepayment"));
    ExactButton = SwitchButton(this, "ExactButton", qtx("&Exact"));
    LenderButton = SwitchButton(this, "LenderButton", qtx("&Lender's (whole cents)"));
    MonthlyButton = SwitchButton(this, "MonthlyButton", qtx("&Monthly"));
    YearlyButton = SwitchButton(this, "YearlyButton", qtx("&Yearly"));
    auto* switches = new QHBoxLayout;
    switches->addWidget(SwitchGroup(this, qtx("Run"), WithButton, WithoutButton));
    switches->addWidget(SwitchGroup(this, qtx("Figures"), ExactButton, LenderButton));
    switches->addWidget(SwitchGroup(this, qtx("View"), MonthlyButton, YearlyButton));

    ModelNote = label("ModelNote");
    PlanMessage = label("PlanMessage");
    // Only a schedule that carries a plan gets the panel, the plan file handling and the Open,
    // Save and Compare buttons; without one, Plan and Files stay null and the window shows the
    // screen's own prepayment terms.
    if (schedule_.plan) {
        Plan = new PlanPanel(*schedule_.plan, settings_, this);
        connect(Plan, &PlanPanel::planChanged, this, &TScheduleForm::recompute);
        // A refused edit leaves schedule_ as it was, so the table and chart keep the last good
        // figures, and showEarlier greys them.
        connect(Plan, &PlanPanel::planRefused, this, [this](const QString& why) {
            setDescribedText(PlanMessage, qtx("Plan"), why + qtx(". The figures below are of the plan before."));
            showEarlier(true);
        });
        // Files reports a save or an open through these signals; the Status line is set here
        // rather than by the caller of the file action.
        Files = new PlanFiles(*this, *Plan, windowTitle());
        connect(Files, &PlanFiles::saved, this, [this](const QString& path) {
            setDescribedText(Status, qtx("Status"),
                             qtx("Plan saved to %1").arg(QDir::toNativeSeparators(path)));
        });
        connect(Files, &PlanFiles::opened, this, [this](const QString& path) {
            setDescribedText(Status, qtx("Status"),
                             qtx("Plan read from %1").arg(QDir::toNativeSeparators(path)));
        });
    }

    model_ = new ScheduleTableModel(settings_, this);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setAccessibleName(qtx("Payment schedule table"));
    Table->setModel(model_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setAlternatingRowColors(true);
    // One stop in the tab order: Tab leaves the table, arrows move in it.
    Table->setTabKeyNavigation(false);
    // The filter is eventFilter below, which lets Ctrl+Tab leave the table.
    Table->installEventFilter(this);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font's height plus 6 pixels, so rows never resize with their
    // contents.
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->setWordWrap(false);
    auto* copy = new QAction(qtx("Copy"), Table);
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut: Ctrl+C copies rows only while the table has focus, not while a plan field is
    // being edited.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(selectedRowsText()); });
    Table->addAction(copy);

    // When the chart module could not load, Chart becomes a label with the reason. The property
    // calls below then need no check, and buildChart returns early when drawView is null.
    if (chartModule_.createView) {
        Chart = chartModule_.createView(this);
    } else {
        // The rest of the window works without it.
        auto* why = label("Chart");
        why->setText(qtx("The chart could not be shown: %1").arg(chartModule_.error));
        why->setAlignment(Qt::AlignCenter);
        Chart = why;
    }
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAccessibleName(qtx("Chart of the balance and the interest paid"));
    Chart->setMinimumSize(360, 200);
    // Out of the tab order; the chart follows the table's current row instead of taking keys.
    Chart->setFocusPolicy(Qt::NoFocus);
    Readout = label("Readout");
    // A fixed height: a longer or shorter readout never moves the chart.
    Readout->setFixedHeight(Readout->fontMetrics().lineSpacing() * 3 + 4);
    Readout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* chartSide = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartSide);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(Chart, 1);
    chartLayout->addWidget(Readout);

    split_ = new QSplitter(Qt::Horizontal, this);
    split_->addWidget(Table);
    split_->addWidget(chartSide);
    // The table does not stretch and the chart does, so width gained by the window goes to the
    // chart; fixTableWidth sets the table's own limits.
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    // Neither side can be dragged away entirely, so the table keeps its minimum width and the
    // chart its 360 by 200.
    split_->setChildrenCollapsible(false);

    Totals = label("Totals");
    // Selectable, so the totals can be copied with the mouse.
    Totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TotalsNote = label("TotalsNote");
    Comparison = label("Comparison");
    // As tall as its longest text, so that the chart above never moves.
    Comparison->setFixedHeight(Comparison->fontMetrics().lineSpacing() * 3 + 4);
    // Two lines are kept for the totals note, the longer of its texts.
    TotalsNote->setFixedHeight(TotalsNote->fontMetrics().lineSpacing() * 2 + 4);
    Status = label("Status");

    ExportButton = PlainButton(this, "ExportButton", qtx("E&xport..."));
    PrintButton = PlainButton(this, "PrintButton", qtx("&Print..."));
    HelpButton = PlainButton(this, "HelpButton", qtx("&Help"));
    CloseButton = PlainButton(this, "CloseButton", qtx("&Close"));
    connect(ExportButton, &QPushButton::clicked, this, &TScheduleForm::ExportButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TScheduleForm::PrintButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TScheduleForm::HelpButtonClick);
    // Accepting goes through the done override, which asks Files whether unsaved plan changes may
    // be lost.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton);
    buttons->addWidget(PrintButton);
    if (Plan) {
        OpenPlanButton = PlainButton(this, "OpenPlanButton", qtx("Open Plan..."));
        SavePlanButton = PlainButton(this, "SavePlanButton", qtx("Save Plan..."));
        connect(OpenPlanButton, &QPushButton::clicked, this, &TScheduleForm::OpenPlanButtonClick);
        connect(SavePlanButton, &QPushButton::clicked, this, &TScheduleForm::SavePlanButtonClick);
        buttons->addWidget(OpenPlanButton);
        buttons->addWidget(SavePlanButton);
        CompareButton = PlainButton(this, "CompareButton", qtx("Add to Comparison..."));
        // A new Compare window is built on the stack for each click, with this plan as its first
        // column; exec blocks until it closes, and nothing from it comes back to this window.
        connect(CompareButton, &QPushButton::clicked, this, [this] {
            TCompareForm compare(settings_, this);
            // The name is the plan's display name for its current file; when that is empty, the
            // column reads "This plan".
            const QString name = PlanDisplayName(Plan->plan(), Files->path());
            compare.addPlan(Plan->plan(), name.isEmpty() ? qtx("This plan") : name);
            compare.exec();
        });
        buttons->addWidget(CompareButton);
    }
    buttons->addWidget(HelpButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto* results = new QWidget(this);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(PlanMessage);
    resultsLayout->addWidget(ModelNote);
    resultsLayout->addWidget(split_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Inputs);
    layout->addLayout(switches);
    if (Plan) {
        // A small screen or a large font: the plan scrolls, and its handle
        // gives the table and the chart the height the plan does not need.
        PlanScroll = new QScrollArea(this);
        PlanScroll->setObjectName(QStringLiteral("PlanScroll"));
        PlanScroll->setWidget(Plan);
        PlanScroll->setWidgetResizable(true);
        PlanScroll->setFrameShape(QFrame::NoFrame);
        PlanScroll->setFocusPolicy(Qt::NoFocus);
        // At least two loan-field rows stay visible however small the splitter makes the plan.
        PlanScroll->setMinimumHeight(Plan->LoanAmount->sizeHint().height() * 2);
        // Tab into a field scrolled out of sight brings it into view.
        connect(qApp, &QApplication::focusChanged, PlanScroll, [this](QWidget*, QWidget* now) {
            if (now && Plan->isAncestorOf(now))
                PlanScroll->ensureWidgetVisible(now);
        });
        planSplit_ = new QSplitter(Qt::Vertical, this);
        planSplit_->setObjectName(QStringLiteral("PlanSplitter"));
        planSplit_->addWidget(PlanScroll);
        planSplit_->addWidget(results);
        planSplit_->setStretchFactor(0, 0);
        planSplit_->setStretchFactor(1, 1);
        planSplit_->setChildrenCollapsible(false);
        layout->addWidget(planSplit_, 1);
        // Until the user moves the handle, a plan that needs more or less
        // height (insurance, an adjustable rate, another file) gets it.
        connect(planSplit_, &QSplitter::splitterMoved, this, [this] { planHeightChosen_ = true; });
        // Before the first show the heights are not real yet; showEvent shares them then.
        connect(Plan, &PlanPanel::planChanged, this, [this] {
            if (chartBuilt_)
                sharePlanHeight();
        });
    } else {
        layout->addWidget(results, 1);
    }
    layout->addWidget(Totals);
    layout->addWidget(Comparison);
    layout->addWidget(TotalsNote);
    layout->addWidget(Status);
    layout->addLayout(buttons);

    for (QRadioButton* b : {WithButton, WithoutButton, ExactButton, LenderButton, MonthlyButton, YearlyButton})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                refresh();
        });
    // Moving the current row moves the chart's mark and readout to that row's month.
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { readOutCurrentRow(); });

    // Reading order: the switches left to right, the plan, the table, the buttons.
    std::vector<QWidget*> order = {WithButton, WithoutButton, ExactButton, LenderButton, MonthlyButton, YearlyButton};
    // The plan's widgets are taken as they are; the later list skips null pointers, because the
    // plan buttons and the Compare button exist only with a plan.
    if (Plan)
        for (QWidget* w : std::initializer_list<QWidget*>{Plan->PlanName, Plan->LoanAmount, Plan->LoanRate, Plan->LoanTerm,
                                                          Plan->FirstMonth, Plan->FirstYear, Plan->Events,
                                                          Plan->AddKind, Plan->AddButton, Plan->EditButton, Plan->RemoveButton,
                                                          Plan->Insurance, Plan->PropertyValue, Plan->Premium,
                                                          Plan->Adjustable, Plan->AdjustableButton})
            order.push_back(w);
    for (QWidget* w : std::initializer_list<QWidget*>{Table, ExportButton, PrintButton, OpenPlanButton,
                                                      SavePlanButton, CompareButton, HelpButton, CloseButton})
        if (w)
            order.push_back(w);
    // Each widget is chained to the one before it, so the order runs through the whole list in one
    // pass.
    for (std::size_t k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);

    // Column widths come first, because the sizing below reads the table's minimum and maximum
    // width.
    fixTableWidth();
    // Wide enough for the whole plan, and for the whole table beside the
    // chart, where the screen has room; no higher than the screen below a
    // title bar.
    int least = minimumSizeHint().width();
    if (Plan)
        least = std::max(least, Plan->sizeHint().width() + PlanScroll->verticalScrollBar()->sizeHint().width() +
                                    layout->contentsMargins().left() + layout->contentsMargins().right());
    const int whole = least + Table->maximumWidth() - Table->minimumWidth();
    const QScreen* shown = screen();
    // Without a screen, the rectangle is made large enough that neither clamp below takes effect.
    const QRect room = shown ? shown->availableGeometry() : QRect(0, 0, whole, kOpenHeight + kTitleBarRoom);
    // The width is at least 1100 and at most the screen's width; the height is 900, less on a
    // screen that has no room for it.
    resize(std::min(room.width(), std::max(1100, whole)), std::min(kOpenHeight, room.height() - kTitleBarRoom));
    // This fills the table and labels; the chart stays unbuilt until showEvent.
    refresh();
    Table->setFocus();
}

TScheduleForm::~TScheduleForm() = default;

// Recalculates both models from the panel's plan. An error in either model leaves the old runs and
// greys them; otherwise it stores four runs and their extra columns and redraws.
void TScheduleForm::recompute()
{
    if (!Plan)
        return;
    const plan::Plan& p = Plan->plan();
    const plan::PlanResult exact = plan::ComputeRuns(p, plan::Model::Exact);
    const plan::PlanResult lender = plan::ComputeRuns(p, plan::Model::Lender);
    // The exact model's error is reported when both fail.
    if (const std::optional<plan::PlanError>& error = exact.error ? exact.error : lender.error) {
        setDescribedText(PlanMessage, qtx("Plan"),
                         qs(error->message.Text(settings_)) + qtx(". The figures below are of the plan before."));
        showEarlier(true);
        return;
    }
    // An event or the name changed while a loan field still does not read:
    // the figures are of the texts before it.
    const QString& unread = Plan->unreadField();
    setDescribedText(PlanMessage, qtx("Plan"),
                     unread.isEmpty() ? QString() : unread + qtx(". The figures below are of the plan before."));
    // This message is given to any run that never pays the loan off.
    const char* never = tx("This run never pays the loan off");
    schedule_.plan = p;
    schedule_.exactWith = schedule::ScheduleRunOf(exact.with, Model::Exact, Which::WithPrepayment, never);
    schedule_.exactWithout = schedule::ScheduleRunOf(exact.without, Model::Exact, Which::WithoutPrepayment, never);
    schedule_.lenderWith = schedule::ScheduleRunOf(lender.with, Model::Lender, Which::WithPrepayment, never);
    schedule_.lenderWithout = schedule::ScheduleRunOf(lender.without, Model::Lender, Which::WithoutPrepayment, never);
    // The rate column appears in all four runs when the plan has rate changes or an adjustable
    // rate, and the insurance column when it has insurance.
    const bool rate = !p.rateChanges.empty() || p.adjustable;
    const bool insurance = p.insurance.has_value();
    for (const Model m : {Model::Exact, Model::Lender})
        for (const Which w : {Which::WithPrepayment, Which::WithoutPrepayment}) {
            const plan::PlanResult& result = m == Model::Exact ? exact : lender;
            const plan::PlanRun& run = w == Which::WithPrepayment ? result.with : result.without;
            // extras_ is indexed [model][run]: 0 for exact or with prepayment, 1 for lender's or
            // without.
            RunExtras& extras = extras_[m == Model::Exact ? 0 : 1][w == Which::WithPrepayment ? 0 : 1];
            extras = RunExtras{};
            extras.showRate = rate;
            extras.showInsurance = insurance;
            for (const plan::PlanRow& r : run.rows) {
                // Each row gets the rate of its rate step; at() checks that step index against the
                // run's list.
                extras.rate.push_back(run.rateSteps.at(static_cast<std::size_t>(r.rateStep)).rate);
                extras.insurance.push_back(r.insurance);
            }
        }
    // Slot 0 holds the exact model's insurance dates and slot 1 the lender's, read by
    // insuranceDates.
    insuranceDates_[0] = exact.insurance;
    insuranceDates_[1] = lender.insurance;
    setDescribedText(Inputs, qtx("Loan"), inputsText());
    // Set directly rather than through showEarlier, because refresh and paintEarlier both follow
    // anyway and the chart is built only once.
    earlier_ = !unread.isEmpty();
    refresh();
    paintEarlier();
    // A plan that gains a rate or insurance column needs new widths.
    fixTableWidth();
}

// Nothing happens when the state is unchanged. Otherwise the figures are repainted and, once the
// chart exists, it is redrawn grey or in colour.
void TScheduleForm::showEarlier(bool earlier)
{
    if (earlier == earlier_)
        return;
    earlier_ = earlier;
    paintEarlier();
    if (chartBuilt_)
        buildChart();
}

void TScheduleForm::paintEarlier()
{
    const QString description = earlier_ ? qtx(kEarlierCalculation) : QString();
    const QPalette system = QApplication::palette(this);
    for (QLabel* figures : {Totals, Comparison, Readout}) {
        // When earlier_ is false, the label gets an empty palette and goes back to the inherited
        // colours.
        QPalette pal;  // inherits every role it does not set
        if (earlier_)
            pal.setColor(QPalette::WindowText, colour::mutedOn(system.color(QPalette::WindowText),
                                                               system.color(QPalette::Window)));
        figures->setPalette(pal);
        figures->setAccessibleDescription(description);
    }
    QPalette table;
    if (earlier_) {
        const QColor grey = colour::mutedOn(system.color(QPalette::Text), system.color(QPalette::Base));
        // Rows alternate between Base and AlternateBase, so the grey is chosen to read on both;
        // only the Active and Inactive groups are set.
        const QColor onBoth = readableOn(grey, system.color(QPalette::AlternateBase), kDimContrast);
        for (auto group : {QPalette::Active, QPalette::Inactive})
            table.setColor(group, QPalette::Text, onBoth);
    }
    Table->setPalette(table);
    Table->setAccessibleDescription(description);
    Chart->setAccessibleDescription(description);
}

const std::optional<plan::InsuranceDates>& TScheduleForm::insuranceDates() const
{
    // Slot 0 or 1 of insuranceDates_, whichever the Exact switch selects.
    return insuranceDates_[currentModel() == Model::Exact ? 0 : 1];
}

// Collects the marks for the chart from the selected model's with-prepayment run, whichever run
// the table shows.
PlanMarks TScheduleForm::planMarks() const
{
    PlanMarks marks;
    if (!schedule_.plan)
        return marks;
    const Count first = schedule_.plan->loan.firstPayment;
    if (const std::optional<plan::InsuranceDates>& dates = insuranceDates()) {
        // Dates are payment numbers counted from 1, with 0 meaning none, so the month index is
        // first + n - 1: a first payment at month index 300 and an end at payment 120 give 419.
        marks.insuranceEnds = dates->ends ? first + dates->ends - 1 : 0;
        marks.insuranceRequest = dates->request ? first + dates->request - 1 : 0;
    }
    const Model model = currentModel();
    const RunExtras* extras = extrasOf(model, Which::WithPrepayment);
    const ScheduleRun& with = schedule_.run(model, Which::WithPrepayment);
    if (extras && extras->showRate) {
        const std::string* previous = nullptr;
        for (std::size_t k = 0; k < with.rows.size(); ++k) {
            // Only the first row of each run of equal rate texts gives a mark: rates 6.5, 6.5, 7.0
            // give two marks.
            const std::string& rate = extras->rate[k].text;
            if (previous && *previous == rate)
                continue;
            previous = &rate;
            double percent = 0;
            // percent stays 0 when the text does not begin with a number.
            std::from_chars(rate.data(), rate.data() + rate.size(), percent);
            marks.rateSteps.emplace_back(with.rows[k].monthIndex, percent);
        }
    }
    return marks;
}

const RunExtras* TScheduleForm::extrasOf(Model model, Which which) const
{
    const RunExtras& extras = extras_[model == Model::Exact ? 0 : 1][which == Which::WithPrepayment ? 0 : 1];
    // A null result means the run shows no extra column, so callers test one pointer rather than
    // both flags.
    return extras.showRate || extras.showInsurance ? &extras : nullptr;
}

// Compares the two runs of the current model. It returns empty without a plan or when either run
// has a message, and refresh then hides the label.
QString TScheduleForm::comparisonText() const
{
    if (!Plan)
        return {};
    const Model model = currentModel();
    const ScheduleRun& with = schedule_.run(model, Which::WithPrepayment);
    const ScheduleRun& without = schedule_.run(model, Which::WithoutPrepayment);
    if (with.message || without.message)
        return {};
    auto money = [&](const ScheduleRun& run, Real v) { return qs(CurrencyText(run.dollars(v), settings_)); };
    // Example: 300 payments with the extras and 360 without give 60 months saved. The saved
    // interest is formatted with the with-prepayment run's dollars.
    const Count months = without.months - with.months;
    QString text = qtx("With the extras: interest %1 over %2 payments. Without: %3 over %4. Saved: %5")
                       .arg(money(with, with.totalInterest), QString::number(with.months),
                            money(without, without.totalInterest), QString::number(without.months),
                            money(with, without.totalInterest - with.totalInterest));
    // One month reads as words; any other count, 0 included, reads as a number.
    text += months == 1 ? qtx(" and one month.")
                        : qtx(" and %1 months.").arg(months);
    const std::optional<plan::InsuranceDates>& dates = insuranceDates();
    if (dates && schedule_.plan) {
        const Count first = schedule_.plan->loan.firstPayment;
        auto when = [&](Count payment) {
            // Payment 0 reads as never; payment n falls in month first + n - 1, as in planMarks.
            return payment == 0 ? qtx("never")
                                : qtx("after payment %1 (%2)")
                                      .arg(payment)
                                      .arg(qs(schedule::MonthYearText(first + payment - 1)));
        };
        text += qtx(" Mortgage insurance ends by itself %1; you may ask to cancel it %2 with the "
                               "extras, %3 without.")
                    .arg(when(dates->ends), when(dates->request), when(dates->requestWithout));
    }
    return text;
}

Model TScheduleForm::currentModel() const { return ExactButton->isChecked() ? Model::Exact : Model::Lender; }

// The model comes from the Exact switch and the run from the With switch; the Yearly switch is
// read only by the table model.
const ScheduleRun& TScheduleForm::currentRun() const
{
    return schedule_.run(currentModel(), WithButton->isChecked() ? Which::WithPrepayment : Which::WithoutPrepayment);
}

void TScheduleForm::fixTableWidth()
{
    // As wide as the widest text of any run in either view, so that the
    // table, and the chart beside it, stay put when the switches change.
    const QFontMetrics cells(Table->font());
    const QFontMetrics header(Table->horizontalHeader()->font());
    // Each column gets two zeros' width of padding beyond its widest text.
    const int pad = cells.horizontalAdvance(QStringLiteral("00"));
    std::vector<int> widths;
    for (const Model m : {Model::Exact, Model::Lender})
        for (const Which w : {Which::WithPrepayment, Which::WithoutPrepayment}) {
            const std::vector<int> run = ScheduleTableModel::columnWidths(
                schedule_.run(m, w), extrasOf(m, w), settings_, [&](const QString& text, bool isHeader) {
                    return (isHeader ? header : cells).horizontalAdvance(text) + pad;
                });
            // The widths are merged over all four runs, so a column that only one run has is still
            // counted.
            widths.resize(std::max(widths.size(), run.size()), 0);
            for (std::size_t c = 0; c < run.size(); ++c)
                widths[c] = std::max(widths[c], run[c]);
        }
    // The vertical scroll bar's width is always counted, so a table that starts to scroll is not
    // cut off.
    const int frame = 2 * Table->frameWidth() + Table->verticalScrollBar()->sizeHint().width();
    int width = frame;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        Table->setColumnWidth(static_cast<int>(c), widths[c]);
        width += widths[c];
    }
    // On a screen too narrow for the whole table beside the chart (German and
    // French headers run long), the table gives up width and scrolls, down to
    // half of it or its first three columns, whichever is wider.
    int least = frame;
    for (std::size_t c = 0; c < std::min<std::size_t>(3, widths.size()); ++c)
        least += widths[c];
    least = std::min(width, std::max(least, width / 2));
    const int before = Table->maximumWidth();
    Table->setMinimumWidth(least);
    Table->setMaximumWidth(width);
    // The splitter is asked for the table's full width first and gives the chart what remains,
    // while respecting the minimum sizes of both.
    split_->setSizes({width, 0});
    // New columns widen an open window as far as the screen allows; a window
    // the user made narrow stays so through other edits.
    if (isVisible() && width > before)
        if (const QScreen* shown = screen()) {
            const int room = shown->availableGeometry().right() - frameGeometry().right();
            if (room > 0)
                resize(this->width() + std::min(room, width - before), height());
        }
}

// Puts the current run into the table, rewrites the model note, totals, comparison and totals
// note, and then redraws the chart and readout.
void TScheduleForm::refresh()
{
    const ScheduleRun& run = currentRun();
    model_->show(&run, YearlyButton->isChecked(), extrasOf(run.model, run.which));
    if (model_->rowCount() > 0)
        Table->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);

    QString note;
    if (run.message) {
        note = qs(run.message->Text(settings_));
    } else if (run.inCents()) {
        // The lender's run is compared with the exact run of the same kind: 361 lender's payments
        // against 360 exact give one more.
        const ScheduleRun& exact = schedule_.run(Model::Exact, run.which);
        const Count more = run.months - exact.months;
        // TRANSLATORS: "one" payment more or fewer than the exact schedule.
        const QString count = more == 1 || more == -1 ? qtx("one") : QString::number(std::abs(more));
        note = qtx("A lender's statement: whole cents, each month's interest rounded half up. ");
        note += more == 0 ? qtx("It takes the same %1 payments as the exact schedule.").arg(run.months)
                          : (more > 0 ? qtx("It takes %1 payments, %2 more than the exact schedule (%3).")
                                      : qtx("It takes %1 payments, %2 fewer than the exact schedule (%3)."))
                                .arg(run.months)
                                .arg(count)
                                .arg(exact.months);
    } else {
        note = qtx("Exact figures: the calculation's own values, rounded only for display.");
    }
    setDescribedText(ModelNote, qtx("About these figures"), note);
    setDescribedText(Totals, qtx("Totals"), totalsText());
    setDescribedText(Comparison, qtx("Compared"), comparisonText());
    // The label takes no space when there is nothing to compare.
    Comparison->setVisible(!Comparison->text().isEmpty());
    // Each exact row is rounded to the cent on its own; the lender's rows are whole cents and add up.
    setDescribedText(
        TotalsNote, qtx("About the totals"),
        run.message ? QString()
        : run.inCents()
            ? qtx("The rows are whole cents and add up to these totals.")
            : qtx("Each row's amounts are rounded to the cent, so the rows shown, copied or saved as CSV "
                             "need not add up to these totals to the cent; the spreadsheet file keeps the exact "
                             "values."));
    // Before the window is shown the chart would be laid out twice: at a
    // default size, then at its own.
    if (chartBuilt_)
        buildChart();
    // This comes last, because its mark needs the chart as just drawn.
    readOutCurrentRow();
}

// Only the first show builds the chart; later shows only pass the event on.
void TScheduleForm::showEvent(QShowEvent* event)
{
    if (!chartBuilt_) {
        chartBuilt_ = true;
        // Heights are real only now, so the plan's share is set before the chart is drawn at its
        // final size.
        sharePlanHeight();
        buildChart();
        readOutCurrentRow();
    }
    QDialog::showEvent(event);
}

// Sizes the plan pane unless there is no plan or the user has moved the handle.
void TScheduleForm::sharePlanHeight()
{
    if (!planSplit_ || planHeightChosen_)
        return;
    // The sizes as they are now: a plan just opened or edited changes them,
    // and the layouts pass that up one by one, nested ones last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QLayout* nested : Plan->findChildren<QLayout*>())
        nested->invalidate();
    // The whole plan where it takes at most about half of the height; else it
    // scrolls, and the rest goes to the table and the chart.
    const int total = planSplit_->height() - planSplit_->handleWidth();
    // The plan gets its full hint, capped at 55% of the height but never below its minimum: a
    // total of 800 caps it at 440, so a hint of 600 gives 440 to the plan and 360 to the results.
    const int plan = std::min(PlanScroll->widget()->sizeHint().height(),
                              std::max(PlanScroll->minimumHeight(), total * 11 / 20));
    planSplit_->setSizes({plan, total - plan});
}

void TScheduleForm::changeEvent(QEvent* event)
{
    // The chart takes its colours from the palette: a theme changed while
    // the window is open recolours it.
    if (event->type() == QEvent::PaletteChange) {
        // Grey figures are derived from the system palette, so they are recomputed for the new
        // theme.
        if (earlier_)
            paintEarlier();
        if (chartBuilt_)
            buildChart();
    }
    QDialog::changeEvent(event);
}

bool TScheduleForm::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Tab leaves the table too, as it leaves a text box.
    if (watched == Table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Backtab is what Shift+Tab arrives as, so both keys are checked.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // The key is consumed, so the table never sees it as a move between cells.
            focusNextPrevChild(!back);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TScheduleForm::headAsPlan()
{
    headAsPlan_ = true;
    // The heading is recomputed at once, so a caller needs no refresh.
    setDescribedText(Inputs, qtx("Loan"), inputsText());
}

QString TScheduleForm::inputsText() const
{
    if (schedule_.plan) {
        const plan::Plan& p = *schedule_.plan;
        // The amount is parsed with default regional settings; when it does not parse, the text is
        // shown as stored.
        const std::optional<Real> loan = StringToReal(p.loan.amount.text, RegionalSettings{});
        const ScheduleRun& without = schedule_.exactWithout;
        // Extras and rate changes are counted together as events.
        const std::size_t events = p.extras.size() + p.rateChanges.size();
        QString text = qtx("%1: loan of %2 at %3 percent over %4 months, first payment %5; ")
                           .arg(headAsPlan_ ? qtx("Plan") : qtx(schedule_.screen->title),
                                loan ? qs(CurrencyText(*loan, settings_)) : qs(p.loan.amount.text),
                                TypedDecimal(p.loan.rate, settings_), QString::number(p.loan.term),
                                qs(schedule::MonthYearText(p.loan.firstPayment)));
        text += events == 0   ? qtx("no extra payments or rate changes")
                : events == 1 ? qtx("one event")
                              : qtx("%1 events").arg(events);
        if (p.insurance)
            text += qtx(", mortgage insurance");
        // The first payment shown comes from the exact run without prepayment, whichever run the
        // table shows.
        if (!without.rows.empty())
            text += qtx(". First monthly payment (PI): %1.")
                        .arg(qs(CurrencyText(without.dollars(without.rows.front().payment), settings_)));
        return text;
    }
    const PrepaymentRuns& t = schedule_.terms;
    // Without a plan, the rate is the text of the screen's AnnRte field as typed, trimmed, indexed
    // through fieldIndex's result.
    const int rate = fieldIndex(schedule_.screen->fields, "AnnRte");
    return qtx(
               "%1: loan of %2 at %3 percent over %4 months, first payment %5; prepayment %6 a month "
               "from payment %7. Monthly payment (PI): %8.")
        .arg(qtx(schedule_.screen->title), qs(CurrencyText(t.loan, settings_)),
             qs(schedule_.texts[static_cast<std::size_t>(rate)]).trimmed(), QString::number(t.termMonths),
             qs(schedule::MonthYearText(t.startIndex)), qs(CurrencyText(t.prepay, settings_)),
             QString::number(t.prepayStart), qs(CurrencyText(t.payment, settings_)));
}

QString TScheduleForm::totalsText() const
{
    const ScheduleRun& run = currentRun();
    if (run.message)
        return {};
    // Without a plan, the rate is the text of the screen's AnnRte field as typed, trimmed, indexed
    // through fieldIndex's result.
    const schedule::Totals t = schedule::TotalsOf(run);
    // Premiums are paid beside the loan: in all that is paid, and on their own.
    Real premiums = 0;
    const RunExtras* extras = extrasOf(run.model, run.which);
    // Premiums are summed only where the run shows its insurance column; otherwise they stay 0 and
    // the Insurance part is left out.
    if (extras && extras->showInsurance)
        for (const Real p : extras->insurance)
            premiums += p;
    QString text = qtx("Interest: %1     Paid in all: %2     Months: %3     Last payment: %4")
                       .arg(qs(CurrencyText(run.dollars(t.interest), settings_)),
                            qs(CurrencyText(run.dollars(t.paid + premiums), settings_)), QString::number(t.months),
                            qs(schedule::MonthYearText(t.endIndex)));
    if (extras && extras->showInsurance)
        text += qtx("     Insurance: %1").arg(qs(CurrencyText(run.dollars(premiums), settings_)));
    return text;
}

QString TScheduleForm::viewText() const
{
    // One sentence on the three switches, used by the export's header lines and the printout.
    return qtx("%1, %2, %3 view.")
        .arg(WithButton->isChecked() ? qtx("With prepayment") : qtx("Without prepayment"),
             ExactButton->isChecked() ? qtx("exact figures")
                                      : qtx("lender's figures (whole cents)"),
             YearlyButton->isChecked() ? qtx("yearly") : qtx("monthly"));
}

// Draws the selected model's chart in the window's palette colours, greyed when earlier_ is set.
// It does nothing when the chart module has no drawView.
void TScheduleForm::buildChart()
{
    if (!chartModule_.drawView)
        return;
    const QPalette& pal = palette();
    const PlanMarks marks = planMarks();
    chart::Picture picture =
        SchedulePicture(schedule_, currentModel(), pal.color(QPalette::Base), pal.color(QPalette::Text),
                        pal.color(QPalette::Mid), &marks, qs(settings_.decimalSeparator));
    if (earlier_)
        GreyPicture(picture, colour::mutedOn(pal.color(QPalette::Text), pal.color(QPalette::Base)));
    // The chart reports the pointer's position in years: NaN means it left the chart, and the
    // readout goes back to the table's current row.
    picture.pointed = [this](qreal x) {
        if (std::isnan(x))
            readOutCurrentRow();
        else
            readOut(ChartMonth(x));
    };
    chartModule_.drawView(Chart, &picture);
}

// Shows the readout for one month and moves the chart's mark there; an empty readout means no such
// month and clears the mark with NaN.
void TScheduleForm::readOut(Count monthIndex)
{
    const QString text = ChartReadout(schedule_, currentModel(), monthIndex, settings_);
    setDescribedText(Readout, qtx("Chart readout"), text);
    if (chartModule_.markView)
        chartModule_.markView(Chart, text.isEmpty() ? std::nan("") : ChartYears(monthIndex));
}

void TScheduleForm::readOutCurrentRow()
{
    const QModelIndex current = Table->currentIndex();
    if (!current.isValid() || model_->rowCount() == 0) {
        setDescribedText(Readout, qtx("Chart readout"), {});
        if (chartModule_.markView)
            chartModule_.markView(Chart, std::nan(""));
        return;
    }
    const int row = current.row();
    // In the monthly view, the Month column holds the month index itself.
    if (!model_->yearly()) {
        readOut(model_->count(row, static_cast<int>(schedule::Column::Month)));
        return;
    }
    // A year reads out at its last payment.
    const Count year = model_->count(row, static_cast<int>(schedule::Column::Number));
    // The year's last payment is found by scanning the whole run; a year with no row leaves 0.
    Count last = 0;
    for (const schedule::Row& r : model_->run()->rows)
        if (schedule::YearOf(r.monthIndex) == year)
            last = r.monthIndex;
    readOut(last);
}

QString TScheduleForm::selectedRowsText() const
{
    // A set gathers each row once, whatever number of its cells are selected, and sorts rows top
    // to bottom whatever the selection order.
    std::set<int> rows;
    for (const QModelIndex& index : Table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty())
        return {};
    // The header line comes first and every line ends in a newline, so the text pastes as a block
    // of rows.
    QStringList lines{model_->headerTexts().join(QLatin1Char('\t'))};
    for (const int row : rows)
        lines << model_->rowTexts(row).join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList TScheduleForm::exportLines() const
{
    // Header lines written above the table in the spreadsheet export.
    return {qtx("Payment schedule"), inputsText(), viewText(), ModelNote->text()};
}

// Saves what the table shows. CSV needs no extra lines, while the spreadsheet also gets
// exportLines. saveWhole runs only when building the bytes did not fail. Status reports the
// outcome either way, and the result is empty on success.
QString TScheduleForm::exportTo(const QString& path, ExportFormat format)
{
    QByteArray bytes;
    QString failure;
    if (format == ExportFormat::Csv) {
        bytes = QByteArray::fromStdString(CsvTextOf(*model_));
    } else {
        bytes = XlsxOf(*model_, exportLines(), settings_, &failure);
        if (!failure.isEmpty())
            failure = qtx("The schedule could not be saved to %1: %2")
                          .arg(QDir::toNativeSeparators(path), failure);
    }
    if (failure.isEmpty())
        failure = saveWhole(path, bytes);
    setDescribedText(Status, qtx("Status"),
                     failure.isEmpty() ? qtx("Saved to %1").arg(QDir::toNativeSeparators(path))
                                       : failure + QLatin1Char('.'));
    return failure;
}

QString TScheduleForm::suggestedFileName(ExportFormat format) const
{
    const PrepaymentRuns& t = schedule_.terms;
    const int rate = fieldIndex(schedule_.screen->fields, "AnnRte");
    // The loan in whole dollars and the rate as typed: runs of other loans do
    // not overwrite each other. Figures with a point whatever the regional
    // settings, as a comma reads as a separator in many places a name goes.
    Real loan = t.loan;
    QString rateText = qs(schedule_.texts[static_cast<std::size_t>(rate)]).trimmed();
    // Only the screen's typed rate is changed to a point; a plan's rate text replaces it unchanged
    // below.
    rateText.replace(qs(settings_.decimalSeparator), QStringLiteral("."));
    Count term = t.termMonths;
    if (schedule_.plan) {
        loan = StringToReal(schedule_.plan->loan.amount.text, RegionalSettings{}).value_or(loan);
        rateText = qs(schedule_.plan->loan.rate.text);
        term = schedule_.plan->loan.term;
    }
    // TRANSLATORS: the export's default file name: words joined by hyphens, no spaces. %1 is the loan in
    // whole dollars, %2 the rate in percent (with a point), %3 the term in months.
    QString name = qtx("schedule-loan-%1-rate-%2-term-%3")
                       .arg(QString::number(static_cast<long long>(std::llround(static_cast<double>(loan)))),
                            rateText, QString::number(term));
    if (WithButton->isChecked()) {
        const std::vector<PlanEvent> events = schedule_.plan ? EventsOf(*schedule_.plan) : std::vector<PlanEvent>{};
        // Only a plan whose one event is a monthly extra names its amount; any other plan with
        // events names how many it has.
        const bool oneMonthly = events.size() == 1 && events[0].kind == PlanEvent::Kind::Extra &&
                                events[0].extra.kind == plan::ExtraKind::Monthly;
        if (oneMonthly || (!schedule_.plan && t.prepay > 0)) {
            const Real prepay = oneMonthly ? StringToReal(events[0].extra.amount.text, RegionalSettings{}).value_or(0)
                                           : t.prepay;
            QString amount = QString::number(static_cast<double>(prepay), 'f', 2);
            // 150.00 becomes 150, while 150.50 keeps its cents.
            if (amount.endsWith(QLatin1String(".00")))
                amount.chop(3);
            // TRANSLATORS: added to the export's file name: the monthly extra payment, with a point.
            name += qtx("-prepay-%1").arg(amount);
        } else if (!events.empty()) {
            // TRANSLATORS: added to the export's file name: how many events the plan has.
            name += qtx("-%1-events").arg(events.size());
        }
    }
    // TRANSLATORS: the next three are added to the export's file name.
    if (WithoutButton->isChecked())
        name += qtx("-without");
    if (LenderButton->isChecked())
        name += qtx("-cents");
    if (YearlyButton->isChecked())
        name += qtx("-yearly");
    // Nothing a file system refuses, and no spaces a translation may bring.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Runs of whitespace become a single hyphen.
    name.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral("-"));
    return exportFilePath(name, format);
}

void TScheduleForm::ExportButtonClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QStringList filters = exportFilters();
    // The first filter decides the suggested file's extension; after the dialog, the chosen path's
    // extension decides the format, and the filter decides only when the extension does not.
    QString filter = filters.front();
    const QString chosen = QFileDialog::getSaveFileName(
        this, qtx("Export Schedule"),
        QDir(folder).filePath(suggestedFileName(exportFormatOfFilter(filter))), filters.join(QStringLiteral(";;")),
        &filter);
    if (chosen.isEmpty())
        return;
    const ExportFormat format = exportFormatOfPath(chosen, exportFormatOfFilter(filter));
    const QString failure = exportTo(exportFilePath(chosen, format), format);
    if (!failure.isEmpty())
        showApplicationError(this, qtx(kExportFailedTitle), failure);
}

// Printing works before the window is shown, because the chart is built here when showEvent has
// not built it.
int TScheduleForm::printTo(QPrinter& printer)
{
    if (!chartBuilt_) {
        chartBuilt_ = true;
        buildChart();
    }
    printer.setDocName(qtx("QM Schedule"));
    SchedulePrintout printout;
    const QString totals = totalsText();
    // Paragraph order: loan, plan events, model note, view and totals, comparison when there is
    // one, totals note.
    printout.paragraphs = {inputsText()};
    if (schedule_.plan)
        for (const QString& line : EventLines(*schedule_.plan, settings_))
            printout.paragraphs << line;
    printout.paragraphs << ModelNote->text() << viewText() + QLatin1Char(' ') + totals;
    if (!Comparison->text().isEmpty())
        printout.paragraphs << Comparison->text();
    printout.paragraphs << TotalsNote->text();
    if (chartModule_.renderView)
        printout.chart = [this](QPainter& painter, const QRectF& target) {
            // On paper: dark on white whatever the screen's theme, and no mark.
            const PlanMarks marks = planMarks();
            const chart::Picture paper =
                SchedulePicture(schedule_, currentModel(), Qt::white, Qt::black, QColor(0xC0, 0xC0, 0xC0), &marks,
                                qs(settings_.decimalSeparator));
            // The paper picture is drawn into the on-screen view and rendered from it, so
            // buildChart and readOutCurrentRow must follow to restore the window's own picture and
            // mark.
            chartModule_.drawView(Chart, &paper);
            if (chartModule_.markView)
                chartModule_.markView(Chart, std::nan(""));
            chartModule_.renderView(Chart, &painter, &target);
            buildChart();
            readOutCurrentRow();
        };
    printout.table = model_;
    return PrintSchedule(printer, printout);
}

void TScheduleForm::PrintButtonClick()
{
    // A high-resolution printer; a negative page count from printTo is reported as a failure.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(qtx("Print Schedule"));
    suggestPdfFile(dialog, qtx("Schedule"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printTo(printer) < 0)
        showApplicationError(this, qtx(kPrintingFailedTitle), qtx("The schedule could not be printed"));
}

QString TScheduleForm::helpText()
{
    return qtx(
        "The loan month by month, with the extra payment (prepayment) and without it.\n\n"
        "What the columns mean:\n"
        "- Payment: the regular monthly payment of principal and interest (PI). The last one is whatever is "
        "left plus its interest, so it is usually smaller.\n"
        "- Interest: the part of the payment that pays the month's interest, the balance times the annual "
        "rate divided by 12.\n"
        "- Principal: the rest of the payment; it lowers the balance.\n"
        "- Prepayment: the extra payment; all of it lowers the balance.\n"
        "- Rate (%): the annual rate in force, in plans that change it; by year, the rate at the year's end.\n"
        "- Insurance: the mortgage insurance premium paid with the payment; it does not lower the balance.\n"
        "- Balance: what is still owed after the month's payments.\n\n"
        "The totals: the interest paid over the whole loan, everything paid, how many payments and the last "
        "one. The interest the prepayment saves is the difference between the totals of the two runs.\n\n"
        "Exact figures are the calculation's own values, rounded only for display, so rounded rows need not "
        "add up to the totals to the cent. Lender's figures are what a lender's statement shows: whole cents, "
        "each month's interest rounded half up; they add up, and the loan may take one payment more or fewer. "
        "Yearly shows each calendar year's sums and the balance at its end.\n\n"
        "The plan: change the loan's fields, and add, edit or remove events; every change recomputes at once. "
        "A monthly extra is paid with every payment of a range, a yearly one with the payment of a calendar "
        "month, a one-time extra once; a recast lowers the payment after it and keeps the term. Every two weeks "
        "pays half the payment each 14 days, which amounts to about one extra payment a year. A rate change, or "
        "an adjustable rate (an index plus a margin, within its caps), recomputes the payment over the months "
        "left. With mortgage insurance, the premium ends by itself once the original schedule's balance is at "
        "78% of the property's value (or at mid-term); you may ask to cancel it once your balance is at 80%, "
        "which extra payments bring sooner: the chart marks both dates.\n\n"
        "Save Plan (Ctrl+S), Save As (Ctrl+Shift+S) and Open Plan (Ctrl+O) keep the plan in a .qmplan file, which "
        "quillmere-calc plan reads too; a * in the title marks changes not saved. Add to Comparison sets this plan "
        "beside other plan files in Compare, two to four side by side (payment, payoff, interest, what is paid, "
        "insurance, interest saved), the best of each row marked and their balances in one chart.\n\n"
        "Tab moves between the switches, the table and the buttons; the arrow keys move in the table, Ctrl+C "
        "copies the selected rows with the header line. The chart reads out the month of the table's current "
        "row, or the month under the pointer. Export saves what is shown: a spreadsheet file (.xlsx) with numbers, dates and a totals row, or CSV, "
        "the standard form with '.' decimals that other programs read.");
}

void TScheduleForm::HelpButtonClick() { showInformation(this, qtx("Schedule and Plan Help"), helpText()); }

QString TScheduleForm::openPlanFile(const QString& path)
{
    // Without a plan there is no Files, and the call returns this message instead.
    if (!Files)
        return qtx("This schedule has no plan");
    return Files->open(path);
}

QString TScheduleForm::savePlanFile(const QString& path)
{
    if (!Files)
        return qtx("This schedule has no plan");
    const QString failure = Files->saveTo(path);
    // Only a failure is written to Status here.
    if (!failure.isEmpty())
        setDescribedText(Status, qtx("Status"), failure + QLatin1Char('.'));
    return failure;
}

void TScheduleForm::OpenPlanButtonClick() { Files->openWithDialog(); }

void TScheduleForm::SavePlanButtonClick() { Files->save(); }

// Close, Escape and the window's close button all end here; while the window is visible and has
// unsaved plan changes, Files may keep it open.
void TScheduleForm::done(int result)
{
    if (Files && isVisible() && !asked_ && !Files->mayClose())
        return;
    QDialog::done(result);
}

void TScheduleForm::closeWithoutAsking()
{
    // asked_ skips the unsaved-changes question for this close.
    asked_ = true;
    close();
}

// ---------------------------------------------------------------------------

// As wide as Calculate, Help and Print.
constexpr int kScheduleButtonWidth = 75;

QPushButton* addScheduleButton(TCalcForm& form)
{
    // The button goes into the screen's button bar at fixed coordinates, not into a layout.
    QWidget* bar = form.panel(form.layout().bands.buttonBar);
    auto* b = new QPushButton(qtx(N_("Schedule")), bar);
    b->setObjectName(QStringLiteral("ScheduleButton"));
    b->setAccessibleName(b->text());
    // As the frame's buttons look, centred in the free space between Print
    // and Main Menu.
    b->setFont(form.PrintButton->font());
    b->setPalette(form.PrintButton->palette());
    // Never the default, so Enter on the screen does not open the schedule.
    b->setAutoDefault(false);
    b->setDefault(false);
    const int freeLeft = form.PrintButton->geometry().right() + 1;
    const int freeRight = form.ExitButton->geometry().left();
    // Example: Print ending at 250 and Main Menu starting at 400 give freeLeft 251 and x = (251 +
    // 400 - 75) / 2 = 288.
    b->setGeometry((freeLeft + freeRight - kScheduleButtonWidth) / 2, kButtonTop, kScheduleButtonWidth,
                   kButtonHeight);
    b->show();
    // The button follows whichever frame button is last in that screen's tab order.
    QWidget* lastButton =
        form.layout().buttonOrder == ButtonTabOrder::MainMenuThenPrint ? form.PrintButton : form.ExitButton;
    QWidget::setTabOrder(lastButton, b);
    return b;
}

// Builds the schedule from the screen's current field texts. When the schedule carries a message
// it shows that and stops; otherwise it opens the window and blocks until the window closes.
void openSchedule(TCalcForm& form)
{
    const RegionalSettings& settings = appRegionalSettings();
    schedule::Schedule s = schedule::BuildSchedule(form.layout().screen, form.fieldTexts(), settings);
    if (const std::optional<FinalEvent>& message = s.message()) {
        const QString text = QString::fromStdString(message->text);
        if (message->kind == FinalEvent::Kind::Warning)
            showWarning(&form, text);
        else
            showApplicationError(&form, text);
        // As after Calculate: the field the message is about, ready to retype.
        if (QLineEdit* culprit = s.outcome.field.empty() ? nullptr : form.field(s.outcome.field)) {
            culprit->setFocus(Qt::OtherFocusReason);
            culprit->selectAll();
        }
        return;
    }
    // The window lives on the stack with the screen as parent; exec returns only once it is
    // closed.
    TScheduleForm window(std::move(s), settings, &form);
    // Modal over its screen (and the menu below it); plan windows stay usable.
    window.setWindowModality(Qt::WindowModal);
    window.exec();
}

}  // namespace qm
