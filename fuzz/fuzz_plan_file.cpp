// The plan file reader under arbitrary bytes. Properties, for every input:
//  - it is either read or refused, never both, and a refusal is one line
//    that begins with the file's name;
//  - a plan it reads passes the plan checks, writes out canonically and
//    reads back to the same plan, and computes in both models with rows
//    that hold together (fuzz/plan_properties.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/plan_properties.h"
#include "plan/plan_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qm::plan::PlanFileRead r = qm::plan::ReadPlanText(text, "fuzz.json");
    const std::string what = "file " + qm::fuzz::quoted(text);
    if (r.plan.has_value() == r.error.has_value())
        qm::fuzz::fail(what + ": read and refused at once, or neither");
    if (r.error) {
        if (r.error->message.English().rfind("fuzz.json: ", 0) != 0 || r.error->message.English().find('\n') != std::string::npos)
            qm::fuzz::fail(what + ": the refusal " + qm::fuzz::quoted(r.error->message.English()));
        return 0;
    }
    if (qm::plan::CheckPlan(*r.plan))
        qm::fuzz::fail(what + ": read a plan the checks refuse");
    const std::string canonical = qm::plan::PlanText(*r.plan);
    const qm::plan::PlanFileRead back = qm::plan::ReadPlanText(canonical, "canonical.json");
    if (!back.plan || !(*back.plan == *r.plan))
        qm::fuzz::fail(what + ": the canonical text " + qm::fuzz::quoted(canonical) + " reads back otherwise");
    bool notNegative = true;
    for (const qm::plan::Extra& e : r.plan->extras)
        notNegative = notNegative && !e.amount.text.starts_with("-");
    for (const qm::plan::Model model : {qm::plan::Model::Exact, qm::plan::Model::Lender})
        qm::fuzz::CheckPlanResult(*r.plan, qm::plan::ComputePlan(*r.plan, model), notNegative, what);
    return 0;
}
