/*
 * Edits a plan in the Schedule window. PlanPanel shows the loan fields, a table of events,
 * mortgage insurance and an adjustable rate, and EventDialog edits one event at a time. EventsOf
 * flattens extras and rate changes into one PlanEvent list, extras first, and WithEvents writes
 * that list back, so a table row indexes the list directly. Panel fields are parsed by readFields
 * when an edit finishes. A dialog parses its fields in read() and then runs a check,
 * plan::CheckPlan on the plan as it would become, before it may close. Each accepted change
 * updates plan_, refills the widgets and emits planChanged; text that does not read emits
 * planRefused instead and leaves plan_ as it was.
 */
#include "screens/schedule/plan_editing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/convert.h"
#include "core/format.h"
#include "frame/look.h"
#include "frame/messages.h"
#include "screens/prepayment.h"
#include "screens/schedule/schedule.h"
#include "screens/schedule/window_parts.h"

namespace qm {

using plan::ExtraKind;

namespace {

// A wrapped note beside the events keeps a width of some forty digits and the
// height its text needs there: the layout does not pass the height a wrapped
// text needs up through the group boxes, so a narrow window would cut it.
void keepWhole(QLabel* note)
{
    const int width = note->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40;
    note->setMinimumWidth(width);
    // The height is worked out once, for the text the label has now, so a label whose text changes
    // needs another call, as fillAdjustable makes after each setText.
    note->setMinimumHeight(note->heightForWidth(width));
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A plan's decimals are written in the C locale.
const RegionalSettings& plainSettings()
{
    // Built on first use and shared by every caller.
    static const RegionalSettings plain;
    return plain;
}

// The months a plan can name: years 1 to 9999, as the plan's checks take them.
constexpr long long kFirstMonthIndex = 1 * 12 + 1;
// These bounds follow the month index year * 12 + month that readFields builds for the first
// payment. January of year 1 is 13 and December of 9999 is 120,000.
constexpr long long kLastMonthIndex = 9999 * 12 + 12;

// "January 2028" for a payment number of a loan whose payment 1 falls in
// `firstPayment`; empty where no calendar month falls.
QString paymentMonth(Count firstPayment, long long payment)
{
    // Payment n falls n - 1 months after the first. With firstPayment 24301 (2025 * 12 + 1,
    // January 2025), payment 13 gives 24313, which is January 2026. Payment 0, a negative payment
    // or an index past the last year gives no month.
    const long long index = firstPayment + payment - 1;
    if (index < kFirstMonthIndex || index > kLastMonthIndex)
        return {};
    return qs(schedule::MonthYearText(static_cast<Count>(index)));
}

// Why a typed number does not read. An amount written with the regional
// thousands separator ("1.000" under de_DE) is told that amounts take none.
QString notANumber(const QString& name, const QString& text, const RegionalSettings& settings, bool amount)
{
    // Only amounts get the thousands-separator hint. When UngroupedRealText finds a reading with
    // the separator taken out, that reading, trimmed, is offered as the text to type.
    if (amount)
        if (const std::optional<std::string> plain = UngroupedRealText(text.toStdString(), settings))
            return qtx("%1: amounts take no thousands separator; type %2").arg(name, qs(*plain).trimmed());
    return qtx("%1 must be a number").arg(name);
}

// The kinds AddKind offers, in newEvent's order.
constexpr int kNewEventKinds = 5;

}  // namespace

// The list holds extras and then rate changes, each in the plan's order; the adjustable rate is
// not part of it. An extra only gets its extra part filled, so it keeps PlanEvent's default kind.
std::vector<PlanEvent> EventsOf(const plan::Plan& plan)
{
    // Filled in place: GCC 12 sees an aggregate temporary's empty strings as uninitialized.
    std::vector<PlanEvent> out;
    out.reserve(plan.extras.size() + plan.rateChanges.size());
    for (const plan::Extra& e : plan.extras)
        out.emplace_back().extra = e;
    for (const plan::RateChange& r : plan.rateChanges) {
        PlanEvent& event = out.emplace_back();
        event.kind = PlanEvent::Kind::RateChange;
        event.rateChange = r;
    }
    return out;
}

// Everything else in the plan is kept. Any kind other than Extra is stored as a rate change, and
// the list's order becomes the plan's order within each kind.
plan::Plan WithEvents(plan::Plan plan, const std::vector<PlanEvent>& events)
{
    plan.extras.clear();
    plan.rateChanges.clear();
    for (const PlanEvent& e : events) {
        if (e.kind == PlanEvent::Kind::Extra)
            plan.extras.push_back(e.extra);
        else
            plan.rateChanges.push_back(e.rateChange);
    }
    return plan;
}

// Gives one line per event, in EventsOf order, built from the same texts as the events table, then
// one line for insurance if the plan has it. The adjustable rate gets no line here.
QStringList EventLines(const plan::Plan& plan, const RegionalSettings& settings)
{
    QStringList out;
    for (const PlanEvent& e : EventsOf(plan)) {
        QString line = EventKindText(e) + QStringLiteral(": ") + EventAmountText(e, settings) + QStringLiteral(", ") +
                       EventWhenText(e, plan.loan.firstPayment);
        if (!EventRecastText(e).isEmpty())
            line += qtx(", recast");
        out << line;
    }
    if (plan.insurance) {
        // Insurance figures are stored as C-locale text. They are read with plainSettings and
        // written as regional currency; text that does not read is shown as typed, with the
        // regional decimal separator.
        const auto money = [&](const plan::Decimal& d) {
            const std::optional<Real> v = StringToReal(d.text, plainSettings());
            return v ? qs(CurrencyText(*v, settings)) : TypedDecimal(d, settings);
        };
        out << qtx("Mortgage insurance: %1 a month, property value %2")
                   .arg(money(plan.insurance->monthly), money(plan.insurance->propertyValue));
    }
    return out;
}

// Only '.' is swapped for the regional separator and no grouping is added: "1234.5" with ',' gives
// "1234,5", the form the fields expect amounts to be typed in.
QString TypedDecimal(const plan::Decimal& d, const RegionalSettings& settings)
{
    QString text = qs(d.text);
    return text.replace(QLatin1Char('.'), qs(settings.decimalSeparator));
}

QString AdjustableText(const plan::Adjustable& a, const RegionalSettings& settings, Count firstPayment)
{
    QStringList index;
    for (const plan::Decimal& d : a.index)
        index << TypedDecimal(d, settings);
    const QString month = paymentMonth(firstPayment, a.firstChange);
    // There are two templates so that %5 exists only when a month is known. QString::arg fills the
    // lowest unfilled marker first, so %1 to %4 are filled in turn and the month goes into %5
    // last.
    QString text = (month.isEmpty() ? qtx("Index (%1) + %2 from payment %3, every %4 payments")
                                    : qtx("Index (%1) + %2 from payment %3 (%5), every %4 payments"))
                       .arg(index.join(QStringLiteral("; ")), TypedDecimal(a.margin, settings))
                       .arg(a.firstChange)
                       .arg(a.every);
    if (!month.isEmpty())
        text = text.arg(month);
    // Each cap is added only when set. Its name is marked with N_ and translated here with qtx.
    auto cap = [&](const char* name, const std::optional<plan::Decimal>& d) {
        if (d)
            text += QStringLiteral("; ") + qtx(name).arg(TypedDecimal(*d, settings));
    };
    cap(N_("first cap %1"), a.firstCap);
    cap(N_("periodic cap %1"), a.periodicCap);
    cap(N_("lifetime cap %1"), a.lifetimeCap);
    cap(N_("floor %1"), a.floor);
    text += QStringLiteral("; ") + qtx("rounded to %1").arg(TypedDecimal(a.roundTo, settings));
    return text;
}

QString EventKindText(const PlanEvent& event)
{
    if (event.kind == PlanEvent::Kind::Adjustable)
        return qtx("Adjustable rate");
    if (event.kind == PlanEvent::Kind::RateChange)
        return qtx("Rate change");
    switch (event.extra.kind) {
    case ExtraKind::Monthly: return qtx("Monthly extra");
    case ExtraKind::Yearly: return qtx("Yearly extra");
    case ExtraKind::Once: return qtx("One-time extra");
    case ExtraKind::TwoWeeks: return qtx("Every two weeks");
    }
    // This is reached only for an extra kind value outside the four cases.
    return {};
}

QString EventAmountText(const PlanEvent& event, const RegionalSettings& settings)
{
    if (event.kind == PlanEvent::Kind::RateChange)
        return qtx("%1 percent").arg(TypedDecimal(event.rateChange.rate, settings));
    // A two-weekly extra has no amount of its own; it pays half the regular payment.
    if (event.extra.kind == ExtraKind::TwoWeeks)
        return qtx("Half the payment");
    // The stored amount is C-locale text. It is shown as regional currency when it reads, and as
    // typed otherwise.
    const std::optional<Real> amount = StringToReal(event.extra.amount.text, plainSettings());
    return amount ? qs(CurrencyText(*amount, settings)) : TypedDecimal(event.extra.amount, settings);
}

QString EventWhenText(const PlanEvent& event, Count firstPayment)
{
    // "From payment 13, January 2028"; the number alone where no month falls.
    auto from = [&](Count payment) {
        const QString month = paymentMonth(firstPayment, payment);
        return month.isEmpty() ? qtx("From payment %1").arg(payment)
                               : qtx("From payment %1, %2").arg(payment).arg(month);
    };
    if (event.kind == PlanEvent::Kind::RateChange)
        return from(event.rateChange.payment);
    const plan::Extra& e = event.extra;
    switch (e.kind) {
    case ExtraKind::Monthly: {
        if (!e.to)
            return from(e.from);
        // The long form needs a calendar month for both ends; if either is missing, only the
        // payment numbers are shown.
        const QString first = paymentMonth(firstPayment, e.from), last = paymentMonth(firstPayment, *e.to);
        return first.isEmpty() || last.isEmpty()
                   ? qtx("Payments %1 to %2").arg(e.from).arg(*e.to)
                   : qtx("Payments %1 to %2, %3 to %4").arg(e.from).arg(*e.to).arg(first, last);
    }
    case ExtraKind::Yearly: {
        // The clamp keeps an out-of-range stored month naming a real one: 13 shows as December, 0
        // as January.
        const QString month = qs(schedule::MonthName(std::clamp(e.month, 1, 12)));
        return e.to ? qtx("Each %1, %2 to %3").arg(month).arg(e.from).arg(*e.to)
                    : qtx("Each %1 from %2").arg(month).arg(e.from);
    }
    case ExtraKind::Once: {
        const QString month = paymentMonth(firstPayment, e.payment);
        return month.isEmpty() ? qtx("Payment %1").arg(e.payment)
                               : qtx("Payment %1, %2").arg(e.payment).arg(month);
    }
    case ExtraKind::TwoWeeks: return qtx("From the first payment");
    }
    return {};
}

QString EventRecastText(const PlanEvent& event)
{
    // Only a one-time extra can be recast, so the Recast column stays empty for every other event.
    return event.kind == PlanEvent::Kind::Extra && event.extra.kind == ExtraKind::Once && event.extra.recast
               ? qtx("Recast")
               : QString();
}

// ---------------------------------------------------------------------------

EventDialog::EventDialog(const PlanEvent& event, RegionalSettings settings, Count firstPayment, Check check,
                         QWidget* parent)
    : QDialog(parent), event_(event), settings_(std::move(settings)), firstPayment_(firstPayment),
      check_(std::move(check))
{
    setObjectName(QStringLiteral("EventDialog"));
    setWindowTitle(EventKindText(event));
    setModal(true);
    // Above the Schedule window, which stays on top itself.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout;
    layout->addLayout(form_);
    const plan::Extra& e = event.extra;
    const QString amount = qtx("With the regular payment; %1 as the decimal separator")
                               .arg(qs(settings_.decimalSeparator));
    // Each kind gets its own fields. read() finds them again by these object names, so each name
    // here must match the one read() asks for.
    if (event.kind == PlanEvent::Kind::Adjustable) {
        const plan::Adjustable& a = event.adjustable;
        QStringList index;
        for (const plan::Decimal& d : a.index)
            index << TypedDecimal(d, settings_);
        auto optional = [&](const std::optional<plan::Decimal>& d) {
            return d ? TypedDecimal(*d, settings_) : QString();
        };
        // The payment fields carry a month and year picker that stays in step with the payment
        // number.
        addPaymentField("FirstChange", qtx("&First change at payment:"), QString::number(a.firstChange),
                        qtx("The first payment at an adjusted rate"));
        addField("Every", qtx("Then &every (payments):"), QString::number(a.every),
                 qtx("12: once a year"));
        addField("Index", qtx("&Index values (percent):"), index.join(QStringLiteral("; ")),
                 qtx("One per change, separated by ';'; the last one repeats"));
        addField("Margin", qtx("&Margin (percent):"), TypedDecimal(a.margin, settings_),
                 qtx("Added to the index"));
        addField("FirstCap", qtx("First &cap:"), optional(a.firstCap),
                 qtx("Most the first change may move the rate; empty: no cap"));
        addField("PeriodicCap", qtx("&Periodic cap:"), optional(a.periodicCap),
                 qtx("Most each later change may move it; empty: no cap"));
        addField("LifetimeCap", qtx("&Lifetime cap:"), optional(a.lifetimeCap),
                 qtx("Most above the first rate it may ever be; empty: no cap"));
        addField("Floor", qtx("Flo&or (percent):"), optional(a.floor),
                 qtx("Least it may be; empty: the margin"));
        addField("RoundTo", qtx("&Round to (percent):"), TypedDecimal(a.roundTo, settings_),
                 qtx("The nearest step, ties up"));
    } else if (event.kind == PlanEvent::Kind::RateChange) {
        addPaymentField("Payment", qtx("From &payment:"), QString::number(event.rateChange.payment),
                        qtx("The first payment at the new rate; the payment is recomputed over the months left"));
        addField("Rate", qtx("New &rate (percent):"), TypedDecimal(event.rateChange.rate, settings_),
                 qtx("The annual rate in percent"));
    } else {
        switch (e.kind) {
        case ExtraKind::Monthly:
            addField("Amount", qtx("&Amount:"), TypedDecimal(e.amount, settings_), amount);
            addPaymentField("From", qtx("&From payment:"), QString::number(e.from),
                            qtx("The first payment that carries the extra"));
            addPaymentField("To", qtx("&To payment:"), e.to ? QString::number(*e.to) : QString(),
                            qtx("The last one; empty: to the end"));
            break;
        case ExtraKind::Yearly:
            addField("Amount", qtx("&Amount:"), TypedDecimal(e.amount, settings_), amount);
            addField("Month", qtx("&Month (1-12):"), QString::number(e.month),
                     qtx("Paid with the payment of that calendar month"));
            addField("From", qtx("&From year:"), QString::number(e.from),
                     qtx("The first year, four digits"));
            addField("To", qtx("&To year:"), e.to ? QString::number(*e.to) : QString(),
                     qtx("The last year; empty: to the end"));
            break;
        case ExtraKind::Once:
            addField("Amount", qtx("&Amount:"), TypedDecimal(e.amount, settings_), amount);
            addPaymentField("Payment", qtx("With &payment:"), QString::number(e.payment),
                            qtx("The payment number it is paid with"));
            // The checkbox exists only for one-time extras; read() copies it back only when it was
            // made.
            Recast = new QCheckBox(qtx("&Recast: lower the payment after it, same term"), this);
            Recast->setObjectName(QStringLiteral("Recast"));
            Recast->setChecked(e.recast);
            form_->addRow(Recast);
            break;
        case ExtraKind::TwoWeeks: {
            auto* help = new QLabel(
                qtx("Half the regular payment every 14 days from the first payment's due date. The "
                               "lender credits it monthly: in a month that holds three of those dates, the "
                               "third half is an extra payment. It amounts to about one extra payment a year."),
                this);
            help->setObjectName(QStringLiteral("Help"));
            help->setWordWrap(true);
            help->setMinimumWidth(360);
            form_->addRow(help);
            break;
        }
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The OK button is kept so it can be reached from outside the dialog.
    OkButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The accessible name is the caption with its '&' and ':' removed, so "&Margin (percent):" gives
// "Margin (percent)". read() also uses that name in its error messages.
QLineEdit* EventDialog::addField(const char* name, const QString& caption, const QString& text, const QString& help)
{
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    edit->setToolTip(help);
    edit->setAccessibleDescription(help);
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    form_->addRow(label, edit);
    return edit;
}

QLineEdit* EventDialog::addPaymentField(const char* name, const QString& caption, const QString& text,
                                        const QString& help)
{
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QString::fromLatin1(name));
    const QString accessible = QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':'));
    edit->setAccessibleName(accessible);
    edit->setToolTip(help);
    edit->setAccessibleDescription(help);
    const int digit = edit->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // The width holds six digits plus room for the frame, so any payment number up to six digits
    // stays visible.
    edit->setFixedWidth(digit * 6 + 16);
    // The payment's calendar month: a list of the month names (a letter or
    // the arrow keys choose) and the year typed; a whole year sets the payment.
    auto* month = new QComboBox(this);
    month->setObjectName(QString::fromLatin1(name) + QStringLiteral("Month"));
    // Months are added 1 to 12, so a combo index is always the month minus one.
    for (Count m = 1; m <= 12; ++m)
        month->addItem(qs(schedule::MonthName(m)));
    auto* year = new QLineEdit(this);
    year->setObjectName(QString::fromLatin1(name) + QStringLiteral("Year"));
    year->setMaxLength(4);
    year->setFixedWidth(digit * 5 + 16);
    const QString sets = qtx("The calendar month of that payment; changing it changes the payment number");
    month->setAccessibleName(qtx("%1, month").arg(accessible));
    year->setAccessibleName(qtx("%1, year").arg(accessible));
    for (QWidget* w : std::initializer_list<QWidget*>{month, year}) {
        w->setToolTip(sets);
        w->setAccessibleDescription(sets);
    }
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    // TRANSLATORS: between a payment number and its month: "61 in June 2000".
    row->addWidget(new QLabel(qtx("in"), this));
    row->addWidget(month);
    row->addWidget(year);
    row->addStretch(1);
    form_->addRow(label, row);

    // This turns a payment number into its month and year. With firstPayment 24301, payment 61
    // gives index 24361, which is January 2030: the combo moves to index 0 and the year reads
    // 2030. An index outside years 1 to 9999, or text that does not read, clears both. The busy
    // flag stops fromMonth, which these changes trigger, from writing the payment back.
    const auto fromPayment = [this, edit, month, year] {
        const QScopedValueRollback<bool> busy(syncing_, true);
        const std::optional<Count> n = StringToInteger(edit->text().toStdString());
        const long long index = n ? static_cast<long long>(firstPayment_) + *n - 1 : 0;
        if (index >= kFirstMonthIndex && index <= kLastMonthIndex) {
            month->setCurrentIndex(plan::PlanMonthOf(static_cast<Count>(index)) - 1);
            year->setText(QString::number(plan::PlanYearOf(static_cast<Count>(index))));
        } else {
            month->setCurrentIndex(-1);
            year->clear();
        }
    };
    // This is the inverse of fromPayment: payment = year * 12 + month - firstPayment + 1. June
    // 2030 with firstPayment 24301 gives 24366 - 24301 + 1 = 66.
    const auto fromMonth = [this, edit, month, year] {
        if (syncing_ || month->currentIndex() < 0)
            return;
        // A year still being typed ("20") sets nothing yet.
        const std::optional<Count> y = StringToInteger(year->text().toStdString());
        // Only four-digit years are used, so a year still being typed writes nothing into the
        // payment.
        if (!y || *y < 1000 || *y > 9999)
            return;
        const QScopedValueRollback<bool> busy(syncing_, true);
        // The busy flag keeps this setText from running fromPayment in turn.
        edit->setText(QString::number(*y * 12 + month->currentIndex() + 1 - firstPayment_ + 1));
    };
    // Skipped while syncing_ is set, so a payment written by fromMonth does not reset the month
    // and year that produced it.
    connect(edit, &QLineEdit::textChanged, this, [this, fromPayment] {
        if (!syncing_)
            fromPayment();
    });
    connect(month, &QComboBox::currentIndexChanged, this, fromMonth);
    connect(year, &QLineEdit::textChanged, this, fromMonth);
    // A year left half typed shows the payment's own again.
    connect(year, &QLineEdit::editingFinished, this, fromPayment);
    // This fills the month and year from the starting payment; text that does not read leaves both
    // empty.
    fromPayment();
    return edit;
}

// Returns null for a name that was not created for this dialog's kind.
QLineEdit* EventDialog::field(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

QComboBox* EventDialog::monthOf(const char* name) const
{
    return findChild<QComboBox*>(QString::fromLatin1(name) + QStringLiteral("Month"));
}

// Parses every field of the event's kind into event_. It returns nullopt on success, or the
// message for the first field that does not read, after focusing and selecting that field. Fields
// read before the failing one are already written into event_, and done() keeps the dialog open so
// they can be read again.
std::optional<QString> EventDialog::read()
{
    auto fail = [this](const char* name) -> std::optional<QString> {
        QLineEdit* edit = field(name);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        // The accessible name serves as the field's name in the message, and only the Amount field
        // is checked for a thousands separator.
        return notANumber(edit->accessibleName().trimmed(), edit->text(), settings_, std::string_view(name) == "Amount");
    };
    auto integer = [&](const char* name, Count& out) {
        const std::optional<Count> v = StringToInteger(field(name)->text().toStdString());
        if (v)
            out = *v;
        return v.has_value();
    };
    auto decimal = [&](const char* name, plan::Decimal& out) {
        const std::optional<plan::Decimal> v = PlanDecimal(field(name)->text().toStdString(), settings_);
        if (v)
            out = *v;
        return v.has_value();
    };
    // An empty field means no end and clears the value, as the help text says.
    auto optionalInteger = [&](const char* name, std::optional<Count>& out) {
        if (field(name)->text().trimmed().isEmpty()) {
            out.reset();
            return true;
        }
        Count v = 0;
        if (!integer(name, v))
            return false;
        out = v;
        return true;
    };
    if (event_.kind == PlanEvent::Kind::Adjustable) {
        plan::Adjustable& a = event_.adjustable;
        auto optionalDecimal = [&](const char* name, std::optional<plan::Decimal>& out) {
            if (field(name)->text().trimmed().isEmpty()) {
                out.reset();
                return true;
            }
            plan::Decimal d;
            if (!decimal(name, d))
                return false;
            out = d;
            return true;
        };
        if (!integer("FirstChange", a.firstChange))
            return fail("FirstChange");
        if (!integer("Every", a.every))
            return fail("Every");
        a.index.clear();
        // The text is split on ';' with zero-length parts dropped, so "3.1;;3.4;" gives two values
        // and an empty field gives an empty index.
        for (const QString& part : field("Index")->text().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const std::optional<plan::Decimal> d = PlanDecimal(part.trimmed().toStdString(), settings_);
            if (!d)
                return fail("Index");
            a.index.push_back(*d);
        }
        if (!decimal("Margin", a.margin))
            return fail("Margin");
        // Each optional cap and the floor is empty for none, or must read as a decimal.
        for (const auto& [name, out] : {std::pair{"FirstCap", &a.firstCap}, std::pair{"PeriodicCap", &a.periodicCap},
                                        std::pair{"LifetimeCap", &a.lifetimeCap}, std::pair{"Floor", &a.floor}})
            if (!optionalDecimal(name, *out))
                return fail(name);
        if (!decimal("RoundTo", a.roundTo))
            return fail("RoundTo");
        return std::nullopt;
    }
    if (event_.kind == PlanEvent::Kind::RateChange) {
        if (!integer("Payment", event_.rateChange.payment))
            return fail("Payment");
        if (!decimal("Rate", event_.rateChange.rate))
            return fail("Rate");
        return std::nullopt;
    }
    plan::Extra& e = event_.extra;
    // Fields that do not exist for this extra's kind are skipped: a two-weekly extra has none, so
    // nothing is read for it.
    if (field("Amount") && !decimal("Amount", e.amount))
        return fail("Amount");
    if (field("Month") && !integer("Month", e.month))
        return fail("Month");
    if (field("From") && !integer("From", e.from))
        return fail("From");
    if (field("To") && !optionalInteger("To", e.to))
        return fail("To");
    if (e.kind == ExtraKind::Once && !integer("Payment", e.payment))
        return fail("Payment");
    if (Recast)
        e.recast = Recast->isChecked();
    return std::nullopt;
}

// Only OK is checked here. The dialog stays open with a warning when a field does not read or
// check_ refuses the event; Cancel and closing the window pass straight through. accept() from the
// button box also ends up here.
void EventDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        if (const std::optional<QString> why = read()) {
            showWarning(this, qtx("Event not accepted"), *why);
            return;
        }
        // With no check set, any event that reads is accepted.
        if (const std::optional<plan::PlanError> refused = check_ ? check_(event_) : std::nullopt) {
            showWarning(this, qtx("Event not accepted"), qs(refused->message.Text(settings_)));
            return;
        }
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------

PlanPanel::PlanPanel(plan::Plan plan, RegionalSettings settings, QWidget* parent)
    : QGroupBox(qtx("Plan"), parent), plan_(std::move(plan)), settings_(std::move(settings))
{
    setObjectName(QStringLiteral("PlanPanel"));
    setAccessibleName(qtx("Plan"));
    // A field is read only when editing finishes with its text modified, so tabbing through
    // unchanged fields parses nothing.
    auto field = [this](const char* name, const QString& accessible, int chars) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(accessible);
        // Fixed: a narrow window must not squeeze a year to "995".
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 16);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (edit->isModified()) {
                // The flag is cleared before reading, because readFields may move the focus when
                // it refuses, and the editingFinished that this sets off must not read again.
                edit->setModified(false);
                readFields();
            }
        });
        return edit;
    };
    PlanName = new QLineEdit(this);
    PlanName->setObjectName(QStringLiteral("PlanName"));
    PlanName->setAccessibleName(qtx("Plan name"));
    PlanName->setPlaceholderText(qtx("Unnamed"));
    // The name is not parsed: it is trimmed, and planChanged is emitted only when it differs.
    connect(PlanName, &QLineEdit::editingFinished, this, [this] {
        const std::string name = PlanName->text().trimmed().toStdString();
        if (name == plan_.name)
            return;
        plan_.name = name;
        emit planChanged();
    });
    LoanAmount = field("LoanAmount", qtx("Loan amount"), 12);
    // The name field is at least as wide as the loan amount's.
    PlanName->setMinimumWidth(LoanAmount->minimumWidth());
    LoanRate = field("LoanRate", qtx("Rate (percent)"), 7);
    LoanTerm = field("LoanTerm", qtx("Term (months)"), 4);
    FirstMonth = field("FirstMonth", qtx("First payment month"), 3);
    FirstYear = field("FirstYear", qtx("First payment year"), 5);
    auto* loan = new QFormLayout;
    auto row = [&](const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(w);
        loan->addRow(label, w);
    };
    row(qtx("Name:"), PlanName);
    row(qtx("Loan &amount:"), LoanAmount);
    row(qtx("Ra&te (percent):"), LoanRate);
    row(qtx("Term (month&s):"), LoanTerm);
    auto* first = new QHBoxLayout;
    first->addWidget(FirstMonth);
    first->addWidget(new QLabel(QStringLiteral("/"), this));
    first->addWidget(FirstYear);
    auto* firstLabel = new QLabel(qtx("&First payment (month / year):"), this);
    firstLabel->setBuddy(FirstMonth);
    loan->addRow(firstLabel, first);

    Events = new QTableWidget(0, 4, this);
    Events->setObjectName(QStringLiteral("Events"));
    Events->setAccessibleName(qtx("Events"));
    Events->setHorizontalHeaderLabels(
        {qtx("Kind"), qtx("Amount"), qtx("When"), qtx("Recast")});
    Events->verticalHeader()->hide();
    Events->setSelectionBehavior(QAbstractItemView::SelectRows);
    Events->setSelectionMode(QAbstractItemView::SingleSelection);
    Events->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Events->setTabKeyNavigation(false);
    Events->horizontalHeader()->setStretchLastSection(true);
    Events->setMinimumWidth(420);
    // Rows as compact as the schedule's, in whatever height the panel has.
    Events->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Events->verticalHeader()->setDefaultSectionSize(Events->fontMetrics().height() + 6);
    connect(Events, &QTableWidget::cellDoubleClicked, this, [this] { editEvent(); });
    // From the keyboard: Enter edits the selected event, Delete removes it.
    auto* edit = new QAction(qtx("Edit"), Events);
    edit->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // With WidgetShortcut, Enter and Delete act only while the table has focus, not while a line
    // edit is being typed in.
    edit->setShortcutContext(Qt::WidgetShortcut);
    connect(edit, &QAction::triggered, this, [this] { editEvent(); });
    Events->addAction(edit);
    auto* remove = new QAction(qtx("Remove"), Events);
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, [this] { removeEvent(); });
    Events->addAction(remove);

    AddButton = PlainButton(this, "AddButton", qtx("A&dd..."));
    EditButton = PlainButton(this, "EditButton", qtx("Ed&it..."));
    RemoveButton = PlainButton(this, "RemoveButton", qtx("Remo&ve"));
    // The kind of the next event: a list to choose from, then Add opens its dialog.
    AddKind = new QComboBox(this);
    AddKind->setObjectName(QStringLiteral("AddKind"));
    AddKind->setAccessibleName(qtx("Kind of event to add"));
    // Items are added in newEvent's index order, so the combo's index is the argument newEvent
    // takes.
    for (int k = 0; k < kNewEventKinds; ++k)
        AddKind->addItem(EventKindText(newEvent(k)));
    // The max turns the combo's -1, meaning nothing chosen, into the first kind.
    connect(AddButton, &QPushButton::clicked, this, [this] { addEvent(newEvent(std::max(0, AddKind->currentIndex()))); });
    connect(EditButton, &QPushButton::clicked, this, &PlanPanel::editEvent);
    connect(RemoveButton, &QPushButton::clicked, this, &PlanPanel::removeEvent);
    auto* eventButtons = new QVBoxLayout;
    eventButtons->addWidget(AddKind);
    eventButtons->addWidget(AddButton);
    eventButtons->addWidget(EditButton);
    eventButtons->addWidget(RemoveButton);
    eventButtons->addStretch(1);

    Insurance = new QGroupBox(qtx("Mortgage i&nsurance"), this);
    Insurance->setObjectName(QStringLiteral("Insurance"));
    Insurance->setAccessibleName(qtx("Mortgage insurance"));
    Insurance->setCheckable(true);
    PropertyValue = field("PropertyValue", qtx("Property value"), 12);
    Premium = field("Premium", qtx("Monthly premium"), 8);
    auto* insurance = new QFormLayout(Insurance);
    auto* valueLabel = new QLabel(qtx("Property val&ue:"), Insurance);
    valueLabel->setBuddy(PropertyValue);
    insurance->addRow(valueLabel, PropertyValue);
    auto* premiumLabel = new QLabel(qtx("Monthly p&remium:"), Insurance);
    premiumLabel->setBuddy(Premium);
    insurance->addRow(premiumLabel, Premium);
    auto* insuranceHelp = new QLabel(
        qtx("Ends by itself at 78% of the value on the original schedule; "
                       "you may ask to cancel at 80%, which extra payments bring sooner."),
        Insurance);
    insuranceHelp->setWordWrap(true);
    keepWhole(insuranceHelp);
    insurance->addRow(insuranceHelp);
    // Checking or unchecking the box reads the fields again, and readFields adds or drops the
    // insurance.
    connect(Insurance, &QGroupBox::toggled, this, [this] { readFields(); });

    Adjustable = new QGroupBox(qtx("Ad&justable rate"), this);
    Adjustable->setObjectName(QStringLiteral("Adjustable"));
    Adjustable->setAccessibleName(qtx("Adjustable rate"));
    Adjustable->setCheckable(true);
    AdjustableSummary = new QLabel(Adjustable);
    AdjustableSummary->setObjectName(QStringLiteral("AdjustableSummary"));
    AdjustableSummary->setWordWrap(true);
    AdjustableSummary->setTextFormat(Qt::PlainText);
    AdjustableButton = PlainButton(this, "AdjustableButton", qtx("Chan&ge..."));
    // The button is moved into the group box so that it is laid out there and disabled along with
    // it.
    AdjustableButton->setParent(Adjustable);
    auto* adjustable = new QVBoxLayout(Adjustable);
    adjustable->addWidget(AdjustableSummary);
    adjustable->addWidget(AdjustableButton, 0, Qt::AlignLeft);
    connect(AdjustableButton, &QPushButton::clicked, this, &PlanPanel::editAdjustable);
    // Checking the box with no adjustable rate opens the dialog; if that is cancelled,
    // editAdjustable's fillAdjustable unchecks it again. Unchecking drops the rate and emits
    // planChanged.
    connect(Adjustable, &QGroupBox::toggled, this, [this](bool on) {
        if (on && !plan_.adjustable) {
            editAdjustable();
        } else if (!on && plan_.adjustable) {
            plan_.adjustable.reset();
            fillAdjustable();
            emit planChanged();
        }
    });
    auto* sections = new QVBoxLayout;
    sections->addWidget(Insurance);
    sections->addWidget(Adjustable);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(loan);
    layout->addWidget(Events, 1);
    layout->addLayout(eventButtons);
    layout->addLayout(sections);

    // Reading order: the loan, the events and their buttons, the insurance.
    QWidget* const order[] = {PlanName, LoanAmount, LoanRate,    LoanTerm,  FirstMonth,    FirstYear,
                              Events,     AddKind,     AddButton,  EditButton,   RemoveButton, Insurance,
                              PropertyValue, Premium, Adjustable, AdjustableButton};
    // The widgets are chained pairwise, so tab order follows the array.
    for (std::size_t k = 1; k < std::size(order); ++k)
        setTabOrder(order[k - 1], order[k]);

    fillFields();
    fillEvents();
    fillAdjustable();
}

