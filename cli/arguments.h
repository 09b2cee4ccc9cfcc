// The one argument parser of quillmere-calc, for every command: options may
// stand anywhere (before "--"); the first operand names the command
// ("schedule", "plan", "compare") or else is a screen; each command says which options
// it takes, and any other is a usage error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::cli {

enum class Command {
    Screen,    // SCREEN [FIELD=TEXT]...
    List,      // --list [SCREEN]
    Schedule,  // schedule SCREEN [FIELD=TEXT]...
    Plan,      // plan [--schedule] FILE
    Compare,   // compare FILE FILE [FILE [FILE]]
    Help,
    Version,
};

struct Arguments {
    Command command = Command::Screen;
    bool us = false, json = false, cents = false, without = false, schedule = false;
    int reference = 0;  // compare --reference N: the plan interest saved is against, from 1; 0 when not given
    Command helpFor = Command::Screen;  // --help: the command whose help is asked for (plan), else the usage
    std::vector<std::string_view> operands;  // after the command word: a screen and fields, or a file; "-" is stdin
};

// The arguments, or the exit status of a usage error already reported
// (an empty command line prints the usage on stderr).
struct Parsed {
    std::optional<Arguments> arguments;
    int status = 0;
};
Parsed ParseArguments(int argc, char** argv, const std::string& usage);

}  // namespace qm::cli
