/*
 * Gives result labels their own accessible interface for screen readers. markAsResult tags a label
 * with a kind property and installs a factory the first time it runs. From then on the factory
 * builds a ResultAccessible for each tagged label. That interface reports the value kept in a
 * second property as both its Value and its read-only text. describeResult stores that value, sets
 * the name and description, and raises an accessibility event for each of the three that changed.
 */
#include "frame/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace qm {

namespace {

// Dynamic properties on the label: whether it is a result (and which kind),
// and the value its text interface reports.
constexpr char kResultKind[] = "qmResultKind";
constexpr char kValue[] = "qmResultValue";
// Both kinds are non-zero, so a label whose property is not set is never taken for a result.
enum ResultKind { Head = 1, Completion = 2 };

// Acts as a widget interface and as a text interface, so a screen reader can read the value as
// text.
class ResultAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // Asking for the text interface returns this object itself; every other interface type goes to
    // the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return widget()->accessibleName();
        case QAccessible::Description: return widget()->accessibleDescription();
        case QAccessible::Value: return value();
        default: return QAccessibleWidget::text(t);
        }
    }

    // A completing part is reported invisible so that only the head, which carries the whole
    // value, is read out.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        if (widget()->property(kResultKind).toInt() == Completion)
            s.invisible = true;
        return s;
    }

    // The text interface: the value, read-only, without a caret or selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The range is clamped to the value, and a negative end means its end. With "$41,300.00",
    // text(4, -1) gives "300.00".
    QString text(int start, int end) const override
    {
        const QString v = value();
        start = qBound(0, start, int(v.size()));
        end = end < 0 ? int(v.size()) : qBound(start, end, int(v.size()));
        return v.mid(start, end - start);
    }
    int characterCount() const override { return int(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // There are no text attributes; the empty result is said to span the whole value.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QString value() const { return widget()->property(kValue).toString(); }
};

// A null result for any other object leaves its interface to the other factories.
QAccessibleInterface* resultFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(kResultKind).isValid())
        return new ResultAccessible(label);
    return nullptr;
}

}  // namespace

void markAsResult(QLabel* label, bool completesAnother)
{
    // The static's initialisation installs the factory on the first call only.
    static const bool installed = (QAccessible::installFactory(resultFactory), true);
    (void)installed;
    label->setProperty(kResultKind, completesAnother ? Completion : Head);
    // An interface made before the label became a result is dropped, so the
    // next query builds the result's own.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(label);
    if (existing && !dynamic_cast<ResultAccessible*>(existing))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void describeResult(QLabel* label, const QString& name, const QString& value, const QString& description)
{
    // The old value is read before it is overwritten, because the text-update event needs both
    // texts.
    const QString oldValue = label->property(kValue).toString();
    label->setProperty(kValue, value);
    // Each comparison keeps an unchanged name, description or value from raising an event and a
    // repeated announcement.
    if (label->accessibleName() != name) {
        label->setAccessibleName(name);
        QAccessibleEvent renamed(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    if (label->accessibleDescription() != description) {
        label->setAccessibleDescription(description);
        QAccessibleEvent redescribed(label, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&redescribed);
    }
    if (oldValue != value) {
        // Position 0 with the old and new texts replaces the whole earlier value.
        QAccessibleTextUpdateEvent changed(label, 0, oldValue, value);
        QAccessible::updateAccessibility(&changed);
    }
}

}  // namespace qm
