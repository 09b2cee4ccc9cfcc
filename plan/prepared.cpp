#include "plan/prepared.h"

#include <algorithm>
#include <limits>
#include <string>

#include "loan/fault.h"
#include "loan/formulas.h"
#include "loan/limits.h"

namespace qm::plan {

namespace {

std::string at(const char* list, std::size_t k, const char* key)
{
    return std::string(list) + "[" + std::to_string(k) + "]" + (key[0] ? "." : "") + key;
}

const char* kindName(ExtraKind kind)
{
    switch (kind) {
    case ExtraKind::Monthly: return "every month";
    case ExtraKind::Yearly: return "every year";
    case ExtraKind::Once: return "once";
    case ExtraKind::TwoWeeks: return "every two weeks";
    }
    return "";
}

// Reads the checks' values in order; the first failure is kept.
struct Checker {
    std::optional<PlanError> error;

    bool fail(std::string message, std::string where)
    {
        if (!error)
            error = PlanError{std::move(message), std::move(where)};
        return false;
    }

    std::optional<ExactDecimal> decimal(const Decimal& d, const std::string& who, const char* what,
                                        const std::string& where)
    {
        std::optional<ExactDecimal> v = ParseDecimal(d.text);
        if (!v)
            fail(who + ": the " + what + " \"" + d.text + "\" is not a decimal number", where);
        return v;
    }

    // An amount in dollars, at most the loan limit in size.
    bool amount(const Decimal& d, const std::string& who, const char* what, const std::string& where,
                bool mayBeNegative, bool mayBeZero, Real& dollars, std::int64_t& cents)
    {
        const std::optional<ExactDecimal> v = decimal(d, who, what, where);
        if (!v)
            return false;
        const std::optional<Real> r = RealOf(*v);
        if (!r || *r > kLoanLimit || *r < -kLoanLimit)
            return fail(who + ": the " + what + " is past 99,999,999", where);
        if (!mayBeNegative && *r < 0)
            return fail(who + ": the " + what + " must not be negative", where);
        if (!mayBeZero && !(*r > 0))
            return fail(who + ": the " + what + " must be greater than 0", where);
        dollars = *r;
        cents = ToCents(*v).value_or(0);
        return true;
    }

    // A rate in percent within the screens' limits, with a payment that can
    // be formed over `months` (a rate so small that 1 + i rounds to 1 cannot).
    bool rate(const ExactDecimal& v, const std::string& who, const std::string& where, Count months, Real& i)
    {
        const std::optional<Real> r = RealOf(v);
        if (!r || !(*r > 0))
            return fail(who + ": the interest rate must be greater than 0", where);
        const Real fraction = *r * kOneHundredth;
        if (fraction > kRateLimit)
            return fail(who + ": the interest rate limit is 50 percent", where);
        i = MonthlyRate(fraction);
        try {
            (void)LevelPayment(1, i, months);
        } catch (const ArithmeticFault&) {
            return fail(who + ": the interest rate " + DecimalText(v) + " is too small to compute a payment", where);
        }
        return true;
    }

