#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cheatfiles/cheatlist.h"

namespace codeforge {

/// One line of a text file, without its line end.
struct TextLine {
    std::string_view text;
    std::size_t number = 0; ///< 1-based
};

/// Walks the lines of a text that ends its lines with LF, CRLF or CR, or any
/// mix of them. A UTF-8 byte order mark at the start is passed over; a last
/// line without a line end counts.
class TextLines {
public:
    explicit TextLines(std::string_view text);

    /// The next line; false when the text has no more.
    bool next(TextLine& line);

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_number = 0;
};

/// Blank for a cheat file: space or tab (line ends never reach a line).
constexpr bool isLineBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// `text` without spaces and tabs at either end.
std::string_view trimBlanks(std::string_view text);

/// `text` as one line: each CR, LF or CRLF becomes one space. Tells in
/// `changed` whether there was any.
std::string oneLine(std::string_view text, bool& changed);

/// Quotes a text for a message: "7E1090??" (long texts cut, with "...").
std::string quotedText(std::string_view text);

/// Room for `list` written as a text cheat file whose cheats each take
/// their description `descriptions` times and `around` bytes of keys and
/// marks: a little more than a writer takes as a rule (a code may grow by a
/// byte or two in another form), so that the text of a list of a million
/// cheats is made without growing by copies.
std::size_t textRoom(const CheatList& list, std::size_t descriptions, std::size_t around);

} // namespace codeforge
