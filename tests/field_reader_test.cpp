// Reading fields: a calculation that reads a field its table does not hold,
// or by another kind's rule, stops loudly instead of converting.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/calculation.h"
#include "screens/registry.h"

namespace qm {
namespace {

const FieldSpec kTable[] = {
    {"amount", "100.5", 0, FieldKind::Real},
    {"months", "12", 2, FieldKind::Integer},
    {"answer", "y", 1, FieldKind::YesNo},
};

const RegionalSettings kUs = RegionalSettings::unitedStates();

void read(FieldReader& in, const char* name, FieldKind as)
{
    switch (as) {
    case FieldKind::Integer: in.integer(name); break;
    case FieldKind::Real: in.real(name); break;
    case FieldKind::YesNo: in.yesNo(name); break;
    }
}

struct Mismatch {
    const char* name;
    const char* field;
    FieldKind readAs;
    const char* says;
};

const Mismatch kMismatches[] = {
    {"a real field read as an integer", "amount", FieldKind::Integer,
     "field amount is a real field but is read as an integer field"},
    {"an integer field read as a real", "months", FieldKind::Real,
     "field months is an integer field but is read as a real field"},
    {"a y/n field read as an integer", "answer", FieldKind::Integer,
     "field answer is a y/n field but is read as an integer field"},
    {"an integer field read as a y/n answer", "months", FieldKind::YesNo,
     "field months is an integer field but is read as a y/n field"},
    {"a field the table lacks", "term", FieldKind::Integer, "no field term"},
};

// Texts that every rule accepts, and texts whose first read fails, after
// which nothing more is converted: neither may hide the mismatch.
TEST(FieldReader, RefusesAFieldReadAsAnotherKindWhateverTheTexts)
{
    const FieldTexts good = defaultTexts(kTable);
    const FieldTexts bad = {"x", "x", "x"};
    for (const Mismatch& m : kMismatches) {
        for (const FieldTexts* texts : {&good, &bad}) {
            SCOPED_TRACE(std::string(m.name) + (texts == &bad ? ", after a failed conversion" : ""));
            FieldReader in(kTable, *texts, kUs);
            in.real("amount");
            EXPECT_EQ(in.failed(), texts == &bad);
            try {
                read(in, m.field, m.readAs);
                ADD_FAILURE() << "read without complaint";
            } catch (const std::logic_error& e) {
                EXPECT_EQ(std::string(e.what()), m.says);
            }
        }
    }
}

TEST(FieldReader, AMismatchEscapesTheCalculationInsteadOfBecomingItsOutcome)
{
    const FieldTexts texts = defaultTexts(kTable);
    auto calculation = [&] {
        return runCalculation([&](Outcome& out) {
            FieldReader in(kTable, texts, kUs);
            out.write("months", std::to_string(in.real("months")));
        });
    };
    EXPECT_THROW(calculation(), std::logic_error);
}

// With the defaults every screen converts and checks all its fields and
// computes to the end, so every read of its calculation has been made.
TEST(FieldReader, EveryScreenReadsItsFieldsAsItsTableDeclares)
{
    for (const ScreenDef* screen : allScreens()) {
        SCOPED_TRACE(screen->id);
        Outcome out;
        EXPECT_NO_THROW(out = screen->calculate(defaultTexts(screen->fields), kUs));
        EXPECT_FALSE(out.message);
        for (const char* label : screen->resultLabels) {
            const auto written = [&](const Write& w) { return w.label == label; };
            EXPECT_TRUE(std::any_of(out.writes.begin(), out.writes.end(), written)) << label << " is not written";
        }
    }
}

}  // namespace
}  // namespace qm
