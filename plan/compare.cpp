/*
 * Builds and writes a side-by-side comparison of payoff plans. ComparePlans computes every plan
 * under one model and sets each plan's interest saved against a reference plan. The Comparison
 * then decides which rows are shown and which are ranked. CompareText writes a cell with regional
 * settings, ComparePlain writes it plainly for a spreadsheet, and BestOf marks the plans holding a
 * row's lowest value. CompareLines and CompareCsvText walk every shown row to write the whole
 * comparison as tab-separated lines or as CSV.
 */
#include "plan/compare.h"

#include <algorithm>
#include <optional>

#include "core/format.h"
#include "core/i18n.h"
#include "loan/fault.h"
#include "plan/decimal.h"
#include "plan/plan_text.h"

namespace qm::plan {

namespace {

// A plan whose result carries an error still shows its name but has empty cells, and it stops
// BestOf from marking any plan at all.
bool computed(const ComparedPlan& p) { return !p.result.error; }

// The run that is compared: the plan with its extras.
const PlanRun& run(const ComparedPlan& p) { return p.result.with; }

// The month of the last payment carrying a premium, or 0.
Count insuranceEndMonth(const ComparedPlan& p)
{
    // Without insurance, or with an end count of 0 or below, this gives 0, which the cells show as
    // none or as empty. Otherwise, with the first payment at month index S and ends = 3, it gives
    // S + 2, the month of the third payment.
    if (!p.result.insurance || p.result.insurance->ends <= 0)
        return 0;
    return p.plan.loan.firstPayment + p.result.insurance->ends - 1;
}

// Marked with a context for translation; monthName translates with the same context at each call.
const char* const kMonthNames[12] = {
    NC_("month name", "January"), NC_("month name", "February"), NC_("month name", "March"),
    NC_("month name", "April"),   NC_("month name", "May"),      NC_("month name", "June"),
    NC_("month name", "July"),    NC_("month name", "August"),   NC_("month name", "September"),
    NC_("month name", "October"), NC_("month name", "November"), NC_("month name", "December")};

// Takes a month from 1 to 12; the table is indexed from 0.
std::string monthName(Count month) { return txc("month name", kMonthNames[month - 1]); }

// A plan's decimal as a value; plans are checked before they are compared,
// so the text reads.
std::optional<ExactDecimal> exactOf(const Decimal& d) { return ParseDecimal(d.text); }

// A text that does not parse, or does not convert to Real, reads as 0.
Real valueOf(const Decimal& d)
{
    const std::optional<ExactDecimal> e = exactOf(d);
    const std::optional<Real> v = e ? RealOf(*e) : std::nullopt;
    return v.value_or(0);
}

// Compares the parsed values where both texts parse; otherwise it falls back to comparing the
// texts exactly.
bool sameDecimal(const Decimal& a, const Decimal& b)
{
    const std::optional<ExactDecimal> x = exactOf(a), y = exactOf(b);
    return x && y ? Compare(*x, *y) == 0 : a.text == b.text;
}

// How the figures inside a cell are written: in the regional settings, or
// plain for a spreadsheet (settings null).
struct Figures {
    // Null means plain spreadsheet figures.
    const RegionalSettings* settings = nullptr;

    std::string money(const Decimal& d) const
    {
        const Real v = valueOf(d);
        if (settings)
            return CurrencyText(v, *settings);
        // The plain form has an empty thousands separator, so the figure carries no grouping.
        RegionalSettings plain;
        plain.thousandsSeparator = "";
        return FixedText(v, 18, 2, plain);
    }

    // A rate as written, with the regional decimal separator.
    std::string number(const Decimal& d) const
    {
        const std::optional<ExactDecimal> e = exactOf(d);
        // Uses the parsed value's own text where it parses, else the raw text. Only the first '.'
        // is replaced, and only when settings are given.
        std::string text = e ? DecimalText(*e) : d.text;
        if (settings)
            if (const std::size_t dot = text.find('.'); dot != std::string::npos)
                text.replace(dot, 1, settings->decimalSeparator);
        return text;
    }

