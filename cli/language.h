// The language of quillmere-calc's messages.
#pragma once

namespace qm::cli {

// Messages (and the words a screen writes) follow the messages locale, as any
// command-line tool's do; with --us they stay English, like the settings.
// Field names, keys, CSV headers and JSON never change.
void chooseMessagesLanguage(bool unitedStates);

}  // namespace qm::cli
