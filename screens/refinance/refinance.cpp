/*
 * Defines the Refinance screen's seventeen input fields, its thirteen result labels and the
 * calculation between them. RefinanceCalculation reads every field through a FieldReader, then
 * stops with a warning at the first read failure or the first required value that is not positive.
 * After that it writes costs, loan limits and outlays in stages. Each stage can end the run with a
 * warning, and results from later stages are then not written. kScreen bundles the id, title,
 * fields, labels and calculation into one ScreenDef.
 */
#include "screens/refinance/refinance.h"

#include "core/format.h"
#include "loan/formulas.h"
#include "core/i18n.h"

namespace qm::refinance {

// Each entry holds the field's name, its default text, a length limit, its kind and its
// translatable caption. The calculation and its warnings look fields up by the names in the first
// column, so a renamed entry must be renamed at every in.*() call and warn() as well.
const FieldSpec kFields[17] = {
    {"cmb", "120000", 8, FieldKind::Integer, N_("Total Mortgage Payoff")},
    {"crt", "8.75", 6, FieldKind::Real, N_("Current rate")},
    {"term", "30", 2, FieldKind::Integer, N_("Term")},
    {"Eapp", "170000", 8, FieldKind::Integer, N_("Estimated Appraisal")},
    // xgettext:no-c-format
    {"coper", "75", 3, FieldKind::Real, N_("% of loan allowed for cashout")},
    // xgettext:no-c-format
    {"ncoper", "80", 3, FieldKind::Real, N_("% of loan allowed, no cashout")},
    {"cpi", "944", 6, FieldKind::Integer, N_("Current Monthly PI")},
    {"cti", "225", 6, FieldKind::Integer, N_("Current taxes and fire ins.")},
    {"cmip", "25", 6, FieldKind::Integer, N_("Current MIP (if applicable)")},
    {"mhe", "110", 6, FieldKind::Integer, N_("Mthly home eq. payments")},
    {"lar", "120000", 8, FieldKind::Integer, N_("Loan amount requested")},
    {"nrt", "7", 6, FieldKind::Real, N_("New rate")},
    {"ntrm", "30", 2, FieldKind::Integer, N_("New Term")},
    {"pts", "1.5", 8, FieldKind::Real, N_("Pts")},
    {"cce", "2500", 8, FieldKind::Integer, N_("Closing Costs")},
    {"ccind", "y", 3, FieldKind::YesNo, N_("Include Pts and CC in loan? (y/n)")},
    {"coli", "y", 1, FieldKind::YesNo, N_("Is this a cashout loan? (y/n)")},
};

// These are the names the calculation passes to out.write. tccmsg, tcc, cola, ncola, pitihe and
// nma are written before the loan-limit checks. npi, nti and npiti are written before the payoff
// check. comsg, cash, payoff and mtr are written only when every check passes.
const char* const kResultLabels[13] = {"cola", "ncola", "pitihe",  "tcc",    "tccmsg", "nma", "npi",
                                       "nti",  "npiti", "payoff", "cash",   "comsg",  "mtr"};

namespace {

// From this share of the appraisal on, the mortgage insurance stays.
constexpr Real kInsuredShare = 0.805L;
// Whole months, in scientific form beyond three digits.
constexpr int kRecoveryDigits = 3;

}  // namespace

Outcome RefinanceCalculation(const FieldTexts& texts, const RegionalSettings& settings)
{
    // Each `return out.warn(...)` returns from this lambda, which ends the calculation at that
    // point.
    return runCalculation([&](Outcome& out) {
        // Every read below comes before the single in.failed() check, and the warning names the
        // field that failedField() reports.
        FieldReader in(kFields, texts, settings);
        const Count payoff = in.integer("cmb");
        // Percentages become fractions: the default 8.75 becomes 0.0875. The same conversion
        // applies to the two loan shares, the new rate and the points.
        const Real currentRate = fp::mul(in.real("crt"), kOneHundredth);
        const Count currentTerm = in.integer("term");
        const Count appraisal = in.integer("Eapp");
        const Real cashoutShare = fp::mul(in.real("coper"), kOneHundredth);
        const Real noCashoutShare = fp::mul(in.real("ncoper"), kOneHundredth);
        const Count currentPayment = in.integer("cpi");
        const Count currentTaxes = in.integer("cti");
        const Count currentInsurance = in.integer("cmip");
        const Count equityPayments = in.integer("mhe");
        const Count requested = in.integer("lar");
        const Real newRate = fp::mul(in.real("nrt"), kOneHundredth);
        const Real points = fp::mul(in.real("pts"), kOneHundredth);
        // MaxLength 2 keeps the product far inside 32 bits.
        const Count newTermMonths = in.integer("ntrm") * 12;
        const Count closingCosts = in.integer("cce");
        // The Y/N fields are read later and checked on their own, so this check covers only the
        // numeric reads.
        if (in.failed())
            return out.warn(tx(kInputError), in.failedField());

        // Only these nine values must be positive, and they are tested in field order. The current
        // payment, taxes, MIP, equity payments and closing costs pass as read, so zero is accepted
        // for them.
        if (payoff <= 0)
            return out.warn(tx(kPayoffCheck), "cmb");
        if (currentRate <= 0)
            return out.warn(tx(kCurrentRateCheck), "crt");
        if (currentTerm <= 0)
            return out.warn(tx(kCurrentTermCheck), "term");
        if (appraisal <= 0)
            return out.warn(tx(kAppraisalCheck), "Eapp");
        if (cashoutShare <= 0)
            return out.warn(tx(kCashoutPercentCheck), "coper");
        if (noCashoutShare <= 0)
            return out.warn(tx(kNoCashoutPercentCheck), "ncoper");
        if (requested <= 0)
            return out.warn(tx(kRequestedCheck), "lar");
        if (newRate <= 0)
            return out.warn(tx(kNewRateCheck), "nrt");
        if (newTermMonths <= 0)
            return out.warn(tx(kNewTermCheck), "ntrm");

        // yesNo gives an empty optional when the text is neither answer. The cashout question is
        // asked before the costs question, even though the costs field comes first in kFields.
        const auto cashoutAnswer = in.yesNo("coli");
        if (!cashoutAnswer)
            return out.warn(tx(kCashoutAnswerCheck), "coli");
        const bool cashout = *cashoutAnswer == YesNo::Yes;
        const auto costsAnswer = in.yesNo("ccind");
        if (!costsAnswer)
            return out.warn(tx(kCostsAnswerCheck), "ccind");
        const bool costsInLoan = *costsAnswer == YesNo::Yes;
        out.write("tccmsg", tx(costsInLoan ? N_("included in loan") : N_("due at closing")));

        // The defaults give 120000 × 0.015 + 2500 = 4300.
        const Real costs = fp::add(fp::mul(static_cast<Real>(requested), points), static_cast<Real>(closingCosts));
        out.write("tcc", CurrencyText(costs, settings));
        // The defaults give 170000 × 0.75 = 127500 here, and 170000 × 0.80 = 136000 for the
        // no-cashout limit.
        const Real cashoutLimit = fp::mul(static_cast<Real>(appraisal), cashoutShare);
        out.write("cola", CurrencyText(cashoutLimit, settings));
        const Real noCashoutLimit = fp::mul(static_cast<Real>(appraisal), noCashoutShare);
        out.write("ncola", CurrencyText(noCashoutLimit, settings));
        // Four 32-bit amounts: summed exactly, whatever they hold.
        const long long oldOutlay =
            static_cast<long long>(currentPayment) + currentTaxes + currentInsurance + equityPayments;
        // The defaults sum to 944 + 225 + 25 + 110 = 1304.
        out.write("pitihe", CurrencyText(static_cast<Real>(oldOutlay), settings));
        // With the defaults the costs are financed, so the mortgage is 120000 + 4300 = 124300.
        const Real mortgage = costsInLoan ? fp::add(static_cast<Real>(requested), costs) : static_cast<Real>(requested);
        out.write("nma", CurrencyText(mortgage, settings));

        // A mortgage may pass its limit by up to one cent.
        if (cashout && mortgage > fp::add(cashoutLimit, kOneHundredth))
            return out.warn(tx(kCashoutLimitCheck));
        if (!cashout && mortgage > fp::add(noCashoutLimit, kOneHundredth))
            return out.warn(tx(kNoCashoutLimitCheck));
        // This check refuses financed costs on a no-cashout loan even when the mortgage is inside
        // its limit.
        if (!cashout && costsInLoan)
            return out.warn(tx(kCostsMakeCashoutCheck));

        // The level payment is over the new term in months: 30 × 12 = 360 with the defaults.
        const Real payment = LevelPayment(mortgage, MonthlyRate(newRate), newTermMonths);
        out.write("npi", CurrencyText(payment, settings));
        // With the defaults, 124300 / 170000 ≈ 0.731, which is below 0.805, so only the 225 in
        // taxes carry over. From 0.805 upward, the current MIP is added as well.
        const Real taxesInsurance =
            fp::div(mortgage, static_cast<Real>(appraisal)) < kInsuredShare
                ? static_cast<Real>(currentTaxes)
                : static_cast<Real>(static_cast<long long>(currentTaxes) + currentInsurance);
        out.write("nti", CurrencyText(taxesInsurance, settings));
        // The new outlay has no equity-payment part, while the old outlay includes the 110 in
        // equity payments.
        const Real newOutlay = fp::add(taxesInsurance, payment);
        out.write("npiti", CurrencyText(newOutlay, settings));

        // This check runs only after npi, nti and npiti have been written.
        if (requested > payoff && !cashout)
            return out.warn(tx(kAbovePayoffCheck));
        // Whole dollars: the points and closing costs do not enter these.
        const bool paysOut = requested > payoff;
        // With a payoff of 120000, a request of 130000 gives a cash of 10000 and 0 still needed. A
        // request of 110000 gives 0 cash and 10000 still needed.
        const Count cash = paysOut ? requested - payoff : 0;
        const Count stillNeeded = paysOut ? 0 : payoff - requested;
        out.write("comsg", tx(paysOut ? N_("to homeowner") : N_("no cashout")));
        out.write("cash", CurrencyText(static_cast<Real>(cash), settings));
        out.write("payoff", CurrencyText(static_cast<Real>(stillNeeded), settings));

        // The costs count in full, financed or not.
        if (newOutlay >= static_cast<Real>(oldOutlay)) {
            // This branch also keeps the division below away from a zero or negative saving.
            out.write("mtr", tx(N_("N/A")));
        } else {
            // For example, costs of 4300 and a monthly saving of 200 give 21.5 months, which is
            // shown with 0 decimals.
            const Real months = fp::div(costs, fp::sub(static_cast<Real>(oldOutlay), newOutlay));
            out.write("mtr", FixedText(months, kRecoveryDigits, 0, settings));
        }
    });
}

// The registry finds the screen by the id "refinance". The title, fields, labels and calculation
// travel together in this ScreenDef.
const ScreenDef kScreen = {"refinance", "Refinance", kFields, kResultLabels, &RefinanceCalculation};

}  // namespace qm::refinance
