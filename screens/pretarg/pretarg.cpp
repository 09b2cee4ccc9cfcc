/*
 * Defines the Prepayment Target screen: its eight input fields with their default texts, its nine
 * result names, and the calculation over them. The calculation reads and checks the fields, prices
 * the level payment and a run without prepayment, then asks RequiredPrepayment for the
 * whole-dollar extra payment that ends the loan by the target month. Results are written as text
 * under their result names. The three-argument overload also hands back the runs, for building a
 * schedule. kScreen ties fields, results and calculation together.
 */
#include "screens/pretarg/pretarg.h"

#include "core/format.h"
#include "loan/amortization.h"
#include "loan/formulas.h"
#include "screens/prepayment.h"
#include "screens/pretarg/required_prepayment.h"
#include "core/i18n.h"

namespace qm::pretarg {

// Each entry gives the name the calculation reads the field by, its default text, its kind and its
// caption; the Integer fields are the ones kInputError says cannot have a decimal.
const FieldSpec kFields[8] = {
    {"LnBal", "100000", 0, FieldKind::Real, N_("Loan Amount:")},
    {"AnnRte", "8.5", 0, FieldKind::Real, N_("Interest Rate:")},
    {"Trm", "30", 2, FieldKind::Integer, N_("Term (years):")},
    {"LnStMm", "6", 2, FieldKind::Integer, N_("Loan start (mth):")},
    {"LnStCcyy", "1995", 4, FieldKind::Integer, N_("Loan start year (ccyy):")},
    {"Targmm", "1", 2, FieldKind::Integer, N_("Target month:")},
    {"Targccyy", "2019", 4, FieldKind::Integer, N_("Target year (ccyy):")},
    {"PreNbr", "1", 3, FieldKind::Integer, N_("Start prepaying at pmt #:")},
};

// Results are written by name, so this order need not match the order of the writes below.
const char* const kResultLabels[9] = {"MthPay",  "IntNoPay", "IntWthPay", "IntSaved", "TimeSaved",
                                      "NewTerm", "PreReq",   "NmthPay",   "RateRet"};

Outcome PrepayTargetCalculation(const FieldTexts& texts, const RegionalSettings& settings)
{
    // The runs are filled but thrown away here.
    PrepaymentRuns unused;
    return PrepayTargetCalculation(texts, settings, unused);
}

Outcome PrepayTargetCalculation(const FieldTexts& texts, const RegionalSettings& settings, PrepaymentRuns& runs)
{
    return runCalculation([&](Outcome& out) {
        FieldReader in(kFields, texts, settings);
        const Real loan = in.real("LnBal");
        // Years become months in 64 bits before any check, so a huge term cannot overflow: 30
        // gives 360.
        const long long months = static_cast<long long>(in.integer("Trm")) * 12;
        // The rate is typed in percent: 8.5 becomes 0.085.
        const Real rate = fp::mul(in.real("AnnRte"), kOneHundredth);
        const Count startMonth = in.integer("LnStMm");
        const Count startYear = in.integer("LnStCcyy");
        const Count targetMonth = in.integer("Targmm");
        const Count targetYear = in.integer("Targccyy");
        const Count prepayStart = in.integer("PreNbr");
        // A field that does not parse stops everything before any check, naming that field.
        if (in.failed())
            return out.warn(tx(kInputError), in.failedField());

        if (const auto problem = LoanEntryCheck(loan, rate, months, startMonth, startYear))
            return out.warn(problem->message, problem->field);
        if (targetMonth < 1 || targetMonth > 12)
            return out.warn(tx(N_("Target month must be 1 to 12")), "Targmm");
        if (targetYear < 1990)
            return out.warn(tx(N_("Target year assumed greater than 1990")), "Targccyy");
        // Month indexes in 64 bits: the year fields are not bounded from
        // above except by their length.
        const long long start = static_cast<long long>(startYear) * 12 + startMonth;
        // Dates become month indexes; with the defaults, the start is 1995*12+6 = 23946 and the
        // target is 2019*12+1 = 24229.
        const long long target = static_cast<long long>(targetYear) * 12 + targetMonth;
        if (const auto problem = LoanLimitCheck(loan, rate, months, settings))
            return out.warn(problem->message, problem->field);
        // The term's last payment falls in month start+months-1; with the defaults, 23946+359 =
        // 24305. The target must come strictly before it.
        if (target >= start + months - 1)
            return out.warn(tx(N_("Target date equal to or greater than Term ending date")), "Targccyy");
        if (prepayStart <= 0)
            return out.warn(tx(N_("Prepayment start number must be greater than 0")), "PreNbr");
        if (prepayStart > months)
            return out.warn(tx(N_("Prepayment start number exceeds Term (in months)")), "PreNbr");
        // No run can end before the month of the first prepayment.
        if (target < start + prepayStart - 1)
            return out.warn(tx(N_("Target date is earlier than the first prepayment")), "Targccyy");

        const Count n = static_cast<Count>(months);
        const Real i = MonthlyRate(rate);
        const Real payment = LevelPayment(loan, i, n);
        out.write("MthPay", CurrencyText(payment, settings));

        const RunResult baseline =
            AmortizationRun(loan, i, payment, 0, kNoPrepaymentStart, static_cast<Count>(start));
        // A loan whose level payment never clears it is reported against the loan amount.
        if (baseline.outcome == RunOutcome::NeverPaidOff)
            return out.warn(tx(kLoanTooSmall), "LnBal");
        out.write("IntNoPay", CurrencyText(baseline.totalInterest, settings));

        const TargetSearch found = RequiredPrepayment(loan, i, payment, prepayStart, static_cast<Count>(start),
                                                      static_cast<Count>(target));
        // The runs are set only once every check has passed; after a warning, the caller's value
        // is left as it was.
        runs = {loan, i, payment, found.prepay, prepayStart, static_cast<Count>(start), n, 0, baseline, found.last};
        const Real saved = fp::sub(baseline.totalInterest, found.last.totalInterest);
        out.write("NmthPay", CurrencyText(fp::add(payment, found.prepay), settings));
        out.write("IntWthPay", CurrencyText(found.last.totalInterest, settings));
        out.write("IntSaved", CurrencyText(saved, settings));
        // For example, a 360-month loan that now ends after 283 months saves 77.
        out.write("TimeSaved", WholeNumberText(static_cast<long long>(n) - found.last.months));
        out.write("NewTerm", WholeNumberText(found.last.months));
        out.write("PreReq", CurrencyText(found.prepay, settings));

        // The prepayments are payments prepayStart through the last month of the run, inclusive:
        // 283 - 1 + 1 = 283 deposits when prepaying starts at payment 1.
        out.write("RateRet",
                  RateOfReturnText(saved, found.prepay, found.last.months - prepayStart + 1, settings));
    });
}

const ScreenDef kScreen = {"prepay-target", N_("Prepayment Target"), kFields, kResultLabels, &PrepayTargetCalculation};

}  // namespace qm::pretarg
