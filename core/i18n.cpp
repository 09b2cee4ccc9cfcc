#include "core/i18n.h"

#include <clocale>
#include <libintl.h>

namespace qm {

namespace {

constexpr const char* kDomain = "quillmere";
bool g_translating = false;

}  // namespace

const char* tx(const char* source)
{
    if (!g_translating || !source || !*source)
        return source;
    return dgettext(kDomain, source);
}

const char* txc(const char* context, const char* source)
{
    if (!g_translating || !source || !*source)
        return source;
    // gettext's own form of a context: the context, EOT, the text.
    const std::string key = std::string(context) + '\004' + source;
    const char* found = dgettext(kDomain, key.c_str());
    return found == key.c_str() ? source : found;
}

std::string fillTemplate(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t next = 0;  // the argument an unnumbered %s takes
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t index = next;
        if (pattern[j] >= '1' && pattern[j] <= '9') {
            std::size_t n = 0;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9')
                n = n * 10 + static_cast<std::size_t>(pattern[j++] - '0');
            if (j < pattern.size() && pattern[j] == '$') {
                index = n - 1;
                ++j;
            } else {
                j = i + 1;  // digits without '$' are not a position
            }
        }
        if (j < pattern.size() && pattern[j] == 's') {
            if (index < args.size())
                out += *(args.begin() + static_cast<std::ptrdiff_t>(index));
            if (j == i + 1)
                ++next;
            i = j;
            continue;
        }
        out += c;
    }
    return out;
}

std::string txf(const char* source, std::initializer_list<std::string_view> args)
{
    return fillTemplate(tx(source), args);
}

bool useTranslations(const std::string& localeDir)
{
    // Only the messages category: numbers are formatted by the program's own
    // regional settings, never by the C library's numeric locale.
    const bool set = std::setlocale(LC_MESSAGES, "") != nullptr;
    bindtextdomain(kDomain, localeDir.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    g_translating = set;
    return set;
}

void useEnglishTexts()
{
    g_translating = false;
}

std::string localeDirBeside(const std::string& programDir)
{
    return programDir + "/../share/locale";
}

}  // namespace qm
