// The payoff-plan engine: public figures of the exact model, the one-extra
// plan against the screens' run bit for bit, the rules of every event kind
// where two readings are possible, and the refusals.
#include <gtest/gtest.h>
#include <clocale>

#include <random>
#include <string>

#include "core/format.h"
#include "loan/amortization.h"
#include "loan/formulas.h"
#include "plan/decimal.h"
#include "plan/plan.h"
#include "plan/plan_file.h"
#include "tests/real_bits.h"

namespace qm::plan {
namespace {

using test::bitsOf;

const RegionalSettings kUs = RegionalSettings::unitedStates();

Plan loanOf(const char* amount, const char* rate, Count term, Count year = 2026, Count month = 1)
{
    Plan p;
    p.loan = {{amount}, {rate}, term, year * 12 + month};
    return p;
}

Extra monthly(const char* amount, Count from, std::optional<Count> to = std::nullopt)
{
    Extra e;
    e.kind = ExtraKind::Monthly;
    e.amount = {amount};
    e.from = from;
    e.to = to;
    return e;
}

Extra once(const char* amount, Count payment, bool recast = false)
{
    Extra e;
    e.kind = ExtraKind::Once;
    e.amount = {amount};
    e.payment = payment;
    e.recast = recast;
    return e;
}

Extra yearly(const char* amount, Count month, Count from, std::optional<Count> to = std::nullopt)
{
    Extra e;
    e.kind = ExtraKind::Yearly;
    e.amount = {amount};
    e.month = month;
    e.from = from;
    e.to = to;
    return e;
}

std::string money(Real v) { return CurrencyText(v, kUs); }

// 200,000 at 4.5 percent for 30 years, figures published by calculators
// that show the same loan month by month.
TEST(PlanExact, PublicFigures)
{
    Plan base = loanOf("200000", "4.5", 360);
    Plan withMonthly = base;
    withMonthly.extras = {monthly("84.45", 61)};
    Plan withOnce = base;
    withOnce.extras = {once("10000", 61)};

    const PlanResult m = ComputePlan(withMonthly, Model::Exact);
    ASSERT_FALSE(m.error);
    EXPECT_EQ(money(m.with.rateSteps.front().payment), "$1,013.37");
    EXPECT_EQ(m.with.months, 321);
    EXPECT_EQ(money(m.with.totalInterest), "$146,737.89");
    EXPECT_EQ(money(m.without.totalInterest), "$164,813.42");
    EXPECT_EQ(m.without.months, 360);

    const PlanResult o = ComputePlan(withOnce, Model::Exact);
    ASSERT_FALSE(o.error);
    EXPECT_EQ(o.with.months, 332);
    EXPECT_EQ(money(o.with.totalInterest), "$145,751.10");
}

// A plan of one monthly extra is the screens' run, month for month and bit
// for bit, over random loans.
TEST(PlanExact, OneMonthlyExtraIsTheScreensRunBitForBit)
{
    std::mt19937_64 random(2212);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    for (int n = 0; n < 300; ++n) {
        const std::string amount = std::to_string(uniform(1000, 99999999)) + "." + std::to_string(uniform(10, 99));
        const std::string rate = std::to_string(uniform(0, 29)) + "." + std::to_string(uniform(1, 999));
        const std::string extra = std::to_string(uniform(0, 3000)) + "." + std::to_string(uniform(0, 9));
        const Count term = static_cast<Count>(uniform(1, 600));
        const Count from = static_cast<Count>(uniform(1, term));
        Plan p = loanOf(amount.c_str(), rate.c_str(), term, static_cast<Count>(uniform(1950, 2040)),
                        static_cast<Count>(uniform(1, 12)));
        p.extras = {monthly(extra.c_str(), from)};
        SCOPED_TRACE(amount + " at " + rate + " for " + std::to_string(term) + ", " + extra + " from " +
                     std::to_string(from));

        const Real loan = std::strtold(amount.c_str(), nullptr);
        const Real i = MonthlyRate(std::strtold(rate.c_str(), nullptr) * kOneHundredth);
        const Real pi = LevelPayment(loan, i, term);
        const Real q = std::strtold(extra.c_str(), nullptr);
        std::vector<MonthRecord> screens;
        const RunResult expected =
            AmortizationRun(loan, i, pi, q, from, p.loan.firstPayment, [&](const MonthRecord& m) { screens.push_back(m); });
        const PlanResult r = ComputePlan(p, Model::Exact);
        ASSERT_FALSE(r.error) << r.error->message.English();
        ASSERT_EQ(r.with.rows.size(), screens.size());
        EXPECT_EQ(bitsOf(r.with.totalInterest), bitsOf(expected.totalInterest));
        EXPECT_EQ(r.with.endIndex, expected.endIndex);
        for (std::size_t k = 0; k < screens.size(); ++k) {
            const PlanRow& a = r.with.rows[k];
            const MonthRecord& b = screens[k];
            ASSERT_TRUE(bitsOf(a.payment) == bitsOf(b.payment) && bitsOf(a.interest) == bitsOf(b.interest) &&
                        bitsOf(a.principal) == bitsOf(b.principal) && bitsOf(a.prepayment) == bitsOf(b.prepayment) &&
                        bitsOf(a.balance) == bitsOf(b.balance) && a.monthIndex == b.monthIndex)
                << "payment " << k + 1;
        }
        const RunResult plain = AmortizationRun(loan, i, pi, 0, kNoPrepaymentStart, p.loan.firstPayment);
        EXPECT_EQ(bitsOf(r.without.totalInterest), bitsOf(plain.totalInterest));
        EXPECT_EQ(r.without.months, plain.months);
    }
}


// Where two readings of a rule are possible, the engine takes the one the
// plan's rules state. Each case is a small plan and what must hold of it.
TEST(PlanRules, RecastKeepsTheTermAndLowersThePayment)
{
    Plan p = loanOf("100000", "6", 120);
    p.extras = {once("20000", 24, true)};
    const PlanResult r = ComputePlan(p, Model::Exact);
    ASSERT_FALSE(r.error);
    // The payment changes with payment 25, not 24: the extra is paid after
    // payment 24's interest and principal.
    ASSERT_EQ(r.with.rateSteps.size(), 2u);
    EXPECT_EQ(r.with.rateSteps[1].fromPayment, 25);
    EXPECT_EQ(r.with.rows[23].payment, r.with.rows[0].payment);
    EXPECT_LT(r.with.rows[24].payment, r.with.rows[23].payment);
    EXPECT_EQ(r.with.rows[23].prepayment, 20000);
    EXPECT_NEAR(r.with.months, 120, 1);  // the term does not change
    // By hand: the balance after 24 payments, less 20,000, over 96 months.
    const Real i = MonthlyRate(6 * kOneHundredth);
    EXPECT_EQ(bitsOf(r.with.rows[24].payment), bitsOf(LevelPayment(r.with.rows[23].balance, i, 96)));

    p.extras = {once("20000", 24, false)};
    const PlanResult plain = ComputePlan(p, Model::Exact);
    EXPECT_LT(plain.with.months, 100);
    EXPECT_EQ(plain.with.rows[30].payment, plain.with.rows[0].payment);
}

TEST(PlanRules, EveryRateChangeRecomputesEvenAtTheSameRate)
{
    Plan p = loanOf("150000", "5", 360);
    p.extras = {monthly("100", 1, 150)};
    p.rateChanges = {{121, {"6.25"}}, {61, {"6.25"}}};  // out of order on purpose
    for (const Model model : {Model::Exact, Model::Lender}) {
        const PlanResult r = ComputePlan(p, model);
        ASSERT_FALSE(r.error);
        ASSERT_EQ(r.with.rateSteps.size(), 3u);
        EXPECT_EQ(r.with.rateSteps[1].fromPayment, 61);
        EXPECT_EQ(r.with.rateSteps[2].fromPayment, 121);
        EXPECT_EQ(r.with.rateSteps[2].rate.text, "6.25");
        // The extras paid since payment 61 lower the payment recomputed at 121.
        EXPECT_LT(r.with.rateSteps[2].payment, r.with.rateSteps[1].payment);
        EXPECT_EQ(r.with.rows[60].rateStep, 1);
        EXPECT_EQ(r.with.rows[59].rateStep, 0);
        // Without extras the rate changes stay; at 121 the payment is the same
        // to within the lender's cent.
        ASSERT_EQ(r.without.rateSteps.size(), 3u);
        EXPECT_NEAR(r.without.rateSteps[2].payment, r.without.rateSteps[1].payment, model == Model::Lender ? 1 : 1e-9);
        EXPECT_EQ(r.without.totalPrepayment, 0);
    }
}

// 1,000 at 12 percent (1 percent a month) for 12 months, worked by hand:
// payment 1000 x 0.01 / (1 - 1.01^-12) = 88.8487...; month 1: interest 10.00,
// principal 78.85, balance 921.15; month 2: interest 9.2115, principal
// 79.6372..., and 5,000 extra of which only what is left is applied.
TEST(PlanRules, AnExtraIsCappedAtWhatIsLeft)
{
    Plan p = loanOf("1000", "12", 12);
    p.extras = {once("5000", 2)};
    const PlanResult lender = ComputePlan(p, Model::Lender);
    ASSERT_FALSE(lender.error);
    ASSERT_EQ(lender.with.rows.size(), 2u);
    const PlanRow& second = lender.with.rows[1];
    EXPECT_EQ(lender.with.rows[0].payment, 8885);
    EXPECT_EQ(lender.with.rows[0].balance, 92115);
    EXPECT_EQ(second.interest, 921);
    EXPECT_EQ(second.principal, 7964);
    EXPECT_EQ(second.prepayment, 92115 - 7964);
    EXPECT_EQ(second.balance, 0);
    EXPECT_EQ(lender.with.totalPrepayment, 92115 - 7964);

    const PlanResult exact = ComputePlan(p, Model::Exact);
    ASSERT_FALSE(exact.error);
    ASSERT_EQ(exact.with.rows.size(), 2u);
    const PlanRow& a = exact.with.rows[0];
    const PlanRow& b = exact.with.rows[1];
    EXPECT_NEAR(b.prepayment, a.balance - b.principal, 1e-12);
    EXPECT_NEAR(b.prepayment, 921.1513 - 79.6372, 1e-3);
    EXPECT_EQ(b.balance, 0);
}

// Due dates every 14 days from 1 January 2026: January (1, 15, 29), July
// (2, 16, 30) and December (3, 17, 31) hold three in 2026, by the calendar.
TEST(PlanRules, EveryTwoWeeksPaysTheThirdHalfOfAMonth)
{
    Plan p = loanOf("200000", "4.5", 360);
    Extra e;
    e.kind = ExtraKind::TwoWeeks;
    p.extras = {e};
    for (const Model model : {Model::Exact, Model::Lender}) {
        const PlanResult r = ComputePlan(p, model);
        ASSERT_FALSE(r.error);
        std::vector<Count> paid;
        for (Count k = 0; k < 12; ++k)
            if (r.with.rows[static_cast<std::size_t>(k)].prepayment != 0)
                paid.push_back(k + 1);
        EXPECT_EQ(paid, (std::vector<Count>{1, 7, 12}));
        const Real half = model == Model::Lender ? std::floor((r.with.rows[0].payment + 1) / 2) : r.with.rows[0].payment / 2;
        EXPECT_EQ(r.with.rows[0].prepayment, half);
        // About one extra payment a year: 26 halves against 24.
        EXPECT_GT(r.with.months, 300);
        EXPECT_LT(r.with.months, 320);
    }
}

TEST(PlanRules, YearlyExtrasFollowTheCalendar)
{
    // First payment June 2026: December is payment 7, January payment 8.
    Plan p = loanOf("90000", "5.5", 180, 2026, 6);
    p.extras = {yearly("3000", 12, 2026, 2027), yearly("1500", 1, 2020)};
    const PlanResult r = ComputePlan(p, Model::Lender);
    ASSERT_FALSE(r.error);
    std::vector<std::pair<Count, Real>> paid;
    for (Count k = 0; k < 40; ++k)
        if (r.with.rows[static_cast<std::size_t>(k)].prepayment != 0)
            paid.emplace_back(k + 1, r.with.rows[static_cast<std::size_t>(k)].prepayment);
    const std::vector<std::pair<Count, Real>> expected = {
        {7, 300000}, {8, 150000}, {19, 300000}, {20, 150000}, {32, 150000}};
    EXPECT_EQ(paid, expected);
}

struct AdjustCase {
    const char* name;
    std::vector<const char*> index;
    const char* margin;
    std::optional<const char*> firstCap, periodicCap, lifetimeCap, floor;
    const char* roundTo;
    std::vector<const char*> rates;  // at payments 61, 73, 85, 97: worked by hand
};

// From an initial 3.5 percent, changes every 12 payments from payment 61.
const AdjustCase kAdjust[] = {
    {"no caps, rounding to an eighth", {"1.1", "1.2", "1.3", "1.4"}, "2.75", {}, {}, {}, {}, "0.125",
     {"3.875", "4", "4", "4.125"}},
    {"a tie rounds up: 3.8125 and 3.9375", {"1.0625", "1.1875"}, "2.75", {}, {}, {}, {}, "0.125",
     {"3.875", "4", "4", "4"}},
    {"first cap 2, periodic cap 1, lifetime 5",
     {"4.10", "6.3", "1.0", "0.2"}, "2.75", {"2"}, {"1"}, {"5"}, {"3"}, "0.125", {"5.5", "6.5", "5.5", "4.5"}},
    {"the floor holds over the cap", {"0"}, "2.75", {"0.5"}, {"0.5"}, {}, {"4.5"}, "0.125", {"4.5", "4.5", "4.5", "4.5"}},
    {"lifetime ceiling", {"9"}, "2.75", {}, {}, {"2"}, {}, "0.125", {"5.5", "5.5", "5.5", "5.5"}},
    {"missing floor is the margin", {"-1"}, "2.75", {}, {}, {}, {}, "0.125", {"2.75", "2.75", "2.75", "2.75"}},
    {"quarter steps: 3.88 is nearer 4", {"1.13"}, "2.75", {}, {}, {}, {}, "0.25", {"4", "4", "4", "4"}},
    {"quarter steps: 3.87 is nearer 3.75", {"1.12"}, "2.75", {}, {}, {}, {}, "0.25", {"3.75", "3.75", "3.75", "3.75"}},
};

TEST(PlanRules, AdjustableRateSteps)
{
    for (const AdjustCase& c : kAdjust) {
        SCOPED_TRACE(c.name);
        Plan p = loanOf("200000", "3.5", 360);
        Adjustable a;
        a.firstChange = 61;
        a.every = 12;
        for (const char* v : c.index)
            a.index.push_back({v});
        a.margin = {c.margin};
        const auto opt = [](std::optional<const char*> v) {
            return v ? std::optional<Decimal>(Decimal{*v}) : std::nullopt;
        };
        a.firstCap = opt(c.firstCap);
        a.periodicCap = opt(c.periodicCap);
        a.lifetimeCap = opt(c.lifetimeCap);
        a.floor = opt(c.floor);
        a.roundTo = {c.roundTo};
        p.adjustable = a;
        const PlanResult r = ComputePlan(p, Model::Lender);
        ASSERT_FALSE(r.error) << r.error->message.English();
        ASSERT_GE(r.with.rateSteps.size(), 5u);
        for (std::size_t k = 0; k < c.rates.size(); ++k) {
            EXPECT_EQ(r.with.rateSteps[k + 1].fromPayment, static_cast<Count>(61 + 12 * k));
            EXPECT_EQ(r.with.rateSteps[k + 1].rate.text, c.rates[k]) << "change " << k;
        }
    }
}

TEST(PlanRules, InsuranceEndsOnTheOriginalScheduleAndTheRequestMoves)
{
    Plan p = loanOf("180000", "4", 360);
    p.insurance = Insurance{{"200000"}, {"80"}};
    const PlanResult none = ComputePlan(p, Model::Exact);
    p.extras = {monthly("500", 1)};
    const PlanResult extra = ComputePlan(p, Model::Exact);
    ASSERT_FALSE(none.error);
    ASSERT_FALSE(extra.error);
    ASSERT_TRUE(none.insurance && extra.insurance);
    // Extra payments move the 80 percent date, never the automatic end.
    EXPECT_EQ(extra.insurance->ends, none.insurance->ends);
    EXPECT_LT(extra.insurance->request, none.insurance->request);
    EXPECT_EQ(extra.insurance->requestWithout, none.insurance->request);
    // The end is the first payment after which the original balance is at or
    // below 156,000; the request, 160,000.
    const auto& rows = extra.without.rows;
    const Count ends = extra.insurance->ends;
    EXPECT_LE(rows[static_cast<std::size_t>(ends - 1)].balance, 156000);
    EXPECT_GT(rows[static_cast<std::size_t>(ends - 2)].balance, 156000);
    const Count request = extra.insurance->request;
    EXPECT_LE(extra.with.rows[static_cast<std::size_t>(request - 1)].balance, 160000);
    EXPECT_GT(extra.with.rows[static_cast<std::size_t>(request - 2)].balance, 160000);
    // Premiums with payments 1 to the end, in both runs.
    for (const PlanRun* run : {&extra.with, &extra.without}) {
        EXPECT_EQ(run->rows[static_cast<std::size_t>(ends - 1)].insurance, 80);
        EXPECT_EQ(run->rows[static_cast<std::size_t>(ends)].insurance, 0);
        EXPECT_EQ(run->totalInsurance, 80 * ends);
    }
}

TEST(PlanRules, InsuranceNeverPastMidTermAndNotPastPayoff)
{
    Plan p = loanOf("196000", "9.5", 359);
    p.insurance = Insurance{{"200000"}, {"100"}};
    const PlanResult r = ComputePlan(p, Model::Lender);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.insurance->ends, 180);  // ceil(359 / 2)

