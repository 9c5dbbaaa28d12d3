#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cheatfiles/cheatlist.h"

namespace codeforge {

/// The format a file's bytes are in, or why they are in none.
struct FormatGuess {
    std::optional<CheatFormat> format;
    std::string reason; ///< why there is no format; "" when there is one
};

/// Tells the format from the content: snes9x binary records, RetroArch
/// keys (`cheats = N`, `cheatN_...`), `cheat` blocks with `description:`
/// (bsnes) or `name:` (snes9x), any other text a plain list. The file name
/// breaks a tie only: an empty file, or blocks without `description:` in a
/// ".bml" file (bsnes v107 and later write `name:` too). Binary content of no
/// format (a picture, UTF-16 text, random bytes) gives no format and a reason.
FormatGuess detectCheatFormat(std::string_view bytes, std::string_view fileName = {});

/// Whether `bytes` is binary rather than text: more than one byte in 32 a
/// control character other than tab, line ends, form feed and escape.
bool looksBinary(std::string_view bytes);

} // namespace codeforge
