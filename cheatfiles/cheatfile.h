#pragma once

// Reading and writing whole cheat files: bytes in, bytes out, no I/O.

#include <cstddef>
#include <optional>
#include <string_view>

#include "cheatfiles/cheatlist.h"
#include "cheatfiles/entrycodes.h"
#include "codes/memorymap.h"

namespace codeforge {

/// The largest cheat file the tools read: far above any real one (the biggest
/// known is a few hundred KiB), low enough to refuse a disc image given by
/// mistake.
inline constexpr std::size_t kMaxCheatFileSize = std::size_t{64} << 20;

/// Reads a cheat file of any supported format; the format is taken from the
/// content (the file name only breaks a tie). Binary content of no format
/// gives usable = false and one problem saying why; an empty file, an empty
/// list.
CheatReadResult readCheatFile(std::string_view bytes, std::string_view fileName = {});

/// Reads `bytes` as `format`, whatever the content suggests. Binary content
/// given for a text format, or text given for snes9x binary records, gives
/// usable = false and one problem saying why.
CheatReadResult readCheatFileAs(std::string_view bytes, CheatFormat format);

/// Writes a list in `target`, each code in the form chosen (Default: bsnes
/// gets raw lower case `address=value` / `address=compare?value`; the other
/// formats keep codes as given). `mapping` decides which codes reach ROM for
/// Game Genie; none: guessed per code. Never fails: whatever is not written
/// as asked is listed in `kept`.
CheatWriteResult writeCheatFile(const CheatList& list, CheatFormat target, CodeChoice codes,
                                std::optional<Mapping> mapping = {});

/// The same, with the codes of each entry as the list's holder read them
/// (every code read once, not again here).
CheatWriteResult writeCheatFile(const CheatList& list, const CodesOf& codesOf, CheatFormat target,
                                CodeChoice codes, std::optional<Mapping> mapping);

} // namespace codeforge
