#include "cheattable/cheatdocument.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "rom/romimage.h"

namespace codeforge {

namespace {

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

} // namespace

OpenedCheats readCheats(CheatTable& table, std::string_view bytes, std::string_view fileName)
{
    CheatReadResult read = readCheatFile(bytes, fileName);
    if (read.usable) {
        table.assign(read.list);
    }
    return {std::move(read.problems), read.usable};
}

CheatWriteResult writeCheats(const CheatTable& table, CheatFormat target, CodeChoice codes,
                             std::optional<Mapping> mapping, CheatNumbers numbers)
{
    CheatList list = table.list();
    if (numbers == CheatNumbers::Rows) {
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            list.entries[i].line = i + 1;
        }
    }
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
    return size < kMinRomSize ? FileKind::Cheats : FileKind::Rom;
}

} // namespace codeforge
