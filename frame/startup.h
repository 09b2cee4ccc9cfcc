// Start-up of the desktop program, and the one place that keeps what it reads.
#pragma once

#include "core/regional.h"

class QApplication;

namespace qm {

// The application title: the task bar's name for the program and the caption
// of the application error box.
inline constexpr const char* kApplicationTitle = "Quillmere 1.0";

// Picks the input context before the QApplication exists: on a Wayland
// compositor without a seat, the toolkit's client-side one (see why where it
// is defined). Takes the program's arguments, which may name the platform.
void chooseInputContext(int argc, char** argv);

// Names the application (title, desktop file, window class), maps the
// layout's fonts to installed metric-compatible ones, sets the style and the
// window icon, and reads the regional settings. Call once the QApplication
// exists: its constructor sets the process locale that the settings come from.
void prepareApplication(QApplication& app);

// Texts in the language of the system's messages locale (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) where a catalogue exists; English otherwise. The
// toolkit's own buttons and dialogs follow. The program calls it at start-up;
// the tests of the English texts do not.
bool useSystemLanguage();

// Back to English texts, the toolkit's included.
void useEnglishLanguage();

// The regional settings every screen converts and formats with: read once at
// start-up, replaceable by tests.
const RegionalSettings& appRegionalSettings();
void setAppRegionalSettings(const RegionalSettings& settings);

}  // namespace qm
