#pragma once

// The one implementation of the Details lookup, shared by op2details (which
// streams ops.txt and mnems.txt from disk) and OpcodeTable (which holds their
// contents in memory). Both plug a byte source into lookUpDetails, so the two
// cannot disagree on any file. The disassembler splits the bundled ops.txt
// into records with the same tokens (TextTokens).
//
// A byte source has one member, `std::string_view chunk()`, that hands out the
// next piece of the file and an empty view at its end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "opcodes/opsrecord.h"

namespace codeforge::tokenlookup {

/// The five texts the lookup gives instead of a Details text.
enum class LookupError { EmptyValue, OpsNotOpened, NoRecord, MnemsNotOpened, NoEntry };

inline constexpr std::array kLookupErrors = {LookupError::EmptyValue, LookupError::OpsNotOpened,
                                             LookupError::NoRecord, LookupError::MnemsNotOpened,
                                             LookupError::NoEntry};

/// The fixed text shown for `error`.
constexpr std::string_view errorText(LookupError error)
{
    switch (error) {
    case LookupError::EmptyValue:
        return "Error in Op";
    case LookupError::OpsNotOpened:
        return "Error opening ops.txt";
    case LookupError::NoRecord:
        return "Error\r\nError\r\nError\r\nError\r\nError";
    case LookupError::MnemsNotOpened:
        return "Error opening mnems.txt";
    case LookupError::NoEntry:
        return "Opcode details not found in mnems.txt";
    }
    return "Error in Op";
}

/// One token of a file: at most 255 bytes, as the file formats allow.
struct Token {
    static constexpr std::size_t kMaxSize = 255;

    std::array<char, kMaxSize + 1> chars{};
    std::size_t size = 0;

    [[nodiscard]] std::string_view view() const { return {chars.data(), size}; }
};

/// Blank, tab, line feed, vertical tab, form feed and carriage return
/// separate tokens; every other byte, NUL and bytes above 0x7F included, is
/// part of one.
constexpr bool isSeparator(char c)
{
    // Every separator is at most 0x20, so most bytes need one comparison.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && (byte == ' ' || (byte >= '\t' && byte <= '\r'));
}

// The first separator in [pos, end), or end. Tokens are long next to the
// blanks between them, so eight bytes are checked at once where none of
// them is at or below 0x20, the only bytes that can be separators.
inline const char* separatorOrEnd(const char* pos, const char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (;;) {
        while (end - pos >= 8) {
            std::uint64_t word;
            std::memcpy(&word, pos, sizeof word);
            // Non-zero when some byte of the word is below 0x21.
            if (((word - kOnes * 0x21) & ~word & kHighBits) != 0) {
                break;
            }
            pos += 8;
        }
        const char* const stop = end - pos >= 8 ? pos + 8 : end;
        while (pos != stop && !isSeparator(*pos)) {
            ++pos;
        }
        if (pos != stop || pos == end) {
            return pos;
        }
    }
}

/// Splits a byte source into tokens. A run longer than 255 bytes yields its
/// first 255; the rest of the run is skipped, not read as a further token.
template <class Source>
class TokenReader {
public:
    explicit TokenReader(Source& source) : m_source(source) {}

    /// Reads the next token into `token`; false when the source has no more.
    bool next(Token& token)
    {
        for (;;) {
            while (m_pos != m_end && isSeparator(*m_pos)) {
                ++m_pos;
            }
            if (m_pos != m_end) {
                break;
            }
            if (!refill()) {
                return false;
            }
        }
        token.size = 0;
        for (;;) {
            const char* const start = m_pos;
            m_pos = separatorOrEnd(m_pos, m_end);
            const std::size_t room = Token::kMaxSize - token.size;
            const auto run = static_cast<std::size_t>(m_pos - start);
            const std::size_t kept = run < room ? run : room;
            std::memcpy(token.chars.data() + token.size, start, kept);
            token.size += kept;
            // Stopped at a separator, or the file ended right after the
            // token: either way the token is complete.
            if (m_pos != m_end || !refill()) {
                return true;
            }
        }
    }

private:
    bool refill()
    {
        const std::string_view piece = m_source.chunk();
        m_pos = piece.data();
        m_end = piece.data() + piece.size();
        return !piece.empty();
    }