void PlanPanel::fillAdjustable()
{
    // Blocking signals stops setChecked from firing toggled, which would otherwise open the dialog
    // or drop the rate.
    const QSignalBlocker quiet(Adjustable);
    Adjustable->setChecked(plan_.adjustable.has_value());
    AdjustableSummary->setText(plan_.adjustable ? AdjustableText(*plan_.adjustable, settings_, plan_.loan.firstPayment)
                                                : qtx("A rate that follows an index after a first change"));
    AdjustableSummary->setAccessibleName(qtx("Adjustable rate: ") + AdjustableSummary->text());
    // The summary text changes here, so its kept height is worked out again.
    keepWhole(AdjustableSummary);
}

void PlanPanel::editAdjustable()
{
    PlanEvent event;
    event.kind = PlanEvent::Kind::Adjustable;
    if (plan_.adjustable) {
        event.adjustable = *plan_.adjustable;
    } else {
        // A new adjustable rate first changes at payment 61, or at the last payment for a shorter
        // term (36 for a 36-month loan). It starts from the loan's rate as its only index value,
        // with a zero margin.
        event.adjustable.firstChange = std::min<Count>(61, plan_.loan.term);
        event.adjustable.index = {plan_.loan.rate};
        event.adjustable.margin = {"0"};
    }
    // The check runs on a copy of the plan, so plan_ changes only after the dialog is accepted.
    EventDialog dialog(event, settings_, plan_.loan.firstPayment, [this](const PlanEvent& e) {
        plan::Plan tried = plan_;
        tried.adjustable = e.adjustable;
        return plan::CheckPlan(tried);
    }, this);
    if (dialog.exec() == QDialog::Accepted) {
        plan_.adjustable = dialog.event().adjustable;
        fillAdjustable();
        emit planChanged();
        return;
    }
    // On cancel, the checkbox is put back to match plan_; it is unchecked again if it was the
    // check that opened the dialog.
    fillAdjustable();
}

