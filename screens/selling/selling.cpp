/*
 * Computes the proceeds of a sale. The calculation reads seven fields, stops with a warning on
 * unreadable input or a price not above 0, then writes the price, the commission, the sum of the
 * five costs and the net left. With the defaults: 180000 × 7% = 12600 commission, 0 + 0 + 121000 +
 * 5100 + 0 = 126100 costs, and 180000 − 12600 − 126100 = 41300 net.
 */
#include "screens/selling/selling.h"

#include "core/format.h"
#include "core/i18n.h"

namespace qm::selling {

const FieldSpec kFields[7] = {
    {"esp", "180000", 9, FieldKind::Integer, N_("Estimated selling price")},
    {"rec", "7", 0, FieldKind::Real, N_("Agent's commision percent")},
    {"fsbo", "0", 8, FieldKind::Integer, N_("For sale by owner costs")},
    {"lf", "0", 8, FieldKind::Integer, N_("Legal or other fees")},
    {"rqfs", "0", 8, FieldKind::Integer, N_("Required for sale costs")},
    {"cmb", "121000", 9, FieldKind::Integer, N_("1st mortgage balance")},
    {"omhe", "5100", 9, FieldKind::Integer, N_("Home eq. / 2nd mtg?")},
};

// The result names the calculation writes, one per write below.
const char* const kResultLabels[4] = {"oesp", "comm", "poc", "net"};

Outcome SellingCalculation(const FieldTexts& texts, const RegionalSettings& settings)
{
    return runCalculation([&](Outcome& out) {
        FieldReader in(kFields, texts, settings);
        const Count price = in.integer("esp");
        const Real fraction = fp::mul(in.real("rec"), kOneHundredth);
        const Count forSaleByOwner = in.integer("fsbo");
        const Count legalFees = in.integer("lf");
        const Count requiredForSale = in.integer("rqfs");
        const Count firstMortgage = in.integer("cmb");
        const Count otherLoans = in.integer("omhe");
        // All reads are made first and checked once; the warning points at the field the reader
        // reports as failed.
        if (in.failed())
            return out.warn(tx(kInputError), in.failedField());

        // Only the price must be positive. Costs and balances of 0 or below are taken as they are.
        if (price <= 0)
            return out.warn(tx(N_("Estimated Selling Price must be greater than 0")), "esp");

        out.write("oesp", CurrencyText(price, settings));
        const Real commission = fp::mul(static_cast<Real>(price), fraction);
        out.write("comm", CurrencyText(commission, settings));
        // Whole dollars, exact: five 32-bit amounts can pass the 32-bit range.
        const long long costs = static_cast<long long>(legalFees) + forSaleByOwner + firstMortgage + otherLoans +
                                requiredForSale;
        out.write("poc", CurrencyText(static_cast<Real>(costs), settings));
        const Real net = fp::sub(fp::sub(static_cast<Real>(price), commission), static_cast<Real>(costs));
        out.write("net", CurrencyText(net, settings));
    });
}

const ScreenDef kScreen = {"selling", "Selling", kFields, kResultLabels, &SellingCalculation};

}  // namespace qm::selling
