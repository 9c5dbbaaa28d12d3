/*
 * Connects cheat files to the table and to the writer. Bytes are read with readCheatFile and then
 * loaded into a CheatTable, converted straight to another format, or collected as codes to apply.
 * Writing from a table goes through writeCheatFile, using the codes the table has already read.
 * The functions that take bytes by value move them into readAndLetGo, so the buffer is released
 * before writing or collecting begins. kindOfFile judges a dropped file by its extension first and
 * by its size otherwise.
 */
#include "cheattable/cheatdocument.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "files/pages.h"
#include "rom/romimage.h"

namespace codeforge {

namespace {

// Compares the extension, leading dot included, after folding ASCII capitals, so "GAME.CHT"
// matches ".cht". A name without an extension matches none.
bool hasExtension(const std::filesystem::path& path, std::initializer_list<std::string_view> names)
{
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return std::ranges::any_of(names,
                               [&extension](std::string_view name) { return extension == name; });
}

/// Reads `bytes` as a cheat file; they are given back as it returns.
CheatReadResult readAndLetGo(std::vector<char> bytes, std::string_view fileName)
{
    return readCheatFile(std::string_view(bytes.data(), bytes.size()), fileName);
}

} // namespace

OpenedCheats readCheats(CheatTable& table, std::string_view bytes, std::string_view fileName)
{
    CheatReadResult read = readCheatFile(bytes, fileName);
    // An unusable read leaves the table untouched, but its problems are still returned.
    if (read.usable) {
        table.assign(read.list);
    }
    return {std::move(read.problems), read.usable};
}

CheatWriteResult writeCheats(const CheatTable& table, CheatFormat target, CodeChoice codes,
                             std::optional<Mapping> mapping, CheatNumbers numbers)
{
    CheatList list = table.list();
    // Only the copy is renumbered, from 1 to n in table order, so the table's entries keep their
    // file lines.
    if (numbers == CheatNumbers::Rows) {
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            list.entries[i].line = i + 1;
        }
    }
    // The writer gets each row's codes as the table already read them, looked up by entry index.
    return writeCheatFile(
        list,
        [&table](std::size_t entry) { return std::span<const EntryCode>(table.row(entry).codes); },
        target, codes, mapping);
}

FileKind kindOfFile(const std::filesystem::path& path, std::uintmax_t size)
{
    if (hasExtension(path, {".cht", ".bml", ".txt"})) {
        return FileKind::Cheats;
    }
    if (hasExtension(path, {".sfc", ".smc", ".swc", ".fig"})) {
        return FileKind::Rom;
    }
    if (hasExtension(path, {".cdl"})) {
        return FileKind::CodeLog;
    }
    // With no known extension, a file such as "game.bin" is judged by size alone: anything below
    // kMinRomSize is taken for cheats.
    return size < kMinRomSize ? FileKind::Cheats : FileKind::Rom;
}

ConvertedCheats convertCheats(std::vector<char> bytes, std::string_view fileName,
                              CheatFormat target, CodeChoice codes, std::optional<Mapping> mapping)
{
    // Moving the bytes in releases them when the read returns, before any writing starts.
    CheatReadResult read = readAndLetGo(std::move(bytes), fileName);
    ConvertedCheats converted;
    if (read.usable) {
        converted.written = writeCheatFile(read.list, target, codes, mapping);
    }
    converted.read = {std::move(read.problems), read.usable};
    return converted;
}

CheatFileCodes codesOfCheatFile(std::vector<char> bytes, std::string_view fileName, bool every)
{
    CheatReadResult read = readAndLetGo(std::move(bytes), fileName);
    CheatFileCodes collected;
    // Counts every cheat in the file, whether or not its codes are taken.
    collected.cheats = read.list.entries.size();
    std::vector<const CheatEntry*> taken;
    for (const CheatEntry& entry : read.list.entries) {
        if (every || entry.enabled) {
            taken.push_back(&entry);
        }
    }
    // Counted first: a list of millions of codes is made once, at its size.
    std::size_t count = 0;
    EntryCode code;
    for (const CheatEntry* entry : taken) {
        // This first pass only counts codes so that the vector below is reserved once. The second
        // pass reads the same taken entries and pushes only the parsed ones, so it never exceeds
        // that count.
        for (EntryCodeReader reader(entry->codes); reader.next(code);) {
            ++count;
        }
    }
    std::vector<LabeledCheat>& cheats = collected.codes.cheats;
    cheats.reserve(count);
    prepareToFill(std::span<char>(reinterpret_cast<char*>(cheats.data()),
                                  cheats.capacity() * sizeof(LabeledCheat)));
    for (const CheatEntry* entry : taken) {
        for (EntryCodeReader reader(entry->codes); reader.next(code);) {
            if (code.parsed) {
                cheats.push_back({code.text, code.parsed.code.cheat});
            } else {
                // A piece that is no code is refused with its cheat's line and the parser's
                // reason, and gets no LabeledCheat.
                collected.codes.refused.push_back(
                    {entry->line, code.text, describe(code.parsed.error)});
            }
        }
    }
    collected.read = {std::move(read.problems), read.usable};
    return collected;
}

} // namespace codeforge
