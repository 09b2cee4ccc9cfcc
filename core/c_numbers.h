// Numbers in files (spreadsheets, plans, CSV) and in the C library's own
// conversions are written the C way, with '.' decimals, whatever locale the
// process runs in: the toolkit sets a German desktop's decimal comma for the
// whole process at start-up, and snprintf and strtold follow it.
#pragma once

#include <locale.h>

namespace qm {

// The C locale, made once.
locale_t CLocale();

// While one lives, this thread formats and reads numbers the C way; its
// messages, dates and everything else stay as they were.
class CNumbers {
public:
    CNumbers();
    ~CNumbers();
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t numbers_ = nullptr;  // null where one could not be made: then the C locale
    locale_t previous_ = nullptr;
};

}  // namespace qm
