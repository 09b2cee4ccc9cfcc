// Payoff plans built from arbitrary bytes, every event kind, both models.
// Properties (fuzz/plan_properties.h): balances never negative, the rows end
// at 0 and add up to the totals, premiums only up to the insurance's end,
// the lender's rows in whole cents that hold together, and the run with
// (non-negative) extras never paying more interest or later than without
// where the payment is never recomputed (and never more interest in the
// exact model).
//
// Input: bytes read in turn (zeros once they run out): the loan, then up to
// 16 events, each a kind byte and its values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/plan_properties.h"
#include "plan/plan_file.h"

namespace {

using namespace qm::plan;
using qm::Count;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0u; }
    // One read per statement: the operands of | and + are unsequenced, and GCC
    // and clang read them in opposite orders, so an input the fuzzer found
    // would be a different plan in the replay.
    unsigned word()
    {
        const unsigned low = byte();
        return low | byte() << 8;
    }
    std::uint32_t number()
    {
        const std::uint32_t low = word();
        return low | static_cast<std::uint32_t>(word()) << 16;
    }
    // A decimal with up to two places, below `whole`.
    Decimal amount(std::uint32_t whole)
    {
        const std::uint32_t v = number() % (whole * 100 + 1);
        std::string t = std::to_string(v / 100);
        if (v % 100)
            t += "." + std::to_string(v % 100 / 10) + std::to_string(v % 10);
        return Decimal{t};
    }
    Decimal rate()
    {
        const unsigned whole = word() % 2000 / 100;
        return Decimal{std::to_string(whole) + "." + std::to_string(byte() % 100)};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    Plan p;
    p.loan.amount = in.amount(2000000);
    p.loan.rate = in.rate();
    p.loan.term = static_cast<Count>(in.word() % 600 + 1);
    p.loan.firstPayment = static_cast<Count>((1990 + in.byte() % 60) * 12 + in.byte() % 12 + 1);
    const Count term = p.loan.term;
    const Count firstYear = PlanYearOf(p.loan.firstPayment);
    for (unsigned n = in.byte() % 17; n > 0; --n) {
        const unsigned kind = in.byte() % 7;
        Extra e;
        switch (kind) {
        case 0:
            e.kind = ExtraKind::Monthly;
            e.amount = in.amount(5000);
            e.from = static_cast<Count>(in.word() % term + 1);
            if (in.byte() % 2)
                e.to = e.from + static_cast<Count>(in.word() % 600);
            p.extras.push_back(e);
            break;
        case 1:
            e.kind = ExtraKind::Yearly;
            e.amount = in.amount(50000);
            e.month = static_cast<Count>(in.byte() % 12 + 1);
            e.from = firstYear + static_cast<Count>(in.byte() % 60) - 5;
            if (in.byte() % 2)
                e.to = e.from + static_cast<Count>(in.byte() % 60);
            p.extras.push_back(e);
            break;
        case 2:
            e.kind = ExtraKind::Once;
            e.amount = in.amount(500000);
            e.payment = static_cast<Count>(in.word() % term + 1);
            e.recast = in.byte() % 2;
            p.extras.push_back(e);
            break;
        case 3:
            e.kind = ExtraKind::TwoWeeks;
            p.extras.push_back(e);
            break;
        case 4:
            p.rateChanges.push_back({static_cast<Count>(in.word() % term + 1), in.rate()});
            break;
        case 5: {
            Adjustable a;
            a.firstChange = static_cast<Count>(in.word() % term + 1);
            a.every = static_cast<Count>(in.byte() % 36 + 1);
            for (unsigned k = in.byte() % 4 + 1; k > 0; --k)
                a.index.push_back(in.rate());
            a.margin = Decimal{std::to_string(in.byte() % 4) + ".75"};
            if (in.byte() % 2)
                a.firstCap = Decimal{std::to_string(in.byte() % 4)};
            if (in.byte() % 2)
                a.periodicCap = Decimal{std::to_string(in.byte() % 3)};
            if (in.byte() % 2)
                a.lifetimeCap = Decimal{std::to_string(in.byte() % 8 + 2)};
            if (in.byte() % 2)
                a.roundTo = Decimal{in.byte() % 2 ? "0.25" : "0.01"};
            p.adjustable = a;
            break;
        }
        default:
            p.insurance = Insurance{in.amount(3000000), in.amount(500)};
        }
    }
    const std::string what = qm::fuzz::quoted(PlanText(p));
    for (const Model model : {Model::Exact, Model::Lender}) {
        const PlanResult r = ComputePlan(p, model);
        if (r.error.has_value() != CheckPlan(p).has_value() && CheckPlan(p))
            qm::fuzz::fail(what + ": computed a plan the checks refuse");
        qm::fuzz::CheckPlanResult(p, r, true, what + (model == Model::Lender ? " (lender's)" : " (exact)"));
    }
    return 0;
}