    std::optional<FixedValue> fixed(const Decimal& d, const std::string& who, const char* what,
                                    const std::string& where)
    {
        const std::optional<ExactDecimal> v = decimal(d, who, what, where);
        if (!v)
            return std::nullopt;
        const std::optional<FixedValue> f = FixedOf(*v);
        if (!f)
            fail(who + ": the " + what + " must have at most 18 digits before and after the decimal point", where);
        return f;
    }
};

// The day number of a civil date (proleptic Gregorian), days since 1970-01-01.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The first payment number (1 to term) a yearly extra falls on, or 0.
Count firstYearlyPayment(const Extra& e, Count firstPayment, Count term)
{
    for (Count m = 1; m <= term; ++m) {
        const Count index = firstPayment + m - 1;
        const Count year = PlanYearOf(index);
        if (PlanMonthOf(index) == e.month && year >= e.from && (!e.to || year <= *e.to))
            return m;
    }
    return 0;
}

// The last payment number a yearly extra with an end falls on (it may lie
// past the term: the run may last longer).
Count lastYearlyPayment(const Extra& e, Count firstPayment)
{
    const long long index = static_cast<long long>(*e.to) * 12 + e.month;
    return static_cast<Count>(std::max<long long>(0, index - firstPayment + 1));
}

}  // namespace

long long FirstDayOf(Count monthIndex)
{
    return daysFromCivil(PlanYearOf(monthIndex), static_cast<unsigned>(PlanMonthOf(monthIndex)), 1);
}

std::optional<PlanError> Prepare(const Plan& plan, Prepared& out)
{
    Checker c;
    out = Prepared{};
    const Loan& loan = plan.loan;

    // The loan, field by field.
    if (!c.amount(loan.amount, "Loan", "amount", "loan.amount", false, false, out.amount, out.amountCents))
        return c.error;
    if (loan.term < 1 || loan.term > kTermLimitMonths)
        return PlanError{"Loan: the term must be 1 to 600 months", "loan.term"};
    out.term = loan.term;
    if (loan.firstPayment < 13 || loan.firstPayment > kLastPlanMonth)
        return PlanError{"Loan: the first payment's year must be 1 to 9999", "loan.first_payment"};
    if (static_cast<long long>(loan.firstPayment) + loan.term - 1 > kLastPlanMonth)
        return PlanError{kPastLastMonth, "loan.first_payment"};
    out.firstPayment = loan.firstPayment;
    const std::optional<ExactDecimal> rate = c.decimal(loan.rate, "Loan", "interest rate", "loan.rate");
    if (!rate || !c.rate(*rate, "Loan", "loan.rate", out.term, out.i))
        return c.error;
    out.rate = *rate;

    if (plan.extras.size() + plan.rateChanges.size() > kMaxEvents)
        return PlanError{"The plan has more than 1,000 events", plan.extras.size() > kMaxEvents ? "extra" : "rate_changes"};

    // The extra payments, in the plan's order.
    Count lastChangeWith = 1;
    for (std::size_t k = 0; k < plan.extras.size(); ++k) {
        const Extra& e = plan.extras[k];
        const std::string who = "Extra payment " + std::to_string(k + 1) + " (" + kindName(e.kind) + ")";
        PreparedExtra x{e.kind, 0, 0, 0, kNever, e.month, e.payment};
        if (e.kind == ExtraKind::TwoWeeks) {
            if (out.twoWeeks)
                return PlanError{who + ": the plan already pays every two weeks", at("extra", k, "every")};
            out.twoWeeks = true;
            lastChangeWith = kNever;  // a third half-payment comes with some months, year after year
            out.extras.push_back(x);
            continue;
        }
        std::int64_t cents = 0;
        if (!c.amount(e.amount, who, "amount", at("extra", k, "amount"), true, true, x.amount, cents))
            return c.error;
        x.cents = static_cast<Real>(cents);
        switch (e.kind) {
        case ExtraKind::Monthly:
            if (e.from < 1 || e.from > out.term)
                return PlanError{who + ": the first payment must be 1 to " + std::to_string(out.term) +
                                     ", the loan's term",
                                 at("extra", k, "from")};
            if (e.to && *e.to < e.from)
                return PlanError{who + ": the last payment is before the first", at("extra", k, "to")};
            x.from = e.from;
            x.to = e.to ? *e.to : kNever;
            lastChangeWith = std::max(lastChangeWith, x.to == kNever ? x.from : std::max(x.from, x.to + 1));
            break;
        case ExtraKind::Yearly:
            if (e.month < 1 || e.month > 12)
                return PlanError{who + ": the month must be 1 to 12", at("extra", k, "month")};
            if (e.to && *e.to < e.from)
                return PlanError{who + ": the last year is before the first", at("extra", k, "to")};
            if (firstYearlyPayment(e, out.firstPayment, out.term) == 0)
                return PlanError{who + ": no payment of the loan's term falls in those months",
                                 at("extra", k, "from")};
            x.from = e.from;
            x.to = e.to ? *e.to : kNever;
            lastChangeWith = std::max(lastChangeWith, e.to ? lastYearlyPayment(e, out.firstPayment) + 1 : kNever);
            break;
        case ExtraKind::Once:
            if (e.payment < 1 || e.payment > out.term)
                return PlanError{who + ": the payment must be 1 to " + std::to_string(out.term) + ", the loan's term",
                                 at("extra", k, "payment")};
            if (e.recast && e.payment == out.term)
                return PlanError{who + ": a recast after the term's last payment leaves no months to pay over",
                                 at("extra", k, "recast")};
            if (e.recast)
                out.recasts.push_back(e.payment);
            lastChangeWith = std::max(lastChangeWith, e.payment + 1 + (e.recast ? 1 : 0));
            break;
        case ExtraKind::TwoWeeks: break;
        }
        out.extras.push_back(x);
    }
    std::sort(out.recasts.begin(), out.recasts.end());
    out.recasts.erase(std::unique(out.recasts.begin(), out.recasts.end()), out.recasts.end());
    out.firstDay = FirstDayOf(out.firstPayment);

    // Rate changes, explicit or adjustable.
    if (plan.adjustable && !plan.rateChanges.empty())
        return PlanError{"Adjustable rate: a plan with an adjustable rate cannot have rate changes too",
                         "adjustable"};
    for (std::size_t k = 0; k < plan.rateChanges.size(); ++k) {
        const RateChange& r = plan.rateChanges[k];
        const std::string who = "Rate change " + std::to_string(k + 1);
        if (r.payment < 1 || r.payment > out.term)
            return PlanError{who + ": the payment must be 1 to " + std::to_string(out.term) + ", the loan's term",
                             at("rate_changes", k, "payment")};
        const std::optional<ExactDecimal> v = c.decimal(r.rate, who, "interest rate", at("rate_changes", k, "rate"));
        PreparedChange change{r.payment, {}, 0};
        if (!v || !c.rate(*v, who, at("rate_changes", k, "rate"), out.term - r.payment + 1, change.i))
            return c.error;
        change.rate = *v;
        for (const PreparedChange& earlier : out.changes)
            if (earlier.payment == r.payment)
                return PlanError{who + ": another rate change is at payment " + std::to_string(r.payment),
                                 at("rate_changes", k, "payment")};
        out.changes.push_back(change);
    }
    if (plan.adjustable) {
        const Adjustable& a = *plan.adjustable;
        const std::string who = "Adjustable rate";
        if (a.firstChange < 1 || a.firstChange > out.term)
            return PlanError{who + ": the first change must be at payment 1 to " + std::to_string(out.term) +
                                 ", the loan's term",
                             "adjustable.first_change"};
        if (a.every < 1 || a.every > kTermLimitMonths)
            return PlanError{who + ": the rate changes every 1 to 600 payments", "adjustable.every"};
        if (a.index.empty())
            return PlanError{who + ": the index needs at least one value", "adjustable.index"};
        std::vector<FixedValue> index;
        for (std::size_t k = 0; k < a.index.size(); ++k) {
            const std::optional<FixedValue> v = c.fixed(a.index[k], who, "index value", at("adjustable.index", k, ""));
            if (!v)
                return c.error;
            index.push_back(*v);
        }
        const std::optional<FixedValue> margin = c.fixed(a.margin, who, "margin", "adjustable.margin");
        if (!margin)
            return c.error;
        const auto cap = [&](const std::optional<Decimal>& d, const char* what,
                             const char* where) -> std::optional<std::optional<FixedValue>> {
            if (!d)
                return std::optional<FixedValue>{};
            const std::optional<FixedValue> v = c.fixed(*d, who, what, where);
            if (!v)
                return std::nullopt;
            if (*v < 0) {
                c.fail(who + ": the " + what + " must not be negative", where);
                return std::nullopt;
            }
            return v;
        };
        const auto firstCap = cap(a.firstCap, "first cap", "adjustable.first_cap");
        if (!firstCap)
            return c.error;
        const auto periodicCap = cap(a.periodicCap, "periodic cap", "adjustable.periodic_cap");
        if (!periodicCap)
            return c.error;
        const auto lifetimeCap = cap(a.lifetimeCap, "lifetime cap", "adjustable.lifetime_cap");
        if (!lifetimeCap)
            return c.error;
        FixedValue floor = *margin;
        if (a.floor) {
            const std::optional<FixedValue> f = c.fixed(*a.floor, who, "floor", "adjustable.floor");
            if (!f)
                return c.error;
            floor = *f;
        }
        const std::optional<FixedValue> step = c.fixed(a.roundTo, who, "rounding step", "adjustable.round_to");
        if (!step)
            return c.error;
        if (*step <= 0)
            return PlanError{who + ": the rounding step must be greater than 0", "adjustable.round_to"};
        const std::optional<FixedValue> initial = FixedOf(out.rate);
        if (!initial)
            return PlanError{who + ": the loan's rate must have at most 18 digits before and after the decimal point",
                             "loan.rate"};
        const std::optional<FixedValue> ceiling =
            *lifetimeCap ? std::optional<FixedValue>(*initial + **lifetimeCap) : std::nullopt;
        if (ceiling && floor > *ceiling)
            return PlanError{who + ": the floor is above the loan's rate plus the lifetime cap", "adjustable.floor"};
        FixedValue previous = *initial;
        std::size_t n = 0;
        for (long long payment = a.firstChange; payment <= out.term; payment += a.every, ++n) {
            // index[n] + margin, rounded to the step (ties up), held within the
            // cap of the previous rate, then within the floor and the ceiling.
            FixedValue r = RoundToStep(index[std::min(n, index.size() - 1)] + *margin, *step);
            const std::optional<FixedValue>& within = n == 0 ? *firstCap : *periodicCap;
            if (within)
                r = std::clamp(r, previous - *within, previous + *within);
            if (ceiling)
                r = std::min(r, *ceiling);
            r = std::max(r, floor);
            previous = r;
            PreparedChange change{static_cast<Count>(payment), DecimalOf(r), 0};
            const std::string where = at("adjustable.index", std::min(n, index.size() - 1), "");
            if (!c.rate(change.rate, who + " at payment " + std::to_string(payment), where,
                        out.term - static_cast<Count>(payment) + 1, change.i))
                return c.error;
            out.changes.push_back(change);
        }
    }
    std::sort(out.changes.begin(), out.changes.end(),
              [](const PreparedChange& x, const PreparedChange& y) { return x.payment < y.payment; });
    const Count lastChange = out.changes.empty() ? 1 : out.changes.back().payment;
    out.settledWithout = lastChange;
    out.settledWith = std::max(lastChange, lastChangeWith);

    if (plan.insurance) {
        const Insurance& ins = *plan.insurance;
        Real value = 0;
        std::int64_t valueCents = 0;
        if (!c.amount(ins.propertyValue, "Mortgage insurance", "property value", "insurance.property_value", false,
                      false, value, valueCents))
            return c.error;
        if (!c.amount(ins.monthly, "Mortgage insurance", "monthly premium", "insurance.monthly", false, true,
                      out.premium, out.premiumCents))
            return c.error;
        const ExactDecimal v = *ParseDecimal(ins.propertyValue.text);
        out.insured = true;
        out.share78 = ShareThreshold(v, 78);
        out.share80 = ShareThreshold(v, 80);
    }
    return std::nullopt;
}

}  // namespace qm::plan
