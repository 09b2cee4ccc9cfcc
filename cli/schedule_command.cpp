/*
 * Runs the schedule command. The first operand names a screen that has a schedule, and the
 * remaining operands become that screen's field texts. The schedule is built once, and the cents
 * and without flags pick one of its runs. A message, taken from the screen's outcome first and
 * from the chosen run otherwise, replaces the rows. JSON still prints an empty rows array
 * alongside the message, CSV prints nothing, and the message also goes to standard error.
 */
#include "cli/schedule_command.h"
#include "core/i18n.h"

#include <iostream>
#include <string>
#include <string_view>

#include "cli/common.h"
#include "core/calculation.h"
#include "core/regional.h"
#include "screens/registry.h"
#include "screens/schedule/schedule.h"

namespace qm::cli {

int RunSchedule(const Arguments& a)
{
    if (a.operands.empty())
        return usageError(tx("schedule: no screen named"));
    const std::string_view id = a.operands[0];
    const ScreenDef* screen = findScreen(id);
    if (!screen || !schedule::HasSchedule(*screen))
        return usageError(txf("the schedule is for prepay-summary and prepay-target, not '%s'", {id}));

    const RegionalSettings settings = a.us ? RegionalSettings::unitedStates() : systemRegionalSettings();
    FieldTexts texts;
    // A nonzero status from the field conversion is returned as it is, before any schedule is
    // built.
    if (const int status = fieldTexts(*screen, std::span(a.operands).subspan(1), settings, texts))
        return status;

    const schedule::Schedule s = schedule::BuildSchedule(*screen, texts, settings);
    const schedule::ScheduleRun& run =
        s.run(a.cents ? schedule::Model::Lender : schedule::Model::Exact,
              a.without ? schedule::Which::WithoutPrepayment : schedule::Which::WithPrepayment);

    // The screen's message, or the lender's model's own.
    std::string message;
    std::string field;
    bool fault = false;
    if (s.message()) {
        fault = s.message()->kind == FinalEvent::Kind::Fault;
        // Fault texts are stored without their full stop, so one is added here; warnings are shown
        // as they are.
        message = s.message()->text + (fault ? "." : "");
        field = s.outcome.field;
    } else if (run.message) {
        message = run.message->Text(settings);
    }

    if (a.json) {
        Json doc;
        doc["screen"] = screen->id;
        doc["run"] = a.without ? "without" : "with";
        doc["model"] = a.cents ? "cents" : "exact";
        Json rows = Json::array();
        if (message.empty()) {
            for (const schedule::Row& r : run.rows) {
                Json row;
                // The first two columns are the row number and the ISO month, and the five amounts
                // fill the rest, hence c + 2.
                row[schedule::kColumns[0]] = r.number;
                row[schedule::kColumns[1]] = schedule::IsoMonth(r.monthIndex);
                const Real values[] = {r.payment, r.interest, r.principal, r.prepayment, r.balance};
                for (std::size_t c = 0; c < std::size(values); ++c)
                    row[schedule::kColumns[c + 2]] = schedule::FullAmount(run, values[c]);
                rows.push_back(std::move(row));
            }
        }
        doc["rows"] = std::move(rows);
        doc["message"] = message.empty() ? Json(nullptr) : messageJson(fault, message, field);
        printJson(doc);
    } else if (message.empty()) {
        std::cout << schedule::CsvText(run);
    }
    if (!message.empty())
        std::cerr << message << '\n';
    // Only the screen's own message can be a fault; a run's message always exits as a warning.
    return finish(message.empty() ? 0 : fault ? kExitFault : kExitWarning);
}

}  // namespace qm::cli
