// Result formats: 18 significant digits first, then round half up on the digits.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "core/c_numbers.h"
#include "core/format.h"
#include "core/i18n.h"

namespace qm {
namespace {

// Shared by the format and message tests below; each test that needs other settings copies it or
// builds its own.
const RegionalSettings kUs = RegionalSettings::unitedStates();

// One row of the currency table: the name goes into the failure trace, the value is an extended
// Real (hence the L suffixes), and the text is the exact expected output.
struct CurrencyCase {
    const char* name;
    Real value;
    const char* expected;
};

// United States settings: symbol $, formats 0 and 0, comma and point.
const CurrencyCase kCurrencyCases[] = {
    {"zero", 0.0L, "$0.00"},
    {"negative zero is not below zero", -0.0L, "$0.00"},
    {"grouping", 180000.0L, "$180,000.00"},
    {"negative pattern", -1234.5L, "($1,234.50)"},
    {"extended value below 2.675 still rounds up", 2.675L, "$2.68"},
    {"rounds to zero but stays negative", -0.004L, "($0.00)"},
    {"half a cent rounds up", 0.005L, "$0.01"},
    {"below half a cent", 0.004999L, "$0.00"},
    {"carry adds a digit", 9.995L, "$10.00"},
    {"carry through the grouping", 999999.995L, "$1,000,000.00"},
    {"monthly payment", 768.913483584333569L, "$768.91"},
    {"eighteen integer digits", 999999999999999999.0L, "$999,999,999,999,999,999.00"},
    {"places beyond 18 digits are zeros", 12345678901234567.89L, "$12,345,678,901,234,567.90"},
    {"nineteen integer digits go scientific", 1e18L, "1E18"},
    {"scientific drops trailing zeros", 1.5e20L, "1.5E20"},
    {"negative scientific", -1.5e20L, "-1.5E20"},
    {"scientific keeps 18 digits", 1234567890123456789012.0L, "1.23456789012345679E21"},
    {"tiny", 1e-30L, "$0.00"},
    {"tiny negative", -1e-4940L, "($0.00)"},
};

// Each case follows the rule in the file's opening comment. For example, 2.675L is stored a little
// below 2.675, but at 18 significant digits it reads 2.67500000000000000, so half up gives $2.68.
TEST(CurrencyText, RoundsAndArrangesWithUnitedStatesSettings)
{
    for (const auto& c : kCurrencyCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CurrencyText(c.value, kUs), c.expected);
    }
}

TEST(CurrencyText, ArrangesEveryPositiveAndNegativePattern)
{
    static const char* const kPositive[4] = {"$1,234.50", "1,234.50$", "$ 1,234.50", "1,234.50 $"};
    static const char* const kNegative[16] = {
        "($1,234.50)", "-$1,234.50",  "$-1,234.50",  "$1,234.50-",   "(1,234.50$)",  "-1,234.50$",
        "1,234.50-$",  "1,234.50$-",  "-1,234.50 $", "-$ 1,234.50",  "1,234.50 $-",  "$ 1,234.50-",
        "$ -1,234.50", "1,234.50- $", "($ 1,234.50)", "(1,234.50 $)",
    };
    // Works on a copy so that kUs keeps formats 0 and 0 for every other test.
    RegionalSettings s = kUs;
    for (int f = 0; f < 4; ++f) {
        s.positiveCurrencyFormat = f;
        EXPECT_EQ(CurrencyText(1234.5L, s), kPositive[f]) << "positive format " << f;
    }
    for (int f = 0; f < 16; ++f) {
        s.negativeCurrencyFormat = f;
        EXPECT_EQ(CurrencyText(-1234.5L, s), kNegative[f]) << "negative format " << f;
    }
    s.positiveCurrencyFormat = 9;  // above the highest: taken as the highest
    s.negativeCurrencyFormat = 99;
    EXPECT_EQ(CurrencyText(1234.5L, s), kPositive[3]);
    EXPECT_EQ(CurrencyText(-1234.5L, s), kNegative[15]);
}

TEST(CurrencyText, FollowsNonUnitedStatesSettings)
{
    RegionalSettings german;  // as the de_DE locale reports it
    german.currencySymbol = "\u20AC";
    german.thousandsSeparator = ".";
    german.decimalSeparator = ",";
    german.positiveCurrencyFormat = 3;
    german.negativeCurrencyFormat = 8;
    EXPECT_EQ(CurrencyText(1234567.891L, german), "1.234.567,89 \u20AC");
    EXPECT_EQ(CurrencyText(-41300.0L, german), "-41.300,00 \u20AC");
    // Scientific results carry the regional decimal separator but neither the symbol nor grouping.
    EXPECT_EQ(CurrencyText(1.5e20L, german), "1,5E20");

    RegionalSettings french = german;  // groups with a narrow no-break space
    french.thousandsSeparator = "\u202F";
    EXPECT_EQ(CurrencyText(1234.5L, french), "1\u202F234,50 \u20AC");

    RegionalSettings none;  // the defaults: no symbol, comma and point
    EXPECT_EQ(CurrencyText(-180000.0L, none), "(180,000.00)");

    // Separators of two bytes each and a symbol of two letters and a point.
    const RegionalSettings twoByte{"\u060B", 3, 8, "\u066C", "\u066B"};
    // The fields are, in order: symbol, positive format, negative format, thousands separator,
    // decimal separator (compare the German assignments above). Negative format 8 puts the minus
    // first and the symbol last after a blank, as kNegative[8] shows.
    EXPECT_EQ(CurrencyText(-1234567.891L, twoByte), "-1\u066C234\u066C567\u066B89 \u060B");
    EXPECT_EQ(FixedText(8.37L, 6, 3, twoByte), "8\u066B370");
    // Positive format 2 is "symbol, blank, amount", and negative format 12 puts the minus between
    // the blank and the digits.
    const RegionalSettings danish{"kr.", 2, 12, ".", ","};
    EXPECT_EQ(CurrencyText(180000.0L, danish), "kr. 180.000,00");
    EXPECT_EQ(CurrencyText(-137700.0L, danish), "kr. -137.700,00");
}

// The precision is the number of significant digits kept, and the decimals are the places always
// shown, padded with zeros.
struct FixedCase {
    const char* name;
    Real value;
    int precision, decimals;
    const char* expected;
};

// For example, 12345.678 at precision 6 keeps 12345.7, which is then padded to 12345.700. For
// 999.6 at precision 3, rounding gives 1000, whose four integer digits exceed 3, so the result is
// 1E3; the choice of scientific form is made after rounding.
const FixedCase kFixedCases[] = {
    {"precision limits the decimals", 12345.678L, 6, 3, "12345.700"},
    {"rate of return", 8.37L, 6, 3, "8.370"},
    {"four integer digits", 1834.8217L, 6, 3, "1834.820"},
    {"too many integer digits", 1234.0L, 3, 0, "1.23E3"},
    {"decided after rounding", 999.6L, 3, 0, "1E3"},
    {"months to recover", 17.06L, 3, 0, "17"},
    {"rounds up to two digits", 9.67L, 3, 0, "10"},
    {"zero", 0.0L, 3, 0, "0"},
    {"negative zero", -0.0L, 6, 3, "0.000"},
    {"rounds to zero but keeps its minus", -0.0004L, 6, 3, "-0.000"},
    {"half of the last decimal", 0.0005L, 6, 3, "0.001"},
    {"below half of the last decimal", 0.00049L, 6, 3, "0.000"},
    {"carry", 9.995L, 6, 2, "10.00"},
    {"six integer digits", 123456.7L, 6, 3, "123457.000"},
    {"seven integer digits", 1234567.0L, 6, 3, "1.23457E6"},
    {"negative", -2.5L, 6, 3, "-2.500"},
    {"negative scientific", -1234.0L, 3, 0, "-1.23E3"},
};

TEST(FixedText, RoundsToPrecisionAndDecimals)
{
    for (const auto& c : kFixedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FixedText(c.value, c.precision, c.decimals, kUs), c.expected);
    }
}

