/*
 * Parses the command line into one Arguments value in a single pass, then checks the result. The
 * loop sorts each argument into an option, the command word or an operand, sets flags through the
 * kOptions table and records each option's name in given; --help and --version return at once.
 * After the loop, --list turns a screen command into List, each recorded option is checked against
 * the commands its entry lists, and --without is tied to plan --schedule. Any failure is reported
 * on stderr through usageError and returns no arguments with kExitUsage.
 */
#include "cli/arguments.h"
#include "core/i18n.h"

#include <iostream>

#include "cli/common.h"

namespace qm::cli {

namespace {

struct OptionSpec {
    std::string_view name;
    bool Arguments::*flag;
    // The commands that take it.
    std::initializer_list<Command> commands;
};

// --reference has no entry here because it takes a value; it is parsed and checked on its own.
const OptionSpec kOptions[] = {
    {"--us", &Arguments::us, {Command::Screen, Command::List, Command::Schedule, Command::Plan, Command::Compare}},
    {"--json", &Arguments::json, {Command::Screen, Command::List, Command::Schedule, Command::Plan, Command::Compare}},
    {"--cents", &Arguments::cents, {Command::Schedule, Command::Plan, Command::Compare}},
    {"--without", &Arguments::without, {Command::Schedule, Command::Plan}},
    {"--schedule", &Arguments::schedule, {Command::Plan}},
};

// The words that name a command rather than a screen.
struct CommandWord {
    std::string_view word;
    Command command;
};
const CommandWord kCommands[] = {
    {"schedule", Command::Schedule},
    {"plan", Command::Plan},
    {"compare", Command::Compare},
};

// Names a command in the "does not go with" messages; the plain screen command reads as "a
// screen".
const char* commandName(Command c)
{
    switch (c) {
    case Command::Screen: return "a screen";
    case Command::List: return "--list";
    case Command::Schedule: return "schedule";
    case Command::Plan: return "plan";
    case Command::Compare: return "compare";
    case Command::Help: return "--help";
    case Command::Version: return "--version";
    }
    return "";
}

}  // namespace

Parsed ParseArguments(int argc, char** argv, const std::string& usage)
{
    // With no argument at all, the whole usage goes to stderr instead of a one-line error.
    if (argc < 2) {
        std::cerr << usage;
        return {std::nullopt, kExitUsage};
    }
    Arguments a;
    bool list = false;
    bool optionsEnded = false;
    bool commandNamed = false;
    std::vector<std::string_view> given;  // the options used, to check against the command
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        // Only the first "--" ends the options; any later "--" is kept as an operand.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.starts_with("-")) {
            if (arg == "--help" || arg == "-h") {
                // "plan --help" and "--help plan" describe the plan file.
                a.command = Command::Help;
                // The scan starts again from argv[1], so "plan" counts wherever it stands before
                // "--"; options after --help are never checked, because the function returns here.
                for (int j = 1; j < argc && std::string_view(argv[j]) != "--"; ++j)
                    if (std::string_view(argv[j]) == "plan")
                        a.helpFor = Command::Plan;
                return {a, 0};
            }
            if (arg == "--version") {
                a.command = Command::Version;
                return {a, 0};
            }
            if (arg == "--list") {
                list = true;
                continue;
            }
            // Both "--reference 3" and "--reference=3" give 3, while "--reference 12" has two
            // characters and is refused; the bound against the number of files is checked in
            // RunCompare.
            if (arg == "--reference" || arg.starts_with("--reference=")) {
                std::string_view value;
                if (arg == "--reference") {
                    if (k + 1 >= argc)
                        return {std::nullopt, usageError(tx("--reference needs a plan's number"))};
                    value = argv[++k];
                } else {
                    value = arg.substr(std::string_view("--reference=").size());
                }
                // A plan's place among at most four: one digit.
                if (value.size() != 1 || value[0] < '1' || value[0] > '9')
                    return {std::nullopt, usageError(txf("--reference takes a plan's number from 1, not '%s'", {value}))};
                a.reference = value[0] - '0';
                given.push_back("--reference");
                continue;
            }
            // An option found neither above nor in kOptions ends parsing at once with a usage
            // error.
            const OptionSpec* option = nullptr;
            for (const OptionSpec& o : kOptions)
                if (o.name == arg)
                    option = &o;
            if (!option)
                return {std::nullopt, usageError(txf("unknown option '%s'", {arg}))};
            a.*(option->flag) = true;
            given.push_back(option->name);
        } else if (!commandNamed && !optionsEnded && a.operands.empty() && !list) {
            commandNamed = true;
            bool word = false;
            for (const CommandWord& c : kCommands)
                if (c.word == arg) {
                    a.command = c.command;
                    word = true;
                }
            // A first operand that is no command word is kept as the screen's id, the first
            // operand.
            if (!word)
                a.operands.push_back(arg);
        } else {
            a.operands.push_back(arg);
        }
    }
    // --list is refused with schedule, plan or compare; otherwise the command becomes List, and
    // any operand names the screen whose fields are listed.
    if (list) {
        if (a.command != Command::Screen)
            return {std::nullopt, usageError(txf("--list does not go with %s", {commandName(a.command)}))};
        a.command = Command::List;
    }
    // The options are checked only after the loop, because the command word may follow its
    // options, as in "--cents plan f.qmplan".
    for (const std::string_view name : given) {
        // --reference is not in kOptions, so the one command it goes with is tested here.
        if (name == "--reference" && a.command != Command::Compare)
            return {std::nullopt, usageError(txf("%s does not go with %s", {name, commandName(a.command)}))};
        for (const OptionSpec& o : kOptions) {
            if (o.name != name)
                continue;
            bool takes = false;
            for (const Command c : o.commands)
                takes = takes || c == a.command;
            if (!takes)
                return {std::nullopt,
                        usageError(txf("%s does not go with %s", {name, commandName(a.command)}))};
        }
    }
    // plan --without alone is refused, while schedule accepts --without with no --schedule.
    if (a.command == Command::Plan && a.without && !a.schedule)
        return {std::nullopt, usageError(tx("--without goes with plan --schedule"))};
    return {a, 0};
}

}  // namespace qm::cli
