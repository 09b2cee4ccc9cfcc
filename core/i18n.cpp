#include "core/i18n.h"

#include <clocale>
#include <cstdlib>
#include <climits>
#include <libintl.h>
#include <unistd.h>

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

namespace {

std::string fill(std::string_view pattern, const std::string_view* args, std::size_t count)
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
            if (index < count)
                out += args[index];
            if (j == i + 1)
                ++next;
            i = j;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::string fillTemplate(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    return fill(pattern, args.begin(), args.size());
}

std::string fillTemplate(std::string_view pattern, const std::vector<std::string_view>& args)
{
    return fill(pattern, args.data(), args.size());
}

std::string txf(const char* source, std::initializer_list<std::string_view> args)
{
    return fillTemplate(tx(source), args);
}

std::string languageOfLocaleName(std::string_view name)
{
    // language[_territory][.codeset][@modifier]
    const std::size_t end = name.find_first_of(".@");
    const std::string_view base = name.substr(0, end);
    const std::string_view language = base.substr(0, base.find('_'));
    if (language.empty() || language == "C" || language == "POSIX")
        return {};
    if (language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos)
        return {};
    std::string out(base);
    if (base.size() != language.size())
        out += ':' + std::string(language);
    return out;
}

bool useTranslations(const std::string& localeDir)
{
    // Only the messages category: numbers are formatted by the program's own
    // regional settings, never by the C library's numeric locale.
    bool set = std::setlocale(LC_MESSAGES, "") != nullptr;
    if (!set) {
        // The locale the environment names is not generated here (de_AT with
        // only de_DE installed): its language still decides. gettext honours
        // LANGUAGE under C.UTF-8 (never under plain C), so the language the
        // locale name carries becomes LANGUAGE unless the user set one.
        std::string name;
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* value = std::getenv(variable); value && *value) {
                name = value;
                break;
            }
        const char* language = std::getenv("LANGUAGE");
        const std::string fromName = languageOfLocaleName(name);
        if ((language && *language) || !fromName.empty()) {
            set = std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr;
            if (set && !(language && *language))
                setenv("LANGUAGE", fromName.c_str(), 1);
        }
    }
    bindtextdomain(kDomain, localeDir.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    g_translating = set;
    return set;
}

void useEnglishTexts()
{
    g_translating = false;
}

std::string catalogueLanguage()
{
    if (!g_translating)
        return {};
    // The empty id gives the catalogue's header, or itself when none was found.
    const char* empty = "";
    const char* header = dgettext(kDomain, empty);
    if (!header || header == empty || !*header)
        return {};
    const std::string text = '\n' + std::string(header);
    constexpr std::string_view key = "\nLanguage: ";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + key.size();
    return text.substr(from, text.find('\n', from) - from);
}

std::string localeDirBeside(const std::string& programDir)
{
    return programDir + "/../share/locale";
}

std::string runningProgramDir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace qm
