/*
 * Maps a converter form's fields onto the columns and values of one output record, per command.
 * fieldsOf picks the ordered field list for the command and drops the trailing Details unless it
 * is asked for. columns() and values() walk that same list, so the i-th column always matches the
 * i-th value. values() refills the member array m_values and returns a view of its first entries,
 * so the view changes with the next call on the same record. holdsError checks only the fields a
 * command computes, with a cheap character screen before the substring searches.
 */
#include "cli/formrecords.h"

#include <charconv>

#include "opcodes/opdetails.h"

namespace codeforge::cli {

namespace {

enum class Field : std::uint8_t { Code, Address, Value, Patch, Mapping, Speed, Decimal, Details };

// Sub-labels of the Details block; only the Details column carries them, together with
// kEveryLayout.
constexpr std::array<std::string_view, 5> kDetailsLabels{"Hexadecimal", "Mnemonic",
                                                         "Addressing Mode", "Bytes", "More Info"};

// The tsv column / json key, and the label as the window names the field.
Column columnOf(Field field)
{
    // There is no default case, so every Field must be handled; Details leaves the switch on
    // purpose, and the return below builds its column, the only one with layouts and labels given.
    switch (field) {
    case Field::Code:
        return {"code", "Game Genie Code"};
    case Field::Address:
        return {"address", "ROM Address"};
    case Field::Value:
        return {"value", "Value"};
    case Field::Patch:
        return {"patch", "SNESAdvance Patch"};
    case Field::Mapping:
        return {"mapping", "ROM Type"};
    case Field::Speed:
        return {"speed", "ROM Speed"};
    case Field::Decimal:
        return {"decimal", "Decimal Modifier"};
    case Field::Details:
        break;
    }
    return {"details", "Details", kEveryLayout, kDetailsLabels};
}

// The fields each command shows, in output order; Details always last.
constexpr std::array kDecodeFields{Field::Code,    Field::Address, Field::Value,  Field::Patch,
                                   Field::Mapping, Field::Decimal, Field::Details};
// Encode and Patch share this list; it differs from the decode list only by Speed.
constexpr std::array kEncodeFields{Field::Code,    Field::Address, Field::Value,   Field::Patch,
                                   Field::Mapping, Field::Speed,   Field::Decimal, Field::Details};
// Returned for the Details command whatever showDetails says: Value, then Details.
constexpr std::array kDetailsFields{Field::Value, Field::Details};

std::span<const Field> fieldsOf(Command command, bool showDetails)
{
    std::span<const Field> all;
    switch (command) {
    case Command::Decode:
        all = kDecodeFields;
        break;
    case Command::Encode:
    case Command::Patch:
        all = kEncodeFields;
        break;
    case Command::Details:
        return kDetailsFields;
    }
    // Details is the last entry of both lists, so first(size - 1) drops just it; decode without
    // details gives the six fields Code to Decimal.
    return showDetails ? all : all.first(all.size() - 1);
}

// The fields that hold a result of the command (the others echo its input).
std::span<const Field> resultsOf(Command command)
{
    // Each list names only what the command computes; the other fields echo its input and are
    // never checked for errors.
    static constexpr std::array decode{Field::Address, Field::Value, Field::Patch};
    static constexpr std::array encode{Field::Code, Field::Patch};
    static constexpr std::array patch{Field::Address, Field::Value, Field::Code};
    switch (command) {
    case Command::Decode:
        return decode;
    case Command::Encode:
        return encode;
    case Command::Patch:
        return patch;
    case Command::Details:
        break;
    }
    // Details has no result fields; its errors are caught only through isDetailsError in
    // holdsError.
    return {};
}

// The window's radio buttons; a value outside 0 and 1 checks neither and is
// shown as the number.
constexpr std::array<std::string_view, 2> kMappings{"HiRom", "LoRom"};
constexpr std::array<std::string_view, 2> kSpeeds{"FastRom", "SlowRom"};

// The returned view points into `digits`, which the caller owns; FormRecord passes its members
// m_mapping and m_speed, so the text outlives this call. Twelve chars hold any int32, even
// -2147483648 (11 chars). Index 2 with kMappings gives "2".
std::string_view choiceText(const std::array<std::string_view, 2>& names, std::int32_t index,
                            std::array<char, 12>& digits)
{
    if (index == 0 || index == 1) {
        return names[static_cast<std::size_t>(index)];
    }
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), index);
    return {digits.data(), static_cast<std::size_t>(r.ptr - digits.data())};
}

