#include "plan/compare.h"

#include <algorithm>

#include "core/format.h"
#include "core/i18n.h"
#include "loan/fault.h"
#include "plan/plan_text.h"

namespace qm::plan {

namespace {

bool computed(const ComparedPlan& p) { return !p.result.error; }

// The run that is compared: the plan with its extras.
const PlanRun& run(const ComparedPlan& p) { return p.result.with; }

// The month of the last payment carrying a premium, or 0.
Count insuranceEndMonth(const ComparedPlan& p)
{
    if (!p.result.insurance || p.result.insurance->ends <= 0)
        return 0;
    return p.plan.loan.firstPayment + p.result.insurance->ends - 1;
}

// A row's value as a number, and which way is better.
struct Ranked {
    bool has = false;
    Real value = 0;
};

Ranked rank(const ComparedPlan& p, CompareRow row)
{
    const PlanRun& r = run(p);
    switch (row) {
    case CompareRow::Name: return {};
    case CompareRow::Payment: return {true, r.firstPayment()};
    case CompareRow::Payoff: return {true, static_cast<Real>(r.endIndex)};
    case CompareRow::Payments: return {true, static_cast<Real>(r.months)};
    case CompareRow::Interest: return {true, r.totalInterest};
    case CompareRow::Paid: return {true, r.totalPaid};
    case CompareRow::Insurance: return {p.result.insurance.has_value(), r.totalInsurance};
    case CompareRow::InsuranceEnds: {
        const Count m = insuranceEndMonth(p);
        return {m > 0, static_cast<Real>(m)};
    }
    case CompareRow::InterestSaved: return {true, -p.interestSaved};  // the most saved is the lowest here
    case CompareRow::Count: break;
    }
    return {};
}

}  // namespace

bool Comparison::hasInsurance() const
{
    return std::any_of(plans.begin(), plans.end(), [](const ComparedPlan& p) { return p.plan.insurance.has_value(); });
}

bool Comparison::shows(CompareRow row) const
{
    if (row == CompareRow::Insurance || row == CompareRow::InsuranceEnds)
        return hasInsurance();
    return row != CompareRow::Count;
}

Comparison ComparePlans(const std::vector<Plan>& plans, const std::vector<std::string>& names, Model model)
{
    Comparison c;
    c.model = model;
    for (std::size_t k = 0; k < plans.size(); ++k) {
        ComparedPlan p;
        p.plan = plans[k];
        p.name = k < names.size() && !names[k].empty() ? names[k] : plans[k].name;
        p.result = ComputePlan(plans[k], model);
        c.plans.push_back(std::move(p));
    }
    if (!c.plans.empty() && computed(c.plans.front())) {
        const Real first = c.plans.front().result.with.totalInterest;
        for (ComparedPlan& p : c.plans) {
            if (!computed(p))
                continue;
            // Whole cents subtract exactly; the exact model checks for overflow as every sum does.
            const Real mine = p.result.with.totalInterest;
            p.interestSaved = model == Model::Lender ? first - mine : fp::sub(first, mine);
        }
    }
    return c;
}

int FirstFailed(const Comparison& c)
{
    for (std::size_t k = 0; k < c.plans.size(); ++k)
        if (!computed(c.plans[k]))
            return static_cast<int>(k);
    return -1;
}

std::string MonthCommaYear(Count monthIndex)
{
    static constexpr const char* kNames[12] = {
        NC_("month name", "January"), NC_("month name", "February"), NC_("month name", "March"),
        NC_("month name", "April"),   NC_("month name", "May"),      NC_("month name", "June"),
        NC_("month name", "July"),    NC_("month name", "August"),   NC_("month name", "September"),
        NC_("month name", "October"), NC_("month name", "November"), NC_("month name", "December")};
    // TRANSLATORS: a month's name, then its year.
    static constexpr const char* kMonthYear = NC_("month and year", "%s, %s");
    return fillTemplate(txc("month and year", kMonthYear),
                        {txc("month name", kNames[PlanMonthOf(monthIndex) - 1]), std::to_string(PlanYearOf(monthIndex))});
}

std::string CompareText(const Comparison& c, CompareRow row, std::size_t column, const RegionalSettings& settings)
{
    const ComparedPlan& p = c.plans.at(column);
    if (row == CompareRow::Name)
        return p.name;
    if (!computed(p))
        return "";
    const PlanRun& r = run(p);
    const auto money = [&](Real amount) {
        return CurrencyText(c.model == Model::Lender ? amount * kOneHundredth : amount, settings);
    };
    switch (row) {
    case CompareRow::Name: break;
    case CompareRow::Payment: return money(r.firstPayment());
    case CompareRow::Payoff: return MonthCommaYear(r.endIndex);
    case CompareRow::Payments: return WholeNumberText(r.months);
    case CompareRow::Interest: return money(r.totalInterest);
    case CompareRow::Paid: return money(r.totalPaid);
    case CompareRow::Insurance: return p.result.insurance ? money(r.totalInsurance) : "none";
    case CompareRow::InsuranceEnds: {
        const Count m = insuranceEndMonth(p);
        return m > 0 ? WholeNumberText(p.result.insurance->ends) + " (" + MonthCommaYear(m) + ")" : "none";
    }
    case CompareRow::InterestSaved: return money(p.interestSaved);
    case CompareRow::Count: break;
    }
    return "";
}

std::vector<bool> BestOf(const Comparison& c, CompareRow row)
{
    std::vector<bool> best(c.plans.size(), false);
    if (row == CompareRow::Name || FirstFailed(c) >= 0 || !c.shows(row))
        return best;
    std::vector<Ranked> values;
    for (const ComparedPlan& p : c.plans)
        values.push_back(rank(p, row));
    bool any = false;
    Real low = 0;
    for (const Ranked& v : values)
        if (v.has && (!any || v.value < low)) {
            low = v.value;
            any = true;
        }
    int marked = 0, ranked = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        ranked += values[k].has;
        if (values[k].has && values[k].value == low) {
            best[k] = true;
            ++marked;
        }
    }
    if (marked == ranked)  // all the same: nothing to choose
        std::fill(best.begin(), best.end(), false);
    return best;
}

