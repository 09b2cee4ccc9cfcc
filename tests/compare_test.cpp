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
    // Insurance is compared among the insured only: a higher value reaches 78%
    // sooner, so fewer premiums and an earlier end.
    {"one insured: nothing to choose", {insured(base(), "250000"), base()}, CompareRow::Insurance, kNone2},
    {"least premium among the insured", {insured(base(), "250000"), base(), insured(base(), "300000")},
     CompareRow::Insurance, {false, false, true}},
    {"end among the insured", {insured(base(), "250000"), base(), insured(base(), "300000")},
     CompareRow::InsuranceEnds, {false, false, true}},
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
    EXPECT_EQ(CompareLines(without, kUs).find("insurance"), std::string::npos);

    const Comparison with = ComparePlans({base(), insured(base(), "250000")}, {"A", "B"}, Model::Exact);
    EXPECT_TRUE(with.shows(CompareRow::InsuranceEnds));
    EXPECT_EQ(CompareText(with, CompareRow::Insurance, 0, kUs), "none");
    EXPECT_EQ(CompareText(with, CompareRow::InsuranceEnds, 0, kUs), "none");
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
              "payment\t$1,013.37\t$1,013.37\n"
              "payoff\tDecember, 2055\tSeptember, 2052\n"
              "payments\t360\t321\n"
              "interest\t$164,813.42\t$146,737.89\n"
              "paid\t$364,813.42\t$346,737.89\n"
              "interest_saved\t$0.00\t$18,075.54\n");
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