// Replaces the whole plan, drops any pending refusal and refills every widget. planChanged is
// emitted even when the new plan equals the old one.
void PlanPanel::setPlan(plan::Plan plan)
{
    plan_ = std::move(plan);
    unread_.clear();
    fillFields();
    fillEvents();
    fillAdjustable();
    emit planChanged();
}

void PlanPanel::fillFields()
{
    // QLineEdit::setText clears the modified flag, so refilling the fields does not make their
    // next editingFinished read them back.
    PlanName->setText(qs(plan_.name));
    LoanAmount->setText(TypedDecimal(plan_.loan.amount, settings_));
    LoanRate->setText(TypedDecimal(plan_.loan.rate, settings_));
    LoanTerm->setText(QString::number(plan_.loan.term));
    FirstMonth->setText(QString::number(plan::PlanMonthOf(plan_.loan.firstPayment)));
    FirstYear->setText(QString::number(plan::PlanYearOf(plan_.loan.firstPayment)));
    // Blocking signals stops toggled from calling readFields halfway through the refill.
    const QSignalBlocker quiet(Insurance);
    Insurance->setChecked(plan_.insurance.has_value());
    PropertyValue->setText(plan_.insurance ? TypedDecimal(plan_.insurance->propertyValue, settings_) : QString());
    Premium->setText(plan_.insurance ? TypedDecimal(plan_.insurance->monthly, settings_) : QString());
}

