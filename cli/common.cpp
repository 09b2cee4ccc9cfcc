/*
 * Holds what every command shares: usage errors on stderr, one-line JSON output and its message
 * objects, the parsing of FIELD=TEXT for a screen, and the last check that standard output was
 * written, which each command's result passes through finish.
 */
#include "cli/common.h"
#include "core/i18n.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>

namespace qm::cli {

int usageError(const std::string& reason)
{
    // The reason is wrapped in a translatable sentence that points to --help.
    std::cerr << "quillmere-calc: " << txf("%s (see quillmere-calc --help)", {reason}) << '\n';
    return kExitUsage;
}

// An indent of -1 prints the document on one line, and ensure_ascii set to false keeps non-ASCII
// text as UTF-8.
void printJson(const Json& document)
{
    // Texts that are not UTF-8 (a field typed in another encoding) are shown
    // with replacement characters rather than ending the run.
    std::cout << document.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

Json messageJson(bool error, const std::string& text, const std::string& field)
{
    Json m;
    m["kind"] = error ? "error" : "warning";
    m["text"] = text;
    // An empty field becomes JSON null, so a message about no particular field carries "field":
    // null.
    m["field"] = field.empty() ? Json(nullptr) : Json(field);
    return m;
}

int fieldTexts(const ScreenDef& screen, std::span<const std::string_view> assignments,
               const RegionalSettings& settings, FieldTexts& texts)
{
    texts = defaultTexts(screen.fields, settings);
    std::set<int> named;
    for (const std::string_view arg : assignments) {
        // Splits at the first '=', so "note=a=b" gives the field note and the text "a=b"; an empty
        // text is allowed.
        const std::size_t eq = arg.find('=');
        if (eq == std::string_view::npos)
            return usageError(txf("'%s' is not FIELD=TEXT", {arg}));
        const std::string name(arg.substr(0, eq));
        const int index = fieldIndex(screen.fields, name);
        if (index < 0)
            return usageError(txf("the %s screen has no field '%s'", {screen.id, name}));
        // Duplicates are found by field index, not by the name as typed.
        if (!named.insert(index).second)
            return usageError(txf("the field '%s' is named twice", {name}));
        texts[static_cast<std::size_t>(index)] = std::string(arg.substr(eq + 1));
    }
    return 0;
}

int finish(int status)
{
    std::cout.flush();
    // Both the stream and the C buffer are flushed, and a failure on either turns the status into
    // kExitOutput; the errno text is added only when errno is nonzero.
    if (std::fflush(stdout) != 0 || !std::cout) {
        const int error = errno;
        std::cerr << "quillmere-calc: " << tx("the output could not be written")
                  << (error ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
        return kExitOutput;
    }
    return status;
}

}  // namespace qm::cli
