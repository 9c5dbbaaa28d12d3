/*
 * Reads and writes the indented `cheat` block layout. Reader walks the text line by line: a line
 * that is not indented closes any open block and opens a new one only if it is exactly `cheat`.
 * Indented lines are split at their first colon and handled as the children of the open block. The
 * block's parts build up in the member fields until close() pushes the entry, so read() has to
 * close once more after the last line. writeBlocks turns each entry's codes into the target form
 * with writeCodes, leaves out entries with no code, and writes the description as one trimmed
 * line. The snes9x and bsnes writers differ only in the extra `description:` line.
 */
#include "cheatfiles/cheatblocks.h"

#include <optional>

#include "cheatfiles/textlines.h"

namespace codeforge {

namespace {

/// One child line of a block: "key: value", or a key alone ("enable").
struct Child {
    std::string_view key;
    std::string_view value;
    bool hasValue = false;
};

// The split is at the first colon, so the value keeps any later ones: "code: 7e0dbe=09" gives the
// key "code" and the value "7e0dbe=09". "enable" gives the key alone with hasValue false, while
// "name:" gives hasValue true with an empty value.
Child splitChild(std::string_view text)
{
    Child child;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        child.key = trimBlanks(text);
        return child;
    }
    child.key = trimBlanks(text.substr(0, colon));
    child.value = trimBlanks(text.substr(colon + 1));
    child.hasValue = true;
    return child;
}

class Reader {
public:
    // The result is moved out at the end of read(), so each Reader serves a single read.
    explicit Reader(CheatFormat format) { m_result.list.format = format; }

    CheatReadResult read(std::string_view text)
    {
        TextLines lines(text);
        TextLine line;
        while (lines.next(line)) {
            readLine(line);
        }
        // The last block has no unindented line after it to close it.
        close();
        return std::move(m_result);
    }

private:
    void problem(std::size_t line, std::string message)
    {
        m_result.problems.push_back({line, std::move(message)});
    }

    void readLine(const TextLine& line)
    {
        const std::string_view text = trimBlanks(line.text);
        // Lines that are empty or only blanks are skipped everywhere, and they do not close an
        // open block.
        if (text.empty()) {
            return;
        }
        // Indentation is judged on the untrimmed line. Its first character exists, because the
        // trimmed text is not empty.
        if (!isLineBlank(line.text.front())) {
            close();
            if (text == "cheat") {
                m_open = true;
                m_blockLine = line.number;
                m_entry = CheatEntry{};
                // The block's own line for now; the first `code:` line replaces it in readChild.
                m_entry.line = line.number;
                m_description.reset();
                m_hasCode = false;
            } else {
                problem(line.number, "not a `cheat` block: " + quotedText(text) + " is ignored");
            }
            return;
        }
        if (!m_open) {
            problem(line.number,
                    "an indented line outside any `cheat` block is ignored: " + quotedText(text));
            return;
        }
        readChild(line.number, splitChild(text));
    }

    void readChild(std::size_t line, const Child& child)
    {
        if (child.key == "name" || child.key == "description") {
            if (!child.hasValue) {
                problem(line, std::string(child.key) + " without a `:` and a text");
                return;
            }
            // The first of `name:` and `description:` wins. A later one with the same text is
            // accepted silently; only a different text is reported. m_description views the input
            // text, which lives until read() returns.
            if (!m_description) {
                m_description = child.value;
                m_descriptionKey = child.key;
            } else if (*m_description != child.value) {
                problem(line, std::string(child.key) + " differs from the " +
                                  std::string(m_descriptionKey) + " before it; the first is kept");
            }
            return;
        }
        if (child.key == "code") {
            // Several code lines join with '+': "code: a=1" then "code: b=2" give "a=1+b=2". An
            // empty value adds nothing but still counts as a code line. If the codes so far are
            // empty, no '+' is put in front of the next one.
            if (!m_hasCode) {
                m_entry.line = line;
            } else if (!m_entry.codes.empty() && !child.value.empty()) {
                m_entry.codes += '+';
            }
            m_entry.codes += child.value;
            m_hasCode = true;
            return;
        }
        // Only the bare key turns a cheat on; "enable: yes" falls through to the unknown-line
        // problem.
        if ((child.key == "enable" || child.key == "enabled") && !child.hasValue) {
            m_entry.enabled = true;
            return;
        }
        problem(line, "unknown line in a cheat block is ignored: " + quotedText(child.key));
    }

