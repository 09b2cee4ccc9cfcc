/*
 * Runs the plan and compare commands: reads each plan file or standard input, computes it through
 * the plan library, and prints a summary, a month-by-month schedule or a side-by-side comparison,
 * as text or as JSON. An unreadable file or a plan whose computation fails goes through refuse,
 * which writes the message on stderr (and with --json also on stdout) and exits with kExitData.
 * Summary gathers the summary's values either as text lines or as one ordered JSON object, so plan
 * --json and compare --json share PlanSummaryJson. Every output ends through finish.
 */
#include "cli/plan_command.h"
#include "core/i18n.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/common.h"
#include "core/format.h"
#include "core/regional.h"
#include "loan/fault.h"
#include "plan/compare.h"
#include "plan/decimal.h"
#include "plan/plan.h"
#include "plan/plan_file.h"
#include "plan/plan_text.h"

namespace qm::cli {

namespace {

using plan::PlanResult;
using plan::PlanRun;

using plan::MonthCommaYear;

// A refused plan: the message on stderr; with --json also on stdout, as
// {"error": {"kind": "error", "text": ..., "field": the key path or null,
// "file": ...}}, so that a script reading stdout learns why.
int refuse(const std::string& message, const Arguments& a, const std::string& file, const std::string& where)
{
    // The message goes to stderr whether or not --json is given.
    std::cerr << "quillmere-calc: " << message << '\n';
    if (a.json) {
        // A place in the text ("line 3, column 7") is no key.
        const bool key = !where.empty() && !where.starts_with("line ");
        Json error = messageJson(true, message, key ? where : std::string());
        error["file"] = file;
        printJson(Json{{"error", std::move(error)}});
    }
    // The result is kExitData, unless finish finds that stdout could not be written.
    return finish(kExitData);
}

// "-" is standard input, read once.
bool isStdin(std::string_view operand) { return operand == "-"; }

// Names the operand in messages and column titles: the translated "standard input" for "-",
// otherwise the path as given.
std::string fileNameOf(std::string_view operand)
{
    return isStdin(operand) ? std::string(tx("standard input")) : std::string(operand);
}

RegionalSettings settingsOf(const Arguments& a)
{
    return a.us ? RegionalSettings::unitedStates() : systemRegionalSettings();
}

// A named file goes to ReadPlanFile; "-" drains the whole of standard input into a string first,
// so a second "-" would find nothing left, which RunCompare forbids.
plan::PlanFileRead readOperand(std::string_view operand)
{
    if (!isStdin(operand))
        return plan::ReadPlanFile(std::string(operand));
    std::ostringstream buffer;
    buffer << std::cin.rdbuf();
    // Only a stream error refuses standard input, with an empty where so that no key is named; an
    // empty input still goes on to ReadPlanText.
    if (std::cin.bad()) {
        plan::PlanFileRead out;
        out.error = plan::PlanFileError{
            Say("%s: %s", {AsIs(fileNameOf(operand)), Say("could not be read: %s", {AsIs(plan::ReadFailure(errno))})}),
            ""};
        return out;
    }
    return plan::ReadPlanText(buffer.str(), fileNameOf(operand));
}

// The summary's values, in order, each as text and as JSON.
class Summary {
public:
    // Keeps references to the result, the plan and the settings, so all three must outlive the
    // Summary; in JSON mode the settings are never read.
    Summary(const PlanResult& r, const plan::Plan& p, bool json, const RegionalSettings& settings)
        : r_(r), plan_(p), json_(json), settings_(settings)
    {
    }

    // Adds one run's values under keys with the given prefix, so "without_" gives
    // without_payments, without_payoff and so on; the insurance total is added only when the
    // result has insurance.
    void run(const char* prefix, const PlanRun& run)
    {
        const std::string k = prefix;
        count(k + "payments", run.months);
        month(k + "payoff", run.endIndex);
        amount(k + "payment", run.firstPayment());
        amount(k + "interest", run.totalInterest);
        amount(k + "paid", run.totalPaid);
        if (r_.insurance)
            amount(k + "insurance", run.totalInsurance);
    }

