// Regional settings from the POSIX locale fields.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/regional.h"

namespace qm {
namespace {

// Each row pairs made-up localeconv() fields with the settings regionalSettingsFrom must derive
// from them. The name goes to SCOPED_TRACE so that a failure shows which row it came from.
struct LocaleCase {
    const char* name;
    PosixMonetary posix;
    RegionalSettings expected;
};

// Made-up localeconv() values, most as glibc reports them for the locale named;
// every sep_by_space (0, 1, 2) and separators of one and of two bytes.
const LocaleCase kLocales[] = {
    {"C (nothing set)", {"", "", ".", CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX}, {"", 0, 0, ",", "."}},
    {"en_US", {"$", ",", ".", 1, 0, 1, 0, 1}, {"$", 0, 1, ",", "."}},
    {"de_DE", {"\u20AC", ".", ",", 0, 1, 0, 1, 1}, {"\u20AC", 3, 8, ".", ","}},
    {"fr_FR", {"\u20AC", "\u202F", ",", 0, 1, 0, 1, 1}, {"\u20AC", 3, 8, "\u202F", ","}},
    {"symbol first, spaced, sign after the symbol", {"\u20AC", ".", ",", 1, 1, 1, 1, 4}, {"\u20AC", 2, 12, ".", ","}},
    {"nl_NL: blank between symbol and sign (sep_by_space 2)", {"\u20AC", ".", ",", 1, 1, 1, 2, 4},
     {"\u20AC", 2, 12, ".", ","}},
    {"da_DK: sep_by_space 2 on both sides", {"kr.", ".", ",", 1, 2, 1, 2, 4}, {"kr.", 2, 12, ".", ","}},
    {"ps_AF: two-byte separators, symbol after", {"\u060B", "\u066C", "\u066B", 0, 1, 0, 1, 1},
     {"\u060B", 3, 8, "\u066C", "\u066B"}},
    {"an odd symbol of letters and blanks, not spaced", {"Fr. sv", "'", ".", 1, 0, 1, 0, 0}, {"Fr. sv", 0, 0, "'", "."}},
    {"sep_by_space 2 after the number", {"kr", " ", ",", 0, 2, 0, 2, 2}, {"kr", 3, 10, " ", ","}},
    {"ja_JP", {"\uFFE5", ",", ".", 1, 0, 1, 0, 4}, {"\uFFE5", 0, 2, ",", "."}},
    {"de_CH", {"CHF", "\u2019", ".", 1, 1, 1, 1, 4}, {"CHF", 2, 12, "\u2019", "."}},
    {"parentheses, symbol after", {"kr", " ", ",", 0, 1, 0, 1, 0}, {"kr", 3, 15, " ", ","}},
    {"sign after the number", {"$", ",", ".", 1, 0, 1, 0, 2}, {"$", 0, 3, ",", "."}},
    {"sign before the symbol, symbol after", {"$", ",", ".", 0, 0, 0, 0, 3}, {"$", 1, 6, ",", "."}},
    {"a separator of two characters is not one", {"$", "ab", "..", 1, 0, 1, 0, 1}, {"$", 0, 1, ",", "."}},
};

TEST(RegionalSettings, DerivesFormatNumbersFromPosixFields)
{
    // The C row, with every position CHAR_MAX and empty separators, falls back to formats 0 and 0
    // and to "," and ".". A separator of two characters falls back the same way. A single
    // character of two bytes, such as in the ps_AF row, is kept.
    for (const auto& c : kLocales) {
        SCOPED_TRACE(c.name);
        const RegionalSettings s = regionalSettingsFrom(c.posix);
        EXPECT_EQ(s.currencySymbol, c.expected.currencySymbol);
        EXPECT_EQ(s.positiveCurrencyFormat, c.expected.positiveCurrencyFormat);
        EXPECT_EQ(s.negativeCurrencyFormat, c.expected.negativeCurrencyFormat);
        EXPECT_EQ(s.thousandsSeparator, c.expected.thousandsSeparator);
        EXPECT_EQ(s.decimalSeparator, c.expected.decimalSeparator);
    }
}

TEST(RegionalSettings, EveryNegativePositionMapsToItsPattern)
{
    // {symbol first, sep_by_space 0 / 1 / 2} x sign position 0..4 -> the sixteen
    // patterns; a blank of either kind separates number and symbol.
    const int expected[2][3][5] = {{{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}, {15, 8, 10, 13, 10}},
                                   {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}, {14, 9, 11, 9, 12}}};
    for (int before = 0; before < 2; ++before)
        for (int spaced = 0; spaced < 3; ++spaced)
            for (int posn = 0; posn < 5; ++posn) {
                // The positive and negative placement fields are set alike, so only the negative
                // sign position varies between iterations.
                PosixMonetary p{"$", ",", ".", before, spaced, before, spaced, posn};
                EXPECT_EQ(regionalSettingsFrom(p).negativeCurrencyFormat, expected[before][spaced][posn])
                    << "cs_precedes " << before << " sep_by_space " << spaced << " sign_posn " << posn;
            }
}

TEST(RegionalSettings, EveryPositivePlacementMapsToItsPattern)
{
    // {symbol first, sep_by_space 0 / 1 / 2} -> SN / S N / S N, NS / N S / N S.
    const int expected[2][3] = {{1, 3, 3}, {0, 2, 2}};
    for (int before = 0; before < 2; ++before)
        for (int spaced = 0; spaced < 3; ++spaced) {
            // The sign position is fixed at 1 here because the positive format depends only on
            // cs_precedes and sep_by_space; symbol first and unspaced gives 0.
            PosixMonetary p{"$", ",", ".", before, spaced, before, spaced, 1};
            EXPECT_EQ(regionalSettingsFrom(p).positiveCurrencyFormat, expected[before][spaced])
                << "cs_precedes " << before << " sep_by_space " << spaced;
        }
}

// The settings of the process's own locale, chosen by LC_ALL as a user's
// environment chooses it; the locales are compiled from the system's locale
// sources for the test run (LOCPATH).
std::optional<RegionalSettings> settingsUnder(const char* locale)
{
    const char* old = std::getenv("LC_ALL");
    // The old value is copied before setenv because the pointer getenv returned may not stay valid
    // once the variable changes.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("LC_ALL", locale, 1);
    // setlocale with an empty name takes the locale from LC_ALL and returns null if that locale is
    // not installed. The result only decides whether the row counts as missing.
    const bool exists = std::setlocale(LC_ALL, "") != nullptr;
    // The process locale is set back to C before reading, so matching the expected values depends
    // on the environment's locale rather than the active one. It also lets the test check
    // afterwards that C is still in force.
    std::setlocale(LC_ALL, "C");
    const RegionalSettings s = systemRegionalSettings();
    // LC_ALL is restored, or removed if it was unset before, on both paths before returning.
    if (saved)
        setenv("LC_ALL", saved->c_str(), 1);
    else
        unsetenv("LC_ALL");
    if (!exists)
        return std::nullopt;
    return s;
}

TEST(RegionalSettings, ReadFromTheProcessLocale)
{
    struct Row {
        const char* locale;
        RegionalSettings expected;
    };
    const Row rows[] = {
        {"nl_NL.UTF-8", {"\u20AC", 2, 12, ".", ","}},
        {"da_DK.UTF-8", {"kr.", 2, 12, ".", ","}},
        {"ps_AF.UTF-8", {"\u060B", 3, 8, "\u066C", "\u066B"}},
        {"en_US.UTF-8", {"$", 0, 1, ",", "."}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        const auto s = settingsUnder(r.locale);
        // ASSERT ends the test at the first locale that is not installed, with a hint that ctest
        // sets LOCPATH to where the locales are compiled.
        ASSERT_TRUE(s) << "not compiled: run through ctest (LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")";
        EXPECT_EQ(s->currencySymbol, r.expected.currencySymbol);
        EXPECT_EQ(s->positiveCurrencyFormat, r.expected.positiveCurrencyFormat);
        EXPECT_EQ(s->negativeCurrencyFormat, r.expected.negativeCurrencyFormat);
        EXPECT_EQ(s->thousandsSeparator, r.expected.thousandsSeparator);
        EXPECT_EQ(s->decimalSeparator, r.expected.decimalSeparator);
        // Reading them leaves the process locale as it was.
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    }
}

}  // namespace
}  // namespace qm
