// Any bytes as a cheat file: detection and every reader take them without
// harm, and a list read is written to each format and read back with its
// cheats intact, less only what the writer listed as kept.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/detect.h"
#include "cheatfiles/entrycodes.h"
#include "cheatfiles/textlines.h"
#include "codes/codeparser.h"

namespace {

using namespace codeforge;

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

constexpr std::array kFormats{CheatFormat::RetroArch, CheatFormat::Snes9xText,
                              CheatFormat::Snes9xBinary, CheatFormat::Bsnes, CheatFormat::Plain};

std::size_t lineCount(std::string_view text)
{
    std::size_t count = 0;
    TextLines lines(text);
    TextLine line;
    while (lines.next(line)) {
        ++count;
    }
    return count;
}

/// A result is either usable, or holds no cheat and one reason.
void checkShape(const CheatReadResult& result, std::size_t lastLine)
{
    if (!result.usable) {
        check(result.problems.size() == 1 && result.problems[0].line == 0);
        check(result.list.entries.empty());
        return;
    }
    for (const CheatDiagnostic& problem : result.problems) {
        check(problem.line <= lastLine && !problem.message.empty());
    }
}

std::string replaced(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

std::string withoutLineEnds(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

std::string withoutBlanks(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (!isLineBlank(c)) {
            out += c;
        }
    }
    return out;
}

/// The codes of a code line as a writer puts them: line ends taken out
/// (and, for a plain list, blanks), `"` as `'` for RetroArch.
std::vector<std::string> expectedCodes(std::string_view codes, CheatFormat target)
{
    std::vector<std::string> out;
    // As the document reads them: halves joined by "+" are one code.
    for (const EntryCode& read : readEntryCodes(codes)) {
        std::string code = withoutLineEnds(read.text);
        if (target == CheatFormat::RetroArch) {
            code = replaced(code, '"', '\'');
        }
        if (target == CheatFormat::Plain) {
            code = withoutBlanks(code);
        }
        out.push_back(code);
    }
    return out;
}

std::vector<std::string> readCodes(std::string_view codes)
{
    std::vector<std::string> out;
    for (const std::string_view piece : codePieces(codes)) {
        out.emplace_back(piece);
    }
    return out;
}

std::string expectedDescription(std::string_view description, CheatFormat target)
{
    bool changed = false;
    const std::string line = oneLine(description, changed);
    if (target == CheatFormat::RetroArch) {
        return replaced(line, '"', '\'');
    }
    return std::string(trimBlanks(line));
}

/// Written as the target keeps codes, read back as that format: every
/// cheat comes back with its switch, codes and description. A plain list
/// is held to it only when the writer kept nothing back.
void checkTextRoundTrip(const CheatList& list, CheatFormat target)
{
    const CheatWriteResult written = writeCheatFile(list, target, CodeChoice::Keep);
    if (looksBinary(written.bytes)) {
        return; // descriptions full of control bytes: no text any more
    }
    const CheatReadResult back = readCheatFileAs(written.bytes, target);
    check(back.usable);
    // A plain list, and snes9x (which gets codes rewritten into forms it
    // reads), are held to it only when the writer listed nothing.
    if ((target == CheatFormat::Plain || target == CheatFormat::Snes9xText) &&
        !written.kept.empty()) {
        return;
    }
    // Only RetroArch holds a cheat without codes.
    std::vector<const CheatEntry*> held;
    for (const CheatEntry& entry : list.entries) {
        if (target == CheatFormat::RetroArch || !codePieces(entry.codes).empty()) {
            held.push_back(&entry);
        }
    }
    check(back.list.entries.size() == held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        const CheatEntry& source = *held[i];
        const CheatEntry& read = back.list.entries[i];
        check(read.enabled == source.enabled);
        check(readCodes(read.codes) == expectedCodes(source.codes, target));
        check(read.description == expectedDescription(source.description, target));
    }
}

/// Written as snes9x records: whole records, each code one that parses.
void checkBinaryWrite(const CheatList& list)
{
    const CheatWriteResult written =
        writeCheatFile(list, CheatFormat::Snes9xBinary, CodeChoice::Default);
    check(written.bytes.size() % 28 == 0);
    const CheatReadResult back = readCheatFileAs(written.bytes, CheatFormat::Snes9xBinary);
    check(written.bytes.empty() || back.usable);
    check(back.list.entries.size() <= list.entries.size());
    for (const CheatEntry& entry : back.list.entries) {
        for (const std::string_view piece : codePieces(entry.codes)) {
            check(parseCode(piece).ok);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static constexpr std::array<std::string_view, 3> kNames{"", "cheats.bml", "game.cht"};
    const std::size_t lines = std::max(lineCount(bytes), size / 28 + 1);

    const CheatReadResult detected = readCheatFile(bytes, kNames[size % kNames.size()]);
    checkShape(detected, lines);
    for (const CheatFormat format : kFormats) {
        checkShape(readCheatFileAs(bytes, format), lines);
    }
    if (!detected.usable) {
        return 0;
    }
    for (const CheatFormat target : {CheatFormat::RetroArch, CheatFormat::Snes9xText,
                                     CheatFormat::Bsnes, CheatFormat::Plain}) {
        checkTextRoundTrip(detected.list, target);
    }
    checkBinaryWrite(detected.list);
    for (const CodeChoice choice :
         {CodeChoice::GameGenie, CodeChoice::ActionReplay, CodeChoice::Raw}) {
        const CheatWriteResult written =
            writeCheatFile(detected.list, CheatFormat::RetroArch, choice);
        check(readCheatFileAs(written.bytes, CheatFormat::RetroArch).usable ||
              looksBinary(written.bytes));
    }
    return 0;
}
