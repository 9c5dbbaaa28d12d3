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
    /// "absolute $0DBE: low RAM, seen from banks 00-3F and 80-BF"; for one
    /// in bytes no path reached, then why they may be code.
    std::string why;
    /// How likely bytes no path reached are code: the sum of the signs
    /// (kInStep, kPointedAt, kReadsAsCode); 0 for a traced instruction.
    int plausibility = 0;

    static constexpr int kInStep = 4;      ///< read in a line, it falls into step with traced code
    static constexpr int kPointedAt = 2;   ///< a pointer the trace knows names its routine
    static constexpr int kReadsAsCode = 1; ///< its instructions are those code is made of
};

struct FindOptions {
    Access access = Access::Writes;
    /// The direct page register the direct page forms are read with.
    std::uint16_t directPage = 0;
    /// Every match the linear pass over bytes no path reached decodes, code
    /// or not; else only those in bytes that plausibly are code, and none
    /// when the trace followed every jump.
    bool all = false;
};

/// What a search found, and what it left out.
struct FoundAccesses {
    std::vector<AccessCandidate> found;
    /// Matches in bytes no path reached that are not listed: no sign that
    /// those bytes are code, a reach that is not sure, or a trace that left
    /// nothing unresolved.
    std::size_t leftOut = 0;
};

/// Whether the trace ended a path it could not follow: an indirect jump
/// or call whose targets it did not read. Only then can bytes no path
/// reached be code.
bool leftUnresolved(const CodeMap& map);

/// The instructions of `map` that write (or read) bus address `address`
/// (work RAM 7E:0000-7F:FFFF, or its low mirror). First those the trace
/// reached with known widths and whose operand surely names the address,
/// then the ones that may reach it, then those read with a guessed width,
/// each group in ROM order; then the matches a linear pass over the bytes
/// it did not reach decodes (8-bit widths, REP and SEP followed), marked
/// not reached: only where the trace left a jump unresolved, the operand
/// surely names the address and the bytes plausibly are code (they fall
/// into step with traced code, a pointer the trace knows names their
/// routine, or they read as code), most plausible first, each saying why.
/// `options.all` lists every match of the linear pass instead.
FoundAccesses searchAccesses(const CodeMap& map, std::span<const std::uint8_t> rom,
                             std::uint32_t address, const FindOptions& options,
                             const InstructionSet& set = InstructionSet::bundled());

/// searchAccesses' list alone.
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
