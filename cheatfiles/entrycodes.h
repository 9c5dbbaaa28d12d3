#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cheatfiles/cheatlist.h"
#include "codes/cheat.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "codes/memorymap.h"

namespace codeforge {

/// The form a writer puts each code in.
struct CodeTarget {
    CodeChoice choice = CodeChoice::Keep; ///< Default is the writer's to settle first
    LetterCase letters = LetterCase::Upper;
    std::optional<Mapping> mapping; ///< none: guessed per code
    /// Only the forms snes9x reads (XXXX-XXXX, AAAAAAVV, a=v, a=c?v, a/v,
    /// a/c/v): any other code that reads is written a=v or a=c?v.
    bool snes9xForms = false;
};

/// The codes of a code line, trimmed, in order: pieces joined by "+", ","
/// or ";" (or blanks), as CodeLineSplitter finds them.
std::vector<std::string_view> codePieces(std::string_view codes);

/// One code of a cheat: as written and as read.
struct EntryCode {
    std::string text; ///< as written, trimmed
    ParseResult parsed;
    /// How the code was read when not as written, one sentence; "" when as
    /// written.
    std::string note;
};

/// Every code of a code line, each read once. A line of four-character
/// halves joined by "+" (EE30+0DD7, FF3B+DDD3+EE3B+DD63), where no half is
/// a code alone, is read as Game Genie codes whose dash was written "+".
std::vector<EntryCode> readEntryCodes(std::string_view codes);

/// The codes of a code line one at a time, as readEntryCodes reads them,
/// none held: for a line of a million codes.
class EntryCodeReader {
public:
    explicit EntryCodeReader(std::string_view codes);

    /// The next code; false when the line has no more.
    bool next(EntryCode& code);

private:
    std::string_view m_line;
    CodeLineSplitter m_splitter;
    bool m_halves = false; ///< Game Genie codes with "+" for their dash
};

/// The codes of the entry at an index of the list being written, as whoever
/// holds the list read them. A writer asks for each entry once, in order,
/// and is done with its codes before it asks for the next.
using CodesOf = std::function<std::span<const EntryCode>(std::size_t entry)>;

/// `codes` (the codes of `entry`) in the form `target` asks, in order. A
/// code that cannot be written so (one that does not parse, a work RAM code
/// asked as Game Genie, a compare byte asked as Game Genie or Action Replay)
/// is given as written, line ends taken out, and listed in `kept` with the
/// entry's line.
std::vector<std::string> writeCodes(const CheatEntry& entry, std::span<const EntryCode> codes,
                                    const CodeTarget& target, std::vector<CheatDiagnostic>& kept);

/// Codes joined with "+".
std::string joinCodes(const std::vector<std::string>& codes);

/// The cheats among `codes` (the codes of `entry`) that a snes9x binary
/// record holds (address and value). A code that does not parse or has a
/// compare byte is left out and listed in `kept`.
std::vector<Cheat> recordCheats(const CheatEntry& entry, std::span<const EntryCode> codes,
                                std::vector<CheatDiagnostic>& kept);

/// True when `token` holds at least one code and every code in it parses.
bool isAllCodes(std::string_view token);

/// Like isAllCodes, but a code may hold placeholder marks ("??", "X", "#")
/// where hex digits belong: "7E1090??", "XX68-C34D", "B882BB:XX".
bool isAllCodesOrPlaceholders(std::string_view token);

} // namespace codeforge
