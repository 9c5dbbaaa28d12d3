#pragma once

// What a one-byte code changes in the game's code: whether the byte is an
// opcode, an operand byte (which one of which instruction), data or not
// reached by the trace; the instruction as it is and as the code makes it;
// and the instructions around it. When the new opcode is longer or shorter,
// the bytes after it are read differently, and the context shows how.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/trace.h"

namespace codeforge::disasm {

struct CodeContext {
    ByteUse use = ByteUse::Unreached; ///< what the trace found the byte to be
    std::size_t byteIndex = 0;        ///< 0: the opcode; 1-3: that operand byte
    /// The instruction that holds the byte, as it is; where the trace found
    /// no instruction there, the byte read as an opcode.
    ListedInstruction instruction;
    Instruction patched;                   ///< the same instruction with the code's byte
    bool lengthChanges = false;            ///< the new opcode is longer or shorter
    std::vector<ListedInstruction> before; ///< as they are
    std::vector<ListedInstruction> after;  ///< as they are
    /// Where the length changes: the instructions after the patched one as
    /// the game would read them with the code on.
    std::vector<Instruction> afterPatched;
    /// Codes entered with this one (the other codes of its line or cheat)
    /// change bytes that `patched` and `afterPatched` read: they are read
    /// with those codes on too.
    bool withOthers = false;
    /// With the other codes on, the instructions read end where one of the
    /// game's own starts: what follows is read as before.
    bool realigned = false;
};

/// The context of a code writing `value` at bus address `address`, with
/// `before` and `after` instructions around it; none when the address
/// reads no byte of the image. `others`, the codes entered with it, are on
/// as well where they change the bytes read.
std::optional<CodeContext> codeContext(const CodeMap& map, std::span<const std::uint8_t> rom,
                                       std::uint32_t address, std::uint8_t value,
                                       std::size_t before = 3, std::size_t after = 3,
                                       const InstructionSet& set = InstructionSet::bundled(),
                                       std::span<const BytePatch> others = {});

/// One line for a person: "Opcode of DEC $0DBE (traced, M 8, X 16); the
/// code makes it LDA $0DBE".
std::string contextText(const CodeContext& context);

/// A listing line for a person: "008020  CE BE 0D  DEC $0DBE".
std::string listingLine(const Instruction& instruction);

/// A listing line in aligned columns after a one-character mark:
/// "> 008020  CE BE 0D     DEC $0DBE", the bytes padded to four's width.
std::string alignedLine(std::string_view mark, const Instruction& instruction);

/// The context as a listing for a person: the instructions before, the one
/// the code changes marked ">", what it becomes marked "+" (with the
/// instructions after it read anew where its length changes), then the
/// instructions after. Bytes and instructions in aligned columns.
std::vector<std::string> contextListing(const CodeContext& context);

} // namespace codeforge::disasm
