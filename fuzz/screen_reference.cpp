/*
 * Computes the outcome each of five loan screens should show, on its own terms: field texts go
 * through the reference grammars, every arithmetic step is one long double operation that throws a
 * Fault instead of producing a non-finite value, and results are rendered in United States
 * currency and number formats. referenceScreen picks a field table and a calculation by screen id
 * and runs it with a Reader and an Out. Reader keeps a sticky failure flag, so each calculation
 * reads all its fields and then checks the flag once. Out appends writes in order, and a warning
 * throws Stop, so writes made before it stay in the outcome.
 */
#include "fuzz/screen_reference.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "fuzz/reference.h"

namespace qm::ref {
namespace {

using X = long double;

// ---- arithmetic: one rounded operation each, faults read from the values ----

struct Fault {
    // Carried by the throw from the arithmetic helpers up to referenceScreen, which copies it into
    // the outcome's fault.
    FaultKind kind;
};

// Any infinite or NaN result becomes an Overflow fault, so no non-finite value reaches a later
// step or a format.
X finite(X v)
{
    if (!std::isfinite(v))
        throw Fault{FaultKind::Overflow};
    return v;
}
X add(X a, X b) { return finite(a + b); }
X sub(X a, X b) { return finite(a - b); }
X mul(X a, X b) { return finite(a * b); }
// The zero check comes before dividing, so 0/0 reports InvalidOperation and x/0 reports
// DivisionByZero rather than reaching finite() as NaN or infinity.
X div(X a, X b)
{
    if (b == 0)
        throw Fault{a == 0 ? FaultKind::InvalidOperation : FaultKind::DivisionByZero};
    return finite(a / b);
}
// Zero and negative arguments are faulted here; the log of a positive finite value is finite, so
// the result skips finite().
X ln(X x)
{
    if (x == 0)
        throw Fault{FaultKind::DivisionByZero};
    if (x < 0)
        throw Fault{FaultKind::InvalidOperation};
    return logl(x);
}
// Overflow of expl is faulted; underflow to zero passes as a value.
X ex(X x) { return finite(expl(x)); }

// The stored constants: the extended values nearest these decimals.
constexpr X kHundredth = 0.01L;
// One division rounded to extended precision, not exactly one twelfth.
constexpr X kTwelfth = 1.0L / 12;
constexpr X kThousandth = 0.001L;

// (1 + i)^k as exp(k ln(1 + i)).
X power(X i, long long k) { return ex(mul(ln(add(1, i)), static_cast<X>(k))); }
// The level payment principal·i / (1 − (1+i)^−n). With i = 0 the power is 1, d is 0 and
// principal·0 is 0, so div faults with InvalidOperation; callers warn on non-positive rates before
// getting here.
X levelPayment(X principal, X i, long long n)
{
    const X d = sub(1, power(i, -n));
    return div(mul(principal, i), d);
}
// deposit·((1+i)^n − 1)/i; a rate of exactly zero gives 0/0 and an InvalidOperation fault.
X futureValue(X deposit, X i, long long n) { return div(mul(sub(power(i, n), 1), deposit), i); }

// ---- result formats, United States settings ---------------------------------

// The digits of |v| kept by the format, as (integer digits, decimals), or the
// scientific form when the integer part has more than `limit` digits.
struct Rendered {
    // text is only filled for the scientific form; whole and decimals only for the positional one.
    bool scientific = false;
    std::string whole, decimals, text;
};

// Rounds first, then decides: exponent10 ≥ limit means the integer part has more than `limit`
// digits, so with limit 18 a value rounding to 10^18 (19 digits) is scientific. The sign is taken
// from v, so −0 prints no minus.
Rendered render(X v, int precision, int decimals, int limit)
{
    const DecimalDigits d = formatRounding(exactDigits(std::fabs(v)), precision, decimals);
    Rendered r;
    if (!d.digits.empty() && d.exponent10 >= limit) {
        r.scientific = true;
        r.text = std::string(v < 0 ? "-" : "") + d.digits[0];
        if (d.digits.size() > 1)
            r.text += "." + d.digits.substr(1);
        r.text += "E" + std::to_string(d.exponent10);
        return r;
    }
    // Positions outside the kept digits read as '0'. Example: digits "125", exponent10 1 (12.5),
    // decimals 2: powers 1 and 0 give "12", power −1 gives '5', power −2 has index 3, past the
    // end, so "50".
    auto digitAt = [&](int power) {  // the digit standing for 10^power
        const int index = d.exponent10 - power;
        return !d.digits.empty() && index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    };
    // Values below one, and zero, still show a single "0" before the point.
    if (d.digits.empty() || d.exponent10 < 0)
        r.whole = "0";
    else
        for (int p = d.exponent10; p >= 0; --p)
            r.whole += digitAt(p);
    for (int p = -1; p >= -decimals; --p)
        r.decimals += digitAt(p);
    return r;
}

// Commas go before each position whose distance from the right end is a multiple of three:
// "1234567" gets them before index 1 and 4, giving "1,234,567". A negative is wrapped in
// parentheses and judged on v before rounding, so −0.001 prints "($0.00)". The scientific form
// comes back bare, without "$".
std::string currency(X v)
{
    const Rendered r = render(v, 18, 2, 18);
    if (r.scientific)
        return r.text;
    std::string grouped;
    for (std::size_t i = 0; i < r.whole.size(); ++i) {
        if (i > 0 && (r.whole.size() - i) % 3 == 0)
            grouped += ',';
        grouped += r.whole[i];
    }
    const std::string n = "$" + grouped + "." + r.decimals;
    return v < 0 ? "(" + n + ")" : n;
}

// The scientific threshold equals the precision, so with precision 3 any value whose rounded
// digits start at 10^3 or above prints as scientific. With decimals 0 no point is printed.
std::string fixed(X v, int precision, int decimals)
{
    const Rendered r = render(v, precision, decimals, precision);
    if (r.scientific)
        return r.text;
    return std::string(v < 0 ? "-" : "") + r.whole + (decimals > 0 ? "." + r.decimals : "");
}

std::string whole(long long v) { return std::to_string(v); }

// ---- fields -------------------------------------------------------------------

enum class Kind { Integer, Real, YesNo };
// name is the key looked up in NamedTexts; defaultText stands in when the texts lack that key.
struct Field {
    const char* name;
    const char* defaultText;
    int maxLength;  // 0: none
    Kind kind;
};

// failed is sticky: after the first integer or real field that does not parse or does not fit,
// later integer and real reads return 0 without parsing. yes() ignores and never sets it.
// mostSearchTrials bounds the qualify search only.
struct Reader {
    const std::vector<Field>& fields;
    const NamedTexts& texts;
    long long mostSearchTrials = kQuickSearchTrials;
    bool failed = false;

