/*
 * Builds one calculation screen as a fixed-size dialog from a ScreenLayout declaration.
 * checkLayout validates the declaration first; the constructor then makes the banner, picture,
 * panels, labels, edits and buttons, orders the tabs and fills in the defaults. Calculate passes
 * the field texts in the calculation's order to the screen's calculate. applyOutcome writes the
 * result labels, marks the unwritten ones stale, refreshes their accessible names and shows any
 * message. Editing a field marks every filled result stale. Printing switches to a print look for
 * as long as the page is produced, and falls back to a PDF file when there is no printer.
 */
#include "frame/frame.h"

#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <set>
#include <stdexcept>
#include <string>

#include "frame/accessible.h"
#include "frame/look.h"
#include "frame/messages.h"
#include "frame/printing.h"
#include "frame/startup.h"

namespace qm {

namespace {

QString qs(const char* text) { return QString::fromUtf8(text); }

// Splits on single spaces and skips empty runs, so "CapA  CapB" gives {"CapA", "CapB"}; a null or
// empty text gives none.
std::vector<std::string> names(const char* blankSeparated)
{
    std::vector<std::string> out;
    std::string current;
    for (const char* p = blankSeparated; p && *p; ++p) {
        if (*p == ' ') {
            if (!current.empty())
                out.push_back(std::move(current));
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

// Always throws, with the form's name in the text, so a bad declaration stops the form from being
// built.
[[noreturn]] void mismatch(const ScreenLayout& layout, const std::string& what)
{
    throw std::logic_error(std::string("The ") + layout.formName + " layout does not match its calculation: " + what);
}

}  // namespace

// Requires unique label and field names and labels only in declared panels. Every layout field
// must exist in the calculation and every calculation field must be placed. Each screen result
// label must be declared as a result, and every caption must name a declared label that is not a
// result.
void checkLayout(const ScreenLayout& layout)
{
    std::set<std::string> fieldNames, labelNames, resultNames, panelNames;
    for (const PanelDecl& p : layout.panels)
        panelNames.insert(p.name);
    for (const LabelDecl& l : layout.labels) {
        if (!labelNames.insert(l.name).second)
            mismatch(layout, std::string("label ") + l.name + " is declared twice");
        if (l.kind == LabelKind::Result)
            resultNames.insert(l.name);
        if (l.panel && !panelNames.count(l.panel))
            mismatch(layout, std::string("label ") + l.name + " is in an undeclared panel");
    }
    // A second pass, because a label may continue a result declared after it.
    for (const LabelDecl& l : layout.labels)
        if (l.continues && (l.kind != LabelKind::Result || !resultNames.count(l.continues) ||
                            std::string(l.continues) == l.name))
            mismatch(layout,
                     std::string("label ") + l.name + " continues " + l.continues + ", which is no other result");
    for (const FieldDecl& f : layout.fields) {
        if (fieldIndex(layout.screen.fields, f.name) < 0)
            mismatch(layout, std::string("the calculation has no field ") + f.name);
        if (!fieldNames.insert(f.name).second)
            mismatch(layout, std::string("field ") + f.name + " is declared twice");
    }
    for (const FieldSpec& fieldSpec : layout.screen.fields)
        if (!fieldNames.count(fieldSpec.name))
            mismatch(layout, std::string("field ") + fieldSpec.name + " has no place on the screen");
    for (const char* name : layout.screen.resultLabels)
        if (!resultNames.count(name))
            mismatch(layout, std::string("result label ") + name + " has no place on the screen");
    // A caption list that names a result label, or an undeclared one, fails.
    auto checkCaptions = [&](const char* owner, const char* captions) {
        for (const std::string& c : names(captions))
            if (!labelNames.count(c) || resultNames.count(c))
                mismatch(layout, std::string(owner) + "'s caption " + c + " is not a declared caption label");
    };
    for (const FieldDecl& f : layout.fields)
        checkCaptions(f.name, f.caption);
    for (const LabelDecl& l : layout.labels)
        checkCaptions(l.name, l.caption);
}

TCalcForm::TCalcForm(const ScreenLayout& layout, QWidget* parent) : QDialog(parent), layout_(layout)
{
    // Checked before any widget exists, so a mismatched layout throws without half-building the
    // form.
    checkLayout(layout_);
    setObjectName(qs(layout_.formName));
    setWindowTitle(qtx(layout_.caption));
    // A fixed dialog frame: caption bar and close box, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(layout_.clientWidth, layout_.clientHeight);
    setFont(windowFont());
    paint(this, colour::ink(), colour::buttonFace());
    // The system's default place for a dialog frame: the top-left corner.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().topLeft());

    buildBanner();
    picture_ = new PicturePanel(this, layout_.bands.picture, "Image1");
    buildBody();
    buildButtonBar();
    placeBands();
    orderTabs();
    // FormCreate's setText calls fire markAllStale, but all results are still empty at this point,
    // so nothing is marked.
    FormCreate();
    // A desktop theme switched while the screen is open: its colours again.
    whenPaletteChanges(this, [this] {
        // Repainting through setPrintLook with the current look reapplies every theme colour and
        // keeps the print look if it is on.
        setPrintLook(printLook_);
        for (QPushButton* button : findChildren<QPushButton*>())
            paintControl(button);
    });
}

TCalcForm::~TCalcForm() = default;

void TCalcForm::buildBanner()
{
    banner_ = new QWidget(this);
    banner_->setObjectName(qs(layout_.bands.banner));
    paint(banner_, colour::white, colour::green);
    makeProductLabel(banner_, "ProductLabel", "TrademarkLabel", {0, 0}, kBannerHeight);
    makeLabel(banner_, "ScreenNameLabel", qtx(layout_.bannerName), bodyFont(true), colour::white, {6, 32},
              colour::blue);
}

void TCalcForm::buildButtonBar()
{
    buttonBar_ = new QWidget(this);
    buttonBar_->setObjectName(qs(layout_.bands.buttonBar));
    auto button = [this](const char* name, const char* text, int left, int width, void (TCalcForm::*handler)()) {
        return makeButton(buttonBar_, name, text, {left, kButtonTop}, width, this, handler);
    };
    // Each handler is a member function pointer, bound to this form by makeButton.
    CalculateButton = button("CalculateButton", N_("Calculate"), 8, 75, &TCalcForm::CalculateButtonClick);
    HelpButton = button("HelpButton", N_("Help"), 96, 75, &TCalcForm::HelpButtonClick);
    // Between Help and Print; Alt+D presses it from anywhere on the screen.
    DefaultsButton = button("DefaultsButton", N_("&Defaults"), 196, 75, &TCalcForm::DefaultsButtonClick);
    PrintButton = button("PrintButton", N_("Print"), 296, 75, &TCalcForm::PrintButtonClick);
    ExitButton = button("ExitButton", N_("Main Menu"), 544, 77, &TCalcForm::ExitButtonClick);
}

void TCalcForm::buildBody()
{
    for (const PanelDecl& p : layout_.panels) {
        auto* panel = new BevelPanel(this, false);
        panel->setObjectName(qs(p.name));
        panel->setGeometry(p.left, p.top, p.width, p.height);
        paint(panel, colour::ink(), colour::buttonFace());
        panels_.insert(panel->objectName(), panel);
    }
    for (const LabelDecl& decl : layout_.labels) {
        // Panels are built first, so a label's panel exists; a label's coordinates are relative to
        // its parent.
        QWidget* parent = decl.panel ? panels_.value(qs(decl.panel)) : this;
        const bool highlightedCaption = decl.kind == LabelKind::Highlighted;
        const bool bold = highlightedCaption || (decl.style & Bold);
        QLabel* l = makeLabel(parent, decl.name, qtx(decl.text), bodyFont(bold),
                              highlightedCaption ? colour::white : colour::ink(), {decl.left, decl.top},
                              highlightedCaption ? colour::green : QColor());
        // For a right-aligned label decl.left is its right edge: with left 300 and width 80 it
        // moves to x 220.
        if (decl.style & RightAligned)
            l->move(decl.left - l->width(), decl.top);
        if (decl.hint)
            l->setToolTip(qtx(decl.hint));
        labels_.insert(l->objectName(), l);
        if (decl.kind == LabelKind::Result) {
            // Registered in results_ before writeResult, which dereferences the declaration it
            // finds there.
            markAsResult(l, decl.continues != nullptr);
            // The stored pointer points into layout_.labels, so that vector must not change while
            // the form lives.
            results_.insert(l, &decl);
            writeResult(l, QString());
        }
    }
    // The edits are made in tab order; their captions name them for screen readers.
    for (const FieldDecl& decl : layout_.fields) {
        // checkLayout has proved that every declared field exists in the calculation, so the index
        // is never negative.
        const FieldSpec& fieldSpec = layout_.screen.fields[static_cast<std::size_t>(fieldIndex(layout_.screen.fields, decl.name))];
        auto* edit = new QLineEdit(this);
        edit->setObjectName(qs(decl.name));
        edit->setFont(bodyFont());
        paintControl(edit);
        edit->setGeometry(decl.left, decl.top, decl.width, kFieldHeight);
        // A length of zero or less leaves the edit's own limit.
        if (fieldSpec.maxLength > 0)
            edit->setMaxLength(fieldSpec.maxLength);
        nameAfterCaption(edit, decl.caption);
        // A caption that alone does not tell two fields apart, "(ccyy):",
        // gives way to the field's fuller name.
        if (fieldSpec.caption)
            edit->setAccessibleName(qtx(fieldSpec.caption));
        // The hint a mouse user reads on the caption's tooltip.
        edit->setAccessibleDescription(hintOf(decl.caption));
        // Results no longer belong to the fields once one is edited.
        connect(edit, &QLineEdit::textChanged, this, &TCalcForm::markAllStale);
        fields_.insert(edit->objectName(), edit);
    }
    // Each head result with a caption becomes the buddy of its first caption label; continuing
    // parts have no buddy.
    for (auto it = results_.cbegin(); it != results_.cend(); ++it) {
        QLabel* result = it.key();
        if (!it.value()->caption || it.value()->continues)
            continue;
        label(names(it.value()->caption).front())->setBuddy(result);
    }
    describeResults();
}

// The joined caption texts name the control; the first caption label becomes its buddy, so that
// label's mnemonic focuses it. An empty caption list changes nothing.
void TCalcForm::nameAfterCaption(QWidget* control, const char* captionLabels)
{
    const std::vector<std::string> captions = names(captionLabels);
    if (captions.empty())
        return;
    control->setAccessibleName(captionText(captionLabels));
    label(captions.front())->setBuddy(control);
}

// The hint of the first label in declaration order that is among the captions wins, translated;
// otherwise it is empty.
QString TCalcForm::hintOf(const char* captionLabels) const
{
    for (const LabelDecl& decl : layout_.labels)
        for (const std::string& name : names(captionLabels))
            if (decl.hint && name == decl.name)
                return qtx(decl.hint);
    return {};
}

// The captions' shown texts, which are already translated, are joined by spaces and simplified, so
// "Start date" and "(ccyy):" give "Start date (ccyy):". Names without a label are skipped.
QString TCalcForm::captionText(const char* captionLabels) const
{
    QStringList parts;
    for (const std::string& name : names(captionLabels))
        if (QLabel* l = label(name))
            parts << l->text();
    return parts.join(QLatin1Char(' ')).simplified();
}

// Fields come in declaration order, then Calculate and Help, then Print and Main Menu in the order
// the layout asks for, and Defaults last. Focus starts on the first of the chain.
void TCalcForm::orderTabs()
{
    QList<QWidget*> chain;
    for (const FieldDecl& decl : layout_.fields)
        chain << fields_.value(qs(decl.name));
    chain << CalculateButton << HelpButton;
    if (layout_.buttonOrder == ButtonTabOrder::PrintThenMainMenu)
        chain << PrintButton << ExitButton;
    else
        chain << ExitButton << PrintButton;
    chain << DefaultsButton;  // after the buttons every screen had before it
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    chain.front()->setFocus();
}

void TCalcForm::placeBands()
{
    const int w = layout_.clientWidth, h = layout_.clientHeight;
    // The print look gives the banner, picture and button bar zero height, so only the body is on
    // the page.
    const int banner = printLook_ ? 0 : kBannerHeight;
    const int picture = printLook_ ? 0 : kPictureHeight;
    const int bar = printLook_ ? 0 : kButtonBarHeight;
    banner_->setGeometry(0, 0, w, banner);
    picture_->setGeometry(kPictureLeft, kPictureTop, kPictureWidth, picture);
    buttonBar_->setGeometry(0, h - bar, w, bar);
}

QColor TCalcForm::plainInk(bool stale) const
{
    // Paper is white whatever the desktop's theme.
    if (printLook_)
        return stale ? colour::muted : colour::black;
    return stale ? colour::mutedInk() : colour::ink();
}

void TCalcForm::setPrintLook(bool on)
{
    printLook_ = on;
    // Everything is repainted for the chosen look; labels keep their stale ink, and highlighted
    // captions turn black on white.
    paint(this, plainInk(false), on ? colour::white : colour::buttonFace());
    placeBands();
    for (const LabelDecl& decl : layout_.labels) {
        QLabel* l = label(decl.name);
        if (decl.kind == LabelKind::Highlighted)
            paint(l, on ? colour::black : colour::white, on ? colour::white : colour::green);
        else
            paint(l, plainInk(stale_.contains(l)));
    }
    for (QWidget* p : std::as_const(panels_))
        paint(p, plainInk(false), on ? colour::white : colour::buttonFace());
    // Fields print black on white; on the screen they follow the palette.
    for (QLineEdit* edit : std::as_const(fields_)) {
        // paintControl first returns the edit to the theme, then the print look overrides Base and
        // Text in every colour group.
        paintControl(edit);
        if (on) {
            QPalette pal = edit->palette();
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                pal.setColor(group, QPalette::Base, colour::white);
                pal.setColor(group, QPalette::Text, colour::black);
            }
            edit->setPalette(pal);
        }
    }
}

QLineEdit* TCalcForm::field(std::string_view name) const
{
    // An unknown name gives a null pointer.
    return fields_.value(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QLabel* TCalcForm::label(std::string_view name) const
{
    return labels_.value(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QWidget* TCalcForm::panel(std::string_view name) const
{
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // The three bands are searched before the body's panels.
    for (QWidget* band : {banner_, picture_, buttonBar_})
        if (band->objectName() == key)
            return band;
    return panels_.value(key);
}

FieldTexts TCalcForm::fieldTexts() const
{
    FieldTexts texts;
    // The texts follow the calculation's field order, not the layout's, because calculate reads
    // them by that position.
    for (const FieldSpec& fieldSpec : layout_.screen.fields)
        texts.push_back(field(fieldSpec.name)->text().toStdString());
    return texts;
}

void TCalcForm::setFieldTexts(const FieldTexts& texts)
{
    // Texts of the wrong count are ignored as a whole, and no field changes.
    if (texts.size() != layout_.screen.fields.size())
        return;
    for (std::size_t i = 0; i < texts.size(); ++i)
        field(layout_.screen.fields[i].name)->setText(QString::fromStdString(texts[i]));
}

void TCalcForm::DefaultsButtonClick()
{
    // Resetting the texts fires textChanged, which marks every filled result stale.
    FormCreate();
    // Focus and selection go to the first declared field, so typing replaces its default at once.
    if (QLineEdit* first = fields_.value(qs(layout_.fields.front().name))) {
        first->setFocus(Qt::OtherFocusReason);
        first->selectAll();
    }
}

// Uses the field texts and the current regional settings, and applies whatever the calculation
// returns.
void TCalcForm::CalculateButtonClick() { applyOutcome(layout_.screen.calculate(fieldTexts(), regional())); }

void TCalcForm::FormCreate()
{
    // In the regional decimal separator, so that untouched defaults convert.
    for (const FieldSpec& fieldSpec : layout_.screen.fields)
        field(fieldSpec.name)->setText(QString::fromStdString(defaultText(fieldSpec, regional())));
}

const RegionalSettings& TCalcForm::regional() const { return appRegionalSettings(); }

void TCalcForm::writeResult(QLabel* result, const QString& text)
{
    // Only result labels are passed here, so the lookup always finds their declaration.
    const LabelDecl& decl = *results_.value(result);
    result->setText(text);
    // Sized to the new text first, so a right-aligned result keeps its right edge at decl.left.
    result->adjustSize();
    if (decl.style & RightAligned)
        result->move(decl.left - result->width(), decl.top);
}

void TCalcForm::setStale(QLabel* result, bool stale)
{
    if (stale)
        stale_.insert(result);
    else
        stale_.remove(result);
    // A stale result is drawn in the muted ink of the current look.
    paint(result, plainInk(stale));
}

bool TCalcForm::isStale(std::string_view resultLabel) const
{
    QLabel* result = label(resultLabel);
    return result && stale_.contains(result);
}

void TCalcForm::markAllStale()
{
    bool changed = false;
    // Only results that have text and are not yet stale change; after the first keystroke further
    // typing changes nothing and raises no events.
    for (auto it = results_.cbegin(); it != results_.cend(); ++it)
        if (!it.key()->text().isEmpty() && !stale_.contains(it.key())) {
            setStale(it.key(), true);
            changed = true;
        }
    if (changed)
        describeResults();
}

// Each result is one accessible value, its caption in front: "Net from sale:
// $41,300.00". A result completed by others (the end date's month and year)
// carries the whole value; the parts after it say the same.
void TCalcForm::describeResults()
{
    for (const LabelDecl& head : layout_.labels) {
        if (head.kind != LabelKind::Result || head.continues)
            continue;
        // The head comes first, then the results that continue it in declaration order.
        QList<QLabel*> parts{label(head.name)};
        for (const LabelDecl& decl : layout_.labels)
            if (decl.kind == LabelKind::Result && decl.continues && std::string_view(decl.continues) == head.name)
                parts << label(decl.name);
        QStringList texts;
        bool stale = false;
        for (QLabel* part : std::as_const(parts)) {
            texts << part->text();
            // The combined value counts as earlier once any one part is stale.
            stale = stale || stale_.contains(part);
        }
        const QString value = texts.join(QLatin1Char(' ')).simplified();
        const QString caption = head.caption ? captionText(head.caption) : QString();
        // Without a caption the name is the value alone; with an empty value it is the caption
        // alone.
        const QString name = caption.isEmpty() ? value : value.isEmpty() ? caption : caption + QLatin1Char(' ') + value;
        // Every part gets the same name and value, so the whole result is read wherever a reader
        // lands.
        for (QLabel* part : std::as_const(parts))
            describeResult(part, name, value, stale ? qtx(kEarlierCalculation) : QString());
    }
}

void TCalcForm::applyOutcome(const Outcome& outcome)
{
    QSet<QLabel*> written;
    for (const Write& w : outcome.writes) {
        QLabel* target = label(w.label);
        // A write to a missing or non-result label is logged and skipped, and the rest still
        // apply.
        if (!target || !results_.contains(target)) {
            qWarning("%s: the calculation wrote %s, which is no result label", layout_.formName, w.label.c_str());
            continue;
        }
        writeResult(target, QString::fromStdString(w.text));
        written.insert(target);
    }
    // What this Calculate did not write is left as it was, but shown as
    // belonging to an earlier one.
    for (auto it = results_.cbegin(); it != results_.cend(); ++it)
        setStale(it.key(), !written.contains(it.key()) && !it.key()->text().isEmpty());
    // Runs after the stale flags are set, so the descriptions match them.
    describeResults();
    if (!outcome.message)
        return;
    const QString text = QString::fromStdString(outcome.message->text);
    // A warning and an error get different dialogs.
    if (outcome.message->kind == FinalEvent::Kind::Warning)
        showWarning(this, text);
    else
        showApplicationError(this, text);
    // An outcome naming a field gets focus and selection there; an unknown name finds no field and
    // moves nothing.
    if (QLineEdit* culprit = outcome.field.empty() ? nullptr : field(outcome.field)) {
        culprit->setFocus(Qt::OtherFocusReason);
        culprit->selectAll();
    }
}

QString TCalcForm::helpText() const
{
    // The results' help follows the note after a blank line.
    QString text = qtx(layout_.helpNote);
    if (layout_.resultsHelp)
        text += QStringLiteral("\n\n") + qtx(layout_.resultsHelp);
    return text;
}

void TCalcForm::HelpButtonClick() { showInformation(this, helpText()); }

// The print look is on while print runs, and any exception becomes failure text, so the screen
// look always comes back. An empty result means the page was produced.
QString TCalcForm::printInPrintLook(const std::function<QString()>& print)
{
    setPrintLook(true);
    // A synchronous repaint, not an update, so the screen has changed before printing starts.
    repaint();  // the screen shows what goes on the page while it is produced
    QString failure;
    try {
        failure = print();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(txf(N_("Printing failed: %s"), {e.what()}));
    } catch (...) {
        failure = qtx(N_("Printing failed"));
    }
    setPrintLook(false);
    return failure;
}

void TCalcForm::PrintButtonClick()
{
    const QString failure = printInPrintLook([this] { return printOnDefaultPrinter(*this, windowTitle()); });
    if (failure.isEmpty())
        return;
    // A missing printer is told apart only by the exact translated texts the printing code
    // returns.
    const bool noPrinter = failure == qtx(kNoDefaultPrinter) || failure == qtx(kInvalidPrinter);
    if (!noPrinter) {
        showApplicationError(this, failure);
        return;
    }
    // Without a printer the page can still be kept, as a PDF file.
    if (!offerPdfInstead(this, failure))
        return;
    const QString path = askPdfFile(this, suggestedPdfPath(qs(layout_.screen.title)));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    const QString pdfFailure = printInPrintLook([&] { return printFormToPdf(*this, path, windowTitle()); });
    if (!pdfFailure.isEmpty())
        showApplicationError(this, pdfFailure);
}

void TCalcForm::ExitButtonClick() { close(); }

// Escape, Return and Enter are swallowed, so they neither close the dialog nor press a default
// button; only Main Menu or the close box ends the screen.
void TCalcForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace qm
