#include "codes/codeline.h"

namespace codeforge {

namespace {

constexpr bool isJoiner(char c)
{
    return c == '+' || c == ',' || c == ';';
}

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr bool isCodeSeparator(char c)
{
    return c == ':' || c == '=' || c == '?' || c == '/' || c == '-';
}

} // namespace

bool CodeLineSplitter::next(CodePiece& piece)
{
    const std::size_t size = m_line.size();
    while (m_at < size) {
        // Skip joiners and blanks before the piece.
        while (m_at < size && (isJoiner(m_line[m_at]) || isBlank(m_line[m_at]))) {
            ++m_at;
        }
        if (m_at == size) {
            return false;
        }
        const std::size_t start = m_at;
        std::size_t end = start; // one past the last byte that is not blank
        while (m_at < size && !isJoiner(m_line[m_at])) {
            const char c = m_line[m_at];
            if (!isBlank(c)) {
                end = ++m_at;
                continue;
            }
            std::size_t after = m_at;
            while (after < size && isBlank(m_line[after])) {
                ++after;
            }
            const bool joinsParts = isCodeSeparator(m_line[end - 1]) ||
                                    (after < size && isCodeSeparator(m_line[after]));
            if (!joinsParts) {
                break; // the blanks end this piece
            }
            m_at = after;
        }
        piece.text = m_line.substr(start, end - start);
        piece.column = start;
        return true;
    }
    return false;
}

} // namespace codeforge