    void close()
    {
        if (!m_open) {
            return;
        }
        m_open = false;
        // A block with no code line is still kept, with empty codes; the problem points at its
        // `cheat` line.
        if (!m_hasCode) {
            problem(m_blockLine, "cheat block has no code line");
        }
        if (m_description) {
            m_entry.description = *m_description;
        }
        m_result.list.entries.push_back(std::move(m_entry));
    }

    CheatReadResult m_result;
    bool m_open = false;
    std::size_t m_blockLine = 0;
    CheatEntry m_entry;
    std::optional<std::string_view> m_description;
    std::string_view m_descriptionKey;
    bool m_hasCode = false;
};

CheatWriteResult writeBlocks(const CheatList& list, const CodesOf& codesOf, const CodeTarget& codes,
                             CheatFormat format)
{
    CheatWriteResult result;
    // "cheat", "  description: ", "  name: ", "  code: ", "  enable", the
    // line ends and the blank line.
    result.bytes.reserve(textRoom(list, format == CheatFormat::Bsnes ? 2 : 1, 50));
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const CheatEntry& entry = list.entries[i];
        // codesOf(i) supplies the entry's codes as already read; writeCodes writes them in the
        // target form and adds a note to result.kept for anything it cannot write as asked.
        const std::vector<std::string> written = writeCodes(entry, codesOf(i), codes, result.kept);
        if (written.empty()) {
            // A block without a code reads back as nothing: a RetroArch memory
            // or rumble entry, or an empty heading.
            std::string message = "cheat " + quotedText(entry.description) + " left out: a " +
                                  std::string(cheatFormatName(format)) +
                                  " file has no cheat without codes";
            if (!entry.extra.empty()) {
                message += " (its other RetroArch keys go with it)";
            }
            result.kept.push_back({entry.line, std::move(message)});
            continue;
        }
        bool hadLineEnd = false;
        // A value in a block runs to the end of its line; blanks at its ends
        // do not survive a reading.
        const std::string one = oneLine(entry.description, hadLineEnd);
        const std::string description(trimBlanks(one));
        if (hadLineEnd) {
            result.kept.push_back({entry.line, "description " + quotedText(entry.description) +
                                                   ": a value is one line; line ends written "
                                                   "as blanks"});
        }
        // Trimming changes the size only when blanks were removed: " Lives " becomes "Lives", 7
        // against 5 characters, so a note is kept.
        if (description.size() != one.size()) {
            result.kept.push_back({entry.line, "description " + quotedText(entry.description) +
                                                   ": blanks at its ends do not survive a " +
                                                   std::string(cheatFormatName(format)) +
                                                   " file; written without them"});
        }
        const std::string line = joinCodes(written);
        result.bytes += "cheat\n";
        if (format == CheatFormat::Bsnes) {
            result.bytes += "  description: " + description + "\n";
        }
        // `name:` is written for both formats, and for bsnes it follows `description:` with the
        // same text.
        result.bytes += "  name: " + description + "\n";
        result.bytes += "  code: " + line + "\n";
        if (entry.enabled) {
            result.bytes += "  enable\n";
        }
        // Each block ends with a blank line.
        result.bytes += '\n';
    }
    return result;
}

} // namespace

CheatReadResult readCheatBlocks(std::string_view text, CheatFormat format)
{
    return Reader(format).read(text);
}

CheatWriteResult writeSnes9xText(const CheatList& list, const CodesOf& codesOf,
                                 const CodeTarget& codes)
{
    return writeBlocks(list, codesOf, codes, CheatFormat::Snes9xText);
}

CheatWriteResult writeBsnes(const CheatList& list, const CodesOf& codesOf, const CodeTarget& codes)
{
    return writeBlocks(list, codesOf, codes, CheatFormat::Bsnes);
}

} // namespace codeforge
