// Plans side by side: which column is marked best in each row, worked out by
// hand from what each plan does (more paid early means less interest and an
// earlier payoff; a shorter term means a higher payment), with ties and rows
// where nothing differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan/compare.h"

namespace qm::plan {
namespace {

const RegionalSettings kUs = RegionalSettings::unitedStates();

Plan base(const char* rate = "4.5", Count term = 360)
{
    Plan p;
    p.loan = {{"200000"}, {rate}, term, 2026 * 12 + 1};
    return p;
}

Plan withMonthly(const char* amount)
{
    Plan p = base();
    Extra e;
    e.kind = ExtraKind::Monthly;
    e.amount = {amount};
    e.from = 1;
    p.extras.push_back(e);
    return p;
}

Plan amounted(const char* amount)
{
    Plan p = base();
    p.loan.amount = {amount};
    return p;
}

Plan started(Count firstPayment)
{
    Plan p = base();
    p.loan.firstPayment = firstPayment;
    return p;
}

Plan withRateChange(Plan p, const char* rate, Count payment = 61)
{
    p.rateChanges.push_back({payment, {rate}});
    return p;
}

Plan insured(Plan p, const char* value)
{
    p.insurance = Insurance{{value}, {"95"}};
    return p;
}

using Marks = std::vector<bool>;
const Marks kNone2{false, false}, kNone3{false, false, false};

struct BestCase {
    const char* name;
    std::vector<Plan> plans;
    CompareRow row;
    Marks best;
};

const BestCase kBestCases[] = {
    // 100 more a month: same first payment (nothing to choose), fewer payments, less interest.
    {"same payment", {base(), withMonthly("100")}, CompareRow::Payment, kNone2},
    {"fewer payments", {base(), withMonthly("100")}, CompareRow::Payments, {false, true}},
    {"earlier payoff", {base(), withMonthly("100")}, CompareRow::Payoff, {false, true}},
    {"less interest", {base(), withMonthly("100")}, CompareRow::Interest, {false, true}},
    {"less paid", {base(), withMonthly("100")}, CompareRow::Paid, {false, true}},
    {"most saved", {base(), withMonthly("100")}, CompareRow::InterestSaved, {false, true}},
    // Extras only cost less: the first plan saves nothing against itself, the others lose.
    {"first is best saved", {withMonthly("300"), base(), withMonthly("100")}, CompareRow::InterestSaved,
     {true, false, false}},
    // A 15-year term pays more each month and far less interest.
    {"lower payment on the long term", {base("4.5", 180), base()}, CompareRow::Payment, {false, true}},
    {"less interest on the short term", {base("4.5", 180), base()}, CompareRow::Interest, {true, false}},
    // Two equal plans share the mark; the name row is never marked.
    {"tie", {withMonthly("200"), base(), withMonthly("200")}, CompareRow::Interest, {true, false, true}},
    {"all equal", {base(), base(), base()}, CompareRow::Interest, kNone3},
    {"names", {base(), withMonthly("100")}, CompareRow::Name, kNone2},
    // No insurance pays nothing, the least there is; among the insured a
    // higher value reaches 78% sooner, so fewer premiums and an earlier end.
    {"no insurance beats some", {insured(base(), "250000"), base()}, CompareRow::Insurance, {false, true}},
    {"no insurance ends first", {insured(base(), "250000"), base()}, CompareRow::InsuranceEnds, {false, true}},
    {"least premium among the insured", {insured(base(), "250000"), insured(base(), "300000")},
     CompareRow::Insurance, {false, true}},
    {"end among the insured", {insured(base(), "250000"), base(), insured(base(), "300000")},
     CompareRow::InsuranceEnds, {false, true, false}},
    {"none ties with none", {insured(base(), "250000"), base(), withMonthly("100")}, CompareRow::Insurance,
     {false, true, true}},
    // The rate is ranked while it stays; what a plan is (its loan and its
    // events) is described, never ranked.
    {"lowest rate", {base("4.5"), base("3.875"), base("5")}, CompareRow::Rate, {false, true, false}},
    {"rate that changes is not ranked", {base("4.5"), withRateChange(base("3.875"), "6")}, CompareRow::Rate, kNone2},
    {"amount is described", {base(), amounted("150000")}, CompareRow::Amount, kNone2},
    {"term is described", {base("4.5", 180), base()}, CompareRow::Term, kNone2},
    {"extras are described", {base(), withMonthly("100")}, CompareRow::Extras, kNone2},
    {"first payment month is described", {base(), started(2026 * 12 + 6)}, CompareRow::FirstPayment, kNone2},
    {"insurance terms are described", {insured(base(), "250000"), base()}, CompareRow::InsuranceTerms, kNone2},
    // Loans of another amount or start: payoff and paid reflect that, not the
    // plan, so they are not ranked; what does not depend on it still is.
    {"amounts differ: paid", {withMonthly("100"), amounted("150000")}, CompareRow::Paid, kNone2},
    {"amounts differ: payoff", {withMonthly("300"), amounted("150000")}, CompareRow::Payoff, kNone2},
    // 150,000 alone pays three quarters of 164,813.42; 300 a month more on
    // 200,000 pays far less than that.
    {"amounts differ: interest still", {withMonthly("300"), amounted("150000")}, CompareRow::Interest, {true, false}},
    {"starts differ: payoff", {withMonthly("100"), started(2025 * 12 + 1)}, CompareRow::Payoff, kNone2},
    {"starts differ: paid", {base(), started(2025 * 12 + 1), withMonthly("100")}, CompareRow::Paid, kNone3},
    {"starts differ: payments still", {base(), started(2025 * 12 + 1), withMonthly("100")}, CompareRow::Payments,
     {false, false, true}},
    {"same amount written otherwise", {base(), amounted("200000.00"), withMonthly("100")}, CompareRow::Paid,
     {false, false, true}},
};

TEST(CompareBest, EachRowMarksTheBestColumns)
{
    for (const BestCase& c : kBestCases) {
        SCOPED_TRACE(c.name);
        const Comparison cmp = ComparePlans(c.plans, {}, Model::Exact);
        ASSERT_EQ(FirstFailed(cmp), -1);
        EXPECT_EQ(BestOf(cmp, c.row), c.best);
        // The lender's model orders these plans the same way.
        EXPECT_EQ(BestOf(ComparePlans(c.plans, {}, Model::Lender), c.row), c.best);
    }
}

TEST(CompareRows, InsuranceRowsOnlyWhenSomePlanHasIt)
{
    const Comparison without = ComparePlans({base(), withMonthly("100")}, {"A", "B"}, Model::Exact);
    EXPECT_FALSE(without.shows(CompareRow::Insurance));
    EXPECT_FALSE(without.shows(CompareRow::InsuranceTerms));
    EXPECT_EQ(CompareLines(without, kUs).find("insurance"), std::string::npos);

    const Comparison with = ComparePlans({base(), insured(base(), "250000")}, {"A", "B"}, Model::Exact);
    EXPECT_TRUE(with.shows(CompareRow::InsuranceEnds));
    EXPECT_EQ(CompareText(with, CompareRow::Insurance, 0, kUs), "none");
    EXPECT_EQ(CompareText(with, CompareRow::InsuranceEnds, 0, kUs), "none");
    EXPECT_EQ(CompareText(with, CompareRow::InsuranceTerms, 1, kUs), "$95.00 a month, property value $250,000.00");
}

// Settings no locale has, so that each figure shows which form it took.
RegionalSettings madeUp()
{
    RegionalSettings s;
    s.currencySymbol = "\u00a4";
    s.positiveCurrencyFormat = 3;  // N S
    s.thousandsSeparator = "'";
    s.decimalSeparator = ",";
    return s;
}

// What a plan is, in a line: its events with the regional figures on
// screen, plain ones for a spreadsheet.
TEST(CompareRows, DescriptionsOfTheLoanAndItsEvents)
{
    Plan p = base("4.125", 240);
    p.loan.amount = {"187500.5"};
    p.loan.firstPayment = 2027 * 12 + 3;
    Extra monthly;
    monthly.kind = ExtraKind::Monthly;
    monthly.amount = {"200"};
    monthly.from = 13;
    Extra once;
    once.kind = ExtraKind::Once;
    once.amount = {"10000"};
    once.payment = 61;
    Extra yearly;
    yearly.kind = ExtraKind::Yearly;
    yearly.amount = {"5000.5"};
    yearly.month = 3;
    yearly.from = 2028;
    yearly.to = 2030;
    Extra recast = once;
    recast.payment = 100;
    recast.recast = true;
    Extra twoWeeks;
    twoWeeks.kind = ExtraKind::TwoWeeks;
    Extra bounded = monthly;
    bounded.to = 24;
    p.extras = {monthly, once, yearly, recast, twoWeeks, bounded};
    p.rateChanges = {{61, {"5.25"}}, {121, {"6"}}};
    const Comparison c = ComparePlans({base(), p}, {}, Model::Exact);
    ASSERT_EQ(FirstFailed(c), -1);

    const struct {
        CompareRow row;
        const char* shown;  // with madeUp()
        const char* plain;
    } cases[] = {
        {CompareRow::Amount, "187'500,50 \u00a4", "187500.5"},
        {CompareRow::Rate, "4,125%", "4.125"},
        {CompareRow::RateChanges, "5,25% from payment 61; 6% from payment 121", "5.25% from payment 61; 6% from payment 121"},
        {CompareRow::Term, "240 months", "240"},
        {CompareRow::FirstPayment, "March, 2027", "2027-03"},
        {CompareRow::Extras,
         "200,00 \u00a4 a month from payment 13; 10'000,00 \u00a4 once at payment 61; 5'000,50 \u00a4 each March, 2028 "
         "to 2030; 10'000,00 \u00a4 once at payment 100, recast; half the payment every two weeks; 200,00 \u00a4 a month, "
         "payments 13 to 24",
         "200.00 a month from payment 13; 10000.00 once at payment 61; 5000.50 each March, 2028 to 2030; 10000.00 once "
         "at payment 100, recast; half the payment every two weeks; 200.00 a month, payments 13 to 24"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(kCompareKeys[static_cast<int>(k.row)]);
        EXPECT_TRUE(c.shows(k.row));
        EXPECT_EQ(CompareText(c, k.row, 1, madeUp()), k.shown);
        EXPECT_EQ(ComparePlain(c, k.row, 1), k.plain);
    }
    EXPECT_EQ(CompareText(c, CompareRow::Extras, 0, madeUp()), "none");
    EXPECT_EQ(CompareText(c, CompareRow::RateChanges, 0, madeUp()), "none");

    Plan adjustable = base();
    adjustable.adjustable = Adjustable{};
    adjustable.adjustable->index = {{"4.1"}};
    adjustable.adjustable->margin = {"2.75"};
    const Comparison a = ComparePlans({base(), adjustable}, {}, Model::Exact);
    EXPECT_EQ(CompareText(a, CompareRow::RateChanges, 1, kUs), "adjustable from payment 61, every 12 payments");
}

TEST(CompareRows, NamesAndPublicFigures)
{
    // 200,000 at 4.5% over 360 months against 84.45 a month from payment 61:
    // interest 164,813.42 against 146,737.89, 321 payments; saved is taken at
    // full precision (164,813.4230746 - 146,737.8876764 = 18,075.5353982).
    Plan extra = base();
    Extra e;
    e.kind = ExtraKind::Monthly;
    e.amount = {"84.45"};
    e.from = 61;
    extra.extras.push_back(e);
    extra.name = "Its own name";
    const Comparison c = ComparePlans({base(), extra}, {"From the file", ""}, Model::Exact);
    EXPECT_EQ(CompareLines(c, kUs),
              "name\tFrom the file\tIts own name\n"
              "amount\t$200,000.00\t$200,000.00\n"
              "rate\t4.5%\t4.5%\n"
              "term\t360 months\t360 months\n"
              "first_payment\tJanuary, 2026\tJanuary, 2026\n"
              "extras\tnone\t$84.45 a month from payment 61\n"
              "payment\t$1,013.37\t$1,013.37\n"
              "payoff\tDecember, 2055\tSeptember, 2052\n"
              "payments\t360\t321\n"
              "interest\t$164,813.42\t$146,737.89\n"
              "paid\t$364,813.42\t$346,737.89\n"
              "interest_saved\t$0.00\t$18,075.54\n"
              "best\t\tpayoff,payments,interest,paid,interest_saved\n"
              "reference\tFrom the file\n");

    // Against the second plan, the first loses what the second saved.
    const Comparison against = ComparePlans({base(), extra}, {"From the file", ""}, Model::Exact, 1);
    EXPECT_EQ(against.reference, 1u);
    EXPECT_EQ(CompareText(against, CompareRow::InterestSaved, 0, kUs), "($18,075.54)");
    EXPECT_EQ(CompareText(against, CompareRow::InterestSaved, 1, kUs), "$0.00");
    EXPECT_EQ(BestOf(against, CompareRow::InterestSaved), (Marks{false, true}));
    EXPECT_NE(CompareLines(against, kUs).find("\nreference\tIts own name\n"), std::string::npos);
    // In cents the same, exactly.
    const Comparison cents = ComparePlans({base(), extra}, {}, Model::Lender, 1);
    EXPECT_EQ(cents.plans[0].interestSaved,
              cents.plans[1].result.with.totalInterest - cents.plans[0].result.with.totalInterest);
    EXPECT_LT(cents.plans[0].interestSaved, 0);
    // A reference past the plans is the first.
    EXPECT_EQ(ComparePlans({base(), extra}, {}, Model::Exact, 2).reference, 0u);
}

// Loans that differ in amount or start leave payoff and paid unranked, and
// the note, the text and the CSV say so.
TEST(CompareRows, WhyRowsAreNotRanked)
{
    const struct {
        const char* name;
        std::vector<Plan> plans;
        const char* note;
    } cases[] = {
        {"same loans", {base(), withMonthly("100")}, ""},
        {"amounts", {base(), amounted("150000")},
         "The loans differ in amount, so payoff month and total paid are not ranked."},
        {"starts", {base(), started(2027 * 12 + 1)},
         "The loans differ in first payment month, so payoff month and total paid are not ranked."},
        {"both", {base(), amounted("150000"), started(2027 * 12 + 1)},
         "The loans differ in amount and first payment month, so payoff month and total paid are not ranked."},
        {"a rate that changes", {base(), withRateChange(base(), "5")},
         "Some plans' rates change, so the starting rates are not ranked."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Comparison c = ComparePlans(k.plans, {}, Model::Exact);
        EXPECT_EQ(CompareNote(c), k.note);
        const bool differ = c.amountsDiffer() || c.startsDiffer();
        const std::vector<CompareRow> unranked = NotRanked(c);
        EXPECT_EQ(unranked, differ ? (std::vector<CompareRow>{CompareRow::Payoff, CompareRow::Paid})
                                   : std::vector<CompareRow>{});
        const std::string lines = CompareLines(c, kUs);
        if (*k.note)
            EXPECT_TRUE(lines.ends_with(std::string("\nnote\t") + k.note + "\n")) << lines;
        else
            EXPECT_EQ(lines.find("\nnote\t"), std::string::npos) << lines;
    }
}

// Plain values for a spreadsheet: numbers with '.' and no symbol or grouping,
// months as YYYY-MM, none as nothing paid, the best plans in a column of
// their own.
TEST(CompareRows, CsvCarriesPlainValuesAndTheBestApart)
{
    // The public figures above; the insured loan pays 19 premiums of 95 (its
    // original schedule's balance first at 78% of 250,000 after payment 19),
    // the other none.
    Plan extra = base();
    Extra e;
    e.kind = ExtraKind::Monthly;
    e.amount = {"84.45"};
    e.from = 61;
    extra.extras.push_back(e);
    const Comparison c =
        ComparePlans({insured(base(), "250000"), extra}, {"Insured, as it is", "84.45 more"}, Model::Exact);
    EXPECT_EQ(CompareCsvText(c),
              "row,\"Insured, as it is\",84.45 more,best\r\n"
              "amount,200000,200000,\r\n"
              "rate,4.5,4.5,\r\n"
              "term,360,360,\r\n"
              "first_payment,2026-01,2026-01,\r\n"
              "extras,none,84.45 a month from payment 61,\r\n"
              "insurance_terms,\"95.00 a month, property value 250000.00\",none,\r\n"
              "payment,1013.37,1013.37,\r\n"
              "payoff,2055-12,2052-09,84.45 more\r\n"
              "payments,360,321,84.45 more\r\n"
              "interest,164813.42,146737.89,84.45 more\r\n"
              "paid,366618.42,346737.89,84.45 more\r\n"
              "insurance,1805.00,0.00,84.45 more\r\n"
              "insurance_ends,2027-07,,84.45 more\r\n"
              "interest_saved,0.00,18075.54,84.45 more\r\n");
}

TEST(CompareRows, APlanThatCannotBeComputedMarksNothing)
{
    Plan bad = base();
    bad.loan.term = 601;
    const Comparison c = ComparePlans({base(), bad}, {}, Model::Exact);
    EXPECT_EQ(FirstFailed(c), 1);
    EXPECT_EQ(BestOf(c, CompareRow::Interest), kNone2);
    EXPECT_EQ(CompareText(c, CompareRow::Interest, 1, kUs), "");
}

}  // namespace
}  // namespace qm::plan
