#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace codeforge {

/// The 16-bit sum of a ROM's bytes (no copier header), as the internal header
/// stores it. A size that is no power of two is counted the way the console
/// mirrors it: the largest power of two below the size, then the rest, summed
/// the same way, repeated until it fills that power of two again (3 MiB counts
/// its last MiB twice). Zero for an empty ROM.
std::uint16_t romChecksum(std::span<const char> rom);

/// Rewrites the checksum and its complement of the internal header that
/// starts at `headerPlace` (a ROM offset, no copier header) to match the
/// ROM's bytes, and returns the checksum written; nothing, and no change,
/// when the header does not fit in the ROM.
std::optional<std::uint16_t> writeChecksum(std::span<char> rom, std::size_t headerPlace);

} // namespace codeforge
