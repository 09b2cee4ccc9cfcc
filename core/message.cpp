/*
 * Turns a Message tree into one string. Plain texts pass through unchanged, figures are grouped by
 * the regional settings, and decimals get the regional separator. A template first renders each of
 * its arguments recursively, then fills its placeholders with them. Text() translates each
 * template; English() uses the sources as written and the United States settings.
 */
#include "core/message.h"

#include "core/format.h"
#include "core/i18n.h"

namespace qm {

namespace {

std::string render(const Message& m, const RegionalSettings& settings, bool translate)
{
    switch (m.kind) {
    case Message::Kind::Text: return m.text;
    case Message::Kind::Figure: return GroupedWholeText(m.figure, settings);
    case Message::Kind::Decimal: {
        std::string out;
        // Each '.' of the C-locale text becomes the regional separator, so "0.5" with "," reads
        // "0,5".
        for (const char c : m.text)
            out += c == '.' ? settings.decimalSeparator : std::string(1, c);
        return out;
    }
    case Message::Kind::Template: break;
    }
    std::vector<std::string> filled;
    filled.reserve(m.args.size());
    for (const Message& a : m.args)
        filled.push_back(render(a, settings, translate));
    // The views point into `filled`, which must stay alive until fillTemplate returns.
    const std::vector<std::string_view> views(filled.begin(), filled.end());
    const char* pattern = !translate ? m.source : m.context ? txc(m.context, m.source) : tx(m.source);
    return fillTemplate(pattern, views);
}

}  // namespace

std::string Message::Text(const RegionalSettings& settings) const { return render(*this, settings, true); }

std::string Message::English() const { return render(*this, RegionalSettings::unitedStates(), false); }

}  // namespace qm
