/*
 * Reads and writes plan files: JSON text with a format name and version, a loan, and optional
 * extras, rate changes, an adjustable rate and insurance. Reading takes two passes. First Builder
 * turns the parser's SAX events into a Node tree that keeps every number as its literal text and
 * refuses duplicate keys and deep nesting. Then planOf walks that tree with Object and the typed
 * readers, and each refusal carries the key path where it arose. ReadPlanText turns any refusal,
 * or a failing CheckPlan, into an error that names the file. PlanText writes the same keys back,
 * and WritePlanFile stores that text through a temporary file renamed over the target.
 */
#include "plan/plan_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/i18n.h"
#include "plan/decimal.h"

namespace qm::plan {

namespace {

struct Member;

// The parsed document, numbers kept as their literal text.
struct Node {
    // Integer holds what the parser read as a whole number; Number holds a literal with a fraction
    // or exponent, or an integer too large for the parser.
    enum class Kind { Null, Bool, Integer, Number, String, Array, Object };
    Kind kind = Kind::Null;
    // Meaningful only for Bool nodes.
    bool flag = false;
    std::string text;  // a string's value, a number's literal text
    std::vector<Node> items;
    // Not a vector of pairs: a pair needs Node complete where it is named.
    std::vector<Member> members;
};

struct Member {
    // Members keep the file's order, which is the order that Object::only and find scan them in.
    std::string first;  // the key
    Node second;
};

// A refusal while reading: where (a key path, or the line and column of
// text that is no JSON), and what is wrong there.
struct Refusal {
    // where copies keyPath before place moves it, so where must stay declared ahead of place; with
    // a key path, the place shown to the user is the path itself, unchanged.
    Refusal(std::string keyPath, Message what)
        : where(keyPath), place(AsIs(std::move(keyPath))), problem(std::move(what))
    {
    }
    Refusal(std::string w, Message p, Message what)
        : where(std::move(w)), place(std::move(p)), problem(std::move(what))
    {
    }
    std::string where;
    Message place;  // `where` as the user reads it
    Message problem;
};

// Text that is no JSON, or cut short, from this line and column on (from 1).
Refusal DamagedAt(std::size_t line, std::size_t column)
{
    // where is the untranslated line and column, and place is the same position as the user reads
    // it.
    return Refusal{"line " + std::to_string(line) + ", column " + std::to_string(column),
                   Say("line %s, column %s",
                       {Figure(static_cast<long long>(line)), Figure(static_cast<long long>(column))}),
                   Say("the file is damaged or not a plan file")};
}

// No array or object of a plan lies deeper than this (the root, "extra", one
// extra; or the root, "adjustable", "index"): anything deeper is a wrong
// type, refused before it is built, so no input nests without bound.
constexpr std::size_t kMaxDepth = 3;

// Builds Nodes from the parser's events; the place of a syntax error comes
// from the parser, the key path of a duplicate key or a value nested too
// deep from here.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    // The text is kept as a view only to turn a parse error's byte position into a line and
    // column, so the text must outlive the builder.
    explicit Builder(std::string_view text) : text_(text) {}