void PlanPanel::fillEvents()
{
    const std::vector<PlanEvent> events = EventsOf(plan_);
    // The selected row is taken before the rows are rebuilt, so the same row, clamped to the new
    // count, stays selected: removing the last row selects the one before it.
    const int selected = Events->currentRow();
    Events->setRowCount(static_cast<int>(events.size()));
    for (std::size_t k = 0; k < events.size(); ++k) {
        const QString cells[] = {EventKindText(events[k]), EventAmountText(events[k], settings_),
                                 EventWhenText(events[k], plan_.loan.firstPayment), EventRecastText(events[k])};
        for (int c = 0; c < 4; ++c)
            Events->setItem(static_cast<int>(k), c, new QTableWidgetItem(cells[c]));
    }
    Events->resizeColumnsToContents();
    if (!events.empty())
        Events->selectRow(std::clamp(selected, 0, static_cast<int>(events.size()) - 1));
    EditButton->setEnabled(!events.empty());
    RemoveButton->setEnabled(!events.empty());
}

// Parses every field into a copy of the plan, in the order amount, rate, term, month, year, then
// the insurance when its box is checked. The first field that fails gets the focus, its reason
// goes into unread_, and planRefused is emitted, leaving plan_ untouched.
void PlanPanel::readFields()
{
    const auto refuse = [this](QLineEdit* edit, const QString& why) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        unread_ = why;
        emit planRefused(why);
    };
    const auto fail = [&](QLineEdit* edit) {
        const bool amount = edit == LoanAmount || edit == PropertyValue || edit == Premium;
        refuse(edit, notANumber(edit->accessibleName(), edit->text(), settings_, amount));
    };
    plan::Plan next = plan_;
    const std::optional<plan::Decimal> amount = PlanDecimal(LoanAmount->text().toStdString(), settings_);
    if (!amount)
        return fail(LoanAmount);
    const std::optional<plan::Decimal> rate = PlanDecimal(LoanRate->text().toStdString(), settings_);
    if (!rate)
        return fail(LoanRate);
    const std::optional<Count> term = StringToInteger(LoanTerm->text().toStdString());
    if (!term)
        return fail(LoanTerm);
    const std::optional<Count> month = StringToInteger(FirstMonth->text().toStdString());
    if (!month || *month < 1 || *month > 12)
        return refuse(FirstMonth, qtx("First payment month must be 1 to 12"));
    const std::optional<Count> year = StringToInteger(FirstYear->text().toStdString());
    if (!year)
        return fail(FirstYear);
    // The first payment is stored as year * 12 + month: March 2025 gives 24303.
    next.loan = {*amount, *rate, *term, *year * 12 + *month};
    // Insurance is cleared first and set again only while its box is checked, so unchecking the
    // box drops it.
    next.insurance.reset();
    if (Insurance->isChecked()) {
        const std::optional<plan::Decimal> value = PlanDecimal(PropertyValue->text().toStdString(), settings_);
        if (!value)
            return fail(PropertyValue);
        const std::optional<plan::Decimal> premium = PlanDecimal(Premium->text().toStdString(), settings_);
        if (!premium)
            return fail(Premium);
        next.insurance = plan::Insurance{*value, *premium};
    }
    // Texts that read again after one did not: the figures are the plan's again.
    const bool wasUnread = !unread_.isEmpty();
    unread_.clear();
    // After a refusal, planChanged is emitted even for an unchanged plan, so listeners that showed
    // the refusal learn the figures read again.
    if (next == plan_ && !wasUnread)
        return;
    plan_ = std::move(next);
    emit planChanged();
}

