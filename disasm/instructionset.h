#pragma once

// The 65816's 256 opcodes as the bundled table (data/ops.txt) gives them:
// mnemonic, addressing mode, length and which lengths grow with the M and X
// flags. The disassembler reads lengths and modes from here only.

#include <array>
#include <cstdint>
#include <string_view>

#include "result/result.h"

namespace codeforge::disasm {

/// How an instruction's operand is written and what it reaches.
enum class Syntax : std::uint8_t {
    Implied,                   ///< NOP, PHA, RTS (WDM's byte as #$xx)
    Accumulator,               ///< ASL A
    Immediate,                 ///< LDA #$03, LDA #$1234, REP #$30
    DirectPage,                ///< $12
    DirectPageX,               ///< $12,X
    DirectPageY,               ///< $12,Y
    DirectPageIndirect,        ///< ($12)
    DirectPageIndexedIndirect, ///< ($12,X)
    DirectPageIndirectIndexed, ///< ($12),Y
    DirectPageIndirectLong,    ///< [$12]
    DirectPageIndirectLongY,   ///< [$12],Y
    Absolute,                  ///< $1234
    AbsoluteX,                 ///< $1234,X
    AbsoluteY,                 ///< $1234,Y
    AbsoluteLong,              ///< $7E0DBE
    AbsoluteLongX,             ///< $7E0DBE,X
    AbsoluteIndirect,          ///< ($1234)
    AbsoluteIndirectLong,      ///< [$1234]
    AbsoluteIndexedIndirect,   ///< ($1234,X)
    StackRelative,             ///< $12,S
    StackRelativeIndirectY,    ///< ($12,S),Y
    Relative,                  ///< BRA $8012
    RelativeLong,              ///< BRL $8012, PER $8012
    BlockMove,                 ///< MVN $7E,$7F (source bank, destination bank)
    Signature,                 ///< BRK #$00, COP #$00
};

/// One opcode.
struct OpcodeInfo {
    std::string_view mnemonic; ///< "LDA"
    std::string_view mode;     ///< the table's name: "Direct_Page_Indirect_Long"
    Syntax syntax = Syntax::Implied;
    std::uint8_t length = 1;  ///< bytes with 8-bit registers
    bool longerIfM16 = false; ///< one byte more with a 16-bit accumulator (M clear)
    bool longerIfX16 = false; ///< one byte more with 16-bit index registers (X clear)

    /// The length with the accumulator and index registers 8 or 16 bits wide.
    [[nodiscard]] std::uint8_t lengthWith(bool m8, bool x8) const
    {
        return static_cast<std::uint8_t>(length + (longerIfM16 && !m8 ? 1 : 0) +
                                         (longerIfX16 && !x8 ? 1 : 0));
    }
    /// True when the length depends on M or X.
    [[nodiscard]] bool lengthVaries() const { return longerIfM16 || longerIfX16; }
};

/// The 256 opcodes.
class InstructionSet {
public:
    /// Read from an ops.txt: a record per opcode, "OPmnemonicMode@length#",
    /// "*" after the length for one more byte with M clear, "+" with X
    /// clear ("**" marks BRK and COP's signature byte). Fails unless all 256
    /// opcodes are there, once each, with modes this program knows. The
    /// mnemonics and modes are views into `opsText`, which must outlive the set.
    static Result<InstructionSet> fromOps(std::string_view opsText);

    /// The table bundled with Codeforge, read once.
    static const InstructionSet& bundled();

    [[nodiscard]] const OpcodeInfo& operator[](std::uint8_t opcode) const
    {
        return m_opcodes[opcode];
    }

private:
    std::array<OpcodeInfo, 256> m_opcodes{};
};

} // namespace codeforge::disasm
