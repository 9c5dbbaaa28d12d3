#include "report/fields.h"

namespace codeforge::report {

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
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        if (fields[i].shownIn(Layout::Screen) && !values[i].isNull()) {
            rows.emplace_back(fields[i].heading(), screenText(values[i]));
        }
    }
    return rows;
}

} // namespace codeforge::report
