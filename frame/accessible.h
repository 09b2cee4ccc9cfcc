// How result labels present themselves to screen readers: a name with the
// caption in front of the value, the value as their text, a description
// when the value is from an earlier calculation, and the events that make
// assistive technologies announce a change.
#pragma once

#include "core/i18n.h"

class QLabel;
class QString;

namespace qm {

// The accessible description of a result that no longer belongs to the fields.
inline constexpr const char* kEarlierCalculation = N_("From an earlier calculation");

// Gives `label` the accessible interface of a result. A part that only
// completes another result's value is hidden: the head reads for both.
void markAsResult(QLabel* label, bool completesAnother);

// Sets a result's accessible name, value and description; each change
// raises its accessibility event.
void describeResult(QLabel* label, const QString& name, const QString& value, const QString& description);

}  // namespace qm