    Plan early = loanOf("180000", "4", 360);
    early.insurance = Insurance{{"200000"}, {"100"}};
    early.extras = {once("170000", 3)};
    const PlanResult e = ComputePlan(early, Model::Exact);
    ASSERT_FALSE(e.error);
    EXPECT_LT(e.with.months, e.insurance->ends);
    EXPECT_EQ(e.with.totalInsurance, 100 * e.with.months);  // premiums stop with the loan
}

// The 78 and 80 percent bounds compare exactly, also where the bound is not
// an extended number: 0.78 x 1 = 0.78 lies between two of them.
TEST(PlanRules, ShareThresholdsCompareExactly)
{
    const ShareThreshold exact(*ParseDecimal("250000"), 78);  // 195,000
    EXPECT_TRUE(exact.AtOrBelow(195000));
    EXPECT_FALSE(exact.AtOrBelow(std::nextafter(Real{195000}, Real{1e9})));
    EXPECT_TRUE(exact.AtOrBelowCents(19500000));
    EXPECT_FALSE(exact.AtOrBelowCents(19500001));

    const ShareThreshold odd(*ParseDecimal("1"), 78);
    const Real nearest = 0.78L;
    char buf[100];
    std::snprintf(buf, sizeof buf, "%.70Lf", nearest);  // the extended value's exact decimal form
    const bool nearestAbove = std::string(buf) > std::string("0.78");
    EXPECT_EQ(odd.AtOrBelow(nearest), !nearestAbove);
    EXPECT_TRUE(odd.AtOrBelow(std::nextafter(nearest, Real{0})) || nearestAbove == false);
    EXPECT_TRUE(odd.AtOrBelow(nearestAbove ? std::nextafter(nearest, Real{0}) : nearest));
    EXPECT_FALSE(odd.AtOrBelow(nearestAbove ? nearest : std::nextafter(nearest, Real{1})));
    EXPECT_TRUE(odd.AtOrBelowCents(78));
    EXPECT_FALSE(odd.AtOrBelowCents(79));
    // 80 percent of 0.05 is 0.04: four cents, and not a cent more.
    const ShareThreshold small(*ParseDecimal("0.05"), 80);
    EXPECT_TRUE(small.AtOrBelowCents(4));
    EXPECT_FALSE(small.AtOrBelowCents(5));
}

struct RefusalCase {
    const char* name;
    Plan plan;
    const char* where;
};

Plan with(Plan p, auto change)
{
    change(p);
    return p;
}

// The summary's payment (quillmere-calc plan's, Compare's) is the payment
// row 1 makes, in both models and both runs; with a rate change or an
// adjustment at payment 1 it is the payment at the new rate, not the one at
// the loan's rate, which no row pays. By hand: 180,000 over 360 months is
// 1,384.04 a month at 8.5 percent, 1,137.72 at 6.5 and 1,079.19 at 6; 1,000
// over one month at 6 percent is 1,000 plus 5.00 of interest.
TEST(PlanRules, TheSummaryPaymentIsTheFirstPaymentMade)
{
    const Adjustable fromTheStart{1, 12, {{"4"}}, {"2"}, {}, {}, {}, {}, {"0.125"}};
    const struct {
        const char* name;
        Plan plan;
        const char* payment;
        const char* rate;  // of row 1
    } cases[] = {
        {"no change", loanOf("180000", "8.5", 360), "$1,384.04", "8.5"},
        {"rate change at payment 1", with(loanOf("180000", "8.5", 360), [](Plan& p) { p.rateChanges = {{1, {"6.5"}}}; }),
         "$1,137.72", "6.5"},
        {"rate changes at 1 and later, with extras and a recast",
         with(loanOf("180000", "8.5", 360),
              [](Plan& p) {
                  p.rateChanges = {{61, {"7"}}, {1, {"6.5"}}};
                  p.extras = {monthly("100", 1), once("5000", 1, true)};
              }),
         "$1,137.72", "6.5"},
        {"adjustment at payment 1", with(loanOf("180000", "8.5", 360), [&](Plan& p) { p.adjustable = fromTheStart; }),
         "$1,079.19", "6"},
        {"a loan of one payment", with(loanOf("1000", "8.5", 1), [](Plan& p) { p.rateChanges = {{1, {"6"}}}; }),
         "$1,005.00", "6"},
    };
    for (const auto& c : cases)
        for (const Model model : {Model::Exact, Model::Lender}) {
            SCOPED_TRACE(std::string(c.name) + (model == Model::Exact ? ", exact" : ", lender's"));
            const PlanResult r = ComputePlan(c.plan, model);
            ASSERT_FALSE(r.error) << r.error->message.English();
            for (const PlanRun* run : {&r.with, &r.without}) {
                EXPECT_EQ(money(run->dollars(run->firstPayment())), c.payment);
                EXPECT_EQ(bitsOf(run->firstPayment()), bitsOf(run->rows.front().payment));
                // The first step is row 1's: no step that no row pays.
                EXPECT_EQ(run->rateSteps.front().fromPayment, 1);
                EXPECT_EQ(run->rateSteps.front().rate.text, c.rate);
                EXPECT_EQ(run->rows.front().rateStep, 0);
            }
        }
}

TEST(PlanChecks, RefusalsNameTheEventOrField)
{
    const Plan good = loanOf("200000", "4.5", 360);
    Extra twoWeeks;
    twoWeeks.kind = ExtraKind::TwoWeeks;
    const RefusalCase cases[] = {
        {"term 0", with(good, [](Plan& p) { p.loan.term = 0; }), "loan.term"},
        {"term 601", with(good, [](Plan& p) { p.loan.term = 601; }), "loan.term"},
        {"rate 0", with(good, [](Plan& p) { p.loan.rate = {"0"}; }), "loan.rate"},
        {"rate over 50", with(good, [](Plan& p) { p.loan.rate = {"50.0000001"}; }), "loan.rate"},
        {"rate too small for a payment", with(good, [](Plan& p) { p.loan.rate = {"1e-17"}; }), "loan.rate"},
        {"rate not a number", with(good, [](Plan& p) { p.loan.rate = {"4,5"}; }), "loan.rate"},
        {"amount zero", with(good, [](Plan& p) { p.loan.amount = {"0"}; }), "loan.amount"},
        {"amount past the limit", with(good, [](Plan& p) { p.loan.amount = {"99999999.01"}; }), "loan.amount"},
        {"extra past the limit", with(good, [](Plan& p) { p.extras = {monthly("1", 1), once("1e8", 5)}; }),
         "extra[1].amount"},
        {"monthly from past the term", with(good, [](Plan& p) { p.extras = {monthly("1", 361)}; }), "extra[0].from"},
        {"monthly to before from", with(good, [](Plan& p) { p.extras = {monthly("1", 10, 9)}; }), "extra[0].to"},
        {"yearly month 0", with(good, [](Plan& p) { p.extras = {yearly("1", 0, 2026)}; }), "extra[0].month"},
        {"yearly past the run", with(good, [](Plan& p) { p.extras = {yearly("1", 3, 2056)}; }), "extra[0].from"},
        {"once at payment 0", with(good, [](Plan& p) { p.extras = {once("1", 0)}; }), "extra[0].payment"},
        {"recast at the last payment", with(good, [](Plan& p) { p.extras = {once("1", 360, true)}; }),
         "extra[0].recast"},
        {"two every-two-weeks", with(good, [&](Plan& p) { p.extras = {twoWeeks, twoWeeks}; }), "extra[1].every"},
        {"rate change past the term", with(good, [](Plan& p) { p.rateChanges = {{361, {"5"}}}; }),
         "rate_changes[0].payment"},
        {"two rate changes at one payment", with(good, [](Plan& p) { p.rateChanges = {{5, {"5"}}, {5, {"6"}}}; }),
         "rate_changes[1].payment"},
        {"adjustable and rate changes",
         with(good, [](Plan& p) { p.rateChanges = {{5, {"5"}}}; p.adjustable = Adjustable{61, 12, {{"4"}}, {"2"}, {}, {}, {}, {}, {"0.125"}}; }),
         "adjustable"},
        {"adjustable rate past 50",
         with(good, [](Plan& p) { p.adjustable = Adjustable{61, 12, {{"60"}}, {"2"}, {}, {}, {}, {}, {"0.125"}}; }),
         "adjustable.index[0]"},
        {"adjustable floor above the ceiling",
         with(good, [](Plan& p) { p.adjustable = Adjustable{61, 12, {{"4"}}, {"2"}, {}, {}, Decimal{"1"}, Decimal{"6"}, {"0.125"}}; }),
         "adjustable.floor"},
        {"adjustable step zero",
         with(good, [](Plan& p) { p.adjustable = Adjustable{61, 12, {{"4"}}, {"2"}, {}, {}, {}, {}, {"0"}}; }),
         "adjustable.round_to"},
        {"more than 1,000 events", with(good, [](Plan& p) { p.extras.assign(1001, once("1", 1)); }), "extra"},
        {"insurance without a value", with(good, [](Plan& p) { p.insurance = Insurance{{"0"}, {"50"}}; }),
         "insurance.property_value"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PlanError> e = CheckPlan(c.plan);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->where, c.where) << e->message.English();
        const PlanResult r = ComputePlan(c.plan, Model::Lender);
        ASSERT_TRUE(r.error);
        EXPECT_TRUE(r.with.rows.empty() && r.without.rows.empty());
    }
    EXPECT_FALSE(CheckPlan(good));
    // 1,000 events are allowed.
    EXPECT_FALSE(CheckPlan(with(good, [](Plan& p) { p.extras.assign(1000, once("1", 1)); })));
}

// The plan file and the spreadsheet write months with four-digit years: a
// loan whose payments would fall after December 9999 is refused, whether its
// term reaches there or its run goes on past the term.
TEST(PlanChecks, PaymentsEndByDecember9999)
{
    const Plan last = loanOf("200000", "4.5", 360, 9970, 1);  // payment 360 in December 9999
    for (const Model model : {Model::Exact, Model::Lender}) {
        const PlanResult r = ComputePlan(last, model);
        ASSERT_FALSE(r.error) << r.error->message.English();
        EXPECT_EQ(r.without.endIndex, 9999 * 12 + 12);
    }
    const Plan refused[] = {
        loanOf("200000", "4.5", 360, 9970, 2),
        loanOf("200000", "4.5", 420, 9999, 1),  // would run into 10033
        loanOf("200000", "4.5", 2, 9999, 12),
    };
    for (const Plan& p : refused) {
        SCOPED_TRACE(p.loan.firstPayment);
        const std::optional<PlanError> e = CheckPlan(p);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->where, "loan.first_payment");
        EXPECT_NE(e->message.English().find("December 9999"), std::string::npos) << e->message.English();
    }
    EXPECT_FALSE(CheckPlan(loanOf("200000", "4.5", 1, 9999, 12)));
    // A negative extra lengthens the run past the term, and past December
    // 9999; the lender's cents take this loan one month past its term.
    const Plan longer = with(last, [](Plan& p) { p.extras = {monthly("-10", 1)}; });
    const Plan lenders = loanOf("100000", "8.5", 360, 9970, 1);
    EXPECT_FALSE(CheckPlan(longer));
    EXPECT_FALSE(CheckPlan(lenders));
    EXPECT_FALSE(ComputePlan(lenders, Model::Exact).error);
    for (const auto& [p, model] : {std::pair{longer, Model::Exact}, std::pair{longer, Model::Lender},
                                   std::pair{lenders, Model::Lender}})
        for (const PlanResult& r : {ComputePlan(p, model), ComputeRuns(p, model)}) {
            ASSERT_TRUE(r.error);
            EXPECT_EQ(r.error->where, "loan.first_payment");
            EXPECT_NE(r.error->message.English().find("December 9999"), std::string::npos) << r.error->message.English();
            EXPECT_TRUE(r.with.rows.empty() && r.without.rows.empty());
        }
}

