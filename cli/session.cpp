#include "cli/session.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "cli/streams.h"
#include "opcodes/opdetails.h"

namespace codeforge::cli {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

enum class Key { Cmd, Code, Address, Value, Patch, RomType, RomSpeed };

struct KeyInfo {
    std::string_view name;
    Key key;
    bool integer; // else a string
};

constexpr std::array kKeys{
    KeyInfo{"cmd", Key::Cmd, false},           KeyInfo{"code", Key::Code, false},
    KeyInfo{"address", Key::Address, false},   KeyInfo{"value", Key::Value, false},
    KeyInfo{"patch", Key::Patch, false},       KeyInfo{"rom_type", Key::RomType, true},
    KeyInfo{"rom_speed", Key::RomSpeed, true},
};

// A key or text from the input, shortened for an error message.
std::string shortQuoted(std::string_view text)
{
    constexpr std::size_t kMax = 64;
    std::string result = "\"";
    result += text.substr(0, kMax);
    if (text.size() > kMax) {
        result += "...";
    }
    result += '"';
    return result;
}

/// The settings and command of one line, collected by a SAX reader that
/// accepts nothing but one flat object, so no input line can build a deep or
/// large document. A key the protocol does not know is passed over with its
/// value, whatever that holds, so scripts may add their own keys (an "id").
class LineSettings final : public Json::json_sax_t {
public:
    std::optional<std::string> cmd;
    std::array<std::optional<std::string>, 4> texts; // code, address, value, patch
    std::optional<std::int32_t> romType;
    std::optional<std::int32_t> romSpeed;
    std::string error;

