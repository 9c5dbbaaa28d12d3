#include "codes/codeparser.h"

#include <array>
#include <utility>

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

/// The value of `Count` hex digits at `text[at]`; false if any is not one.
/// The callers have checked the length. One test at the end, not one per
/// digit.
template <std::size_t Count>
constexpr bool readHex(std::string_view text, std::size_t at, std::uint32_t& out)
{
    // Written out (a fold over the digit positions) rather than looped.
    const auto digit = [text, at](std::size_t i) -> std::uint32_t {
        return kHexValue[static_cast<unsigned char>(text[at + i])];
    };
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        const std::uint32_t seen = (digit(I) | ...);
        out = ((digit(I) << (4 * (Count - 1 - I))) | ...);
        return (seen & ~std::uint32_t{0xF}) == 0;
    }
    (std::make_index_sequence<Count>{});
}

/// A code read by parseExact, packed into one integer so that it comes back
/// in a register: a ParseResult filled in through memory and copied out
/// costs a stalled load per code. Zero is no code.
///   bits 0-23 address, 24-31 value, 32-39 compare, 40 compare present,
///   41 ambiguous, 42 read, 48-55 style
using Exact = std::uint64_t;
constexpr Exact kHasCompare = Exact{1} << 40;
constexpr Exact kAmbiguous = Exact{1} << 41;
constexpr Exact kRead = Exact{1} << 42;

constexpr Exact success(std::uint32_t address, std::uint32_t value, CodeStyle style)
{
    return Exact{address} | (Exact{value} << 24) | kRead |
           (Exact{static_cast<std::uint8_t>(style)} << 48);
}

constexpr Exact success(std::uint32_t address, std::uint32_t value, CodeStyle style,
                        std::uint32_t compare)
{
    return success(address, value, style) | (Exact{compare} << 32) | kHasCompare;
}

/// The accepted shapes, exactly, without blanks: zero when the text is in
/// none of them.
Exact parseExact(std::string_view s)
{
    std::uint32_t address = 0;
    std::uint32_t value = 0;
    std::uint32_t compare = 0;
    switch (s.size()) {
    case 8: // AAAAAAVV
        if (readHex<6>(s, 0, address) && readHex<2>(s, 6, value)) {
            return success(address, value, CodeStyle::ActionReplay) | kAmbiguous;
        }
        return 0;
    case 9:
        if (s[4] == '-') {
            // XXXX-XXXX: the digits H1-H8 in Game Genie characters; H1 H2
            // are the value, H3-H8 the address, transposed.
            std::uint32_t digits = 0;
            if (!detail::typedCodeDigits(s, digits)) {
                return 0;
            }
            return success(detail::snesAddressFromCode(digits & 0xFFFFFF), digits >> 24,
                           CodeStyle::GameGenie);
        }
        if (!readHex<6>(s, 0, address) || !readHex<2>(s, 7, value)) {
            return 0;
        }
        switch (s[6]) {
        case ':':
            return success(address, value, CodeStyle::RawColon);
        case '=':
            return success(address, value, CodeStyle::RawEquals);
        case '/':
            return success(address, value, CodeStyle::RawSlash);
        default:
            return 0;
        }
    case 12:
        if (!readHex<6>(s, 0, address) || !readHex<2>(s, 7, compare) || !readHex<2>(s, 10, value)) {
            return 0;
        }
        if (s[6] == '=' && s[9] == '?') {
            return success(address, value, CodeStyle::RawEquals, compare);
        }
        if (s[6] == '?' && s[9] == ':') {
            return success(address, value, CodeStyle::RawColon, compare);
        }
        if (s[6] == '/' && s[9] == '/') {
            return success(address, value, CodeStyle::RawSlash, compare);
        }
        return 0;
    default:
        return 0;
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

ParseResult found(Exact exact)
{
    ParseResult result;
    result.ok = true;
    result.code.cheat.address = static_cast<std::uint32_t>(exact & 0xFFFFFF);
    result.code.cheat.value = static_cast<std::uint8_t>(exact >> 24);
    if ((exact & kHasCompare) != 0) {
        result.code.cheat.compare = static_cast<std::uint8_t>(exact >> 32);
    }
    result.code.style = static_cast<CodeStyle>(static_cast<std::uint8_t>(exact >> 48));
    result.code.ambiguous = (exact & kAmbiguous) != 0;
    return result;
}

/// A trimmed text in no exact shape: blanks beside separators dropped and
/// tried again, else why it is no code. Kept out of parseCode so that the
/// common case pays for none of it.
[[gnu::noinline]] ParseResult parseLoose(std::string_view s)
{
    std::array<char, kMaxCompact> buffer{};
    std::size_t size = 0;
    std::string_view compacted = s;
    if (s.find_first_of(" \t\r\n") != std::string_view::npos && compact(s, buffer, size)) {
        compacted = std::string_view(buffer.data(), size);
        if (const Exact exact = parseExact(compacted); exact != 0) {
            return found(exact);
        }
    }
    ParseResult result;
    result.error = classify(compacted);
    return result;
}

} // namespace

ParseResult parseCode(std::string_view text)
{
    const std::string_view s = trimmed(text);
    if (const Exact exact = parseExact(s); exact != 0) {
        return found(exact);
    }
    return parseLoose(s);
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
