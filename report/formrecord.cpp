/*
 * Puts the converter form into records for the decode, encode, patch and details commands.
 * fieldsOf() picks a command's fields in output order. columns() gives their keys, labels and
 * layouts, and values() reads the form into values in that same order. holdsError() looks only at
 * the fields that hold the command's result. The values view the form's strings and the record's
 * digit buffers, so they last while both do and until the next values().
 */
#include "report/formrecord.h"

#include <charconv>

#include "opcodes/opdetails.h"

namespace codeforge::report {

namespace {

// The order of the field arrays below, not of this enum, sets output order.
enum class FormField : std::uint8_t {
    Code,
    Address,
    Value,
    Patch,
    Mapping,
    Speed,
    Decimal,
    Details
};

constexpr std::array<std::string_view, 5> kDetailsLabels{"Hexadecimal", "Mnemonic",
                                                         "Addressing Mode", "Bytes", "More Info"};

// The tsv column / json key, and the label as the window names the field.
Field columnOf(FormField field)
{
    // Unnamed Field members keep their defaults, so these appear in every layout with single-line
    // labels; only Details is shown in a block as five labelled lines.
    switch (field) {
    case FormField::Code:
        return {"code", "Game Genie Code"};
    case FormField::Address:
        return {"address", "ROM Address"};
    case FormField::Value:
        return {"value", "Value"};
    case FormField::Patch:
        return {"patch", "SNESAdvance Patch"};
    case FormField::Mapping:
        return {"mapping", "ROM Type"};
    case FormField::Speed:
        return {"speed", "ROM Speed"};
    case FormField::Decimal:
        return {"decimal", "Decimal Modifier"};
    case FormField::Details:
        break;
    }
    return {"details", "Details", kEveryLayout, kDetailsLabels};
}

// The fields each command shows, in output order; Details always last.
constexpr std::array kDecodeFields{FormField::Code,   FormField::Address, FormField::Value,
                                   FormField::Patch,  FormField::Mapping, FormField::Decimal,
                                   FormField::Details};
constexpr std::array kEncodeFields{FormField::Code,    FormField::Address, FormField::Value,
                                   FormField::Patch,   FormField::Mapping, FormField::Speed,
                                   FormField::Decimal, FormField::Details};
constexpr std::array kDetailsFields{FormField::Value, FormField::Details};

// Details is last in the decode and encode lists, so dropping the last field removes only Details.
// The details command keeps both of its fields whatever showDetails says.
std::span<const FormField> fieldsOf(FormCommand command, bool showDetails)
{
    std::span<const FormField> all;
    switch (command) {
    case FormCommand::Decode:
        all = kDecodeFields;
        break;
    case FormCommand::Encode:
    // Patch shows the same fields as encode and differs only in which of them are results.
    case FormCommand::Patch:
        all = kEncodeFields;
        break;
    case FormCommand::Details:
        return kDetailsFields;
    }
    return showDetails ? all : all.first(all.size() - 1);
}

// The fields that hold a result of the command (the others echo its input).
std::span<const FormField> resultsOf(FormCommand command)
{
    // Details has no result fields, so for it holdsError rests on the details text alone.
    static constexpr std::array decode{FormField::Address, FormField::Value, FormField::Patch};
    static constexpr std::array encode{FormField::Code, FormField::Patch};
    static constexpr std::array patch{FormField::Address, FormField::Value, FormField::Code};
    switch (command) {
    case FormCommand::Decode:
        return decode;
    case FormCommand::Encode:
        return encode;
    case FormCommand::Patch:
        return patch;
    case FormCommand::Details:
        break;
    }
    return {};
}

// The window's radio buttons; a value outside 0 and 1 checks neither and is
// shown as the number.
constexpr std::array<std::string_view, 2> kMappings{"HiRom", "LoRom"};
constexpr std::array<std::string_view, 2> kSpeeds{"FastRom", "SlowRom"};

// Twelve chars hold any int32 with its sign (eleven at most), e.g. -1 as "-1". The view returned
// points into `digits`, so the buffer must outlive the value.
std::string_view choiceText(const std::array<std::string_view, 2>& names, std::int32_t index,
                            std::array<char, 12>& digits)
{
    if (index == 0 || index == 1) {
        return names[static_cast<std::size_t>(index)];
    }
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), index);
    return {digits.data(), static_cast<std::size_t>(r.ptr - digits.data())};
}

