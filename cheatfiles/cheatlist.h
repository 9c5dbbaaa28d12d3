#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace codeforge {

/// The cheat files we read and write.
enum class CheatFormat : std::uint8_t {
    RetroArch,    ///< .cht: cheats = N, cheatN_desc / cheatN_code / cheatN_enable
    Snes9xText,   ///< .cht of snes9x 1.56+: "cheat" blocks with name: and code:
    Snes9xBinary, ///< .cht of older snes9x (and ZSNES): 28-byte records, one code each
    Bsnes,        ///< cheats.bml: "cheat" blocks with description: and code:
    Plain,        ///< a text list: codes, then a description, one cheat per line
};

/// "retroarch", "snes9x", "snes9x-binary", "bsnes" or "plain".
std::string_view cheatFormatName(CheatFormat format);

/// The format of a name cheatFormatName gives (exactly, lower case);
/// nothing for any other text.
std::optional<CheatFormat> cheatFormatFromName(std::string_view name);

/// The format to save `fileName` in when `chosen` was picked: `chosen`,
/// unless the name ends in the extension of other formats only (.bml is
/// bsnes, .txt a plain list, .cht RetroArch when no .cht format was picked),
/// so that no file is written in one format under another's extension.
CheatFormat formatForFileName(std::string_view fileName, CheatFormat chosen);

/// One cheat of a file: a description, a switch and one or more codes.
struct CheatEntry {
    std::string description; ///< UTF-8 (or any bytes) as it stands
    bool enabled = false;
    /// The code line as written, pieces joined as in the file ("+").
    std::string codes;
    /// 1-based line of the entry's code in the input (record number for
    /// binary); 0 for an entry that was not read from a file.
    std::size_t line = 0;
    /// RetroArch keys of this cheat other than desc/code/enable, in input
    /// order, without the "cheatN_" prefix ("address" for cheat0_address).
    std::vector<std::pair<std::string, std::string>> extra;

    friend bool operator==(const CheatEntry&, const CheatEntry&) = default;
};

/// Something wrong in a file, or a code not written as asked.
struct CheatDiagnostic {
    std::size_t line = 0; ///< 1-based; 0 for the file as a whole
    std::string message;

    friend bool operator==(const CheatDiagnostic&, const CheatDiagnostic&) = default;
};

/// The cheats of one file, in file order.
struct CheatList {
    CheatFormat format = CheatFormat::Plain;
    std::vector<CheatEntry> entries;
};

/// What reading a file gives: the cheats it holds and what was wrong in it.
struct CheatReadResult {
    CheatList list;
    std::vector<CheatDiagnostic> problems;
    bool usable = true; ///< false: not a cheat file at all (the reason in problems)
};

/// The form each code is written in.
enum class CodeChoice : std::uint8_t {
    Default,      ///< bsnes: raw lower case; every other format: as given
    GameGenie,    ///< XXXX-XXXX
    ActionReplay, ///< AAAAAAVV
    Raw,          ///< AAAAAA=VV / AAAAAA=CC?VV (lower case for bsnes)
    Keep,         ///< as given
};

/// The choice a name of --codes names: "gg", "par", "raw", "keep"; any other
/// text (none given) is the target format's own choice, Default.
CodeChoice codeChoiceFromName(std::string_view name);

/// The bytes of a written file, and what could not be written as asked.
struct CheatWriteResult {
    std::string bytes;
    /// Every code (or description) not written as asked, with its entry's
    /// input line and why.
    std::vector<CheatDiagnostic> kept;
};

} // namespace codeforge
