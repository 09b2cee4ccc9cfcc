// quillmere-calc schedule: the month-by-month table of a prepayment screen's
// loan as CSV or JSON.
#pragma once

#include "cli/arguments.h"

namespace qm::cli {

int RunSchedule(const Arguments& a);

}  // namespace qm::cli