    std::string percent(const Decimal& d) const { return number(d) + "%"; }
};

// Puts "; " between the parts and nothing before the first; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "; ") + part;
    return out;
}

// Each kind has an open-ended form and, where an end (to) is set, a bounded form; a kind not
// listed here gives an empty text.
std::string extraText(const Extra& e, const Figures& f)
{
    switch (e.kind) {
    case ExtraKind::Monthly:
        if (e.to)
            return txf("%s a month, payments %s to %s",
                       {f.money(e.amount), WholeNumberText(e.from), WholeNumberText(*e.to)});
        return txf("%s a month from payment %s", {f.money(e.amount), WholeNumberText(e.from)});
    case ExtraKind::Yearly:
        // TRANSLATORS: an amount, a month's name, then years: "$5,000.00 each March, 2027 to 2040".
        if (e.to)
            return txf("%s each %s, %s to %s",
                       {f.money(e.amount), monthName(e.month), WholeNumberText(e.from), WholeNumberText(*e.to)});
        return txf("%s each %s from %s", {f.money(e.amount), monthName(e.month), WholeNumberText(e.from)});
    case ExtraKind::Once:
        if (e.recast)
            return txf("%s once at payment %s, recast", {f.money(e.amount), WholeNumberText(e.payment)});
        return txf("%s once at payment %s", {f.money(e.amount), WholeNumberText(e.payment)});
    case ExtraKind::TwoWeeks: return tx("half the payment every two weeks");
    }
    return {};
}

std::string extrasText(const Plan& p, const Figures& f)
{
    if (p.extras.empty())
        return NoneText();
    std::vector<std::string> parts;
    for (const Extra& e : p.extras)
        parts.push_back(extraText(e, f));
    return joined(parts);
}

std::string rateChangesText(const Plan& p, const Figures& f)
{
    if (p.adjustable)
        return txf("adjustable from payment %s, every %s payments",
                   {WholeNumberText(p.adjustable->firstChange), WholeNumberText(p.adjustable->every)});
    if (p.rateChanges.empty())
        return NoneText();
    std::vector<std::string> parts;
    for (const RateChange& r : p.rateChanges)
        parts.push_back(txf("%s from payment %s", {f.percent(r.rate), WholeNumberText(r.payment)}));
    return joined(parts);
}

std::string insuranceTermsText(const Plan& p, const Figures& f)
{
    if (!p.insurance)
        return NoneText();
    return txf("%s a month, property value %s", {f.money(p.insurance->monthly), f.money(p.insurance->propertyValue)});
}

// The rows that only describe a plan: never ranked. The rate is ranked on its
// own terms (Comparison::ranks).
bool describes(CompareRow row)
{
    // Count is not a row of its own; listing it here keeps it from ever being ranked.
    switch (row) {
    case CompareRow::Name:
    case CompareRow::Amount:
    case CompareRow::RateChanges:
    case CompareRow::Term:
    case CompareRow::FirstPayment:
    case CompareRow::Extras:
    case CompareRow::InsuranceTerms:
    case CompareRow::Count: return true;
    default: return false;
    }
}

// A row's value as a number; the lowest is best.
Real rank(const ComparedPlan& p, CompareRow row)
{
    // Maps each rankable row to a number where lower is better: the payoff month index, the
    // payment count, money totals. Rows not handled here give 0, but ranks() filters out the
    // describing ones before BestOf calls this.
    const PlanRun& r = run(p);
    switch (row) {
    case CompareRow::Rate: return valueOf(p.plan.loan.rate);
    case CompareRow::Payment: return r.firstPayment();
    case CompareRow::Payoff: return static_cast<Real>(r.endIndex);
    case CompareRow::Payments: return static_cast<Real>(r.months);
    case CompareRow::Interest: return r.totalInterest;
    case CompareRow::Paid: return r.totalPaid;
    // Without insurance nothing is paid: the least there is.
    case CompareRow::Insurance: return p.result.insurance ? r.totalInsurance : 0;
    // The premiums paid; none without insurance. Counted rather than dated, so
    // loans that start apart are still ranked on what they pay.
    case CompareRow::InsuranceEnds:
        // Clamps the premium count to between 0 and the number of payments. For example, ends = -2
        // gives 0, and ends = 400 on a 360-payment run gives 360.
        return p.result.insurance ? static_cast<Real>(std::min(std::max(p.result.insurance->ends, Count{0}), r.months))
                                  : 0;
    // Example: plans saving 5000 and 1000 rank as -5000 and -1000, so the larger saving wins.
    case CompareRow::InterestSaved: return -p.interestSaved;  // the most saved is the lowest here
    default: break;
    }
    return 0;
}

}  // namespace

// One insured plan is enough to show all three insurance rows for every column.
bool Comparison::hasInsurance() const
{
    return std::any_of(plans.begin(), plans.end(), [](const ComparedPlan& p) { return p.plan.insurance.has_value(); });
}

bool Comparison::hasRateChanges() const
{
    // An adjustable plan counts as changing even with an empty list of rate changes.
    return std::any_of(plans.begin(), plans.end(), [](const ComparedPlan& p) {
        return !p.plan.rateChanges.empty() || p.plan.adjustable.has_value();
    });
}

