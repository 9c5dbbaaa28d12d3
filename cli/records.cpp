#include "cli/records.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "report/json.h"

namespace codeforge::cli {

namespace {

/// Width of the label column of a text block.
constexpr std::size_t kLabelWidth = 19;

constexpr std::array<bool, 256> kBreaks = [] {
    std::array<bool, 256> table{};
    table[static_cast<unsigned char>('\t')] = true;
    table[static_cast<unsigned char>('\r')] = true;
    table[static_cast<unsigned char>('\n')] = true;
    return table;
}();

/// What a record that has fewer values than columns shows for the rest.
const Value kMissing{};

/// Longest number or flag text: a 64-bit integer with its sign.
constexpr std::size_t kMaxNumberLength = 20;

/// Copies a text to `to` and returns its end. Most values are a few bytes,
/// which two overlapping fixed-size moves copy faster than a call to memcpy.
char* copyShort(char* to, std::string_view text)
{
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            to[i] = from[i];
        }
    } else {
        std::memcpy(to, from, n);
    }
    return to + n;
}

/// Whether a text holds no tab, CR or LF.
bool isOneLine(std::string_view text)
{
    bool breaks = false;
    for (const char c : text) {
        breaks = breaks || kBreaks[static_cast<unsigned char>(c)];
    }
    return !breaks;
}

// One value on one line: "\r\n" becomes " | ", any other tab, CR or LF a
// blank, so a value can neither split a line nor shift a tsv column.
void putOnOneLine(OutBuffer& out, std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!kBreaks[static_cast<unsigned char>(text[i])]) {
            continue;
        }
        out.put(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.put(" | ");
            ++i;
        } else {
            out.put(' ');
        }
        start = i + 1;
    }
    out.put(text.substr(start));
}

void putNumber(OutBuffer& out, std::int64_t number)
{
    char digits[kMaxNumberLength];
    const auto r = std::to_chars(digits, digits + sizeof digits, number);
    out.put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

/// A value as text: null as `null`, flags as true/false.
void putValue(OutBuffer& out, const Value& value, std::string_view null)
{
    switch (value.kind) {
    case Value::Kind::Text:
        if (value.oneLine) {
            out.put(value.text);
        } else {
            putOnOneLine(out, value.text);
        }
        return;
    case Value::Kind::Number:
        putNumber(out, value.number);
        return;
    case Value::Kind::Flag:
        out.put(value.number != 0 ? std::string_view("true") : std::string_view("false"));
        return;
    case Value::Kind::Null:
        out.put(null);
        return;
    case Value::Kind::List: {
        std::string_view separator;
        for (const std::string& item : value.items) {
            out.put(separator);
            putOnOneLine(out, item);
            separator = ", ";
        }
        return;
    }
    }
}

void putLabel(OutBuffer& out, std::string_view label)
{
    out.put(label);
    for (std::size_t i = label.size(); i < kLabelWidth; ++i) {
        out.put(' ');
    }
}

// A text of several lines beside its labels: line i beside the i-th label,
// further lines under a blank label.
void putLabelledLines(OutBuffer& out, std::span<const std::string_view> labels,
                      std::string_view text)
{
    std::size_t line = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        putLabel(out, line < labels.size() ? labels[line] : std::string_view{});
        out.put(text.substr(0, end));
        out.put('\n');
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 2);
        ++line;
    }
}

} // namespace

Layout layoutOf(std::string_view format, bool lines)
{
    if (format == "tsv") {
        return Layout::Tsv;
    }
    if (format == "json") {
        return Layout::Json;
    }
    return lines ? Layout::TextLine : Layout::Block;
}

RecordWriter::RecordWriter(OutBuffer& out, Layout layout, std::span<const Field> columns)
    : m_out(out), m_layout(layout), m_columns(columns.begin(), columns.end())
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (shown(m_columns[i])) {
            m_shown.push_back(i);
        }
    }
}

void RecordWriter::begin()
{
    if (m_layout != Layout::Tsv) {
        return;
    }
    bool first = true;
    for (const Field& column : m_columns) {
        if (!shown(column)) {
            continue;
        }
        if (!first) {
            m_out.put('\t');
        }
        first = false;
        m_out.put(column.key);
    }
    m_out.put('\n');
}

