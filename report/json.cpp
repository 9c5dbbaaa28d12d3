/*
 * Writes JSON into one string in a single pass. Every call that writes a value starts with
 * separate(), which adds a comma unless m_first marks the first item of a container or the value
 * right after a key. open() and key() set that flag, and close() clears it. Strings are copied
 * byte by byte: ASCII goes through putAscii for escapes, longer characters are checked by utf8Run,
 * and bytes that form no whole character become U+FFFD. The record methods map Fields and Values
 * onto these calls, and take() moves the finished text out.
 */
#include "report/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace codeforge::report {

namespace {

/// The bytes at `at` that make one UTF-8 character (`whole`), or the
/// longest start of one that the next byte (or the end) cuts short; none
/// when the byte there starts no character (a stray continuation byte, the
/// lead of an overlong form or of a number past U+10FFFF).
struct Utf8Run {
    // Bytes consumed: the whole character's length, the count of valid bytes before the cut, or 0
    // when the lead byte starts no character.
    std::size_t length = 0;
    bool whole = false;
};

// Lead C2–DF takes two bytes, E0–EF three, F0–F4 four. The second byte's range is narrowed for E0
// (A0–BF), ED (80–9F), F0 (90–BF) and F4 (80–8F), which rejects overlong forms, surrogates and
// numbers above U+10FFFF. Example: "E2 82" at the end of the text returns {2, false}.
Utf8Run utf8Run(std::string_view text, std::size_t at)
{
    // Past the end this gives 0, which is below every allowed continuation byte, so a character
    // cut by the end fails like one cut by a bad byte.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0U;
    };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (byte(1) < low || byte(1) > high) {
        return {1, false};
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return {i, false};
        }
    }
    return {length, true};
}

} // namespace

void JsonText::open(char bracket)
{
    separate();
    m_text += bracket;
    m_first = true;
}

void JsonText::close(char bracket)
{
    m_text += bracket;
    // After a closing bracket the next sibling needs a comma.
    m_first = false;
}

void JsonText::key(std::string_view name)
{
    string(name);
    m_text += ':';
    // The value that follows the colon must not get a comma.
    m_first = true;
}

void JsonText::string(std::string_view text)
{
    separate();
    m_text += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            putAscii(static_cast<char>(c));
            ++i;
        } else if (const Utf8Run run = utf8Run(text, i); run.whole) {
            m_text.append(text.substr(i, run.length));
            i += run.length;
        } else {
            // One U+FFFD for each start of a character cut short, and for
            // each byte that starts none.
            m_text += "\xEF\xBF\xBD";
            i += std::max<std::size_t>(run.length, 1);
        }
    }
    m_text += '"';
}

void JsonText::text(const std::optional<CodeText>& text)
{
    if (text) {
        string(text->view());
    } else {
        null();
    }
}

void JsonText::null()
{
    separate();
    m_text += "null";
}

void JsonText::flag(bool value)
{
    separate();
    m_text += value ? "true" : "false";
}

void JsonText::integer(std::int64_t value)
{
    separate();
    m_text += std::to_string(value);
}

void JsonText::number(std::size_t value)
{
    separate();
    std::array<char, 24> digits{};
    // 24 chars hold the 20 digits of the largest 64-bit size_t, so to_chars has room.
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    m_text.append(digits.data(), end);
}

void JsonText::strings(const std::vector<std::string>& texts)
{
    open('[');
    for (const std::string& each : texts) {
        string(each);
    }
    close(']');
}

void JsonText::value(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Text:
        string(value.text);
        return;
    case Value::Kind::Number:
        integer(value.number);
        return;
    case Value::Kind::Flag:
        // A flag is stored as a number; any nonzero value writes true.
        flag(value.number != 0);
        return;
    case Value::Kind::Null:
        null();
        return;
    case Value::Kind::List:
        open('[');
        for (const std::string& item : value.items) {
            string(item);
        }
        close(']');
        return;
    }
}

void JsonText::array(std::span<const Value> values)
{
    open('[');
    for (const Value& each : values) {
        value(each);
    }
    close(']');
}

void JsonText::object(std::span<const Field> fields, std::span<const Value> values, Layout layout)
{
    open('{');
    members(fields, values, layout);
    close('}');
}

void JsonText::members(std::span<const Field> fields, std::span<const Value> values, Layout layout)
{
    // Stops at the shorter span, so a missing value drops its field rather than reading past the
    // end.
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        if (fields[i].shownIn(layout)) {
            key(fields[i].key);
            value(values[i]);
        }
    }
}

void JsonText::labels(std::span<const Field> fields)
{
    open('[');
    for (const Field& field : fields) {
        // Labels follow the json layout whatever layout the object itself is written for.
        if (field.shownIn(Layout::Json)) {
            open('[');
            string(field.key);
            string(field.label);
            close(']');
        }
    }
    close(']');
}

void JsonText::separate()
{
    if (!m_first) {
        m_text += ',';
    }
    m_first = false;
}

void JsonText::putAscii(char c)
{
    static constexpr std::string_view kHex = "0123456789abcdef";
    switch (c) {
    case '"':
    case '\\':
        m_text += '\\';
        m_text += c;
        return;
    case '\b':
        m_text += "\\b";
        return;
    case '\t':
        m_text += "\\t";
        return;
    case '\n':
        m_text += "\\n";
        return;
    case '\f':
        m_text += "\\f";
        return;
    case '\r':
        m_text += "\\r";
        return;
    default:
        break;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
        m_text += "\\u00";
        m_text += kHex[static_cast<unsigned char>(c) >> 4];
        m_text += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
        m_text += c;
    }
}

} // namespace codeforge::report
