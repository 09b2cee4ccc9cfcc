// quillmere-calc: runs one screen calculation from the command line, exactly
// as the desktop program's Calculate button does, and prints its writes; or
// a prepayment screen's schedule, or a payoff plan file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "core/i18n.h"
#include "cli/common.h"
#include "cli/language.h"
#include "cli/plan_command.h"
#include "cli/schedule_command.h"
#include "core/calculation.h"
#include "core/i18n.h"
#include "core/regional.h"
#include "loan/fault.h"
#include "screens/registry.h"

namespace {

using qm::cli::Arguments;
using qm::cli::finish;
using qm::cli::Json;
using qm::cli::printJson;
using qm::cli::kExitFault;
using qm::cli::kExitUsage;
using qm::cli::kExitWarning;
using qm::cli::usageError;
using qm::tx;
using qm::txf;

// Builds the usage with the registered screen ids joined by ", " in its %s slot, so ids a and b
// give "a, b"; main builds it after choosing the language, so it comes out translated.
std::string usageText()
{
    std::string screens;
    for (const qm::ScreenDef* s : qm::allScreens())
        screens += std::string(screens.empty() ? "" : ", ") + s->id;
    // TRANSLATORS: the options, the screen and command words and the CSV columns stay as they are.
    return txf("usage: quillmere-calc [--us] [--json] SCREEN [FIELD=TEXT]...\n"
           "       quillmere-calc [--us] [--cents] [--without] [--json] schedule SCREEN [FIELD=TEXT]...\n"
           "       quillmere-calc [--us] [--cents] [--json] plan FILE\n"
           "       quillmere-calc [--cents] [--without] [--json] plan --schedule FILE\n"
           "       quillmere-calc [--us] [--cents] [--json] [--reference N] compare FILE FILE [FILE [FILE]]\n"
           "       quillmere-calc [--us] [--json] --list [SCREEN]\n"
           "       quillmere-calc --help | --version\n"
           "\n"
           "Runs a Quillmere calculator screen without its window: the fields not named\n"
           "keep their default texts; the result labels are printed in the order the\n"
           "screen writes them, then its message, if any. Options may stand anywhere;\n"
           "after \"--\" every argument is a screen or FIELD=TEXT.\n"
           "\n"
           "  SCREEN      %s\n"
           "  FIELD=TEXT  an input field by its control name (see --list SCREEN); the\n"
           "              text is everything after the first '=', verbatim; each field\n"
           "              at most once\n"
           "  --us        United States settings ($, comma, point) instead of the\n"
           "              system's regional settings\n"
           "  --json      one JSON object instead of tab-separated lines\n"
           "  --list      the screens, or a screen's fields: name, kind, MaxLength\n"
           "              (0: none) and default text (with --json also the caption)\n"
           "  schedule    the loan month by month (prepay-summary, prepay-target) as\n"
           "              CSV: payment_number,month,payment,interest,principal,\n"
           "              prepayment,balance; the run with prepayment, --without the\n"
           "              run without; --cents as a lender's statement in whole cents;\n"
           "              --json with the amounts at full precision\n"
           "  plan        a payoff plan file (JSON; - reads standard input; plan --help\n"
           "              describes its keys): its summary with and without its\n"
           "              extra payments, as KEY<TAB>VALUE lines in the regional\n"
           "              settings (--us for US ones); --schedule its months as CSV:\n"
           "              payment_number,month,rate,payment,interest,principal,\n"
           "              prepayment,insurance,balance (--without: without extras);\n"
           "              --cents in the lender's whole cents; --json as JSON\n"
           "  compare     two to four plan files side by side: KEY<TAB>VALUE1<TAB>VALUE2...\n"
           "              lines: what each loan is (name, amount, rate, rate_changes,\n"
           "              term, first_payment, extras, insurance_terms), then payment,\n"
           "              payoff, payments, interest, paid, insurance, insurance_ends,\n"
           "              interest_saved against the reference plan (--reference N,\n"
           "              else the first); then best (each plan's best rows), reference\n"
           "              and note (why rows are not ranked); --json one object with\n"
           "              each plan's name, loan, summary (as plan --json), interest\n"
           "              saved and best rows\n"
           "\n"
           "Exit status: 0 no message, 1 a warning, 2 an arithmetic fault, 64 a usage\n"
           "error, 65 a plan file refused, 74 the output could not be written.\n", {screens});
}

// Gives the kind column of --list; "?" is returned only for a kind the switch does not name.
const char* kindName(qm::FieldKind kind)
{
    switch (kind) {
    case qm::FieldKind::Integer: return "integer";
    case qm::FieldKind::Real: return "real";
    case qm::FieldKind::YesNo: return "y/n";
    }
    return "?";
}

// With no operand, lists each screen's id and title; with one, lists that screen's fields in their
// declared order, with defaults in the chosen regional form; more than one operand is a usage
// error. Each listing ends through finish, so a failed write gives kExitOutput.
int list(const Arguments& o, const qm::RegionalSettings& settings)
{
    if (o.operands.empty()) {
        if (o.json) {
            Json screens = Json::array();
            for (const qm::ScreenDef* s : qm::allScreens())
                screens.push_back(Json{{"id", s->id}, {"title", s->title}});
            printJson(Json{{"screens", std::move(screens)}});
        } else {
            for (const qm::ScreenDef* s : qm::allScreens())
                std::cout << s->id << '\t' << s->title << '\n';
        }
        return finish(0);
    }
    if (o.operands.size() != 1)
        return usageError(tx("--list takes at most one screen"));
    const qm::ScreenDef* screen = qm::findScreen(o.operands[0]);
    if (!screen)
        return usageError(txf("unknown screen '%s'", {o.operands[0]}));
    // In JSON, a field without a caption gets "caption": null; the text form never prints
    // captions.
    if (o.json) {
        Json fields = Json::array();
        for (const qm::FieldSpec& f : screen->fields)
            fields.push_back(Json{{"name", f.name},
                                  {"kind", kindName(f.kind)},
                                  {"maxLength", f.maxLength},
                                  {"default", qm::defaultText(f, settings)},
                                  {"caption", f.caption ? Json(f.caption) : Json(nullptr)}});
        printJson(Json{{"screen", screen->id}, {"title", screen->title}, {"fields", std::move(fields)}});
    } else {
        for (const qm::FieldSpec& f : screen->fields)
            std::cout << f.name << '\t' << kindName(f.kind) << '\t' << f.maxLength << '\t'
                      << qm::defaultText(f, settings) << '\n';
    }
    return finish(0);
}

// Runs one screen: the first operand picks the screen, the rest are FIELD=TEXT assignments laid
// over its defaults, and the outcome's writes are printed in their order, then its message, if
// any.
int calculate(const Arguments& o, const qm::RegionalSettings& settings)
{
    // Reached when only options were given, as in "quillmere-calc --json": argc is at least 2, but
    // there is no operand.
    if (o.operands.empty())
        return usageError(tx("no screen named"));
    const qm::ScreenDef* screen = qm::findScreen(o.operands[0]);
    if (!screen)
        return usageError(txf("unknown screen '%s'", {o.operands[0]}));

    qm::FieldTexts texts;
    // fieldTexts returns 0 on success, so any nonzero status is a usage error it has already
    // reported.
    if (const int status = qm::cli::fieldTexts(*screen, std::span(o.operands).subspan(1), settings, texts))
        return status;

    const qm::Outcome outcome = screen->calculate(texts, settings);
    // Only a Fault message counts as an error; every other message is reported as a warning.
    const bool fault = outcome.message && outcome.message->kind == qm::FinalEvent::Kind::Fault;
    // A closing "." is added to a fault's text, while a warning's text is printed as it is.
    const std::string messageText = outcome.message ? outcome.message->text + (fault ? "." : "") : "";
    if (o.json) {
        Json writes = Json::array();
        for (const qm::Write& w : outcome.writes)
            writes.push_back(Json{{"label", w.label}, {"text", w.text}});
        printJson(Json{{"screen", screen->id},
                       {"writes", std::move(writes)},
                       {"message", outcome.message ? qm::cli::messageJson(fault, messageText, outcome.field)
                                                   : Json(nullptr)}});
    } else {
        for (const qm::Write& w : outcome.writes)
            std::cout << w.label << '\t' << w.text << '\n';
        if (outcome.message)
            std::cout << (fault ? "!error\t" : "!warning\t") << messageText << '\n';
    }
    // The exit status follows the message: none gives 0, a warning kExitWarning (1) and a fault
    // kExitFault (2), unless finish finds that the output could not be written.
    return finish(outcome.message ? (fault ? kExitFault : kExitWarning) : 0);
}

}  // namespace

