// The shape shared by the five screen calculations.
//
// A calculation is a function of its field texts (and the regional settings)
// alone: it converts the numeric fields in its own order (the first failure
// ends it with the screen's input-error text), runs its checks (the first
// failure ends it with that check's text), then computes and writes its
// result labels in order. It may stop after some writes with a warning, and
// an arithmetic fault ends it wherever it happens; writes made before either
// stand. The window, the command line, the tests and the fuzzers all drive
// the same functions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert.h"
#include "core/i18n.h"
#include "core/regional.h"
#include "loan/fault.h"

namespace qm {

enum class FieldKind { Integer, Real, YesNo };

struct FieldSpec {
    const char* name;         // the control name, e.g. "esp"
    const char* defaultText;  // what FormCreate writes
    int maxLength;            // 0: no limit
    FieldKind kind;
    // What the field is called: its caption as the screen shows it, or a
    // fuller name where the caption alone does not tell two fields apart.
    // Screen readers and the command line's field list use it.
    const char* caption = nullptr;
};

// One text per field, in the order of the screen's field table.
using FieldTexts = std::vector<std::string>;

struct Write {
    std::string label;
    std::string text;
    bool operator==(const Write&) const = default;
};

struct FinalEvent {
    enum class Kind { Warning, Fault };
    Kind kind;
    std::string text;                // the warning, or the fault's text without its full stop
    std::optional<FaultKind> fault;  // set for a fault

    static FinalEvent warning(std::string text) { return {Kind::Warning, std::move(text), std::nullopt}; }
    // The fault text in the user's language.
    static FinalEvent arithmetic(FaultKind k) { return {Kind::Fault, tx(faultText(k)), k}; }
    bool operator==(const FinalEvent&) const = default;
};

struct Outcome {
    std::vector<Write> writes;
    std::optional<FinalEvent> message;
    // The input field the message is about: the one whose conversion failed,
    // or the one a failed check or range warning names. Empty when the
    // message concerns no single field. The window puts the focus there.
    std::string field;

    void write(std::string label, std::string text) { writes.push_back({std::move(label), std::move(text)}); }
    void warn(std::string text, std::string aboutField = {})
    {
        message = FinalEvent::warning(std::move(text));
        field = std::move(aboutField);
    }
};

// Runs a calculation body and turns an arithmetic fault into its final event,
// keeping the writes made before it.
template <class Body>
Outcome runCalculation(Body&& body)
{
    Outcome out;
    try {
        body(out);
    } catch (const ArithmeticFault& fault) {
        out.message = FinalEvent::arithmetic(fault.kind);
    }
    return out;
}

// Reads fields by name in the screen's conversion order. After the first
// failure nothing more is converted and failed() stays true. A text longer
// than its field's MaxLength fails like a bad number: the window cannot
// produce one, other front ends can.
// Reading a field the table does not hold, or as another kind than the table
// gives it, is a fault in the screen's code, whatever the texts: it throws
// std::logic_error rather than convert by the wrong rule.
class FieldReader {
public:
    FieldReader(std::span<const FieldSpec> fields, const FieldTexts& texts, const RegionalSettings& settings);

    Count integer(std::string_view name);
    Real real(std::string_view name);
    std::optional<YesNo> yesNo(std::string_view name) const;
    bool failed() const { return failed_; }
    // The field whose conversion failed first; empty while none has.
    const std::string& failedField() const { return failedField_; }

private:
    // The index of the field, which must have this kind.
    std::size_t indexOf(std::string_view name, FieldKind kind) const;
    bool fits(std::size_t index) const;
    void fail(std::string_view name);

    std::span<const FieldSpec> fields_;
    const FieldTexts& texts_;
    const RegionalSettings& settings_;
    bool failed_ = false;
    std::string failedField_;
};

using CalculationFn = Outcome (*)(const FieldTexts&, const RegionalSettings&);

struct ScreenDef {
    const char* id;     // command-line name: "selling"
    const char* title;  // "Selling"
    std::span<const FieldSpec> fields;
    std::span<const char* const> resultLabels;
    CalculationFn calculate;
};

// The default texts as the field tables write them, with a point as the
// decimal separator.
FieldTexts defaultTexts(std::span<const FieldSpec> fields);
// The default texts as a user of `settings` sees and types them: a real
// field's decimal point is the regional decimal separator, so that the
// untouched defaults convert under every setting.
std::string defaultText(const FieldSpec& field, const RegionalSettings& settings);
FieldTexts defaultTexts(std::span<const FieldSpec> fields, const RegionalSettings& settings);
int fieldIndex(std::span<const FieldSpec> fields, std::string_view name);  // -1 when absent

}  // namespace qm