    // Adds what the extras save; it is called after both run calls, so its keys come last in the
    // text and in the ordered JSON.
    void saved()
    {
        const bool cents = r_.model == plan::Model::Lender;
        // Under the Lender model the totals are counted in cents and are subtracted plainly, while
        // the exact model subtracts through fp::sub; months_saved is, for example, 360 − 300 = 60
        // when the extras pay the loan off 60 payments early.
        const Real interest = cents ? r_.without.totalInterest - r_.with.totalInterest
                                    : fp::sub(r_.without.totalInterest, r_.with.totalInterest);
        amount("interest_saved", interest);
        count("months_saved", r_.without.months - r_.with.months);
        if (r_.insurance) {
            date("insurance_ends", r_.insurance->ends);
            date("insurance_request", r_.insurance->request);
            date("insurance_request_without", r_.insurance->requestWithout);
        }
    }

    const Json& document() const { return doc_; }

    // Text is printed only here and all at once, so no part of a summary appears before all of it
    // is built.
    int print() const
    {
        if (json_)
            printJson(doc_);
        else
            std::cout << text_;
        return finish(0);
    }

private:
    void line(const std::string& key, const std::string& value) { text_ += key + "\t" + value + "\n"; }

    void count(const std::string& key, Count n)
    {
        if (json_)
            doc_[key] = n;
        else
            line(key, WholeNumberText(n));
    }

    // JSON takes the IsoMonth form, and text takes the regional month and year from
    // MonthCommaYear.
    void month(const std::string& key, Count monthIndex)
    {
        if (json_)
            doc_[key] = plan::IsoMonth(monthIndex);
        else
            line(key, MonthCommaYear(monthIndex));
    }

    // Lender values are counted in cents: JSON gets CentsText of the integer, and text scales them
    // by kOneHundredth before the currency format; exact values go to JSON through FullText.
    void amount(const std::string& key, Real value)
    {
        const bool cents = r_.model == plan::Model::Lender;
        if (json_)
            doc_[key] = cents ? plan::CentsText(static_cast<std::int64_t>(value)) : plan::FullText(value);
        else
            line(key, CurrencyText(cents ? value * kOneHundredth : value, settings_));
    }

    // A payment number and its month; none where the balance never gets there.
    void date(const std::string& key, Count payment)
    {
        // Payment 1 falls in the month of loan.first_payment, so payment 25 lands 24 months after
        // it; a payment of 0 or less prints as null or as NoneText.
        const Count monthIndex = plan_.loan.firstPayment + payment - 1;
        if (json_) {
            doc_[key] = payment > 0 ? Json{{"payment", payment}, {"month", plan::IsoMonth(monthIndex)}} : Json(nullptr);
        } else {
            line(key,
                 payment > 0 ? WholeNumberText(payment) + " (" + MonthCommaYear(monthIndex) + ")" : plan::NoneText());
        }
    }