// Chooses the language, parses, then dispatches: help and version print here, schedule, plan and
// compare run in their own functions, and only List and Screen go on to build regional settings
// after the switch.
int main(int argc, char** argv)
{
    qm::initFloatingPoint();
    // The language first, so that the usage text and its errors are in it too.
    bool unitedStates = false;
    // --us is looked for before parsing, because parsing may already print a translated usage or
    // error; like the parser, this scan stops at "--", so a "--us" after it is no option.
    for (int k = 1; k < argc && std::strcmp(argv[k], "--") != 0; ++k)
        unitedStates = unitedStates || std::strcmp(argv[k], "--us") == 0;
    qm::cli::chooseMessagesLanguage(unitedStates);
    const qm::cli::Parsed parsed = qm::cli::ParseArguments(argc, argv, usageText());
    // The parser has already reported the problem, and its status becomes the exit status.
    if (!parsed.arguments)
        return parsed.status;
    const Arguments& a = *parsed.arguments;
    switch (a.command) {
    case qm::cli::Command::Help:
        // "plan --help" prints the plan file's description; any other --help prints the general
        // usage.
        std::cout << (a.helpFor == qm::cli::Command::Plan ? qm::cli::PlanHelpText() : usageText());
        return finish(0);
    case qm::cli::Command::Version:
        std::cout << "quillmere-calc (Quillmere) " QM_VERSION "\n";
        return finish(0);
    case qm::cli::Command::Schedule: return qm::cli::RunSchedule(a);
    case qm::cli::Command::Plan: return qm::cli::RunPlan(a);
    case qm::cli::Command::Compare: return qm::cli::RunCompare(a);
    case qm::cli::Command::List:
    case qm::cli::Command::Screen: break;
    }
    // --us gives United States settings; otherwise the system's regional settings are read.
    const qm::RegionalSettings settings = a.us ? qm::RegionalSettings::unitedStates() : qm::systemRegionalSettings();
    return a.command == qm::cli::Command::List ? list(a, settings) : calculate(a, settings);
}
