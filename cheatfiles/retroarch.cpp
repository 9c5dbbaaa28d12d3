#include "cheatfiles/retroarch.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cheatfiles/textlines.h"

namespace codeforge {

namespace {

constexpr std::string_view kCountKey = "cheats";
constexpr std::string_view kCheatPrefix = "cheat";

/// RetroArch numbers its cheats with %u; more digits than this are not its own.
constexpr std::size_t kMaxIndexDigits = 9;

/// One `key = value` line, or why the line is not one.
struct Assignment {
    std::string_view key;
    std::string_view value;
    std::string note; ///< something odd about the value, "" when nothing
};

enum class LineKind : std::uint8_t { Skip, Assignment, Broken };

/// Splits a line as RetroArch's config reader does: a key, "=", and a
/// value that is either quoted (up to the next `"`) or one word.
LineKind splitLine(std::string_view line, Assignment& out)
{
    const std::string_view s = trimBlanks(line);
    if (s.empty() || s.front() == '#') {
        return LineKind::Skip;
    }
    const std::size_t keyEnd = s.find_first_of("= \t");
    if (keyEnd == 0 || keyEnd == std::string_view::npos) {
        return LineKind::Broken;
    }
    std::string_view rest = trimBlanks(s.substr(keyEnd));
    if (rest.empty() || rest.front() != '=') {
        return LineKind::Broken;
    }
    out.key = s.substr(0, keyEnd);
    out.note.clear();
    rest = trimBlanks(rest.substr(1));
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            out.value = rest.substr(1);
            out.note = "no closing quote: the value runs to the end of the line";
            return LineKind::Assignment;
        }
        const std::size_t last = rest.rfind('"');
        const std::string_view afterClose = trimBlanks(rest.substr(close + 1));
        if (last != close && afterClose.front() != '#') {
            // Quotes inside the value ("Fewer "HR" Points"): RetroArch stops
            // at the second; the value a person wrote runs to the last.
            out.value = rest.substr(1, last - 1);
            out.note = "quotes inside the value: read up to the last quote of the line, " +
                       quotedText(out.value) + " (RetroArch itself stops at the second quote)";
            return LineKind::Assignment;
        }
        out.value = rest.substr(1, close - 1);
        const std::string_view after = trimBlanks(rest.substr(close + 1));
        if (!after.empty() && after.front() != '#') {
            out.note = "text after the closing quote is ignored: " + quotedText(after);
        }
        return LineKind::Assignment;
    }
    const std::size_t wordEnd = rest.find_first_of(" \t");
    if (wordEnd == std::string_view::npos) {
        out.value = rest;
        return LineKind::Assignment;
    }
    const std::string_view word = rest.substr(0, wordEnd);
    if (trimBlanks(rest.substr(wordEnd)).front() == '#') {
        out.value = word; // a comment after the value
        return LineKind::Assignment;
    }
    out.value = rest;
    out.note = "a value with blanks is not quoted: RetroArch reads only " + quotedText(word);
    return LineKind::Assignment;
}

/// "cheat12_desc" -> 12 and "desc"; nothing for a key of another shape.
struct CheatKey {
    std::uint32_t index = 0;
    std::string_view name;
};

std::optional<CheatKey> splitCheatKey(std::string_view key)
{
    if (!key.starts_with(kCheatPrefix)) {
        return std::nullopt;
    }
    const std::string_view rest = key.substr(kCheatPrefix.size());
    const std::size_t underscore = rest.find('_');
    if (underscore == 0 || underscore == std::string_view::npos || underscore > kMaxIndexDigits ||
        underscore + 1 == rest.size()) {
        return std::nullopt;
    }
    const std::string_view digits = rest.substr(0, underscore);
    if (digits.size() > 1 && digits.front() == '0') {
        return std::nullopt; // RetroArch writes no leading zeros
    }
    CheatKey out;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), out.index);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    out.name = rest.substr(underscore + 1);
    return out;
}

/// A value of the text read, and its line.
struct Field {
    std::string_view value;
    std::size_t line = 0; ///< 0: not given
};

/// One `cheatN_name = value` line.
struct CheatLine {
    std::string_view name;
    std::string_view value;
    std::size_t line = 0;
    std::uint32_t index = 0; ///< N
};

/// The keys of one cheat as read, their values still in the text.
struct PendingCheat {
    std::size_t firstLine = 0;
    Field desc;
    Field code;
    Field enable;
    std::vector<CheatLine> extra; ///< the other keys, in input order

