#include "cli/language.h"

#include <climits>
#include <string>
#include <string_view>
#include <unistd.h>

#include "core/i18n.h"

namespace qm::cli {

namespace {

// The folder of the running program, whatever it was started as.
std::string programDir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace

void chooseMessagesLanguage(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--us")
            return useEnglishTexts();
    }
    useTranslations(localeDirBeside(programDir()));
}

}  // namespace qm::cli
