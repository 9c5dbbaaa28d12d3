#pragma once

// Where a byte pattern with wildcards stands in a ROM image: find --bytes and
// port's search for the bytes around a code.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace codeforge::disasm {

/// A byte pattern: each byte, or none where any byte will do.
using BytePattern = std::vector<std::optional<std::uint8_t>>;

/// The ROM offsets where `pattern` stands in `rom`, in order (overlapping
/// places too), at most `most` of them. The pattern's longest run of fixed
/// bytes is searched for by Horspool's skips and each place it gives is
/// checked against the rest, so a longer pattern costs no more than a short
/// one; a pattern of wildcards alone stands everywhere it fits.
std::vector<std::uint32_t> findPattern(std::span<const std::uint8_t> rom,
                                       const BytePattern& pattern,
                                       std::size_t most = std::numeric_limits<std::size_t>::max());

} // namespace codeforge::disasm