    /// The line the key `name` was taken from; 0 when it was not.
    [[nodiscard]] std::size_t lineOf(std::string_view name) const
    {
        if (const Field* own = field(name)) {
            return own->line;
        }
        const auto found = std::find_if(extra.begin(), extra.end(), [name](const CheatLine& given) {
            return given.name == name;
        });
        return found == extra.end() ? 0 : found->line;
    }

    /// Takes one line of this cheat; false when its key was given already.
    bool take(const CheatLine& given)
    {
        if (lineOf(given.name) != 0) {
            return false;
        }
        if (firstLine == 0) {
            firstLine = given.line;
        }
        if (Field* own = field(given.name)) {
            *own = {given.value, given.line};
        } else {
            extra.push_back(given);
        }
        return true;
    }

    /// The lines taken, in input order.
    [[nodiscard]] std::vector<CheatLine> lines() const
    {
        std::vector<CheatLine> taken = extra;
        for (const auto& [name, own] : {std::pair<std::string_view, const Field*>{"desc", &desc},
                                        {"code", &code},
                                        {"enable", &enable}}) {
            if (own->line != 0) {
                taken.push_back({name, own->value, own->line, 0});
            }
        }
        std::sort(taken.begin(), taken.end(),
                  [](const CheatLine& a, const CheatLine& b) { return a.line < b.line; });
        return taken;
    }

    [[nodiscard]] bool complete() const
    {
        return desc.line != 0 && code.line != 0 && enable.line != 0;
    }

private:
    /// The field of the key `name` of `self`; none for another key.
    template <typename Self>
    static auto* fieldOf(Self& self, std::string_view name)
    {
        return name == "desc"     ? &self.desc
               : name == "code"   ? &self.code
               : name == "enable" ? &self.enable
                                  : nullptr;
    }
    [[nodiscard]] const Field* field(std::string_view name) const { return fieldOf(*this, name); }
    Field* field(std::string_view name) { return fieldOf(*this, name); }
};

std::string keyName(std::uint32_t index, std::string_view name)
{
    return std::string(kCheatPrefix) + std::to_string(index) + "_" + std::string(name);
}

std::optional<bool> readBool(std::string_view value)
{
    if (value == "true" || value == "1") {
        return true;
    }
    if (value == "false" || value == "0") {
        return false;
    }
    return std::nullopt;
}

class Reader {
public:
    CheatReadResult read(std::string_view text)
    {
        // Cheats numbered in order, as every tool writes them, are settled
        // a number at a time as the next begins. A number after a higher
        // one, or the count after a cheat, has the file read again with
        // every line held, then settled by number.
        const std::size_t lineCount =
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        m_lineCount = lineCount;
        if (!readLines(text, true)) {
            *this = Reader();
            m_lineCount = lineCount;
            readLines(text, false);
        }
        finish();
        return std::move(m_result);
    }

private:
    void problem(std::size_t line, std::string message)
    {
        m_result.problems.push_back({line, std::move(message)});
    }

    /// Reads every line; false when cheats numbered out of order stop a
    /// reading `inOrder`.
    bool readLines(std::string_view text, bool inOrder)
    {
        m_inOrder = inOrder;
        if (!inOrder) {
            // A line holds one key at most: room for them all at once.
            m_lines.reserve(m_lineCount);
        }
        TextLines lines(text);
        TextLine line;
        while (lines.next(line)) {
            readLine(line);
            if (m_outOfOrder) {
                return false;
            }
        }
        return true;
    }

    void readLine(const TextLine& line)
    {
        Assignment assignment;
        switch (splitLine(line.text, assignment)) {
        case LineKind::Skip:
            return;
        case LineKind::Broken:
            problem(line.number, "not a `key = value` line: " + quotedText(trimBlanks(line.text)));
            return;
        case LineKind::Assignment:
            break;
        }
        if (!assignment.note.empty()) {
            problem(line.number, std::string(assignment.key) + ": " + assignment.note);
        }
        if (assignment.key == kCountKey) {
            readCount(line.number, assignment.value);
            return;
        }
        const std::optional<CheatKey> key = splitCheatKey(assignment.key);
        if (!key) {
            problem(line.number,
                    "key " + quotedText(assignment.key) + " belongs to no cheat; it is ignored");
            return;
        }
        readCheatKey(line.number, *key, assignment.value);
    }

