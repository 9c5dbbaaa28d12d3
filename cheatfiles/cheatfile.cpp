/*
 * Chooses a reader or writer for a whole cheat file and puts its result into shape. readCheatFile
 * takes the format from detectCheatFormat, while readCheatFileAs first checks the bytes against
 * the format it is given. Both go through readAs, which adds a NUL-byte problem for text formats
 * and sorts the problems by line. Writing builds one CodeTarget from the target format and the
 * code choice, then hands the list to that format's writer.
 */
#include "cheatfiles/cheatfile.h"

#include <algorithm>

#include "cheatfiles/cheatblocks.h"
#include "cheatfiles/detect.h"
#include "cheatfiles/entrycodes.h"
#include "cheatfiles/plainlist.h"
#include "cheatfiles/retroarch.h"
#include "cheatfiles/snes9xbinary.h"
#include "cheatfiles/textlines.h"

namespace codeforge {

namespace {

CheatReadResult notACheatFile(CheatFormat format, std::string reason)
{
    CheatReadResult result;
    result.list.format = format;
    result.usable = false;
    result.problems.push_back({0, std::move(reason)});
    return result;
}

/// The first line of a text that holds a NUL byte, as a problem: text
/// tools stop reading there.
void reportNul(std::string_view text, std::vector<CheatDiagnostic>& problems)
{
    // A quick scan of the whole text, so the walk line by line runs only when a NUL is present.
    if (text.find('\0') == std::string_view::npos) {
        return;
    }
    TextLines lines(text);
    TextLine line;
    while (lines.next(line)) {
        if (line.text.find('\0') != std::string_view::npos) {
            problems.push_back(
                {line.number, "a NUL byte in this line (emulators stop reading a text there)"});
            return;
        }
    }
}

CheatReadResult readAs(std::string_view bytes, CheatFormat format)
{
    CheatReadResult result;
    switch (format) {
    case CheatFormat::RetroArch:
        result = readRetroArch(bytes);
        break;
    case CheatFormat::Snes9xText:
    case CheatFormat::Bsnes:
        result = readCheatBlocks(bytes, format);
        break;
    case CheatFormat::Snes9xBinary:
        // Returns directly, without the NUL problem or the sort, because NUL bytes are ordinary in
        // binary records.
        return readSnes9xBinary(bytes);
    case CheatFormat::Plain:
        result = readPlainList(bytes);
        break;
    }
    reportNul(bytes, result.problems);
    // The sort is stable, so problems on the same line keep the order the reader gave them; the
    // NUL problem, appended last, moves to its own line.
    std::ranges::stable_sort(result.problems, {}, &CheatDiagnostic::line);
    return result;
}

} // namespace

CheatReadResult readCheatFile(std::string_view bytes, std::string_view fileName)
{
    const FormatGuess guess = detectCheatFormat(bytes, fileName);
    if (!guess.format) {
        return notACheatFile(CheatFormat::Plain, guess.reason);
    }
    return readAs(bytes, *guess.format);
}

CheatReadResult readCheatFileAs(std::string_view bytes, CheatFormat format)
{
    if (format == CheatFormat::Snes9xBinary) {
        // Empty bytes still go to the binary reader. Only bytes with no NUL that do not look
        // binary are refused as text.
        if (!bytes.empty() && !looksBinary(bytes) && bytes.find('\0') == std::string_view::npos) {
            return notACheatFile(format, "text where snes9x binary records were expected");
        }
        return readAs(bytes, format);
    }
    if (looksBinary(bytes)) {
        return notACheatFile(format, "binary content where a " +
                                         std::string(cheatFormatName(format)) +
                                         " text file was expected");
    }
    return readAs(bytes, format);
}

CheatWriteResult writeCheatFile(const CheatList& list, CheatFormat target, CodeChoice codes,
                                std::optional<Mapping> mapping)
{
    // Each entry's codes read as it is written, none kept after: the writers
    // take the entries once each, in order.
    std::vector<EntryCode> read;
    return writeCheatFile(
        list,
        [&list, &read](std::size_t entry) {
            // The span views `read`, which is overwritten on the next call, so it is valid only
            // until the writer asks for the next entry.
            read = readEntryCodes(list.entries.at(entry).codes);
            return std::span<const EntryCode>(read);
        },
        target, codes, mapping);
}

CheatWriteResult writeCheatFile(const CheatList& list, const CodesOf& codesOf, CheatFormat target,
                                CodeChoice codes, std::optional<Mapping> mapping)
{
    CodeTarget form;
    form.choice = codes;
    form.mapping = mapping;
    // Only the snes9x text format gets snes9x code forms.
    form.snes9xForms = target == CheatFormat::Snes9xText;
    if (target == CheatFormat::Bsnes) {
        // bsnes reads raw codes only, in lower case.
        form.letters = LetterCase::Lower;
        // An explicit choice is kept for bsnes; only Default becomes Raw, and the lower-case
        // letters apply either way.
        if (codes == CodeChoice::Default) {
            form.choice = CodeChoice::Raw;
        }
    }
    switch (target) {
    case CheatFormat::RetroArch:
        return writeRetroArch(list, codesOf, form);
    case CheatFormat::Snes9xText:
        return writeSnes9xText(list, codesOf, form);
    case CheatFormat::Snes9xBinary:
        // The binary writer takes no CodeTarget, so the code choice and mapping play no part in
        // it.
        return writeSnes9xBinary(list, codesOf);
    case CheatFormat::Bsnes:
        return writeBsnes(list, codesOf, form);
    case CheatFormat::Plain:
        // Plain, and any value the switch does not name, ends with the plain list writer.
        break;
    }
    return writePlainList(list, codesOf, form);
}

} // namespace codeforge
