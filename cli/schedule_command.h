// quillmere-calc schedule: the month-by-month table of a prepayment screen's
// loan as CSV or JSON.
#pragma once

namespace qm::cli {

// When the first argument that is not an option is "schedule", runs the
// command and returns its exit status; otherwise returns -1 and leaves the
// arguments to the screen command.
int runScheduleIfAsked(int argc, char** argv);


}  // namespace qm::cli
