/*
 * Builds the dialog that compares loan plans side by side: a table with one column per plan, a
 * chart from a separately loaded module, and buttons to add, remove, export, print and copy.
 * plans_ and names_ are parallel vectors, and reference_ is the column that interest saved is
 * measured against. Every change to them goes through recompute, which rebuilds both the exact and
 * the lender's comparison and then calls refresh. refresh redraws the table, note and chart from
 * whichever comparison the Figures switch selects. Copying, exporting and printing read that same
 * selected comparison or the table refresh built, so they follow the switch.
 */
#include "screens/schedule/CompareSource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "frame/frame.h"
#include "frame/look.h"
#include "frame/messages.h"
#include "frame/printing.h"
#include "screens/schedule/chart_loader.h"
#include "screens/schedule/plan_files.h"
#include "screens/schedule/window_parts.h"

namespace qm {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The rows of the table: every row shown but the names, which head the columns.
std::vector<plan::CompareRow> tableRows(const plan::Comparison& c)
{
    // The loop runs from index 1, past Name, up to kCompareRows, and skips rows that shows()
    // rejects. Table row r therefore need not equal a CompareRow value, and printTo relies on this
    // same list to map table rows back to CompareRow values.
    std::vector<plan::CompareRow> rows;
    for (int k = 1; k < plan::kCompareRows; ++k)
        if (c.shows(static_cast<plan::CompareRow>(k)))
            rows.push_back(static_cast<plan::CompareRow>(k));
    return rows;
}

// A cell of copied text stays in its cell.
QString oneCell(QString text)
{
    // copyText separates cells with tabs and lines with newlines, so a name containing either
    // would shift the columns or rows.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

QString CompareCaption(plan::CompareRow row)
{
    switch (row) {
    case plan::CompareRow::Name: return qtx("Plan");
    case plan::CompareRow::Amount: return qtx("Loan amount");
    case plan::CompareRow::Rate: return qtx("Rate");
    case plan::CompareRow::RateChanges: return qtx("Rate changes");
    case plan::CompareRow::Term: return qtx("Loan term");
    case plan::CompareRow::FirstPayment: return qtx("First payment month");
    case plan::CompareRow::Extras: return qtx("Extra payments");
    case plan::CompareRow::InsuranceTerms: return qtx("Mortgage insurance");
    case plan::CompareRow::Payment: return qtx("First payment");
    case plan::CompareRow::Payoff: return qtx("Paid off");
    case plan::CompareRow::Payments: return qtx("Number of payments");
    case plan::CompareRow::Interest: return qtx("Total interest");
    case plan::CompareRow::Paid: return qtx("Total paid");
    case plan::CompareRow::Insurance: return qtx("Insurance paid");
    case plan::CompareRow::InsuranceEnds: return qtx("Insurance ends");
    case plan::CompareRow::InterestSaved: return qtx("Interest saved");
    // Count only marks the end of the enumeration, so it falls through to an empty caption.
    case plan::CompareRow::Count: break;
    }
    return {};
}

QColor ComparedNameColour(std::size_t column, const QColor& background)
{
    // A header's name takes its column's chart line colour, passed through readableOn against the
    // header background, so each name matches its chart line.
    return readableOn(ComparedLineStyle(column).colour, background, kTextContrast);
}

// refresh applies this mark to the best cells. printTo then measures the marked text, which makes
// those cells wider on paper.
QString TCompareForm::markBest(const QString& text) { return text + QStringLiteral("  \u2713 ") + qtx("best"); }

TCompareForm::TCompareForm(RegionalSettings settings, QWidget* parent)
    : QDialog(parent), settings_(std::move(settings)), chartModule_(loadChartModule())
{
    setObjectName(QStringLiteral("CompareForm"));
    setWindowTitle(qtx("QM Compare Plans"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    ExactButton = SwitchButton(this, "ExactButton", qtx("&Exact"));
    LenderButton = SwitchButton(this, "LenderButton", qtx("&Lender's (whole cents)"));
    BalanceButton = SwitchButton(this, "BalanceButton", qtx("&Balance"));
    InterestButton = SwitchButton(this, "InterestButton", qtx("&Interest paid so far"));
    auto* switches = new QHBoxLayout;
    switches->addWidget(SwitchGroup(this, qtx("Figures"), ExactButton, LenderButton));
    switches->addWidget(SwitchGroup(this, qtx("Chart"), BalanceButton, InterestButton));

    Table = new QTableWidget(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setAccessibleName(qtx("Plans compared"));
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setTabKeyNavigation(false);
    // The plans' names head the columns, so that a screen reader names a
    // cell's plan; the columns share the width and long lines wrap.
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table->horizontalHeader()->setMinimumSectionSize(120);
    Table->setWordWrap(true);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->setContextMenuPolicy(Qt::CustomContextMenu);
    Table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The cell area reports positions in viewport coordinates and the header in its own
    // coordinates. Both are mapped into table coordinates, which is the form showColumnMenu
    // expects.
    connect(Table, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showColumnMenu(Table->viewport()->mapTo(Table, at)); });
    connect(Table->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showColumnMenu(Table->horizontalHeader()->mapTo(Table, at)); });
    // The Remove button's accessible description names the column it would remove, or is cleared
    // when no column is current.
    connect(Table, &QTableWidget::currentCellChanged, this, [this] {
        const int column = Table->currentColumn();
        RemoveButton->setAccessibleDescription(
            column >= 0 && column < Table->columnCount() ? qtx("Removes %1").arg(Table->horizontalHeaderItem(column)->text())
                                                         : QString());
    });

    ReferenceBox = new QComboBox(this);
    ReferenceBox->setObjectName(QStringLiteral("ReferenceBox"));
    auto* referenceLabel = new QLabel(qtx("Interest saved a&gainst:"), this);
    referenceLabel->setBuddy(ReferenceBox);
    // activated fires only on a user's choice, so the setCurrentIndex in recompute does not come
    // back here.
    connect(ReferenceBox, &QComboBox::activated, this, [this](int k) {
        if (k >= 0)
            setReference(static_cast<std::size_t>(k));
    });
    auto* referenceRow = new QHBoxLayout;
    referenceRow->addWidget(referenceLabel);
    referenceRow->addWidget(ReferenceBox);
    referenceRow->addStretch(1);

    // Without createView, the error label takes the Chart slot. refresh and printTo still skip
    // drawing unless drawView is present.
    if (chartModule_.createView) {
        Chart = chartModule_.createView(this);
    } else {
        auto* why = new QLabel(qtx("The chart could not be shown: %1").arg(chartModule_.error), this);
        why->setAlignment(Qt::AlignCenter);
        why->setWordWrap(true);
        Chart = why;
    }
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAccessibleName(qtx("Chart of every plan's balance or interest paid"));
    Chart->setMinimumSize(480, 240);
    Chart->setFocusPolicy(Qt::NoFocus);

    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setWordWrap(true);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);

    AddButton = PlainButton(this, "AddButton", qtx("&Add Plan..."));
    RemoveButton = PlainButton(this, "RemoveButton", qtx("&Remove Plan"));
    RemoveButton->setToolTip(qtx("Removes the plan of the selected column"));
    ExportButton = PlainButton(this, "ExportButton", qtx("E&xport..."));
    PrintButton = PlainButton(this, "PrintButton", qtx("&Print..."));
    CopyButton = PlainButton(this, "CopyButton", qtx("C&opy"));
    CloseButton = PlainButton(this, "CloseButton", qtx("&Close"));
    connect(AddButton, &QPushButton::clicked, this, &TCompareForm::AddButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TCompareForm::RemoveButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TCompareForm::ExportButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TCompareForm::PrintButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(copyText());
        Status->setText(qtx("The comparison is copied."));
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {AddButton, RemoveButton, ExportButton, PrintButton, CopyButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addLayout(referenceRow);
    // The table takes the height it needs first (it is capped at its whole
    // length), the chart the rest.
    layout->addWidget(Table, 3);
    layout->addWidget(Note);
    layout->addWidget(Chart, 2);
    layout->addWidget(Status);
    layout->addLayout(buttons);

    // toggled fires for both buttons of a pair, on and off. Acting only on `on` makes one switch
    // cause exactly one refresh.
    for (QRadioButton* b : {ExactButton, LenderButton, BalanceButton, InterestButton})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                refresh();
        });
    const QList<QWidget*> order = {ExactButton, LenderButton, BalanceButton, InterestButton,
                                   ReferenceBox, Table,       AddButton,     RemoveButton,
                                   ExportButton, PrintButton, CopyButton,    CloseButton};
    for (qsizetype k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);
    resize(960, 800);
    // Header and chart colours are taken from the palette inside refresh, so a palette change has
    // to redraw them.
    whenPaletteChanges(this, [this] { refresh(); });
    // With no plans this builds the empty state: Remove and the reference box are disabled and the
    // note asks for another plan.
    recompute();
}

const plan::Comparison& TCompareForm::comparison() const
{
    return ExactButton->isChecked() ? exact_ : lender_;
}

QString TCompareForm::addPlan(const plan::Plan& plan, const QString& name)
{
    // An empty string means the plan was added, and callers treat any other text as the reason for
    // refusal.
    if (plans_.size() >= plan::kMaxCompared)
        return qtx("At most %1 plans can be compared").arg(plan::kMaxCompared);
    plans_.push_back(plan);
    names_.push_back(name.toStdString());
    recompute();
    return {};
}

void TCompareForm::removePlan(std::size_t column)
{
    // An index past the end is ignored, and the last remaining plan is never removed.
    if (column >= plans_.size() || plans_.size() <= 1)
        return;
    plans_.erase(plans_.begin() + static_cast<std::ptrdiff_t>(column));
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(column));
    // The reference follows its plan. With A, B, C and the reference on C (2), removing A moves
    // the reference to 1, still C. Removing the reference plan itself falls back to column 0.
    if (reference_ == column)
        reference_ = 0;
    else if (reference_ > column)
        --reference_;
    recompute();
    Status->setText(qtx("The plan is removed from the comparison."));
}

void TCompareForm::setReference(std::size_t column)
{
    if (column >= plans_.size() || column == reference_)
        return;
    reference_ = column;
    recompute();
}

void TCompareForm::RemoveButtonClick()
{
    const int column = Table->currentColumn();
    // When no cell is current, the last column is the one removed.
    removePlan(column >= 0 ? static_cast<std::size_t>(column) : plans_.size() - 1);
}

void TCompareForm::showColumnMenu(const QPoint& at)
{
    // `at` is in table coordinates, so the vertical header's width and the frame are subtracted to
    // get the viewport x that columnAt expects. columnAt gives -1 outside every column, and then
    // no menu appears.
    const int column = Table->columnAt(at.x() - Table->verticalHeader()->width() - Table->frameWidth());
    if (column < 0)
        return;
    const auto k = static_cast<std::size_t>(column);
    const QString name = Table->horizontalHeaderItem(column)->text();
    QMenu menu(this);
    QAction* against = menu.addAction(qtx("Interest saved against %1").arg(name), this, [this, k] { setReference(k); });
    // A column that is already the reference cannot be chosen again, and with a single plan
    // nothing can be removed.
    against->setEnabled(k != reference_);
    QAction* remove = menu.addAction(qtx("Remove %1").arg(name), this, [this, k] { removePlan(k); });
    remove->setEnabled(plans_.size() > 1);
    menu.exec(Table->mapToGlobal(at));
}

QString TCompareForm::addPlanFiles(const QStringList& paths)
{
    // The files are added in order and the loop stops at the first unreadable or refused file.
    // Plans added before that file stay in the comparison.
    for (const QString& path : paths) {
        const PlanRead read = ReadPlanFrom(path, settings_);
        if (!read.plan)
            return read.error;
        if (QString failure = addPlan(*read.plan, PlanDisplayName(*read.plan, path)); !failure.isEmpty())
            return failure;
    }
    return {};
}

void TCompareForm::recompute()
{
    // Both models are computed on every change so that flipping the Figures switch only needs
    // refresh.
    exact_ = plan::ComparePlans(plans_, names_, plan::Model::Exact, reference_);
    lender_ = plan::ComparePlans(plans_, names_, plan::Model::Lender, reference_);
    AddButton->setEnabled(plans_.size() < plan::kMaxCompared);
    RemoveButton->setEnabled(plans_.size() > 1);
    // The combo box is refilled from exact_ names; the lender's comparison uses the same plans and
    // names in the same order.
    ReferenceBox->clear();
    for (const plan::ComparedPlan& p : exact_.plans)
        ReferenceBox->addItem(qs(p.name));
    ReferenceBox->setCurrentIndex(static_cast<int>(reference_));
    ReferenceBox->setEnabled(plans_.size() > 1);
    refresh();
}

void TCompareForm::refresh()
{
    const plan::Comparison& c = comparison();
    const std::vector<plan::CompareRow> rows = tableRows(c);
    // The current column is saved before clear() so the cursor can be put back after the rebuild.
    const int current = Table->currentColumn();
    Table->clear();
    Table->setRowCount(static_cast<int>(rows.size()));
    Table->setColumnCount(static_cast<int>(c.plans.size()));
    QFont bold = Table->font();
    bold.setBold(true);
    const QColor headerBack = Table->horizontalHeader()->palette().color(QPalette::Button);
    for (std::size_t col = 0; col < c.plans.size(); ++col) {
        auto* header = new QTableWidgetItem(qs(c.plans[col].name));
        header->setFont(bold);
        header->setForeground(ComparedNameColour(col, headerBack));
        Table->setHorizontalHeaderItem(static_cast<int>(col), header);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Table->setVerticalHeaderItem(static_cast<int>(r), new QTableWidgetItem(CompareCaption(rows[r])));
        // BestOf returns one flag per column of this row, and flagged cells get the mark and bold
        // type.
        const std::vector<bool> best = plan::BestOf(c, rows[r]);
        for (std::size_t col = 0; col < c.plans.size(); ++col) {
            QString text = qs(plan::CompareText(c, rows[r], col, settings_));
            auto* item = new QTableWidgetItem;
            if (best[col]) {
                text = markBest(text);
                item->setFont(bold);
            } else {
                item->setFont(Table->font());
            }
            item->setText(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(static_cast<int>(r), static_cast<int>(col), item);
        }
    }
    // NoUpdate restores the current cell without changing the selection. The clamp keeps the
    // column in range after a removal: a cursor on column 3 of four moves to column 2 once three
    // columns remain.
    if (Table->columnCount() > 0 && Table->rowCount() > 0)
        Table->setCurrentCell(Table->currentRow() >= 0 ? Table->currentRow() : 0,
                              std::clamp(current, 0, Table->columnCount() - 1), QItemSelectionModel::NoUpdate);
    Table->resizeRowsToContents();
    // The whole table while there is room; it scrolls when the window is small.
    const int whole = Table->verticalHeader()->length() + Table->horizontalHeader()->height() + 2 * Table->frameWidth() + 2;
    Table->setMaximumHeight(whole);
    // The table never asks for more than the header and six default rows, or its whole height if
    // that is smaller.
    Table->setMinimumHeight(std::min(whole, Table->horizontalHeader()->height() + 6 * Table->verticalHeader()->defaultSectionSize()));

    QString note;
    // A plan that cannot be computed takes precedence over every other note, and only the first
    // such plan is named.
    if (const int failed = plan::FirstFailed(c); failed >= 0) {
        const plan::ComparedPlan& p = c.plans[static_cast<std::size_t>(failed)];
        note = qtx("%1 cannot be computed: %2.").arg(qs(p.name), qs(p.result.error->message.Text(settings_)));
    } else if (c.plans.size() < plan::kMinCompared) {
        note = qtx("Add a second plan to compare (Add Plan...).");
    } else {
        note = QStringLiteral("\u2713 ") +
               qtx("best marks the best value of each row. Interest saved is against %1.")
                   .arg(qs(c.plans[c.reference].name));
        if (const std::string why = plan::CompareNote(c); !why.empty())
            note += QLatin1Char(' ') + qs(why);
    }
    Note->setText(note);

    // The screen chart takes the window palette's colours; printTo later draws it with paper
    // colours and then calls refresh again.
    if (chartModule_.drawView) {
        const QPalette pal = palette();
        const chart::Picture picture =
            ComparePicture(c, BalanceButton->isChecked() ? CompareView::Balance : CompareView::Interest,
                           pal.color(QPalette::Base), pal.color(QPalette::Text), pal.color(QPalette::Mid));
        chartModule_.drawView(Chart, &picture);
    }
}

QString TCompareForm::copyText() const
{
    const plan::Comparison& c = comparison();
    QStringList lines;
    // The first line holds the row caption, each plan's name and a final Best column. Every row
    // after it ends with the names BestNames gives.
    QStringList header{CompareCaption(plan::CompareRow::Name)};
    for (const plan::ComparedPlan& p : c.plans)
        header << oneCell(qs(p.name));
    lines << (header << qtx("Best")).join(QLatin1Char('\t'));
    for (const plan::CompareRow row : tableRows(c)) {
        QStringList cells{CompareCaption(row)};
        for (std::size_t col = 0; col < c.plans.size(); ++col)
            cells << oneCell(qs(plan::ComparePlain(c, row, col, settings_.decimalSeparator)));
        cells << oneCell(qs(plan::BestNames(c, row)));
        lines << cells.join(QLatin1Char('\t'));
    }
    // A trailing newline ends the last row as well.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TCompareForm::exportCsv(const QString& path)
{
    const QByteArray text = QByteArray::fromStdString(plan::CompareCsvText(comparison()));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was. The size checks catch short writes before commit.
    QSaveFile file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() ||
        file.size() != text.size()) {
        failure = file.errorString();
        file.cancelWriting();
    } else if (!file.commit()) {
        failure = file.errorString();
    }
    if (!failure.isEmpty()) {
        failure = qtx("The comparison could not be saved to %1: %2")
                      .arg(QDir::toNativeSeparators(path), failure);
        // The status line gets a closing period, and the returned text goes to the error box
        // without one.
        Status->setText(failure + QLatin1Char('.'));
        return failure;
    }
    Status->setText(qtx("The comparison is saved to %1").arg(QDir::toNativeSeparators(path)));
    return {};
}

void TCompareForm::AddButtonClick()
{
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, qtx("Add Plans"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        qtx(kPlanFilter) + qtx(";;All files (*)"));
    if (paths.isEmpty())
        return;
    if (const QString failure = addPlanFiles(paths); !failure.isEmpty())
        showWarning(this, qtx(kPlanRefusedTitle), failure);
}

void TCompareForm::ExportButtonClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(this, qtx("Export Comparison"),
                                                QDir(folder).filePath(qtx("comparison.csv")),
                                                qtx("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // For example, "plans.CSV" is kept, "plans" becomes "plans.csv" and "plans.txt" becomes
    // "plans.txt.csv".
    if (QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".csv");
    if (const QString failure = exportCsv(path); !failure.isEmpty())
        showApplicationError(this, qtx(kExportFailedTitle), failure);
}

// The return value is the number of pages used, or -1 when the painter cannot start on the
// printer.
int TCompareForm::printTo(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    int pages = 1;
    const QRectF area(0, 0, page.width(), page.height());
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The line spacing is measured once at 10 points, so it does not change if the cell font
    // shrinks below.
    const qreal line = painter.fontMetrics().lineSpacing();
    qreal y = 0;
    QFont title = font;
    title.setBold(true);
    title.setPointSizeF(13);
    painter.setFont(title);
    painter.drawText(QRectF(0, y, area.width(), line * 2), Qt::AlignLeft | Qt::AlignVCenter,
                     qtx("Plans compared (%1 figures)")
                         .arg(ExactButton->isChecked() ? qtx("exact") : qtx("lender's")));
    y += line * 2.5;
    painter.setFont(font);
    const int columns = Table->columnCount();
    const qreal captionWidth = area.width() * 0.28;
    // The max guards the division when the table has no columns.
    const qreal columnWidth = (area.width() - captionWidth) / std::max(columns, 1);
    const qreal gap = columnWidth * 0.06;  // between a cell and the next one
    const std::vector<plan::CompareRow> rows = tableRows(comparison());
    // Four columns of long months with their marks may not fit at 10 points:
    // the cells' type shrinks until the widest figure does; the descriptions
    // (the events in a line) wrap instead.
    const auto wraps = [](plan::CompareRow row) {
        return row == plan::CompareRow::Extras || row == plan::CompareRow::RateChanges ||
               row == plan::CompareRow::InsuranceTerms;
    };
    // The width is measured in bold because best cells print bold, and it uses the printer's
    // metrics. Headers and non-wrapping cells count, while wrapping rows only grow taller.
    qreal widest = 0;
    {
        QFont bold = font;
        bold.setBold(true);
        const QFontMetricsF metrics(bold, painter.device());
        for (int c = 0; c < columns; ++c)
            widest = std::max(widest, metrics.horizontalAdvance(Table->horizontalHeaderItem(c)->text()));
        for (int r = 0; r < Table->rowCount(); ++r)
            for (int c = 0; c < columns; ++c)
                if (!wraps(rows[static_cast<std::size_t>(r)]))
                    widest = std::max(widest, metrics.horizontalAdvance(Table->item(r, c)->text()));
    }
    if (widest > columnWidth - gap)
        font.setPointSizeF(font.pointSizeF() * (columnWidth - gap) / widest);
    // The rule is a grey line drawn just above the current y, under the row that was just printed.
    const auto rule = [&] {
        painter.setPen(QColor(0xB0, 0xB0, 0xB0));
        painter.drawLine(QPointF(0, y - line * 0.15), QPointF(area.width(), y - line * 0.15));
        painter.setPen(Qt::black);
    };
    // The plans' names over their columns.
    {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRectF(0, y, captionWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                         CompareCaption(plan::CompareRow::Name));
        for (int c = 0; c < columns; ++c)
            painter.drawText(QRectF(captionWidth + c * columnWidth, y, columnWidth - gap, line),
                             Qt::AlignRight | Qt::AlignVCenter, Table->horizontalHeaderItem(c)->text());
        painter.setFont(font);
        y += line * 1.3;
        rule();
    }
    for (int r = 0; r < Table->rowCount(); ++r) {
        const int flags = Qt::AlignRight | Qt::AlignVCenter | (wraps(rows[static_cast<std::size_t>(r)]) ? Qt::TextWordWrap : 0);
        // A row is as tall as its tallest cell, measured with the same wrapping flags it is drawn
        // with, but never less than one line.
        qreal height = line;
        for (int c = 0; c < columns; ++c)
            height = std::max(height, painter.boundingRect(QRectF(0, 0, columnWidth - gap, area.height()), flags,
                                                           Table->item(r, c)->text())
                                          .height());
        painter.drawText(QRectF(0, y, captionWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                         Table->verticalHeaderItem(r)->text());
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem* item = Table->item(r, c);
            QFont cell = font;
            // Bold follows the table item, so the cells marked best on screen are bold on paper
            // too.
            cell.setBold(item->font().bold());
            painter.setFont(cell);
            painter.drawText(QRectF(captionWidth + c * columnWidth, y, columnWidth - gap, height), flags, item->text());
        }
        painter.setFont(font);
        y += height + line * 0.3;
        rule();
    }
    y += line;
    // The chart needs a good part of a page: on the next one if the table took too much.
    if (area.height() - y < area.width() * 0.4) {
        printer.newPage();
        ++pages;
        y = 0;
    }
    const QRectF noteArea = painter.boundingRect(QRectF(0, y, area.width(), area.height()), Qt::TextWordWrap, Note->text());
    painter.drawText(noteArea, Qt::TextWordWrap, Note->text());
    y += noteArea.height() + line;
    // Printing the chart needs both functions: drawView to set the picture and renderView to paint
    // it into the target.
    if (chartModule_.renderView && chartModule_.drawView) {
        // Dark on white on paper, whatever the screen's palette.
        const chart::Picture picture =
            ComparePicture(comparison(), BalanceButton->isChecked() ? CompareView::Balance : CompareView::Interest,
                           Qt::white, Qt::black, QColor(0xC0, 0xC0, 0xC0));
        // The on-screen chart is redrawn in paper colours and rendered into the page, and then
        // refresh puts the screen colours back.
        chartModule_.drawView(Chart, &picture);
        // The chart takes 60% of the page width in height, or whatever height is left if that is
        // smaller.
        const QRectF target(0, y, area.width(), std::min(area.height() - y, area.width() * 0.6));
        chartModule_.renderView(Chart, &painter, &target);
        refresh();
    }
    painter.end();
    return pages;
}

void TCompareForm::PrintButtonClick()
{
    // HighResolution prints at the printer's resolution, which printTo uses for the page rectangle
    // and font metrics.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(qtx("QM Compare Plans"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(qtx("Print Comparison"));
    suggestPdfFile(dialog, qtx("Plans compared"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a painter that could not begin reports a failure here; a dialog that is cancelled
    // simply returns.
    if (printTo(printer) < 0)
        showApplicationError(this, qtx(kPrintingFailedTitle), qtx("The printer could not be used"));
}

}  // namespace qm
