/*
 * Splits cheat-file text into numbered lines and supplies small text helpers: trimming blanks,
 * folding line ends into spaces, quoting text for messages, and sizing the buffer a written list
 * needs. TextLines keeps only a view and a cursor, so the text must outlive it and every TextLine
 * it fills, since each line's text views into it.
 */
#include "cheatfiles/textlines.h"

namespace codeforge {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Longest text a message quotes whole.
constexpr std::size_t kQuoteLimit = 40;

} // namespace

TextLines::TextLines(std::string_view text) : m_text(text)
{
    if (m_text.starts_with(kByteOrderMark)) {
        m_at = kByteOrderMark.size();
    }
}

bool TextLines::next(TextLine& line)
{
    if (m_at >= m_text.size()) {
        return false;
    }
    std::size_t end = m_at;
    while (end < m_text.size() && m_text[end] != '\n' && m_text[end] != '\r') {
        ++end;
    }
    ++m_number;
    line.number = m_number;
    if (end == m_text.size()) {
        line.text = m_text.substr(m_at);
        m_at = m_text.size();
        return true;
    }
    line.text = m_text.substr(m_at, end - m_at);
    m_at = end + 1;
    if (m_text[end] == '\r' && m_at < m_text.size() && m_text[m_at] == '\n') {
        ++m_at;
    }
    return true;
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isLineBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isLineBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// "a\r\nb" becomes "a b", but "a\n\rb" becomes "a  b", because an LF followed by a CR is two line
// ends, each turned into one space.
std::string oneLine(std::string_view text, bool& changed)
{
    changed = false;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        changed = true;
        out += ' ';
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
    }
    return out;
}

std::string quotedText(std::string_view text)
{
    std::string out = "\"";
    // A 41-byte text keeps its first 40 bytes and gains "..."; a text of 40 bytes is quoted whole.
    if (text.size() > kQuoteLimit) {
        out += text.substr(0, kQuoteLimit);
        out += "...";
    } else {
        out += text;
    }
    out += '"';
    return out;
}

std::size_t textRoom(const CheatList& list, std::size_t descriptions, std::size_t around)
{
    // A RetroArch key of its own: its cheat's prefix, " = \"" and "\"\n".
    constexpr std::size_t kKey = 24;
    std::size_t room = 0;
    for (const CheatEntry& entry : list.entries) {
        // A quarter of the code bytes is added as slack. A description of 10 bytes, codes of 17
        // bytes, descriptions 2 and around 30 give 20 + 17 + 4 + 30 = 71.
        room += descriptions * entry.description.size() + entry.codes.size() +
                entry.codes.size() / 4 + around;
        for (const auto& [key, value] : entry.extra) {
            room += kKey + key.size() + value.size();
        }
    }
    return room;
}

} // namespace codeforge