    bool null() override { return add(Node{}); }
    bool boolean(bool val) override
    {
        Node n;
        n.kind = Node::Kind::Bool;
        n.flag = val;
        return add(std::move(n));
    }
    // Integers are stored as their decimal digits, so integerOf's strtoll reads them back exactly.
    bool number_integer(number_integer_t val) override { return number(std::to_string(val), Node::Kind::Integer); }
    bool number_unsigned(number_unsigned_t val) override { return number(std::to_string(val), Node::Kind::Integer); }
    // The parsed double is dropped, and the literal text keeps the decimal exactly as written.
    bool number_float(number_float_t, const string_t& s) override { return number(s, Node::Kind::Number); }
    bool string(string_t& val) override
    {
        Node n;
        n.kind = Node::Kind::String;
        n.text = std::move(val);
        return add(std::move(n));
    }
    bool binary(binary_t&) override { return refuse(path(), Say("a binary value")); }
    bool start_object(std::size_t) override { return open(Node::Kind::Object); }
    bool key(string_t& val) override
    {
        // Duplicates are checked only among the members already read in the innermost open object,
        // so the same key may appear in different objects; a second "rate" inside loan is refused
        // at "loan.rate".
        Node* object = stack_.back();
        for (const auto& m : object->members)
            if (m.first == val)
                return refuse(path() + (path().empty() ? "" : ".") + val, Say("the key appears twice"));
        key_ = std::move(val);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Node::Kind::Array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception&) override
    {
        // The start of the token the parser stopped at, as a line and a
        // column (1-based, in bytes).
        const std::size_t read = std::min(position, text_.size());
        const std::size_t at = read - std::min(read, lastToken.size());
        std::size_t line = 1, column = 1;
        for (std::size_t k = 0; k < at; ++k) {
            if (text_[k] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // The parser's own words ("syntax error while parsing value") name
        // its grammar, not the user's problem: text that is no JSON, or cut
        // short, is a damaged file or another kind of file.
        if (!refusal_)
            refusal_ = DamagedAt(line, column);
        // Returning false stops the parse, and sax_parse then reports failure.
        return false;
    }

    Node root;
    // The first refusal wins, and later ones from refuse or parse_error leave it unchanged.
    std::optional<Refusal> refusal_;

private:
    bool refuse(std::string where, Message problem)
    {
        if (!refusal_)
            refusal_ = Refusal{std::move(where), std::move(problem)};
        return false;
    }

    std::string path() const
    {
        std::string p;
        // names_[0] belongs to the root and is empty, so it is skipped, and a leading dot from a
        // top-level key is cut. Example: names "", ".extra" and "[2]" give "extra[2]".
        for (std::size_t k = 1; k < stack_.size(); ++k)
            p += names_[k];
        return p.starts_with(".") ? p.substr(1) : p;
    }

    std::string childName() const
    {
        const Node* parent = stack_.back();
        if (parent->kind == Node::Kind::Object)
            return "." + key_;
        // An array child's index is the count of items before it, which is exactly the index that
        // push_back gives it in place.
        return "[" + std::to_string(parent->items.size()) + "]";
    }

    bool number(const std::string& text, Node::Kind kind)
    {
        Node n;
        n.kind = kind;
        n.text = text;
        return add(std::move(n));
    }

    // Attaches n to the innermost open container, under the pending key if that container is an
    // object, or makes it the root when nothing is open, and returns the node's new address.
    Node* place(Node n)
    {
        if (stack_.empty()) {
            root = std::move(n);
            return &root;
        }
        Node* parent = stack_.back();
        if (parent->kind == Node::Kind::Object) {
            parent->members.push_back({key_, std::move(n)});
            return &parent->members.back().second;
        }
        parent->items.push_back(std::move(n));
        return &parent->items.back();
    }

    // Scalars are never refused here; their types are checked later by planOf's readers.
    bool add(Node n)
    {
        place(std::move(n));
        return true;
    }

    bool open(Node::Kind kind)
    {
        std::string name = stack_.empty() ? "" : childName();
        // The root sits at stack depth 1, a container inside it at 2, and one inside that at 3, so
        // any container opened while three are open is refused before its Node exists. Example: an
        // array inside the first extra is refused at "extra[0].x".
        if (stack_.size() >= kMaxDepth)
            return refuse((path() + name).starts_with(".") ? (path() + name).substr(1) : path() + name,
                          Say("a value nested too deep for a plan"));
        Node n;
        n.kind = kind;
        // A child open on the stack is only ever the last of its parent's
        // members or items, and nothing is added to the parent until it
        // closes, so the pointer stays valid.
        stack_.push_back(place(std::move(n)));
        names_.push_back(std::move(name));
        return true;
    }

    bool close()
    {
        // Both stacks are popped together so names_ stays parallel to stack_.
        stack_.pop_back();
        names_.pop_back();
        return true;
    }

    std::string_view text_;
    std::vector<Node*> stack_;
    std::vector<std::string> names_;
    // The key read most recently; the next value or container opened in an object is stored under
    // it.
    std::string key_;
};

// Reads one object's members, refusing keys it does not know.
class Object {
public:
    // Holds a reference to the node, so the tree must outlive the Object; an empty path means the
    // root, which the user sees as "the file".
    Object(const Node& node, std::string path) : node_(node), path_(std::move(path))
    {
        if (node.kind != Node::Kind::Object) {
            if (path_.empty())
                throw Refusal{"the file", Say("the file"), Say("must be an object")};
            throw Refusal{path_, Say("must be an object")};
        }
    }

    // Every key must be one of these.
    void only(std::initializer_list<const char*> keys) const
    {
        // The first unknown key, in file order, is refused with its full path.
        for (const auto& m : node_.members) {
            bool known = false;
            for (const char* k : keys)
                known = known || m.first == k;
            if (!known)
                throw Refusal{at(m.first), Say("unknown key")};
        }
    }

    // Builder has already refused duplicates, so the member found is the only one with that key;
    // the result is null when the key is absent.
    const Node* find(const char* key) const
    {
        for (const auto& m : node_.members)
            if (m.first == key)
                return &m.second;
        return nullptr;
    }

    const Node& need(const char* key) const
    {
        const Node* n = find(key);
        if (!n)
            throw Refusal{at(key), Say("missing")};
        return *n;
    }

    // Example: path "adjustable" and key "margin" give "adjustable.margin", while at the root the
    // key stands alone.
    std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

private:
    const Node& node_;
    std::string path_;
};

Message kindText(Node::Kind k)
{
    switch (k) {
    case Node::Kind::Null: return Say("null");
    case Node::Kind::Bool: return Say("true or false");
    case Node::Kind::Integer: return Say("an integer");
    case Node::Kind::Number: return Say("a number");
    case Node::Kind::String: return Say("a string");
    case Node::Kind::Array: return Say("an array");
    case Node::Kind::Object: return Say("an object");
    }
    // Reached only for a value outside the enumeration.
    return AsIs("");
}

// Digits with an optional sign: an integer, though too large for the parser
// to hold as one (it reads it as a number).
bool integerLiteral(const std::string& text)
{
    // One leading minus is skipped. Example: "-12" and "123456789012345678901" pass, while "", "-"
    // and "1.5" do not.
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

std::string stringOf(const Node& n, const std::string& where)
{
    if (n.kind != Node::Kind::String)
        throw Refusal{where, Say("must be a string, not %s", {kindText(n.kind)})};
    return n.text;
}

// `years`: the limits are years, written without a thousands separator.
Count integerOf(const Node& n, const std::string& where, long long lo, long long hi, bool years = false)
{
    const auto figure = [years](long long v) { return years ? AsIs(std::to_string(v)) : Figure(v); };
    // A Number made only of digits is an integer beyond the parser's range, so it is refused as
    // out of range without being parsed.
    const bool huge = n.kind == Node::Kind::Number && integerLiteral(n.text);
    if (n.kind != Node::Kind::Integer && !huge)
        throw Refusal{where, Say("must be an integer, not %s", {kindText(n.kind)})};
    // errno is cleared so that ERANGE can come only from this strtoll; Integer text can still
    // exceed long long when the parser held it as unsigned.
    errno = 0;
    char* end = nullptr;
    const long long v = huge ? 0 : std::strtoll(n.text.c_str(), &end, 10);
    // The literal's sign decides between the too-small and too-large messages.
    if (huge || errno == ERANGE)
        throw Refusal{where, n.text.starts_with('-')
                                 ? Say("is too small: it must be %s to %s", {figure(lo), figure(hi)})
                                 : Say("is too large: it must be %s to %s", {figure(lo), figure(hi)})};
    // Example: a loan term of 700, with limits 1 to 600, is refused with "must be 1 to 600".
    if (v < lo || v > hi)
        throw Refusal{where, Say("must be %s to %s", {figure(lo), figure(hi)})};
    return static_cast<Count>(v);
}

bool boolOf(const Node& n, const std::string& where)
{
    if (n.kind != Node::Kind::Bool)
        throw Refusal{where, Say("must be true or false, not %s", {kindText(n.kind)})};
    return n.flag;
}

Decimal decimalOf(const Node& n, const std::string& where)
{
    // Bare numbers are accepted as well as quoted ones, and either way the literal text is kept
    // rather than a double.
    if (n.kind != Node::Kind::String && n.kind != Node::Kind::Integer && n.kind != Node::Kind::Number)
        throw Refusal{where, Say("must be a decimal number such as \"84.45\", not %s", {kindText(n.kind)})};
    // ParseDecimal decides which texts count as decimals; the Decimal stored is the text
    // unchanged.
    if (!ParseDecimal(n.text))
        throw Refusal{where, Say("\"%s\" is not a decimal number such as \"84.45\"", {AsIs(n.text)})};
    return Decimal{n.text};
}

const std::vector<Node>& arrayOf(const Node& n, const std::string& where)
{
    if (n.kind != Node::Kind::Array)
        throw Refusal{where, Say("must be an array, not %s", {kindText(n.kind)})};
    return n.items;
}

// Payment numbers and counts: positive, and far past any term.
constexpr long long kMaxCount = 100000;
// Years stop at 9999, the last year that fits a four-digit month text.
constexpr long long kMaxYear = 9999;

Extra extraOf(const Node& node, const std::string& path)
{
    const Object o(node, path);
    // The kind is read first because it decides which keys the rest of the object may have, so a
    // missing or unknown "every" is refused before any other key.
    const std::string every = stringOf(o.need("every"), o.at("every"));
    Extra e;
    if (every == "month") {
        o.only({"every", "amount", "from", "to"});
        e.kind = ExtraKind::Monthly;
        // For the monthly kind, from and to are payment numbers; for the yearly kind below, they
        // are calendar years.
        e.from = integerOf(o.need("from"), o.at("from"), 1, kMaxCount);
        if (const Node* to = o.find("to"))
            e.to = integerOf(*to, o.at("to"), 1, kMaxCount);
    } else if (every == "year") {
        o.only({"every", "amount", "month", "from", "to"});
        e.kind = ExtraKind::Yearly;
        e.month = integerOf(o.need("month"), o.at("month"), 1, 12);
        e.from = integerOf(o.need("from"), o.at("from"), 1, kMaxYear, true);
        if (const Node* to = o.find("to"))
            e.to = integerOf(*to, o.at("to"), 1, kMaxYear, true);
    } else if (every == "once") {
        o.only({"every", "amount", "payment", "recast"});
        e.kind = ExtraKind::Once;
        e.payment = integerOf(o.need("payment"), o.at("payment"), 1, kMaxCount);
        if (const Node* recast = o.find("recast"))
            e.recast = boolOf(*recast, o.at("recast"));
    } else if (every == "two-weeks") {
        // A two-weeks extra has no amount key, so it returns before the amount is required.
        o.only({"every"});
        e.kind = ExtraKind::TwoWeeks;
        return e;
    } else {
        // TRANSLATORS: the words in quotes are the file's own and stay as they are.
        throw Refusal{o.at("every"), Say("must be \"month\", \"year\", \"once\" or \"two-weeks\"")};
    }
    // The amount is read after the kind's own keys, so an unknown or missing key of the kind is
    // reported before a missing amount.
    e.amount = decimalOf(o.need("amount"), o.at("amount"));
    return e;
}

Plan planOf(const Node& root)
{
    const Object top(root, "");
    top.only({"format", "version", "name", "loan", "extra", "rate_changes", "adjustable", "insurance"});
    // The format name is checked before the version, so a different kind of JSON file is refused
    // on its format.
    if (stringOf(top.need("format"), "format") != kPlanFormat)
        throw Refusal{"format", Say("must be \"%s\"", {AsIs(kPlanFormat)})};
    const Node& version = top.need("version");
    // An integer version under ten digits fits stoll, so a newer version gets its own message.
    // Every other version (older, negative, huge or not an integer) falls to integerOf, whose only
    // allowed value is kPlanVersion.
    if (version.kind == Node::Kind::Integer && version.text.size() < 10 && std::stoll(version.text) > kPlanVersion)
        throw Refusal{"version", Say("version %s is newer than this program reads (%s)",
                                     {AsIs(version.text), AsIs(std::to_string(kPlanVersion))})};
    integerOf(version, "version", kPlanVersion, kPlanVersion);

    Plan p;
    if (const Node* name = top.find("name"))
        p.name = stringOf(*name, "name");

    const Object loan(top.need("loan"), "loan");
    loan.only({"amount", "rate", "term", "first_payment"});
    p.loan.amount = decimalOf(loan.need("amount"), "loan.amount");
    p.loan.rate = decimalOf(loan.need("rate"), "loan.rate");
    // Whether events fall inside this term is left to CheckPlan, which ReadPlanText calls after
    // planOf.
    p.loan.term = integerOf(loan.need("term"), "loan.term", 1, 600);
    const std::string first = stringOf(loan.need("first_payment"), "loan.first_payment");
    const std::optional<Count> month = ParsePlanMonth(first);
    if (!month)
        throw Refusal{"loan.first_payment", Say("\"%s\" is not a month such as \"2026-01\"", {AsIs(first)})};
    p.loan.firstPayment = *month;

    if (const Node* extra = top.find("extra")) {
        const std::vector<Node>& items = arrayOf(*extra, "extra");
        // Key paths count array items from 0, as in "extra[0]".
        for (std::size_t k = 0; k < items.size(); ++k)
            p.extras.push_back(extraOf(items[k], "extra[" + std::to_string(k) + "]"));
    }
    if (const Node* changes = top.find("rate_changes")) {
        const std::vector<Node>& items = arrayOf(*changes, "rate_changes");
        for (std::size_t k = 0; k < items.size(); ++k) {
            const Object o(items[k], "rate_changes[" + std::to_string(k) + "]");
            o.only({"payment", "rate"});
            RateChange r;
            r.payment = integerOf(o.need("payment"), o.at("payment"), 1, kMaxCount);
            r.rate = decimalOf(o.need("rate"), o.at("rate"));
            p.rateChanges.push_back(r);
        }
    }
    if (const Node* adjustable = top.find("adjustable")) {
        const Object o(*adjustable, "adjustable");
        o.only({"first_change", "every", "index", "margin", "first_cap", "periodic_cap", "lifetime_cap", "floor",
                "round_to"});
        Adjustable a;
        a.firstChange = integerOf(o.need("first_change"), o.at("first_change"), 1, kMaxCount);
        a.every = integerOf(o.need("every"), o.at("every"), 1, kMaxCount);
        const std::vector<Node>& index = arrayOf(o.need("index"), o.at("index"));
        // An empty index is refused because every rate change needs an index value, and the last
        // value repeats.
        if (index.empty())
            throw Refusal{o.at("index"), Say("needs at least one value")};
        for (std::size_t k = 0; k < index.size(); ++k)
            a.index.push_back(decimalOf(index[k], o.at("index") + "[" + std::to_string(k) + "]"));
        a.margin = decimalOf(o.need("margin"), o.at("margin"));
        const auto optional = [&](const char* key, std::optional<Decimal>& into) {
            if (const Node* n = o.find(key))
                into = decimalOf(*n, o.at(key));
        };
        optional("first_cap", a.firstCap);
        optional("periodic_cap", a.periodicCap);
        optional("lifetime_cap", a.lifetimeCap);
        optional("floor", a.floor);
        // When round_to is absent, the default of 0.125 from Adjustable stays.
        if (const Node* n = o.find("round_to"))
            a.roundTo = decimalOf(*n, o.at("round_to"));
        p.adjustable = std::move(a);
    }
    if (const Node* insurance = top.find("insurance")) {
        const Object o(*insurance, "insurance");
        o.only({"property_value", "monthly"});
        Insurance i;
        i.propertyValue = decimalOf(o.need("property_value"), o.at("property_value"));
        i.monthly = decimalOf(o.need("monthly"), o.at("monthly"));
        p.insurance = i;
    }
    return p;
}

PlanFileRead refused(const std::string& fileName, const Refusal& r)
{
    // where keeps the bare key path, apart from the message that names the file.
    PlanFileRead out;
    // TRANSLATORS: a file's name, a place in it (a key path or a line and column), and what is wrong there.
    out.error = PlanFileError{Say("%s: %s: %s", {AsIs(fileName), r.place, r.problem}), r.where};
    return out;
}

}  // namespace

std::string PlanMonthText(Count monthIndex)
{
    // Example: month index 24313 is year (24313 - 1) / 12 = 2026 and month 24312 % 12 + 1 = 1,
    // written as "2026-01".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d", PlanYearOf(monthIndex), PlanMonthOf(monthIndex));
    return buf;
}

std::optional<Count> ParsePlanMonth(std::string_view text)
{
    // Only the shape YYYY-MM is accepted: seven characters, a dash at the fifth, and digits
    // everywhere else, with no sign or spaces.
    if (text.size() != 7 || text[4] != '-')
        return std::nullopt;
    int year = 0, month = 0;
    // The first four digits build the year and the last two the month.
    for (std::size_t k = 0; k < 7; ++k) {
        if (k == 4)
            continue;
        if (text[k] < '0' || text[k] > '9')
            return std::nullopt;
        (k < 4 ? year : month) = (k < 4 ? year : month) * 10 + (text[k] - '0');
    }
    if (year < 1 || month < 1 || month > 12)
        return std::nullopt;
    // The inverse of PlanMonthText for years 1 to 9999: "2026-01" gives 2026 x 12 + 1 = 24313.
    return year * 12 + month;
}

PlanFileRead ReadPlanText(std::string_view text, const std::string& fileName)
{
    Builder builder(text);
    // The final true makes the parse strict, so any text after the single JSON value is a syntax
    // error.
    const bool parsed = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
    if (!parsed || builder.refusal_)
        return refused(fileName, builder.refusal_.value_or(DamagedAt(1, 1)));
    PlanFileRead out;
    try {
        // planOf throws on the first wrong key or value, so the plan is either read in full or not
        // at all.
        Plan p = planOf(builder.root);
        // Values the format allows but no plan can use (an event past the
        // term, a rate past the limits) are refused here too, with the same
        // key path.
        if (const std::optional<PlanError> e = CheckPlan(p))
            return refused(fileName, Refusal{e->where, e->message});
        out.plan = std::move(p);
    } catch (const Refusal& r) {
        return refused(fileName, r);
    }
    return out;
}

PlanFileRead ReadPlanFile(const std::string& path)
{
    const auto refusedWhole = [&](Message why) {
        // The error's where is empty because the problem is the whole file, not a place in it.
        PlanFileRead out;
        // TRANSLATORS: a file's name, and why it cannot be read.
        out.error = PlanFileError{Say("%s: %s", {AsIs(path), std::move(why)}), ""};
        return out;
    };
    // A folder opens as a stream that reads nothing, which would be refused
    // as a syntax error at line 1.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return refusedWhole(Say("is a folder, not a plan file"));
    // Binary mode keeps the bytes as they are, so parse-error columns count the file's own bytes.
    std::ifstream in(path, std::ios::binary);
    // errno from the failed open is turned into words by ReadFailure.
    if (!in)
        return refusedWhole(Say("could not be read: %s", {AsIs(ReadFailure(errno))}));
    // The whole file is read into memory, and ReadPlanText parses that copy.
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Only a stream failure is refused here; an empty file goes on to the parser, which refuses
    // it.
    if (in.bad())
        return refusedWhole(Say("could not be read: %s", {AsIs(ReadFailure(errno))}));
    return ReadPlanText(buffer.str(), path);
}

std::string ReadFailure(int error)
{
    // Common errno values get short translated messages; any other nonzero value uses the system's
    // text, and 0 uses a generic one.
    switch (error) {
    case EACCES:
    case EPERM: return tx("permission denied");
    case ENOENT: return tx("there is no such file");
    case ENOTDIR: return tx("a folder on its path is a file");
    default: return error ? std::strerror(error) : tx("an input error");
    }
}

std::string PlanText(const Plan& plan)
{
    using Json = nlohmann::ordered_json;
    // ordered_json keeps keys in insertion order, so every file lists format, version, name, loan
    // and the events in this fixed order.
    Json doc;
    doc["format"] = kPlanFormat;
    doc["version"] = kPlanVersion;
    // Each value left out here is one the reader restores when its key is absent: an empty name,
    // no end payment, or recast false.
    if (!plan.name.empty())
        doc["name"] = plan.name;
    // Decimals are written as their original text inside strings, so reading them back gives the
    // same Decimal.
    doc["loan"] = Json{{"amount", plan.loan.amount.text},
                       {"rate", plan.loan.rate.text},
                       {"term", plan.loan.term},
                       {"first_payment", PlanMonthText(plan.loan.firstPayment)}};
    if (!plan.extras.empty()) {
        Json extras = Json::array();
        for (const Extra& e : plan.extras) {
            Json x;
            switch (e.kind) {
            case ExtraKind::Monthly:
                x["every"] = "month";
                x["amount"] = e.amount.text;
                x["from"] = e.from;
                if (e.to)
                    x["to"] = *e.to;
                break;
            case ExtraKind::Yearly:
                x["every"] = "year";
                x["amount"] = e.amount.text;
                x["month"] = e.month;
                x["from"] = e.from;
                if (e.to)
                    x["to"] = *e.to;
                break;
            case ExtraKind::Once:
                x["every"] = "once";
                x["amount"] = e.amount.text;
                x["payment"] = e.payment;
                if (e.recast)
                    x["recast"] = true;
                break;
            // Only the kind is written for two-weeks, the one key that extraOf allows it.
            case ExtraKind::TwoWeeks: x["every"] = "two-weeks"; break;
            }
            extras.push_back(std::move(x));
        }
        doc["extra"] = std::move(extras);
    }
    if (!plan.rateChanges.empty()) {
        Json changes = Json::array();
        for (const RateChange& r : plan.rateChanges)
            changes.push_back(Json{{"payment", r.payment}, {"rate", r.rate.text}});
        doc["rate_changes"] = std::move(changes);
    }
    if (plan.adjustable) {
        const Adjustable& a = *plan.adjustable;
        Json x;
        x["first_change"] = a.firstChange;
        x["every"] = a.every;
        Json index = Json::array();
        for (const Decimal& d : a.index)
            index.push_back(d.text);
        x["index"] = std::move(index);
        x["margin"] = a.margin.text;
        if (a.firstCap)
            x["first_cap"] = a.firstCap->text;
        if (a.periodicCap)
            x["periodic_cap"] = a.periodicCap->text;
        if (a.lifetimeCap)
            x["lifetime_cap"] = a.lifetimeCap->text;
        if (a.floor)
            x["floor"] = a.floor->text;
        // round_to is always written, even at its default.
        x["round_to"] = a.roundTo.text;
        doc["adjustable"] = std::move(x);
    }
    if (plan.insurance)
        doc["insurance"] = Json{{"property_value", plan.insurance->propertyValue.text},
                                {"monthly", plan.insurance->monthly.text}};
    // The dump uses a two-space indent, keeps non-ASCII as UTF-8, and replaces invalid UTF-8 in
    // any string instead of throwing; the trailing newline ends the last line.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<std::string> WritePlanFile(const std::string& path, const Plan& plan)
{
    const std::string text = PlanText(plan);
    // The temporary sits beside the target, so the later rename stays on one file system and
    // replaces the target in one step; mkstemp overwrites the X's with a unique suffix.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return path + ": cannot be written: " + std::strerror(errno);
    // The message is built before unlink, so it carries errno from the failing call, and removing
    // the temporary leaves no partial file behind.
    const auto fail = [&](const char* what) {
        const std::string reason = path + ": " + what + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return reason;
    };
    std::size_t done = 0;
    // write may store fewer bytes than asked or be interrupted, so the loop resumes from done
    // until every byte is written.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return fail("cannot be written");
        }
        done += static_cast<std::size_t>(n);
    }
    // The data is flushed to disk before the rename, so the target's name never points at contents
    // that are not yet stored.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot be written");
    }
    if (::close(fd) != 0)
        return fail("cannot be written");
    // mkstemp makes the file private; a plan is an ordinary document.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary.c_str(), 0666 & ~mask);
    // rename replaces any existing file at path; on failure the temporary is removed and the old
    // file stays as it was.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("cannot be replaced");
    // nullopt means success; otherwise the returned text names the file and the reason.
    return std::nullopt;
}

}  // namespace qm::plan
