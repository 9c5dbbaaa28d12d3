/*
 * Builds the 256-entry 65816 opcode table from the bundled ops text. `readRecord` splits each
 * record into opcode, mnemonic, mode name and length marks. It looks up the mode name in `kModes`
 * (syntax, operand kind, index, pointer) and the mnemonic in `kMeanings` (flow, memory access,
 * register, operation, flags, effect), then merges the two into one `OpcodeInfo`. `fromOps` stores
 * each record at its opcode, rejects duplicates, and requires all 256. `bundled` reads the shipped
 * text once and hands out the same set on every call.
 */
#include "disasm/instructionset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "data/bundled.h"
#include "opcodes/opsrecord.h"
#include "opcodes/tokenlookup.h"

namespace codeforge::disasm {

namespace {

/// What a mode name of the table says of the operand.
struct ModeName {
    // Compared exactly, case included, against the record's mode field.
    std::string_view name;
    Syntax syntax;
    // Left `None` for forms without an operand. `readRecord` treats `None` and `Immediate` as
    // naming no memory.
    Operand operand = Operand::None;
    Index index = Index::None;
    // Set only for modes that read an address through memory: `Short` for 16-bit pointers, `Long`
    // for 24-bit ones.
    Pointer pointer = Pointer::None;
};

// The table's names. The stack modes are written as the instruction they
// are: a push, a pull and the returns have no operand; PEA takes an
// absolute operand, PEI a direct page pointer, PER a long relative one.
constexpr std::array kModes = {
    ModeName{"Implied", Syntax::Implied},
    ModeName{"Accumulator", Syntax::Accumulator},
    ModeName{"Immediate", Syntax::Immediate, Operand::Immediate},
    ModeName{"Direct_Page", Syntax::DirectPage, Operand::DirectPage},
    ModeName{"Direct_Page_Indexed_with_X", Syntax::DirectPageX, Operand::DirectPage, Index::X},
    ModeName{"Direct_Page_Indexed_with_Y", Syntax::DirectPageY, Operand::DirectPage, Index::Y},
    ModeName{"Direct_Page_Indirect", Syntax::DirectPageIndirect, Operand::DirectPage, Index::None,
             Pointer::Short},
    ModeName{"Direct_Page_Indexed_Indirect_with_X", Syntax::DirectPageIndexedIndirect,
             Operand::DirectPage, Index::X, Pointer::Short},
    ModeName{"Direct_Page_Indirect_Indexed_with_Y", Syntax::DirectPageIndirectIndexed,
             Operand::DirectPage, Index::Y, Pointer::Short},
    ModeName{"Direct_Page_Indirect_Long", Syntax::DirectPageIndirectLong, Operand::DirectPage,
             Index::None, Pointer::Long},
    ModeName{"Direct_Page_Indirect_Long_Indexed_with_Y", Syntax::DirectPageIndirectLongY,
             Operand::DirectPage, Index::Y, Pointer::Long},
    ModeName{"Absolute", Syntax::Absolute, Operand::DataBank},
    ModeName{"Absolute_Indexed_with_X", Syntax::AbsoluteX, Operand::DataBank, Index::X},
    ModeName{"Absolute_Indexed_with_Y", Syntax::AbsoluteY, Operand::DataBank, Index::Y},
    ModeName{"Absolute_Long", Syntax::AbsoluteLong, Operand::Long},
    ModeName{"Absolute_Long_Indexed_with_X", Syntax::AbsoluteLongX, Operand::Long, Index::X},
    // Only jumps take these: JMP ($1234) and JML [$1234] read their
    // pointer in bank 00, JMP ($1234,X) and JSR ($1234,X) in the program bank.
    ModeName{"Absolute_Indirect", Syntax::AbsoluteIndirect, Operand::BankZero, Index::None,
             Pointer::Short},
    ModeName{"Absolute_Indirect_Long", Syntax::AbsoluteIndirectLong, Operand::BankZero, Index::None,
             Pointer::Long},
    ModeName{"Absolute_Indexed_Indirect", Syntax::AbsoluteIndexedIndirect, Operand::ProgramBank,
             Index::X, Pointer::Short},
    ModeName{"Stack_Relative", Syntax::StackRelative, Operand::StackRelative},
    ModeName{"Stack_Relative_Indirect_Indexed_with_Y", Syntax::StackRelativeIndirectY,
             Operand::StackRelative, Index::Y, Pointer::Short},
    ModeName{"Program_Counter_Relative", Syntax::Relative, Operand::Relative},
    ModeName{"Program_Counter_Relative_Long", Syntax::RelativeLong, Operand::RelativeLong},
    ModeName{"Block_Move", Syntax::BlockMove, Operand::BlockMove},
    ModeName{"Stack_(Interrupt)", Syntax::Signature, Operand::Immediate},
    ModeName{"Stack_(Push)", Syntax::Implied},
    ModeName{"Stack_(Pull)", Syntax::Implied},
    ModeName{"Stack_(RTS)", Syntax::Implied},
    ModeName{"Stack_(RTL)", Syntax::Implied},
    ModeName{"Stack_(RTI)", Syntax::Implied},
    ModeName{"Stack_(Absolute)", Syntax::Absolute, Operand::DataBank},
    ModeName{"Stack_(Direct_Page_Indirect)", Syntax::DirectPageIndirect, Operand::DirectPage,
             Index::None, Pointer::Short},
    ModeName{"Stack_(Program_Counter_Relative_Long)", Syntax::RelativeLong, Operand::RelativeLong},
};

/// What a mnemonic does, whatever its mode. Its memory access holds where
/// the mode names memory: ASL $12 changes memory, ASL A does not.
struct Meaning {
    // Compared exactly against the record's mnemonic field.
    std::string_view mnemonic;
    Flow flow = Flow::Next;
    // The access a memory operand would get. `readRecord` drops it for immediate, implied and
    // accumulator modes.
    MemoryAccess access = MemoryAccess::None;
    Register reg = Register::None;
    Operation operation = Operation::Other;
    Flags flags = Flags::None;
    // What the trace follows in registers and the stack; most rows leave it `None`.
    Effect effect = Effect::None;
};

// Every mnemonic of the 65816, in the order of the alphabet.
constexpr std::array kMeanings = {
    Meaning{.mnemonic = "ADC",
            .access = MemoryAccess::Read,
            .reg = Register::A,
            .flags = Flags::CarryFromResult,
            .effect = Effect::ChangesA},
    Meaning{.mnemonic = "AND", .access = MemoryAccess::Read, .reg = Register::A},
    Meaning{.mnemonic = "ASL",
            .access = MemoryAccess::ReadModifyWrite,
            .flags = Flags::CarryFromResult,
            .effect = Effect::ShiftLeft},
    Meaning{.mnemonic = "BCC", .flow = Flow::Branch, .effect = Effect::IfCarryClear},
    Meaning{.mnemonic = "BCS", .flow = Flow::Branch, .effect = Effect::IfCarrySet},
    Meaning{.mnemonic = "BEQ", .flow = Flow::Branch},
    Meaning{.mnemonic = "BIT",
            .access = MemoryAccess::Read,
            .reg = Register::A,
            .operation = Operation::Test},
    Meaning{.mnemonic = "BMI", .flow = Flow::Branch},
    Meaning{.mnemonic = "BNE", .flow = Flow::Branch},
    Meaning{.mnemonic = "BPL", .flow = Flow::Branch},
    Meaning{.mnemonic = "BRA", .flow = Flow::Jump},
    Meaning{.mnemonic = "BRK", .flow = Flow::Stop},
    Meaning{.mnemonic = "BRL", .flow = Flow::Jump},
    Meaning{.mnemonic = "BVC", .flow = Flow::Branch},
    Meaning{.mnemonic = "BVS", .flow = Flow::Branch},
    Meaning{.mnemonic = "CLC", .flags = Flags::ClearCarry},
    Meaning{.mnemonic = "CLD"},
    Meaning{.mnemonic = "CLI"},
    Meaning{.mnemonic = "CLV"},
    Meaning{.mnemonic = "CMP",
            .access = MemoryAccess::Read,
            .reg = Register::A,
            .operation = Operation::Compare,
            .flags = Flags::CarryFromResult},
    Meaning{.mnemonic = "COP"},
    Meaning{.mnemonic = "CPX",
            .access = MemoryAccess::Read,
            .reg = Register::X,
            .operation = Operation::Compare,
            .flags = Flags::CarryFromResult},
    Meaning{.mnemonic = "CPY",
            .access = MemoryAccess::Read,
            .reg = Register::Y,
            .operation = Operation::Compare,
            .flags = Flags::CarryFromResult},
    Meaning{.mnemonic = "DEC", .access = MemoryAccess::ReadModifyWrite, .effect = Effect::ChangesA},
    Meaning{.mnemonic = "DEX", .effect = Effect::ChangesX},
    Meaning{.mnemonic = "DEY", .effect = Effect::ChangesY},
    Meaning{.mnemonic = "EOR",
            .access = MemoryAccess::Read,
            .reg = Register::A,
            .effect = Effect::ChangesA},
    Meaning{.mnemonic = "INC", .access = MemoryAccess::ReadModifyWrite, .effect = Effect::ChangesA},
    Meaning{.mnemonic = "INX", .effect = Effect::ChangesX},
    Meaning{.mnemonic = "INY", .effect = Effect::ChangesY},
    Meaning{.mnemonic = "JML", .flow = Flow::Jump},
    Meaning{.mnemonic = "JMP", .flow = Flow::Jump},
    Meaning{.mnemonic = "JSL", .flow = Flow::Call},
    Meaning{.mnemonic = "JSR", .flow = Flow::Call},
    Meaning{.mnemonic = "LDA",
            .access = MemoryAccess::Read,
            .reg = Register::A,
            .operation = Operation::Load},
    Meaning{.mnemonic = "LDX",
            .access = MemoryAccess::Read,
            .reg = Register::X,
            .operation = Operation::Load},
    Meaning{.mnemonic = "LDY",
            .access = MemoryAccess::Read,
            .reg = Register::Y,
            .operation = Operation::Load},
    Meaning{.mnemonic = "LSR",
            .access = MemoryAccess::ReadModifyWrite,
            .flags = Flags::CarryFromResult,
            .effect = Effect::ShiftRight},
    Meaning{.mnemonic = "MVN", .access = MemoryAccess::Copy, .effect = Effect::ChangesAll},
    Meaning{.mnemonic = "MVP", .access = MemoryAccess::Copy, .effect = Effect::ChangesAll},
    Meaning{.mnemonic = "NOP"},
    Meaning{.mnemonic = "ORA",
            .access = MemoryAccess::Read,
            .reg = Register::A,
            .effect = Effect::ChangesA},
    Meaning{.mnemonic = "PEA", .effect = Effect::PushAddress},
    Meaning{.mnemonic = "PEI", .effect = Effect::PushAddress},
    Meaning{.mnemonic = "PER", .effect = Effect::PushAddress},
    Meaning{.mnemonic = "PHA", .effect = Effect::PushA},
    Meaning{.mnemonic = "PHB", .effect = Effect::PushDataBank},
    Meaning{.mnemonic = "PHD", .effect = Effect::PushDirectPage},
    Meaning{.mnemonic = "PHK", .effect = Effect::PushProgramBank},
    Meaning{.mnemonic = "PHP", .flags = Flags::Push},
    Meaning{.mnemonic = "PHX", .effect = Effect::PushX},
    Meaning{.mnemonic = "PHY", .effect = Effect::PushY},
    Meaning{.mnemonic = "PLA", .effect = Effect::PullA},
    Meaning{.mnemonic = "PLB", .effect = Effect::PullDataBank},
    Meaning{.mnemonic = "PLD", .effect = Effect::PullDirectPage},
    Meaning{.mnemonic = "PLP", .flags = Flags::Pull},
    Meaning{.mnemonic = "PLX", .effect = Effect::PullX},
    Meaning{.mnemonic = "PLY", .effect = Effect::PullY},
    Meaning{.mnemonic = "REP", .flags = Flags::Clear},
    Meaning{.mnemonic = "ROL",
            .access = MemoryAccess::ReadModifyWrite,
            .flags = Flags::CarryFromResult,
            .effect = Effect::ChangesA},
    Meaning{.mnemonic = "ROR",
            .access = MemoryAccess::ReadModifyWrite,
            .flags = Flags::CarryFromResult,
            .effect = Effect::ChangesA},
    Meaning{.mnemonic = "RTI", .flow = Flow::Return, .effect = Effect::ReturnInterrupt},
    Meaning{.mnemonic = "RTL", .flow = Flow::Return, .effect = Effect::ReturnLong},
    Meaning{.mnemonic = "RTS", .flow = Flow::Return},
    Meaning{.mnemonic = "SBC",
            .access = MemoryAccess::Read,
            .reg = Register::A,
            .flags = Flags::CarryFromResult,
            .effect = Effect::ChangesA},
    Meaning{.mnemonic = "SEC", .flags = Flags::SetCarry},
    Meaning{.mnemonic = "SED"},
    Meaning{.mnemonic = "SEI"},
    Meaning{.mnemonic = "SEP", .flags = Flags::Set},
    Meaning{.mnemonic = "STA",
            .access = MemoryAccess::Write,
            .reg = Register::A,
            .operation = Operation::Store},
    Meaning{.mnemonic = "STP", .flow = Flow::Stop},
    Meaning{.mnemonic = "STX",
            .access = MemoryAccess::Write,
            .reg = Register::X,
            .operation = Operation::Store},
    Meaning{.mnemonic = "STY",
            .access = MemoryAccess::Write,
            .reg = Register::Y,
            .operation = Operation::Store},
    Meaning{.mnemonic = "STZ",
            .access = MemoryAccess::Write,
            .reg = Register::Zero,
            .operation = Operation::Store},
    Meaning{.mnemonic = "TAX", .effect = Effect::AToX},
    Meaning{.mnemonic = "TAY", .effect = Effect::AToY},
    Meaning{.mnemonic = "TCD"},
    Meaning{.mnemonic = "TCS"},
    Meaning{.mnemonic = "TDC", .effect = Effect::ChangesA},
    Meaning{.mnemonic = "TRB", .access = MemoryAccess::ReadModifyWrite, .reg = Register::A},
    Meaning{.mnemonic = "TSB", .access = MemoryAccess::ReadModifyWrite, .reg = Register::A},
    Meaning{.mnemonic = "TSC", .effect = Effect::ChangesA},
    Meaning{.mnemonic = "TSX", .effect = Effect::ChangesX},
    Meaning{.mnemonic = "TXA", .effect = Effect::XToA},
    Meaning{.mnemonic = "TXS"},
    Meaning{.mnemonic = "TXY", .effect = Effect::XToY},
    Meaning{.mnemonic = "TYA", .effect = Effect::YToA},
    Meaning{.mnemonic = "TYX", .effect = Effect::YToX},
    Meaning{.mnemonic = "WAI", .effect = Effect::Wait},
    Meaning{.mnemonic = "WDM"},
    Meaning{.mnemonic = "XBA", .effect = Effect::SwapA},
    Meaning{.mnemonic = "XCE", .flags = Flags::ExchangeCarry},
};

/// The row of `rows` whose `key` is `name`.
template <class Row, std::size_t N>
const Row* rowNamed(const std::array<Row, N>& rows, std::string_view name,
                    std::string_view Row::*key)
{
    // A linear scan where the first match wins; each table is small and is searched once per
    // record.
    for (const Row& row : rows) {
        if (row.*key == name) {
            return &row;
        }
    }
    // No row matches, so `readRecord` reports the name as unknown.
    return nullptr;
}

// Accepts exactly two hex digits in either case. "A9" gives 0xA9; "A", "A9F" or "G1" give none.
std::optional<std::uint8_t> hexByte(std::string_view two)
{
    if (two.size() != 2) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : two) {
        // Shifts the earlier digit up a nibble before adding the next: "A9" gives 0xA, then 0xA9.
        value <<= 4U;
        if (c >= '0' && c <= '9') {
            value |= static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            value |= static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            value |= static_cast<unsigned>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
    }
    return static_cast<std::uint8_t>(value);
}

/// One record, "A9LDAImmediate@2*#", into `info`; the reason it cannot be.
std::optional<std::string> readRecord(std::string_view record, std::uint8_t& opcode,
                                      OpcodeInfo& info)
{
    const opsrecord::Fields fields = opsrecord::split(record);
    // The record's key must be exactly the two-digit opcode.
    const std::optional<std::uint8_t> op = hexByte(fields.key);
    if (!op) {
        return "no opcode at the start of a record";
    }
    // The opcode is written before the later checks. On failure `fromOps` returns at once without
    // using it.
    opcode = *op;
    const Meaning* meaning = rowNamed(kMeanings, fields.mnemonic, &Meaning::mnemonic);
    if (!meaning) {
        return "a mnemonic this program does not know: " + std::string(fields.mnemonic);
    }
    const ModeName* mode = rowNamed(kModes, fields.mode, &ModeName::name);
    if (!mode) {
        return "an addressing mode this program does not know: " + std::string(fields.mode);
    }
    // Reads the 1-4 byte length and the marks saying it grows with a 16-bit accumulator or 16-bit
    // index registers.
    const std::optional<opsrecord::Length> length = opsrecord::readLength(fields.bytes);
    if (!length) {
        return "no length from 1 to 4 with a mark this program knows";
    }
    // These are views into the record, and so into the text passed to `fromOps`, which must
    // outlive the set.
    info.mnemonic = fields.mnemonic;
    info.mode = fields.mode;
    info.syntax = mode->syntax;
    info.length = length->bytes;
    info.longerIfM16 = length->longerIfM16;
    info.longerIfX16 = length->longerIfX16;
    info.flow = meaning->flow;
    // `ASL A` (accumulator, operand `None`) gets no memory access, while `ASL $12` (direct page)
    // keeps `ReadModifyWrite`. `LDA #$03` (immediate) gets none. Pushes and pulls are implied, so
    // they get none too.
    const bool namesMemory = mode->operand != Operand::None && mode->operand != Operand::Immediate;
    info.access = namesMemory ? meaning->access : MemoryAccess::None;
    info.reg = meaning->reg;
    info.operation = meaning->operation;
    info.flags = meaning->flags;
    info.effect = meaning->effect;
    // A jump's or call's absolute target is in the bank it runs in.
    info.operand =
        mode->operand == Operand::DataBank && (info.flow == Flow::Jump || info.flow == Flow::Call)
            ? Operand::ProgramBank
            : mode->operand;
    info.index = mode->index;
    info.pointer = mode->pointer;
    return std::nullopt;
}

} // namespace

Result<InstructionSet> InstructionSet::fromOps(std::string_view opsText)
{
    InstructionSet set;
    // Marks each opcode filled so a second record for it is rejected.
    std::array<bool, 256> seen{};
    std::size_t count = 0;
    tokenlookup::TextTokens tokens(opsText);
    // Reads records until the text has no more tokens.
    while (const std::optional<std::string_view> record = tokens.next()) {
        std::uint8_t opcode = 0;
        OpcodeInfo info;
        if (std::optional<std::string> why = readRecord(*record, opcode, info)) {
            // The message shows the record up to its '#'. When there is none, `find` gives `npos`
            // and the whole record is shown.
            return failed("ops.txt: " + *why + " (" +
                          std::string(record->substr(0, record->find('#'))) + ")");
        }
        // The first two characters of a record are its opcode's hex digits, which `readRecord` has
        // just parsed.
        if (seen[opcode]) {
            return failed("ops.txt: opcode " + std::string(record->substr(0, 2)) + " twice");
        }
        seen[opcode] = true;
        set.m_opcodes[opcode] = info;
        ++count;
    }
    // Duplicates were refused, so 256 records fill every slot exactly once. Fewer leave gaps; more
    // cannot pass the duplicate check.
    if (count != 256) {
        return failed("ops.txt: " + std::to_string(count) + " opcodes, not 256");
    }
    return set;
}

const InstructionSet& InstructionSet::bundled()
{
    // The bundled table is checked by the tests; a build with a broken one
    // would fail them.
    static const InstructionSet set = [] {
        Result<InstructionSet> read = fromOps(bundled::opsText());
        // If the bundled text fails to read, the set falls back to all-default entries: every
        // opcode implied, one byte long, with an empty mnemonic. The static local is built once,
        // on the first call.
        return read ? read.value() : InstructionSet{};
    }();
    return set;
}

} // namespace codeforge::disasm
