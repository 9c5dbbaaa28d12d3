#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codes/cheat.h"
#include "codes/memorymap.h"
#include "result/result.h"
#include "rom/romimage.h"

namespace codeforge {

/// A cheat and the code as the user wrote it, so that a summary can name it.
struct LabeledCheat {
    std::string label;
    Cheat cheat;
};

/// What became of one code.
enum class CodeOutcome : std::uint8_t {
    Applied,         ///< the patched copy holds its value
    Replaced,        ///< applied, then overwritten by a later code on the same byte
    CompareMismatch, ///< the byte there is not the code's compare byte
    NotRom,          ///< reaches work RAM, SRAM, a register or open bus
    PastEnd,         ///< reaches ROM beyond the end of the file
};

/// "applied", "replaced", "compare mismatch", "not ROM", "past the end".
std::string_view outcomeName(CodeOutcome outcome);

/// One row of the summary: a code, where it lands and what it did.
struct AppliedCode {
    std::string label;
    Cheat cheat;
    BusTarget target;                      ///< what the address reaches
    std::optional<std::size_t> fileOffset; ///< set when the byte is in the file
    std::optional<std::uint8_t> oldByte;   ///< the byte the file holds there
    std::uint8_t newByte = 0;              ///< the code's value
    CodeOutcome outcome = CodeOutcome::Applied;
    std::string reason; ///< "" for Applied; otherwise one line

    [[nodiscard]] bool applied() const { return outcome == CodeOutcome::Applied; }
};

struct ApplyOptions {
    /// The mapping to place codes by; none: the one the header shows.
    std::optional<Mapping> mapping;
    /// Rewrite the internal checksum and complement of the patched copy, in
    /// the header of the mapping used; only where a plausible header stands
    /// there (a warning otherwise: two words written into code would break it).
    bool fixChecksum = false;
    /// Keep a row per code in AppliedCheats::codes. Off, codes is left empty
    /// and replacedBy told instead, four bytes a code: appliedRow makes each
    /// row when it is asked for (a list of millions of codes).
    bool rows = true;
};

/// In AppliedCheats::replacedBy: no later code replaced this one.
inline constexpr std::uint32_t kNotReplaced = 0xFFFFFFFF;

/// How many codes that change a byte an earlier code changed are told one
/// by one in AppliedCheats::warnings; one line counts the rest.
inline constexpr std::size_t kRepeatsTold = 10;

/// A patched copy and what each code did.
struct AppliedCheats {
    Mapping mapping = Mapping::LoRom; ///< the mapping the codes were placed by
    std::vector<char> bytes;          ///< the whole file, copier header kept
    std::vector<AppliedCode> codes;   ///< one row per code, in input order (ApplyOptions::rows)
    /// Without ApplyOptions::rows: per code, the index of the later code that
    /// replaced it on its byte, or kNotReplaced.
    std::vector<std::uint32_t> replacedBy;
    /// The mapping's, then two codes on one byte (the first kRepeatsTold, then
    /// "N more codes repeat an earlier one."), then the checksum's.
    std::vector<std::string> warnings;
    std::size_t appliedCount = 0;
    std::optional<std::uint16_t> checksumWritten; ///< set when fixChecksum wrote one
};

/// A patched copy and what each code did, or why nothing was done.
using ApplyResult = Result<AppliedCheats>;

/// Applies `cheats` in order to a copy of `image`: a code that reaches ROM in
/// the file sets its byte, a compare code only when the original byte equals
/// its compare byte; other codes are skipped with a reason, and of two codes
/// on one byte the later wins, with a warning. With no mapping given, the
/// detected one is used; an error when there is none, or when the header
/// names a chip that moves ROM (SA-1, SuperFX, S-DD1, SPC7110).
ApplyResult applyCheats(const RomImage& image, std::span<const LabeledCheat> cheats,
                        const ApplyOptions& options = {});

/// The row of code `index` of `cheats`, applied to `image` as `applied`
/// tells, ApplyOptions::rows off: what codes[index] holds with it on.
AppliedCode appliedRow(const RomImage& image, const AppliedCheats& applied,
                       std::span<const LabeledCheat> cheats, std::size_t index);

} // namespace codeforge
