#include "screens/schedule/ScheduleSource.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>

#include "core/format.h"
#include "frame/frame.h"
#include "frame/geometry.h"
#include "frame/look.h"
#include "frame/messages.h"
#include "frame/startup.h"
#include "screens/schedule/chart_module.h"

namespace qm {

using schedule::Model;
using schedule::ScheduleRun;
using schedule::Which;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

const char* const kMonthlyHeaders[7] = {"No.", "Month", "Payment", "Interest", "Principal", "Prepayment", "Balance"};
const char* const kYearlyHeaders[7] = {"Year",       "Payments",           "Payment", "Interest", "Principal",
                                       "Prepayment", "Balance at year end"};

// Colours a colour-blind reader can tell apart (Okabe and Ito), each series
// also with its own line style.
const QColor kWithColour{0x00, 0x72, 0xB2};       // blue
const QColor kWithoutColour{0xE6, 0x9F, 0x00};    // orange
const QColor kWithInterest{0x00, 0x9E, 0x73};     // bluish green
const QColor kWithoutInterest{0xD5, 0x5E, 0x00};  // vermillion

// Years as the chart's x axis: a payment in month m of year y stands at y + (m - 1) / 12.
qreal yearsAt(Count monthIndex) { return schedule::YearOf(monthIndex) + (schedule::MonthOf(monthIndex) - 1) / 12.0; }

QString& chartModulePath()
{
    static QString path;
    return path;
}

}  // namespace

// The chart module's entry points, or why it could not be loaded.
struct ChartModule {
    decltype(&qm_chart_create_view) createView = nullptr;
    decltype(&qm_chart_draw_view) drawView = nullptr;
    decltype(&qm_chart_render_view) renderView = nullptr;
    QString error;
};

QString chartModuleFile()
{
    if (chartModulePath().isEmpty())
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" QM_CHART_MODULE));
    return chartModulePath();
}

void setChartModuleFile(const QString& path) { chartModulePath() = path; }

namespace {

// Each file is tried once, and a module is never unloaded: charts drawn by
// it may live until the program ends.
const ChartModule& loadChartModule()
{
    static std::map<QString, ChartModule> tried;
    const QString file = chartModuleFile();
    const auto [at, first] = tried.try_emplace(file);
    ChartModule& module = at->second;
    if (!first)
        return module;
    // The loader's own text for a missing file names paths it made up on the way.
    if (!QFileInfo::exists(file)) {
        module.error = QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(file));
        return module;
    }
    QLibrary library(file);
    if (!library.load()) {
        module.error = library.errorString();
        return module;
    }
    // A missing symbol leaves no error string of its own.
    QString missing;
    auto entry = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function && missing.isEmpty())
            missing = QString::fromLatin1(name);
    };
    entry(module.createView, "qm_chart_create_view");
    entry(module.drawView, "qm_chart_draw_view");
    entry(module.renderView, "qm_chart_render_view");
    if (!missing.isEmpty()) {
        module = {};
        module.error = QStringLiteral("%1 has no function %2").arg(QDir::toNativeSeparators(file), missing);
    }
    return module;
}

}  // namespace

// ---------------------------------------------------------------------------

ScheduleTableModel::ScheduleTableModel(const RegionalSettings& settings, QObject* parent)
    : QAbstractTableModel(parent), settings_(settings)
{
}

void ScheduleTableModel::show(const ScheduleRun* run, bool yearly)
{
    beginResetModel();
    run_ = run;
    yearly_ = yearly;
    years_ = run && yearly ? schedule::YearlyRows(*run) : std::vector<schedule::YearRow>{};
    endResetModel();
}

int ScheduleTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !run_)
        return 0;
    return static_cast<int>(yearly_ ? years_.size() : run_->rows.size());
}

int ScheduleTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 7; }

QString ScheduleTableModel::amount(Real value) const { return qs(CurrencyText(run_->dollars(value), settings_)); }

