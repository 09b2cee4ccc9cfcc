// The schedule of the two prepayment screens under arbitrary field texts.
// Properties, for every input:
//  - it ends exactly as the screen's Calculate does (the same writes and
//    message), and with a message no run has rows;
//  - the plan it hands down is refused only when its payments would run past
//    December 9999, and then every run has the refusal and no rows;
//  - each exact run has one row per month of the screen's run, in
//    consecutive months, with finite amounts, ending at a balance of 0, and
//    its interest adds up in order, bit for bit, to the screen's total;
//  - each lender's run either ends with a message and no rows or holds whole
//    cents that add up exactly: principal = payment - interest, the balance
//    falls by principal and prepayment, down to 0;
//  - the CSV has a header and one line per row.
//
// Input: the format of fuzz/screen_input.h; option bit 6 picks Prepayment
// Target instead of Prepayment Summary.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/screen_input.h"
#include "loan/fault.h"
#include "screens/presumm/presumm.h"
#include "screens/pretarg/pretarg.h"
#include "screens/schedule/schedule.h"

namespace {

namespace sc = qm::schedule;
using qm::Real;

std::string describe(const qm::ScreenDef& screen, const qm::FieldTexts& texts)
{
    std::string out = screen.id;
    for (std::size_t i = 0; i < texts.size(); ++i)
        out += std::string(" ") + screen.fields[i].name + "=" + qm::fuzz::quoted(texts[i]);
    return out;
}

void checkExact(const sc::ScheduleRun& run, const qm::RunResult& screenRun, qm::Count startIndex,
                const std::string& what)
{
    if (run.rows.size() != static_cast<std::size_t>(screenRun.months))
        qm::fuzz::fail(what + ": rows " + std::to_string(run.rows.size()) + " for " +
                       std::to_string(screenRun.months) + " months");
    Real total = 0;
    for (std::size_t k = 0; k < run.rows.size(); ++k) {
        const sc::Row& r = run.rows[k];
        if (r.number != static_cast<qm::Count>(k + 1) || r.monthIndex != startIndex + r.number - 1)
            qm::fuzz::fail(what + ": month " + std::to_string(k + 1) + " out of order");
        for (const Real v : {r.payment, r.interest, r.principal, r.prepayment, r.balance})
            if (!std::isfinite(v))
                qm::fuzz::fail(what + ": an amount that is not finite in month " + std::to_string(k + 1));
        total += r.interest;
    }
    if (run.rows.back().balance != 0)
        qm::fuzz::fail(what + ": the last balance is not 0");
    if (total != screenRun.totalInterest || run.totalInterest != screenRun.totalInterest)
        qm::fuzz::fail(what + ": the interest does not add up to the screen's total");
}

void checkLender(const sc::ScheduleRun& run, const std::string& what)
{
    if (run.message) {
        if (!run.rows.empty())
            qm::fuzz::fail(what + ": rows beside the message " + run.message->English());
        return;
    }
    if (run.rows.empty())
        qm::fuzz::fail(what + ": no rows and no message");
    const sc::Row& first = run.rows.front();
    Real balance = first.balance + first.principal + first.prepayment;
    Real total = 0;
    for (const sc::Row& r : run.rows) {
        for (const Real v : {r.payment, r.interest, r.principal, r.prepayment, r.balance})
            if (v != std::trunc(v))
                qm::fuzz::fail(what + ": not whole cents in payment " + std::to_string(r.number));
        if (r.principal != r.payment - r.interest || balance - r.principal - r.prepayment != r.balance)
            qm::fuzz::fail(what + ": payment " + std::to_string(r.number) + " does not add up");
        balance = r.balance;
        total += r.interest;
    }
    if (balance != 0 || total != run.totalInterest)
        qm::fuzz::fail(what + ": does not end at 0 with its interest total");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (qm::initFloatingPoint(), true);
    (void)ready;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool target = size > 0 && (data[0] & 0x40);
    const qm::ScreenDef& screen = target ? qm::pretarg::kScreen : qm::presumm::kScreen;
    const qm::fuzz::ScreenInput in = qm::fuzz::readScreenInput(screen, input);
    const qm::RegionalSettings us = qm::RegionalSettings::unitedStates();

    const sc::Schedule s = sc::BuildSchedule(screen, in.texts, us);
    const qm::Outcome expected = screen.calculate(in.texts, us);
    const std::string what = describe(screen, in.texts);
    if (s.outcome.writes != expected.writes || s.outcome.message != expected.message)
        qm::fuzz::fail(what + ": the schedule ends otherwise than Calculate");
    if (s.message()) {
        for (const sc::ScheduleRun* run : {&s.exactWith, &s.exactWithout, &s.lenderWith, &s.lenderWithout})
            if (!run->rows.empty())
                qm::fuzz::fail(what + ": rows beside the screen's message");
        return 0;
    }
    if (s.exactWith.message) {
        // A loan the screen computes but whose payments run past December
        // 9999, which no plan file or spreadsheet date can hold: refused
        // whole. No other refusal of the plan may meet a screen's loan.
        const qm::Count lastOfTerm = s.plan->loan.firstPayment + s.plan->loan.term - 1;
        const qm::Count lastPaid =
            s.terms.startIndex + std::max(s.terms.with.months, s.terms.without.months) - 1;
        if (lastOfTerm <= qm::plan::kLastPlanMonth && lastPaid + 1 <= qm::plan::kLastPlanMonth)
            qm::fuzz::fail(what + ": the plan is refused: " + s.exactWith.message->English());
        for (const sc::ScheduleRun* run : {&s.exactWith, &s.exactWithout, &s.lenderWith, &s.lenderWithout})
            if (!run->rows.empty() || !run->message)
                qm::fuzz::fail(what + ": a refused plan with rows or without its message");
        return 0;
    }
    checkExact(s.exactWithout, s.terms.without, s.terms.startIndex, what + " (exact, without)");
    checkExact(s.exactWith, s.terms.with, s.terms.startIndex, what + " (exact, with)");
    checkLender(s.lenderWithout, what + " (lender's, without)");
    checkLender(s.lenderWith, what + " (lender's, with)");
    const std::string csv = sc::CsvText(s.exactWith);
    std::size_t lines = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
        ++lines;
    if (lines != s.exactWith.rows.size() + 1)
        qm::fuzz::fail(what + ": the CSV has " + std::to_string(lines) + " lines");
    return 0;
}
