#include "cheatfiles/plainlist.h"

#include <algorithm>

#include "cheatfiles/textlines.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"

namespace codeforge {

namespace {

/// Where the first blank of `text` from `from` on stands; npos for none.
/// (find_first_of looks each byte up in its set, a call a byte: too slow
/// for a line of a million codes; find of one byte is memchr.)
std::size_t blankAt(std::string_view text, std::size_t from = 0)
{
    const std::size_t space = text.find(' ', from);
    const std::size_t tab = text.substr(0, space).find('\t', from);
    return tab != std::string_view::npos ? tab : space;
}

/// The first blank-separated word of `text` (which starts with no blank).
std::string_view firstWord(std::string_view text)
{
    return text.substr(0, blankAt(text));
}

/// `text` from its first byte that is not blank.
std::string_view skipBlanks(std::string_view text)
{
    const std::size_t at = text.find_first_not_of(" \t");
    return at == std::string_view::npos ? std::string_view{} : text.substr(at);
}

/// True when no piece of `word` parses as a code.
bool holdsNoCode(std::string_view word)
{
    EntryCodeReader reader(word);
    EntryCode code;
    while (reader.next(code)) {
        if (code.parsed) {
            return false;
        }
    }
    return true;
}

/// True when `word` is joiners alone ("+", ",", ";").
bool isJoinerWord(std::string_view word)
{
    return !word.empty() && word.find_first_not_of("+,;") == std::string_view::npos;
}

/// The word `text` starts with (`text` starts with no blank), or longer: a
/// code whose blanks sit beside its separator ("7E0DBE : 09"), with the rest
/// of the word it ends in, when all of that is codes.
std::string_view codesWord(std::string_view text)
{
    const std::string_view word = firstWord(text);
    CodeLineSplitter splitter(text);
    CodePiece piece;
    if (!splitter.next(piece) || piece.column != 0 || piece.text.size() <= word.size()) {
        return word;
    }
    const std::string_view held = text.substr(0, blankAt(text, piece.text.size()));
    return isAllCodes(held) ? held : word;
}

/// The cheat of a split line.
CheatEntry cheatOf(const PlainLine& split, std::size_t line, bool enabled)
{
    CheatEntry entry;
    entry.codes = split.codes;
    entry.description = split.description;
    entry.enabled = enabled;
    entry.line = line;
    return entry;
}

/// A code as a plain list can hold it: no blanks inside.
std::string withoutBlanks(std::string_view code)
{
    std::string out;
    out.reserve(code.size());
    for (const char c : code) {
        if (!isLineBlank(c)) {
            out += c;
        }
    }
    return out;
}

} // namespace

PlainLine splitPlainLine(std::string_view text)
{
    const std::string_view first = codesWord(text);
    std::size_t codesEnd = first.size();
    std::string_view rest = skipBlanks(text.substr(first.size()));
    while (!rest.empty()) {
        std::string_view word = codesWord(rest);
        std::string_view after = skipBlanks(rest.substr(word.size()));
        if (isJoinerWord(word) && !after.empty()) {
            // "+" standing alone joins the codes on either side of it.
            const std::string_view next = firstWord(after);
            word =
                rest.substr(0, static_cast<std::size_t>(after.data() - rest.data()) + next.size());
            if (!isAllCodes(next)) {
                break;
            }
            after = skipBlanks(after.substr(next.size()));
        } else if (!isAllCodes(word)) {
            break;
        }
        codesEnd = static_cast<std::size_t>(rest.data() - text.data()) + word.size();
        rest = after;
    }
    PlainLine split;
    split.codes = text.substr(0, codesEnd);
    split.description = trimBlanks(rest);
    split.opensWithCode = !holdsNoCode(first) || isAllCodesOrPlaceholders(first);
    return split;
}

std::optional<PlainListLine> readPlainLine(std::string_view line)
{
    std::string_view s = trimBlanks(line);
    if (s.empty()) {
        return std::nullopt;
    }
    if (s.front() != '#') {
        return PlainListLine{splitPlainLine(s), true};
    }
    s = skipBlanks(s.substr(1));
    if (!isAllCodesOrPlaceholders(firstWord(s))) {
        return std::nullopt; // a comment
    }
    return PlainListLine{splitPlainLine(s), false};
}

CheatReadResult readPlainList(std::string_view text)
{
    CheatReadResult result;
    result.list.format = CheatFormat::Plain;
    TextLines lines(text);
    TextLine line;
    while (lines.next(line)) {
        const std::optional<PlainListLine> read = readPlainLine(line.text);
        if (!read) {
            continue;
        }
        if (read->enabled && !read->split.opensWithCode) {
            result.problems.push_back({line.number, quotedText(firstWord(read->split.codes)) +
                                                        " holds no code; the line is read as a "
                                                        "cheat with it as its code all the same"});
        }
        result.list.entries.push_back(cheatOf(read->split, line.number, read->enabled));
    }
    return result;
}

CheatWriteResult writePlainList(const CheatList& list, const CodesOf& codesOf,
                                const CodeTarget& codes)
{
    CheatWriteResult result;
    // "# ", a blank and the line end.
    result.bytes.reserve(textRoom(list, 1, 4));
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const CheatEntry& entry = list.entries[i];
        std::vector<std::string> written = writeCodes(entry, codesOf(i), codes, result.kept);
        for (std::string& code : written) {
            code = withoutBlanks(code);
        }
        std::erase_if(written, [](const std::string& code) { return code.empty(); });
        if (written.empty()) {
            result.kept.push_back({entry.line, "cheat " + quotedText(entry.description) +
                                                   " left out: a plain list has no line for a "
                                                   "cheat without codes"});
            continue;
        }
        const std::string line = joinCodes(written);
        bool hadLineEnd = false;
        const std::string one = oneLine(entry.description, hadLineEnd);
        const std::string description(trimBlanks(one));
        if (hadLineEnd) {
            result.kept.push_back({entry.line, "description " + quotedText(entry.description) +
                                                   ": one line in a plain list; line ends "
                                                   "written as blanks"});
        }
        if (description.size() != one.size()) {
            result.kept.push_back({entry.line, "description " + quotedText(entry.description) +
                                                   ": blanks at its ends do not survive a plain "
                                                   "list; written without them"});
        }
        if (entry.enabled && line.front() == '#') {
            result.kept.push_back({entry.line, "code line " + quotedText(line) +
                                                   " starts with '#': it reads back as a "
                                                   "comment"});
        }
        if (!entry.enabled && !isAllCodesOrPlaceholders(line)) {
            result.kept.push_back({entry.line, "code line " + quotedText(line) +
                                                   ": a cheat turned off whose codes do not "
                                                   "parse reads back as a comment"});
        }
        std::string whole = line;
        if (!description.empty()) {
            whole += ' ';
            whole += description;
        }
        if (!description.empty() && splitPlainLine(whole).codes.size() != line.size()) {
            result.kept.push_back({entry.line, "description " + quotedText(description) +
                                                   ": its start reads back as codes"});
        }
        if (result.bytes.empty() && entry.enabled && line.starts_with("\xEF\xBB\xBF")) {
            // A byte order mark opening the file would be taken for one.
            result.bytes += '\n';
        }
        result.bytes += entry.enabled ? "" : "# ";
        result.bytes += whole;
        result.bytes += '\n';
    }
    return result;
}

} // namespace codeforge
