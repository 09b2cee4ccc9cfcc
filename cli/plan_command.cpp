#include "cli/plan_command.h"
#include "core/i18n.h"

#include <filesystem>
#include <iostream>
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

int refuse(const std::string& message)
{
    std::cerr << "quillmere-calc: " << message << '\n';
    return finish(kExitData);
}

// The summary's values, in order, each as text and as JSON.
class Summary {
public:
    Summary(const PlanResult& r, const plan::Plan& p, bool json, const RegionalSettings& settings)
        : r_(r), plan_(p), json_(json), settings_(settings)
    {
    }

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

    void saved()
    {
        const bool cents = r_.model == plan::Model::Lender;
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

    void month(const std::string& key, Count monthIndex)
    {
        if (json_)
            doc_[key] = plan::IsoMonth(monthIndex);
        else
            line(key, MonthCommaYear(monthIndex));
    }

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
        const Count monthIndex = plan_.loan.firstPayment + payment - 1;
        if (json_) {
            doc_[key] = payment > 0 ? Json{{"payment", payment}, {"month", plan::IsoMonth(monthIndex)}} : Json(nullptr);
        } else {
            line(key, payment > 0 ? WholeNumberText(payment) + " (" + MonthCommaYear(monthIndex) + ")" : "none");
        }
    }

    const PlanResult& r_;
    const plan::Plan& plan_;
    bool json_;
    const RegionalSettings& settings_;
    Json doc_ = Json::object();
    std::string text_;
};

int printSchedule(const PlanRun& run, bool json)
{
    if (!json) {
        std::cout << plan::PlanCsvText(run);
        return finish(0);
    }
    Json rows = Json::array();
    for (const plan::PlanRow& r : run.rows) {
        Json row;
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

Json PlanSummaryJson(const plan::PlanResult& r, const plan::Plan& p)
{
    const RegionalSettings unused = RegionalSettings::unitedStates();  // JSON is locale-free
    Summary summary(r, p, true, unused);
    summary.run("", r.with);
    summary.run("without_", r.without);
    summary.saved();
    return summary.document();
}

std::string PlanRefusal(const std::string& file, const plan::PlanError& error)
{
    return file + ": " + (error.where.empty() ? "" : error.where + ": ") + error.message;
}

int RunPlan(const Arguments& a)
{
    if (a.operands.empty())
        return usageError(tx("plan: no file named"));
    if (a.operands.size() > 1)
        return usageError(tx("plan takes one file"));
    const std::string file(a.operands[0]);
    const plan::PlanFileRead read = plan::ReadPlanFile(file);
    if (!read.plan)
        return refuse(read.error->message);
    const PlanResult r = plan::ComputePlan(*read.plan, a.cents ? plan::Model::Lender : plan::Model::Exact);
    if (r.error)
        return refuse(PlanRefusal(file, *r.error));

    if (a.schedule)
        return printSchedule(a.without ? r.without : r.with, a.json);
    const RegionalSettings settings = a.us ? RegionalSettings::unitedStates() : systemRegionalSettings();
    Summary summary(r, *read.plan, a.json, settings);
    summary.run("", r.with);
    summary.run("without_", r.without);
    summary.saved();
    return summary.print();
}

int RunCompare(const Arguments& a)
{
    if (a.operands.size() < plan::kMinCompared || a.operands.size() > plan::kMaxCompared)
        return usageError(tx("compare takes two to four files"));
    std::vector<plan::Plan> plans;
    std::vector<std::string> names;
    for (const std::string_view operand : a.operands) {
        const std::string file(operand);
        plan::PlanFileRead read = plan::ReadPlanFile(file);
        if (!read.plan)
            return refuse(read.error->message);
        // A column is titled by the plan's name, or else by its file.
        names.push_back(read.plan->name.empty() ? std::filesystem::path(file).filename().string() : read.plan->name);
        plans.push_back(std::move(*read.plan));
    }
    const plan::Comparison c = plan::ComparePlans(plans, names, a.cents ? plan::Model::Lender : plan::Model::Exact);
    if (const int failed = plan::FirstFailed(c); failed >= 0)
        return refuse(PlanRefusal(std::string(a.operands[static_cast<std::size_t>(failed)]),
                                  *c.plans[static_cast<std::size_t>(failed)].result.error));
    if (a.json) {
        Json all = Json::array();
        for (const plan::ComparedPlan& p : c.plans)
            all.push_back(PlanSummaryJson(p.result, p.plan));
        printJson(all);
        return finish(0);
    }
    const RegionalSettings settings = a.us ? RegionalSettings::unitedStates() : systemRegionalSettings();
    std::cout << plan::CompareLines(c, settings);
    return finish(0);
}

}  // namespace qm::cli
