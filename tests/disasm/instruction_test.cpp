// The opcode table the disassembler uses against data/ops.txt read here on
// its own, and every addressing mode written as assemblers write it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/instruction.h"
#include "disasm/instructionset.h"
#include "tests/named_rows.h"

namespace codeforge::disasm {
namespace {

using codeforge::testing::rowName;

std::string opsFile()
{
    std::ifstream in(std::filesystem::path(CODEFORGE_SOURCE_DIR) / "data" / "ops.txt",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InstructionSet, EveryLengthUnderEveryWidthIsTheTablesOwn)
{
    const std::string ops = opsFile();
    ASSERT_FALSE(ops.empty());
    const InstructionSet& set = InstructionSet::bundled();
    std::istringstream lines(ops);
    int records = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            continue;
        }
        ++records;
        const auto opcode = static_cast<std::uint8_t>(std::stoul(line.substr(0, 2), nullptr, 16));
        const std::string bytes = line.substr(line.find('@') + 1);
        const int length = bytes[0] - '0';
        const bool plusM =
            bytes.find("*#") != std::string::npos && bytes.find("**") == std::string::npos;
        const bool plusX = bytes.find('+') != std::string::npos;
        const OpcodeInfo& op = set[opcode];
        EXPECT_EQ(op.mnemonic, line.substr(2, 3)) << line;
        EXPECT_EQ(op.mode, line.substr(5, line.find('@') - 5)) << line;
        for (const bool m8 : {true, false}) {
            for (const bool x8 : {true, false}) {
                const int expected = length + (plusM && !m8 ? 1 : 0) + (plusX && !x8 ? 1 : 0);
                EXPECT_EQ(op.lengthWith(m8, x8), expected) << line << " m8 " << m8 << " x8 " << x8;
            }
        }
    }
    EXPECT_EQ(records, 256);
    // What the 65816 is known to do, whatever the table says.
    EXPECT_EQ(set[0xA9].lengthWith(false, true), 3);  // LDA #$1234
    EXPECT_EQ(set[0xA2].lengthWith(true, false), 3);  // LDX #$1234
    EXPECT_EQ(set[0xC2].lengthWith(false, false), 2); // REP #$30 stays 2
    EXPECT_EQ(set[0x22].length, 4);                   // JSL
    EXPECT_EQ(set[0x00].length, 2);                   // BRK and its signature byte
}

TEST(InstructionSet, RefusesABrokenTable)
{
    const std::string ops = opsFile();
    EXPECT_TRUE(InstructionSet::fromOps(ops));
    const std::string noFirst = ops.substr(ops.find('\n') + 1);
    EXPECT_EQ(InstructionSet::fromOps(noFirst).message(), "ops.txt: 255 opcodes, not 256");
    EXPECT_NE(
        InstructionSet::fromOps(ops + "00BRKStack_(Interrupt)@2**#\n").message().find("twice"),
        std::string::npos);
    std::string odd = ops;
    odd.replace(odd.find("Implied"), 7, "Impliet");
    EXPECT_NE(InstructionSet::fromOps(odd).message().find("Impliet"), std::string::npos);
}

struct TextRow {
    const char* name;
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
    Widths widths;
    std::string text;
    std::optional<std::uint32_t> target;
};

class Text : public ::testing::TestWithParam<TextRow> {};

TEST_P(Text, IsWrittenAsAssemblersWriteIt)
{
    const TextRow& row = GetParam();
    const Instruction in = decode(InstructionSet::bundled(), row.address, row.bytes, row.widths);
    EXPECT_TRUE(in.complete);
    EXPECT_EQ(in.length, row.bytes.size());
    EXPECT_EQ(assemblyText(in), row.text);
    EXPECT_EQ(in.target, row.target);
}

constexpr Widths k8{true, true};
constexpr Widths k16{false, false};
constexpr std::uint32_t kAt = 0x808000;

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

TEST(Decode, BytesRunningOutLeaveItIncomplete)
{
    const std::vector<std::uint8_t> bytes = {0x22, 0x00, 0x80};
    const Instruction in = decode(InstructionSet::bundled(), kAt, bytes, k8);
    EXPECT_FALSE(in.complete);
    EXPECT_EQ(in.length, 4);
    EXPECT_EQ(assemblyText(in), "JSL ...");
    EXPECT_FALSE(in.target);
}

} // namespace
} // namespace codeforge::disasm
