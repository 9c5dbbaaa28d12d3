/*
 * Turns counts and record values into the text a person reads. Numbers are grouped by thousands,
 * counts take their noun, and a record's values are laid out as the rows a screen shows.
 */
#include "report/fields.h"

namespace codeforge::report {

std::string grouped(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Commas go in from the right, so the positions still to the left stay valid: "1234567"
    // becomes "1234,567" at 4, then "1,234,567" at 1, and the loop stops at 1. Three digits or
    // fewer get no comma.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

std::string counted(std::size_t number, std::string_view one, std::string_view many)
{
    // Only exactly 1 takes `one`; 0 takes `many`, as in "0 codes".
    return grouped(number) + " " + std::string(number == 1 ? one : many);
}

std::string screenText(const Value& value)
{
    if (!value.word.empty()) {
        return std::string(value.word);
    }
    switch (value.kind) {
    case Value::Kind::Text:
        return std::string(value.text);
    case Value::Kind::Number:
        return std::to_string(value.number);
    case Value::Kind::Flag:
        return value.number != 0 ? "yes" : "no";
    case Value::Kind::Null:
        // Null falls through to the empty text below.
        break;
    case Value::Kind::List: {
        std::string out;
        std::string_view separator;
        for (const std::string& item : value.items) {
            out += separator;
            out += item;
            separator = ", ";
        }
        return out;
    }
    }
    return {};
}

std::vector<std::pair<std::string_view, std::string>> screenRows(std::span<const Field> fields,
                                                                 std::span<const Value> values)
{
    std::vector<std::pair<std::string_view, std::string>> rows;
    // Stops at the shorter span, so fields with no value are never read. Null values are skipped,
    // which leaves a row out rather than showing it blank.
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        if (fields[i].shownIn(Layout::Screen) && !values[i].isNull()) {
            rows.emplace_back(fields[i].heading(), screenText(values[i]));
        }
    }
    return rows;
}

} // namespace codeforge::report
