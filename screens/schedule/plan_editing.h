// Editing a payoff plan in the Schedule window: the panel with the loan's
// fields, the list of events with Add, Edit and Remove, and mortgage
// insurance; one small dialog per kind of event. Typed amounts and rates
// take the regional decimal separator and are read exactly, as the screens
// read theirs; the plan's own checks name what they refuse.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/regional.h"
#include "plan/plan.h"
#include "screens/schedule/schedule.h"

class QLabel;
class QLineEdit;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QPushButton;
class QTableWidget;

namespace qm {

// An event of the list: an extra payment or a rate change.
// The adjustable rate is edited in the same kind of dialog, though it is a
// section of its own in the panel, not a line of the list.
struct PlanEvent {
    enum class Kind { Extra, RateChange, Adjustable };
    Kind kind = Kind::Extra;
    plan::Extra extra;
    plan::RateChange rateChange;
    plan::Adjustable adjustable;
};

// The adjustable rate in a line: "Index + 2.75 from payment 61 (June 2000), every 12 payments; ...";
// `firstPayment` is the loan's (a month index).
QString AdjustableText(const plan::Adjustable& a, const RegionalSettings& settings, Count firstPayment);

// The plan's events in the order listed: extras, then rate changes.
std::vector<PlanEvent> EventsOf(const plan::Plan& plan);
// The plan with `events` in place of its extras and rate changes.
plan::Plan WithEvents(plan::Plan plan, const std::vector<PlanEvent>& events);

// The list's columns for an event: kind, amount, when, recast. When names
// each payment's month beside its number ("Payment 13, January 2028") for a
// loan whose payment 1 falls in month index `firstPayment`.
QString EventKindText(const PlanEvent& event);
QString EventAmountText(const PlanEvent& event, const RegionalSettings& settings);
QString EventWhenText(const PlanEvent& event, Count firstPayment);
QString EventRecastText(const PlanEvent& event);

// The events in a line each, for the printout.
QStringList EventLines(const plan::Plan& plan, const RegionalSettings& settings);

// A plan's decimal as typed in the regional settings ("84,45" under de_DE).
QString TypedDecimal(const plan::Decimal& d, const RegionalSettings& settings);

// One event's dialog. `check` says why a plan with the event edited in
// cannot be computed (empty: it can); the dialog stays open with that
// message until it can, or is cancelled. Each payment number has its
// calendar month beside it, a list of months and a year ("FromMonth",
// "FromYear" beside "From"), for the loan whose payment 1 falls in month
// index `firstPayment`: either side sets the other.
class EventDialog : public QDialog {
    Q_OBJECT

public:
    using Check = std::function<std::optional<plan::PlanError>(const PlanEvent&)>;
    EventDialog(const PlanEvent& event, RegionalSettings settings, Count firstPayment, Check check,
                QWidget* parent = nullptr);

    const PlanEvent& event() const { return event_; }
    // The field with this object name ("Amount", "From", "FromYear", ...), or null.
    QLineEdit* field(const char* name) const;
    // The list of months beside a payment field ("From"), or null.
    QComboBox* monthOf(const char* name) const;
    QCheckBox* Recast = nullptr;
    QPushButton* OkButton = nullptr;

    void done(int result) override;

private:
    QLineEdit* addField(const char* name, const QString& caption, const QString& text, const QString& help);
    // A payment number's field with its month and year beside it.
    QLineEdit* addPaymentField(const char* name, const QString& caption, const QString& text, const QString& help);
    // The typed event, or a message naming the field that does not read.
    std::optional<QString> read();

    PlanEvent event_;
    RegionalSettings settings_;
    Count firstPayment_;
    Check check_;
    QFormLayout* form_ = nullptr;
    bool syncing_ = false;  // a payment and its month setting each other
};

// The panel: the plan's name, loan, events, insurance. Every change emits
// planChanged.
class PlanPanel : public QGroupBox {
    Q_OBJECT

public:
    PlanPanel(plan::Plan plan, RegionalSettings settings, QWidget* parent = nullptr);

    const plan::Plan& plan() const { return plan_; }
    void setPlan(plan::Plan plan);

    QLineEdit* PlanName;
    QLineEdit* LoanAmount;
    QLineEdit* LoanRate;
    QLineEdit* LoanTerm;
    QLineEdit* FirstMonth;  // 1 to 12
    QLineEdit* FirstYear;
    QTableWidget* Events;
    QComboBox* AddKind;
    QPushButton* AddButton;
    QPushButton* EditButton;
    QPushButton* RemoveButton;
    QGroupBox* Insurance;
    QLineEdit* PropertyValue;
    QLineEdit* Premium;
    QGroupBox* Adjustable;
    QLabel* AdjustableSummary;
    QPushButton* AdjustableButton;

    // The event dialog of a new event of `kind`, or of the selected one.
    void addEvent(const PlanEvent& kind);
    void editEvent();
    void removeEvent();
    // The adjustable rate's dialog; cancelled on a plan without one, the
    // section is switched off again.
    void editAdjustable();
    // Why a loan or insurance field's text does not read (the field named),
    // empty while they all read: the plan is then that of the texts before.
    const QString& unreadField() const { return unread_; }

signals:
    void planChanged();
    // A typed loan or insurance field that does not read, or a plan the
    // checks refuse: the text names the field or the event.
    void planRefused(const QString& message);

private:
    void fillEvents();
    void fillFields();
    void fillAdjustable();
    void readFields();
    std::optional<plan::PlanError> checkWith(const std::vector<PlanEvent>& events) const;
    // What Add starts from for the kind at `index` in AddKind: the plan's
    // own first year, rate and payments inside its term.
    PlanEvent newEvent(int index) const;

    plan::Plan plan_;
    RegionalSettings settings_;
    QString unread_;
};

}  // namespace qm
