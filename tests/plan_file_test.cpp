// The plan file: canonical text that reads back to the same plan, strict
// reading with the place of every refusal, numbers read from their literal
// text, atomic writing.
#include <gtest/gtest.h>

#include <cerrno>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "plan/plan_file.h"

namespace qm::plan {
namespace {

// Builds a random plan whose numbers are decimal text, with up to eight extras, either an
// adjustable rate or fixed rate changes, and sometimes insurance; some draws break the plan's
// rules, so callers filter them with CheckPlan.
Plan randomPlan(std::mt19937_64& random)
{
    // Both bounds are inclusive, so uniform(0, 1) is a coin flip.
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    // A whole part of 0 to 99999, half the time followed by a fraction: drawing 123 and then 7
    // gives "123.7".
    auto amount = [&] {
        std::string t = std::to_string(uniform(0, 99999));
        if (uniform(0, 1))
            t += "." + std::to_string(uniform(0, 99));
        return Decimal{t};
    };
    // Rates run from "1.0" to "20.999", with one to three fraction digits as drawn.
    auto rate = [&] { return Decimal{std::to_string(uniform(1, 20)) + "." + std::to_string(uniform(0, 999))}; };
    Plan p;
    // The name carries a quote, non-ASCII letters, a tab and a backslash, so the text writer's
    // escaping must round-trip.
    if (uniform(0, 1))
        p.name = "Plan \"" + std::to_string(uniform(0, 999)) + "\" \u00e9t\u00e9\t\\";
    // The term is at least 2, which keeps the once-payment range 1 to term - 1 non-empty; the
    // first payment is year times twelve plus a month of 1 to 12.
    p.loan = {{std::to_string(uniform(1000, 9999999))}, rate(), static_cast<Count>(uniform(2, 600)),
              static_cast<Count>(uniform(1990, 2040) * 12 + uniform(1, 12))};
    const Count term = p.loan.term;
    const int firstYear = PlanYearOf(p.loan.firstPayment);
    // The count only goes down, including after a skipped draw, so at most eight extras are added.
    for (int k = static_cast<int>(uniform(0, 8)); k > 0; --k) {
        Extra e;
        switch (uniform(0, 3)) {
        case 0:
            e.kind = ExtraKind::Monthly;
            e.amount = amount();
            e.from = static_cast<Count>(uniform(1, term));
            if (uniform(0, 1))
                e.to = static_cast<Count>(uniform(e.from, term + 10));
            break;
        case 1:
            e.kind = ExtraKind::Yearly;
            e.amount = amount();
            e.month = static_cast<Count>(uniform(1, 12));
            // The start is at most firstYear + 1 and the end at least that, so a drawn end never
            // comes before the start.
            e.from = static_cast<Count>(uniform(firstYear - 3, firstYear + 1));
            if (uniform(0, 1))
                e.to = static_cast<Count>(uniform(firstYear + 1, firstYear + 60));
            break;
        case 2:
            e.kind = ExtraKind::Once;
            e.amount = amount();
            e.payment = static_cast<Count>(uniform(1, term - 1));
            e.recast = uniform(0, 1);
            break;
        default:
            // Only one two-weeks extra per plan: a second draw skips to the next iteration without
            // adding anything.
            if (std::any_of(p.extras.begin(), p.extras.end(), [](const Extra& x) { return x.kind == ExtraKind::TwoWeeks; }))
                continue;
            e.kind = ExtraKind::TwoWeeks;
        }
        p.extras.push_back(e);
    }
    // A plan gets either an adjustable rate or a list of rate changes, never both.
    if (uniform(0, 1)) {
        Adjustable a;
        a.firstChange = static_cast<Count>(uniform(1, term));
        a.every = static_cast<Count>(uniform(1, 24));
        for (int k = static_cast<int>(uniform(1, 4)); k > 0; --k)
            a.index.push_back(Decimal{std::to_string(uniform(0, 8)) + "." + std::to_string(uniform(0, 99))});
        a.margin = Decimal{"2.75"};
        if (uniform(0, 1))
            a.firstCap = Decimal{"2"};
        if (uniform(0, 1))
            a.periodicCap = Decimal{"1"};
        a.lifetimeCap = Decimal{"30"};
        if (uniform(0, 1))
            a.floor = Decimal{"1"};
        if (uniform(0, 1))
            a.roundTo = Decimal{"0.25"};
        p.adjustable = a;
    } else {
        for (int k = static_cast<int>(uniform(0, 3)); k > 0; --k)
            p.rateChanges.push_back({static_cast<Count>(k * 7), rate()});
    }
    if (uniform(0, 1))
        p.insurance = Insurance{{std::to_string(uniform(1000, 9999999))}, amount()};
    return p;
}

TEST(PlanFile, CanonicalTextReadsBackToTheSamePlan)
{
    // The fixed seed makes every run check the same 500 plans.
    std::mt19937_64 random(2201);
    int checked = 0;
    for (int n = 0; n < 500; ++n) {
        const Plan p = randomPlan(random);
        // CheckPlan reports a problem for a plan it refuses, and those plans are skipped.
        if (CheckPlan(p))
            continue;
        ++checked;
        const std::string text = PlanText(p);
        const PlanFileRead back = ReadPlanText(text, "plan.json");
        ASSERT_TRUE(back.plan) << back.error->message.English() << "\n" << text;
        // Both checks are needed: the plan must read back equal, and writing it again must give
        // the same text byte for byte.
        EXPECT_EQ(*back.plan, p) << text;
        EXPECT_EQ(PlanText(*back.plan), text);
    }
    // At least 300 of the 500 draws must pass, so the round trip is not vacuously true.
    EXPECT_GT(checked, 300);
}

struct ReadCase {
    const char* name;
    const char* text;
    const char* where;  // empty: read
};

// A valid loan object that every document built by doc() shares.
constexpr const char* kLoan = R"("loan": {"amount": "200000", "rate": "4.5", "term": 360, "first_payment": "2026-01"})";

// The text with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // `from` must occur in the text; otherwise find returns npos and std::string::replace throws
    // std::out_of_range.
    return text.replace(text.find(from), from.size(), to);
}

std::string doc(const std::string& rest)
{
    // doc("") yields the header, then the loan, then the closing brace; a non-empty rest is joined
    // after the loan with a comma.
    return std::string(R"({"format": "quillmere-plan", "version": 1, )") + kLoan + (rest.empty() ? "" : ", " + rest) + "}";
}

TEST(PlanFile, StrictReadingNamesThePlace)
{
    const std::string cases[][3] = {
        {"minimal", doc(""), ""},
        {"every kind",
         doc(R"("extra": [{"every": "month", "amount": 84.45, "from": 61}, {"every": "year", "amount": "5000", "month": 3, "from": 2027, "to": 2040},
                         {"every": "once", "amount": "1e4", "payment": 61, "recast": true}, {"every": "two-weeks"}],
              "adjustable": {"first_change": 61, "every": 12, "index": ["4.10", 4.5], "margin": "2.75"},
              "insurance": {"property_value": 250000, "monthly": "95"})"),
         ""},
        {"syntax error on line 2", std::string(R"({"format": "quillmere-plan",)") + "\n" + R"(  "version": 1 "loan": {}})",
         "line 2, column 16"},
        {"empty file", "", "line 1, column 1"},
        {"trailing comma", doc("") + ",", "line 1, column"},
        {"not an object", "[1]", "the file"},
        {"missing loan", R"({"format": "quillmere-plan", "version": 1})", "loan"},
        {"missing version", R"({"format": "quillmere-plan"})", "version"},
        {"version 2", R"({"format": "quillmere-plan", "version": 2})", "version"},
        {"version 0", replaced(doc(""), "\"version\": 1", "\"version\": 0"), "version"},
        {"version as text", replaced(doc(""), "\"version\": 1", "\"version\": \"1\""), "version"},
        {"unknown top key", doc(R"("extras": [])"), "extras"},
        {"unknown extra key", doc(R"("extra": [{"every": "once", "amount": "1", "payment": 2, "recst": true}])"),
         "extra[0].recst"},
        {"key of another kind", doc(R"("extra": [{"every": "month", "amount": "1", "from": 2, "payment": 3}])"),
         "extra[0].payment"},
        {"unknown kind", doc(R"("extra": [{"every": "week", "amount": "1"}])"), "extra[0].every"},
        {"month 13", doc(R"("extra": [{"every": "year", "amount": "1", "month": 13, "from": 2027}])"),
         "extra[0].month"},
        {"count as a float", doc(R"("extra": [{"every": "month", "amount": "1", "from": 61.0}])"), "extra[0].from"},
        {"amount as a bool", doc(R"("extra": [{"every": "month", "amount": false, "from": 61}])"),
         "extra[0].amount"},
        {"amount in a locale", doc(R"("extra": [{"every": "month", "amount": "84,45", "from": 61}])"),
         "extra[0].amount"},
        {"missing amount", doc(R"("extra": [{"every": "month", "from": 61}])"), "extra[0].amount"},
        {"recast as a number", doc(R"("extra": [{"every": "once", "amount": "1", "payment": 2, "recast": 1}])"),
         "extra[0].recast"},
        {"empty index", doc(R"("adjustable": {"first_change": 61, "every": 12, "index": [], "margin": "2"})"),
         "adjustable.index"},
        {"index value", doc(R"("adjustable": {"first_change": 61, "every": 12, "index": ["4", null], "margin": "2"})"),
         "adjustable.index[1]"},
        {"nested too deep", doc(R"("adjustable": {"index": [[1]]})"), "adjustable.index[0]"},
        {"duplicate key", doc(R"("name": "a", "name": "b")"), "name"},
        {"first payment month 13", replaced(doc(""), "2026-01", "2026-13"), "loan.first_payment"},
        {"first payment short", replaced(doc(""), "2026-01", "2026-1"), "loan.first_payment"},
        {"term past 600", replaced(doc(""), "360", "601"), "loan.term"},
        {"last month 9999-12", replaced(doc(""), "2026-01", "9970-01"), ""},
        {"payments past 9999-12", replaced(doc(""), "2026-01", "9970-02"), "loan.first_payment"},
        {"event past the term", doc(R"("rate_changes": [{"payment": 400, "rate": "5"}])"), "rate_changes[0].payment"},
        {"huge integer", replaced(doc(""), "360", "99999999999999999999999"), "loan.term"},
    };
    for (const auto& c : cases) {
        // Labels any failure below with the case name.
        SCOPED_TRACE(c[0]);
        const PlanFileRead r = ReadPlanText(c[1], "my plan.json");
        if (c[2].empty()) {
            // Prints the error message when an expected read fails, and nothing when no error came
            // back.
            EXPECT_TRUE(r.plan) << (r.error ? r.error->message.English() : "");
            continue;
        }
        ASSERT_FALSE(r.plan);
        ASSERT_TRUE(r.error);
        // rfind with position 0 tests for a prefix: the message must begin with the file name, a
        // colon and the place.
        EXPECT_EQ(r.error->message.English().rfind("my plan.json: " + c[2], 0), 0u) << r.error->message.English();
        // The message must be a single line.
        EXPECT_EQ(r.error->message.English().find('\n'), std::string::npos);
    }
}

