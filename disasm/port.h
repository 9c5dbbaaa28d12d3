#pragma once

// A code carried to another version of its game: the bytes around the
// patched byte in one image are found in the other, the window widened
// until the place is the only one; where the exact bytes are not there
// (code that moved carries changed addresses), the instructions are matched
// with their address operands set aside, and the 16-bit values that are
// addresses of ROM in their own bank (a table's address loaded into X).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disasm/trace.h"

namespace codeforge::disasm {

/// How the place was found.
enum class PortKind : std::uint8_t {
    Exact, ///< the bytes around it stand in the other image as they are
    /// the instructions around it, their address operands (and 16-bit values
    /// that are addresses of ROM in their own bank) set aside
    Operands,
};

/// "exact", "operands".
std::string_view portKindName(PortKind kind);

/// Where a ROM offset of one image is in another.
struct PortMatch {
    std::uint32_t from = 0; ///< ROM offset in the first image
    std::uint32_t to = 0;   ///< ROM offset in the other
    std::size_t length = 0; ///< bytes of the window that matched once
    PortKind kind = PortKind::Exact;
    bool byteDiffers = false; ///< the byte at `to` is not the one at `from`
};

/// The place of ROM offset `offset` of `from` in `to`, or why there is none
/// ("the bytes around it are nowhere in the other image", "the bytes around
/// it stand at N places"). `fromMap` is the first image's trace, for the
/// widths of its instructions.
struct PortResult {
    std::optional<PortMatch> match;
    std::string reason;
};

PortResult portOffset(std::span<const std::uint8_t> from, const CodeMap& fromMap,
                      std::span<const std::uint8_t> to, std::uint32_t offset,
                      const InstructionSet& set = InstructionSet::bundled());

} // namespace codeforge::disasm