QString ScheduleTableModel::cellText(int row, int column) const
{
    if (yearly_) {
        const schedule::YearRow& y = years_[static_cast<std::size_t>(row)];
        switch (column) {
        case 0: return QString::number(y.year);
        case 1: return QString::number(y.payments);
        case 2: return amount(y.payment);
        case 3: return amount(y.interest);
        case 4: return amount(y.principal);
        case 5: return amount(y.prepayment);
        case 6: return amount(y.balance);
        }
        return {};
    }
    const schedule::Row& r = run_->rows[static_cast<std::size_t>(row)];
    switch (column) {
    case 0: return QString::number(r.number);
    case 1: return qs(schedule::MonthYearText(r.monthIndex));
    case 2: return amount(r.payment);
    case 3: return amount(r.interest);
    case 4: return amount(r.principal);
    case 5: return amount(r.prepayment);
    case 6: return amount(r.balance);
    }
    return {};
}

QStringList ScheduleTableModel::rowTexts(int row) const
{
    QStringList cells;
    for (int c = 0; c < 7; ++c)
        cells << cellText(row, c);
    return cells;
}

QStringList ScheduleTableModel::headerTexts() const
{
    QStringList out;
    for (const char* h : yearly_ ? kYearlyHeaders : kMonthlyHeaders)
        out << QString::fromLatin1(h);
    return out;
}

QVariant ScheduleTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !run_)
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return cellText(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(column == 1 && !yearly_ ? Qt::AlignLeft | Qt::AlignVCenter
                                                                         : Qt::AlignRight | Qt::AlignVCenter));
    case Qt::ToolTipRole:
        // The last payment says what it absorbs.
        if (!yearly_ && row == rowCount() - 1)
            return QStringLiteral("The last payment: the balance left plus its interest");
        return {};
    default: return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= 7)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1((yearly_ ? kYearlyHeaders : kMonthlyHeaders)[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(section == 1 && !yearly_ ? Qt::AlignLeft | Qt::AlignVCenter
                                                                          : Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

// ---------------------------------------------------------------------------

TScheduleForm::TScheduleForm(schedule::Schedule s, const RegionalSettings& settings, QWidget* parent)
    : QDialog(parent), schedule_(std::move(s)), settings_(settings), chartModule_(loadChartModule())
{
    setObjectName(QStringLiteral("ScheduleForm"));
    setWindowTitle(QStringLiteral("QM Schedule"));
    // Above the screen that opened it, which stays on top itself.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setAccessibleName(QStringLiteral("Payment schedule"));

    auto* inputs = new QLabel(inputsText(), this);
    inputs->setObjectName(QStringLiteral("Inputs"));
    inputs->setWordWrap(true);
    inputs->setAccessibleName(QStringLiteral("Loan"));

    auto radio = [this](const char* name, const QString& text) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        return b;
    };
    auto group = [this](const QString& title, QRadioButton* first, QRadioButton* second) {
        auto* box = new QGroupBox(title, this);
        box->setAccessibleName(title);
        auto* l = new QHBoxLayout(box);
        l->addWidget(first);
        l->addWidget(second);
        auto* buttons = new QButtonGroup(box);
        buttons->addButton(first);
        buttons->addButton(second);
        first->setChecked(true);
        return box;
    };
    WithButton = radio("WithButton", QStringLiteral("&With prepayment"));
    WithoutButton = radio("WithoutButton", QStringLiteral("With&out prepayment"));
    ExactButton = radio("ExactButton", QStringLiteral("&Exact"));
    LenderButton = radio("LenderButton", QStringLiteral("&Lender's (whole cents)"));
    MonthlyButton = radio("MonthlyButton", QStringLiteral("&Monthly"));
    YearlyButton = radio("YearlyButton", QStringLiteral("&Yearly"));
    auto* switches = new QHBoxLayout;
    switches->addWidget(group(QStringLiteral("Run"), WithButton, WithoutButton));
    switches->addWidget(group(QStringLiteral("Figures"), ExactButton, LenderButton));
    switches->addWidget(group(QStringLiteral("View"), MonthlyButton, YearlyButton));

    ModelNote = new QLabel(this);
    ModelNote->setObjectName(QStringLiteral("ModelNote"));
    ModelNote->setWordWrap(true);
    ModelNote->setAccessibleName(QStringLiteral("About these figures"));

    model_ = new ScheduleTableModel(settings_, this);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setAccessibleName(QStringLiteral("Payment schedule table"));
    Table->setModel(model_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setAlternatingRowColors(true);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setResizeContentsPrecision(64);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->setWordWrap(false);
    auto* copy = new QAction(QStringLiteral("Copy"), Table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(selectedRowsText()); });
    Table->addAction(copy);

    if (chartModule_.createView) {
        Chart = chartModule_.createView(this);
    } else {
        // The rest of the window works without it.
        auto* why = new QLabel(QStringLiteral("The chart could not be shown: %1").arg(chartModule_.error), this);
        why->setTextFormat(Qt::PlainText);
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        Chart = why;
    }
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAccessibleName(QStringLiteral("Chart of the balance and the interest paid"));
    Chart->setMinimumSize(360, 280);
    Chart->setFocusPolicy(Qt::NoFocus);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(Table);
    split->addWidget(Chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);

    Totals = new QLabel(this);
    Totals->setObjectName(QStringLiteral("Totals"));
    Totals->setWordWrap(true);
    Totals->setAccessibleName(QStringLiteral("Totals"));
    Totals->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
        b->setAutoDefault(false);
        return b;
    };
    ExportButton = button("ExportButton", QStringLiteral("E&xport CSV..."));
    PrintButton = button("PrintButton", QStringLiteral("&Print..."));
    CloseButton = button("CloseButton", QStringLiteral("&Close"));
    connect(ExportButton, &QPushButton::clicked, this, &TScheduleForm::ExportButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TScheduleForm::PrintButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton);
    buttons->addWidget(PrintButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inputs);
    layout->addLayout(switches);
    layout->addWidget(ModelNote);
    layout->addWidget(split, 1);
    layout->addWidget(Totals);
    layout->addLayout(buttons);

    for (QRadioButton* b : {WithButton, WithoutButton, ExactButton, LenderButton, MonthlyButton, YearlyButton})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                refresh();
        });

    setTabOrder(WithButton, ExactButton);
    setTabOrder(ExactButton, MonthlyButton);
    setTabOrder(MonthlyButton, Table);
    setTabOrder(Table, ExportButton);
    setTabOrder(ExportButton, PrintButton);
    setTabOrder(PrintButton, CloseButton);

    resize(1080, 700);
    refresh();
    Table->setFocus();
}

