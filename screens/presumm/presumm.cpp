/*
 * Runs the Prepayment Summary: reads the seven fields and checks them, then computes the level
 * payment. It amortizes once without prepayment and once with it, then writes the interest and
 * time saved, the end date and the rate of return. The three-argument form also fills
 * PrepaymentRuns for the schedule plan, and the two-argument form discards them. A failed check or
 * run ends with one warning naming a field, and later results stay unwritten.
 */
#include "screens/presumm/presumm.h"

#include "core/format.h"
#include "loan/amortization.h"
#include "loan/formulas.h"
#include "screens/prepayment.h"
#include "core/i18n.h"

namespace qm::presumm {

// Default texts and length limits per field. The term has no limit, which is why it is widened
// before multiplying by 12.
const FieldSpec kFields[7] = {
    {"LnBal", "100000", 0, FieldKind::Real, N_("Loan Amount:")},
    {"AnnRte", "8.5", 0, FieldKind::Real, N_("Interest Rate:")},
    {"Trm", "30", 0, FieldKind::Integer, N_("Term (years):")},
    {"LnStMm", "6", 2, FieldKind::Integer, N_("Loan start (mth):")},
    {"LnStCcyy", "1995", 4, FieldKind::Integer, N_("Loan start year (ccyy):")},
    {"PreAmt", "50", 0, FieldKind::Real, N_("Prepay Amt:")},
    {"PreNbr", "1", 3, FieldKind::Integer, N_("Start prepaying at pmt #:")},
};

const char* const kResultLabels[10] = {"MthPay",    "NmthPay", "IntNoPay", "IntWthPay", "IntSaved",
                                       "TimeSaved", "NewTerm", "NewCcyy",  "NewMm",     "RateRet"};

namespace {

// By end index mod 12: an index divisible by 12 is December of the year before.
// The comma belongs to the English month; other languages write none.
constexpr const char* kMonthNames[12] = {N_("December,"), N_("January,"),   N_("February,"), N_("March,"),
                                         N_("April,"),    N_("May,"),       N_("June,"),     N_("July,"),
                                         N_("August,"),   N_("September,"), N_("October,"),  N_("November,")};

}  // namespace

Outcome PrepaySummaryCalculation(const FieldTexts& texts, const RegionalSettings& settings)
{
    PrepaymentRuns unused;
    return PrepaySummaryCalculation(texts, settings, unused);
}

Outcome PrepaySummaryCalculation(const FieldTexts& texts, const RegionalSettings& settings, PrepaymentRuns& runs)
{
    return runCalculation([&](Outcome& out) {
        FieldReader in(kFields, texts, settings);
        const Real loan = in.real("LnBal");
        // Formed in 64 bits: the term field has no length limit, and a huge
        // term must reach the term-limit check rather than wrap around.
        const long long months = static_cast<long long>(in.integer("Trm")) * 12;
        // The rate is typed in percent: 8.5 becomes 0.085, the fraction the checks and MonthlyRate
        // take.
        const Real rate = fp::mul(in.real("AnnRte"), kOneHundredth);
        const Real prepay = in.real("PreAmt");
        const Count startMonth = in.integer("LnStMm");
        const Count startYear = in.integer("LnStCcyy");
        const Count prepayStart = in.integer("PreNbr");
        // A field that does not read stops the calculation before any check, naming the first
        // field that failed.
        if (in.failed())
            return out.warn(tx(kInputError), in.failedField());

        if (const auto problem = LoanEntryCheck(loan, rate, months, startMonth, startYear))
            return out.warn(problem->message, problem->field);
        if (const auto problem = LoanLimitCheck(loan, rate, months, settings))
            return out.warn(problem->message, problem->field);
        // The start must lie within the term: with 30 years (360 months), payment 360 is allowed
        // and 361 refused.
        if (prepayStart <= 0)
            return out.warn(tx(N_("Prepayment start number must be greater than 0")), "PreNbr");
        if (months < prepayStart)
            return out.warn(tx(N_("Prepayment start number exceeds Term (in months)")), "PreNbr");
        // A prepayment equal to the loan passes, and a negative one passes these checks too.
        if (loan < prepay)
            return out.warn(tx(N_("Prepayment amount exceeds Loan amount")), "PreAmt");

        const Count n = static_cast<Count>(months);
        // The year has at most four digits, so the index stays far inside 32 bits.
        const Count startIndex = startYear * 12 + startMonth;
        const Real i = MonthlyRate(rate);
        const Real payment = LevelPayment(loan, i, n);
        out.write("MthPay", CurrencyText(payment, settings));
        out.write("NmthPay", CurrencyText(fp::add(payment, prepay), settings));

        // kNoPrepaymentStart lies beyond any allowed term, so this run pays the level payment
        // alone and gives the baseline interest.
        const RunResult plain = AmortizationRun(loan, i, payment, prepay, kNoPrepaymentStart, startIndex);
        if (plain.outcome == RunOutcome::NeverPaidOff)
            return out.warn(tx(kLoanTooSmall), "LnBal");
        out.write("IntNoPay", CurrencyText(plain.totalInterest, settings));

        const RunResult prepaid = AmortizationRun(loan, i, payment, prepay, prepayStart, startIndex);
        if (prepaid.outcome == RunOutcome::NeverPaidOff)
            return out.warn(tx(kNeverPaidOff), "PreAmt");
        out.write("IntWthPay", CurrencyText(prepaid.totalInterest, settings));
        // Filled only once both runs succeed, so a failed calculation leaves the caller's runs as
        // they were. The run without prepayment got the same amount, never applied.
        runs = {loan, i, payment, prepay, prepayStart, startIndex, n, prepay, plain, prepaid};

        const Real saved = fp::sub(plain.totalInterest, prepaid.totalInterest);
        out.write("IntSaved", CurrencyText(saved, settings));
        out.write("TimeSaved", WholeNumberText(static_cast<long long>(n) - prepaid.months));
        out.write("NewTerm", WholeNumberText(prepaid.months));

        // For example, an end index of 24012 gives 2001 with remainder 0, so the year drops to
        // 2000 and kMonthNames[0] reads December.
        Count endYear = prepaid.endIndex / 12;
        const Count endMonth = prepaid.endIndex % 12;
        if (endMonth == 0)
            --endYear;
        out.write("NewCcyy", WholeNumberText(endYear));
        out.write("NewMm", tx(kMonthNames[endMonth]));

        // Counts the prepayments from payment prepayStart through the last: a start of 1 with 280
        // months gives 280 deposits.
        out.write("RateRet", RateOfReturnText(saved, prepay, prepaid.months - prepayStart + 1, settings));
    });
}

const ScreenDef kScreen = {"prepay-summary", N_("Prepayment Summary"), kFields, kResultLabels,
                           &PrepaySummaryCalculation};

}  // namespace qm::presumm
