#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codes/memorymap.h"
#include "result/result.h"
#include "rom/romheader.h"

namespace codeforge {

/// The largest file taken for a ROM image: what a 24-bit IPS offset reaches.
inline constexpr std::size_t kMaxRomFileSize = std::size_t{16} << 20;
/// The smallest ROM: one 32 KiB LoRom bank, which holds the header at 7FC0.
inline constexpr std::size_t kMinRomSize = 0x8000;
/// Copiers of the 1990s put 512 bytes of their own before the ROM (.smc).
inline constexpr std::size_t kCopierHeaderSize = 512;

/// Why the byte a bus address reads is not in the image.
enum class NoRomByte : std::uint8_t {
    None,    ///< the byte is there
    NotRom,  ///< the address reaches work RAM, SRAM, a register or open bus
    PastEnd, ///< the address reaches ROM beyond the end of the file
};

/// The byte a bus address reads from the image, or why there is none.
struct RomByte {
    BusTarget target;                  ///< what the address reaches
    std::optional<std::uint8_t> value; ///< set when the byte is in the file
    /// Where the byte is, or would be, in the file (copier header counted);
    /// 0 when the address does not reach ROM.
    std::size_t fileOffset = 0;
    NoRomByte missing = NoRomByte::None;
    std::string reason; ///< one line when there is no byte; "" otherwise

    explicit operator bool() const { return value.has_value(); }
};

/// A ROM image read whole, with what its internal header tells. Made only
/// by loadRomImage or romImageFromBytes; never changed afterwards.
class RomImage {
public:
    /// The file as read, copier header included.
    [[nodiscard]] std::span<const char> bytes() const { return m_bytes; }
    /// The ROM without its copier header.
    [[nodiscard]] std::span<const char> rom() const
    {
        return std::span<const char>(m_bytes).subspan(m_copierHeaderSize);
    }
    [[nodiscard]] std::size_t copierHeaderSize() const { return m_copierHeaderSize; }
    [[nodiscard]] const RomReport& report() const { return m_report; }
    /// The mapping the internal header shows; none when no header was found.
    [[nodiscard]] std::optional<Mapping> detectedMapping() const;
    /// Things a person should know about the image: no plausible header, an
    /// odd size, a size the header disagrees with, a chip that moves ROM.
    [[nodiscard]] const std::vector<std::string>& warnings() const { return m_warnings; }

    /// The byte that `busAddress` (24 bits; higher bits ignored) reads under
    /// `mapping`, through the memory map; no value, with the reason, for an
    /// address that reaches no ROM or ROM beyond the end of the file.
    [[nodiscard]] RomByte byteAt(std::uint32_t busAddress, Mapping mapping) const;
    /// Where in the file (copier header counted) byteAt finds its byte; none
    /// where it finds none. Without the reason: for going over many codes.
    [[nodiscard]] std::optional<std::size_t> fileOffsetAt(std::uint32_t busAddress,
                                                          Mapping mapping) const;

private:
    friend struct RomImageMaker;
    std::vector<char> m_bytes;
    std::size_t m_copierHeaderSize = 0;
    RomReport m_report;
    std::vector<std::string> m_warnings;
};

/// Why a file is no usable ROM image.
enum class RomLoadFailure : std::uint8_t {
    None,
    Empty,
    Truncated,  ///< too small to hold the LoRom header place
    TooLarge,   ///< over kMaxRomFileSize
    Folder,     ///< the path names a folder
    Unreadable, ///< missing, no permission, not a regular file, a read error
};

/// Why there is no image: the kind, and the line a person reads.
struct RomLoadError {
    RomLoadFailure failure = RomLoadFailure::Unreadable;
    std::string text;

    friend const std::string& describe(const RomLoadError& error) { return error.text; }
};

/// An image, or why there is none.
using RomLoadResult = Result<RomImage, RomLoadError>;

/// The kind of a load's failure; None for an image.
inline RomLoadFailure failureOf(const RomLoadResult& loaded)
{
    return loaded ? RomLoadFailure::None : loaded.why().failure;
}

/// Reads the file at `path` whole and detects its layout. A folder, a file
/// that cannot be read, an empty, too small or over-16-MiB file gives an
/// error naming the file and no image. A file with no plausible header is
/// still an image (usable with a mapping named by the user), with a warning.
RomLoadResult loadRomImage(const std::filesystem::path& path);

/// The same for bytes already in memory; errors do not name a file.
RomLoadResult romImageFromBytes(std::vector<char> bytes);

/// The mapping and speed to read an image's codes by, and what a person
/// should be told about that choice.
struct RomPlacement {
    std::optional<Mapping> mapping; ///< none: the image cannot be used (see error)
    Speed speed = Speed::SlowRom;
    std::vector<std::string> warnings; ///< the image's own, then any disagreement
    std::string error;                 ///< one line when there is no mapping

    explicit operator bool() const { return mapping.has_value(); }
};

/// The header's mapping and speed, unless the user named them: a named one
/// wins, with a warning when the header says otherwise. A chip's power-on
/// map (SA-1, ...) adds what holds for every code read by it. No mapping, and an
/// error, for an image without a plausible header when none was named.
RomPlacement placeRom(const RomImage& image, std::optional<Mapping> named,
                      std::optional<Speed> namedSpeed);

/// Whether a file of this content has a 512-byte copier header. The size
/// decides when it can: 512 more than a multiple of 1024 has one, a multiple
/// of 1024 has none. Any other size (a trimmed or padded dump) is decided by
/// the first 512 bytes: a Super Wild Card / Pro Fighter signature (AA BB at
/// bytes 8-9), "GAME DOCTOR SF 3" at the start, or a Super Magicom block
/// count (bytes 0-1, in 8 KiB) that matches the rest of the file followed by
/// zeros, say there is one; failing those, the reading whose best header
/// place scores higher wins.
bool hasCopierHeader(std::span<const char> file);

} // namespace codeforge