// Loans that never end are refused, in bounded time, whatever keeps them going.
TEST(PlanChecks, ALoanThatNeverEndsIsRefused)
{
    const Plan cases[] = {
        // The lender's whole cents: the payment equals the first month's interest.
        loanOf("1000000", "50", 600),
        // A negative extra that outweighs the principal.
        with(loanOf("100000", "8.5", 360), [](Plan& p) { p.extras = {monthly("-700", 1)}; }),
        // Negative extras every year keep the run going past any month limit.
        with(loanOf("100000", "8.5", 360), [](Plan& p) { p.extras = {yearly("-9999", 3, 2026)}; }),
    };
    for (const Plan& p : cases) {
        const PlanResult r = ComputePlan(p, Model::Lender);
        ASSERT_TRUE(r.error);
        EXPECT_NE(r.error->message.English().find("never paid off"), std::string::npos) << r.error->message.English();
    }
    // The exact model pays the first of these off (its payment is a sliver
    // above the interest).
    EXPECT_FALSE(ComputePlan(cases[0], Model::Exact).error);
}

// Random plans of every kind, both models: the rows hold together.
TEST(PlanProperties, RowsAddUp)
{
    std::mt19937_64 random(2611);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    int computed = 0;
    for (int n = 0; n < 200; ++n) {
        const Count term = static_cast<Count>(uniform(12, 600));
        const std::string amount = std::to_string(uniform(10000, 2000000));
        const std::string rate = std::to_string(uniform(1, 14)) + "." + std::to_string(uniform(0, 999));
        Plan p = loanOf(amount.c_str(), rate.c_str(), term, static_cast<Count>(uniform(2000, 2030)),
                        static_cast<Count>(uniform(1, 12)));
        std::vector<std::string> texts;
        texts.reserve(20);
        for (int k = static_cast<int>(uniform(0, 6)); k > 0; --k) {
            texts.push_back(std::to_string(uniform(0, 5000)) + ".5");
            switch (uniform(0, 3)) {
            case 0: p.extras.push_back(monthly(texts.back().c_str(), static_cast<Count>(uniform(1, term)))); break;
            case 1: p.extras.push_back(once(texts.back().c_str(), static_cast<Count>(uniform(1, term - 1)), uniform(0, 1))); break;
            case 2: p.extras.push_back(yearly(texts.back().c_str(), static_cast<Count>(uniform(1, 12)), 1999)); break;
            default: p.rateChanges.push_back({static_cast<Count>(uniform(1, term)), {texts.back().substr(0, 1) + ".25"}});
            }
        }
        if (uniform(0, 1))
            p.insurance = Insurance{{std::to_string(uniform(10000, 3000000))}, {"75.5"}};
        if (CheckPlan(p))
            continue;
        for (const Model model : {Model::Exact, Model::Lender}) {
            const PlanResult r = ComputePlan(p, model);
            if (r.error)
                continue;
            ++computed;
            for (const PlanRun* run : {&r.with, &r.without}) {
                Real interest = 0, paid = 0;
                for (const PlanRow& row : run->rows) {
                    ASSERT_GE(row.balance, 0);
                    interest += row.interest;
                    paid += row.payment;
                    paid += row.prepayment;
                    paid += row.insurance;
                }
                EXPECT_EQ(bitsOf(interest), bitsOf(run->totalInterest));
                EXPECT_EQ(bitsOf(paid), bitsOf(run->totalPaid));
                EXPECT_EQ(run->rows.back().balance, 0);
                EXPECT_EQ(static_cast<Count>(run->rows.size()), run->months);
            }
            EXPECT_GE(r.without.totalInterest, r.with.totalInterest);
            // A recast pays what is left over the whole term again.
            if (std::none_of(p.extras.begin(), p.extras.end(), [](const Extra& e) { return e.recast; })) {
                EXPECT_GE(r.without.months, r.with.months);
            }
        }
    }
    EXPECT_GT(computed, 200);
}

