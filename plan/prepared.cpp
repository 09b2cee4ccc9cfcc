/*
 * Checks a Plan and turns it into a Prepared, the form the month loop reads. It carries the loan's
 * amount in dollars and cents, the term, the first month, the monthly rate, each extra, the recast
 * payments and the rate changes sorted by payment, and the insurance thresholds. A Checker keeps
 * the first failure, and Prepare returns at the first problem with a message and a key path.
 * Prepare also works out settledWithout and settledWith: the payment from which the plan no longer
 * changes the rate, the payment or the extras, without extras and with them.
 */
#include "plan/prepared.h"

#include <algorithm>
#include <limits>
#include <string>

#include "loan/fault.h"
#include "loan/formulas.h"
#include "loan/limits.h"

namespace qm::plan {

namespace {

// The limits as the messages show them.
constexpr long long kLoanLimitWhole = static_cast<long long>(kLoanLimit);
constexpr long long kRateLimitPercent = static_cast<long long>(kRateLimit * 100);

// Builds a key path for messages. For example ("extra", 2, "amount") gives "extra[2].amount". An
// empty key adds no dot, so ("adjustable.index", 0, "") gives "adjustable.index[0]".
std::string at(const char* list, std::size_t k, const char* key)
{
    return std::string(list) + "[" + std::to_string(k) + "]" + (key[0] ? "." : "") + key;
}

// The kind's name in messages, translated in the "extra payment" context. The last return is
// reached only for a value outside the enum.
Message kindName(ExtraKind kind)
{
    switch (kind) {
    case ExtraKind::Monthly: return SayIn("extra payment", "every month");
    case ExtraKind::Yearly: return SayIn("extra payment", "every year");
    case ExtraKind::Once: return SayIn("extra payment", "once");
    case ExtraKind::TwoWeeks: return SayIn("extra payment", "every two weeks");
    }
    return AsIs("");
}

// Reads the checks' values in order; the first failure is kept.
struct Checker {
    // Only the first failure is stored, so the message points at the earliest bad value even when
    // later checks also fail.
    std::optional<PlanError> error;

    // Returns false so that a check can end with return fail(...).
    bool fail(Message message, std::string where)
    {
        if (!error)
            error = PlanError{std::move(message), std::move(where)};
        return false;
    }

    // `what` names the value with its article ("the amount"), as it starts a clause.
    std::optional<ExactDecimal> decimal(const Decimal& d, const Message& who, const char* what,
                                        const std::string& where)
    {
        std::optional<ExactDecimal> v = ParseDecimal(d.text);
        // A failed parse records the message and still returns empty, so the caller can simply
        // return c.error.
        if (!v)
            fail(Say("%s: %s \"%s\" is not a decimal number", {who, Say(what), AsIs(d.text)}), where);
        return v;
    }

    // An amount in dollars, at most the loan limit in size.
    bool amount(const Decimal& d, const Message& who, const char* what, const std::string& where,
                bool mayBeNegative, bool mayBeZero, Real& dollars, std::int64_t& cents)
    {
        const std::optional<ExactDecimal> v = decimal(d, who, what, where);
        if (!v)
            return false;
        const std::optional<Real> r = RealOf(*v);
        // The size is checked on the binary value, in both signs, before the sign and zero rules.
        if (!r || *r > kLoanLimit || *r < -kLoanLimit)
            return fail(Say("%s: %s is past %s", {who, Say(what), Figure(kLoanLimitWhole)}), where);
        if (!mayBeNegative && *r < 0)
            return fail(Say("%s: %s must not be negative", {who, Say(what)}), where);
        // Written as !(r > 0) so that 0 and -0 both fail. Extras pass true for both flags, so any
        // amount within the limit is allowed there, zero and negative included.
        if (!mayBeZero && !(*r > 0))
            return fail(Say("%s: %s must be greater than 0", {who, Say(what)}), where);
        dollars = *r;
        // The cents come from the exact decimal, not from the binary value, so they follow the
        // written digits.
        cents = ToCents(*v).value_or(0);
        return true;
    }