PlanEvent PlanPanel::newEvent(int index) const
{
    const plan::Loan& loan = plan_.loan;
    // The term is taken as at least 1, so the default payments below are never below 1, even for a
    // zero or negative term.
    const Count term = std::max<Count>(1, loan.term);
    PlanEvent e;
    e.extra.amount = {"100"};
    switch (index) {
    case 0: e.extra.kind = ExtraKind::Monthly; break;
    case 1:
        // With the first payment's month, from its year: payment 1, 13, 25...
        e.extra.kind = ExtraKind::Yearly;
        e.extra.month = plan::PlanMonthOf(loan.firstPayment);
        e.extra.from = plan::PlanYearOf(loan.firstPayment);
        break;
    case 2:
        e.extra.kind = ExtraKind::Once;
        // A one-time extra defaults to payment 12, or to the last payment for a shorter term.
        e.extra.payment = std::min<Count>(12, term);
        break;
    case 3: e.extra.kind = ExtraKind::TwoWeeks; break;
    default:
        e.kind = PlanEvent::Kind::RateChange;
        // A rate change defaults to payment 61, or to the last payment for a shorter term, at the
        // loan's own rate.
        e.rateChange = {std::min<Count>(61, term), loan.rate};
        break;
    }
    return e;
}

std::optional<plan::PlanError> PlanPanel::checkWith(const std::vector<PlanEvent>& events) const
{
    return plan::CheckPlan(WithEvents(plan_, events));
}