    const PlanResult& r_;
    const plan::Plan& plan_;
    bool json_;
    const RegionalSettings& settings_;
    // The document is an object from the start, and ordered_json keeps its keys in the order the
    // calls add them.
    Json doc_ = Json::object();
    std::string text_;
};

// Text mode prints the CSV from PlanCsvText; JSON mode builds one object per row, with its keys
// taken from kPlanColumns in column order.
int printSchedule(const PlanRun& run, bool json)
{
    if (!json) {
        std::cout << plan::PlanCsvText(run);
        return finish(0);
    }
    Json rows = Json::array();
    for (const plan::PlanRow& r : run.rows) {
        Json row;
        // Walks the column enum up to Count, so each row holds every column once; the Count case
        // only completes the switch.
        for (int c = 0; c < static_cast<int>(plan::PlanColumn::Count); ++c) {
            const auto column = static_cast<plan::PlanColumn>(c);
            const char* key = plan::kPlanColumns[c];
            switch (column) {
            case plan::PlanColumn::Number: row[key] = r.number; break;
            case plan::PlanColumn::Month: row[key] = plan::IsoMonth(r.monthIndex); break;
            case plan::PlanColumn::Rate: row[key] = plan::RateText(run, r); break;
            case plan::PlanColumn::Payment: row[key] = plan::FullAmount(run, r.payment); break;
            case plan::PlanColumn::Interest: row[key] = plan::FullAmount(run, r.interest); break;
            case plan::PlanColumn::Principal: row[key] = plan::FullAmount(run, r.principal); break;
            case plan::PlanColumn::Prepayment: row[key] = plan::FullAmount(run, r.prepayment); break;
            case plan::PlanColumn::Insurance: row[key] = plan::FullAmount(run, r.insurance); break;
            case plan::PlanColumn::Balance: row[key] = plan::FullAmount(run, r.balance); break;
            case plan::PlanColumn::Count: break;
            }
        }
        rows.push_back(std::move(row));
    }
    printJson(Json{{"rows", std::move(rows)}});
    return finish(0);
}

}  // namespace

// Builds the same summary that plan --json prints, with json set so that the settings are never
// read; the local unitedStates value only fills the reference the Summary holds, and it lives
// until the document has been copied out.
Json PlanSummaryJson(const plan::PlanResult& r, const plan::Plan& p)
{
    const RegionalSettings unused = RegionalSettings::unitedStates();  // JSON is locale-free
    Summary summary(r, p, true, unused);
    summary.run("", r.with);
    summary.run("without_", r.without);
    summary.saved();
    return summary.document();
}

// The comparison as JSON: each plan's name, file, loan and plan --json
// summary, with what the text prints across the plans (interest saved
// against the reference, the rows where it is best), then the reference's
// place (from 1), the rows not ranked and the note why.
Json CompareJson(const plan::Comparison& c, const std::vector<std::string>& files)
{
    // Builds one entry per compared plan, and files[k] must line up with c.plans[k], as RunCompare
    // builds them in the same order.
    Json plans = Json::array();
    for (std::size_t k = 0; k < c.plans.size(); ++k) {
        const plan::ComparedPlan& p = c.plans[k];
        const PlanRun& with = p.result.with;
        Json best = Json::array();
        // A plan's best array lists each shown row for which BestOf marks position k.
        for (int row = 0; row < plan::kCompareRows; ++row)
            if (c.shows(static_cast<plan::CompareRow>(row)) && plan::BestOf(c, static_cast<plan::CompareRow>(row))[k])
                best.push_back(plan::kCompareKeys[row]);
        plans.push_back(Json{{"name", p.name},
                             {"file", files[k]},
                             {"loan", Json{{"amount", p.plan.loan.amount.text},
                                           {"rate", p.plan.loan.rate.text},
                                           {"term", p.plan.loan.term},
                                           {"first_payment", plan::IsoMonth(p.plan.loan.firstPayment)}}},
                             {"summary", PlanSummaryJson(p.result, p.plan)},
                             {"interest_saved", plan::FullAmount(with, p.interestSaved)},
                             {"best", std::move(best)}});
    }
    Json notRanked = Json::array();
    for (const plan::CompareRow row : plan::NotRanked(c))
        notRanked.push_back(plan::kCompareKeys[static_cast<int>(row)]);
    const std::string note = plan::CompareNote(c);
    // The reference index is stored from 0 and printed from 1, to match --reference N; an empty
    // note becomes null.
    return Json{{"model", c.model == plan::Model::Lender ? "cents" : "exact"},
                {"reference", c.reference + 1},
                {"plans", std::move(plans)},
                {"not_ranked", std::move(notRanked)},
                {"note", note.empty() ? Json(nullptr) : Json(note)}};
}

// With no where the text is "file: message", otherwise "file: where: message", rendered in the
// given regional settings.
std::string PlanRefusal(const std::string& file, const plan::PlanError& error, const RegionalSettings& settings)
{
    if (error.where.empty())
        return Say("%s: %s", {AsIs(file), error.message}).Text(settings);
    return Say("%s: %s: %s", {AsIs(file), AsIs(error.where), error.message}).Text(settings);
}

// Printed by main in place of the usage when --help comes with the word plan.
std::string PlanHelpText()
{
    // TRANSLATORS: the options, the keys of the plan file and the texts in quotes stay as they are.
    return tx("usage: quillmere-calc [--us] [--cents] [--json] plan FILE\n"
              "       quillmere-calc [--cents] [--without] [--json] plan --schedule FILE\n"
              "\n"
              "Reads a payoff plan file (FILE, or - for standard input) and prints its\n"
              "summary with and without its extra payments: payments, payoff, payment,\n"
              "interest, paid, insurance, the same prefixed without_, then interest_saved,\n"
              "months_saved and the insurance's dates. --schedule prints its months as CSV\n"
              "(--without: without the extras); --cents in the lender's whole cents; --json\n"
              "as JSON, where a refused file gives {\"error\": {...}} too.\n"
              "\n"
              "The plan file is JSON, the file the program's plan window saves (.qmplan).\n"
              "It is read strictly: a key not listed here, a value of the wrong type or out\n"
              "of range, or a newer version is refused with exit status 65, naming the\n"
              "place. Amounts and rates are decimal texts with a point (\"84.45\"; a JSON\n"
              "number is read from its digits); amounts are at most 99,999,999, rates are\n"
              "annual percents above 0 and at most 50. Payment numbers count from 1, the\n"
              "payment in loan.first_payment; months are \"YYYY-MM\". Keys:\n"
              "\n"
              "  format           text, required: \"quillmere-plan\"\n"
              "  version          integer, required: 1\n"
              "  name             text: the plan's name, shown by compare\n"
              "  loan             object, required:\n"
              "    amount         decimal: the balance before payment 1\n"
              "    rate           decimal: the annual rate in percent\n"
              "    term           integer, 1 to 600: the months of the level payment\n"
              "    first_payment  \"YYYY-MM\": the month of payment 1\n"
              "  extra            array of extra payments, each an object; its \"every\"\n"
              "                   says its kind and the keys it takes:\n"
              "    every          \"month\": amount with every payment from..to;\n"
              "                   \"year\": amount with the payment in month, years\n"
              "                   from..to; \"once\": amount with payment, and recast;\n"
              "                   \"two-weeks\" (no other key): half the payment every\n"
              "                   14 days, a month holding a third half paying it extra\n"
              "    amount         decimal: the extra amount\n"
              "    from           integer: the first payment number (\"month\") or year\n"
              "                   (\"year\")\n"
              "    to             integer, optional: the last payment number or year,\n"
              "                   inclusive; else to the end\n"
              "    month          integer, 1 to 12 (\"year\"): the calendar month\n"
              "    payment        integer (\"once\"): the payment number\n"
              "    recast         true or false, optional (\"once\"): the payment is\n"
              "                   then recomputed, lower, over the months left of the term\n"
              "  rate_changes     array of objects:\n"
              "    payment        integer: the payment number from which the rate holds\n"
              "    rate           decimal: the new annual rate; the payment is recomputed\n"
              "                   over the months left of the term\n"
              "  adjustable       object, not with rate_changes: each new rate is index\n"
              "                   plus margin, rounded to round_to, held within the caps\n"
              "                   and never below the floor:\n"
              "    first_change   integer: the payment number of the first change\n"
              "    every          integer: the payments from one change to the next\n"
              "    index          array of decimals: the n-th change takes the n-th, the\n"
              "                   last repeats\n"
              "    margin         decimal: percent added to the index\n"
              "    first_cap      decimal, optional: the most the first change moves the\n"
              "                   rate; else no cap\n"
              "    periodic_cap   decimal, optional: the most each later change moves it\n"
              "    lifetime_cap   decimal, optional: the most above the loan's rate\n"
              "    floor          decimal, optional: the lowest rate; else the margin\n"
              "    round_to       decimal, optional (0.125): the step the rate is rounded\n"
              "                   to, halves up\n"
              "  insurance        object, mortgage insurance; it ends by itself once the\n"
              "                   original schedule's balance is at 78% of the value, or\n"
              "                   at mid-term, and may be cancelled on request at 80%:\n"
              "    property_value decimal: the property's original value\n"
              "    monthly        decimal: the premium paid with each payment\n"
              "\n"
              "Example:\n"
              "  {\"format\": \"quillmere-plan\", \"version\": 1, \"name\": \"Bonus each March\",\n"
              "   \"loan\": {\"amount\": \"200000\", \"rate\": \"4.5\", \"term\": 360,\n"
              "            \"first_payment\": \"2026-01\"},\n"
              "   \"extra\": [{\"every\": \"year\", \"amount\": \"5000\", \"month\": 3,\n"
              "              \"from\": 2027, \"to\": 2040}]}\n");
}

// Reads exactly one plan, computes it under the Lender model for --cents and under the exact model
// otherwise, and prints either one run's schedule or the full summary; a read failure and a
// computation error are both refused with kExitData.
int RunPlan(const Arguments& a)
{
    if (a.operands.empty())
        return usageError(tx("plan: no file named"));
    if (a.operands.size() > 1)
        return usageError(tx("plan takes one file"));
    const std::string file = fileNameOf(a.operands[0]);
    const plan::PlanFileRead read = readOperand(a.operands[0]);
    // A read error already carries its message and its where, and the message is rendered in the
    // chosen settings.
    if (!read.plan)
        return refuse(read.error->message.Text(settingsOf(a)), a, file, read.error->where);
    const PlanResult r = plan::ComputePlan(*read.plan, a.cents ? plan::Model::Lender : plan::Model::Exact);
    if (r.error)
        return refuse(PlanRefusal(file, *r.error, settingsOf(a)), a, file, r.error->where);

    // --schedule prints only one run: --without picks the run without extras, otherwise the run
    // with them is printed.
    if (a.schedule)
        return printSchedule(a.without ? r.without : r.with, a.json);
    const RegionalSettings settings = settingsOf(a);
    Summary summary(r, *read.plan, a.json, settings);
    // The run with extras, then the run without, then the savings: this order fixes the key order
    // of the output.
    summary.run("", r.with);
    summary.run("without_", r.without);
    summary.saved();
    return summary.print();
}

// Checks the operands before reading any file, reads every plan in order and refuses at the first
// unreadable one, then compares them all and refuses when a plan's computation failed.
int RunCompare(const Arguments& a)
{
    if (a.operands.size() < plan::kMinCompared || a.operands.size() > plan::kMaxCompared)
        return usageError(tx("compare takes two to four files"));
    // readOperand drains standard input, so "-" may stand only once among the files.
    if (std::count_if(a.operands.begin(), a.operands.end(), isStdin) > 1)
        return usageError(tx("standard input (-) can be read only once"));
    // The parser allows 1 to 9, and this check refuses any value above the number of files, such
    // as --reference 4 with three files.
    if (a.reference > static_cast<int>(a.operands.size()))
        return usageError(txf("--reference %s: there are only %s plans",
                              {std::to_string(a.reference), std::to_string(a.operands.size())}));
    std::vector<plan::Plan> plans;
    std::vector<std::string> names, files;
    for (const std::string_view operand : a.operands) {
        // The path keeps its directories for messages and JSON, while a column title without a
        // plan name uses only the last part, so plans/a.qmplan is titled a.qmplan.
        const std::string file = fileNameOf(operand);
        plan::PlanFileRead read = readOperand(operand);
        if (!read.plan)
            return refuse(read.error->message.Text(settingsOf(a)), a, file, read.error->where);
        // A column is titled by the plan's name, or else by its file.
        names.push_back(!read.plan->name.empty() ? read.plan->name
                        : isStdin(operand)       ? file
                                                 : std::filesystem::path(file).filename().string());
        files.push_back(file);
        plans.push_back(std::move(*read.plan));
    }
    // --reference N selects index N−1, so --reference 2 gives index 1; without the option the
    // first plan is the reference.
    const std::size_t reference = a.reference > 0 ? static_cast<std::size_t>(a.reference - 1) : 0;
    const plan::Comparison c =
        plan::ComparePlans(plans, names, a.cents ? plan::Model::Lender : plan::Model::Exact, reference);
    // An index of 0 or more names the plan to refuse, and only that one plan's error is reported.
    if (const int failed = plan::FirstFailed(c); failed >= 0) {
        const std::string& file = files[static_cast<std::size_t>(failed)];
        const plan::PlanError& error = *c.plans[static_cast<std::size_t>(failed)].result.error;
        return refuse(PlanRefusal(file, error, settingsOf(a)), a, file, error.where);
    }
    if (a.json) {
        printJson(CompareJson(c, files));
        return finish(0);
    }
    // Only the text form uses regional settings; the JSON above does not.
    const RegionalSettings settings = settingsOf(a);
    std::cout << plan::CompareLines(c, settings);
    return finish(0);
}

}  // namespace qm::cli
