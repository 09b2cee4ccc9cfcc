#include "screens/schedule/schedule.h"

#include <charconv>
#include <cstdio>

#include "core/format.h"
#include "loan/amortization.h"
#include "screens/presumm/presumm.h"
#include "screens/pretarg/pretarg.h"
#include "screens/schedule/cents.h"

namespace qm::schedule {

namespace {

using RunsCalculation = Outcome (*)(const FieldTexts&, const RegionalSettings&, PrepaymentRuns&);

RunsCalculation runsCalculationOf(const ScreenDef& screen)
{
    if (&screen == &presumm::kScreen)
        return &presumm::PrepaySummaryCalculation;
    if (&screen == &pretarg::kScreen)
        return &pretarg::PrepayTargetCalculation;
    return nullptr;
}

const std::string& fieldText(const ScreenDef& screen, const FieldTexts& texts, const char* name)
{
    return texts[static_cast<std::size_t>(fieldIndex(screen.fields, name))];
}

// The run again, each month kept as a row.
ScheduleRun exactRun(const PrepaymentRuns& t, Which which)
{
    ScheduleRun run;
    run.model = Model::Exact;
    run.which = which;
    const bool with = which == Which::WithPrepayment;
    run.rows.reserve(static_cast<std::size_t>(with ? t.with.months : t.without.months));
    const RunResult r = AmortizationRun(
        t.loan, t.monthlyRate, t.payment, with ? t.prepay : t.withoutPrepay, with ? t.prepayStart : kNoPrepaymentStart,
        t.startIndex, [&](const MonthRecord& m) {
            run.rows.push_back({m.number, m.monthIndex, m.payment, m.interest, m.principal, m.prepayment, m.balance});
        });
    run.totalInterest = r.totalInterest;
    run.months = r.months;
    run.endIndex = r.endIndex;
    return run;
}

// The lender's statement: whole cents throughout. The month ends the run on
// the same rule as the exact run: the regular payment covers the balance.
ScheduleRun lenderRun(const PrepaymentRuns& t, Which which, std::int64_t loan, std::int64_t prepay,
                      const ExactDecimal& rate, const char* neverPaidOff)
{
    ScheduleRun run;
    run.model = Model::Lender;
    run.which = which;
    const bool with = which == Which::WithPrepayment;
    const Count start = with ? t.prepayStart : kNoPrepaymentStart;
    const std::int64_t payment = CentsOf(t.payment);
    std::int64_t balance = loan;
    std::int64_t total = 0;
    Count m = 0;
    // Within a month or so of the exact run.
    run.rows.reserve(static_cast<std::size_t>(with ? t.with.months : t.without.months) + 2);
    for (;;) {
        ++m;
        const std::int64_t interest = MonthlyInterestCents(balance, rate);
        Row row{m, static_cast<Count>(std::int64_t{t.startIndex} + m - 1), 0, static_cast<Real>(interest), 0, 0, 0};
        if (payment >= balance) {
            row.payment = static_cast<Real>(balance + interest);
            row.principal = static_cast<Real>(balance);
            balance = 0;
        } else {
            const std::int64_t principal = payment - interest;
            const std::int64_t extra = with && m >= start ? prepay : 0;
            if (principal + extra <= 0 || m == kMaxRunMonths) {
                run.rows.clear();
                run.message = neverPaidOff;
                return run;
            }
            row.payment = static_cast<Real>(payment);
            row.principal = static_cast<Real>(principal);
            const std::int64_t applied = principal + extra >= balance ? balance - principal : extra;
            row.prepayment = static_cast<Real>(applied);
            balance -= principal + applied;
        }
        row.balance = static_cast<Real>(balance);
        total += interest;
        run.rows.push_back(row);
        if (balance == 0)
            break;
    }
    run.totalInterest = static_cast<Real>(total);
    run.months = m;
    run.endIndex = static_cast<Count>(std::int64_t{t.startIndex} + m - 1);
    return run;
}

}  // namespace

Real ScheduleRun::dollars(Real amount) const { return inCents() ? amount * kOneHundredth : amount; }

const ScheduleRun& Schedule::run(Model model, Which which) const
{
    if (model == Model::Exact)
        return which == Which::WithPrepayment ? exactWith : exactWithout;
    return which == Which::WithPrepayment ? lenderWith : lenderWithout;
}

bool HasSchedule(const ScreenDef& screen) { return runsCalculationOf(screen) != nullptr; }

Schedule BuildSchedule(const ScreenDef& screen, const FieldTexts& texts, const RegionalSettings& settings)
{
    Schedule s;
    s.screen = &screen;
    s.texts = texts;
    s.exactWithout.which = s.lenderWithout.which = Which::WithoutPrepayment;
    s.lenderWith.model = s.lenderWithout.model = Model::Lender;
    const RunsCalculation calculate = runsCalculationOf(screen);
    if (!calculate)
        return s;
    s.outcome = calculate(texts, settings, s.terms);
    if (s.outcome.message)
        return s;

    // The same runs on the same values: they end as the screen's did.
    s.exactWithout = exactRun(s.terms, Which::WithoutPrepayment);
    s.exactWith = exactRun(s.terms, Which::WithPrepayment);

    // The lender's amounts come from the texts as typed; they converted, so
    // they read.
    const std::optional<ExactDecimal> rate = ReadExactDecimal(fieldText(screen, texts, "AnnRte"), settings);
    const std::optional<ExactDecimal> loan = ReadExactDecimal(fieldText(screen, texts, "LnBal"), settings);
    std::optional<std::int64_t> loanCents = loan ? ToCents(*loan) : std::nullopt;
    std::optional<std::int64_t> prepayCents;
    const char* neverPaidOff = kLoanTooSmall;
    if (&screen == &presumm::kScreen) {
        const std::optional<ExactDecimal> prepay = ReadExactDecimal(fieldText(screen, texts, "PreAmt"), settings);
        prepayCents = prepay ? ToCents(*prepay) : std::nullopt;
        neverPaidOff = presumm::kNeverPaidOff;
    } else {
        prepayCents = CentsOf(s.terms.prepay);  // whole dollars
    }
    if (!rate || !loanCents || !prepayCents) {
        s.lenderWith.message = s.lenderWithout.message = kLoanTooSmall;
        return s;
    }
    const std::int64_t loanAmount = loanCents.value_or(0);
    const std::int64_t prepayAmount = prepayCents.value_or(0);
    s.lenderWithout = lenderRun(s.terms, Which::WithoutPrepayment, loanAmount, 0, *rate, kLoanTooSmall);
    s.lenderWith = lenderRun(s.terms, Which::WithPrepayment, loanAmount, prepayAmount, *rate,
                             prepayAmount < 0 ? neverPaidOff : kLoanTooSmall);
    return s;
}

std::vector<YearRow> YearlyRows(const ScheduleRun& run)
{
    std::vector<YearRow> years;
    for (const Row& r : run.rows) {
        const Count year = YearOf(r.monthIndex);
        if (years.empty() || years.back().year != year)
            years.push_back({year, 0, 0, 0, 0, 0, 0});
        YearRow& y = years.back();
        ++y.payments;
        y.payment += r.payment;
        y.interest += r.interest;
        y.principal += r.principal;
        y.prepayment += r.prepayment;
        y.balance = r.balance;
    }
    return years;
}

Totals TotalsOf(const ScheduleRun& run)
{
    Totals t{run.totalInterest, 0, 0, run.months, run.endIndex};
    for (const Row& r : run.rows) {
        t.paid += r.payment + r.prepayment;
        t.principal += r.principal + r.prepayment;
    }
    return t;
}

std::string IsoMonth(Count monthIndex)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d", YearOf(monthIndex), MonthOf(monthIndex));
    return buf;
}

