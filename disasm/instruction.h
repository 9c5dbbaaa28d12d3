#pragma once

// One 65816 instruction decoded from its bytes, and written as assemblers
// write it ("LDA #$03", "STA $7E0DBE", "LDA [$12],Y", "MVN $7E,$7F").

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "disasm/instructionset.h"

namespace codeforge::disasm {

/// The widths of the accumulator (M) and index registers (X): true for 8
/// bits. Emulation mode has both 8 bits wide.
struct Widths {
    bool m8 = true;
    bool x8 = true;

    friend bool operator==(const Widths&, const Widths&) = default;
};

/// An instruction at a bus address.
struct Instruction {
    std::uint32_t address = 0; ///< bus address of the opcode
    std::uint8_t opcode = 0;
    std::uint8_t length = 1;               ///< 1-4 bytes with the widths it was decoded with
    std::array<std::uint8_t, 3> operand{}; ///< the operand bytes, as stored (low byte first)
    bool complete = true;                  ///< false when the bytes ran out before its end
    const OpcodeInfo* info = nullptr;
    /// The bus address it reaches where the bytes alone tell: a branch's or
    /// jump's destination, a long operand's address. None for data in the
    /// data bank, direct page and indirect operands.
    std::optional<std::uint32_t> target;

    /// The operand as a number (low byte first).
    [[nodiscard]] std::uint32_t operandValue() const;
    [[nodiscard]] const OpcodeInfo& op() const { return *info; }
};

/// Decodes the instruction whose opcode is `bytes[0]`, at bus address
/// `address`, with `widths`. `bytes` may be shorter than the instruction
/// (the end of the image): then it is not complete. `bytes` must hold at
/// least the opcode.
Instruction decode(const InstructionSet& set, std::uint32_t address,
                   std::span<const std::uint8_t> bytes, Widths widths);

/// The instruction as assemblers write it: "LDA #$03", "BRA $8012".
std::string assemblyText(const Instruction& instruction);

/// Its bytes as read, in hex: "A9 34 12".
std::string bytesText(const Instruction& instruction);

/// `address` plus `step` within its bank: the program counter wraps there.
constexpr std::uint32_t stepInBank(std::uint32_t address, std::uint32_t step)
{
    return (address & 0xFF0000U) | ((address + step) & 0xFFFFU);
}

/// Whether control can go on to the next instruction (false after RTS,
/// RTL, RTI, BRA, BRL, JMP, JML, BRK and STP).
bool fallsThrough(const Instruction& instruction);

} // namespace codeforge::disasm
