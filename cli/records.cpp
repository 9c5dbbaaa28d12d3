#include "cli/records.h"

#include <array>
#include <charconv>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "opcodes/opdetails.h"

namespace codeforge::cli {

namespace {

enum class Field { Code, Address, Value, Patch, Mapping, Speed, Decimal, Details };

constexpr unsigned bitOf(Field field)
{
    return 1U << static_cast<unsigned>(field);
}

// Both members are read through info() below (cppcheck does not see it).
struct FieldInfo {
    // cppcheck-suppress unusedStructMember
    std::string_view key; // tsv column and json key
    // cppcheck-suppress unusedStructMember
    std::string_view label; // text block label, as the window names the field
};

constexpr FieldInfo info(Field field)
{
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
        return {"details", "Details"};
    }
    return {};
}

// The fields each command shows, in output order; Details always last.
constexpr std::array kDecodeFields{Field::Code,    Field::Address, Field::Value,  Field::Patch,
                                   Field::Mapping, Field::Decimal, Field::Details};
constexpr std::array kEncodeFields{Field::Code,    Field::Address, Field::Value,   Field::Patch,
                                   Field::Mapping, Field::Speed,   Field::Decimal, Field::Details};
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
    return showDetails ? all : all.first(all.size() - 1);
}

// The fields that hold a result of the command (the others echo its input).
std::span<const Field> resultsOf(Command command)
{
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
    return {};
}

// The window's radio buttons; a value outside 0 and 1 checks neither.
constexpr std::array<std::string_view, 2> kMappings{"HiRom", "LoRom"};
constexpr std::array<std::string_view, 2> kSpeeds{"FastRom", "SlowRom"};

constexpr std::array<std::string_view, 5> kDetailsLabels{"Hexadecimal", "Mnemonic",
                                                         "Addressing Mode", "Bytes", "More Info"};
constexpr std::size_t kLabelWidth = 19;

// Text of a field that is held as text, or of a radio group / number.
struct FieldText {
    std::string_view text;
    char digits[16];
};

void textOf(Field field, const ConverterForm& form, FieldText& out)
{
    auto choice = [&out](const std::array<std::string_view, 2>& names, std::int32_t index) {
        if (index == 0 || index == 1) {
            out.text = names[static_cast<std::size_t>(index)];
            return;
        }
        const auto r = std::to_chars(out.digits, out.digits + sizeof out.digits, index);
        out.text = std::string_view(out.digits, static_cast<std::size_t>(r.ptr - out.digits));
    };
    switch (field) {
    case Field::Code:
        out.text = form.m_strCode;
        return;
    case Field::Address:
        out.text = form.m_strAddress;
        return;
    case Field::Value:
        out.text = form.m_strValue;
        return;
    case Field::Patch:
        out.text = form.m_strPatch;
        return;
    case Field::Details:
        out.text = form.m_strDetails;
        return;
    case Field::Mapping:
        choice(kMappings, form.m_nRomType);
        return;
    case Field::Speed:
        choice(kSpeeds, form.m_nRomSpeed);
        return;
    case Field::Decimal: {
        const auto r = std::to_chars(out.digits, out.digits + sizeof out.digits, form.m_nDecimal);
        out.text = std::string_view(out.digits, static_cast<std::size_t>(r.ptr - out.digits));
        return;
    }
    }
}

// Byte classes for the one-line writer.
constexpr unsigned char kBreaks = 1;  // tab, CR, LF: must not reach a line
constexpr unsigned char kSuspect = 2; // "X" or blank: every error text holds one

constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> table{};
    table[static_cast<unsigned char>('\t')] = kBreaks;
    table[static_cast<unsigned char>('\r')] = kBreaks;
    table[static_cast<unsigned char>('\n')] = kBreaks;
    table[static_cast<unsigned char>('X')] = kSuspect;
    table[static_cast<unsigned char>(' ')] = kSuspect;
    return table;
}();

// One field on one line: "\r\n" becomes " | ", any other tab, CR or LF a
// blank, so a field can neither split a line nor shift a tsv column. Returns
// whether the text holds an "X" or a blank, which every error text does and no
// good result does, so the full error check runs only on those.
bool putOnOneLine(OutBuffer& out, std::string_view text)
{
    unsigned classes = 0;
    for (const char c : text) {
        classes |= kByteClass[static_cast<unsigned char>(c)];
    }
    if ((classes & kBreaks) == 0) {
        out.put(text);
        return (classes & kSuspect) != 0;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\t' && c != '\r' && c != '\n') {
            continue;
        }
        out.put(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.put(" | ");
            ++i;
        } else {
            out.put(' ');
        }
        start = i + 1;
    }
    out.put(text.substr(start));
    return (classes & kSuspect) != 0;
}