void RecordWriter::write(std::span<const Value> values)
{
    switch (m_layout) {
    case Layout::Block:
    case Layout::Screen: // a screen's rows, labelled, as a block
        writeBlock(values);
        break;
    case Layout::TextLine:
        writeLine(values, ' ');
        break;
    case Layout::Tsv:
        writeLine(values, '\t');
        break;
    case Layout::Json:
        writeJson(values);
        break;
    }
    m_first = false;
}

void RecordWriter::writeBlock(std::span<const Value> values)
{
    if (!m_first) {
        m_out.put('\n');
    }
    for (std::size_t i = 0; i < m_columns.size() && i < values.size(); ++i) {
        const Field& column = m_columns[i];
        // A block leaves out what a record does not have.
        if (!shown(column) || values[i].kind == Value::Kind::Null) {
            continue;
        }
        if (!column.lineLabels.empty() && values[i].kind == Value::Kind::Text) {
            putLabelledLines(m_out, column.lineLabels, values[i].text);
            continue;
        }
        if (!column.lineLabels.empty() && values[i].kind == Value::Kind::List) {
            // One item a line, the first beside the label.
            std::string_view label = column.label;
            for (const std::string& item : values[i].items) {
                putLabel(m_out, label);
                putOnOneLine(m_out, item);
                m_out.put('\n');
                label = {};
            }
            continue;
        }
        putLabel(m_out, column.label);
        putValue(m_out, values[i], "-");
        m_out.put('\n');
    }
}

void RecordWriter::writeLine(std::span<const Value> values, char separator)
{
    const std::string_view null = separator == '\t' ? std::string_view() : "-";
    const bool twoBlanks = separator == ' ';
    // Most values are short texts known to hold no line break: they are
    // copied straight into the buffer, in room reserved once per line. A
    // long value, or one that must be looked at, ends the fast path and the
    // rest of the line goes through putValue.
    constexpr std::size_t kRoom = 4096;
    constexpr std::size_t kFastValue = 256;
    char* to = m_out.reserve(kRoom);
    const char* const limit = to + kRoom - kFastValue - 4;
    std::size_t next = 0;
    for (; next < m_shown.size(); ++next) {
        const std::size_t i = m_shown[next];
        const Value& value = i < values.size() ? values[i] : kMissing;
        std::string_view text;
        switch (value.kind) {
        case Value::Kind::Text:
            if (value.text.size() > kFastValue || !(value.oneLine || isOneLine(value.text))) {
                text = {nullptr, kFastValue + 1}; // leave the fast path
            } else {
                text = value.text;
            }
            break;
        case Value::Kind::Number:
            text = {};
            break;
        case Value::Kind::Flag:
            text = value.number != 0 ? std::string_view("true") : std::string_view("false");
            break;
        case Value::Kind::Null:
            text = null;
            break;
        case Value::Kind::List:
            text = {nullptr, kFastValue + 1}; // leave the fast path
            break;
        }
        if (text.size() > kFastValue || to > limit) {
            break;
        }
        if (next > 0) {
            *to++ = separator;
            if (twoBlanks) {
                *to++ = ' ';
            }
        }
        if (value.kind == Value::Kind::Number) {
            to = std::to_chars(to, to + kMaxNumberLength, value.number).ptr;
        } else {
            to = copyShort(to, text);
        }
    }
    m_out.commit(to);
    for (; next < m_shown.size(); ++next) {
        if (next > 0) {
            // Text lines put two blanks between values, tsv one tab.
            m_out.put(separator);
            if (twoBlanks) {
                m_out.put(' ');
            }
        }
        const std::size_t i = m_shown[next];
        putValue(m_out, i < values.size() ? values[i] : kMissing, null);
    }
    m_out.put('\n');
}

void RecordWriter::writeJson(std::span<const Value> values)
{
    report::JsonText json;
    json.object(m_columns, values);
    m_out.put(json.take());
    m_out.put('\n');
}

} // namespace codeforge::cli
