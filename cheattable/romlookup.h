#pragma once

// A ROM image opened beside the code tools, and what it holds where a code
// writes: the byte the code replaces, told as a person reads it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codes/cheat.h"
#include "codes/memorymap.h"
#include "rom/romimage.h"

namespace codeforge {

/// Turns a value text ("AD") into its opcode Details text, as op2details does.
using OpcodeLookup = std::function<std::string(std::string)>;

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

    /// The internal title, or the file's name when no header was found.
    [[nodiscard]] std::string title() const;
};

/// An opened ROM, or the one-line reason there is none.
struct RomOpenResult {
    std::optional<OpenedRom> rom;
    std::string error; ///< "" when rom is set

    explicit operator bool() const { return rom.has_value(); }
};

/// Opens the image at `path` as the command line's --rom does: mapping and
/// speed from the internal header (placeRom). An image with no plausible
/// header is still opened, read by `fallbackMapping` and `fallbackSpeed`,
/// with a warning; a file that is no usable image gives loadRomImage's error.
RomOpenResult openRom(const std::filesystem::path& path, Mapping fallbackMapping,
                      Speed fallbackSpeed);

/// Reads the codes of an open ROM by `named`, or by its header's mapping
/// when none is named, as --hirom and the like do on the command line; the
/// warnings then say where the header disagrees. False, with the reason in
/// `error` and the ROM as it was, for an image without a header when none is
/// named.
bool placeOpenedRom(OpenedRom& rom, std::optional<Mapping> named, std::string& error);

/// What a ROM image holds where a code writes.
struct ReplacedByte {
    std::optional<std::size_t>
        fileOffset; ///< copier header counted; set when the byte is in the file
    std::optional<std::uint8_t> original; ///< the byte the file holds there
    std::string opcode;                   ///< "LDA Absolute"; "" when the lookup has none
    bool compareHolds = true;             ///< no compare byte, or the byte there is it
    bool changes = false;                 ///< the code puts another byte there
    bool pastEnd = false;                 ///< the code reaches ROM beyond the end of the file
    /// One line for a person: "At file offset 8000: AD, LDA Absolute; this
    /// code changes it to EA", or why there is no such byte.
    std::string text;
};

/// The byte that `cheat` replaces in `rom`, read by the ROM's mapping. A
/// cartridge whose chips move ROM (SA-1, SuperFX, ...) gives the header's
/// reason instead; an address that reaches no ROM of the file, its reason.
ReplacedByte replacedByte(const OpenedRom& rom, const Cheat& cheat, const OpcodeLookup& lookup);

/// The mnemonic and addressing mode of a Details text ("LDA Absolute"); ""
/// for one of the lookup's error texts.
std::string opcodeSummary(std::string_view details);

/// What the internal header tells, as labelled lines for a person, in the
/// order the command line's rom command shows them; without a header, the
/// sizes and the score of each place.
std::vector<std::pair<std::string, std::string>> romFacts(const RomReport& report);

/// What a file dropped on a window is taken for.
enum class FileKind : std::uint8_t { Rom, Cheats };

/// Cheat files by their usual names (.cht, .bml, .txt), ROM images by
/// theirs (.sfc, .smc, .swc, .fig); any other name by its size: a file too
/// small to hold the smallest ROM is taken for cheats.
FileKind kindOfFile(const std::filesystem::path& path, std::uintmax_t size);

} // namespace codeforge
