// The opcode table the disassembler uses against data/ops.txt read here on
// its own and as the Details text reads it, what each opcode does, and every
// addressing mode written as assemblers write it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/codewriter.h"
#include "disasm/instruction.h"
#include "disasm/instructionset.h"
#include "opcodes/opcodetable.h"
#include "tests/named_rows.h"

namespace codeforge::disasm {
namespace {

using codeforge::testing::rowName;

// Reads the named file from the data folder of the source tree whole and in binary, so its bytes
// arrive untranslated. A file that cannot be opened inserts no characters and yields an empty
// string, which is why the first test asserts that ops.txt is not empty.
std::string dataFile(const char* name)
{
    std::ifstream in(std::filesystem::path(CODEFORGE_SOURCE_DIR) / "data" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string opsFile()
{
    // ops.txt feeds both InstructionSet::fromOps and OpcodeTable::fromContents in these tests, so
    // one text checks both readers.
    return dataFile("ops.txt");
}

// Parses each ops.txt record independently of InstructionSet. Two hex digits give the opcode,
// three letters the mnemonic, and the text up to '@' the mode; after '@' comes a bytes field. With
// the BRK record used below, "00BRKStack_(Interrupt)@2**#", that is opcode 0x00, BRK, mode
// "Stack_(Interrupt)" and base length 2.
TEST(InstructionSet, EveryLengthUnderEveryWidthIsTheTablesOwn)
{
    const std::string ops = opsFile();
    ASSERT_FALSE(ops.empty());
    const InstructionSet& set = InstructionSet::bundled();
    std::istringstream lines(ops);
    int records = 0;
    // Blank lines are skipped and kept out of the record count checked after the loop.
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            continue;
        }
        ++records;
        const auto opcode = static_cast<std::uint8_t>(std::stoul(line.substr(0, 2), nullptr, 16));
        // Everything after the first '@' is the bytes field, and its first character is the base
        // length as one decimal digit.
        const std::string bytes = line.substr(line.find('@') + 1);
        const int length = bytes[0] - '0';
        // A field holding "*#" but no "**" grows by one byte when M is 16 bits. "2**#" holds "**",
        // so BRK stays at 2 at every width.
        const bool plusM =
            bytes.find("*#") != std::string::npos && bytes.find("**") == std::string::npos;
        // A '+' anywhere in the field adds one byte when X is 16 bits.
        const bool plusX = bytes.find('+') != std::string::npos;
        const OpcodeInfo& op = set[opcode];
        EXPECT_EQ(op.mnemonic, line.substr(2, 3)) << line;
        // The mode is compared with underscores kept, exactly as the file spells it.
        EXPECT_EQ(op.mode, line.substr(5, line.find('@') - 5)) << line;
        // All four width pairs are checked. true means that register is 8 bits, so an extra byte
        // comes only from a false.
        for (const bool m8 : {true, false}) {
            for (const bool x8 : {true, false}) {
                // Worked example: a record with length 2 and a lone "*#" expects 2 with m8 and 3
                // without, whatever x8 is; with a '+' as well and both false, it expects 4.
                const int expected = length + (plusM && !m8 ? 1 : 0) + (plusX && !x8 ? 1 : 0);
                EXPECT_EQ(op.lengthWith(m8, x8), expected) << line << " m8 " << m8 << " x8 " << x8;
            }
        }
    }
    // Exactly 256 non-blank records. fromOps refuses duplicates, as the next test shows.
    EXPECT_EQ(records, 256);
    // What the 65816 is known to do, whatever the table says.
    EXPECT_EQ(set[0xA9].lengthWith(false, true), 3);  // LDA #$1234
    // Clearing x8 alone widens LDX #, while the accumulator stays 8 bits.
    EXPECT_EQ(set[0xA2].lengthWith(true, false), 3);  // LDX #$1234
    // REP takes a one-byte flag mask, so even with both registers at 16 bits its length stays 2.
    EXPECT_EQ(set[0xC2].lengthWith(false, false), 2); // REP #$30 stays 2
    // length is the base length with no widths applied: the opcode plus a three-byte address.
    EXPECT_EQ(set[0x22].length, 4);                   // JSL
    // BRK's length counts the signature byte after it, giving 2 rather than 1.
    EXPECT_EQ(set[0x00].length, 2);                   // BRK and its signature byte
}

// Each case corrupts a copy of the real text. fromOps gives a result that tests true on success
// and otherwise carries a message naming the fault.
TEST(InstructionSet, RefusesABrokenTable)
{
    const std::string ops = opsFile();
    EXPECT_TRUE(InstructionSet::fromOps(ops));
    // Cutting everything up to the first newline drops one record, leaving 255.
    const std::string noFirst = ops.substr(ops.find('\n') + 1);
    EXPECT_EQ(InstructionSet::fromOps(noFirst).message(), "ops.txt: 255 opcodes, not 256");
    // Appending a second 0x00 record makes 257 records, but the message must speak of the
    // duplicate ("twice") rather than the count.
    EXPECT_NE(
        InstructionSet::fromOps(ops + "00BRKStack_(Interrupt)@2**#\n").message().find("twice"),
        std::string::npos);
    std::string odd = ops;
    // Only the first "Implied" is misspelled, and the unknown mode must be quoted in the message.
    odd.replace(odd.find("Implied"), 7, "Impliet");
    EXPECT_NE(InstructionSet::fromOps(odd).message().find("Impliet"), std::string::npos);
    std::string unknown = ops;
    // Only the first LDA becomes LDQ, and the unknown mnemonic must be quoted in the message.
    unknown.replace(unknown.find("LDA"), 3, "LDQ");
    EXPECT_NE(InstructionSet::fromOps(unknown).message().find("LDQ"), std::string::npos);
}

// Rebuilds, from InstructionSet's own fields, the head of the Details text that OpcodeTable gives
// for each opcode. Both readers therefore have to agree on every record of the same ops.txt.
TEST(InstructionSet, ReadsEachRecordAsTheDetailsTextShowsIt)
{
    const std::string ops = opsFile();
    // value() is taken directly because the previous test shows that the unchanged text is
    // accepted.
    const InstructionSet set = InstructionSet::fromOps(ops).value();
    const OpcodeTable details = OpcodeTable::fromContents(ops, dataFile("mnems.txt"));
    for (unsigned opcode = 0; opcode < 256; ++opcode) {
        const OpcodeInfo& op = set[static_cast<std::uint8_t>(opcode)];
        // The key is byteText's rendering of the opcode, which is also what details() looks up.
        const std::string key(byteText(static_cast<std::uint8_t>(opcode)).view());
        // Key, mnemonic, mode and bytes, a line each, then the description.
        std::string lines = key;
        lines.append("\r\n").append(op.mnemonic).append("\r\n");
        // Underscores in the mode become spaces in the Details text, so "Stack_(Interrupt)" reads
        // "Stack (Interrupt)".
        for (const char c : op.mode) {
            lines += c == '_' ? ' ' : c;
        }
        // Only the base length appears here, never a width-dependent length.
        lines.append("\r\n").append(std::to_string(op.length));
        // Only a prefix is compared because the description follows the length.
        EXPECT_TRUE(details.details(key).starts_with(lines)) << lines;
    }
}

// What each opcode does, as the table says it. Unnamed columns hold their
// first value (Next, None, Other).
struct MeaningRow {
    // Each row's name is handed to rowName, the name generator of the instantiation below. The
    // other fields default to the first value of their enum, so a row lists only the columns that
    // differ.
    const char* name = "";
    std::uint8_t opcode = 0;
    Flow flow = Flow::Next;
    MemoryAccess access = MemoryAccess::None;
    Register reg = Register::None;
    Operation operation = Operation::Other;
    Operand operand = Operand::None;
    Index index = Index::None;
    Pointer pointer = Pointer::None;
    Flags flags = Flags::None;
};

class Meaning : public ::testing::TestWithParam<MeaningRow> {};

// All eight columns are compared, so a column a row leaves out asserts its default. For example,
// "ASL A changes no memory" also asserts MemoryAccess::None and Register::None.
TEST_P(Meaning, IsTheInstructionsOwn)
{
    const MeaningRow& row = GetParam();
    const OpcodeInfo& op = InstructionSet::bundled()[row.opcode];
    EXPECT_EQ(op.flow, row.flow);
    EXPECT_EQ(op.access, row.access);
    EXPECT_EQ(op.reg, row.reg);
    EXPECT_EQ(op.operation, row.operation);
    EXPECT_EQ(op.operand, row.operand);
    EXPECT_EQ(op.index, row.index);
    EXPECT_EQ(op.pointer, row.pointer);
    EXPECT_EQ(op.flags, row.flags);
}

// Rows pair near-identical forms to pin the differences: immediate LDA and BIT read no memory
// while absolute ones read the data bank. Absolute JMP and JSR use the program bank but JMP
// ($1234) uses bank zero. BRK stops where COP, WAI and WDM go on. ADC, with no operation given,
// must be Operation::Other.
INSTANTIATE_TEST_SUITE_P(
    Opcodes, Meaning,
    ::testing::Values(
        // Loads, stores and compares, and the register each works with.
        MeaningRow{.name = "LDA # reads no memory",
                   .opcode = 0xA9,
                   .reg = Register::A,
                   .operation = Operation::Load,
                   .operand = Operand::Immediate},
        MeaningRow{.name = "LDA $1234 reads the data bank",
                   .opcode = 0xAD,
                   .access = MemoryAccess::Read,
                   .reg = Register::A,
                   .operation = Operation::Load,
                   .operand = Operand::DataBank},
        MeaningRow{.name = "LDX $12,Y",
                   .opcode = 0xB6,
                   .access = MemoryAccess::Read,
                   .reg = Register::X,
                   .operation = Operation::Load,
                   .operand = Operand::DirectPage,
                   .index = Index::Y},
        MeaningRow{.name = "LDY $12,X",
                   .opcode = 0xB4,
                   .access = MemoryAccess::Read,
                   .reg = Register::Y,
                   .operation = Operation::Load,
                   .operand = Operand::DirectPage,
                   .index = Index::X},
        MeaningRow{.name = "STA $7E0DBE,X",
                   .opcode = 0x9F,
                   .access = MemoryAccess::Write,
                   .reg = Register::A,
                   .operation = Operation::Store,
                   .operand = Operand::Long,
                   .index = Index::X},
        MeaningRow{.name = "STX $1234",
                   .opcode = 0x8E,
                   .access = MemoryAccess::Write,
                   .reg = Register::X,
                   .operation = Operation::Store,
                   .operand = Operand::DataBank},
        MeaningRow{.name = "STY $12",
                   .opcode = 0x84,
                   .access = MemoryAccess::Write,
                   .reg = Register::Y,
                   .operation = Operation::Store,
                   .operand = Operand::DirectPage},
        MeaningRow{.name = "STZ stores zero",
                   .opcode = 0x9C,
                   .access = MemoryAccess::Write,
                   .reg = Register::Zero,
                   .operation = Operation::Store,
                   .operand = Operand::DataBank},
        MeaningRow{.name = "CMP ($12),Y reads through a pointer",
                   .opcode = 0xD1,
                   .access = MemoryAccess::Read,
                   .reg = Register::A,
                   .operation = Operation::Compare,
                   .operand = Operand::DirectPage,
                   .index = Index::Y,
                   .pointer = Pointer::Short,
                   .flags = Flags::CarryFromResult},
        MeaningRow{.name = "CPX #",
                   .opcode = 0xE0,
                   .reg = Register::X,
                   .operation = Operation::Compare,
                   .operand = Operand::Immediate,
                   .flags = Flags::CarryFromResult},
        MeaningRow{.name = "BIT # reads no memory",
                   .opcode = 0x89,
                   .reg = Register::A,
                   .operation = Operation::Test,
                   .operand = Operand::Immediate},
        MeaningRow{.name = "BIT $1234 reads it",
                   .opcode = 0x2C,
                   .access = MemoryAccess::Read,
                   .reg = Register::A,
                   .operation = Operation::Test,
                   .operand = Operand::DataBank},
        MeaningRow{.name = "LDA ($12,X): X before the pointer",
                   .opcode = 0xA1,
                   .access = MemoryAccess::Read,
                   .reg = Register::A,
                   .operation = Operation::Load,
                   .operand = Operand::DirectPage,
                   .index = Index::X,
                   .pointer = Pointer::Short},
        MeaningRow{.name = "ADC [$12]",
                   .opcode = 0x67,
                   .access = MemoryAccess::Read,
                   .reg = Register::A,
                   .operand = Operand::DirectPage,
                   .pointer = Pointer::Long,
                   .flags = Flags::CarryFromResult},
        MeaningRow{.name = "LDA ($03,S),Y",
                   .opcode = 0xB3,
                   .access = MemoryAccess::Read,
                   .reg = Register::A,
                   .operation = Operation::Load,
                   .operand = Operand::StackRelative,
                   .index = Index::Y,
                   .pointer = Pointer::Short},
        // Memory changed in place, and copied.
        MeaningRow{.name = "TSB $12",
                   .opcode = 0x04,
                   .access = MemoryAccess::ReadModifyWrite,
                   .reg = Register::A,
                   .operand = Operand::DirectPage},
        MeaningRow{.name = "TRB $1234",
                   .opcode = 0x1C,
                   .access = MemoryAccess::ReadModifyWrite,
                   .reg = Register::A,
                   .operand = Operand::DataBank},
        MeaningRow{.name = "INC $1234,X",
                   .opcode = 0xFE,
                   .access = MemoryAccess::ReadModifyWrite,
                   .operand = Operand::DataBank,
                   .index = Index::X},
        MeaningRow{.name = "ROR $12",
                   .opcode = 0x66,
                   .access = MemoryAccess::ReadModifyWrite,
                   .operand = Operand::DirectPage,
                   .flags = Flags::CarryFromResult},
        MeaningRow{
            .name = "ASL A changes no memory", .opcode = 0x0A, .flags = Flags::CarryFromResult},
        MeaningRow{.name = "MVN",
                   .opcode = 0x54,
                   .access = MemoryAccess::Copy,
                   .operand = Operand::BlockMove},
        MeaningRow{.name = "MVP",
                   .opcode = 0x44,
                   .access = MemoryAccess::Copy,
                   .operand = Operand::BlockMove},
        // Pushed addresses, read nowhere.
        MeaningRow{.name = "PEA", .opcode = 0xF4, .operand = Operand::DataBank},
        MeaningRow{.name = "PEI",
                   .opcode = 0xD4,
                   .operand = Operand::DirectPage,
                   .pointer = Pointer::Short},
        MeaningRow{.name = "PER", .opcode = 0x62, .operand = Operand::RelativeLong},
        // Where control goes.
        MeaningRow{
            .name = "BNE", .opcode = 0xD0, .flow = Flow::Branch, .operand = Operand::Relative},
        MeaningRow{.name = "BRA", .opcode = 0x80, .flow = Flow::Jump, .operand = Operand::Relative},
        MeaningRow{
            .name = "BRL", .opcode = 0x82, .flow = Flow::Jump, .operand = Operand::RelativeLong},
        MeaningRow{.name = "JMP $8000 in the program bank",
                   .opcode = 0x4C,
                   .flow = Flow::Jump,
                   .operand = Operand::ProgramBank},
        MeaningRow{.name = "JMP ($1234): pointer in bank 00",
                   .opcode = 0x6C,
                   .flow = Flow::Jump,
                   .operand = Operand::BankZero,
                   .pointer = Pointer::Short},
        MeaningRow{.name = "JMP ($1234,X): table in the program bank",
                   .opcode = 0x7C,
                   .flow = Flow::Jump,
                   .operand = Operand::ProgramBank,
                   .index = Index::X,
                   .pointer = Pointer::Short},
        MeaningRow{
            .name = "JML $C08000", .opcode = 0x5C, .flow = Flow::Jump, .operand = Operand::Long},
        MeaningRow{.name = "JML [$1234]",
                   .opcode = 0xDC,
                   .flow = Flow::Jump,
                   .operand = Operand::BankZero,
                   .pointer = Pointer::Long},
        MeaningRow{.name = "JSR $8000 in the program bank",
                   .opcode = 0x20,
                   .flow = Flow::Call,
                   .operand = Operand::ProgramBank},
        MeaningRow{.name = "JSR ($1234,X)",
                   .opcode = 0xFC,
                   .flow = Flow::Call,
                   .operand = Operand::ProgramBank,
                   .index = Index::X,
                   .pointer = Pointer::Short},
        MeaningRow{.name = "JSL", .opcode = 0x22, .flow = Flow::Call, .operand = Operand::Long},
        MeaningRow{.name = "RTS", .opcode = 0x60, .flow = Flow::Return},
        MeaningRow{.name = "RTL", .opcode = 0x6B, .flow = Flow::Return},
        MeaningRow{.name = "RTI", .opcode = 0x40, .flow = Flow::Return},
        MeaningRow{
            .name = "BRK stops", .opcode = 0x00, .flow = Flow::Stop, .operand = Operand::Immediate},
        MeaningRow{.name = "COP goes on", .opcode = 0x02, .operand = Operand::Immediate},
        MeaningRow{.name = "STP stops", .opcode = 0xDB, .flow = Flow::Stop},
        MeaningRow{.name = "WAI goes on", .opcode = 0xCB},
        MeaningRow{.name = "WDM: its byte read by nothing", .opcode = 0x42},
        MeaningRow{.name = "NOP", .opcode = 0xEA},
        // The flags the trace follows.
        MeaningRow{
            .name = "REP", .opcode = 0xC2, .operand = Operand::Immediate, .flags = Flags::Clear},
        MeaningRow{
            .name = "SEP", .opcode = 0xE2, .operand = Operand::Immediate, .flags = Flags::Set},
        MeaningRow{.name = "CLC", .opcode = 0x18, .flags = Flags::ClearCarry},
        MeaningRow{.name = "SEC", .opcode = 0x38, .flags = Flags::SetCarry},
        MeaningRow{.name = "XCE", .opcode = 0xFB, .flags = Flags::ExchangeCarry},
        MeaningRow{.name = "PHP", .opcode = 0x08, .flags = Flags::Push},
        MeaningRow{.name = "PLP", .opcode = 0x28, .flags = Flags::Pull}),
    rowName<MeaningRow>);

// Scans all 256 opcodes in ascending order, so the comparison with a sorted list also checks that
// nothing else qualifies. PEI has a short pointer but no jump flow, and it must stay out.
TEST(InstructionSet, FourJumpsReadTheirTargetFromAPointer)
{
    const InstructionSet& set = InstructionSet::bundled();
    std::vector<unsigned> indirect;
    for (unsigned opcode = 0; opcode < 256; ++opcode) {
        if (set[static_cast<std::uint8_t>(opcode)].jumpsIndirectly()) {
            indirect.push_back(opcode);
        }
    }
    // JMP ($1234), JMP ($1234,X), JML [$1234], JSR ($1234,X).
    EXPECT_EQ(indirect, (std::vector<unsigned>{0x6C, 0x7C, 0xDC, 0xFC}));
}

// Each row gives one instruction's bytes at a bus address, the widths to decode with, and the
// expected text and target.
struct TextRow {
    const char* name;
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
    // The first member is M's 8-bit flag and the second X's. {true, false} is what makes LDX #
    // three bytes in the rows below.
    Widths widths;
    std::string text;
    // Empty for operands that name no fixed address, such as data-bank absolutes, pointers,
    // immediates and block moves.
    std::optional<std::uint32_t> target;
};

class Text : public ::testing::TestWithParam<TextRow> {};

TEST_P(Text, IsWrittenAsAssemblersWriteIt)
{
    const TextRow& row = GetParam();
    // decode takes exactly the row's bytes, so a complete result with a matching length shows that
    // the bytes cover one whole instruction and nothing more.
    const Instruction in = decode(InstructionSet::bundled(), row.address, row.bytes, row.widths);
    EXPECT_TRUE(in.complete);
    EXPECT_EQ(in.length, row.bytes.size());
    EXPECT_EQ(assemblyText(in), row.text);
    EXPECT_EQ(in.target, row.target);
}

// Both registers 8 bits.
constexpr Widths k8{true, true};
// Both registers 16 bits.
constexpr Widths k16{false, false};
// Bank 0x80, offset 0x8000; relative and program-bank targets take their bank from it.
constexpr std::uint32_t kAt = 0x808000;

// Worked targets: BRA $10 at 0x808000 gives 0x808000+2+0x10 = 0x808012. BNE $FE is -2 and lands
// back on 0x808000. At 0x80FFF0, 0x80FFF2+0x7F would be 0x810071 but the branch stays in bank 80,
// giving 0x800071. BRL 0x7FFD wraps 0x818003... to 0x800000. PER adds 3+0x0010 to give 0x808013.
// MVN's bytes 7F 7E are printed as $7E,$7F.
INSTANTIATE_TEST_SUITE_P(
    Modes, Text,
    ::testing::Values(
        TextRow{"implied", kAt, {0xEA}, k8, "NOP", {}},
        TextRow{"WDM and its byte", kAt, {0x42, 0x01}, k8, "WDM #$01", {}},
        TextRow{"accumulator", kAt, {0x0A}, k8, "ASL A", {}},
        TextRow{"immediate 8 bits", kAt, {0xA9, 0x03}, k8, "LDA #$03", {}},
        TextRow{"immediate 16 bits", kAt, {0xA9, 0x34, 0x12}, k16, "LDA #$1234", {}},
        TextRow{
            "index immediate follows X", kAt, {0xA2, 0x34, 0x12}, {true, false}, "LDX #$1234", {}},
        TextRow{"REP is 8 bits at any width", kAt, {0xC2, 0x30}, k16, "REP #$30", {}},
        TextRow{"BRK's signature", kAt, {0x00, 0x7F}, k8, "BRK #$7F", {}},
        TextRow{"direct page", kAt, {0xA5, 0x12}, k8, "LDA $12", {}},
        TextRow{"direct page,X", kAt, {0xB5, 0x12}, k8, "LDA $12,X", {}},
        TextRow{"direct page,Y", kAt, {0xB6, 0x12}, k8, "LDX $12,Y", {}},
        TextRow{"direct page indirect", kAt, {0xB2, 0x12}, k8, "LDA ($12)", {}},
        TextRow{"direct page indexed indirect", kAt, {0xA1, 0x12}, k8, "LDA ($12,X)", {}},
        TextRow{"direct page indirect indexed", kAt, {0xB1, 0x12}, k8, "LDA ($12),Y", {}},
        TextRow{"direct page indirect long", kAt, {0xA7, 0x12}, k8, "LDA [$12]", {}},
        TextRow{"direct page indirect long,Y", kAt, {0xB7, 0x12}, k8, "LDA [$12],Y", {}},
        TextRow{"absolute: data bank, no target", kAt, {0x8D, 0xBE, 0x0D}, k8, "STA $0DBE", {}},
        TextRow{"absolute,X", kAt, {0xBD, 0x34, 0x12}, k8, "LDA $1234,X", {}},
        TextRow{"absolute,Y", kAt, {0xB9, 0x34, 0x12}, k8, "LDA $1234,Y", {}},
        TextRow{"absolute long", kAt, {0x8F, 0xBE, 0x0D, 0x7E}, k8, "STA $7E0DBE", 0x7E0DBE},
        TextRow{"absolute long,X", kAt, {0xBF, 0x00, 0x80, 0xC0}, k8, "LDA $C08000,X", 0xC08000},
        TextRow{
            "JMP absolute stays in the bank", kAt, {0x4C, 0x34, 0x92}, k8, "JMP $9234", 0x809234},
        TextRow{"JSR absolute", kAt, {0x20, 0x00, 0x90}, k8, "JSR $9000", 0x809000},
        TextRow{"JML long", kAt, {0x5C, 0x00, 0x80, 0xC1}, k8, "JML $C18000", 0xC18000},
        TextRow{"JMP indirect", kAt, {0x6C, 0x34, 0x12}, k8, "JMP ($1234)", {}},
        TextRow{"JML indirect long", kAt, {0xDC, 0x34, 0x12}, k8, "JML [$1234]", {}},
        TextRow{"JMP indexed indirect", kAt, {0x7C, 0x34, 0x12}, k8, "JMP ($1234,X)", {}},
        TextRow{"stack relative", kAt, {0xA3, 0x12}, k8, "LDA $12,S", {}},
        TextRow{"stack relative indirect,Y", kAt, {0xB3, 0x12}, k8, "LDA ($12,S),Y", {}},
        TextRow{"branch forward", kAt, {0x80, 0x10}, k8, "BRA $8012", 0x808012},
        TextRow{"branch back", kAt, {0xD0, 0xFE}, k8, "BNE $8000", 0x808000},
        TextRow{"branch wraps in its bank", 0x80FFF0, {0x80, 0x7F}, k8, "BRA $0071", 0x800071},
        TextRow{"BRL", kAt, {0x82, 0xFD, 0x7F}, k8, "BRL $0000", 0x800000},
        TextRow{"PER", kAt, {0x62, 0x10, 0x00}, k8, "PER $8013", 0x808013},
        TextRow{"PEA", kAt, {0xF4, 0x34, 0x12}, k8, "PEA $1234", {}},
        TextRow{"PEI", kAt, {0xD4, 0x12}, k8, "PEI ($12)", {}},
        TextRow{"MVN: source bank first", kAt, {0x54, 0x7F, 0x7E}, k8, "MVN $7E,$7F", {}}),
    rowName<TextRow>);

// JSL needs four bytes and gets three.
TEST(Decode, BytesRunningOutLeaveItIncomplete)
{
    const std::vector<std::uint8_t> bytes = {0x22, 0x00, 0x80};
    const Instruction in = decode(InstructionSet::bundled(), kAt, bytes, k8);
    EXPECT_FALSE(in.complete);
    // length stays the instruction's full length rather than the bytes read, and the text shows
    // "..." in place of the operand. No target is given, though JSL's long operand would give one.
    EXPECT_EQ(in.length, 4);
    EXPECT_EQ(assemblyText(in), "JSL ...");
    EXPECT_FALSE(in.target);
}

} // namespace
} // namespace codeforge::disasm
