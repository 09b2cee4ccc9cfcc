// The Selling calculation: field texts in, ordered writes and one message out.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "screen_cases.h"
#include "screens/selling/selling.h"

namespace qm::selling {
namespace {

// Writes expected when no field is changed, in the order oesp, comm, poc, net: the price of 180000
// at the default 7 percent commission gives 12600, and the net is 180000 - 12600 - 126100 = 41300.
const std::vector<Write> kDefaults = {
    {"oesp", "$180,000.00"}, {"comm", "$12,600.00"}, {"poc", "$126,100.00"}, {"net", "$41,300.00"}};
// Expected whenever the esp text converts but gives zero or less, as the zero and negative rows
// show.
const FinalEvent kPriceCheck = FinalEvent::warning("Estimated Selling Price must be greater than 0");
// Expected for any text that fails conversion: a decimal price, a percent sign, an emptied field,
// or more characters than MaxLength allows. The price-zero row with a bad omhe also ends here, so
// every field is converted before the price check is made.
const FinalEvent kInput = FinalEvent::warning(kInputError);

// Expected texts worked out by hand from the Selling rules with US settings.
const ScreenCase kCases[] = {
    {"defaults", {}, kDefaults, std::nullopt},
    {"price zero", {{"esp", "0"}}, {}, kPriceCheck},
    {"price negative", {{"esp", "-5"}}, {}, kPriceCheck},
    {"decimal price", {{"esp", "180000.50"}}, {}, kInput},
    {"percent sign in commission", {{"rec", "7%"}}, {}, kInput},
    {"emptied amount", {{"lf", ""}}, {}, kInput},
    {"conversion runs before the price check", {{"esp", "0"}, {"omhe", "5100x"}}, {}, kInput},
    {"longer than MaxLength", {{"esp", "0000180000"}}, {}, kInput},
    {"blanks in front fit MaxLength", {{"esp", "   180000"}}, kDefaults, std::nullopt},
    {"decimal commission",
     {{"rec", "7.5"}},
     {{"oesp", "$180,000.00"}, {"comm", "$13,500.00"}, {"poc", "$126,100.00"}, {"net", "$40,400.00"}},
     std::nullopt},
    {"negative commission",
     {{"rec", "-7"}},
     {{"oesp", "$180,000.00"}, {"comm", "($12,600.00)"}, {"poc", "$126,100.00"}, {"net", "$66,500.00"}},
     std::nullopt},
    {"payoffs beyond 32 bits",
     {{"cmb", "999999999"}, {"omhe", "999999999"}, {"fsbo", "99999999"}, {"lf", "99999999"}},
     {{"oesp", "$180,000.00"}, {"comm", "$12,600.00"}, {"poc", "$2,199,999,996.00"}, {"net", "($2,199,832,596.00)"}},
     std::nullopt},
    {"commission overflows after the price", {{"rec", "1e4931"}}, {{"oesp", "$180,000.00"}},
     FinalEvent::arithmetic(FaultKind::Overflow)},
    {"every field its own value: each payoff and cost counts once",
     {{"esp", "250000"}, {"rec", "6.5"}, {"fsbo", "1500"}, {"lf", "800"}, {"rqfs", "1000"}, {"cmb", "150000"},
      {"omhe", "7000"}},  // comm 250000 x 6.5% = 16250; poc 800+1500+150000+7000+1000 = 160300
     {{"oesp", "$250,000.00"}, {"comm", "$16,250.00"}, {"poc", "$160,300.00"}, {"net", "$73,450.00"}},
     std::nullopt},
    {"required for sale alone",
     {{"rqfs", "1000"}},
     {{"oesp", "$180,000.00"}, {"comm", "$12,600.00"}, {"poc", "$127,100.00"}, {"net", "$40,300.00"}},
     std::nullopt},
    {"price of one dollar passes",
     {{"esp", "1"}},
     {{"oesp", "$1.00"}, {"comm", "$0.07"}, {"poc", "$126,100.00"}, {"net", "($126,099.07)"}},
     std::nullopt},
    {"huge net in scientific form",
     {{"rec", "-1e20"}},
     {{"oesp", "$180,000.00"}, {"comm", "-1.8E23"}, {"poc", "$126,100.00"}, {"net", "1.8E23"}},
     std::nullopt},
};

// Each row is checked against kScreen without a third settings argument, unlike the calls below
// that pass one.
TEST(SellingCalculation, WritesAndMessages) { expectCases(kScreen, kCases); }

// Settings from the monetary fields of real locales (nl_NL and da_DK put a
// blank between symbol and minus sign: sep_by_space 2).
TEST(SellingCalculation, WritesWithTheSettingsOfRealLocales)
{
    const RegionalSettings dutch = regionalSettingsFrom({"\u20AC", ".", ",", 1, 1, 1, 2, 4});
    const RegionalSettings danish = regionalSettingsFrom({"kr.", ".", ",", 1, 2, 1, 2, 4});
    // Setting cmb to 300000 raises poc from 126100 to 305100, so the other payoffs total 5100.
    // Then 180000 - 12600 - 305100 = -137700, and "7,0" is read with a comma as the decimal
    // separator.
    const ScreenCase dutchRows[] = {
        {"nl_NL: a loss", {{"cmb", "300000"}, {"rec", "7,0"}},
         {{"oesp", "\u20AC 180.000,00"}, {"comm", "\u20AC 12.600,00"}, {"poc", "\u20AC 305.100,00"},
          {"net", "\u20AC -137.700,00"}},
         std::nullopt},
    };
    // A commission of 7,5 gives 13500, so the net is 180000 - 13500 - 305100 = -138600.
    const ScreenCase danishRows[] = {
        {"da_DK: a loss", {{"cmb", "300000"}, {"rec", "7,5"}},
         {{"oesp", "kr. 180.000,00"}, {"comm", "kr. 13.500,00"}, {"poc", "kr. 305.100,00"},
          {"net", "kr. -138.600,00"}},
         std::nullopt},
    };
    // Each locale's rows get their own call, because one call applies one settings object to all
    // its rows.
    expectCases(kScreen, dutchRows, dutch);
    expectCases(kScreen, danishRows, danish);
}

TEST(SellingCalculation, FollowsTheRegionalSettingsNotTheProcessLocale)
{
    // The five fields are set one by one, and every other field keeps its default.
    RegionalSettings german;
    german.currencySymbol = "\u20AC";
    german.thousandsSeparator = ".";
    german.decimalSeparator = ",";
    german.positiveCurrencyFormat = 3;
    german.negativeCurrencyFormat = 8;

    // The current locale name is copied into a std::string, since the next setlocale call may
    // overwrite the buffer it points to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool switched = std::setlocale(LC_ALL, "en_US.UTF-8") != nullptr;
    // The screen runs while the process locale is en_US, whose separators differ from those in
    // german.
    const Outcome got = runScreen(kScreen, {{"rec", "7,5"}}, german);
    // The locale is restored before the assertion, because a failing ASSERT returns from the test
    // at once and would otherwise leave en_US in force for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(switched) << "en_US.UTF-8 is not compiled: run through ctest, which compiles it (LOCPATH)";

    // "7,5" is accepted with the comma from german and gives the same 13500 commission and 40400
    // net as the US row. The symbol follows each amount after a blank.
    const std::vector<Write> expected = {
        {"oesp", "180.000,00 \u20AC"}, {"comm", "13.500,00 \u20AC"}, {"poc", "126.100,00 \u20AC"}, {"net", "40.400,00 \u20AC"}};
    EXPECT_EQ(got.writes, expected);
    // No warning is expected alongside the writes.
    EXPECT_FALSE(got.message);
    // The point is no separator under these settings.
    EXPECT_EQ(runScreen(kScreen, {{"rec", "7.5"}}, german).message, kInput);
}

}  // namespace
}  // namespace qm::selling
