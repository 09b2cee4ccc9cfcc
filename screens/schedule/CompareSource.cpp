#include "screens/schedule/CompareSource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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

}  // namespace

QString CompareCaption(plan::CompareRow row)
{
    switch (row) {
    case plan::CompareRow::Name: return qtx("Plan");
    case plan::CompareRow::Payment: return qtx("First payment");
    case plan::CompareRow::Payoff: return qtx("Paid off");
    case plan::CompareRow::Payments: return qtx("Number of payments");
    case plan::CompareRow::Interest: return qtx("Total interest");
    case plan::CompareRow::Paid: return qtx("Total paid");
    case plan::CompareRow::Insurance: return qtx("Insurance paid");
    case plan::CompareRow::InsuranceEnds: return qtx("Insurance ends");
    case plan::CompareRow::InterestSaved: return qtx("Interest saved against the first");
    case plan::CompareRow::Count: break;
    }
    return {};
}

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
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->horizontalHeader()->hide();
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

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
    Chart->setMinimumSize(480, 300);
    Chart->setFocusPolicy(Qt::NoFocus);

    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setWordWrap(true);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);

    AddButton = PlainButton(this, "AddButton", qtx("&Add Plan..."));
    ExportButton = PlainButton(this, "ExportButton", qtx("E&xport..."));
    PrintButton = PlainButton(this, "PrintButton", qtx("&Print..."));
    CopyButton = PlainButton(this, "CopyButton", qtx("C&opy"));
    CloseButton = PlainButton(this, "CloseButton", qtx("&Close"));
    connect(AddButton, &QPushButton::clicked, this, &TCompareForm::AddButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TCompareForm::ExportButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TCompareForm::PrintButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(copyText());
        Status->setText(qtx("The comparison is copied."));
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {AddButton, ExportButton, PrintButton, CopyButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addWidget(Table);
    layout->addWidget(Note);
    layout->addWidget(Chart, 1);
    layout->addWidget(Status);
    layout->addLayout(buttons);

    for (QRadioButton* b : {ExactButton, LenderButton, BalanceButton, InterestButton})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                refresh();
        });
    const QList<QWidget*> order = {ExactButton, LenderButton, BalanceButton, InterestButton, Table,
                                   AddButton,   ExportButton, PrintButton,   CopyButton,     CloseButton};
    for (qsizetype k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);
    resize(960, 760);
    recompute();
}

const plan::Comparison& TCompareForm::comparison() const
{
    return ExactButton->isChecked() ? exact_ : lender_;
}

QString TCompareForm::addPlan(const plan::Plan& plan, const QString& name)
{
    if (plans_.size() >= plan::kMaxCompared)
        return qtx("At most %1 plans can be compared").arg(plan::kMaxCompared);
    plans_.push_back(plan);
    names_.push_back(name.toStdString());
    recompute();
    return {};
}

QString TCompareForm::addPlanFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        const PlanRead read = ReadPlanFrom(path);
        if (!read.plan)
            return read.error;
        if (QString failure = addPlan(*read.plan, PlanDisplayName(*read.plan, path)); !failure.isEmpty())
            return failure;
    }
    return {};
}

void TCompareForm::recompute()
{
    exact_ = plan::ComparePlans(plans_, names_, plan::Model::Exact);
    lender_ = plan::ComparePlans(plans_, names_, plan::Model::Lender);
    AddButton->setEnabled(plans_.size() < plan::kMaxCompared);
    refresh();
}