std::string CompareLines(const Comparison& c, const RegionalSettings& settings)
{
    std::string out;
    for (int k = 0; k < kCompareRows; ++k) {
        const auto row = static_cast<CompareRow>(k);
        if (!c.shows(row))
            continue;
        out += kCompareKeys[k];
        for (std::size_t col = 0; col < c.plans.size(); ++col)
            out += "\t" + CompareText(c, row, col, settings);
        out += "\n";
    }
    return out;
}

namespace {

std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

std::string csvCell(const Comparison& c, CompareRow row, std::size_t column)
{
    const ComparedPlan& p = c.plans[column];
    if (row == CompareRow::Name)
        return p.name;
    if (!computed(p))
        return "";
    const PlanRun& r = run(p);
    switch (row) {
    case CompareRow::Name: break;
    case CompareRow::Payment: return PlainAmount(r, r.firstPayment());
    case CompareRow::Payoff: return IsoMonth(r.endIndex);
    case CompareRow::Payments: return std::to_string(r.months);
    case CompareRow::Interest: return PlainAmount(r, r.totalInterest);
    case CompareRow::Paid: return PlainAmount(r, r.totalPaid);
    case CompareRow::Insurance: return p.result.insurance ? PlainAmount(r, r.totalInsurance) : "";
    case CompareRow::InsuranceEnds: {
        const Count m = insuranceEndMonth(p);
        return m > 0 ? IsoMonth(m) : "";
    }
    case CompareRow::InterestSaved: return PlainAmount(r, p.interestSaved);
    case CompareRow::Count: break;
    }
    return "";
}

}  // namespace

std::string CompareCsvText(const Comparison& c)
{
    std::string out = "row";
    for (std::size_t col = 0; col < c.plans.size(); ++col)
        out += "," + csvField(c.plans[col].name);
    out += "\r\n";
    for (int k = 1; k < kCompareRows; ++k) {
        const auto row = static_cast<CompareRow>(k);
        if (!c.shows(row))
            continue;
        out += kCompareKeys[k];
        for (std::size_t col = 0; col < c.plans.size(); ++col)
            out += "," + csvField(csvCell(c, row, col));
        out += "\r\n";
    }
    return out;
}

}  // namespace qm::plan