bool Comparison::shows(CompareRow row) const
{
    // Count is never shown, so the loops over kCompareRows skip it.
    switch (row) {
    case CompareRow::InsuranceTerms:
    case CompareRow::Insurance:
    case CompareRow::InsuranceEnds: return hasInsurance();
    case CompareRow::RateChanges: return hasRateChanges();
    case CompareRow::Count: return false;
    default: return true;
    }
}

// Each plan is compared with the first plan. With no plans, any_of calls nothing and gives false,
// so front() is never reached.
bool Comparison::amountsDiffer() const
{
    return std::any_of(plans.begin(), plans.end(), [this](const ComparedPlan& p) {
        return !sameDecimal(p.plan.loan.amount, plans.front().plan.loan.amount);
    });
}

// Month indexes are compared exactly; a single month apart counts as differing.
bool Comparison::startsDiffer() const
{
    return std::any_of(plans.begin(), plans.end(), [this](const ComparedPlan& p) {
        return p.plan.loan.firstPayment != plans.front().plan.loan.firstPayment;
    });
}

// The checks run in order: describing or hidden rows are never ranked. Rate is ranked only when no
// plan's rate changes. Payoff and Paid are ranked only when every plan shares the first plan's
// amount and first payment month.
bool Comparison::ranks(CompareRow row) const
{
    if (describes(row) || !shows(row))
        return false;
    // A starting rate says little of a rate that changes.
    if (row == CompareRow::Rate)
        return !hasRateChanges();
    // A bigger loan pays more in all, and a later one ends later, whatever the plan.
    if (row == CompareRow::Payoff || row == CompareRow::Paid)
        return !amountsDiffer() && !startsDiffer();
    return true;
}

Comparison ComparePlans(const std::vector<Plan>& plans, const std::vector<std::string>& names, Model model,
                        std::size_t reference)
{
    Comparison c;
    c.model = model;
    // A reference out of range falls back to plan 0; with no plans, the empty check below keeps it
    // from being used.
    c.reference = reference < plans.size() ? reference : 0;
    for (std::size_t k = 0; k < plans.size(); ++k) {
        ComparedPlan p;
        p.plan = plans[k];
        // The caller's name is used unless it is missing or empty; then the plan's own name is
        // used.
        p.name = k < names.size() && !names[k].empty() ? names[k] : plans[k].name;
        p.result = ComputePlan(plans[k], model);
        c.plans.push_back(std::move(p));
    }
    // Interest saved is set only when the reference plan computed; otherwise no plan's
    // interestSaved is set here.
    if (!c.plans.empty() && computed(c.plans[c.reference])) {
        const Real against = c.plans[c.reference].result.with.totalInterest;
        for (ComparedPlan& p : c.plans) {
            if (!computed(p))
                continue;
            // Whole cents subtract exactly; the exact model checks for overflow as every sum does.
            const Real mine = p.result.with.totalInterest;
            // Example: a reference paying 120000 in interest and a plan paying 100000 give 20000
            // saved. The reference itself saves 0, and a plan paying more shows a negative saving.
            p.interestSaved = model == Model::Lender ? against - mine : fp::sub(against, mine);
        }
    }
    return c;
}

// Gives the index of the first plan that failed, or -1 when every plan computed.
int FirstFailed(const Comparison& c)
{
    for (std::size_t k = 0; k < c.plans.size(); ++k)
        if (!computed(c.plans[k]))
            return static_cast<int>(k);
    return -1;
}

std::string MonthCommaYear(Count monthIndex)
{
    // TRANSLATORS: a month's name, then its year.
    static constexpr const char* kMonthYear = NC_("month and year", "%s, %s");
    // Splits the month index into its month and year, then fills the translated template with the
    // month's name and the year.
    return fillTemplate(txc("month and year", kMonthYear),
                        {monthName(PlanMonthOf(monthIndex)), std::to_string(PlanYearOf(monthIndex))});
}

