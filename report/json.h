#pragma once

// JSON text written in one pass, and records of fields as JSON: what the
// page is given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codes/cheat.h"
#include "report/fields.h"

namespace codeforge::report {

/// JSON text written in one pass: values, arrays and objects, commas put in
/// by itself.
class JsonText {
public:
    void open(char bracket);
    void close(char bracket);
    void key(std::string_view name);

    /// Texts are bytes: control characters are escaped, and each byte that
    /// is not part of a UTF-8 character is written as U+FFFD.
    void string(std::string_view text);
    void text(const std::optional<CodeText>& text);
    void null();
    void flag(bool value);
    void integer(std::int64_t value);
    void number(std::size_t value);
    void strings(const std::vector<std::string>& texts);

    /// A value of a record: text, number, flag, null, or a list of texts.
    void value(const Value& value);
    /// The values of a record as an array, in field order.
    void array(std::span<const Value> values);
    /// A record as an object of the fields `layout` shows, in field order.
    void object(std::span<const Field> fields, std::span<const Value> values,
                Layout layout = Layout::Json);
    /// The keys and values of an object: the fields `layout` shows.
    void members(std::span<const Field> fields, std::span<const Value> values, Layout layout);
    /// The key and label of each field json shows, in field order:
    /// [[key,label],...], for a face that names them.
    void labels(std::span<const Field> fields);

    [[nodiscard]] std::string take() { return std::move(m_text); }

private:
    void separate();
    void putAscii(char c);

    std::string m_text;
    bool m_first = true;
};

} // namespace codeforge::report
