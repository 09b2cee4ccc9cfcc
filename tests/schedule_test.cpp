// The schedule of the prepayment screens: exact rows that add up to the
// screens' own figures, the lender's rows in whole cents, yearly rows, CSV.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "core/convert.h"
#include "core/format.h"
#include "screen_cases.h"
#include "screens/presumm/presumm.h"
#include "screens/pretarg/pretarg.h"
#include "screens/schedule/cents.h"
#include "screens/schedule/schedule.h"
#include "tests/real_bits.h"

namespace qm::schedule {
namespace {

using test::bitsOf;

// United States settings for every test here; the expected texts such as "$176,808.85" assume its
// currency sign, comma grouping and decimal point.
const RegionalSettings kUs = RegionalSettings::unitedStates();

// Returns the text of the first write with this label. A missing label records a non-fatal failure
// and returns an empty string, so the caller's comparison fails as well and the loop goes on to
// its other cases.
std::string writeOf(const Outcome& outcome, const char* label)
{
    for (const Write& w : outcome.writes)
        if (w.label == label)
            return w.text;
    ADD_FAILURE() << "no write " << label;
    return {};
}

// The end date the way Prepayment Summary writes it: "January," and 2019.
std::pair<std::string, std::string> endDateOf(Count endIndex)
{
    // MonthYearText gives text such as "January 2019"; the word before the first blank plus a
    // comma becomes the month, and the year comes from YearOf, giving {"January,", "2019"}.
    const std::string name = MonthYearText(endIndex);
    return {name.substr(0, name.find(' ')) + ",", std::to_string(YearOf(endIndex))};
}

// Every row of an exact run against the run the screen made: the interest
// adds up, in order, to the total behind the screen's text, bit for bit.
void expectSameRun(const ScheduleRun& run, const RunResult& screenRun, Count startIndex)
{
    // A run that ends with a message has no rows to compare. The ASSERT leaves only this helper,
    // before front() and back() are called on an empty vector.
    ASSERT_FALSE(run.message);
    // Bit patterns rather than values are compared, so a difference in the last bit of the Real
    // counts as a mismatch.
    EXPECT_EQ(bitsOf(run.totalInterest), bitsOf(screenRun.totalInterest));
    EXPECT_EQ(run.months, screenRun.months);
    ASSERT_EQ(run.rows.size(), static_cast<std::size_t>(screenRun.months));
    // The sum starts at zero and adds the rows in row order. Floating-point addition depends on
    // its order, so only this order can reproduce the screen's total bit for bit.
    Real total = 0;
    for (const Row& r : run.rows)
        total += r.interest;
    EXPECT_EQ(bitsOf(total), bitsOf(screenRun.totalInterest));
    // The run's first and last rows must fall in the screen's start and end months, and the last
    // row must leave the balance at exactly zero.
    EXPECT_EQ(run.rows.front().monthIndex, startIndex);
    EXPECT_EQ(run.rows.back().monthIndex, screenRun.endIndex);
    EXPECT_EQ(run.rows.back().balance, 0);
}

// One expected case: the screen, the fields that differ from its defaults, the month counts of
// both runs, and the interest texts exactly as the screen writes them.
struct DocumentedLoan {
    const char* name;
    const ScreenDef* screen;
    Overrides in;
    Count monthsWithout, monthsWith;
    const char* interestWithout;  // the screen's texts
    const char* interestWith;
    const char* endMonth;  // of the run with prepayment
};

// The documented figures of both screens' defaults (US settings).
const DocumentedLoan kDocumented[] = {
    {"Prepayment Summary defaults", &presumm::kScreen, {}, 360, 284, "$176,808.85", "$132,300.86", "January 2019"},
    {"Prepayment Target defaults", &pretarg::kScreen, {}, 360, 284, "$176,808.85", "$132,300.86", "January 2019"},
    {"Prepayment Summary without prepayment", &presumm::kScreen, {{"PreAmt", "0"}}, 360, 360, "$176,808.85",
     "$176,808.85", "May 2025"},
    {"Prepayment Target by June 2005", &pretarg::kScreen, {{"Targmm", "6"}, {"Targccyy", "2005"}}, 360, 121,
     "$176,808.85", "$48,848.37", "June 2005"},
};

// Each case is checked two ways. The exact runs must equal the screen's own runs, and the table's
// figures must match both the formatted totals and the screen's IntNoPay and IntWthPay writes.
TEST(Schedule, AddsUpToTheDocumentedFigures)
{
    for (const DocumentedLoan& c : kDocumented) {
        SCOPED_TRACE(c.name);
        const Schedule s = BuildSchedule(*c.screen, textsWith(c.screen->fields, c.in), kUs);
        ASSERT_FALSE(s.message());
        expectSameRun(s.exactWithout, s.terms.without, s.terms.startIndex);
        expectSameRun(s.exactWith, s.terms.with, s.terms.startIndex);
        EXPECT_EQ(s.exactWithout.months, c.monthsWithout);
        EXPECT_EQ(s.exactWith.months, c.monthsWith);
        EXPECT_EQ(CurrencyText(s.exactWithout.totalInterest, kUs), c.interestWithout);
        EXPECT_EQ(CurrencyText(s.exactWith.totalInterest, kUs), c.interestWith);
        EXPECT_EQ(writeOf(s.outcome, "IntNoPay"), c.interestWithout);
        EXPECT_EQ(writeOf(s.outcome, "IntWthPay"), c.interestWith);
        EXPECT_EQ(MonthYearText(s.exactWith.rows.back().monthIndex), c.endMonth);
    }
}

// Seeded random loans on both screens: the schedule ends as the screen does,
// and its rows add up to the screen's own runs.
TEST(Schedule, RandomLoansAgreeWithTheScreensBitForBit)
{
    // A fixed seed draws the same 400 loans on every run, so the inputs shown by SCOPED_TRACE in a
    // failure can be reproduced.
    std::mt19937_64 random(20261212);
    // Draws a whole number from lo to hi, both ends included.
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    int compared = 0;
    for (int n = 0; n < 400; ++n) {
        // Even n uses Prepayment Summary and odd n uses Prepayment Target, 200 loans each.
        const bool summary = n % 2 == 0;
        const ScreenDef& screen = summary ? presumm::kScreen : pretarg::kScreen;
        const Count years = static_cast<Count>(uniform(1, 50));
        const Count startYear = static_cast<Count>(uniform(1990, 2030));
        const Count startMonth = static_cast<Count>(uniform(1, 12));
        // The loan is 1,000 to 5,000,000 whole dollars followed by a two-digit cents part from 10
        // to 99.
        const std::string loan = std::to_string(uniform(1000, 5000000)) + "." + std::to_string(uniform(10, 99));
        const std::string rate = std::to_string(uniform(0, 24)) + "." + std::to_string(uniform(1, 999));
        // The number of the first prepaid payment, somewhere from the first payment to the last
        // payment of the term.
        const std::string start = std::to_string(uniform(1, years * 12));
        // Overrides holds char pointers. The term and start-date entries start as nullptr and are
        // pointed at the strings of the next line, which live until the end of the iteration, past
        // the textsWith call that reads them.
        Overrides in = {{"LnBal", loan.c_str()}, {"AnnRte", rate.c_str()}, {"Trm", nullptr},
                        {"LnStMm", nullptr},     {"LnStCcyy", nullptr},    {"PreNbr", start.c_str()}};
        const std::string trm = std::to_string(years), mm = std::to_string(startMonth), yy = std::to_string(startYear);
        in[2].second = trm.c_str();
        in[3].second = mm.c_str();
        in[4].second = yy.c_str();
        const std::string prepay = std::to_string(uniform(0, 3000));
        // A target between the first prepayment and the end of the term.
        const long long first = startYear * 12LL + startMonth + std::stoll(start) - 1;
        // The upper end is the month before the term's last payment month, startIndex + years × 12
        // − 1.
        const long long target = uniform(first, startYear * 12LL + startMonth + years * 12 - 2);
        // Turns the index back into a month and a year: 24012 gives (24011 % 12) + 1 = 12 and
        // 24011 / 12 = 2000, that is December 2000.
        const std::string tm = std::to_string((target - 1) % 12 + 1), ty = std::to_string((target - 1) / 12);
        // Both the prepayment and the target are drawn every time, but each screen receives only
        // its own field.
        if (summary)
            in.push_back({"PreAmt", prepay.c_str()});
        else
            in.insert(in.end(), {{"Targmm", tm.c_str()}, {"Targccyy", ty.c_str()}});
        const FieldTexts texts = textsWith(screen.fields, in);
        SCOPED_TRACE(::testing::Message() << screen.id << " loan " << loan << " rate " << rate << " years " << years
                                          << " from " << start);

        // The screen's own calculation is the reference. The schedule must make the same writes in
        // the same order and end with the same message.
        const Outcome expected = screen.calculate(texts, kUs);
        const Schedule s = BuildSchedule(screen, texts, kUs);
        EXPECT_EQ(s.outcome.writes, expected.writes);
        EXPECT_EQ(s.message(), expected.message);
        // When the screen refuses the input, neither run with prepayment may carry rows.
        if (expected.message) {
            EXPECT_TRUE(s.exactWith.rows.empty() && s.lenderWith.rows.empty());
            continue;
        }
        // Only loans the screen accepted count here. The check after the loop needs more than 300
        // of the 400, so a draw that mostly made refused inputs fails instead of passing with
        // almost nothing compared.
        ++compared;
        expectSameRun(s.exactWithout, s.terms.without, s.terms.startIndex);
        expectSameRun(s.exactWith, s.terms.with, s.terms.startIndex);
        EXPECT_EQ(CurrencyText(s.exactWith.totalInterest, kUs), writeOf(expected, "IntWthPay"));
        EXPECT_EQ(std::to_string(s.exactWith.months), writeOf(expected, "NewTerm"));
        // Only Prepayment Summary writes the new end date, as a month word with a comma and a
        // year.
        if (summary) {
            const auto [month, year] = endDateOf(s.exactWith.endIndex);
            EXPECT_EQ(month, writeOf(expected, "NewMm"));
            EXPECT_EQ(year, writeOf(expected, "NewCcyy"));
        }
        // The lender's rows pay the same loan off within a month or so of the exact ones.
        ASSERT_FALSE(s.lenderWith.message);
        // The lender's whole-cent rounding may move the payoff, so its month count may differ from
        // the exact one by up to 2.
        EXPECT_NEAR(s.lenderWith.months, s.exactWith.months, 2);
    }
    EXPECT_GT(compared, 300);
}

// The public example of a loan disclosure: 162,000 at 3.875 percent for 30 years.
TEST(LenderSchedule, MatchesThePublicDisclosureExample)
{
    // Prepayment is switched off, so the lender's run without prepayment is the one the disclosure
    // describes.
    const Schedule s = BuildSchedule(
        presumm::kScreen, textsWith(presumm::kFields, {{"LnBal", "162000"}, {"AnnRte", "3.875"}, {"PreAmt", "0"}}),
        kUs);
    ASSERT_FALSE(s.message());
    const ScheduleRun& run = s.lenderWithout;
    ASSERT_FALSE(run.message);
    struct Expected {
        std::size_t payment;
        const char *pay, *interest, *principal, *balance;
    };
    // Rows are picked by payment number, so payment n is rows[n − 1].
    const Expected rows[] = {
        {1, "761.78", "523.13", "238.65", "161761.35"},
        {2, "761.78", "522.35", "239.43", "161521.92"},
        {5, "761.78", "520.03", "241.75", "160799.00"},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.payment);
        const Row& r = run.rows[e.payment - 1];
        EXPECT_EQ(FullAmount(run, r.payment), e.pay);
        EXPECT_EQ(FullAmount(run, r.interest), e.interest);
        EXPECT_EQ(FullAmount(run, r.principal), e.principal);
        EXPECT_EQ(FullAmount(run, r.balance), e.balance);
    }
    // Whole cents that add up: the balance falls by the principal every month,
    // down to 0 with a last payment of balance plus interest.
    std::int64_t balance = 16200000;
    std::int64_t interest = 0;
    for (const Row& r : run.rows) {
        // Whole cents let these checks be exact: each principal is payment minus interest, and
        // each balance is the previous one minus principal and prepayment.
        EXPECT_EQ(r.principal, r.payment - r.interest);
        balance -= static_cast<std::int64_t>(r.principal + r.prepayment);
        EXPECT_EQ(static_cast<std::int64_t>(r.balance), balance);
        interest += static_cast<std::int64_t>(r.interest);
    }
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(static_cast<std::int64_t>(run.totalInterest), interest);
    // The last payment is its interest plus the remaining principal, so it can differ from the
    // level 761.78.
    EXPECT_EQ(run.rows.back().payment, run.rows.back().interest + run.rows.back().principal);
    // Rounding to cents can move the payoff by a month either way from 360.
    EXPECT_NEAR(run.months, 360, 1);
}

TEST(LenderSchedule, PrepaymentsInWholeCentsFromTheirFirstPayment)
{
    // A prepayment of 50.005 starting with payment 3.
    const Schedule s =
        BuildSchedule(presumm::kScreen, textsWith(presumm::kFields, {{"PreAmt", "50.005"}, {"PreNbr", "3"}}), kUs);
    const ScheduleRun& run = s.lenderWith;
    ASSERT_FALSE(run.message);
    // Payments 1 and 2 come before the first prepayment. Payment 3, at rows[2], carries 50.005
    // dollars as 5001 cents.
    EXPECT_EQ(run.rows[0].prepayment, 0);
    EXPECT_EQ(run.rows[1].prepayment, 0);
    EXPECT_EQ(run.rows[2].prepayment, 5001);  // a half cent rounds up
    // The last row carries no prepayment, and the balance ends at exactly 0.
    EXPECT_EQ(run.rows.back().prepayment, 0);
    EXPECT_EQ(run.rows.back().balance, 0);
    EXPECT_NEAR(run.months, s.exactWith.months, 1);
}

// 1,000,000 at 50 percent over 50 years: the exact payment exceeds the first
// month's interest by about a millionth of a dollar, but in whole cents both
// are 41,666.67, so the lender's loan never amortizes without prepayment.
TEST(LenderSchedule, ALoanThatNeverAmortizesSaysTheWholeCentsAreWhy)
{
    const Schedule s = BuildSchedule(
        presumm::kScreen, textsWith(presumm::kFields, {{"LnBal", "1000000"}, {"AnnRte", "50"}, {"Trm", "50"}}), kUs);
    ASSERT_FALSE(s.message());
    // The exact run still pays the loan off on schedule: 600 monthly rows are 50 years.
    EXPECT_EQ(s.exactWithout.rows.size(), 600u);
    // The lender's run without prepayment stops with the message and keeps no rows.
    ASSERT_TRUE(s.lenderWithout.message);
    EXPECT_EQ(s.lenderWithout.message->English(), kWholeCentsNeverPaidOff);
    EXPECT_TRUE(s.lenderWithout.rows.empty());
    EXPECT_FALSE(s.lenderWith.message);  // 50 a month pays it off
    EXPECT_EQ(s.lenderWith.rows.back().balance, 0);
}

// The lender's payment is the level payment as the screen shows it.
TEST(LenderSchedule, PaymentIsTheScreensMonthlyPayment)
{
    // Rates from tiny to near the limit, one of them with many decimals, all checked against the
    // screen's rounding of the payment.
    for (const char* rate : {"8.5", "3.875", "0.001", "49.99", "7.123456789"}) {
        SCOPED_TRACE(rate);
        const Schedule s = BuildSchedule(presumm::kScreen, textsWith(presumm::kFields, {{"AnnRte", rate}}), kUs);
        ASSERT_FALSE(s.message());
        std::string shown = writeOf(s.outcome, "MthPay");
        // Removes the dollar sign and commas from the screen's text, for example "$768.91" becomes
        // "768.91", so it compares with FullAmount's plain form.
        std::erase_if(shown, [](char c) { return c == '$' || c == ','; });
        EXPECT_EQ(FullAmount(s.lenderWith, s.lenderWith.rows.front().payment), shown);
    }
}

// A balance in cents, a rate as typed, and the expected interest in cents. For example, 16200000 ×
// 3.875 / 1200 = 52312.5, which rounds up to 52313.
struct InterestCase {
    const char* name;
    std::int64_t balance;
    const char* rate;
    std::int64_t cents;
};

// Worked out by hand: balance x rate / 1200, a half cent up.
const InterestCase kInterest[] = {
    {"the disclosure's first month: 52312.5 rounds up", 16200000, "3.875", 52313},
    {"its second month: 52235.43...", 16176135, "3.875", 52235},
    {"exactly half a cent, which the binary 1 percent would put below", 600, "1", 1},
    {"just below half a cent", 599, "1", 0},
    {"an exponent", 16200000, "3875E-3", 52313},
    {"many decimals: 1200 x 8.500000000000000000001 / 1200", 1200, "8.500000000000000000001", 9},
    {"a half after many digits", 1, "600.0", 1},
    {"zero balance", 0, "8.5", 0},
};

TEST(LenderSchedule, MonthlyInterestIsExactDecimalRoundedHalfUp)
{
    for (const InterestCase& c : kInterest) {
        SCOPED_TRACE(c.name);
        // The rate is read as an exact decimal under the US settings, so "3875E-3" and "3.875"
        // give the same value.
        const std::optional<ExactDecimal> rate = ReadExactDecimal(c.rate, kUs);
        ASSERT_TRUE(rate);
        EXPECT_EQ(MonthlyInterestCents(c.balance, *rate), c.cents);
    }
}

// Short rates take a 128-bit shortcut, long ones decimal digits: the same
// rate written with extra zeros goes the long way and must agree.
TEST(LenderSchedule, ShortAndLongRatesAgree)
{
    std::mt19937_64 random(1200);
    for (int n = 0; n < 20000; ++n) {
        // Balances run from 0 to 10^13 cents.
        const auto balance = static_cast<std::int64_t>(random() % 10000000000001ULL);
        const std::string digits = std::to_string(random() % 5000000 + 1);
        const int exponent = -static_cast<int>(random() % 8);
        // The value is digits × 10^exponent. Appending 20 zeros and lowering the exponent by 20
        // keeps the value: "3875", −3 and "3875" followed by 20 zeros, −23 both mean 3.875.
        const ExactDecimal shortRate{false, digits, exponent};
        const ExactDecimal longRate{false, digits + std::string(20, '0'), exponent - 20};
        ASSERT_EQ(MonthlyInterestCents(balance, shortRate), MonthlyInterestCents(balance, longRate))
            << balance << " at " << digits << "e" << exponent;
    }
}

// A typed amount, the decimal separator to read it with, and the expected cents; nullopt means
// ToCents gives no amount.
struct CentsCase {
    const char* text;
    const char* decimalSeparator;
    std::optional<std::int64_t> cents;
};

// Halves round away from zero: 0.005 gives 1 and −0.005 gives −1. "12,345" with a decimal comma is
// 1234.5 cents and gives 1235. 2.675 is read exactly as 267.5 cents, giving 268. 1E30 dollars is
// 10^32 cents, more than std::int64_t holds.
const CentsCase kCents[] = {
    {"100000", ".", 10000000},   {"  162000.00 ", ".", 16200000}, {"0.005", ".", 1},      {"0.0049999", ".", 0},
    {"-0.005", ".", -1},         {"1E5", ".", 10000000},          {"12,345", ",", 1235},  {".5", ".", 50},
    {"5.", ".", 500},            {"2.675", ".", 268},             {"1e-400", ".", 0},     {"1E30", ".", std::nullopt},
    {"-0", ".", 0},              {"99999999.995", ".", 10000000000},
};

TEST(LenderSchedule, TypedAmountsInWholeCents)
{
    for (const CentsCase& c : kCents) {
        SCOPED_TRACE(c.text);
        RegionalSettings settings = kUs;
        // Only the decimal separator changes between cases; every other setting stays as in the US
        // settings.
        settings.decimalSeparator = c.decimalSeparator;
        const std::optional<ExactDecimal> d = ReadExactDecimal(c.text, settings);
        ASSERT_TRUE(d);
        EXPECT_EQ(ToCents(*d), c.cents);
    }
}

// Whatever the real conversion accepts reads as the same decimal number.
TEST(LenderSchedule, ReadsWhatTheFieldConversionReads)
{
    std::mt19937_64 random(7);
    // Signs, digits, a point and both cases of E, in random strings of 0 to 9 characters, so many
    // are malformed.
    const std::string alphabet = " +-0123456789.Ee";
    int accepted = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int length = static_cast<int>(random() % 10);
        for (int k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        const std::optional<Real> value = StringToReal(text, kUs);
        const std::optional<ExactDecimal> d = ReadExactDecimal(text, kUs);
        if (!value) {
            // The exact reader has no range limit; everything else must agree.
            if (d && !d->digits.empty()) {
                EXPECT_GT(std::abs(d->exponent + static_cast<int>(d->digits.size())), 4000) << '"' << text << '"';
            }
            continue;
        }
        ++accepted;
        ASSERT_TRUE(d) << '"' << text << '"';
        const std::string plain =
            (d->negative ? "-" : "") + (d->digits.empty() ? "0" : d->digits) + "e" + std::to_string(d->exponent);
        EXPECT_EQ(bitsOf(std::strtold(plain.c_str(), nullptr)), bitsOf(*value)) << '"' << text << '"';
    }
    // At least 1000 of the 20,000 random texts must be accepted, so the agreement is tested on
    // more than a handful.
    EXPECT_GT(accepted, 1000);
}

TEST(Schedule, YearlyRowsSumTheMonths)
{
    const Schedule s = BuildSchedule(presumm::kScreen, defaultTexts(presumm::kFields), kUs);
    // Both models with prepayment, from the same default loan.
    for (const ScheduleRun* run : {&s.exactWith, &s.lenderWith}) {
        const std::vector<YearRow> years = YearlyRows(*run);
        // June 1995 to January 2019: 7 payments in the first year, 1 in the last.
        ASSERT_EQ(years.size(), 25u);
        EXPECT_EQ(years.front().year, 1995);
        EXPECT_EQ(years.front().payments, 7);
        EXPECT_EQ(years.back().year, 2019);
        EXPECT_EQ(years.back().payments, 1);
        // next walks the monthly rows in order. Each year must cover the next y.payments months,
        // all in that year, and its sums are compared exactly, so they must be added in row order
        // starting from 0.
        std::size_t next = 0;
        for (const YearRow& y : years) {
            Real interest = 0, paid = 0;
            for (Count k = 0; k < y.payments; ++k, ++next) {
                const Row& r = run->rows[next];
                EXPECT_EQ(YearOf(r.monthIndex), y.year);
                interest += r.interest;
                paid += r.payment;
            }
            EXPECT_EQ(y.interest, interest);
            EXPECT_EQ(y.payment, paid);
            // A year's balance is the balance after its last month.
            EXPECT_EQ(y.balance, run->rows[next - 1].balance);
        }
        // Every month belongs to exactly one year row.
        EXPECT_EQ(next, run->rows.size());
        const Totals t = TotalsOf(*run);
        // dollars() turns the run's stored amounts into dollars; the principal of all rows must
        // repay the 100,000 loan.
        EXPECT_NEAR(static_cast<double>(run->dollars(t.principal)), 100000, 1e-6);
        EXPECT_EQ(t.months, 284);
    }
}

TEST(Schedule, CsvHasOneHeaderAndPlainNumbersWhateverTheSettings)
{
    // Default settings with a different currency sign and swapped separators; the CSV must not
    // depend on any of them.
    RegionalSettings german;
    german.currencySymbol = "\xE2\x82\xAC";
    german.thousandsSeparator = ".";
    german.decimalSeparator = ",";
    const Schedule s =
        BuildSchedule(presumm::kScreen, textsWith(presumm::kFields, {{"AnnRte", "8,5"}, {"PreAmt", "50,25"}}), german);
    ASSERT_FALSE(s.message());
    for (const ScheduleRun* run : {&s.exactWith, &s.lenderWith}) {
        const std::string csv = CsvText(*run);
        std::istringstream lines(csv);
        std::string line;
        std::getline(lines, line);
        // Lines end in "\r\n". getline splits only at '\n', so each line keeps its '\r'.
        EXPECT_EQ(line, "payment_number,month,payment,interest,principal,prepayment,balance\r");
        std::size_t count = 0;
        while (std::getline(lines, line)) {
            ASSERT_EQ(line.back(), '\r');
            line.pop_back();
            const Row& r = run->rows[count++];
            std::vector<std::string> cells;
            std::istringstream fields(line);
            // Cells are split at every comma, so a seven-cell count only holds if no number is
            // written with a grouping comma or a decimal comma.
            for (std::string cell; std::getline(fields, cell, ',');)
                cells.push_back(cell);
            ASSERT_EQ(cells.size(), 7u) << line;
            EXPECT_EQ(cells[0], std::to_string(r.number));
            EXPECT_EQ(cells[1], IsoMonth(r.monthIndex));
            // Two decimals, the value rounded to the cent.
            EXPECT_EQ(cells[2].size() - cells[2].find('.'), 3u);
            EXPECT_NEAR(std::stold(cells[6]), run->dollars(r.balance), 0.005L);
            EXPECT_NEAR(std::stold(cells[4]), run->dollars(r.principal), 0.005L);
        }
        EXPECT_EQ(count, run->rows.size());
    }
    // The header is 66 characters plus "\r\n", so the first data row starts at offset 68. It reads
    // 8.5% of 100,000 / 12 = 708.33 interest, 768.91 − 708.33 = 60.58 principal, and 100,000 −
    // 60.58 − 50.25 = 99,889.17 balance.
    EXPECT_EQ(CsvText(s.exactWith).substr(68, 44), "1,1995-06,768.91,708.33,60.58,50.25,99889.17");
}

struct MessageCase {
    const char* name;
    const ScreenDef* screen;
    Overrides in;
};

// Each case ends the screen's calculation with a message, through a different path: conversion,
// check, payoff, fault or target date.
const MessageCase kMessages[] = {
    {"a failed conversion", &presumm::kScreen, {{"Trm", "1.5"}}},
    {"a failed check", &presumm::kScreen, {{"LnBal", "0"}}},
    {"a prepayment that never pays off", &presumm::kScreen, {{"PreAmt", "-700"}}},
    {"a fault", &presumm::kScreen, {{"AnnRte", "1e-17"}}},
    {"a target after the term", &pretarg::kScreen, {{"Targccyy", "2025"}, {"Targmm", "5"}}},
    {"a target before the first prepayment", &pretarg::kScreen, {{"PreNbr", "300"}}},
};

TEST(Schedule, EndsWithTheScreensMessageAndNoRows)
{
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.name);
        const FieldTexts texts = textsWith(c.screen->fields, c.in);
        const Outcome expected = c.screen->calculate(texts, kUs);
        ASSERT_TRUE(expected.message);
        const Schedule s = BuildSchedule(*c.screen, texts, kUs);
        EXPECT_EQ(s.message(), expected.message);
        // All four runs, both models with and without prepayment, must be empty once the screen
        // ends with a message.
        for (const Model m : {Model::Exact, Model::Lender})
            for (const Which w : {Which::WithPrepayment, Which::WithoutPrepayment})
                EXPECT_TRUE(s.run(m, w).rows.empty());
    }
}

}  // namespace
}  // namespace qm::schedule