std::string CompareText(const Comparison& c, CompareRow row, std::size_t column, const RegionalSettings& settings)
{
    // at() throws std::out_of_range for a column past the plans. Name is answered before the
    // computed check, so a failed plan still shows its name.
    const ComparedPlan& p = c.plans.at(column);
    if (row == CompareRow::Name)
        return p.name;
    if (!computed(p))
        return "";
    const PlanRun& r = run(p);
    // The lender model keeps whole cents, so it scales by one hundredth: 123456 is written as
    // 1234.56. The plan's own decimals below go through figures.money instead and are never
    // scaled.
    const auto money = [&](Real amount) {
        return CurrencyText(c.model == Model::Lender ? amount * kOneHundredth : amount, settings);
    };
    const Figures figures{&settings};
    switch (row) {
    case CompareRow::Name: break;
    case CompareRow::Amount: return figures.money(p.plan.loan.amount);
    case CompareRow::Rate: return figures.percent(p.plan.loan.rate);
    case CompareRow::RateChanges: return rateChangesText(p.plan, figures);
    case CompareRow::Term: return txf("%s months", {WholeNumberText(p.plan.loan.term)});
    case CompareRow::FirstPayment: return MonthCommaYear(p.plan.loan.firstPayment);
    case CompareRow::Extras: return extrasText(p.plan, figures);
    case CompareRow::InsuranceTerms: return insuranceTermsText(p.plan, figures);
    case CompareRow::Payment: return money(r.firstPayment());
    case CompareRow::Payoff: return MonthCommaYear(r.endIndex);
    case CompareRow::Payments: return WholeNumberText(r.months);
    case CompareRow::Interest: return money(r.totalInterest);
    case CompareRow::Paid: return money(r.totalPaid);
    case CompareRow::Insurance: return p.result.insurance ? money(r.totalInsurance) : NoneText();
    case CompareRow::InsuranceEnds: {
        // Written as the premium count followed by the month of the last premium, for example "120
        // (March, 2040)"; without one, the none text.
        const Count m = insuranceEndMonth(p);
        return m > 0 ? WholeNumberText(p.result.insurance->ends) + " (" + MonthCommaYear(m) + ")" : NoneText();
    }
    case CompareRow::InterestSaved: return money(p.interestSaved);
    case CompareRow::Count: break;
    }
    return "";
}

namespace {

// Follows CompareText row for row but writes plainly: ISO months, unformatted numbers, and run
// figures through PlainAmount, with no regional settings.
std::string plainCell(const Comparison& c, CompareRow row, std::size_t column)
{
    const ComparedPlan& p = c.plans.at(column);
    if (row == CompareRow::Name)
        return p.name;
    if (!computed(p))
        return "";
    const PlanRun& r = run(p);
    const Figures plain;
    switch (row) {
    case CompareRow::Name: break;
    case CompareRow::Amount: return plain.number(p.plan.loan.amount);
    case CompareRow::Rate: return plain.number(p.plan.loan.rate);
    case CompareRow::RateChanges: return rateChangesText(p.plan, plain);
    case CompareRow::Term: return std::to_string(p.plan.loan.term);
    case CompareRow::FirstPayment: return IsoMonth(p.plan.loan.firstPayment);
    case CompareRow::Extras: return extrasText(p.plan, plain);
    case CompareRow::InsuranceTerms: return insuranceTermsText(p.plan, plain);
    case CompareRow::Payment: return PlainAmount(r, r.firstPayment());
    case CompareRow::Payoff: return IsoMonth(r.endIndex);
    case CompareRow::Payments: return std::to_string(r.months);
    case CompareRow::Interest: return PlainAmount(r, r.totalInterest);
    case CompareRow::Paid: return PlainAmount(r, r.totalPaid);
    // Nothing paid is a figure a spreadsheet can add up.
    case CompareRow::Insurance: return PlainAmount(r, p.result.insurance ? r.totalInsurance : 0);
    case CompareRow::InsuranceEnds: {
        const Count m = insuranceEndMonth(p);
        // With no premium end the cell is left empty, not given the none text, so a spreadsheet
        // sees a blank.
        return m > 0 ? IsoMonth(m) : "";
    }
    case CompareRow::InterestSaved: return PlainAmount(r, p.interestSaved);
    case CompareRow::Count: break;
    }
    return "";
}

}  // namespace

std::string ComparePlain(const Comparison& c, CompareRow row, std::size_t column, std::string_view decimalSeparator)
{
    // The Name row is never changed, even when a plan's name parses as a decimal.
    std::string cell = plainCell(c, row, column);
    // A figure pastes into a spreadsheet as a number only with the
    // spreadsheet's own decimal separator; a month ("2055-12") or a
    // description does not read as a decimal and stays as it is.
    if (row != CompareRow::Name && decimalSeparator != "." && ParseDecimal(cell))
        if (const std::size_t dot = cell.find('.'); dot != std::string::npos)
            cell.replace(dot, 1, decimalSeparator);
    return cell;
}

