#include "core/c_numbers.h"

namespace qm {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

CNumbers::CNumbers()
{
    // The thread's locale as it is, with only its numbers made C: a whole C
    // locale would also turn the catalogue's texts back to English. Where no
    // copy can be made, numbers right matter more than the texts' language.
    if (const locale_t copy = duplocale(uselocale(static_cast<locale_t>(nullptr)))) {
        numbers_ = newlocale(LC_NUMERIC_MASK, "C", copy);
        if (!numbers_)
            freelocale(copy);
    }
    previous_ = uselocale(numbers_ ? numbers_ : CLocale());
}

CNumbers::~CNumbers()
{
    uselocale(previous_);
    if (numbers_)
        freelocale(numbers_);
}

}  // namespace qm
