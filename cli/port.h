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

/// One run of port, as the command line asked; one of its images or the
/// cheat file may be "-", standard input.
struct PortRequest {
    std::vector<std::string> codes;
    std::filesystem::path from;               ///< the image the codes were made for
    std::filesystem::path to;                 ///< the other version
    std::optional<std::filesystem::path> log; ///< an emulator's code/data log of `from`
    /// The mappings named for each image (--from-mapping, --to-mapping);
    /// none: its header's.
    std::optional<Mapping> fromMapping;
    std::optional<Mapping> toMapping;
    /// A cheat file whose codes are carried, in place of `codes`.
    std::optional<std::filesystem::path> cheats;
    /// Where the cheat file is written with its codes carried, in its own
    /// format; none: the records alone.
    std::optional<std::filesystem::path> output;
    Layout layout = Layout::TextLine;
};

/// Carries each code (or each code of the cheat file) to the other image:
/// the new code, the offsets in both, the match; with an output, writes the
/// cheat file with its codes carried (a code without a place kept as it
/// was). Returns 0 when every code was carried; 1 when some found no single
/// place (one line on `err` each, the others written); 2 when an image or
/// the cheat file cannot be used or the output cannot be written.
int runPort(const PortRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace codeforge::cli