TScheduleForm::~TScheduleForm() = default;

const ScheduleRun& TScheduleForm::currentRun() const
{
    return schedule_.run(ExactButton->isChecked() ? Model::Exact : Model::Lender,
                         WithButton->isChecked() ? Which::WithPrepayment : Which::WithoutPrepayment);
}

void TScheduleForm::refresh()
{
    const ScheduleRun& run = currentRun();
    model_->show(&run, YearlyButton->isChecked());
    // Columns as wide as their widest text, measured on the rows that hold
    // the widest amounts (the largest balance comes first, the largest
    // payment last) rather than on every row.
    int width = 2 * Table->frameWidth() + Table->verticalScrollBar()->sizeHint().width();
    const QFontMetrics cells(Table->font());
    const QFontMetrics header(Table->horizontalHeader()->font());
    const int rowCount = model_->rowCount();
    const int samples[] = {0, 1, rowCount / 2, rowCount - 2, rowCount - 1};
    const int pad = cells.horizontalAdvance(QStringLiteral("00"));
    for (int c = 0; c < model_->columnCount(); ++c) {
        int w = header.horizontalAdvance(model_->headerTexts().value(c)) + pad;
        for (const int r : samples)
            if (r >= 0 && r < rowCount)
                w = std::max(w, cells.horizontalAdvance(model_->cellText(r, c)) + pad);
        if (c == 1 && !model_->yearly())
            w = std::max(w, cells.horizontalAdvance(QStringLiteral("September 2000")) + pad);
        Table->setColumnWidth(c, w);
        width += w;
    }
    Table->setMinimumWidth(width);
    Table->setMaximumWidth(width);
    if (model_->rowCount() > 0)
        Table->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);

    QString note;
    if (run.message) {
        note = qs(*run.message);
    } else if (run.inCents()) {
        const ScheduleRun& exact = schedule_.run(Model::Exact, run.which);
        const Count more = run.months - exact.months;
        const QString count = more == 1 || more == -1 ? QStringLiteral("one") : QString::number(std::abs(more));
        note = QStringLiteral("A lender's statement: whole cents, each month's interest rounded half up. ");
        note += more == 0 ? QStringLiteral("It takes the same %1 payments as the exact schedule.").arg(run.months)
                          : QStringLiteral("It takes %1 payments, %2 %3 than the exact schedule (%4).")
                                .arg(run.months)
                                .arg(count, more > 0 ? QStringLiteral("more") : QStringLiteral("fewer"))
                                .arg(exact.months);
    } else {
        note = QStringLiteral("Exact figures: the calculation's own values, rounded only for display.");
    }
    ModelNote->setText(note);
    Totals->setText(totalsText());
    // Before the window is shown the chart would be laid out twice: at a
    // default size, then at its own.
    if (chartBuilt_)
        buildChart();
}