void PlanPanel::addEvent(const PlanEvent& kind)
{
    std::vector<PlanEvent> events = EventsOf(plan_);
    // The check runs on the current events with the new one added, and events itself stays
    // unchanged until the dialog is accepted.
    EventDialog dialog(kind, settings_, plan_.loan.firstPayment, [&](const PlanEvent& e) {
        std::vector<PlanEvent> tried = events;
        tried.push_back(e);
        return checkWith(tried);
    }, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    events.push_back(dialog.event());
    plan_ = WithEvents(plan_, events);
    fillEvents();
    // The new one: extras are listed before rate changes.
    const std::vector<PlanEvent> listed = EventsOf(plan_);
    // The search runs from the end and stops at the last event of the new kind. A new extra is
    // appended after the other extras and a new rate change after the other rate changes, so that
    // event is the one just added.
    for (std::size_t k = listed.size(); k-- > 0;)
        if (listed[k].kind == dialog.event().kind) {
            Events->selectRow(static_cast<int>(k));
            break;
        }
    emit planChanged();
}

void PlanPanel::editEvent()
{
    // Table rows come from the same EventsOf list, so the row is an index into events.
    const int row = Events->currentRow();
    std::vector<PlanEvent> events = EventsOf(plan_);
    if (row < 0 || row >= static_cast<int>(events.size()))
        return;
    const auto k = static_cast<std::size_t>(row);
    EventDialog dialog(events[k], settings_, plan_.loan.firstPayment, [&](const PlanEvent& e) {
        std::vector<PlanEvent> tried = events;
        tried[k] = e;
        return checkWith(tried);
    }, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The edited event keeps its place; its kind cannot change, because the dialog keeps the kind
    // it was given.
    events[k] = dialog.event();
    plan_ = WithEvents(plan_, events);
    fillEvents();
    emit planChanged();
}

void PlanPanel::removeEvent()
{
    const int row = Events->currentRow();
    std::vector<PlanEvent> events = EventsOf(plan_);
    if (row < 0 || row >= static_cast<int>(events.size()))
        return;
    // fillEvents then selects the same row index, clamped, so the row after the removed one
    // becomes selected.
    events.erase(events.begin() + row);
    plan_ = WithEvents(plan_, events);
    fillEvents();
    emit planChanged();
}

}  // namespace qm
