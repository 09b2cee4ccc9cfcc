/*
 * Chooses English texts for --us, else translations from the locale directory beside the program.
 */
#include "cli/language.h"

#include "core/i18n.h"

namespace qm::cli {

void chooseMessagesLanguage(bool unitedStates)
{
    if (unitedStates)
        return useEnglishTexts();
    useTranslations(localeDirBeside(runningProgramDir()));
}

}  // namespace qm::cli