// The thousands separator is set but unused: FixedText never groups, as 12345,700 shows.
TEST(FixedText, UsesTheRegionalDecimalSeparator)
{
    RegionalSettings german;
    german.decimalSeparator = ",";
    german.thousandsSeparator = ".";
    EXPECT_EQ(FixedText(12345.678L, 6, 3, german), "12345,700");
    EXPECT_EQ(FixedText(1234.0L, 3, 0, german), "1,23E3");
}

// 2147483647 is the largest 32-bit int, so no digit is lost at the top of the range.
TEST(WholeNumberText, WritesDigitsAndMinus)
{
    EXPECT_EQ(WholeNumberText(0), "0");
    EXPECT_EQ(WholeNumberText(-76), "-76");
    EXPECT_EQ(WholeNumberText(2147483647), "2147483647");
}

// Under de_DE the C library writes a decimal comma, so this checks that the formats do not go
// through the process locale.
TEST(Formats, IgnoreTheProcessLocale)
{
    // The result is copied, because the string setlocale returns can be overwritten by its next
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        FAIL() << "de_DE.UTF-8 is not compiled: run through ctest, which compiles it (LOCPATH)";
    const std::string currency = CurrencyText(1234.5L, kUs);
    const std::string fixed = FixedText(8.37L, 6, 3, kUs);
    // The locale is restored before any check, so a failure here cannot leave later tests in
    // German.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(currency, "$1,234.50");
    EXPECT_EQ(fixed, "8.370");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Figures inside messages: grouped whole numbers and whole amounts, worked out
// by hand for each setting.
TEST(MessageFigures, GroupWholeNumbersAndPlaceTheSymbolTheRegionalWay)
{
    const RegionalSettings german{"\u20AC", 3, 8, ".", ","};
    const RegionalSettings french{"\u20AC", 3, 8, "\u202F", ","};
    const RegionalSettings swiss{"CHF", 2, 12, "\u2019", "."};
    const RegionalSettings suffix{"kr", 1, 5, ".", ","};
    // Each row checks the same value twice: once as bare grouped digits and once as a whole amount
    // with the symbol placed by the positive format.
    struct Case { const char* name; RegionalSettings settings; long long value; const char* grouped; const char* amount; };
    const Case kCases[] = {
        {"us", kUs, 99999999, "99,999,999", "$99,999,999"},
        {"us, 100000", kUs, 100000, "100,000", "$100,000"},
        {"de", german, 99999999, "99.999.999", "99.999.999 \u20AC"},
        {"de, 100000", german, 100000, "100.000", "100.000 \u20AC"},
        {"fr", french, 99999999, "99\u202F999\u202F999", "99\u202F999\u202F999 \u20AC"},
        {"ch, symbol first with a blank", swiss, 1234, "1\u2019234", "CHF 1\u2019234"},
        {"symbol after without a blank", suffix, 1000, "1.000", "1.000kr"},
        {"three digits, no separator", german, 999, "999", "999 \u20AC"},
        {"zero", kUs, 0, "0", "$0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupedWholeText(c.value, c.settings), c.grouped);
        EXPECT_EQ(WholeCurrencyText(c.value, c.settings), c.amount);
    }
    // The only negative case: the minus goes in front of the grouped digits.
    EXPECT_EQ(GroupedWholeText(-1234567, german), "-1.234.567");
}

// Templates: %s in order, %1$s ... by position (a translation may reorder),
// %% a percent sign; a placeholder without an argument is left empty.
TEST(MessageTemplates, FillPlaceholdersInOrderOrByPosition)
{
    // The arguments are string_views in an initializer_list; the cases are kept inline here.
    struct Case { const char* pattern; std::initializer_list<std::string_view> args; const char* filled; };
    const Case kCases[] = {
        {"Loan Amount limit is %s", {"$99,999,999"}, "Loan Amount limit is $99,999,999"},
        {"%s then %s", {"a", "b"}, "a then b"},
        {"%2$s before %1$s", {"a", "b"}, "b before a"},
        {"%1$s and %1$s", {"x"}, "x and x"},
        {"100%% sure of %s", {"it"}, "100% sure of it"},
        {"% of loan allowed", {}, "% of loan allowed"},
        {"no placeholder", {"unused"}, "no placeholder"},
        {"missing %s", {}, "missing "},
        {"trailing %", {}, "trailing %"},
        {"%d is no placeholder", {"a"}, "%d is no placeholder"},
        {"%12$s beyond", {"a"}, " beyond"},
    };
    // A lone %, or % before anything other than s, %% or a digit-and-$ form, is copied unchanged.
    // A positional index beyond the argument count (%12$s with one argument) fills in empty, like
    // a plain %s with no argument left.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(fillTemplate(c.pattern, c.args), c.filled);
    }
}

// The language a locale name carries, for when that locale is not installed.
TEST(MessageTemplates, LanguageOfALocaleName)
{
    // A name with a territory gives "language_TERRITORY:language", a colon-separated fallback
    // list. C, C.UTF-8, POSIX, an empty name, a path, or a name without a lowercase language gives
    // an empty result.
    const std::pair<const char*, const char*> kCases[] = {
        {"de_AT.UTF-8", "de_AT:de"}, {"fr_CA.utf8@euro", "fr_CA:fr"}, {"fr", "fr"}, {"de@euro", "de"},
        {"C", ""}, {"C.UTF-8", ""}, {"POSIX", ""}, {"", ""}, {"/etc/passwd", ""}, {"DE_de", ""},
    };
    for (const auto& [name, languages] : kCases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(languageOfLocaleName(name), languages);
    }
}

// What files are written under: the C library's numbers with '.' inside the
// scope, the process's own again after it.
TEST(Formats, CNumbersWriteNumbersTheCWay)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        FAIL() << "de_DE.UTF-8 is not compiled: run through ctest, which compiles it (LOCPATH)";
    // The buffers hold snprintf's output before, during and after the scope, so all three can be
    // compared once the locale has been put back.
    char outside[32], inside[32], after[32];
    std::snprintf(outside, sizeof outside, "%.2f", 2528.27);
    {
        // CNumbers works as a scope guard: while it lives, the C library formats numbers with a
        // '.', and its destruction at the closing brace restores the German comma.
        const CNumbers numbers;
        std::snprintf(inside, sizeof inside, "%.2f", 2528.27);
    }
    std::snprintf(after, sizeof after, "%.2f", 2528.27);
    // Restored before the checks, as in IgnoreTheProcessLocale, so the process locale is left as
    // it was found.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_STREQ(outside, "2528,27");
    EXPECT_STREQ(inside, "2528.27");
    EXPECT_STREQ(after, "2528,27");
}

}  // namespace
}  // namespace qm