    Source& m_source;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
};

/// Splits text already in memory into the tokens TokenReader reads from it,
/// each a view into the text instead of a copy.
class TextTokens {
public:
    explicit TextTokens(std::string_view text)
        : m_pos(text.data()), m_end(text.data() + text.size())
    {
    }

    /// The next token; none when the text has no more.
    std::optional<std::string_view> next()
    {
        while (m_pos != m_end && isSeparator(*m_pos)) {
            ++m_pos;
        }
        if (m_pos == m_end) {
            return std::nullopt;
        }
        const char* const start = m_pos;
        m_pos = separatorOrEnd(m_pos, m_end);
        const auto run = static_cast<std::size_t>(m_pos - start);
        return std::string_view(start, run < Token::kMaxSize ? run : Token::kMaxSize);
    }

private:
    const char* m_pos;
    const char* m_end;
};

/// ASCII upper case of `text`; other bytes are left alone.
inline void upperCase(std::string& text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

/// Lines 1 to 4 of the Details text from the matched ops.txt record, each
/// followed by "\r\n": its key, mnemonic, mode ("_" as a blank) and bytes
/// as opsrecord::split finds them, so a malformed record shows what it has.
inline std::string recordLines(std::string_view record)
{
    const opsrecord::Fields fields = opsrecord::split(record);
    std::string out;
    out.reserve(2 * record.size() + 8);
    out.append(fields.key);
    out += "\r\n";
    out.append(fields.mnemonic);
    out += "\r\n";
    for (const char c : fields.mode) {
        out += c == '_' ? ' ' : c;
    }
    out += "\r\n";
    out.append(fields.bytes);
    out += "\r\n";
    return out;
}

/// Appends the description of a mnems.txt entry: from position 3 up to the
/// first "%" or the entry's end, "_" as a blank, except that after a position
/// that is a multiple of 50 a break is pending and the next "_" becomes
/// "\r\n" instead. This keeps description lines near 50 characters and
/// breaks them only between words.
inline void appendDescription(std::string& out, std::string_view entry)
{
    bool breakPending = false;
    for (std::size_t p = 3; p < entry.size() && entry[p] != '%'; ++p) {
        if (entry[p] == '_') {
            out += breakPending ? "\r\n" : " ";
            breakPending = false;
        } else {
            out += entry[p];
        }
        if (p % 50 == 0) {
            breakPending = true;
        }
    }
}

/// The Details text of `value` or one of the error texts, first that holds:
/// empty value, ops.txt not opened, no record, mnems.txt not opened, no
/// entry. `openOps` and `openMnems` return an engaged std::optional of a byte
/// source, or an empty one when the file cannot be opened; the ops.txt
/// source is destroyed (its file closed) before mnems.txt is opened.
template <class OpenOps, class OpenMnems>
std::string lookUpDetails(std::string value, OpenOps&& openOps, OpenMnems&& openMnems)
{
    upperCase(value);
    if (value.empty()) {
        return std::string(errorText(LookupError::EmptyValue));
    }

    Token record;
    {
        auto ops = openOps();
        if (!ops) {
            return std::string(errorText(LookupError::OpsNotOpened));
        }
        // Keys are two characters, so another length matches no record and
        // the file need not be read.
        bool found = false;
        if (value.size() == 2) {
            TokenReader reader(*ops);
            while (!found && reader.next(record)) {
                found =
                    record.size >= 2 && record.chars[0] == value[0] && record.chars[1] == value[1];
            }
        }
        if (!found) {
            return std::string(errorText(LookupError::NoRecord));
        }
    }

    Token entry;
    {
        auto mnems = openMnems();
        if (!mnems) {
            return std::string(errorText(LookupError::MnemsNotOpened));
        }
        // A mnemonic shorter than three characters matches no entry.
        const std::string_view recordView = record.view();
        bool found = false;
        if (recordView.size() >= 5) {
            const std::string_view mnemonic = recordView.substr(2, 3);
            TokenReader reader(*mnems);
            while (!found && reader.next(entry)) {
                found = entry.view().substr(0, 3) == mnemonic;
            }
        }
        if (!found) {
            return std::string(errorText(LookupError::NoEntry));
        }
    }

    std::string details = recordLines(record.view());
    appendDescription(details, entry.view());
    return details;
}

} // namespace codeforge::tokenlookup
