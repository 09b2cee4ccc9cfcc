/*
 * Runs the qualify screen from its thirteen input texts. The inputs are read and checked in a
 * fixed order, and the first failure warns and names its field. The income limits and the amount
 * available are written, and a mark is set when the available amount exceeds the mortgage limit by
 * more than rounding. An affordability search then looks for the loan that the available amount
 * carries. If the search reaches it, the parts of that trial are written to their result labels,
 * along with the downpayment and the points and closing costs.
 */
#include "screens/qualify/qualify.h"

#include "core/format.h"
#include "loan/formulas.h"
#include "screens/loan_limits.h"
#include "screens/qualify/affordability.h"
#include "core/i18n.h"

namespace qm::qualify {

// Each entry gives the field's name, default text, maximum length, kind and label; the names are
// the keys that FieldReader and the warnings use.
const FieldSpec kFields[13] = {
    {"MG", "4000", 7, FieldKind::Integer, N_("Monthly Gross Income")},
    {"MID", "200", 6, FieldKind::Integer, N_("Monthly Installment debt")},
    {"MDR", "33", 2, FieldKind::Integer, N_("Debt Ratios: Mtg")},
    {"TDR", "38", 2, FieldKind::Integer, N_("Total")},
    {"AT", "0", 6, FieldKind::Integer, N_("Annual taxes, if known")},
    {"Mills", "100", 3, FieldKind::Integer, N_("Millage")},
    {"AF", "25", 2, FieldKind::Integer, N_("Assmt %")},
    {"Rate", "8.5", 6, FieldKind::Real, N_("Interest rate")},
    {"Pts", "2.5", 4, FieldKind::Real, N_("Points")},
    {"termyy", "30", 2, FieldKind::Integer, N_("Loan Term (years)")},
    {"CCE", "2500", 5, FieldKind::Integer, N_("Closing cost estimate")},
    {"CCI", "n", 1, FieldKind::YesNo, N_("Include closing cost estimate and points in loan amount? (y/n)")},
    {"DP", "5", 2, FieldKind::Integer, N_("Downpayment percentage")},
};

// The labels that the calculation writes; `out.write` addresses them by these names.
const char* const kResultLabels[15] = {"mdl", "tdl", "mda",  "mdaind", "mpi",  "mt",  "mfi",   "mip",
                                       "hp",  "dpo", "dpmsg", "cceo",  "ccmsg", "ma", "mdamsg"};

namespace {

// 20 points x one hundredth lies just below this, so 20 points pass.
constexpr Real kPointsLimit = 0.2L;
// Limits that differ only by rounding show no mark.
constexpr Real kOverLimitMargin = 0.009999999999L;

}  // namespace

Outcome QualifyCalculation(const FieldTexts& texts, const RegionalSettings& settings)
{
    return runCalculation([&](Outcome& out) {
        FieldReader in(kFields, texts, settings);
        const Count gross = in.integer("MG");
        const Count installmentDebt = in.integer("MID");
        // Percent fields become fractions and millage becomes a per-thousand fraction, each
        // multiplied through `fp::mul`.
        const Real mortgageRatio = fp::mul(static_cast<Real>(in.integer("MDR")), kOneHundredth);
        const Real totalRatio = fp::mul(static_cast<Real>(in.integer("TDR")), kOneHundredth);
        const Count annualTax = in.integer("AT");
        const Real millage = fp::mul(static_cast<Real>(in.integer("Mills")), kOneThousandth);
        const Real assessment = fp::mul(static_cast<Real>(in.integer("AF")), kOneHundredth);
        const Real rate = fp::mul(in.real("Rate"), kOneHundredth);
        const Real points = fp::mul(in.real("Pts"), kOneHundredth);
        // MaxLength 2 keeps the product far inside 32 bits.
        const Count termMonths = in.integer("termyy") * 12;
        const Count closingCosts = in.integer("CCE");
        const Count downpaymentPercent = in.integer("DP");
        // A field that could not be read is reported before any range check.
        if (in.failed())
            return out.warn(tx(kInputError), in.failedField());

        if (gross <= 0)
            return out.warn(tx(kGrossCheck), "MG");
        if (mortgageRatio <= 0)
            return out.warn(tx(kMortgageRatioCheck), "MDR");
        if (totalRatio <= 0)
            return out.warn(tx(kTotalRatioCheck), "TDR");
        // Taxes are either given or estimated, never both. With the defaults (AT 0, Mills 100, AF
        // 25) the estimate is used, while AT 1200 with Mills 100 warns at AT.
        if (annualTax > 0 && (millage > 0 || assessment > 0))
            return out.warn(tx(kTaxGivenCheck), "AT");
        // Without given taxes both estimate factors are needed; Mills is named when it is zero,
        // otherwise AF.
        if (annualTax == 0 && (millage == 0 || assessment == 0))
            return out.warn(tx(kTaxEstimateCheck), millage == 0 ? "Mills" : "AF");
        if (rate <= 0)
            return out.warn(tx(kRateCheck), "Rate");
        if (termMonths <= 0)
            return out.warn(tx(kTermCheck), "termyy");
        if (termMonths > kTermLimitMonths)
            return out.warn(tx(kTermLimitCheck), "termyy");
        const auto include = in.yesNo("CCI");
        // A yes/no that reads as neither leaves `include` empty.
        if (!include)
            return out.warn(tx(kIncludeCheck), "CCI");
        if (rate > kRateLimit)
            return out.warn(tx(kRateLimitCheck), "Rate");
        if (points > kPointsLimit)
            return out.warn(tx(kPointsLimitCheck), "Pts");
        const bool includeCosts = *include == YesNo::Yes;

        // Before any write: a rate so small that 1 + i rounds to 1 faults
        // here and leaves every label alone.
        const Real perThousand = PaymentPerThousand(MonthlyRate(rate), termMonths);

        // With the defaults: 4000 x 0.33 = 1320 and 4000 x 0.38 = 1520, so 1520 - 200 = 1320 is
        // available.
        const Real mortgageLimit = fp::mul(static_cast<Real>(gross), mortgageRatio);
        const Real totalLimit = fp::mul(static_cast<Real>(gross), totalRatio);
        const Real available = fp::sub(totalLimit, static_cast<Real>(installmentDebt));
        out.write("mdl", CurrencyText(mortgageLimit, settings));
        out.write("tdl", CurrencyText(totalLimit, settings));
        out.write("mda", CurrencyText(available, settings));
        // The three limits are already written, so they still show when nothing is available.
        if (available < 0)
            return out.warn(tx(kNoFunds));

        // The mark is blanked first so that a mark from an earlier run does not stay behind.
        out.write("mdaind", " ");
        out.write("mdamsg", " ");
        // With the defaults, 1320 - 1320 = 0 is not above the margin, so no mark is set.
        if (fp::sub(available, mortgageLimit) > kOverLimitMargin) {
            out.write("mdaind", "**");
            out.write("mdamsg", tx(kOverLimitMessage));
        }

        // The search takes the values in this order: available, payment per thousand, points,
        // closing costs, the include flag, taxes, millage, assessment and downpayment.
        const SearchParams params{available,  perThousand, points,     closingCosts,      includeCosts,
                                  annualTax, millage,     assessment, downpaymentPercent};
        const SearchResult search = AffordabilitySearch(params);
        // Any search end other than reaching the target means no loan fits.
        if (search.end != SearchEnd::Reached)
            return out.warn(tx(kNoFit));
        const Trial& loan = search.final;

        out.write("mpi", CurrencyText(loan.principalInterest, settings));
        out.write("mt", CurrencyText(loan.taxes, settings));
        out.write("mfi", CurrencyText(loan.fireInsurance, settings));
        out.write("mip", CurrencyText(loan.mortgageInsurance, settings));
        out.write("hp", CurrencyText(loan.housePrice, settings));
        // For example, 5 x 0.01 of a 100,000 house price gives a downpayment of 5000.
        const Real downpayment =
            fp::mul(fp::mul(static_cast<Real>(downpaymentPercent), kOneHundredth), loan.housePrice);
        out.write("dpo", CurrencyText(downpayment, settings));
        out.write("ma", CurrencyText(loan.mortgage, settings));
        // The search leaves costs paid at closing out of the loan; they are
        // priced here on the final mortgage amount.
        Real pointsAndClosing = loan.pointsAndClosing;
        if (includeCosts) {
            out.write("ccmsg", tx(N_("included in loan")));
        } else {
            out.write("ccmsg", tx(N_("due at closing")));
            // For example, a 100,000 mortgage at 0.025 points plus 2500 of closing costs gives
            // 2500 + 2500 = 5000.
            pointsAndClosing = fp::add(fp::mul(loan.mortgage, points), static_cast<Real>(closingCosts));
        }
        out.write("cceo", CurrencyText(pointsAndClosing, settings));
        out.write("dpmsg", tx(downpaymentPercent > 0 ? N_("due at closing") : N_("no downpayment")));
    });
}

// Registers the screen with its fields, result labels and calculation.
const ScreenDef kScreen = {"qualify", "Qualify", kFields, kResultLabels, &QualifyCalculation};

}  // namespace qm::qualify
