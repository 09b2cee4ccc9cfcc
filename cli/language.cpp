#include "cli/language.h"

#include <climits>
#include <string>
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

void chooseMessagesLanguage(bool unitedStates)
{
    if (unitedStates)
        return useEnglishTexts();
    useTranslations(localeDirBeside(programDir()));
}

}  // namespace qm::cli