void TScheduleForm::showEvent(QShowEvent* event)
{
    if (!chartBuilt_) {
        chartBuilt_ = true;
        buildChart();
    }
    QDialog::showEvent(event);
}

QString TScheduleForm::inputsText() const
{
    const PrepaymentRuns& t = schedule_.terms;
    const int rate = fieldIndex(schedule_.screen->fields, "AnnRte");
    return QStringLiteral(
               "%1: loan of %2 at %3 percent over %4 months, first payment %5; prepayment %6 a month "
               "from payment %7. Monthly payment (PI): %8.")
        .arg(QString::fromLatin1(schedule_.screen->title), qs(CurrencyText(t.loan, settings_)),
             qs(schedule_.texts[static_cast<std::size_t>(rate)]).trimmed(), QString::number(t.termMonths),
             qs(schedule::MonthYearText(t.startIndex)), qs(CurrencyText(t.prepay, settings_)),
             QString::number(t.prepayStart), qs(CurrencyText(t.payment, settings_)));
}

QString TScheduleForm::totalsText() const
{
    const ScheduleRun& run = currentRun();
    if (run.message)
        return {};
    const schedule::Totals t = schedule::TotalsOf(run);
    return QStringLiteral("Interest: %1     Paid in all: %2     Months: %3     Last payment: %4")
        .arg(qs(CurrencyText(run.dollars(t.interest), settings_)), qs(CurrencyText(run.dollars(t.paid), settings_)),
             QString::number(t.months), qs(schedule::MonthYearText(t.endIndex)));
}