void putLabel(OutBuffer& out, std::string_view label)
{
    out.put(label);
    for (std::size_t i = label.size(); i < kLabelWidth; ++i) {
        out.put(' ');
    }
}

// The Details text as the window's Details box shows it: line i beside the
// i-th label, further lines of the description under the last one.
void putDetailsBlock(OutBuffer& out, std::string_view details)
{
    std::size_t line = 0;
    for (;;) {
        const std::size_t end = details.find("\r\n");
        putLabel(out, line < kDetailsLabels.size() ? kDetailsLabels[line] : std::string_view{});
        out.put(details.substr(0, end));
        out.put('\n');
        if (end == std::string_view::npos) {
            return;
        }
        details.remove_prefix(end + 2);
        ++line;
    }
}

} // namespace

RecordWriter::RecordWriter(OutBuffer& out, Command command, Layout layout, bool showDetails)
    : m_out(out), m_command(command), m_layout(layout),
      m_showDetails(showDetails || layout == Layout::Block || command == Command::Details)
{
}

void RecordWriter::begin()
{
    if (m_layout != Layout::Tsv) {
        return;
    }
    const char* separator = "";
    for (const Field field : fieldsOf(m_command, m_showDetails)) {
        m_out.put(separator);
        m_out.put(info(field).key);
        separator = "\t";
    }
    m_out.put('\n');
}

bool RecordWriter::write(const ConverterForm& form)
{
    unsigned suspects = kAllFields;
    switch (m_layout) {
    case Layout::Block:
        writeBlock(form);
        break;
    case Layout::TextLine:
        suspects = writeLine(form, "  ");
        break;
    case Layout::Tsv:
        suspects = writeLine(form, "\t");
        break;
    case Layout::Json:
        writeJson(form);
        break;
    }
    m_first = false;
    return holdsError(form, suspects);
}

void RecordWriter::writeBlock(const ConverterForm& form)
{
    if (!m_first) {
        m_out.put('\n');
    }
    FieldText text;
    for (const Field field : fieldsOf(m_command, m_showDetails)) {
        if (field == Field::Details) {
            putDetailsBlock(m_out, form.m_strDetails);
            continue;
        }
        if (m_command == Command::Details) {
            continue; // the block of the details command is the Details alone
        }
        textOf(field, form, text);
        putLabel(m_out, info(field).label);
        m_out.put(text.text);
        m_out.put('\n');
    }
}

unsigned RecordWriter::writeLine(const ConverterForm& form, std::string_view separator)
{
    FieldText text;
    unsigned suspects = 0;
    bool first = true;
    for (const Field field : fieldsOf(m_command, m_showDetails)) {
        if (first) {
            first = false;
        } else if (separator.size() == 1) {
            m_out.put(separator[0]);
        } else {
            m_out.put(separator);
        }
        textOf(field, form, text);
        if (putOnOneLine(m_out, text.text)) {
            suspects |= bitOf(field);
        }
    }
    m_out.put('\n');
    return suspects;
}

void RecordWriter::writeJson(const ConverterForm& form)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    FieldText text;
    for (const Field field : fieldsOf(m_command, m_showDetails)) {
        const std::string key(info(field).key);
        if (field == Field::Decimal) {
            object[key] = form.m_nDecimal;
            continue;
        }
        textOf(field, form, text);
        object[key] = std::string(text.text);
    }
    // Field texts are bytes; any that are not UTF-8 are written as U+FFFD.
    m_out.put(object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    m_out.put('\n');
}

bool RecordWriter::holdsError(const ConverterForm& form, unsigned suspects) const
{
    FieldText text;
    for (const Field field : resultsOf(m_command)) {
        if ((suspects & bitOf(field)) == 0) {
            continue;
        }
        textOf(field, form, text);
        const std::string_view t = text.text;
        if (t.find("XX") != std::string_view::npos ||
            t.find("ERROR IN MODIFIER") != std::string_view::npos ||
            t.find("Invalid character") != std::string_view::npos ||
            t.find("Can't Patch") != std::string_view::npos) {
            return true;
        }
    }
    return m_showDetails && isDetailsError(form.m_strDetails);
}

} // namespace codeforge::cli
