#include "codes/codeparser.h"

#include <array>

#include "engine/alphabet.h"
#include "engine/hextext.h"
#include "engine/transposition.h"

namespace codeforge {

namespace {

using detail::kHexValue;
using detail::kNotADigit;

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr bool isSeparator(char c)
{
    return c == ':' || c == '=' || c == '?' || c == '/' || c == '-';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

/// The value of `count` hex digits at `text[at]`; nothing if any is not one.
/// The callers have checked the length.
constexpr bool readHex(std::string_view text, std::size_t at, std::size_t count, std::uint32_t& out)
{
    std::uint32_t number = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const std::uint32_t digit = kHexValue[static_cast<unsigned char>(text[i])];
        if (digit == kNotADigit) {
            return false;
        }
        number = (number << 4) | digit;
    }
    out = number;
    return true;
}

/// Four Game Genie characters (either case) at `text[at]` as the hex digits
/// they stand for.
constexpr bool readHexGameGenie(std::string_view text, std::size_t at, std::uint32_t& out)
{
    std::uint32_t number = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const std::uint32_t digit =
            detail::kGameGenieValueAnyCase[static_cast<unsigned char>(text[i])];
        if (digit == kNotADigit) {
            return false;
        }
        number = (number << 4) | digit;
    }
    out = number;
    return true;
}

ParseResult success(std::uint32_t address, std::uint32_t value, CodeStyle style,
                    std::optional<std::uint8_t> compare = std::nullopt)
{
    ParseResult result;
    result.ok = true;
    result.code.cheat.address = address;
    result.code.cheat.value = static_cast<std::uint8_t>(value);
    result.code.cheat.compare = compare;
    result.code.style = style;
    return result;
}

/// The accepted shapes, exactly, without blanks: nothing when the text is
/// in none of them.
std::optional<ParseResult> parseExact(std::string_view s)
{
    std::uint32_t address = 0;
    std::uint32_t value = 0;
    std::uint32_t compare = 0;
    switch (s.size()) {
    case 8: // AAAAAAVV
        if (readHex(s, 0, 6, address) && readHex(s, 6, 2, value)) {
            ParseResult result = success(address, value, CodeStyle::ActionReplay);
            result.code.ambiguous = true;
            return result;
        }
        return std::nullopt;
    case 9:
        if (s[4] == '-') {
            // XXXX-XXXX: the digits H1-H8 in Game Genie characters; H1 H2
            // are the value, H3-H8 the address, transposed.
            std::uint32_t high = 0;
            std::uint32_t low = 0;
            if (!readHexGameGenie(s, 0, high) || !readHexGameGenie(s, 5, low)) {
                return std::nullopt;
            }
            const std::uint32_t digits = (high << 16) | low;
            return success(detail::snesAddressFromCode(digits & 0xFFFFFF), digits >> 24,
                           CodeStyle::GameGenie);
        }
        if (!readHex(s, 0, 6, address) || !readHex(s, 7, 2, value)) {
            return std::nullopt;
        }
        switch (s[6]) {
        case ':':
            return success(address, value, CodeStyle::RawColon);
        case '=':
            return success(address, value, CodeStyle::RawEquals);
        case '/':
            return success(address, value, CodeStyle::RawSlash);
        default:
            return std::nullopt;
        }
    case 12:
        if (!readHex(s, 0, 6, address) || !readHex(s, 7, 2, compare) || !readHex(s, 10, 2, value)) {
            return std::nullopt;
        }
        if (s[6] == '=' && s[9] == '?') {
            return success(address, value, CodeStyle::RawEquals,
                           static_cast<std::uint8_t>(compare));
        }
        if (s[6] == '?' && s[9] == ':') {
            return success(address, value, CodeStyle::RawColon, static_cast<std::uint8_t>(compare));
        }
        if (s[6] == '/' && s[9] == '/') {
            return success(address, value, CodeStyle::RawSlash, static_cast<std::uint8_t>(compare));
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

namespace {

/// Longest text that can still be a code once blanks beside its separators
/// are dropped; anything longer is classified without the copy.
constexpr std::size_t kMaxCompact = 32;

/// Drops the blanks that stand next to a separator ("7E0DBE : 09").
/// Returns false when the result would not fit.
bool compact(std::string_view text, std::array<char, kMaxCompact>& out, std::size_t& size)
{
    size = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            std::size_t next = i;
            while (next < text.size() && isBlank(text[next])) {
                ++next;
            }
            const bool besideSeparator = (size > 0 && isSeparator(out[size - 1])) ||
                                         (next < text.size() && isSeparator(text[next]));
            if (!besideSeparator) {
                // A blank between two digits: keep one, so the text fails.
                if (size == out.size()) {
                    return false;
                }
                out[size++] = ' ';
            }
            i = next - 1;
            continue;
        }
        if (size == out.size()) {
            return false;
        }
        out[size++] = c;
    }
    return true;
}

bool isPlaceholderByte(char c)
{
    return c == '?' || c == '#' || c == 'X' || c == 'x' || c == '_';
}

/// Why a text that is in no accepted shape fails.
ParseError classify(std::string_view s)
{
    if (s.empty()) {
        return {ParseFailure::Empty, 0};
    }
    // Two placeholder marks in a row ("??", "XX", "##", "__"), or a "#" anywhere.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '#' ||
            (i + 1 < s.size() && isPlaceholderByte(s[i]) && isPlaceholderByte(s[i + 1]))) {
            return {ParseFailure::Placeholder, 0};
        }
    }
    std::size_t digits = 0;
    bool separators = false;
    for (const char c : s) {
        if (c == 'O' || c == 'o') {
            return {ParseFailure::LetterO, 0};
        }
    }
    // A single X where a digit belongs ("7E1A390X") is a placeholder too,
    // when everything else is digits and separators.
    bool marks = false;
    for (const char c : s) {
        if (kHexValue[static_cast<unsigned char>(c)] != kNotADigit) {
            ++digits;
        } else if (isSeparator(c)) {
            separators = true;
        } else if (c == 'X' || c == 'x') {
            marks = true;
        } else {
            return {ParseFailure::BadCharacter, static_cast<unsigned char>(c)};
        }
    }
    if (marks) {
        return {ParseFailure::Placeholder, 0};
    }
    if (!separators) {
        return {ParseFailure::WrongLength, static_cast<std::uint32_t>(digits)};
    }
    return {ParseFailure::BadShape, 0};
}

} // namespace