    void readCount(std::size_t line, std::string_view value)
    {
        if (m_countLine != 0) {
            problem(line, "cheats given again (first on line " + std::to_string(m_countLine) +
                              "); the first is kept");
            return;
        }
        if (m_inOrder && !m_result.list.entries.empty()) {
            // Cheats settled already could lie beyond the count.
            m_outOfOrder = true;
            return;
        }
        m_countLine = line;
        std::uint64_t count = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
        if (error != std::errc{} || end != value.data() + value.size()) {
            problem(line, "cheats = " + quotedText(value) + " is not a number");
            return;
        }
        m_count = count;
        // Room for the cheats it counts, as far as the lines could hold them.
        m_result.list.entries.reserve(
            static_cast<std::size_t>(std::min<std::uint64_t>(count, m_lineCount)));
    }

    void readCheatKey(std::size_t line, const CheatKey& key, std::string_view value)
    {
        if (m_inOrder && !m_lines.empty() && key.index != m_lines.back().index) {
            if (key.index < m_lines.back().index) {
                m_outOfOrder = true;
                return;
            }
            settleLines();
        }
        m_lines.push_back({key.name, value, line, key.index});
    }

    /// The lines of one number, in input order, as the blocks they make: a
    /// key given again starts a block (a slip in numbering the next cheat's
    /// block, or a key given twice). Each complete block after the first is
    /// a cheat of its own; the keys of any other are taken into the block
    /// before it, where the first of a key given twice is kept.
    std::vector<PendingCheat> settle(std::span<const CheatLine> lines)
    {
        std::vector<PendingCheat> blocks;
        for (const CheatLine& given : lines) {
            if (blocks.empty() || !blocks.back().take(given)) {
                blocks.emplace_back().take(given);
            }
        }
        const std::uint32_t index = lines.front().index;
        std::vector<PendingCheat> kept;
        for (PendingCheat& block : blocks) {
            if (kept.empty()) {
                kept.push_back(std::move(block));
                continue;
            }
            const std::vector<CheatLine> taken = block.lines();
            const std::size_t first = kept.back().lineOf(taken.front().name);
            if (block.complete()) {
                problem(block.firstLine, keyName(index, taken.front().name) +
                                             " given again (first on line " +
                                             std::to_string(first) +
                                             "): a whole cheat of its own, read as another cheat");
                kept.push_back(std::move(block));
                continue;
            }
            for (const CheatLine& given : taken) {
                if (!kept.back().take(given)) {
                    problem(given.line, keyName(index, given.name) +
                                            " given again (first on line " +
                                            std::to_string(kept.back().lineOf(given.name)) +
                                            "); the first is kept");
                }
            }
        }
        return kept;
    }

    /// The lines held, settled number by number into cheats.
    void settleLines()
    {
        // By number, the lines of one number in input order.
        const auto byNumber = [](const CheatLine& a, const CheatLine& b) {
            return a.index < b.index;
        };
        if (!std::is_sorted(m_lines.begin(), m_lines.end(), byNumber)) {
            std::stable_sort(m_lines.begin(), m_lines.end(), byNumber);
        }
        const std::span<const CheatLine> lines(m_lines);
        for (std::size_t from = 0; from < lines.size();) {
            const std::uint32_t index = lines[from].index;
            std::size_t to = from + 1;
            while (to < lines.size() && lines[to].index == index) {
                ++to;
            }
            for (PendingCheat& cheat : settle(lines.subspan(from, to - from))) {
                finishCheat(index, cheat);
            }
            from = to;
        }
        m_lines.clear();
    }

    void finish()
    {
        if (!m_inOrder) {
            std::size_t numbers = 0;
            for (std::size_t i = 0; i < m_lines.size(); ++i) {
                numbers += i == 0 || m_lines[i].index != m_lines[i - 1].index ? 1U : 0U;
            }
            m_result.list.entries.reserve(numbers);
        }
        settleLines();
        m_lines = std::vector<CheatLine>(); // its memory given back
        const std::size_t found = m_result.list.entries.size();
        if (m_countLine == 0) {
            if (found != 0) {
                problem(0, "no `cheats = N` line: RetroArch reads no cheat from this file");
            }
        } else if (m_count && *m_count != found) {
            problem(m_countLine, "cheats = " + std::to_string(*m_count) + ", but the file holds " +
                                     std::to_string(found) + (found == 1 ? " cheat" : " cheats"));
        }
    }

