/*
 * Implements the field reader and the default-text helpers. A FieldReader looks a name up in the
 * screen's table and checks its declared kind, throwing std::logic_error on a missing name or a
 * wrong kind; only then does it convert the text. The first conversion failure records the field
 * name, and later integer or real reads return 0 without converting. Default texts come straight
 * from the table, or with a real field's point replaced by the regional decimal separator.
 */
#include "core/calculation.h"

#include <stdexcept>

namespace qm {

FieldReader::FieldReader(std::span<const FieldSpec> fields, const FieldTexts& texts, const RegionalSettings& settings)
    : fields_(fields), texts_(texts), settings_(settings)
{
    // Texts are read by the table's indexes, so a count that differs would index past the vector;
    // it is refused at construction.
    if (texts.size() != fields.size())
        throw std::invalid_argument("one text per field expected");
}

namespace {

const char* kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer: return "an integer field";
    case FieldKind::Real: return "a real field";
    case FieldKind::YesNo: return "a y/n field";
    }
    return "a field of no known kind";
}

}  // namespace

std::size_t FieldReader::indexOf(std::string_view name, FieldKind kind) const
{
    const int index = fieldIndex(fields_, name);
    if (index < 0)
        throw std::logic_error("no field " + std::string(name));
    const FieldKind declared = fields_[static_cast<std::size_t>(index)].kind;
    if (declared != kind)
        throw std::logic_error("field " + std::string(name) + " is " + kindName(declared) + " but is read as " +
                               kindName(kind));
    return static_cast<std::size_t>(index);
}

bool FieldReader::fits(std::size_t index) const
{
    const int limit = fields_[index].maxLength;
    if (limit <= 0)
        return true;
    // MaxLength counts characters, not UTF-8 bytes.
    std::size_t characters = 0;
    for (const char c : texts_[index])
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters <= static_cast<std::size_t>(limit);
}

Count FieldReader::integer(std::string_view name)
{
    const std::size_t index = indexOf(name, FieldKind::Integer);
    // The kind is checked before the failed test, so a wrong read still throws after a failure.
    if (failed_)
        return 0;
    const auto value = fits(index) ? StringToInteger(texts_[index]) : std::nullopt;
    if (!value)
        fail(name);
    return value.value_or(0);
}

Real FieldReader::real(std::string_view name)
{
    const std::size_t index = indexOf(name, FieldKind::Real);
    if (failed_)
        return 0;
    const auto value = fits(index) ? StringToReal(texts_[index], settings_) : std::nullopt;
    if (!value)
        fail(name);
    return value.value_or(0);
}

void FieldReader::fail(std::string_view name)
{
    failed_ = true;
    failedField_ = std::string(name);
}

std::optional<YesNo> FieldReader::yesNo(std::string_view name) const
{
    // No failure is recorded here: a bad y/n answer comes back empty for the caller to handle, and
    // the failed state is left as it is.
    return YesNoAnswer(texts_[indexOf(name, FieldKind::YesNo)]);
}

FieldTexts defaultTexts(std::span<const FieldSpec> fields)
{
    FieldTexts texts;
    texts.reserve(fields.size());
    for (const auto& f : fields)
        texts.emplace_back(f.defaultText);
    return texts;
}

std::string defaultText(const FieldSpec& field, const RegionalSettings& settings)
{
    std::string text = field.defaultText;
    if (field.kind != FieldKind::Real)
        return text;
    const std::size_t point = text.find('.');
    if (point != std::string::npos && !settings.decimalSeparator.empty())
        text.replace(point, 1, settings.decimalSeparator);
    return text;
}

FieldTexts defaultTexts(std::span<const FieldSpec> fields, const RegionalSettings& settings)
{
    FieldTexts texts;
    texts.reserve(fields.size());
    for (const auto& f : fields)
        texts.push_back(defaultText(f, settings));
    return texts;
}

int fieldIndex(std::span<const FieldSpec> fields, std::string_view name)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (name == fields[i].name)
            return static_cast<int>(i);
    return -1;
}

}  // namespace qm
