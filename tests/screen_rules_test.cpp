// Rules every screen calculation shares: the defaults convert under any
// decimal separator, y/n answers take capitals, a dollar sign is no number,
// and a refused Calculate names the field it is about.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/calculation.h"
#include "screens/registry.h"

namespace qm {
namespace {

using Overrides = std::vector<std::pair<const char*, const char*>>;

// Like textsWith, but it starts from texts the caller supplies and names the screen when a field
// is missing. An unknown name fails the test, and that entry is skipped.
FieldTexts withOverrides(const ScreenDef& screen, FieldTexts texts, const Overrides& overrides)
{
    for (const auto& [name, text] : overrides) {
        const int index = fieldIndex(screen.fields, name);
        EXPECT_GE(index, 0) << screen.id << " has no field " << name;
        if (index >= 0)
            texts[static_cast<std::size_t>(index)] = text;
    }
    return texts;
}

// United States settings except for the two separators.
RegionalSettings separators(const char* thousands, const char* decimal)
{
    // Starts from the US settings so that only the two separators differ.
    RegionalSettings s = RegionalSettings::unitedStates();
    s.thousandsSeparator = thousands;
    s.decimalSeparator = decimal;
    return s;
}

// A number written with `from`'s separators, rewritten with United States
// ones. Fixed words ("January,") are left as they are.
std::string asUnitedStates(const std::string& text, const RegionalSettings& from)
{
    // Text without a digit is returned unchanged. Otherwise a word such as "January," would have
    // its comma read as a decimal comma and turned into a point.
    if (text.find_first_of("0123456789") == std::string::npos)
        return text;
    std::string out;
    // At each position the decimal separator is tried before the thousands separator, and
    // multi-byte separators are matched and skipped as whole strings. Under de_DE, "1.234,56"
    // becomes "1,234.56".
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, from.decimalSeparator.size(), from.decimalSeparator) == 0) {
            out += '.';
            i += from.decimalSeparator.size();
        } else if (text.compare(i, from.thousandsSeparator.size(), from.thousandsSeparator) == 0) {
            out += ',';
            i += from.thousandsSeparator.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

TEST(RegionalDefaults, EveryScreensDefaultsComputeTheSameFiguresUnderEverySeparator)
{
    const RegionalSettings us = RegionalSettings::unitedStates();
    const std::pair<const char*, RegionalSettings> kSettings[] = {
        {"comma and point (de_DE)", separators(".", ",")},
        {"comma and narrow blank (fr_FR)", separators("\u202F", ",")},
        {"Arabic decimal separator", separators("\u066C", "\u066B")},
    };
    for (const ScreenDef* screen : allScreens()) {
        // The reference is each screen's result under US settings, and it must make at least one
        // write, so the comparisons below are not empty.
        const Outcome reference = screen->calculate(defaultTexts(screen->fields, us), us);
        ASSERT_FALSE(reference.writes.empty()) << screen->id;
        for (const auto& [what, settings] : kSettings) {
            SCOPED_TRACE(std::string(screen->id) + ", " + what);
            // The defaults are written with these settings' separators, and the same settings read
            // them back.
            const FieldTexts texts = defaultTexts(screen->fields, settings);
            const Outcome got = screen->calculate(texts, settings);
            EXPECT_EQ(got.message, reference.message);
            ASSERT_EQ(got.writes.size(), reference.writes.size());
            for (std::size_t i = 0; i < got.writes.size(); ++i) {
                EXPECT_EQ(got.writes[i].label, reference.writes[i].label);
                // Same labels in the same order, and each text differs from the US one only in its
                // separators.
                EXPECT_EQ(asUnitedStates(got.writes[i].text, settings), reference.writes[i].text);
            }
        }
    }
}

TEST(RegionalDefaults, OnlyTheDecimalPointOfARealFieldChanges)
{
    const RegionalSettings comma = separators(".", ",");
    const RegionalSettings us = RegionalSettings::unitedStates();
    int changed = 0;
    for (const ScreenDef* screen : allScreens())
        for (const FieldSpec& field : screen->fields) {
            SCOPED_TRACE(std::string(screen->id) + "." + field.name);
            const std::string original = field.defaultText;
            // Under US settings every default shows exactly as its spec text.
            EXPECT_EQ(defaultText(field, us), original);
            const std::string shown = defaultText(field, comma);
            // Only a real field with a decimal point may change. Its new text has no '.', and
            // rewriting its separators back gives the original.
            if (field.kind == FieldKind::Real && original.find('.') != std::string::npos) {
                EXPECT_EQ(asUnitedStates(shown, comma), original);
                EXPECT_EQ(shown.find('.'), std::string::npos);
                ++changed;
            } else {
                EXPECT_EQ(shown, original);
            }
        }
    EXPECT_GE(changed, 4);  // 8.5, 2.5, 8.75 and 1.5 at least
}

// A dollar sign in front of an amount is not a hexadecimal prefix: every
// integer field refuses it with the screen's input-error message.
TEST(IntegerFields, ADollarSignIsNotANumberInAnyField)
{
    const RegionalSettings us = RegionalSettings::unitedStates();
    for (const ScreenDef* screen : allScreens()) {
        for (const FieldSpec& field : screen->fields) {
            if (field.kind != FieldKind::Integer)
                continue;
            for (const char* text : {"$1", "$10", "$1F"}) {
                SCOPED_TRACE(std::string(screen->id) + "." + field.name + "=" + text);
                const Outcome got =
                    screen->calculate(withOverrides(*screen, defaultTexts(screen->fields), {{field.name, text}}), us);
                // The refusal must write nothing, end with a message, and name the integer field
                // itself.
                ASSERT_TRUE(got.message);
                EXPECT_TRUE(got.writes.empty());
                EXPECT_EQ(got.field, field.name);
                // The same text as any other field that fails its conversion.
                const Outcome letter =
                    screen->calculate(withOverrides(*screen, defaultTexts(screen->fields), {{field.name, "x"}}), us);
                // A letter always fails the conversion, so its message is the one every failed
                // conversion shows.
                EXPECT_EQ(got.message, letter.message);
            }
        }
    }
}

// "Y" and "N" answer like "y" and "n" in every y/n field, on every screen.
TEST(YesNoFields, CapitalsAnswerLikeSmallLetters)
{
    const RegionalSettings us = RegionalSettings::unitedStates();
    int fields = 0;
    for (const ScreenDef* screen : allScreens())
        for (const FieldSpec& field : screen->fields) {
            if (field.kind != FieldKind::YesNo)
                continue;
            ++fields;
            // Each capital is compared with its small letter on otherwise default texts.
            for (const auto& [capital, small] : {std::pair{"Y", "y"}, std::pair{"N", "n"}}) {
                SCOPED_TRACE(std::string(screen->id) + "." + field.name + "=" + capital);
                const FieldTexts defaults = defaultTexts(screen->fields);
                const Outcome withCapital =
                    screen->calculate(withOverrides(*screen, defaults, {{field.name, capital}}), us);
                const Outcome withSmall =
                    screen->calculate(withOverrides(*screen, defaults, {{field.name, small}}), us);
                EXPECT_EQ(withCapital.writes, withSmall.writes);
                EXPECT_EQ(withCapital.message, withSmall.message);
                // The answer must be accepted, since two refusals would also give equal results.
                EXPECT_FALSE(withCapital.writes.empty());
            }
        }
    EXPECT_GE(fields, 3);  // CCI on Qualify, ccind and coli on Refinance at least
}

// A screen id for findScreen, what the case is about, its overrides, and the field the outcome
// must name.
struct AboutCase {
    const char* screen;
    const char* what;
    Overrides in;
    const char* field;  // "" : no single field
};

// Conversions come before checks: in "conversion before the check", esp fails a check but omhe
// fails its conversion, and omhe is the field named.
const AboutCase kAbout[] = {
    {"selling", "defaults", {}, ""},
    {"selling", "a letter in the price", {{"esp", "x"}}, "esp"},
    {"selling", "the price check", {{"esp", "0"}}, "esp"},
    {"selling", "conversion before the check", {{"esp", "0"}, {"omhe", "x"}}, "omhe"},
    {"selling", "the first failed conversion", {{"rec", "7%"}, {"omhe", "x"}}, "rec"},
    {"selling", "a fault", {{"rec", "1e4931"}}, ""},
    {"qualify", "first in conversion order, not table order", {{"DP", "x"}, {"MG", "x"}}, "MG"},
    {"qualify", "income 0", {{"MG", "0"}}, "MG"},
    {"qualify", "total ratio", {{"TDR", "-1"}}, "TDR"},
    {"qualify", "tax given with millage", {{"AT", "3000"}}, "AT"},
    {"qualify", "no millage", {{"Mills", "0"}}, "Mills"},
    {"qualify", "no assessment", {{"AF", "0"}}, "AF"},
    {"qualify", "neither", {{"Mills", "0"}, {"AF", "0"}}, "Mills"},
    {"qualify", "term limit", {{"termyy", "51"}}, "termyy"},
    {"qualify", "closing cost answer", {{"CCI", "x"}}, "CCI"},
    {"qualify", "rate limit", {{"Rate", "51"}}, "Rate"},
    {"qualify", "points limit", {{"Pts", "21"}}, "Pts"},
    {"qualify", "no funds: several fields", {{"MID", "2000"}}, ""},
    {"refinance", "new rate", {{"nrt", "0"}}, "nrt"},
    {"refinance", "cashout answer", {{"coli", "x"}}, "coli"},
    {"refinance", "costs answer", {{"ccind", "yes"}}, "ccind"},
    {"refinance", "over the cashout limit: two remedies", {{"lar", "200000"}}, ""},
    {"refinance", "costs make a cashout loan: two answers", {{"coli", "n"}}, ""},
    {"prepay-summary", "first in conversion order", {{"AnnRte", "x"}, {"Trm", "x"}}, "Trm"},
    {"prepay-summary", "loan 0", {{"LnBal", "0"}}, "LnBal"},
    {"prepay-summary", "loan limit", {{"LnBal", "100000000"}}, "LnBal"},
    {"prepay-summary", "start year", {{"LnStCcyy", "1900"}}, "LnStCcyy"},
    {"prepay-summary", "prepayment start", {{"PreNbr", "0"}}, "PreNbr"},
    {"prepay-summary", "prepayment above the loan", {{"PreAmt", "200000"}}, "PreAmt"},
    {"prepay-summary", "prepayment too negative", {{"PreAmt", "-1000"}}, "PreAmt"},
    {"prepay-target", "target month", {{"Targmm", "13"}}, "Targmm"},
    {"prepay-target", "target year", {{"Targccyy", "1980"}}, "Targccyy"},
    {"prepay-target", "target after the term", {{"Targccyy", "2030"}}, "Targccyy"},
    {"prepay-target", "term limit", {{"Trm", "51"}}, "Trm"},
    {"prepay-target", "start month", {{"LnStMm", "0"}}, "LnStMm"},
};

TEST(MessageField, NamesTheFieldTheMessageIsAbout)
{
    const RegionalSettings us = RegionalSettings::unitedStates();
    for (const AboutCase& c : kAbout) {
        SCOPED_TRACE(std::string(c.screen) + ": " + c.what);
        const ScreenDef* screen = findScreen(c.screen);
        ASSERT_TRUE(screen);
        const Outcome got = screen->calculate(withOverrides(*screen, defaultTexts(screen->fields), c.in), us);
        EXPECT_EQ(got.field, c.field);
        // A non-empty field name requires the message to be a warning, not a fault.
        if (*c.field) {
            EXPECT_TRUE(got.message && got.message->kind == FinalEvent::Kind::Warning);
        }
        // Every case but the defaults must end with a message, so an empty field name there means
        // a message about several fields or a fault, never a Calculate that went through.
        if (!std::string(c.what).starts_with("defaults")) {
            EXPECT_TRUE(got.message) << "the case should end with a message";
        }
    }
}

}  // namespace
}  // namespace qm
