#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/records.h"
#include "codes/memorymap.h"

namespace codeforge::cli {

/// Writes what a ROM image's header tells (a block, or one json object);
/// the file "-" is read from `in`.
/// Returns 0; 1 when no plausible header was found (the sizes and scores are
/// still shown); 2 when the file is no usable image (one line on `err`).
int runRom(const std::filesystem::path& file, Layout layout, std::istream& in, std::ostream& out,
           std::ostream& err);

/// One run of apply, as the command line asked.
struct ApplyRequest {
    std::filesystem::path rom;                   ///< "-": standard input
    std::vector<std::string> codes;              ///< code lines; or
    std::optional<std::filesystem::path> cheats; ///< the enabled cheats of a cheat file ("-")
    bool allCheats = false;                      ///< every cheat of it, on or off
    std::optional<std::filesystem::path> output; ///< the patched copy
    std::optional<std::filesystem::path> ips;    ///< an IPS patch from the file to the copy
    std::optional<std::filesystem::path> bps;    ///< a BPS patch likewise
    bool fixChecksum = false;
    std::optional<Mapping> mapping;   ///< none: the header's
    Layout layout = Layout::TextLine; ///< of the summary
};

/// Applies codes to a copy of a ROM image and writes the copy or a patch,
/// atomically and never over an input; a summary line per code on `out`.
/// Returns 0; 1 when a code was skipped (not ROM, past the end, a compare
/// byte that does not match, a code that could not be read); 2 when nothing
/// could be done or no code could be applied (nothing is written then).
int runApply(const ApplyRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace codeforge::cli
