// Numbers in files (spreadsheets, plans, CSV) and in the C library's own
// conversions are written the C way, with '.' decimals, whatever locale the
// process runs in: the toolkit sets a German desktop's decimal comma for the
// whole process at start-up, and snprintf and strtold follow it.
#pragma once

#include <locale.h>

namespace qm {

// The C locale, made once.
locale_t CLocale();

// While one lives, this thread runs in the C locale: numbers are formatted
// and read the C way, and so are the catalogue's texts (English), so keep
// every translated text out of its scope.
class CNumbers {
public:
    CNumbers() : previous_(uselocale(CLocale())) {}
    ~CNumbers() { uselocale(previous_); }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t previous_;
};

}  // namespace qm