ParseResult parseCode(std::string_view text)
{
    const std::string_view s = trimmed(text);
    if (auto exact = parseExact(s)) {
        return *exact;
    }
    std::array<char, kMaxCompact> buffer{};
    std::size_t size = 0;
    std::string_view compacted = s;
    if (s.find_first_of(" \t\r\n") != std::string_view::npos && compact(s, buffer, size)) {
        compacted = std::string_view(buffer.data(), size);
        if (auto exact = parseExact(compacted)) {
            return *exact;
        }
    }
    ParseResult result;
    result.error = classify(compacted);
    return result;
}

std::optional<Cheat> readLooseGameGenie(std::string_view text)
{
    std::array<char, 9> code{};
    std::size_t count = 0;
    for (const char c : text) {
        if (kHexValue[static_cast<unsigned char>(c)] == kNotADigit) {
            continue;
        }
        if (count == 8) {
            return std::nullopt;
        }
        code[count < 4 ? count : count + 1] = c;
        ++count;
    }
    if (count != 8) {
        return std::nullopt;
    }
    code[4] = '-';
    const ParseResult parsed = parseCode(std::string_view(code.data(), code.size()));
    return parsed ? std::optional(parsed.code.cheat) : std::nullopt;
}

Cheat gameGenieReading(const ParsedCode& code)
{
    if (!code.ambiguous) {
        return code.cheat;
    }
    // The hex digits as written, each read as the Game Genie character it is.
    const std::uint32_t written = (code.cheat.address << 8) | code.cheat.value;
    std::uint32_t digits = 0;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const char c = detail::kHexDigits[(written >> shift) & 0xFU];
        digits = (digits << 4) | detail::kGameGenieValue[static_cast<unsigned char>(c)];
    }
    Cheat reading;
    reading.address = detail::snesAddressFromCode(digits & 0xFFFFFF);
    reading.value = static_cast<std::uint8_t>(digits >> 24);
    return reading;
}

std::string describe(const ParseError& error)
{
    std::string text;
    switch (error.failure) {
    case ParseFailure::Empty:
        text = "no code";
        break;
    case ParseFailure::Placeholder:
        text = "a placeholder (??, XX or ##) stands where hex digits belong: put in the value you "
               "want";
        break;
    case ParseFailure::LetterO:
        text = "the letter O stands where only hex digits belong (a zero?)";
        break;
    case ParseFailure::BadCharacter: {
        const auto byte = static_cast<unsigned char>(error.detail);
        if (byte == 0x20) {
            text = "a blank inside the code";
            break;
        }
        if (byte >= 0x21 && byte < 0x7F) {
            text = std::string("'") + static_cast<char>(byte) + "'";
        } else {
            text = "byte 0x";
            text += detail::kHexDigits[byte >> 4];
            text += detail::kHexDigits[byte & 0xF];
        }
        text += " is neither a hex digit nor a separator";
        break;
    }
    case ParseFailure::WrongLength:
        text = std::to_string(error.detail) +
               " hex digits without a separator: an Action Replay code has 8";
        break;
    case ParseFailure::BadShape:
        text = "hex digits and separators in no accepted arrangement";
        break;
    }
    text += "; accepted: ";
    text += kAcceptedForms;
    return text;
}

} // namespace codeforge
