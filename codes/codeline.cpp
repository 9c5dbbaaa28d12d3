/*
 * Splits a line of cheat codes into separate pieces and recognises a Game Genie code written with
 * blanks in place of its dash. CodeLineSplitter::next classifies each byte through a 256-entry
 * table and resumes from m_at on each call, so the pieces come out in order until it returns
 * false. dashlessGameGenie stands apart and shares only isHexText with the splitter.
 */
#include "codes/codeline.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/hextext.h"

namespace codeforge {

namespace {

// Byte classes of a code line.
constexpr std::uint8_t kJoiner = 1;    // "+", ",", ";": always between codes
constexpr std::uint8_t kBlank = 2;     // between codes, or beside a separator
constexpr std::uint8_t kSeparator = 4; // a code's own ":=?/-"

// Bytes not listed keep class 0, which means the byte is part of a code; the classes are single
// bits so one mask can test for joiner-or-blank.
constexpr std::array<std::uint8_t, 256> kClass = [] {
    std::array<std::uint8_t, 256> table{};
    for (const char c : {'+', ',', ';'}) {
        table[static_cast<unsigned char>(c)] = kJoiner;
    }
    for (const char c : {' ', '\t', '\r', '\n'}) {
        table[static_cast<unsigned char>(c)] = kBlank;
    }
    for (const char c : {':', '=', '?', '/', '-'}) {
        table[static_cast<unsigned char>(c)] = kSeparator;
    }
    return table;
}();

constexpr std::uint8_t classOf(char c)
{
    return kClass[static_cast<unsigned char>(c)];
}

} // namespace

// Leading joiners and blanks are skipped, so empty pieces such as "A++B" never come back; the
// returned text excludes trailing blanks.
bool CodeLineSplitter::next(CodePiece& piece)
{
    const char* const data = m_line.data();
    const std::size_t size = m_line.size();
    // Skip joiners and blanks before the piece.
    while (m_at < size && (classOf(data[m_at]) & (kJoiner | kBlank)) != 0) {
        ++m_at;
    }
    if (m_at == size) {
        return false;
    }
    const std::size_t start = m_at;
    // Only bytes of class 0 or separators move end, so a blank run that ends the piece is left out
    // of its text.
    std::size_t end = start; // one past the last byte that is not blank
    while (m_at < size) {
        const std::uint8_t type = classOf(data[m_at]);
        if ((type & (kJoiner | kBlank)) == 0) {
            end = ++m_at;
            continue;
        }
        if (type == kJoiner) {
            break;
        }
        // A blank run joins the parts of one code when a separator stands
        // on either side of it ("7E0DBE : 09"); otherwise it ends the piece.
        std::size_t after = m_at;
        while (after < size && classOf(data[after]) == kBlank) {
            ++after;
        }
        // In "7E0DBE : 09" the first blank run has ':' after it and the second has ':' before it
        // (data[end-1]), so both are swallowed; in "7E0DBE09 7E0DBF09" neither side is a separator
        // and the piece ends.
        const bool joinsParts = classOf(data[end - 1]) == kSeparator ||
                                (after < size && classOf(data[after]) == kSeparator);
        if (!joinsParts) {
            break;
        }
        m_at = after;
    }
    piece.text = std::string_view(data + start, end - start);
    piece.column = start;
    return true;
}

bool isHexText(std::string_view text)
{
    return !text.empty() && detail::allHexDigits(text);
}

// Trailing '\r' counts as blank, so a line read with a CRLF ending still matches.
std::optional<std::string> dashlessGameGenie(std::string_view line)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && (isBlank(line[at]) || line[at] == '\r')) {
            ++at;
        }
    };
    const auto half = [&]() -> std::optional<std::string_view> {
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at]) && line[at] != '\r') {
            ++at;
        }
        const std::string_view word = line.substr(start, at - start);
        if (word.size() != 4 || !isHexText(word)) {
            return std::nullopt;
        }
        return word;
    };
    skipBlanks();
    const std::optional<std::string_view> first = half();
    const std::size_t gap = at;
    skipBlanks();
    // at == gap means no blank followed the first half, as in a lone "DD62", which is rejected.
    if (!first || at == gap) {
        return std::nullopt;
    }
    const std::optional<std::string_view> second = half();
    skipBlanks();
    if (!second || at != line.size()) {
        return std::nullopt;
    }
    return std::string(*first) + "-" + std::string(*second);
}

} // namespace codeforge