std::string MonthYearText(Count monthIndex)
{
    static constexpr const char* kNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    return std::string(kNames[MonthOf(monthIndex) - 1]) + " " + std::to_string(YearOf(monthIndex));
}

std::string PlainAmount(const ScheduleRun& run, Real amount)
{
    RegionalSettings plain;
    plain.thousandsSeparator = "";
    plain.decimalSeparator = ".";
    return FixedText(run.dollars(amount), 18, 2, plain);
}

std::string FullAmount(const ScheduleRun& run, Real amount)
{
    if (run.inCents()) {
        const auto cents = static_cast<long long>(amount);
        const unsigned long long magnitude =
            cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%s%llu.%02llu", cents < 0 ? "-" : "", magnitude / 100, magnitude % 100);
        return buf;
    }
    if (amount == 0)
        return "0";
    // 18 significant digits (nearest), written out without an exponent.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::scientific, 17);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t k = 0; k < e; ++k)
        if (text[k] >= '0' && text[k] <= '9')
            digits += text[k];
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    std::string out = text[0] == '-' ? "-" : "";
    if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= static_cast<int>(digits.size())) {
        out += digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

std::string CsvText(const ScheduleRun& run)
{
    std::string out;
    for (std::size_t k = 0; k < std::size(kColumns); ++k)
        out += std::string(k ? "," : "") + kColumns[k];
    out += "\r\n";
    for (const Row& r : run.rows) {
        out += std::to_string(r.number) + "," + IsoMonth(r.monthIndex);
        for (const Real v : {r.payment, r.interest, r.principal, r.prepayment, r.balance})
            out += "," + PlainAmount(run, v);
        out += "\r\n";
    }
    return out;
}

}  // namespace qm::schedule