std::string_view fieldText(Field field, const ConverterForm& form)
{
    switch (field) {
    case Field::Code:
        return form.m_strCode;
    case Field::Address:
        return form.m_strAddress;
    case Field::Value:
        return form.m_strValue;
    case Field::Patch:
        return form.m_strPatch;
    case Field::Details:
        return form.m_strDetails;
    case Field::Mapping:
    case Field::Speed:
    case Field::Decimal:
        break;
    }
    // Mapping, Speed and Decimal are numbers on the form; values() turns them into values itself
    // and never asks here for them.
    return {};
}

// Every error text holds an "X" or a blank and no good result does, so the
// full check runs only on texts with one.
bool mayHoldError(std::string_view text)
{
    // A text with neither 'X' nor a blank goes no further, which skips the four substring searches
    // below.
    return text.find_first_of("X ") != std::string_view::npos;
}

bool isErrorText(std::string_view t)
{
    // Any one of these fragments anywhere in the text marks it as an error.
    return t.find("XX") != std::string_view::npos ||
           t.find("ERROR IN MODIFIER") != std::string_view::npos ||
           t.find("Invalid character") != std::string_view::npos ||
           t.find("Can't Patch") != std::string_view::npos;
}

} // namespace

FormRecord::FormRecord(Command command, bool showDetails)
    : m_command(command), m_showDetails(showDetails)
{
}

std::vector<Column> FormRecord::columns() const
{
    std::vector<Column> columns;
    for (const Field field : fieldsOf(m_command, m_showDetails)) {
        Column column = columnOf(field);
        // For the Details command, every column but Details gets kLineLayouts, so the block layout
        // shows the Details alone.
        if (m_command == Command::Details && field != Field::Details) {
            column.layouts = kLineLayouts; // the block is the Details alone
        }
        columns.push_back(column);
    }
    return columns;
}

// m_values[i] is filled for fields[i]; Mapping and Speed write their digits into the record's own
// buffers so their views stay valid.
std::span<const Value> FormRecord::values(const ConverterForm& form)
{
    const std::span<const Field> fields = fieldsOf(m_command, m_showDetails);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        switch (fields[i]) {
        case Field::Mapping:
            m_values[i] = Value::of(choiceText(kMappings, form.m_nRomType, m_mapping));
            break;
        case Field::Speed:
            m_values[i] = Value::of(choiceText(kSpeeds, form.m_nRomSpeed, m_speed));
            break;
        case Field::Decimal:
            // Decimal goes out as an integer value rather than as text.
            m_values[i] = Value::of(std::int64_t{form.m_nDecimal});
            break;
        default:
            m_values[i] = Value::of(fieldText(fields[i], form));
            break;
        }
    }
    // The array may be longer than this command's list; only the entries just written are
    // returned.
    return std::span<const Value>(m_values).first(fields.size());
}

bool FormRecord::holdsError(const ConverterForm& form) const
{
    // Only computed fields are checked, so an error fragment in echoed input is not counted.
    for (const Field field : resultsOf(m_command)) {
        const std::string_view text = fieldText(field, form);
        if (mayHoldError(text) && isErrorText(text)) {
            return true;
        }
    }
    // The Details text is judged only when it is shown.
    return m_showDetails && isDetailsError(form.m_strDetails);
}

} // namespace codeforge::cli
