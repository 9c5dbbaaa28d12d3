#pragma once

// The instructions behind a RAM address: every instruction of a traced
// image that writes (or reads) the address, through each addressing mode
// that can reach it, and the one-byte patches that stop the write or change
// the value stored. A work RAM code (7E0DBE09) has no Game Genie form; a
// patch of the instruction that writes that RAM has.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/bytesearch.h"
#include "disasm/trace.h"

namespace codeforge::disasm {

/// `address` as work RAM, 7E:0000-7F:FFFF: the low 8 KiB that banks 00-3F
/// and 80-BF see are 7E:0000-1FFF. None for any other address.
std::optional<std::uint32_t> workRamAddress(std::uint32_t address);

/// What the instruction does to the address.
enum class Access : std::uint8_t { Writes, Reads };

/// How sure a candidate is that it reaches the address.
enum class Reach : std::uint8_t {
    Sure, ///< its operand names the address: long, or absolute or direct page in low RAM
    May,  ///< an indexed form whose base lies below it, or a data bank the code must set
};

/// "sure", "may".
std::string_view reachName(Reach reach);

/// An instruction that reaches the address.
struct AccessCandidate {
    ListedInstruction line; ///< how: traced, guessed, or found by the linear pass (not reached)
    Reach reach = Reach::Sure;
    std::string why; ///< "absolute $0DBE: low RAM, seen from banks 00-3F and 80-BF"
};

struct FindOptions {
    Access access = Access::Writes;
    /// The direct page register the direct page forms are read with.
    std::uint16_t directPage = 0;
};

/// The instructions of `map` that write (or read) bus address `address`
/// (work RAM 7E:0000-7F:FFFF, or its low mirror), in ROM order: those the
/// trace reached, then those a linear pass over the bytes it did not reach
/// decodes (8-bit widths assumed), marked not reached: of these only the
/// ones whose operand surely names the address, since those bytes are
/// mostly data.
std::vector<AccessCandidate> findAccesses(const CodeMap& map, std::span<const std::uint8_t> rom,
                                          std::uint32_t address, const FindOptions& options,
                                          const InstructionSet& set = InstructionSet::bundled());

/// "CE BE 0D", "CEBE0D" or "CE ?? 0D" as a pattern: pairs of hex digits or
/// "??", blanks between them or not; none for anything else or no byte.
std::optional<BytePattern> bytePattern(std::string_view text);

/// A way to change what a candidate does, as one-byte patches.
struct Proposal {
    std::string what; ///< "never write: BIT $0DBE in place of STA $0DBE (changes flags N, V, Z)"
    std::vector<BytePatch> patches;
};

/// The patches that stop a write candidate: the opcode of an instruction of
/// the same length and addressing mode that writes nothing, where one
/// exists, and NOPs over every byte; and, where an immediate load just
/// before feeds the store (LDA #$03 / STA $0DBE), the patch that stores
/// `value` instead.
std::vector<Proposal> proposals(const AccessCandidate& candidate, const CodeMap& map,
                                std::span<const std::uint8_t> rom,
                                std::optional<std::uint8_t> value,
                                const InstructionSet& set = InstructionSet::bundled());

} // namespace codeforge::disasm