struct DecimalCase {
    const char* text;
    std::optional<const char*> plain;  // DecimalText of what it reads, or not a decimal
};

const DecimalCase kDecimals[] = {
    {"84.45", "84.45"},  {"-0.25", "-0.25"}, {"200000", "200000"}, {"1e3", "1000"},     {"1.5E-2", "0.015"},
    {"007.500", "7.5"},  {".5", "0.5"},      {"5.", "5"},          {"0", "0"},          {"-0", "0"},
    {"", {}},            {"+5", {}},         {" 5", {}},           {"5 ", {}},          {"4,5", {}},
    {"1e", {}},          {".", {}},          {"--1", {}},          {"1e+", {}},         {"0x10", {}},
    {"1e99999999999", {}},
};

TEST(PlanDecimals, ReadTheCLocaleFormOnly)
{
    for (const DecimalCase& c : kDecimals) {
        SCOPED_TRACE(c.text);
        const std::optional<ExactDecimal> d = ParseDecimal(c.text);
        ASSERT_EQ(d.has_value(), c.plain.has_value());
        if (d) {
            EXPECT_EQ(DecimalText(*d), *c.plain);
        }
    }
}

// Read exactly and rounded once: 0.1 + 0.2 as texts never meets a double.
TEST(PlanDecimals, RealsAreCorrectlyRoundedExtended)
{
    EXPECT_EQ(bitsOf(*RealOf(*ParseDecimal("84.45"))), bitsOf(84.45L));
    EXPECT_EQ(bitsOf(*RealOf(*ParseDecimal("0.1"))), bitsOf(0.1L));
    EXPECT_NE(bitsOf(*RealOf(*ParseDecimal("0.1"))), bitsOf(static_cast<Real>(0.1)));
    EXPECT_FALSE(RealOf(*ParseDecimal("1e5000")));
    EXPECT_EQ(ExactText(0.5L), "0.5");
    EXPECT_EQ(ExactText(1.0L / 1024), "0.0009765625");
}