void TScheduleForm::buildChart()
{
    if (!chartModule_.drawView)
        return;
    const Model model = ExactButton->isChecked() ? Model::Exact : Model::Lender;
    chart::Picture picture;
    picture.title = model == Model::Exact ? QStringLiteral("Balance and interest paid, with and without prepayment")
                                          : QStringLiteral("Balance and interest paid (lender's figures)");
    picture.x.title = QStringLiteral("Year");
    // In thousands: the labels stay short and need no grouping.
    picture.y.title = QStringLiteral("Thousands");

    qreal top = 0, first = 1e9, last = 0;
    auto addLine = [&](const ScheduleRun& run, bool interest, const QColor& colour, Qt::PenStyle style,
                       const QString& name) {
        if (run.message || run.rows.empty())
            return;
        chart::Line line;
        line.name = name;
        line.colour = colour;
        line.width = 2.2;
        line.style = style;
        QList<QPointF>& points = line.points;
        points.reserve(static_cast<qsizetype>(run.rows.size()) + 1);
        Real cumulative = 0;
        if (!interest) {
            // The balance before payment 1.
            const schedule::Row& r = run.rows.front();
            points << QPointF(yearsAt(r.monthIndex),
                              static_cast<qreal>(run.dollars(r.balance + r.principal + r.prepayment)) / 1000);
        }
        // A point every few months is as smooth at any size the chart is drawn,
        // and keeps opening and resizing the window quick.
        const std::size_t step = std::max<std::size_t>(1, (run.rows.size() + 179) / 180);
        for (std::size_t k = 0; k < run.rows.size(); ++k) {
            const schedule::Row& r = run.rows[k];
            cumulative += r.interest;
            if (k % step != 0 && k + 1 != run.rows.size())
                continue;
            const qreal y = static_cast<qreal>(run.dollars(interest ? cumulative : r.balance)) / 1000;
            points << QPointF(yearsAt(r.monthIndex) + (interest ? 0 : 1.0 / 12), y);
            top = std::max(top, y);
        }
        first = std::min(first, points.front().x());
        last = std::max(last, points.back().x());
        const ScheduleRun* source = &run;
        line.tip = [this, source, name](qreal x) {
            // The payment nearest the pointer.
            const auto& rows = source->rows;
            std::size_t best = 0;
            qreal distance = 1e9;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const qreal d = std::abs(yearsAt(rows[k].monthIndex) - x);
                if (d < distance) {
                    distance = d;
                    best = k;
                }
            }
            Real cumulative = 0;
            for (std::size_t k = 0; k <= best; ++k)
                cumulative += rows[k].interest;
            const schedule::Row& r = rows[best];
            return QStringLiteral("%1\n%2\nPayment %3\nBalance: %4\nInterest so far: %5")
                .arg(name, qs(schedule::MonthYearText(r.monthIndex)), QString::number(r.number),
                     qs(CurrencyText(source->dollars(r.balance), settings_)),
                     qs(CurrencyText(source->dollars(cumulative), settings_)));
        };
        picture.lines.push_back(std::move(line));
    };
    const ScheduleRun& with = schedule_.run(model, Which::WithPrepayment);
    const ScheduleRun& without = schedule_.run(model, Which::WithoutPrepayment);
    addLine(without, false, kWithoutColour, Qt::DotLine, QStringLiteral("Balance, without"));
    addLine(with, false, kWithColour, Qt::SolidLine, QStringLiteral("Balance, with"));
    addLine(without, true, kWithoutInterest, Qt::DashLine, QStringLiteral("Interest, without"));
    addLine(with, true, kWithInterest, Qt::DashDotLine, QStringLiteral("Interest, with"));
    const qreal span = std::ceil(last) - std::floor(first);
    picture.x.low = std::floor(first);
    picture.x.high = std::ceil(last);
    picture.x.tickAnchor = std::floor(first);
    picture.x.tickInterval = span > 30 ? 10 : span > 12 ? 5 : span > 5 ? 2 : 1;
    picture.y.low = 0;
    picture.y.high = top > 0 ? top * 1.05 : 1;
    picture.y.nice = true;
    chartModule_.drawView(Chart, &picture);
}

