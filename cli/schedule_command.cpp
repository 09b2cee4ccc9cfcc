#include "cli/schedule_command.h"

#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "cli/common.h"
#include "core/calculation.h"
#include "core/regional.h"
#include "screens/registry.h"
#include "screens/schedule/schedule.h"

namespace qm::cli {

namespace {

struct Options {
    bool us = false, cents = false, without = false, json = false;
};

// Returns false for an argument that is no option of this command.
bool takeOption(std::string_view arg, Options& o)
{
    if (arg == "--us")
        o.us = true;
    else if (arg == "--cents")
        o.cents = true;
    else if (arg == "--without")
        o.without = true;
    else if (arg == "--json")
        o.json = true;
    else
        return false;
    return true;
}

int runSchedule(int argc, char** argv, int commandAt, Options o)
{
    const qm::ScreenDef* screen = nullptr;
    std::vector<std::string_view> assignments;
    bool optionsEnded = false;
    for (int k = commandAt + 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.starts_with("-")) {
            if (!takeOption(arg, o))
                return usageError("unknown option '" + std::string(arg) + "'");
        } else if (!screen) {
            screen = qm::findScreen(arg);
            if (!screen || !qm::schedule::HasSchedule(*screen))
                return usageError("the schedule is for prepay-summary and prepay-target, not '" + std::string(arg) +
                                  "'");
        } else {
            assignments.emplace_back(arg);
        }
    }
    if (!screen)
        return usageError("schedule: no screen named");

    const qm::RegionalSettings settings =
        o.us ? qm::RegionalSettings::unitedStates() : qm::systemRegionalSettings();
    qm::FieldTexts texts;
    if (const int status = fieldTexts(*screen, assignments, settings, texts))
        return status;

    const qm::schedule::Schedule schedule = qm::schedule::BuildSchedule(*screen, texts, settings);
    const qm::schedule::ScheduleRun& run =
        schedule.run(o.cents ? qm::schedule::Model::Lender : qm::schedule::Model::Exact,
                     o.without ? qm::schedule::Which::WithoutPrepayment : qm::schedule::Which::WithPrepayment);

    // The screen's message, or the lender's model's own.
    std::string message;
    bool fault = false;
    if (schedule.message()) {
        fault = schedule.message()->kind == qm::FinalEvent::Kind::Fault;
        message = schedule.message()->text + (fault ? "." : "");
    } else if (run.message) {
        message = *run.message;
    }

    if (o.json) {
        std::cout << "{\"screen\":" << jsonString(screen->id)
                  << ",\"run\":" << (o.without ? "\"without\"" : "\"with\"")
                  << ",\"model\":" << (o.cents ? "\"cents\"" : "\"exact\"") << ",\"rows\":[";
        if (message.empty()) {
            bool first = true;
            for (const qm::schedule::Row& r : run.rows) {
                std::cout << (first ? "" : ",") << "{\"" << qm::schedule::kColumns[0] << "\":" << r.number << ",\""
                          << qm::schedule::kColumns[1] << "\":\"" << qm::schedule::IsoMonth(r.monthIndex) << '"';
                const Real values[] = {r.payment, r.interest, r.principal, r.prepayment, r.balance};
                for (std::size_t c = 0; c < 5; ++c)
                    std::cout << ",\"" << qm::schedule::kColumns[c + 2] << "\":\""
                              << qm::schedule::FullAmount(run, values[c]) << '"';
                std::cout << '}';
                first = false;
            }
        }
        std::cout << "],\"message\":";
        if (!message.empty())
            std::cout << "{\"kind\":\"" << (fault ? "error" : "warning") << "\",\"text\":" << jsonString(message)
                      << '}';
        else
            std::cout << "null";
        std::cout << "}\n";
    } else if (message.empty()) {
        std::cout << qm::schedule::CsvText(run);
    }
    if (!message.empty())
        std::cerr << message << '\n';
    return finish(message.empty() ? 0 : fault ? kExitFault : kExitWarning);
}

}  // namespace

int runScheduleIfAsked(int argc, char** argv)
{
    Options o;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "schedule")
            return runSchedule(argc, argv, k, o);
        if (!takeOption(arg, o))
            return -1;
    }
    return -1;
}

}  // namespace qm::cli