    // Linear search; the names asked for are literals in this file's own calculations, so a miss
    // aborts rather than returning a default.
    const Field& field(std::string_view name) const
    {
        for (const Field& f : fields)
            if (name == f.name)
                return f;
        std::abort();  // a name missing from the reference's own table
    }
    // A supplied text wins even when empty; only a missing key falls back to the default.
    std::string text(std::string_view name) const
    {
        const auto it = texts.find(name);
        return it != texts.end() ? it->second : field(name).defaultText;
    }
    // Counts UTF-8 characters as bytes that are not continuation bytes. A text longer than the
    // limit fails the field instead of being cut: ten digits in "esp" (limit 9) fail.
    bool fits(std::string_view name, const std::string& t) const
    {
        const int limit = field(name).maxLength;
        std::size_t characters = 0;
        for (const char c : t)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return limit <= 0 || characters <= static_cast<std::size_t>(limit);
    }
    // The int32 result is widened to long long, so sums of several fields and term·12 cannot
    // overflow.
    long long integer(std::string_view name)
    {
        if (failed)
            return 0;
        const std::string t = text(name);
        // A text that is too long is treated like one that does not parse.
        const auto v = fits(name, t) ? referenceInteger(t) : std::nullopt;
        failed = !v;
        return v.value_or(0);
    }
    // Parses with "." as separator, then converts the exact digits and exponent; an exponent too
    // large for extended range yields infinity from strtold and fails the field, while an
    // underflow to zero or a subnormal is accepted.
    X real(std::string_view name)
    {
        if (failed)
            return 0;
        const std::string t = text(name);
        const auto exact = fits(name, t) ? referenceRealGrammar(t, ".") : std::nullopt;
        if (!exact) {
            failed = true;
            return 0;
        }
        // Zero skips strtold and keeps its sign.
        if (exact->digits.empty())
            return exact->negative ? -0.0L : 0.0L;
        // strtold rounds correctly; no decimal point, so no locale enters.
        const std::string spelled = (exact->negative ? "-" : "") + exact->digits + "e" + std::to_string(exact->exponent10);
        const X v = std::strtold(spelled.c_str(), nullptr);
        failed = !std::isfinite(v);
        return failed ? 0 : v;
    }
    // Only a single y, Y, n or N is accepted; "yes" or " y" give nullopt, and the caller decides
    // the warning.
    std::optional<bool> yes(std::string_view name) const
    {
        const std::string t = text(name);
        if (t == "y" || t == "Y")
            return true;
        if (t == "n" || t == "N")
            return false;
        return std::nullopt;
    }
};

// Caught without action in referenceScreen: the warning already stored in Out is the outcome.
struct Stop {};  // a warning ends the calculation

// writes may hold the same label more than once; each call appends.
struct Out {
    ExpectedOutcome o;
    void write(const char* label, std::string text) { o.writes.emplace_back(label, std::move(text)); }
    [[noreturn]] void warn(std::string text)
    {
        o.warning = std::move(text);
        throw Stop{};
    }
};

// ---- Selling --------------------------------------------------------------------

const std::vector<Field> kSellingFields = {
    {"esp", "180000", 9, Kind::Integer}, {"rec", "7", 0, Kind::Real},        {"fsbo", "0", 8, Kind::Integer},
    {"lf", "0", 8, Kind::Integer},       {"rqfs", "0", 8, Kind::Integer},    {"cmb", "121000", 9, Kind::Integer},
    {"omhe", "5100", 9, Kind::Integer},
};

// Defaults trace as: commission 180000 × (7 × 0.01) ≈ 12,600, costs 0+0+121000+5100+0 = 126,100,
// net 180000 − 12600 − 126100 = 41,300.
void selling(Reader& in, Out& out)
{
    const long long P = in.integer("esp");
    const X f = mul(in.real("rec"), kHundredth);
    const long long a1 = in.integer("fsbo"), a2 = in.integer("lf"), a3 = in.integer("rqfs"), a4 = in.integer("cmb"),
                    a5 = in.integer("omhe");
    // Must precede the value checks, because failed fields were read as 0 and would otherwise trip
    // "greater than 0" with the wrong message.
    if (in.failed)
        out.warn("Please check your input. All fields must be numeric. Estimated Selling Price must be greater than "
                 "0. The Agents commission percent can include a decimal but NOT a percent sign.");
    if (P <= 0)
        out.warn("Estimated Selling Price must be greater than 0");
    out.write("oesp", currency(static_cast<X>(P)));
    const X C = mul(static_cast<X>(P), f);
    out.write("comm", currency(C));
    // Integer sum in long long, exact; only the net involves rounding, in two subtractions.
    const long long S = a2 + a1 + a4 + a5 + a3;
    out.write("poc", currency(static_cast<X>(S)));
    out.write("net", currency(sub(sub(static_cast<X>(P), C), static_cast<X>(S))));
}

// ---- Refinance --------------------------------------------------------------------

const std::vector<Field> kRefinanceFields = {
    {"cmb", "120000", 8, Kind::Integer}, {"crt", "8.75", 6, Kind::Real},   {"term", "30", 2, Kind::Integer},
    {"Eapp", "170000", 8, Kind::Integer}, {"coper", "75", 3, Kind::Real},  {"ncoper", "80", 3, Kind::Real},
    {"cpi", "944", 6, Kind::Integer},    {"cti", "225", 6, Kind::Integer}, {"cmip", "25", 6, Kind::Integer},
    {"mhe", "110", 6, Kind::Integer},    {"lar", "120000", 8, Kind::Integer}, {"nrt", "7", 6, Kind::Real},
    {"ntrm", "30", 2, Kind::Integer},    {"pts", "1.5", 8, Kind::Real},    {"cce", "2500", 8, Kind::Integer},
    {"ccind", "y", 3, Kind::YesNo},      {"coli", "y", 1, Kind::YesNo},
};

// Checks run in a fixed order and the first failing one is the only warning; the two Y/N fields
// are checked after all numeric ones, cashout before closing costs.
void refinance(Reader& in, Out& out)
{
    const long long P = in.integer("cmb");
    const X currentRate = mul(in.real("crt"), kHundredth);
    const long long currentTerm = in.integer("term");
    const long long A = in.integer("Eapp");
    const X c1 = mul(in.real("coper"), kHundredth);
    const X c2 = mul(in.real("ncoper"), kHundredth);
    const long long cpi = in.integer("cpi"), cti = in.integer("cti"), cmip = in.integer("cmip"),
                    mhe = in.integer("mhe"), R = in.integer("lar");
    const X rn = mul(in.real("nrt"), kHundredth);
    const X q = mul(in.real("pts"), kHundredth);
    const long long N = in.integer("ntrm") * 12;
    const long long C = in.integer("cce");
    if (in.failed)
        out.warn("Please check your input. All fields except the Y/N questions must be numeric. Only the Current "
                 "Rate, New Rate and Pts(points) fields can include a decimal.  All other numbers should be rounded "
                 "off to the nearest whole dollar.");
    if (P <= 0)
        out.warn("Current mortgage payoff must be greater than 0");
    if (!(currentRate > 0))
        out.warn("Current interest rate must be greater than 0");
    if (currentTerm <= 0)
        out.warn("Current term must be greater than 0");
    if (A <= 0)
        out.warn("Estimated appraisal must be greater than 0");
    if (!(c1 > 0))
        out.warn("Cashout loan percentage must be greater than 0");
    if (!(c2 > 0))
        out.warn("No-cashout loan percentage must be greater than 0");
    if (R <= 0)
        out.warn("Requested loan amount must be greater than 0");
    if (!(rn > 0))
        out.warn("New interest rate must be greater than 0");
    if (N <= 0)
        out.warn("New term must be greater than 0");
    const auto cashout = in.yes("coli");
    if (!cashout)
        out.warn("Cashout loan indicator must be Y or N");
    const auto included = in.yes("ccind");
    if (!included)
        out.warn("Closing cost indicator must be Y or N");

    // Both optionals hold values here, since an empty one has already thrown Stop.
    out.write("tccmsg", *included ? "included in loan" : "due at closing");
    // Closing costs are points on the requested amount plus the fixed estimate; defaults give
    // 120000 × 0.015 + 2500 ≈ 4,300.
    const X K = add(mul(static_cast<X>(R), q), static_cast<X>(C));
    out.write("tcc", currency(K));
    const X L1 = mul(static_cast<X>(A), c1);
    out.write("cola", currency(L1));
    const X L2 = mul(static_cast<X>(A), c2);
    out.write("ncola", currency(L2));
    const long long O = cpi + cti + cmip + mhe;
    out.write("pitihe", currency(static_cast<X>(O)));
    // With defaults M = 120000 + 4300 = 124,300, under the cashout limit 170000 × 0.75 = 127,500.
    const X M = *included ? add(static_cast<X>(R), K) : static_cast<X>(R);
    out.write("nma", currency(M));

    // The cent of slack lets M exceed the limit by up to 0.01 before the warning.
    if (*cashout && M > add(L1, kHundredth))
        out.warn("New mortgage amount (which may include closing costs) is greater than what is allowed for a cashout "
                 "loan. Raise the cashout loan percentage or lower the requested loan amount");
    if (!*cashout && M > add(L2, kHundredth))
        out.warn("New mortgage amount (which may include closing costs) is greater than what is allowed for a "
                 "non-cashout loan. Raise the non-cashout loan percentage or lower the requested loan amount");
    if (!*cashout && *included)
        out.warn("A loan that includes closing costs in the resulting mortgage is considered a cashout loan. Either "
                 "set the cashout indicator to Y or set the closing cost indicator to N");

    // Monthly rate is the annual fraction over twelve, over N = term·12 months.
    const X PI = levelPayment(M, mul(rn, kTwelfth), N);
    out.write("npi", currency(PI));
    // Below a loan-to-value of 0.805 only taxes count, otherwise taxes plus insurance; defaults
    // give 124300/170000 ≈ 0.731, so 225.
    const X TI = div(M, static_cast<X>(A)) < 0.805L ? static_cast<X>(cti) : static_cast<X>(cti + cmip);
    out.write("nti", currency(TI));
    const X outlay = add(TI, PI);
    out.write("npiti", currency(outlay));

    // Comes after the payment writes, so those stay in the outcome when this fires.
    if (R > P && !*cashout)
        out.warn("A loan that is greater than the current mortgage payoff is considered a cashout loan. Either set "
                 "the cashout indicator to Y or set the closing cost indicator to N");
    out.write("comsg", R > P ? "to homeowner" : "no cashout");
    out.write("cash", currency(static_cast<X>(R > P ? R - P : 0)));
    out.write("payoff", currency(static_cast<X>(R > P ? 0 : P - R)));
    // Months to recover closing costs from the monthly saving. Defaults: O = 1,304, outlay ≈ 225 +
    // 826.97, saving ≈ 252.03, 4300/252.03 ≈ 17.06, printed "17".
    if (outlay >= static_cast<X>(O))
        out.write("mtr", "N/A");
    else
        out.write("mtr", fixed(div(K, sub(static_cast<X>(O), outlay)), 3, 0));
}

// ---- the two prepayment screens -------------------------------------------------------

struct Run {
    // total is the interest paid; months counts every month run, including the last.
    X total;
    long long months;
    bool paidOff;
};

// One month after another until the balance is exactly 0; a month that pays
// no principal, or 100,000 months, means it never will be.
Run amortize(X balance, X i, X payment, X prepay, long long firstPrepaid)
{
    // q stays 0 until month firstPrepaid and is prepay from then on.
    X b = balance, total = 0, q = 0;
    long long m = 0;
    for (;;) {
        const X interest = mul(i, b);
        ++m;
        if (m >= firstPrepaid)
            q = prepay;
        X principal;
        bool stalls = false;
        // When the payment covers the balance, the whole balance plus interest is paid: b = 100,
        // interest 1 gives principal 101, rest −1, clamped to 0, and the 1 of interest is still
        // counted.
        if (payment >= b) {
            principal = add(b, interest);
        } else {
            principal = add(sub(payment, interest), q);
            // A payment plus prepayment not above the interest, including a negative prepayment,
            // cannot shrink the balance.
            stalls = principal <= 0;
        }
        const X rest = sub(b, principal);
        b = rest > 0 ? rest : 0;
        total = add(total, interest);
        if (b == 0)
            return {total, m, true};
        // Checked after the payoff test, so a loan paid off in its 100,000th month still counts as
        // paid.
        if (stalls || m == 100000)
            return {total, m, false};
    }
}

std::string rateOfReturn(X goal, X deposit, long long deposits)
{
    // limit 1000 is the rate fraction for 100,000 percent.
    const X start = 0.0001L, coarse = 0.01L, middle = 0.005L, fine = 0.0001L, limit = 1000;
    X r = start, f = 0;
    auto at = [&](X rate) { return futureValue(deposit, mul(rate, kTwelfth), deposits); };
    const std::string over = "Return over 100,000 percent";
    // With a zero deposit the value stays 0, so a positive goal ends in the over message after
    // about 100,000 coarse steps.
    while (f < goal) {
        r = add(r, coarse);
        f = at(r);
        if (f < goal && r > limit)
            return over;
    }
    if (f != goal) {
        // With a negative goal the first loop never runs and this loop can take the rate below
        // zero, which leads to the negative message.
        while (f > goal && r > 0) {
            r = sub(r, middle);
            f = at(r);
        }
        if (f != goal) {
            do {
                r = add(r, fine);
                f = at(r);
                if (goal > f && r > limit)
                    return over;
            } while (goal > f);
        }
    }
    if (r < 0)
        return "Return would be negative";
    // The starting offset is taken back off and the fraction turned into a percent with three
    // decimals.
    return fixed(mul(sub(r, start), 100), 6, 3);
}

const char* const kTooSmall = "Loan Amount is too small to be paid off";

// The first failing check is the warning; order matters when several fields are wrong.
void loanEntryChecks(Out& out, X L, X r, long long n, long long month, long long year)
{
    if (!(L > 0))
        out.warn("Loan Amount must be greater than zero");
    if (!(r > 0))
        out.warn("Interest Rate must be greater than zero");
    if (n <= 0)
        out.warn("Term must be greater than zero");
    if (month < 1 || month > 12)
        out.warn("Loan start month must be 1 to 12");
    if (year < 1950)
        out.warn("Loan start year assumed greater than 1950");
}

// Rates are fractions here, so 50 percent is 0.5; the term is in months, 600 being 50 years.
void loanLimitChecks(Out& out, X L, X r, long long n)
{
    if (L > 99999999)
        out.warn("Loan Amount limit is $99,999,999");
    if (r > 0.5L)
        out.warn("Interest Rate limit is 50 percent");
    if (n > 600)
        out.warn("Term limit is 50 years");
}

const std::vector<Field> kSummaryFields = {
    {"LnBal", "100000", 0, Kind::Real},      {"AnnRte", "8.5", 0, Kind::Real},   {"Trm", "30", 0, Kind::Integer},
    {"LnStMm", "6", 2, Kind::Integer},       {"LnStCcyy", "1995", 4, Kind::Integer},
    {"PreAmt", "50", 0, Kind::Real},         {"PreNbr", "1", 3, Kind::Integer},
};

// Unlike the target screen, all loan checks run before the prepayment checks.
void prepaySummary(Reader& in, Out& out)
{
    const X L = in.real("LnBal");
    const long long n = in.integer("Trm") * 12;
    const X r = mul(in.real("AnnRte"), kHundredth);
    const X p = in.real("PreAmt");
    const long long month = in.integer("LnStMm"), year = in.integer("LnStCcyy"), k = in.integer("PreNbr");
    if (in.failed)
        out.warn("Please check your input. All fields must be numeric. Term, Loan start date, and prepayment start "
                 "number cannot have a decimal.");
    loanEntryChecks(out, L, r, n, month, year);
    loanLimitChecks(out, L, r, n);
    if (k <= 0)
        out.warn("Prepayment start number must be greater than 0");
    if (n < k)
        out.warn("Prepayment start number exceeds Term (in months)");
    if (L < p)
        out.warn("Prepayment amount exceeds Loan amount");

    // Dates become a month count, year·12 + month, so later months can be added directly.
    const long long S = year * 12 + month;
    const X i = mul(r, kTwelfth);
    const X PI = levelPayment(L, i, n);
    out.write("MthPay", currency(PI));
    out.write("NmthPay", currency(add(PI, p)));
    // Prepayment starts at month 1000, beyond the 600-month term limit, so p enters only if the
    // run lasts that long.
    const Run plain = amortize(L, i, PI, p, 1000);
    if (!plain.paidOff)
        out.warn(kTooSmall);
    out.write("IntNoPay", currency(plain.total));
    const Run prepaid = amortize(L, i, PI, p, k);
    if (!prepaid.paidOff)
        out.warn("Prepayment amount is too negative: the loan would never be paid off");
    out.write("IntWthPay", currency(prepaid.total));
    const X G = sub(plain.total, prepaid.total);
    out.write("IntSaved", currency(G));
    out.write("TimeSaved", whole(n - prepaid.months));
    out.write("NewTerm", whole(prepaid.months));
    // The month count of the last payment. June 1995 gives S = 23,946; 360 months give E = 24,305,
    // 24305/12 = 2025 and remainder 5, "May," 2025.
    const long long E = prepaid.months + S - 1;
    static const char* const kMonths[12] = {"December,", "January,", "February,", "March,", "April,", "May,",
                                            "June,", "July,", "August,", "September,", "October,", "November,"};
    // A remainder of 0 is December of the previous year: E = 24,300 gives December 2024, not 2025.
    out.write("NewCcyy", whole(E / 12 - (E % 12 == 0 ? 1 : 0)));
    out.write("NewMm", kMonths[E % 12]);
    // Deposits run from the first prepaid month through the last month.
    out.write("RateRet", rateOfReturn(G, p, prepaid.months - k + 1));
}

const std::vector<Field> kTargetFields = {
    {"LnBal", "100000", 0, Kind::Real},       {"AnnRte", "8.5", 0, Kind::Real},  {"Trm", "30", 2, Kind::Integer},
    {"LnStMm", "6", 2, Kind::Integer},        {"LnStCcyy", "1995", 4, Kind::Integer},
    {"Targmm", "1", 2, Kind::Integer},        {"Targccyy", "2019", 4, Kind::Integer},
    {"PreNbr", "1", 3, Kind::Integer},
};

struct Declined {};  // a search too long to step through here

void prepayTarget(Reader& in, Out& out)
{
    const X L = in.real("LnBal");
    const long long n = in.integer("Trm") * 12;
    const X r = mul(in.real("AnnRte"), kHundredth);
    const long long month = in.integer("LnStMm"), year = in.integer("LnStCcyy");
    const long long targetMonth = in.integer("Targmm"), targetYear = in.integer("Targccyy");
    const long long k = in.integer("PreNbr");
    if (in.failed)
        out.warn("Please check your input. All fields must be numeric. Term, Loan start date, Target date and "
                 "prepayment start number cannot have a decimal.");
    loanEntryChecks(out, L, r, n, month, year);
    if (targetMonth < 1 || targetMonth > 12)
        out.warn("Target month must be 1 to 12");
    if (targetYear < 1990)
        out.warn("Target year assumed greater than 1990");
    // Target checks sit between the entry and limit checks here, so their warnings win over the
    // limit ones.
    const long long S = year * 12 + month, T = targetYear * 12 + targetMonth;
    loanLimitChecks(out, L, r, n);
    // A target on or after the last scheduled month is refused.
    if (T >= S + n - 1)
        out.warn("Target date equal to or greater than Term ending date");
    if (k <= 0)
        out.warn("Prepayment start number must be greater than 0");
    if (k > n)
        out.warn("Prepayment start number exceeds Term (in months)");
    if (T < S + k - 1)
        out.warn("Target date is earlier than the first prepayment");

    const X i = mul(r, kTwelfth);
    const X PI = levelPayment(L, i, n);
    out.write("MthPay", currency(PI));
    const Run baseline = amortize(L, i, PI, 0, 1000);
    if (!baseline.paidOff)
        out.warn(kTooSmall);
    out.write("IntNoPay", currency(baseline.total));

    // The stepping as stated: up by 50 until a run ends by the target (at
    // least one run: a run that never pays off ends after every month), back
    // by 10 while it ends before, up by 1 until it ends by the target again.
    X p = 0;
    // Holds the run of the last step, whose prepayment p is the one reported.
    Run last{};
    // An unpaid run ends "never", so the first loop keeps raising p.
    long long E = std::numeric_limits<long long>::max();
    int runs = 0;
    auto step = [&](X by) {
        // Past 20,000 runs the whole screen is declined and referenceScreen returns nullopt.
        if (++runs > 20000)
            throw Declined{};
        p = add(p, by);
        last = amortize(L, i, PI, p, k);
        E = last.paidOff ? last.months + S - 1 : std::numeric_limits<long long>::max();
    };
    // Runs at least once even if the plain loan already ends by the target.
    do
        step(50);
    while (T < E);
    // Overshot: step down while the run ends before the target; p may go negative here.
    if (T > E) {
        do
            step(-10);
        while (!(E >= T));
    }
    // Then up by one until it ends on or before the target.
    if (E != T) {
        do
            step(1);
        while (!(E <= T));
    }
    // Savings against the baseline run, which had no prepayment.
    const X G = sub(baseline.total, last.total);
    out.write("NmthPay", currency(add(PI, p)));
    out.write("IntWthPay", currency(last.total));
    out.write("IntSaved", currency(G));
    out.write("TimeSaved", whole(n - last.months));
    out.write("NewTerm", whole(last.months));
    out.write("PreReq", currency(p));
    out.write("RateRet", rateOfReturn(G, p, last.months - k + 1));
}

// ---- Qualify -----------------------------------------------------------------------

const std::vector<Field> kQualifyFields = {
    {"MG", "4000", 7, Kind::Integer},  {"MID", "200", 6, Kind::Integer},  {"MDR", "33", 2, Kind::Integer},
    {"TDR", "38", 2, Kind::Integer},   {"AT", "0", 6, Kind::Integer},     {"Mills", "100", 3, Kind::Integer},
    {"AF", "25", 2, Kind::Integer},    {"Rate", "8.5", 6, Kind::Real},    {"Pts", "2.5", 4, Kind::Real},
    {"termyy", "30", 2, Kind::Integer}, {"CCE", "2500", 5, Kind::Integer}, {"CCI", "n", 1, Kind::YesNo},
    {"DP", "5", 2, Kind::Integer},
};

// One candidate loan: its costs, amount, price and each monthly part with their sum.
struct Trial {
    X costs, mortgage, housePrice, pi, taxes, fire, mip, total;
};

// The search ends at the first candidate whose monthly total reaches the available amount A,
// searching down in steps of 2000 and then up in steps of 10.
void qualify(Reader& in, Out& out)
{
    const long long gross = in.integer("MG"), debt = in.integer("MID");
    const X mortgageRatio = mul(static_cast<X>(in.integer("MDR")), kHundredth);
    const X totalRatio = mul(static_cast<X>(in.integer("TDR")), kHundredth);
    const long long annualTax = in.integer("AT");
    const X millage = mul(static_cast<X>(in.integer("Mills")), kThousandth);
    const X assessment = mul(static_cast<X>(in.integer("AF")), kHundredth);
    const X rate = mul(in.real("Rate"), kHundredth);
    const X points = mul(in.real("Pts"), kHundredth);
    const long long n = in.integer("termyy") * 12;
    const long long closing = in.integer("CCE"), down = in.integer("DP");
    if (in.failed)
        out.warn("Please check your input. All fields must be numeric. Only the interest rate and points can "
                 "include a decimal. Do not include a percent sign with assessment factor, downpayment, or debt "
                 "ratio fields.");
    if (gross <= 0)
        out.warn("Monthly gross must be greater than zero");
    if (!(mortgageRatio > 0))
        out.warn("Mortgage debt ratio must be greater than zero");
    if (!(totalRatio > 0))
        out.warn("Total debt ratio must be greater than zero");
    // Together with the next check, exactly one tax source must be given: a positive annual tax or
    // both rates.
    if (annualTax > 0 && (millage > 0 || assessment > 0))
        out.warn("Annual tax must be zero if millage and assessment percentage are entered");
    if (annualTax == 0 && (millage == 0 || assessment == 0))
        out.warn("Millage and assessment percentage must both be entered if annual tax is not");
    if (!(rate > 0))
        out.warn("Interest rate must be greater than 0");
    if (n <= 0)
        out.warn("Term must be greater than 0");
    if (n > 600)
        out.warn("Term limit is 50 years");
    const auto include = in.yes("CCI");
    if (!include)
        out.warn("Closing cost indicator must by Y or N");
    if (rate > 0.5L)
        out.warn("Interest Rate limit is 50 percent");
    if (points > 0.2L)
        out.warn("Points limit is 21 points");

    const X i = mul(rate, kTwelfth);
    // The same (1+i)^−n as power(), inlined; perThousand is the monthly payment per 1,000
    // borrowed.
    const X power = ex(mul(ln(add(1, i)), static_cast<X>(-n)));
    const X d = sub(1, power);
    const X perThousand = div(mul(i, 1000), d);

    const X mdl = mul(static_cast<X>(gross), mortgageRatio);
    const X tdl = mul(static_cast<X>(gross), totalRatio);
    const X A = sub(tdl, static_cast<X>(debt));
    out.write("mdl", currency(mdl));
    out.write("tdl", currency(tdl));
    out.write("mda", currency(A));
    if (A < 0)
        out.warn("No funds available for mortgage");
    // Blanks are written first; the marked case appends a second write of each label.
    out.write("mdaind", " ");
    out.write("mdamsg", " ");
    // The total debt room must exceed the mortgage limit by about a cent or more, as computed, to
    // be marked.
    if (sub(A, mdl) > 0.009999999999L) {
        out.write("mdaind", "**");
        out.write("mdamsg", "**More than Mtg debt limit but within Ttl debt limit");
    }

    // base is the loan without closing costs; costs are added to it only when included.
    auto evaluate = [&](X base) {
        Trial t{};
        t.costs = *include ? add(mul(base, points), static_cast<X>(closing)) : 0;
        t.mortgage = add(base, t.costs);
        t.pi = mul(mul(t.mortgage, kThousandth), perThousand);
        // The price is the loan without costs over the financed share; a 100 percent downpayment
        // divides by zero and faults.
        t.housePrice = div(sub(t.mortgage, t.costs), mul(static_cast<X>(100 - down), kHundredth));
        t.taxes = annualTax > 0 ? mul(static_cast<X>(annualTax), kTwelfth)
                                : mul(mul(mul(t.housePrice, assessment), millage), kTwelfth);
        t.fire = mul(mul(t.housePrice, 0.0022L), kTwelfth);
        // Mortgage insurance applies only below 20 percent down.
        t.mip = down < 20 ? mul(mul(t.housePrice, 0.0018L), kTwelfth) : 0;
        t.total = add(add(add(t.pi, t.taxes), t.fire), t.mip);
        return t;
    };
    const std::string noFit = "No mortgage amount fits: the monthly cost does not rise enough with the loan amount. "
                              "Check millage, assessment and points";
    long long trials = 1;
    // The first base is the amount whose payment alone would equal A.
    Trial t = evaluate(mul(div(A, perThousand), 1000));
    // The search's bound: where its 4,000,000th trial would be followed by
    // another, it says no amount fits.
    auto count = [&] {
        // This check comes before the trial bound, so when mostSearchTrials is not below
        // kEverySearchTrial the warning wins over declining.
        if (trials == kEverySearchTrial)
            out.warn(noFit);
        if (++trials > in.mostSearchTrials)
            throw Declined{};
    };
    // Each step must lower the total, otherwise the search would never end and no amount fits.
    while (t.total > A) {
        count();
        const X previous = t.total;
        t = evaluate(sub(sub(t.mortgage, t.costs), 2000));
        if (!(t.total < previous))
            out.warn(noFit);
    }
    // An exact hit ends the search; otherwise the total is now below A and rises in steps of 10.
    if (t.total != A) {
        while (t.total < A) {
            count();
            const X previous = t.total;
            t = evaluate(add(sub(t.mortgage, t.costs), 10));
            if (!(t.total > previous))
                out.warn(noFit);
        }
    }
    out.write("mpi", currency(t.pi));
    out.write("mt", currency(t.taxes));
    out.write("mfi", currency(t.fire));
    out.write("mip", currency(t.mip));
    out.write("hp", currency(t.housePrice));
    out.write("dpo", currency(mul(mul(static_cast<X>(down), kHundredth), t.housePrice)));
    out.write("ma", currency(t.mortgage));
    out.write("ccmsg", *include ? "included in loan" : "due at closing");
    // When not included, t.costs is 0 and the costs are computed on the mortgage here instead.
    out.write("cceo", currency(*include ? t.costs : add(mul(t.mortgage, points), static_cast<X>(closing))));
    out.write("dpmsg", down > 0 ? "due at closing" : "no downpayment");
}

}  // namespace

// An unknown id and a declined search both give nullopt.
std::optional<ExpectedOutcome> referenceScreen(std::string_view id, const NamedTexts& texts,
                                               long long mostSearchTrials)
{
    const std::vector<Field>* fields = nullptr;
    void (*calculate)(Reader&, Out&) = nullptr;
    if (id == "selling")
        fields = &kSellingFields, calculate = selling;
    else if (id == "refinance")
        fields = &kRefinanceFields, calculate = refinance;
    else if (id == "prepay-summary")
        fields = &kSummaryFields, calculate = prepaySummary;
    else if (id == "prepay-target")
        fields = &kTargetFields, calculate = prepayTarget;
    else if (id == "qualify")
        fields = &kQualifyFields, calculate = qualify;
    else
        return std::nullopt;

    // failed starts false.
    Reader in{*fields, texts, mostSearchTrials};
    Out out;
    try {
        calculate(in, out);
    } catch (const Stop&) {
    } catch (const Fault& f) {
        // The writes made before the fault stay in the outcome next to its kind.
        out.o.fault = f.kind;
    } catch (const Declined&) {
        return std::nullopt;
    }
    return out.o;
}

}  // namespace qm::ref
