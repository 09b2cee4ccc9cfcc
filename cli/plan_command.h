// quillmere-calc plan: a payoff plan file's summary, or its months as CSV or
// JSON, with or without its extras, in the exact or the lender's model; or
// two to four plan files compared.
#pragma once

#include <string>

#include "cli/arguments.h"

namespace qm::cli {

int RunPlan(const Arguments& a);
// plan --help: the plan command and every key of the plan file.
std::string PlanHelpText();
// quillmere-calc compare: two to four plan files side by side.
int RunCompare(const Arguments& a);

}  // namespace qm::cli
