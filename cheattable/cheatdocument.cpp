#include "cheattable/cheatdocument.h"

#include <utility>

namespace codeforge {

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

} // namespace codeforge
