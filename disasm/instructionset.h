#pragma once

// The 65816's 256 opcodes as the bundled table (data/ops.txt) gives them:
// mnemonic, addressing mode, length and which lengths grow with the M and X
// flags; and what each does, told from its mnemonic and mode as the table
// is read: where control goes, what it does to memory, with which register,
// what its operand names, what it does to the flags the trace follows. The
// disassembler asks these columns, never a mnemonic's text.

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

/// Where control goes after an instruction.
enum class Flow : std::uint8_t {
    /// On to the next instruction: most of them; COP too (its handler
    /// returns after the signature byte) and WAI (it waits for an interrupt,
    /// then goes on).
    Next,
    Branch, ///< to its target or on to the next: BPL, BMI, BVC, BVS, BCC, BCS, BNE, BEQ
    Jump,   ///< to its target only: BRA, BRL, JMP, JML
    Call,   ///< to its target, and back to the next: JSR, JSL
    Return, ///< to an address on the stack: RTS, RTL, RTI
    /// Nowhere the trace follows: STP, and BRK, whose 00 byte is far likelier
    /// a table's than code's.
    Stop,
};

/// What an instruction does at the address its operand names (through the
/// pointer, where it names one).
enum class MemoryAccess : std::uint8_t {
    /// Nothing: no memory operand (immediate, implied, accumulator), or an
    /// address only jumped to or pushed (JMP, PEA, PEI, PER).
    None,
    Read,            ///< LDA, LDX, LDY, CMP, CPX, CPY, ADC, SBC, AND, ORA, EOR, BIT
    Write,           ///< STA, STX, STY, STZ
    ReadModifyWrite, ///< INC, DEC, ASL, LSR, ROL, ROR, TSB, TRB
    Copy,            ///< MVN, MVP: read in one bank, written to another
};

/// The register whose value meets the operand: loaded from it, stored to
/// it, compared or combined with it.
enum class Register : std::uint8_t {
    None, ///< INC $12, JMP, NOP, ...
    A,    ///< LDA, STA, CMP, ADC, SBC, AND, ORA, EOR, BIT, TSB, TRB
    X,    ///< LDX, STX, CPX
    Y,    ///< LDY, STY, CPY
    Zero, ///< STZ: stores zero, no register
};

/// What an instruction does with that register and its operand.
enum class Operation : std::uint8_t {
    Other,   ///< anything else
    Load,    ///< LDA, LDX, LDY
    Store,   ///< STA, STX, STY, STZ
    Compare, ///< CMP, CPX, CPY: flags N, Z, C
    Test,    ///< BIT: flags N, V, Z (Z alone with an immediate operand)
};

/// What an instruction's operand is.
enum class Operand : std::uint8_t {
    None,          ///< implied, accumulator; WDM's byte, which nothing reads
    Immediate,     ///< a value: LDA #$03, REP #$30; BRK's and COP's signature
    DirectPage,    ///< 8 bits past the direct page register, in bank 00
    DataBank,      ///< 16 bits in the data bank: LDA $1234; the address PEA pushes
    ProgramBank,   ///< 16 bits in the program bank: JMP $8000, JSR $8000, JMP ($8000,X)'s table
    BankZero,      ///< 16 bits in bank 00: where JMP ($1234) and JML [$1234] read their pointer
    Long,          ///< 24 bits: LDA $7E0DBE, JSL $808000
    StackRelative, ///< 8 bits past the stack pointer: LDA $03,S
    Relative,      ///< a branch's 8-bit distance
    RelativeLong,  ///< BRL's and PER's 16-bit distance
    BlockMove,     ///< MVN's and MVP's two banks
};

/// The index register added to the operand's address: X before a pointer
/// is read (($12,X), ($1234,X)), Y after (($12),Y, [$12],Y, ($03,S),Y).
enum class Index : std::uint8_t { None, X, Y };

/// Whether the operand's address holds a pointer to the address used.
enum class Pointer : std::uint8_t {
    None,
    Short, ///< 16 bits: ($12), ($1234)
    Long,  ///< 24 bits: [$12], [$1234]
};

