// The program's texts in the user's language, through the system's gettext.
//
// The English texts in the code are the message ids; po/<lang>.po hold the
// translations, compiled to <prefix>/share/locale/<lang>/LC_MESSAGES/quillmere.mo
// beside the programs. gettext rather than Qt's own catalogues: the
// calculations and quillmere-calc link no Qt, glibc carries gettext itself (no
// new run-time library), `msgfmt --check` refuses a translation whose
// placeholders differ from its source, and it is what command-line tools and
// many desktop programs use.
//
// Until useTranslations() succeeds every text is its English source, which is
// what the tests of the calculations compare.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Marks a text for the catalogue where it is stored (a table); it is looked up
// where it is shown.
#define N_(text) text

// The text in the user's language (the English source when the catalogue has
// none or translations are off).
const char* tx(const char* source);

// The text in the user's language where the same English text needs another
// translation in another place (a short one on a narrow button).
#define NC_(context, text) text
const char* txc(const char* context, const char* source);

// A template whose placeholders are %s (or %1$s, %2$s, ... where a language
// needs another order), translated, then filled with `args` in order. The
// arguments are already formatted with the regional settings.
std::string txf(const char* source, std::initializer_list<std::string_view> args);

// Fills a template's placeholders without translating it.
std::string fillTemplate(std::string_view pattern, std::initializer_list<std::string_view> args);
std::string fillTemplate(std::string_view pattern, const std::vector<std::string_view>& args);

// Turns the texts to the language of the system's messages locale (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG) with the catalogues under `localeDir`. English
// texts stay when the locale names no language we translate. A locale that is
// not installed still gives its language. Returns whether texts are looked up.
bool useTranslations(const std::string& localeDir);

// The gettext language list a locale name stands for: "de_AT.UTF-8" gives
// "de_AT:de", "fr" gives "fr"; empty for C, POSIX and names that are no locale.
std::string languageOfLocaleName(std::string_view name);

// Back to the English source texts (quillmere-calc --us).
void useEnglishTexts();

// The language of the catalogue the texts come from ("de", "fr"), as its
// header names it; empty while the texts are English. Whatever else speaks to
// the user (the toolkit's own dialogs) follows this, not the environment, so
// that one window never mixes two languages.
std::string catalogueLanguage();

// The catalogue folder relative to a program in <prefix>/bin: <prefix>/share/locale.
std::string localeDirBeside(const std::string& programDir);

// The folder of the running program, whatever it was started as ("." when
// it cannot be told).
std::string runningProgramDir();

}  // namespace qm