    // A rate in percent within the screens' limits, with a payment that can
    // be formed over `months` (a rate so small that 1 + i rounds to 1 cannot).
    bool rate(const ExactDecimal& v, const Message& who, const std::string& where, Count months, Real& i)
    {
        const std::optional<Real> r = RealOf(v);
        if (!r || !(*r > 0))
            return fail(Say("%s: the interest rate must be greater than 0", {who}), where);
        // The percent becomes a fraction before it is compared with kRateLimit. For example, "4.5"
        // gives 0.045. kRateLimitPercent is that limit times 100, used only for the message.
        const Real fraction = *r * kOneHundredth;
        if (fraction > kRateLimit)
            return fail(Say("%s: the interest rate limit is %s percent", {who, Figure(kRateLimitPercent)}), where);
        i = MonthlyRate(fraction);
        // A trial payment on 1 dollar over `months`: if the formula throws, this rate cannot form
        // a payment over that span. The value itself is discarded.
        try {
            (void)LevelPayment(1, i, months);
        } catch (const ArithmeticFault&) {
            return fail(Say("%s: the interest rate %s is too small to compute a payment",
                            {who, DecimalFigure(DecimalText(v))}),
                        where);
        }
        return true;
    }

    std::optional<FixedValue> fixed(const Decimal& d, const Message& who, const char* what,
                                    const std::string& where)
    {
        const std::optional<ExactDecimal> v = decimal(d, who, what, where);
        if (!v)
            return std::nullopt;
        // FixedOf refuses a decimal with more digits than the fixed form holds; the message names
        // kFixedDecimals as that bound.
        const std::optional<FixedValue> f = FixedOf(*v);
        if (!f)
            fail(Say("%s: %s must have at most %s digits before and after the decimal point",
                     {who, Say(what), Figure(kFixedDecimals)}),
                 where);
        return f;
    }
};

// The day number of a civil date (proleptic Gregorian), days since 1970-01-01.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counts years from March so that the leap day falls at a year's end; an era of 400 years is
    // 146097 days. For 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, so 4 ×
    // 146097 + 135080 - 719468 = 0.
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
    // Scans the term's payments in order and returns the first one whose month matches and whose
    // year lies within from to `to`; an absent `to` has no upper bound.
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
    // Month indexes here are year × 12 + month. With the first payment in 2026-01 (index 24313),
    // March of 2040 is index 24483, which is payment 171. An end before the first payment gives 0.
    const long long index = static_cast<long long>(*e.to) * 12 + e.month;
    return static_cast<Count>(std::max<long long>(0, index - firstPayment + 1));
}

}  // namespace

long long FirstDayOf(Count monthIndex)
{
    // The day number of the month's 1st. Prepare uses it for firstDay, the origin of the
    // every-two-weeks schedule.
    return daysFromCivil(PlanYearOf(monthIndex), static_cast<unsigned>(PlanMonthOf(monthIndex)), 1);
}

