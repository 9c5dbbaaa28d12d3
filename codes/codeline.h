#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace codeforge {

/// One code of a multi-code line, as written, and where it starts.
struct CodePiece {
    std::string_view text;
    std::size_t column = 0; ///< 0-based byte offset in the line
};

/// Walks the codes of a line such as "7E0DBE09+7E0DBF09": pieces joined by
/// "+", ",", ";" or blanks, in order. A blank run separates codes only where
/// neither side is a code's own separator (":=?/-"), so "7E0DBE : 09" stays
/// one piece. Empty pieces ("A++B", a "+" at the end) are passed over.
class CodeLineSplitter {
public:
    explicit CodeLineSplitter(std::string_view line) : m_line(line) {}

    /// The next piece; false when the line has no more.
    bool next(CodePiece& piece);

private:
    std::string_view m_line;
    std::size_t m_at = 0;
};

/// True when `text` holds at least one character and only hex digits.
bool isHexText(std::string_view text);

/// The Game Genie code a line means when it is two halves of four hex
/// digits with blanks where the dash belongs ("DD62 3B1D" -> "DD62-3B1D");
/// nothing for any other line.
std::optional<std::string> dashlessGameGenie(std::string_view line);

} // namespace codeforge
