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
#include "report/applyreport.h"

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
enum class FileKind : std::uint8_t { Rom, Cheats, CodeLog };

/// Cheat files by their usual names (.cht, .bml, .txt), ROM images by
/// theirs (.sfc, .smc, .swc, .fig), an emulator's code/data log of the open
/// ROM by .cdl; any other name by its size: a file too small to hold the
/// smallest ROM is taken for cheats.
FileKind kindOfFile(const std::filesystem::path& path, std::uintmax_t size);

/// A cheat file converted to another format.
struct ConvertedCheats {
    OpenedCheats read;        ///< what reading it told
    CheatWriteResult written; ///< empty when it is no cheat file
};

/// Reads a cheat file as readCheats does and writes its cheats as
/// writeCheats does (named by their lines), without a table: each code is
/// read once, as it is written, and nothing a row shows beside it is made.
/// For a file converted whole, however large (the command line's cheats):
/// its bytes are let go once read, before the file is written.
ConvertedCheats convertCheats(std::vector<char> bytes, std::string_view fileName,
                              CheatFormat target, CodeChoice codes, std::optional<Mapping> mapping);

/// The codes of a cheat file to apply.
struct CheatFileCodes {
    OpenedCheats read;            ///< what reading it told
    report::CollectedCodes codes; ///< each labelled as written; the pieces that are no code
    std::size_t cheats = 0;       ///< how many cheats the file holds
};

/// Reads a cheat file as readCheats does and collects the codes of its
/// cheats that are on, or with `every` of all its cheats, as enabledCodes
/// and everyCode collect a table's, without a table: for a file applied
/// whole, however large (the command line's apply --cheats): its bytes are
/// let go once read, before the codes are collected.
CheatFileCodes codesOfCheatFile(std::vector<char> bytes, std::string_view fileName, bool every);

} // namespace codeforge