    void finishCheat(std::uint32_t index, PendingCheat& cheat)
    {
        CheatEntry entry;
        entry.description = cheat.desc.value;
        entry.codes = cheat.code.value;
        entry.extra.reserve(cheat.extra.size());
        for (const CheatLine& given : cheat.extra) {
            entry.extra.emplace_back(given.name, given.value);
        }
        entry.line = cheat.code.line != 0 ? cheat.code.line : cheat.firstLine;
        for (const auto& [name, field] :
             {std::pair<std::string_view, const Field*>{"desc", &cheat.desc},
              {"code", &cheat.code},
              {"enable", &cheat.enable}}) {
            if (field->line == 0) {
                problem(cheat.firstLine,
                        "cheat" + std::to_string(index) + " has no " + keyName(index, name));
            }
        }
        if (cheat.enable.line != 0) {
            const std::optional<bool> enabled = readBool(cheat.enable.value);
            if (!enabled) {
                problem(cheat.enable.line, keyName(index, "enable") + " = " +
                                               quotedText(cheat.enable.value) +
                                               " is neither true nor false; read as false");
            }
            entry.enabled = enabled.value_or(false);
        }
        if (m_count && index >= *m_count) {
            problem(cheat.firstLine, "cheat" + std::to_string(index) +
                                         " lies beyond cheats = " + std::to_string(*m_count) +
                                         " (line " + std::to_string(m_countLine) +
                                         "): RetroArch does not read it");
        }
        m_result.list.entries.push_back(std::move(entry));
    }

    CheatReadResult m_result;
    /// The `cheatN_...` lines not settled yet, in input order, their values
    /// in the text: of one number when reading in order; of the whole file
    /// otherwise, in one block of memory given back once the file is read.
    std::vector<CheatLine> m_lines;
    bool m_inOrder = true;
    bool m_outOfOrder = false;   ///< a reading in order met a number out of order
    std::size_t m_lineCount = 0; ///< of the text, as its line feeds count them
    std::size_t m_countLine = 0;
    std::optional<std::uint64_t> m_count;
};

/// Whether a key can stand in a RetroArch line as it is.
bool isPlainKey(std::string_view key)
{
    return !key.empty() && std::ranges::all_of(key, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '_' || c == '-' || c == '.';
    });
}

class Writer {
public:
    Writer(const CodesOf& codesOf, const CodeTarget& codes) : m_codesOf(codesOf), m_codes(codes) {}

    CheatWriteResult write(const CheatList& list)
    {
        // Three keys of up to ten digits, "true" or "false" and the blank line.
        m_result.bytes.reserve(textRoom(list, 1, 88));
        m_result.bytes += "cheats = \"" + std::to_string(list.entries.size()) + "\"\n";
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            const CheatEntry& entry = list.entries[i];
            const std::string prefix = "cheat" + std::to_string(i) + "_";
            m_result.bytes += '\n';
            put(entry, prefix + "desc", entry.description, "description");
            put(entry, prefix + "code",
                joinCodes(writeCodes(entry, m_codesOf(i), m_codes, m_result.kept)), "code line");
            put(entry, prefix + "enable", entry.enabled ? "true" : "false", {});
            for (const auto& [key, value] : entry.extra) {
                if (!isPlainKey(key)) {
                    m_result.kept.push_back(
                        {entry.line, "key " + quotedText(key) + " left out: not a RetroArch key"});
                    continue;
                }
                const std::string name = prefix + key;
                put(entry, name, value, "value of " + name);
            }
        }
        return std::move(m_result);
    }

private:
    void put(const CheatEntry& entry, const std::string& key, std::string_view value,
             std::string_view what)
    {
        bool hadLineEnd = false;
        std::string text = oneLine(value, hadLineEnd);
        if (hadLineEnd) {
            m_result.kept.push_back(
                {entry.line, std::string(what) + " " + quotedText(value) +
                                 ": a RetroArch value is one line; line ends written as blanks"});
        }
        if (text.find('"') != std::string::npos) {
            m_result.kept.push_back({entry.line, std::string(what) + " " + quotedText(text) +
                                                     ": RetroArch cannot quote a '\"'; "
                                                     "written with ' instead"});
            for (char& c : text) {
                c = c == '"' ? '\'' : c;
            }
        }
        m_result.bytes += key + " = \"" + text + "\"\n";
    }

    const CodesOf& m_codesOf;
    CodeTarget m_codes;
    CheatWriteResult m_result;
};

} // namespace

CheatReadResult readRetroArch(std::string_view text)
{
    CheatReadResult result = Reader().read(text);
    result.list.format = CheatFormat::RetroArch;
    return result;
}

CheatWriteResult writeRetroArch(const CheatList& list, const CodesOf& codesOf,
                                const CodeTarget& codes)
{
    return Writer(codesOf, codes).write(list);
}

} // namespace codeforge