TEST(PlanFile, NumbersAreReadFromTheirLiteralText)
{
    // The fourth amount is 2^64 + 1, beyond any integer the parser holds.
    const PlanFileRead r = ReadPlanText(
        doc(R"("extra": [{"every": "month", "amount": 84.45, "from": 61}, {"every": "once", "amount": 0.1, "payment": 5},
                        {"every": "once", "amount": 1E-2, "payment": 6}, {"every": "once", "amount": 18446744073709551617, "payment": 7}])"),
        "p.json");
    // Past 2^64 the parser has no integer for it: still read from its text,
    // and refused as past the limit rather than read as a rounded double.
    ASSERT_TRUE(r.error);
    // The refusal must point at that amount, not elsewhere in the document.
    EXPECT_EQ(r.error->where, "extra[3].amount");
    const PlanFileRead ok = ReadPlanText(
        doc(R"("extra": [{"every": "month", "amount": 84.45, "from": 61}, {"every": "once", "amount": 0.1, "payment": 5},
                        {"every": "once", "amount": 1E-2, "payment": 6}])"),
        "p.json");
    ASSERT_TRUE(ok.plan) << ok.error->message.English();
    // Amounts keep their literal text, so 84.45 is not passed through a double.
    EXPECT_EQ(ok.plan->extras[0].amount.text, "84.45");
    EXPECT_EQ(ok.plan->extras[1].amount.text, "0.1");
    // The exponent form and its capital E survive unchanged.
    EXPECT_EQ(ok.plan->extras[2].amount.text, "1E-2");
}