/// What an instruction does to the flags the trace follows: M, X, carry and
/// emulation.
enum class Flags : std::uint8_t {
    None,            ///< nothing the trace follows (RTI pulls them, but ends the path)
    Clear,           ///< REP: clears the flags its operand names
    Set,             ///< SEP: sets them
    ClearCarry,      ///< CLC
    SetCarry,        ///< SEC
    ExchangeCarry,   ///< XCE: carry and emulation trade places
    Push,            ///< PHP
    Pull,            ///< PLP
    CarryFromResult, ///< ADC, SBC, CMP, CPX, CPY, ASL, LSR, ROL, ROR
};

/// What an instruction does to the registers and the stack, where the trace
/// follows the values they hold (a jump table's index, an address pushed
/// for RTS). Loads, stores, compares and AND are told by the other columns.
enum class Effect : std::uint8_t {
    None,            ///< nothing the trace follows
    PushA,           ///< PHA
    PushX,           ///< PHX
    PushY,           ///< PHY
    PushProgramBank, ///< PHK
    PushDataBank,    ///< PHB
    PushDirectPage,  ///< PHD
    PushAddress,     ///< PEA, PEI, PER: two bytes, the operand's address
    PullA,           ///< PLA
    PullX,           ///< PLX
    PullY,           ///< PLY
    PullDataBank,    ///< PLB
    PullDirectPage,  ///< PLD
    AToX,            ///< TAX
    AToY,            ///< TAY
    XToA,            ///< TXA
    YToA,            ///< TYA
    XToY,            ///< TXY
    YToX,            ///< TYX
    SwapA,           ///< XBA: the accumulator's two bytes trade places
    ShiftLeft,       ///< ASL: the accumulator doubles (with the accumulator as operand)
    ShiftRight,      ///< LSR: the accumulator halves (with the accumulator as operand)
    ChangesA,        ///< ADC, SBC, ORA, EOR, ROL, ROR, INC, DEC (the accumulator), TDC, TSC
    ChangesX,        ///< INX, DEX, TSX
    ChangesY,        ///< INY, DEY
    ChangesAll,      ///< MVN, MVP: A, X and Y all end elsewhere
    IfCarryClear,    ///< BCC: it branches when a compare found the register lower
    IfCarrySet,      ///< BCS: it branches when a compare found it as high or higher
    Wait,            ///< WAI: the main loop waits here for an interrupt
    ReturnLong,      ///< RTL: three bytes pulled
    ReturnInterrupt, ///< RTI: back to the code an interrupt stopped
};

/// One opcode.
struct OpcodeInfo {
    std::string_view mnemonic; ///< "LDA"
    std::string_view mode;     ///< the table's name: "Direct_Page_Indirect_Long"
    Syntax syntax = Syntax::Implied;
    std::uint8_t length = 1;  ///< bytes with 8-bit registers
    bool longerIfM16 = false; ///< one byte more with a 16-bit accumulator (M clear)
    bool longerIfX16 = false; ///< one byte more with 16-bit index registers (X clear)
    Flow flow = Flow::Next;
    MemoryAccess access = MemoryAccess::None;
    Register reg = Register::None;
    Operation operation = Operation::Other;
    Operand operand = Operand::None;
    Index index = Index::None;
    Pointer pointer = Pointer::None;
    Flags flags = Flags::None;
    Effect effect = Effect::None;

    /// The length with the accumulator and index registers 8 or 16 bits wide.
    [[nodiscard]] std::uint8_t lengthWith(bool m8, bool x8) const
    {
        return static_cast<std::uint8_t>(length + (longerIfM16 && !m8 ? 1 : 0) +
                                         (longerIfX16 && !x8 ? 1 : 0));
    }
    /// True when the length depends on M or X.
    [[nodiscard]] bool lengthVaries() const { return longerIfM16 || longerIfX16; }
    /// True for a jump or call whose target is read from a pointer: JMP
    /// ($1234), JMP ($1234,X), JML [$1234], JSR ($1234,X).
    [[nodiscard]] bool jumpsIndirectly() const
    {
        return (flow == Flow::Jump || flow == Flow::Call) && pointer != Pointer::None;
    }
};

/// The 256 opcodes.
class InstructionSet {
public:
    /// Read from an ops.txt: a record per opcode, "OPmnemonicMode@length#",
    /// "*" after the length for one more byte with M clear, "+" with X
    /// clear ("**" marks BRK and COP's signature byte), split as the Details
    /// lookup splits them (opsrecord::split). Fails unless all 256 opcodes
    /// are there, once each, with mnemonics and modes this program knows.
    /// The mnemonics and modes are views into `opsText`, which must outlive
    /// the set.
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
