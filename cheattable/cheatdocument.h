#pragma once

// A cheat file as a document: read into a table whose rows read every code
// once, written in any format, its enabled cheats applied to a ROM. The
// command line, the page and the cheat list window all go through here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "cheatfiles/cheatfile.h"
#include "cheattable/cheattable.h"

namespace codeforge {

/// What reading a cheat file told.
struct OpenedCheats {
    std::vector<CheatDiagnostic> problems; ///< of the input, with their lines
    bool usable = true;                    ///< false: no cheat file at all (the reason in problems)
};

/// Reads a cheat file into `table`, replacing its rows and taking its
/// format; the format is told from the content (`fileName` breaks a tie).
/// A file that is no cheat file leaves the table as it was.
OpenedCheats readCheats(CheatTable& table, std::string_view bytes, std::string_view fileName);

/// What the list of codes not written as asked names a cheat by.
enum class CheatNumbers : std::uint8_t {
    FileLines, ///< the line it was read from (a file converted)
    Rows,      ///< its row, from 1 (a list edited in a window)
};

/// The table's cheats written in `target`, each code in the form `codes`
/// asks, under `mapping` (none: guessed per code); what the target cannot
/// hold as asked is listed with its cheat's number.
CheatWriteResult writeCheats(const CheatTable& table, CheatFormat target, CodeChoice codes,
                             std::optional<Mapping> mapping,
                             CheatNumbers numbers = CheatNumbers::FileLines);

/// What a file dropped on a window is taken for.
enum class FileKind : std::uint8_t { Rom, Cheats };

/// Cheat files by their usual names (.cht, .bml, .txt), ROM images by
/// theirs (.sfc, .smc, .swc, .fig); any other name by its size: a file too
/// small to hold the smallest ROM is taken for cheats.
FileKind kindOfFile(const std::filesystem::path& path, std::uintmax_t size);

} // namespace codeforge