// The toolkit gives a German or French desktop's process a decimal comma;
// a value's exact text and the insurance bounds read from it stay the same.
TEST(PlanDecimals, ExactTextIgnoresTheProcessLocale)
{
    const Real values[] = {1234.5L, 180.0L, 1.0L / 1024, 0.78L, -2528.272093971855L};
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const Real v : values)
            out.push_back(ExactText(v));
        out.push_back(ShareThreshold(*ParseDecimal("1"), 78).AtOrBelow(0.78L) ? "at or below" : "above");
        return out;
    };
    const std::vector<std::string> plain = texts();
    EXPECT_EQ(plain[0], "1234.5");
    EXPECT_EQ(plain[1], "180");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            FAIL() << locale << " is not compiled: run through ctest, which compiles it (LOCPATH)";
        const std::vector<std::string> there = texts();
        std::setlocale(LC_ALL, saved.c_str());
        EXPECT_EQ(there, plain) << locale;
    }
}

TEST(PlanDecimals, RoundToStepTiesUp)
{
    const auto fixed = [](const char* t) { return *FixedOf(*ParseDecimal(t)); };
    const struct {
        const char* value;
        const char* step;
        const char* rounded;
    } cases[] = {
        {"6.8125", "0.125", "6.875"}, {"6.8124999", "0.125", "6.75"}, {"-0.0625", "0.125", "0"},
        {"-0.0626", "0.125", "-0.125"}, {"7", "0.125", "7"},         {"0.15", "0.1", "0.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalText(DecimalOf(RoundToStep(fixed(c.value), fixed(c.step)))), c.rounded) << c.value;
}
}  // namespace
}  // namespace qm::plan