void TCompareForm::refresh()
{
    const plan::Comparison& c = comparison();
    std::vector<plan::CompareRow> rows;
    for (int k = 0; k < plan::kCompareRows; ++k)
        if (c.shows(static_cast<plan::CompareRow>(k)))
            rows.push_back(static_cast<plan::CompareRow>(k));
    Table->clear();
    Table->setRowCount(static_cast<int>(rows.size()));
    Table->setColumnCount(static_cast<int>(c.plans.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Table->setVerticalHeaderItem(static_cast<int>(r), new QTableWidgetItem(CompareCaption(rows[r])));
        const std::vector<bool> best = plan::BestOf(c, rows[r]);
        for (std::size_t col = 0; col < c.plans.size(); ++col) {
            QString text = qs(plan::CompareText(c, rows[r], col, settings_));
            auto* item = new QTableWidgetItem;
            QFont font = Table->font();
            if (best[col]) {
                text = markBest(text);
                font.setBold(true);
            }
            if (rows[r] == plan::CompareRow::Name) {
                font.setBold(true);
                item->setForeground(ComparedLineStyle(col).colour);
            }
            item->setText(text);
            item->setFont(font);
            item->setTextAlignment(rows[r] == plan::CompareRow::Name ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(static_cast<int>(r), static_cast<int>(col), item);
        }
    }
    Table->resizeColumnsToContents();
    Table->setFixedHeight(Table->verticalHeader()->length() + 2 * Table->frameWidth() + 2);

    QString note;
    if (const int failed = plan::FirstFailed(c); failed >= 0) {
        const plan::ComparedPlan& p = c.plans[static_cast<std::size_t>(failed)];
        note = qtx("%1 cannot be computed: %2.").arg(qs(p.name), qs(p.result.error->message));
    } else if (c.plans.size() < plan::kMinCompared) {
        note = qtx("Add a second plan to compare (Add Plan...).");
    } else {
        note = QStringLiteral("\u2713 ") + qtx("best marks the best value of each row. Interest saved is against the "
                                               "first plan.");
    }
    Note->setText(note);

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
    QStringList lines;
    for (int r = 0; r < Table->rowCount(); ++r) {
        QStringList cells{Table->verticalHeaderItem(r)->text()};
        for (int c = 0; c < Table->columnCount(); ++c)
            cells << Table->item(r, c)->text();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TCompareForm::exportCsv(const QString& path)
{
    const QByteArray text = QByteArray::fromStdString(plan::CompareCsvText(comparison()));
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
    if (QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".csv");
    if (const QString failure = exportCsv(path); !failure.isEmpty())
        showApplicationError(this, qtx(kExportFailedTitle), failure);
}

int TCompareForm::printTo(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF area(0, 0, page.width(), page.height());
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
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
    const qreal columnWidth = (area.width() - captionWidth) / std::max(columns, 1);
    const qreal gap = columnWidth * 0.06;  // between a cell and the next one
    // Four columns of long months with their marks may not fit at 10 points:
    // the cells' type shrinks until the widest one does.
    qreal widest = 0;
    {
        QFont bold = font;
        bold.setBold(true);
        const QFontMetricsF metrics(bold, painter.device());
        for (int r = 0; r < Table->rowCount(); ++r)
            for (int c = 0; c < columns; ++c)
                widest = std::max(widest, metrics.horizontalAdvance(Table->item(r, c)->text()));
    }
    if (widest > columnWidth - gap)
        font.setPointSizeF(font.pointSizeF() * (columnWidth - gap) / widest);
    for (int r = 0; r < Table->rowCount(); ++r) {
        painter.drawText(QRectF(0, y, captionWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                         Table->verticalHeaderItem(r)->text());
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem* item = Table->item(r, c);
            QFont cell = font;
            cell.setBold(item->font().bold());
            painter.setFont(cell);
            painter.drawText(QRectF(captionWidth + c * columnWidth, y, columnWidth - gap, line),
                             Qt::AlignRight | Qt::AlignVCenter, item->text());
        }
        painter.setFont(font);
        y += line * 1.3;
        painter.setPen(QColor(0xB0, 0xB0, 0xB0));
        painter.drawLine(QPointF(0, y - line * 0.15), QPointF(area.width(), y - line * 0.15));
        painter.setPen(Qt::black);
    }
    y += line;
    painter.drawText(QRectF(0, y, area.width(), line * 2), Qt::TextWordWrap, Note->text());
    y += line * 2.5;
    if (chartModule_.renderView && chartModule_.drawView) {
        // Dark on white on paper, whatever the screen's palette.
        const chart::Picture picture =
            ComparePicture(comparison(), BalanceButton->isChecked() ? CompareView::Balance : CompareView::Interest,
                           Qt::white, Qt::black, QColor(0xC0, 0xC0, 0xC0));
        chartModule_.drawView(Chart, &picture);
        const QRectF target(0, y, area.width(), std::min(area.height() - y, area.width() * 0.6));
        chartModule_.renderView(Chart, &painter, &target);
        refresh();
    }
    painter.end();
    return 1;
}

void TCompareForm::PrintButtonClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(qtx("QM Compare Plans"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(qtx("Print Comparison"));
    suggestPdfFile(dialog, qtx("Plans compared"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printTo(printer) < 0)
        showApplicationError(this, qtx(kPrintingFailedTitle), qtx("The printer could not be used"));
}

}  // namespace qm
