// quillmere-calc: runs one screen calculation from the command line, exactly
// as the desktop program's Calculate button does, and prints its writes.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common.h"
#include "cli/language.h"
#include "cli/schedule_command.h"
#include "core/calculation.h"
#include "core/regional.h"
#include "loan/fault.h"
#include "screens/registry.h"

namespace {

using qm::cli::finish;
using qm::cli::jsonString;
using qm::cli::kExitFault;
using qm::cli::kExitUsage;
using qm::cli::kExitWarning;
using qm::cli::usageError;

std::string usageText()
{
    std::string screens;
    for (const qm::ScreenDef* s : qm::allScreens())
        screens += std::string(screens.empty() ? "" : ", ") + s->id;
    return "usage: quillmere-calc [--us] [--json] SCREEN [FIELD=TEXT]...\n"
           "       quillmere-calc [--us] [--cents] [--without] [--json] schedule SCREEN [FIELD=TEXT]...\n"
           "       quillmere-calc [--us] [--json] --list [SCREEN]\n"
           "       quillmere-calc --help | --version\n"
           "\n"
           "Runs a Quillmere calculator screen without its window: the fields not named\n"
           "keep their default texts; the result labels are printed in the order the\n"
           "screen writes them, then its message, if any. Options may stand anywhere;\n"
           "after \"--\" every argument is a screen or FIELD=TEXT.\n"
           "\n"
           "  SCREEN      " + screens + "\n"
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
           "\n"
           "Exit status: 0 no message, 1 a warning, 2 an arithmetic fault, 64 a usage\n"
           "error, 74 the output could not be written.\n";
}

const char* kindName(qm::FieldKind kind)
{
    switch (kind) {
    case qm::FieldKind::Integer: return "integer";
    case qm::FieldKind::Real: return "real";
    case qm::FieldKind::YesNo: return "y/n";
    }
    return "?";
}

struct Options {
    bool us = false;
    bool json = false;
    bool list = false;
    std::vector<std::string_view> operands;  // the screen, then FIELD=TEXT
};


int list(const Options& o, const qm::RegionalSettings& settings)
{
    if (o.operands.empty()) {
        if (o.json) {
            std::cout << "{\"screens\":[";
            bool first = true;
            for (const qm::ScreenDef* s : qm::allScreens()) {
                std::cout << (first ? "" : ",") << "{\"id\":" << jsonString(s->id)
                          << ",\"title\":" << jsonString(s->title) << '}';
                first = false;
            }
            std::cout << "]}\n";
        } else {
            for (const qm::ScreenDef* s : qm::allScreens())
                std::cout << s->id << '\t' << s->title << '\n';
        }
        return finish(0);
    }
    if (o.operands.size() != 1)
        return usageError("--list takes at most one screen");
    const qm::ScreenDef* screen = qm::findScreen(o.operands[0]);
    if (!screen)
        return usageError("unknown screen '" + std::string(o.operands[0]) + "'");
    if (o.json) {
        std::cout << "{\"screen\":" << jsonString(screen->id) << ",\"title\":" << jsonString(screen->title)
                  << ",\"fields\":[";
        bool first = true;
        for (const qm::FieldSpec& f : screen->fields) {
            std::cout << (first ? "" : ",") << "{\"name\":" << jsonString(f.name)
                      << ",\"kind\":" << jsonString(kindName(f.kind)) << ",\"maxLength\":" << f.maxLength
                      << ",\"default\":" << jsonString(qm::defaultText(f, settings))
                      << ",\"caption\":" << (f.caption ? jsonString(f.caption) : std::string("null")) << '}';
            first = false;
        }
        std::cout << "]}\n";
    } else {
        for (const qm::FieldSpec& f : screen->fields)
            std::cout << f.name << '\t' << kindName(f.kind) << '\t' << f.maxLength << '\t'
                      << qm::defaultText(f, settings) << '\n';
    }
    return finish(0);
}

int calculate(const Options& o, const qm::RegionalSettings& settings)
{
    if (o.operands.empty())
        return usageError("no screen named");
    const qm::ScreenDef* screen = qm::findScreen(o.operands[0]);
    if (!screen)
        return usageError("unknown screen '" + std::string(o.operands[0]) + "'");

    qm::FieldTexts texts;
    if (const int status = qm::cli::fieldTexts(*screen, std::span(o.operands).subspan(1), settings, texts))
        return status;

    const qm::Outcome outcome = screen->calculate(texts, settings);
    const bool fault = outcome.message && outcome.message->kind == qm::FinalEvent::Kind::Fault;
    const std::string messageText = outcome.message ? outcome.message->text + (fault ? "." : "") : "";
    if (o.json) {
        std::cout << "{\"screen\":" << jsonString(screen->id) << ",\"writes\":[";
        for (std::size_t i = 0; i < outcome.writes.size(); ++i)
            std::cout << (i ? "," : "") << "{\"label\":" << jsonString(outcome.writes[i].label)
                      << ",\"text\":" << jsonString(outcome.writes[i].text) << '}';
        std::cout << "],\"message\":";
        if (outcome.message) {
            std::cout << "{\"kind\":\"" << (fault ? "error" : "warning") << "\",\"text\":" << jsonString(messageText);
            if (!outcome.field.empty())
                std::cout << ",\"field\":" << jsonString(outcome.field);
            std::cout << '}';
        } else {
            std::cout << "null";
        }
        std::cout << "}\n";
    } else {
        for (const qm::Write& w : outcome.writes)
            std::cout << w.label << '\t' << w.text << '\n';
        if (outcome.message)
            std::cout << (fault ? "!error\t" : "!warning\t") << messageText << '\n';
    }
    return finish(outcome.message ? (fault ? kExitFault : kExitWarning) : 0);
}

}  // namespace

int main(int argc, char** argv)
{
    qm::initFloatingPoint();
    qm::cli::chooseMessagesLanguage(argc, argv);
    if (const int status = qm::cli::runScheduleIfAsked(argc, argv); status >= 0)
        return status;

    if (argc < 2) {
        std::cerr << usageText();
        return kExitUsage;
    }
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !arg.starts_with("-")) {
            o.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << usageText();
            return finish(0);
        } else if (arg == "--version") {
            std::cout << "quillmere-calc (Quillmere) " QM_VERSION "\n";
            return finish(0);
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--us") {
            o.us = true;
        } else if (arg == "--json") {
            o.json = true;
        } else {
            return usageError("unknown option '" + std::string(arg) + "'");
        }
    }

    const qm::RegionalSettings settings = o.us ? qm::RegionalSettings::unitedStates() : qm::systemRegionalSettings();
    return o.list ? list(o, settings) : calculate(o, settings);
}