QString TScheduleForm::selectedRowsText() const
{
    std::set<int> rows;
    for (const QModelIndex& index : Table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    QStringList lines;
    for (const int row : rows)
        lines << model_->rowTexts(row).join(QLatin1Char('\t'));
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TScheduleForm::exportCsv(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("The schedule could not be saved to %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    const std::string csv = schedule::CsvText(currentRun());
    if (file.write(csv.data(), static_cast<qint64>(csv.size())) != static_cast<qint64>(csv.size()) || !file.commit()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return QStringLiteral("The schedule could not be saved to %1: %2").arg(QDir::toNativeSeparators(path), why);
    }
    return {};
}

void TScheduleForm::ExportButtonClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(
        QString::fromLatin1(schedule_.screen->id) +
        (WithButton->isChecked() ? QStringLiteral("-schedule") : QStringLiteral("-schedule-without")) +
        (LenderButton->isChecked() ? QStringLiteral("-cents") : QString()) + QStringLiteral(".csv"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), suggested,
                                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    const QString failure = exportCsv(csvFilePath(path));
    if (!failure.isEmpty())
        showApplicationError(this, failure);
}

QString csvFilePath(const QString& chosen)
{
    if (QFileInfo(chosen).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".csv");
}

int TScheduleForm::printTo(QPrinter& printer)
{
    if (!chartBuilt_) {
        chartBuilt_ = true;
        buildChart();
    }
    printer.setDocName(QStringLiteral("QM Schedule"));
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    const QRect page = printer.pageLayout()
                           .paintRectPixels(printer.resolution())
                           .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPointSizeF(9.5);
    QFont bold = body;
    bold.setBold(true);
    QFont title = body;
    title.setPointSizeF(14);
    title.setBold(true);
    const int line = QFontMetrics(body, &printer).height() * 5 / 4;
    int pageNumber = 1;

    const int rows = model_->rowCount();
    const int footer = line * 2;
    const int rowsPerPage = std::max(1, (page.height() - footer - line * 2) / line);
    const int tablePages = std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
    const int pages = 1 + tablePages;
    auto drawFooter = [&] {
        painter.setFont(body);
        painter.drawText(QRect(page.left(), page.bottom() - line, page.width(), line), Qt::AlignCenter,
                         QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pages));
    };

    // Page 1: what the loan is, the totals, the chart.
    int y = 0;
    painter.setFont(title);
    painter.drawText(QRect(0, y, page.width(), line * 2), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Payment schedule"));
    y += line * 2;
    painter.setFont(body);
    const QString sections[] = {
        inputsText(), ModelNote->text(),
        QStringLiteral("%1, %2 view. %3")
            .arg(WithButton->isChecked() ? QStringLiteral("With prepayment") : QStringLiteral("Without prepayment"),
                 YearlyButton->isChecked() ? QStringLiteral("yearly") : QStringLiteral("monthly"), totalsText())};
    for (const QString& text : sections) {
        const QRect box = painter.boundingRect(QRect(0, y, page.width(), page.height()), Qt::TextWordWrap, text);
        painter.drawText(box, Qt::TextWordWrap, text);
        y = box.bottom() + line / 2;
    }
    const QRect chartArea(0, y + line, page.width(), std::min(page.height() - y - footer - line, page.width() * 3 / 4));
    if (chartArea.height() > line * 4 && chartModule_.renderView) {
        const QRectF target(chartArea);
        chartModule_.renderView(Chart, &painter, &target);
    }
    drawFooter();

    // The table: the header on every page, amounts right-aligned.
    const QStringList header = model_->headerTexts();
    const double widths[7] = {0.07, 0.17, 0.152, 0.152, 0.152, 0.152, 0.152};
    auto columns = [&](int top, const QStringList& cells, const QFont& font) {
        painter.setFont(font);
        int x = 0;
        for (int c = 0; c < 7; ++c) {
            const int w = static_cast<int>(page.width() * widths[c]);
            const Qt::Alignment align =
                (c == 1 && !model_->yearly() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            painter.drawText(QRect(x + line / 4, top, w - line / 2, line), align, cells.value(c));
            x += w;
        }
    };
    for (int p = 0; p < tablePages; ++p) {
        if (!printer.newPage()) {
            painter.end();
            return -1;
        }
        ++pageNumber;
        columns(0, header, bold);
        painter.drawLine(0, line + line / 8, page.width(), line + line / 8);
        int top = line + line / 4;
        for (int r = p * rowsPerPage; r < std::min(rows, (p + 1) * rowsPerPage); ++r, top += line)
            columns(top, model_->rowTexts(r), body);
        drawFooter();
    }
    if (!painter.end())
        return -1;
    return pages;
}

void TScheduleForm::PrintButtonClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Schedule"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printTo(printer) < 0)
        showApplicationError(this, QStringLiteral("The schedule could not be printed"));
}

// ---------------------------------------------------------------------------

// As wide as Calculate, Help and Print.
constexpr int kScheduleButtonWidth = 75;

QPushButton* addScheduleButton(TCalcForm& form)
{
    QWidget* bar = form.panel(form.layout().bands.buttonBar);
    auto* b = new QPushButton(QStringLiteral("Schedule"), bar);
    b->setObjectName(QStringLiteral("ScheduleButton"));
    b->setAccessibleName(QStringLiteral("Schedule"));
    // As the frame's buttons look, centred in the free space between Print
    // and Main Menu.
    b->setFont(form.PrintButton->font());
    b->setPalette(form.PrintButton->palette());
    b->setAutoDefault(false);
    b->setDefault(false);
    const int freeLeft = form.PrintButton->geometry().right() + 1;
    const int freeRight = form.ExitButton->geometry().left();
    b->setGeometry((freeLeft + freeRight - kScheduleButtonWidth) / 2, kButtonTop, kScheduleButtonWidth,
                   kButtonHeight);
    b->show();
    QWidget* lastButton =
        form.layout().buttonOrder == ButtonTabOrder::MainMenuThenPrint ? form.PrintButton : form.ExitButton;
    QWidget::setTabOrder(lastButton, b);
    return b;
}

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
    TScheduleForm window(std::move(s), settings, &form);
    window.exec();
}

}  // namespace qm