    bool null() override { return m_skipping ? skipped() : wrongType(); }
    bool boolean(bool) override { return m_skipping ? skipped() : wrongType(); }
    bool number_integer(number_integer_t n) override
    {
        if (m_skipping) {
            return skipped();
        }
        if (n < std::numeric_limits<std::int32_t>::min() ||
            n > std::numeric_limits<std::int32_t>::max()) {
            return wrongType();
        }
        return integer(static_cast<std::int32_t>(n));
    }
    bool number_unsigned(number_unsigned_t n) override
    {
        if (m_skipping) {
            return skipped();
        }
        if (n > static_cast<number_unsigned_t>(std::numeric_limits<std::int32_t>::max())) {
            return wrongType();
        }
        return integer(static_cast<std::int32_t>(n));
    }
    bool number_float(number_float_t, const string_t&) override
    {
        return m_skipping ? skipped() : wrongType();
    }
    bool string(string_t& text) override
    {
        if (m_skipping) {
            return skipped();
        }
        if (!inObject() || m_current == nullptr || m_current->integer) {
            return wrongType();
        }
        if (m_current->key == Key::Cmd) {
            cmd = std::move(text);
        } else {
            texts[static_cast<std::size_t>(m_current->key) - 1] = std::move(text);
        }
        return true;
    }
    bool binary(binary_t&) override { return m_skipping ? skipped() : wrongType(); }
    bool start_object(std::size_t) override
    {
        if (m_depth++ == 0 || m_skipping) {
            return true;
        }
        return wrongType();
    }
    bool key(string_t& name) override
    {
        if (m_skipping) {
            return true; // a key inside a value that is passed over
        }
        m_current = nullptr;
        for (const KeyInfo& k : kKeys) {
            if (k.name == name) {
                m_current = &k;
                return true;
            }
        }
        m_skipping = true;
        return true;
    }
    bool end_object() override
    {
        --m_depth;
        return m_skipping ? skipped() : true;
    }
    bool start_array(std::size_t) override
    {
        ++m_depth;
        return m_skipping ? true : wrongType();
    }
    bool end_array() override
    {
        --m_depth;
        return m_skipping ? skipped() : true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override
    {
        return fail("not valid JSON (at byte " + std::to_string(position) + ")");
    }

private:
    [[nodiscard]] bool inObject() const { return m_depth == 1; }

    // One value, or the end of a container, under an unknown key: skipping
    // ends once the reader is back at the line's object.
    bool skipped()
    {
        if (m_depth == 1) {
            m_skipping = false;
        }
        return true;
    }

    bool integer(std::int32_t n)
    {
        if (!inObject() || m_current == nullptr || !m_current->integer) {
            return wrongType();
        }
        (m_current->key == Key::RomType ? romType : romSpeed) = n;
        return true;
    }

    bool wrongType()
    {
        if (m_depth == 0 || (m_depth == 1 && m_current == nullptr)) {
            return fail("not a JSON object");
        }
        const KeyInfo& k = *m_current;
        if (k.integer) {
            return fail(shortQuoted(k.name) + " must be an integer from -2147483648 to 2147483647");
        }
        return fail(shortQuoted(k.name) + " must be a string");
    }

    bool fail(std::string message)
    {
        if (error.empty()) {
            error = std::move(message);
        }
        return false;
    }

    int m_depth = 0;
    const KeyInfo* m_current = nullptr;
    bool m_skipping = false; // inside the value of an unknown key
};

std::string dump(const OrderedJson& object)
{
    // Form texts are bytes; any that are not UTF-8 are written as U+FFFD.
    return object.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

/// The "id" a request carries, any JSON value, to be echoed in its answer;
/// nothing when it has none.
std::optional<OrderedJson> idOf(std::string_view line)
{
    // Most requests have none: only those that name it are parsed again.
    if (line.find("\"id\"") == std::string_view::npos) {
        return std::nullopt;
    }
    OrderedJson request = OrderedJson::parse(line, nullptr, false);
    if (!request.is_object() || !request.contains("id")) {
        return std::nullopt;
    }
    return request["id"];
}

OrderedJson answerTo(const std::optional<OrderedJson>& id)
{
    OrderedJson object = OrderedJson::object();
    if (id) {
        object["id"] = *id;
    }
    return object;
}

std::string errorLine(const std::string& message, const std::optional<OrderedJson>& id = {})
{
    OrderedJson object = answerTo(id);
    object["error"] = message;
    return dump(object);
}

std::string formLine(const ConverterForm& form, const std::optional<OrderedJson>& id)
{
    OrderedJson object = answerTo(id);
    object["rom_type"] = form.m_nRomType;
    object["code"] = form.m_strCode;
    object["address"] = form.m_strAddress;
    object["value"] = form.m_strValue;
    object["patch"] = form.m_strPatch;
    object["details"] = form.m_strDetails;
    object["decimal"] = form.m_nDecimal;
    object["rom_speed"] = form.m_nRomSpeed;
    return dump(object);
}

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

std::string sessionStep(ConverterForm& form, std::string_view line)
{
    LineSettings reader;
    const bool parsed = Json::sax_parse(line.begin(), line.end(), &reader);
    if (reader.error.empty() && !parsed) {
        return errorLine("not a JSON object");
    }
    const std::optional<OrderedJson> id = idOf(line);
    if (!reader.error.empty()) {
        return errorLine(reader.error, id);
    }

    void (ConverterForm::*command)() = nullptr;
    if (reader.cmd) {
        static constexpr std::array<std::pair<std::string_view, void (ConverterForm::*)()>, 4>
            kCommands{{{"decode", &ConverterForm::Decode},
                       {"encode_address", &ConverterForm::EncodeFromAddress},
                       {"encode_patch", &ConverterForm::EncodeFromPatch},
                       {"reset", &ConverterForm::ResetAll}}};
        for (const auto& [name, member] : kCommands) {
            if (*reader.cmd == name) {
                command = member;
            }
        }
        if (command == nullptr) {
            return errorLine("unknown cmd " + shortQuoted(*reader.cmd), id);
        }
    }

    // The settings, as if typed or checked in the window, then the command.
    std::array<std::string*, 4> fields{&form.m_strCode, &form.m_strAddress, &form.m_strValue,
                                       &form.m_strPatch};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (reader.texts[i]) {
            *fields[i] = std::move(*reader.texts[i]);
        }
    }
    if (reader.romType) {
        form.m_nRomType = *reader.romType;
    }
    if (reader.romSpeed) {
        form.m_nRomSpeed = *reader.romSpeed;
    }
    if (command != nullptr) {
        (form.*command)();
    }
    return formLine(form, id);
}

int runSession(std::istream& in, std::ostream& out, std::ostream& err,
               const std::optional<std::filesystem::path>& dataDir)
{
    ConverterForm form = dataDir ? ConverterForm([dir = *dataDir](std::string value) {
        return op2details(std::move(value), dir);
    })
                                 : ConverterForm();
    // Line by line, not in large reads: a script waits for each answer.
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (isBlankLine(line)) {
            continue;
        }
        out << sessionStep(form, line) << '\n';
        out.flush();
        if (!out) {
            // No one reads the answers any more: stop.
            return outputFailed(err);
        }
    }
    if (in.bad()) {
        return inputFailed(err);
    }
    return 0;
}

} // namespace codeforge::cli