std::string_view fieldText(FormField field, const ConverterForm& form)
{
    switch (field) {
    case FormField::Code:
        // Views into the form's own strings, valid while the form is unchanged.
        return form.m_strCode;
    case FormField::Address:
        return form.m_strAddress;
    case FormField::Value:
        return form.m_strValue;
    case FormField::Patch:
        return form.m_strPatch;
    case FormField::Details:
        return form.m_strDetails;
    case FormField::Mapping:
    case FormField::Speed:
    case FormField::Decimal:
        break;
    }
    // Mapping, Speed and Decimal have no text; values() builds them from numbers.
    return {};
}

TextFailure failureOf(FormField field, const ConverterForm& form)
{
    const ConverterForm::Failures& failures = form.failures();
    switch (field) {
    case FormField::Code:
        return failures.code;
    case FormField::Address:
        return failures.address;
    case FormField::Value:
        return failures.value;
    case FormField::Patch:
        return failures.patch;
    case FormField::Mapping:
    case FormField::Speed:
    case FormField::Decimal:
    case FormField::Details:
        break;
    }
    // Only the four text fields can fail.
    return TextFailure::None;
}

} // namespace

FormRecord::FormRecord(FormCommand command, bool showDetails)
    : m_command(command), m_showDetails(showDetails)
{
}

std::vector<Field> FormRecord::columns() const
{
    std::vector<Field> columns;
    for (const FormField field : fieldsOf(m_command, m_showDetails)) {
        Field column = columnOf(field);
        if (m_command == FormCommand::Details && field != FormField::Details) {
            // In the details command, Value appears only on the line layouts.
            column.layouts = kLineLayouts; // the block is the Details alone
        }
        columns.push_back(column);
    }
    return columns;
}

std::span<const Value> FormRecord::values(const ConverterForm& form)
{
    const std::span<const FormField> fields = fieldsOf(m_command, m_showDetails);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        switch (fields[i]) {
        case FormField::Mapping:
            // Each choice writes its digits into its own member buffer, so the mapping and speed
            // texts never share storage.
            m_values[i] = Value::of(choiceText(kMappings, form.m_nRomType, m_mapping));
            break;
        case FormField::Speed:
            m_values[i] = Value::of(choiceText(kSpeeds, form.m_nRomSpeed, m_speed));
            break;
        case FormField::Decimal:
            m_values[i] = Value::of(std::int64_t{form.m_nDecimal});
            break;
        default: {
            // DECODE's results are the engine's own texts (hex digits, "XX",
            // fixed words): no need to look for line breaks in them. Every
            // other field may echo what was typed.
            const std::string_view text = fieldText(fields[i], form);
            // Decode's Code and Details echo or expand what was typed, so only its other fields
            // skip the line-break check.
            const bool made = m_command == FormCommand::Decode && fields[i] != FormField::Code &&
                              fields[i] != FormField::Details;
            m_values[i] = made ? Value::made(text) : Value::of(text);
            break;
        }
        }
    }
    // Only as many values as the command has fields; the rest of the array is stale.
    return std::span<const Value>(m_values).first(fields.size());
}

bool FormRecord::holdsError(const ConverterForm& form) const
{
    for (const FormField field : resultsOf(m_command)) {
        if (failureOf(field, form) != TextFailure::None) {
            return true;
        }
    }
    // A details error counts only when Details is shown.
    return m_showDetails && isDetailsError(form.m_strDetails);
}

} // namespace codeforge::report
