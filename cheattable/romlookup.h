#pragma once

// A ROM image opened beside the code tools, with the mapping and speed its
// codes are read by, and the byte a code replaces in it (report/replacedbyte).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codes/cheat.h"
#include "codes/memorymap.h"
#include "disasm/trace.h"
#include "report/replacedbyte.h"
#include "result/result.h"
#include "rom/romimage.h"

namespace codeforge {

/// A ROM image opened for looking codes up and applying them, with the
/// mapping and speed they are read by.
struct OpenedRom {
    RomImage image;
    std::filesystem::path path;
    Mapping mapping = Mapping::LoRom;
    Speed speed = Speed::SlowRom;
    /// What a person should know: the image's own warnings, and the mapping
    /// taken when the header shows none.
    std::vector<std::string> warnings;
    /// The image's code traced from its vectors by `mapping`; null until
    /// someone traces it (disasm::traceCode), and again when `mapping`
    /// changes.
    std::shared_ptr<const disasm::CodeMap> code;

    /// The internal title, or the file's name when no header was found.
    [[nodiscard]] std::string title() const;
};

/// An opened ROM, or the one-line reason there is none.
using RomOpenResult = Result<OpenedRom>;

/// Opens the image at `path` as the command line's --rom does: mapping and
/// speed from the internal header (placeRom). An image with no plausible
/// header is still opened, read by `fallbackMapping` and `fallbackSpeed`,
/// with a warning; a file that is no usable image gives loadRomImage's error.
/// Its code is not traced yet.
RomOpenResult openRom(const std::filesystem::path& path, Mapping fallbackMapping,
                      Speed fallbackSpeed);

/// Reads the codes of an open ROM by `named`, or by its header's mapping
/// when none is named, as --hirom and the like do on the command line; the
/// warnings then say where the header disagrees; the trace is dropped when
/// the mapping changes. A failure, and the ROM as it was, for an image
/// without a header when none is named.
Result<void> placeOpenedRom(OpenedRom& rom, std::optional<Mapping> named);

/// The warnings of `rom` beyond the image's own: a mapping named against its
/// header's, the one taken for an image without a header. The image's own
/// (its size against its header's, ...) are for telling once, when it opens;
/// these again each time its codes are read by another mapping.
std::vector<std::string> placementWarnings(const OpenedRom& rom);

/// The byte that `cheat` replaces in `rom`, read by the ROM's mapping, and
/// the instruction it belongs to.
report::ReplacedByte replacedByte(const OpenedRom& rom, const Cheat& cheat,
                                  const report::OpcodeLookup& lookup);

/// What a file dropped on a window is taken for.
enum class FileKind : std::uint8_t { Rom, Cheats };

/// Cheat files by their usual names (.cht, .bml, .txt), ROM images by
/// theirs (.sfc, .smc, .swc, .fig); any other name by its size: a file too
/// small to hold the smallest ROM is taken for cheats.
FileKind kindOfFile(const std::filesystem::path& path, std::uintmax_t size);

} // namespace codeforge