TEST(PlanFile, WritesAtomicallyAndReadsBack)
{
    // The folder is removed before it is created, so files from an earlier run cannot change the
    // count below.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm-plan-file-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bonus.json").string();
    std::mt19937_64 random(5);
    Plan p;
    // Draws until CheckPlan accepts the plan, because only a valid plan is written.
    do
        p = randomPlan(random);
    while (CheckPlan(p));
    // WritePlanFile returns nothing on success and a message on failure.
    ASSERT_FALSE(WritePlanFile(path, p));
    // Writing again replaces the file; no temporary file is left beside it.
    ASSERT_FALSE(WritePlanFile(path, p));
    // Exactly one entry must remain, the plan file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    const PlanFileRead back = ReadPlanFile(path);
    ASSERT_TRUE(back.plan);
    EXPECT_EQ(*back.plan, p);
    // A folder that does not exist: a message naming the file, nothing written.
    const auto failed = WritePlanFile((dir / "missing" / "x.json").string(), p);
    ASSERT_TRUE(failed);
    // The failure message must name the file.
    EXPECT_NE(failed->find("x.json"), std::string::npos);
    // Reading a file that was never written must give an error naming it.
    const PlanFileRead missing = ReadPlanFile((dir / "none.json").string());
    ASSERT_TRUE(missing.error);
    EXPECT_NE(missing.error->message.English().find("none.json"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// What cannot be read says why, not "syntax error" at line 1 of nothing.
TEST(PlanFile, AFolderOrAMissingFileSaysWhy)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm-plan-folder-test";
    std::filesystem::remove_all(dir);
    // Creates a folder whose name looks like a plan file.
    std::filesystem::create_directories(dir / "plans.qmplan");
    const struct {
        std::filesystem::path path;
        const char* says;
    } cases[] = {
        {dir / "plans.qmplan", ": is a folder, not a plan file"},
        {dir / "none.qmplan", ": could not be read: there is no such file"},
        {dir / "plans.qmplan" / "x" / "y.qmplan", ": could not be read: there is no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const PlanFileRead read = ReadPlanFile(c.path.string());
        ASSERT_TRUE(read.error);
        EXPECT_FALSE(read.plan);
        // The whole message is compared: the path followed by the reason.
        EXPECT_EQ(read.error->message.English(), c.path.string() + c.says);
    }
    // ReadFailure turns an errno value into the reason text.
    EXPECT_EQ(ReadFailure(EACCES), "permission denied");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qm::plan