std::optional<PlanError> Prepare(const Plan& plan, Prepared& out)
{
    Checker c;
    // Reset first so that no value from an earlier plan remains in `out`.
    out = Prepared{};
    const Loan& loan = plan.loan;

    // The loan, field by field.
    const Message theLoan = Say("Loan");
    // The loan amount must be neither negative nor zero.
    if (!c.amount(loan.amount, theLoan, N_("the amount"), "loan.amount", false, false, out.amount, out.amountCents))
        return c.error;
    if (loan.term < 1 || loan.term > kTermLimitMonths)
        return PlanError{Say("Loan: the term must be %s to %s months", {Figure(1), Figure(kTermLimitMonths)}),
                         "loan.term"};
    out.term = loan.term;
    // 13 is January of year 1 in year × 12 + month indexes.
    if (loan.firstPayment < 13 || loan.firstPayment > kLastPlanMonth)
        // TRANSLATORS: years stay without a thousands separator.
        return PlanError{Say("Loan: the first payment's year must be 1 to 9999"), "loan.first_payment"};
    // The term's last payment must fall within the range as well. The sum is taken in long long,
    // so a large term cannot overflow Count.
    if (static_cast<long long>(loan.firstPayment) + loan.term - 1 > kLastPlanMonth)
        return PlanError{Say(kPastLastMonth), "loan.first_payment"};
    out.firstPayment = loan.firstPayment;
    const std::optional<ExactDecimal> rate = c.decimal(loan.rate, theLoan, N_("the interest rate"), "loan.rate");
    // The loan's rate must be able to form a payment over the whole term.
    if (!rate || !c.rate(*rate, theLoan, "loan.rate", out.term, out.i))
        return c.error;
    out.rate = *rate;

    // Bounds the extras and the written rate changes together; the changes an adjustable rate
    // generates are not counted here. The key path names "extra" when the extras alone pass the
    // bound.
    if (plan.extras.size() + plan.rateChanges.size() > kMaxEvents)
        return PlanError{Say("The plan has more than %s events", {Figure(static_cast<long long>(kMaxEvents))}),
                         plan.extras.size() > kMaxEvents ? "extra" : "rate_changes"};

    // The extra payments, in the plan's order.
    Count lastChangeWith = 1;
    for (std::size_t k = 0; k < plan.extras.size(); ++k) {
        const Extra& e = plan.extras[k];
        // TRANSLATORS: an extra payment counted from 1, and its kind: "Extra payment 2 (every month)".
        const Message who = Say("Extra payment %s (%s)", {Figure(static_cast<long long>(k) + 1), kindName(e.kind)});
        // Starts each extra with zero amounts, no range and no end; the month and the payment are
        // copied as written.
        PreparedExtra x{e.kind, 0, 0, 0, kNever, e.month, e.payment};
        if (e.kind == ExtraKind::TwoWeeks) {
            // Only one two-weeks extra is allowed. It has no amount of its own, because PlanMonths
            // pays half the regular payment. A third half-payment recurs in some months year after
            // year, so with extras the plan never settles.
            if (out.twoWeeks)
                return PlanError{Say("%s: the plan already pays every two weeks", {who}), at("extra", k, "every")};
            out.twoWeeks = true;
            lastChangeWith = kNever;  // a third half-payment comes with some months, year after year
            out.extras.push_back(x);
            continue;
        }
        std::int64_t cents = 0;
        // Extra amounts may be negative or zero.
        if (!c.amount(e.amount, who, N_("the amount"), at("extra", k, "amount"), true, true, x.amount, cents))
            return c.error;
        x.cents = static_cast<Real>(cents);
        switch (e.kind) {
        case ExtraKind::Monthly:
            // A monthly extra must start within the term; its end may lie past the term or be
            // absent.
            if (e.from < 1 || e.from > out.term)
                return PlanError{Say("%s: the first payment must be %s to %s, the loan's term",
                                     {who, Figure(1), Figure(out.term)}),
                                 at("extra", k, "from")};
            if (e.to && *e.to < e.from)
                return PlanError{Say("%s: the last payment is before the first", {who}), at("extra", k, "to")};
            x.from = e.from;
            x.to = e.to ? *e.to : kNever;
            // With no end, the months stay the same from `from` on; with an end, from the payment
            // after it. For example, from 61 to 120 settles at 121.
            lastChangeWith = std::max(lastChangeWith, x.to == kNever ? x.from : std::max(x.from, x.to + 1));
            break;
        case ExtraKind::Yearly:
            if (e.month < 1 || e.month > 12)
                return PlanError{Say("%s: the month must be %s to %s", {who, Figure(1), Figure(12)}),
                                 at("extra", k, "month")};
            if (e.to && *e.to < e.from)
                return PlanError{Say("%s: the last year is before the first", {who}), at("extra", k, "to")};
            // Refused when no month of the term matches the extra's month and years.
            if (firstYearlyPayment(e, out.firstPayment, out.term) == 0)
                return PlanError{Say("%s: no payment of the loan's term falls in those months", {who}),
                                 at("extra", k, "from")};
            x.from = e.from;
            x.to = e.to ? *e.to : kNever;
            // An open-ended yearly extra recurs every year, so it never settles; one with an end
            // settles after its last payment, even past the term.
            lastChangeWith = std::max(lastChangeWith, e.to ? lastYearlyPayment(e, out.firstPayment) + 1 : kNever);
            break;
        case ExtraKind::Once:
            if (e.payment < 1 || e.payment > out.term)
                return PlanError{Say("%s: the payment must be %s to %s, the loan's term",
                                     {who, Figure(1), Figure(out.term)}),
                                 at("extra", k, "payment")};
            // A recast after payment p recomputes before p + 1 over term - p months, which is zero
            // after the last payment.
            if (e.recast && e.payment == out.term)
                return PlanError{Say("%s: a recast after the term's last payment leaves no months to pay over", {who}),
                                 at("extra", k, "recast")};
            if (e.recast)
                out.recasts.push_back(e.payment);
            // The payment changes at the extra's own payment, and with a recast also at the next
            // payment, where it is recomputed. So payment 61 with a recast settles at 63.
            lastChangeWith = std::max(lastChangeWith, e.payment + 1 + (e.recast ? 1 : 0));
            break;
        case ExtraKind::TwoWeeks: break;
        }
        out.extras.push_back(x);
    }
    // PlanMonths walks the recasts with one cursor, comparing recasts[next] + 1 with the month, so
    // they must be in order. Two once-extras recast at the same payment count as one recast.
    std::sort(out.recasts.begin(), out.recasts.end());
    out.recasts.erase(std::unique(out.recasts.begin(), out.recasts.end()), out.recasts.end());
    out.firstDay = FirstDayOf(out.firstPayment);

    // Rate changes, explicit or adjustable.
    if (plan.adjustable && !plan.rateChanges.empty())
        return PlanError{Say("Adjustable rate: a plan with an adjustable rate cannot have rate changes too"),
                         "adjustable"};
    // Each written change must fall within the term, and its rate must form a payment over the
    // months left from it.
    for (std::size_t k = 0; k < plan.rateChanges.size(); ++k) {
        const RateChange& r = plan.rateChanges[k];
        const Message who = Say("Rate change %s", {Figure(static_cast<long long>(k) + 1)});
        if (r.payment < 1 || r.payment > out.term)
            return PlanError{Say("%s: the payment must be %s to %s, the loan's term",
                                 {who, Figure(1), Figure(out.term)}),
                             at("rate_changes", k, "payment")};
        const std::optional<ExactDecimal> v =
            c.decimal(r.rate, who, N_("the interest rate"), at("rate_changes", k, "rate"));
        PreparedChange change{r.payment, {}, 0};
        if (!v || !c.rate(*v, who, at("rate_changes", k, "rate"), out.term - r.payment + 1, change.i))
            return c.error;
        change.rate = *v;
        // Two changes at one payment are refused, because PlanMonths takes at most one change per
        // payment.
        for (const PreparedChange& earlier : out.changes)
            if (earlier.payment == r.payment)
                return PlanError{Say("%s: another rate change is at payment %s", {who, Figure(r.payment)}),
                                 at("rate_changes", k, "payment")};
        out.changes.push_back(change);
    }
    if (plan.adjustable) {
        const Adjustable& a = *plan.adjustable;
        const Message who = Say("Adjustable rate");
        if (a.firstChange < 1 || a.firstChange > out.term)
            return PlanError{Say("%s: the first change must be at payment %s to %s, the loan's term",
                                 {who, Figure(1), Figure(out.term)}),
                             "adjustable.first_change"};
        if (a.every < 1 || a.every > kTermLimitMonths)
            return PlanError{Say("%s: the rate changes every %s to %s payments",
                                 {who, Figure(1), Figure(kTermLimitMonths)}),
                             "adjustable.every"};
        if (a.index.empty())
            return PlanError{Say("%s: the index needs at least one value", {who}), "adjustable.index"};
        std::vector<FixedValue> index;
        for (std::size_t k = 0; k < a.index.size(); ++k) {
            const std::optional<FixedValue> v =
                c.fixed(a.index[k], who, N_("the index value"), at("adjustable.index", k, ""));
            if (!v)
                return c.error;
            index.push_back(*v);
        }
        const std::optional<FixedValue> margin = c.fixed(a.margin, who, N_("the margin"), "adjustable.margin");
        if (!margin)
            return c.error;
        // The outer optional is empty when a failure was recorded in c. The inner one is empty
        // when the cap is absent, and then it limits nothing.
        const auto cap = [&](const std::optional<Decimal>& d, const char* what,
                             const char* where) -> std::optional<std::optional<FixedValue>> {
            if (!d)
                return std::optional<FixedValue>{};
            const std::optional<FixedValue> v = c.fixed(*d, who, what, where);
            if (!v)
                return std::nullopt;
            if (*v < 0) {
                c.fail(Say("%s: %s must not be negative", {who, Say(what)}), where);
                return std::nullopt;
            }
            return v;
        };
        const auto firstCap = cap(a.firstCap, N_("the first cap"), "adjustable.first_cap");
        if (!firstCap)
            return c.error;
        const auto periodicCap = cap(a.periodicCap, N_("the periodic cap"), "adjustable.periodic_cap");
        if (!periodicCap)
            return c.error;
        const auto lifetimeCap = cap(a.lifetimeCap, N_("the lifetime cap"), "adjustable.lifetime_cap");
        if (!lifetimeCap)
            return c.error;
        // Without a floor, the margin serves as the floor.
        FixedValue floor = *margin;
        if (a.floor) {
            const std::optional<FixedValue> f = c.fixed(*a.floor, who, N_("the floor"), "adjustable.floor");
            if (!f)
                return c.error;
            floor = *f;
        }
        const std::optional<FixedValue> step = c.fixed(a.roundTo, who, N_("the rounding step"), "adjustable.round_to");
        if (!step)
            return c.error;
        // RoundToStep needs a step greater than 0.
        if (*step <= 0)
            return PlanError{Say("%s: the rounding step must be greater than 0", {who}), "adjustable.round_to"};
        // The loan's rate is where the caps start from, so it must fit the fixed form too.
        const std::optional<FixedValue> initial = FixedOf(out.rate);
        if (!initial)
            return PlanError{Say("%s: the loan's rate must have at most %s digits before and after the decimal point",
                                 {who, Figure(kFixedDecimals)}),
                             "loan.rate"};
        // The ceiling exists only when a lifetime cap is given; a floor above it would leave no
        // rate between the two.
        const std::optional<FixedValue> ceiling =
            *lifetimeCap ? std::optional<FixedValue>(*initial + **lifetimeCap) : std::nullopt;
        if (ceiling && floor > *ceiling)
            return PlanError{Say("%s: the floor is above the loan's rate plus the lifetime cap", {who}),
                             "adjustable.floor"};
        FixedValue previous = *initial;
        std::size_t n = 0;
        // Changes fall at firstChange, then every `every` payments through the term; the index
        // values are used in turn, and the last one repeats. Example: rate 4.5, index 4.10, margin
        // 2.75, step 0.125 gives 6.875. A first cap of 2 holds it to 6.5; with a periodic cap of
        // 2, the next change reaches 6.875.
        for (long long payment = a.firstChange; payment <= out.term; payment += a.every, ++n) {
            // index[n] + margin, rounded to the step (ties up), held within the
            // cap of the previous rate, then within the floor and the ceiling.
            FixedValue r = RoundToStep(index[std::min(n, index.size() - 1)] + *margin, *step);
            // The first change is held by the first cap and the later ones by the periodic cap; an
            // absent cap does not clamp.
            const std::optional<FixedValue>& within = n == 0 ? *firstCap : *periodicCap;
            if (within)
                r = std::clamp(r, previous - *within, previous + *within);
            if (ceiling)
                r = std::min(r, *ceiling);
            r = std::max(r, floor);
            previous = r;
            PreparedChange change{static_cast<Count>(payment), DecimalOf(r), 0};
            // The key path names the index value in use, so a rate that cannot form a payment
            // points there.
            const std::string where = at("adjustable.index", std::min(n, index.size() - 1), "");
            // Each generated rate is checked like a written one, over the months left from its
            // payment.
            if (!c.rate(change.rate, Say("Adjustable rate at payment %s", {Figure(payment)}), where,
                        out.term - static_cast<Count>(payment) + 1, change.i))
                return c.error;
            out.changes.push_back(change);
        }
    }
    // Written changes come in the plan's order, and PlanMonths reads them with one cursor. Their
    // payments are distinct, so the sort's order is fully determined.
    std::sort(out.changes.begin(), out.changes.end(),
              [](const PreparedChange& x, const PreparedChange& y) { return x.payment < y.payment; });
    // With no changes, the months stay the same from payment 1. With extras, the later of the last
    // change and the extras' own settling point applies.
    const Count lastChange = out.changes.empty() ? 1 : out.changes.back().payment;
    out.settledWithout = lastChange;
    out.settledWith = std::max(lastChange, lastChangeWith);

    if (plan.insurance) {
        const Insurance& ins = *plan.insurance;
        Real value = 0;
        std::int64_t valueCents = 0;
        const Message who = Say("Mortgage insurance");
        // The property value must be greater than 0; the premium may be 0.
        if (!c.amount(ins.propertyValue, who, N_("the property value"), "insurance.property_value", false, false,
                      value, valueCents))
            return c.error;
        if (!c.amount(ins.monthly, who, N_("the monthly premium"), "insurance.monthly", false, true, out.premium,
                      out.premiumCents))
            return c.error;
        // This parse cannot fail: c.amount above already parsed the same text.
        const ExactDecimal v = *ParseDecimal(ins.propertyValue.text);
        out.insured = true;
        // The thresholds are formed from the exact property value, not from its binary value.
        out.share78 = ShareThreshold(v, 78);
        out.share80 = ShareThreshold(v, 80);
    }
    return std::nullopt;
}

}  // namespace qm::plan
