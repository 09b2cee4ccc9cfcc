// A text told to the user later, perhaps in another place: a template marked
// for the catalogue and its arguments, kept apart until it is shown, so that
// the engine (which knows no language and no regional settings) can say why
// it refuses something and each view says it in the user's terms.
//
// An argument is a text shown as it is (a file name, a key path, a value as
// the user wrote it), a figure grouped in the regional format ("100.000"), a
// decimal with the regional separator, or another message (a name such as
// "Extra payment 2 (every month)", translated on its own).
#pragma once

#include <string>
#include <vector>

#include "core/regional.h"

namespace qm {

struct Message {
    enum class Kind { Template, Text, Figure, Decimal };
    Kind kind = Kind::Template;
    const char* source = "";        // Template: the English source
    const char* context = nullptr;  // Template: as NC_() gives it, where the same English is said otherwise
    std::vector<Message> args;      // Template: its placeholders, in order
    std::string text;               // Text and Decimal (in the C locale: "0.0000001")
    long long figure = 0;           // Figure

    // In the user's language, figures in `settings`.
    std::string Text(const RegionalSettings& settings) const;
    // The English source filled in with the United States' settings: what
    // logs, fuzzers and the engine's tests read.
    std::string English() const;
};

// A template; the catalogue's extraction knows Say and SayIn as it knows
// tx and txc, so the text written here is marked by the call itself.
inline Message Say(const char* source, std::vector<Message> args = {})
{
    return Message{Message::Kind::Template, source, nullptr, std::move(args), {}, 0};
}
inline Message SayIn(const char* context, const char* source, std::vector<Message> args = {})
{
    return Message{Message::Kind::Template, source, context, std::move(args), {}, 0};
}
inline Message AsIs(std::string text) { return Message{Message::Kind::Text, "", nullptr, {}, std::move(text), 0}; }
inline Message Figure(long long value) { return Message{Message::Kind::Figure, "", nullptr, {}, {}, value}; }
inline Message DecimalFigure(std::string cText)
{
    return Message{Message::Kind::Decimal, "", nullptr, {}, std::move(cText), 0};
}

}  // namespace qm