// Marks every plan tied at the lowest value. It returns all false when the row is not ranked, any
// plan failed, or there are no plans. For example, interest totals 100, 90, 90 mark the second and
// third plans, while 90, 90, 90 mark none.
std::vector<bool> BestOf(const Comparison& c, CompareRow row)
{
    std::vector<bool> best(c.plans.size(), false);
    if (!c.ranks(row) || FirstFailed(c) >= 0 || c.plans.empty())
        return best;
    std::vector<Real> values;
    for (const ComparedPlan& p : c.plans)
        values.push_back(rank(p, row));
    // Ties are found by exact equality with this minimum; values that differ only in their last
    // bit are not tied.
    const Real low = *std::min_element(values.begin(), values.end());
    std::size_t marked = 0;
    for (std::size_t k = 0; k < values.size(); ++k)
        if (values[k] == low) {
            best[k] = true;
            ++marked;
        }
    if (marked == values.size())  // all the same: nothing to choose
        std::fill(best.begin(), best.end(), false);
    return best;
}

// The best plans' names in column order, joined by "; "; empty when none is marked.
std::string BestNames(const Comparison& c, CompareRow row)
{
    const std::vector<bool> best = BestOf(c, row);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < best.size(); ++k)
        if (best[k])
            names.push_back(c.plans[k].name);
    return joined(names);
}

// Lists the same two rows that ranks() refuses when amounts or first payment months differ;
// otherwise the list is empty.
std::vector<CompareRow> NotRanked(const Comparison& c)
{
    std::vector<CompareRow> rows;
    if (c.amountsDiffer() || c.startsDiffer())
        rows = {CompareRow::Payoff, CompareRow::Paid};
    return rows;
}

// Up to two sentences, joined by a single space; empty when amounts, starts and rates all agree.
std::string CompareNote(const Comparison& c)
{
    std::string note;
    const bool amount = c.amountsDiffer(), start = c.startsDiffer();
    if (amount && start)
        note = tx("The loans differ in amount and first payment month, so payoff month and total paid are not ranked.");
    else if (amount)
        note = tx("The loans differ in amount, so payoff month and total paid are not ranked.");
    else if (start)
        note = tx("The loans differ in first payment month, so payoff month and total paid are not ranked.");
    if (c.hasRateChanges())
        note += std::string(note.empty() ? "" : " ") +
                tx("Some plans' rates change, so the starting rates are not ranked.");
    return note;
}

// Each shown row becomes its key followed by tab-separated cells. A "best" line then gives, for
// each plan, the comma-separated keys of the rows where it was marked, followed by the reference
// plan's name and the note when there is one.
std::string CompareLines(const Comparison& c, const RegionalSettings& settings)
{
    std::string out;
    std::vector<std::string> best(c.plans.size());
    for (int k = 0; k < kCompareRows; ++k) {
        const auto row = static_cast<CompareRow>(k);
        if (!c.shows(row))
            continue;
        // kCompareKeys is indexed by the row's number, the same k that names the row.
        out += kCompareKeys[k];
        for (std::size_t col = 0; col < c.plans.size(); ++col)
            out += "\t" + CompareText(c, row, col, settings);
        out += "\n";
        const std::vector<bool> marks = BestOf(c, row);
        for (std::size_t col = 0; col < c.plans.size(); ++col)
            if (marks[col])
                best[col] += (best[col].empty() ? "" : ",") + std::string(kCompareKeys[k]);
    }
    out += "best";
    for (const std::string& keys : best)
        out += "\t" + keys;
    out += "\n";
    // Guarded because reference indexes plans, even though it was set to 0 when out of range.
    if (!c.plans.empty())
        out += "reference\t" + c.plans[c.reference].name + "\n";
    if (const std::string note = CompareNote(c); !note.empty())
        out += "note\t" + note + "\n";
    return out;
}

namespace {

// A field containing a comma, quote, CR or LF is wrapped in quotes with each quote doubled: say
// "a" becomes "say ""a""". Any other field passes unchanged.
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

}  // namespace

// The header is "row", then each plan's name, then "best"; every line ends with CRLF.
std::string CompareCsvText(const Comparison& c)
{
    std::string out = "row";
    for (std::size_t col = 0; col < c.plans.size(); ++col)
        out += "," + csvField(c.plans[col].name);
    out += ",best\r\n";
    // Starts at row 1, so row 0 never gets a line here, unlike in CompareLines. Each line ends
    // with that row's best names as a last field.
    for (int k = 1; k < kCompareRows; ++k) {
        const auto row = static_cast<CompareRow>(k);
        if (!c.shows(row))
            continue;
        out += kCompareKeys[k];
        for (std::size_t col = 0; col < c.plans.size(); ++col)
            out += "," + csvField(ComparePlain(c, row, col));
        out += "," + csvField(BestNames(c, row)) + "\r\n";
    }
    return out;
}

}  // namespace qm::plan
