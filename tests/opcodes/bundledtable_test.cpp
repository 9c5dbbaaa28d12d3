// Whole-table facts of the ops.txt / mnems.txt pair that ships with Codeforge.
// The files are read here with a plain stream, independently of the lookup.

#include "opcodes/opcodetable.h"
#include "opcodes/opdetails.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace codeforge {
namespace {

// CODEFORGE_SOURCE_DIR is a compile-time definition, so the tests read the data files in the
// source tree.
const std::filesystem::path kDataDir = std::filesystem::path(CODEFORGE_SOURCE_DIR) / "data";

std::vector<std::string> fileLines(const std::string& name)
{
    // Binary mode keeps a trailing '\r'. The whitespace test then rejects CR LF files instead of
    // having the stream strip the '\r'. A missing file gives no lines, which shows up as a wrong
    // record count.
    std::ifstream in(kDataDir / name, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

struct Record {
    // The fixed-column parts of one ops.txt line: two hex digits of key, three letters of
    // mnemonic, then the mode, and the bytes field between '@' and '#'.
    std::string key, mnemonic, mode, bytes;
};

// One record per line: KEY MNEMONIC Mode_With_Underscores @ BYTES #
std::vector<Record> opsRecords()
{
    // Cuts each line at fixed columns and at its '@' and '#'. "A9LDAImmediate@2*#" gives key "A9",
    // mnemonic "LDA", mode "Immediate" and bytes "2*".
    std::vector<Record> records;
    for (const std::string& line : fileLines("ops.txt")) {
        const std::size_t at = line.find('@');
        const std::size_t hash = line.find('#');
        // The check fails the test but goes on reading. It is stricter than the skip below,
        // because it also requires '#' to be the last character.
        EXPECT_TRUE(at != std::string::npos && hash == line.size() - 1 && at >= 5 && at < hash)
            << line;
        // Skips only lines the substr calls could not cut. A skipped line leaves fewer than 256
        // records, which the count assertions then report.
        if (at == std::string::npos || hash == std::string::npos || at < 5 || hash < at) {
            continue;
        }
        records.push_back({line.substr(0, 2), line.substr(2, 3), line.substr(5, at - 5),
                           line.substr(at + 1, hash - at - 1)});
    }
    return records;
}

// Two uppercase hex digits, the form of the keys: 10 gives "0A".
std::string hexByte(int value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// Instruction length for each addressing mode name used in ops.txt.
const std::map<std::string, int> kModeLength = {
    {"Implied", 1},
    {"Accumulator", 1},
    {"Immediate", 2},
    {"Absolute", 3},
    {"Absolute_Indexed_with_X", 3},
    {"Absolute_Indexed_with_Y", 3},
    {"Absolute_Long", 4},
    {"Absolute_Long_Indexed_with_X", 4},
    {"Absolute_Indirect", 3},
    {"Absolute_Indirect_Long", 3},
    {"Absolute_Indexed_Indirect", 3},
    {"Direct_Page", 2},
    {"Direct_Page_Indexed_with_X", 2},
    {"Direct_Page_Indexed_with_Y", 2},
    {"Direct_Page_Indirect", 2},
    {"Direct_Page_Indirect_Long", 2},
    {"Direct_Page_Indexed_Indirect_with_X", 2},
    {"Direct_Page_Indirect_Indexed_with_Y", 2},
    {"Direct_Page_Indirect_Long_Indexed_with_Y", 2},
    {"Stack_Relative", 2},
    {"Stack_Relative_Indirect_Indexed_with_Y", 2},
    {"Program_Counter_Relative", 2},
    {"Program_Counter_Relative_Long", 3},
    {"Block_Move", 3},
    {"Stack_(Push)", 1},
    {"Stack_(Pull)", 1},
    {"Stack_(RTI)", 1},
    {"Stack_(RTS)", 1},
    {"Stack_(RTL)", 1},
    {"Stack_(Interrupt)", 2},
    {"Stack_(Absolute)", 3},
    {"Stack_(Direct_Page_Indirect)", 2},
    {"Stack_(Program_Counter_Relative_Long)", 3},
};

TEST(BundledOps, HasAll256KeysInOrder)
{
    const std::vector<Record> records = opsRecords();
    // Records are indexed by opcode value in the tests below, so the count must be 256 and each
    // key must sit at its own index.
    ASSERT_EQ(records.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(records[static_cast<std::size_t>(i)].key, hexByte(i));
    }
}

TEST(BundledOps, NoTokenOver255AndNoWhitespaceInside)
{
    for (const char* name : {"ops.txt", "mnems.txt"}) {
        for (const std::string& line : fileLines(name)) {
            EXPECT_LE(line.size(), 255u) << name << ": " << line;
            // Any blank, including a '\r' from a CR LF line ending, fails the line.
            EXPECT_EQ(line.find_first_of(" \t\r\v\f"), std::string::npos) << name << ": " << line;
        }
    }
}

TEST(BundledOps, LengthsMatchTheAddressingModes)
{
    // Every mode must be in kModeLength. The first bytes character must be the digit of that
    // length, for example '4' for Absolute_Long.
    for (const Record& r : opsRecords()) {
        const auto mode = kModeLength.find(r.mode);
        ASSERT_NE(mode, kModeLength.end()) << r.key << " mode " << r.mode;
        // WDM takes a second byte that no addressing mode explains.
        const int length = r.mnemonic == "WDM" ? 2 : mode->second;
        ASSERT_FALSE(r.bytes.empty()) << r.key;
        EXPECT_EQ(r.bytes[0], static_cast<char>('0' + length))
            << r.key << " " << r.mnemonic << " " << r.mode;
        // The bytes line is shown as it stands ("_" is not a blank there), so
        // it holds the length and its mark only.
        EXPECT_TRUE(r.bytes.size() == 1 || r.bytes.substr(1) == "*" || r.bytes.substr(1) == "+" ||
                    r.bytes.substr(1) == "**")
            << r.key << " bytes " << r.bytes;
    }
}

TEST(BundledOps, MarksWhereTheyBelong)
{
    const std::set<std::string> memoryImmediates = {"ORA", "AND", "EOR", "ADC",
                                                    "BIT", "LDA", "CMP", "SBC"};
    const std::set<std::string> indexImmediates = {"CPX", "CPY", "LDX", "LDY"};
    int m = 0;
    int x = 0;
    int interrupts = 0;
    for (const Record& r : opsRecords()) {
        const bool immediate = r.mode == "Immediate";
        // Takes the record's own first character as expected, so this test checks only the mark;
        // the length digit is checked above.
        std::string expected = r.bytes.substr(0, 1);
        if (immediate && memoryImmediates.contains(r.mnemonic)) {
            expected += "*";
            ++m;
        } else if (immediate && indexImmediates.contains(r.mnemonic)) {
            expected += "+";
            ++x;
        } else if (r.mnemonic == "BRK" || r.mnemonic == "COP") {
            expected += "**";
            ++interrupts;
        }
        EXPECT_EQ(r.bytes, expected) << r.key << " " << r.mnemonic;
    }
    // These exact counts catch an opcode gaining or losing a mark, even when the mark itself is of
    // the right kind.
    EXPECT_EQ(m, 8);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(interrupts, 2);
}

// The eight accumulator operations sit in the columns 1, 3, 5, 7, 9, D and F
// of row pairs 0/1, 2/3, ... E/F, with the same addressing mode per column;
// 89 is BIT #, since STA has no immediate form.
TEST(BundledOps, AccumulatorGroupFollowsTheOpcodeMatrix)
{
    // Indexed by row pair: pair 0 (rows 0 and 1) is ORA, and pair 7 (rows E and F) is SBC.
    const char* const group[8] = {"ORA", "AND", "EOR", "ADC", "STA", "LDA", "CMP", "SBC"};
    const std::map<int, std::string> evenRow = {{0x1, "Direct_Page_Indexed_Indirect_with_X"},
                                                {0x3, "Stack_Relative"},
                                                {0x5, "Direct_Page"},
                                                {0x7, "Direct_Page_Indirect_Long"},
                                                {0x9, "Immediate"},
                                                {0xD, "Absolute"},
                                                {0xF, "Absolute_Long"}};
    const std::map<int, std::string> oddRow = {{0x1, "Direct_Page_Indirect_Indexed_with_Y"},
                                               {0x2, "Direct_Page_Indirect"},
                                               {0x3, "Stack_Relative_Indirect_Indexed_with_Y"},
                                               {0x5, "Direct_Page_Indexed_with_X"},
                                               {0x7, "Direct_Page_Indirect_Long_Indexed_with_Y"},
                                               {0x9, "Absolute_Indexed_with_Y"},
                                               {0xD, "Absolute_Indexed_with_X"},
                                               {0xF, "Absolute_Long_Indexed_with_X"}};
    const std::vector<Record> records = opsRecords();
    ASSERT_EQ(records.size(), 256u);
    for (int pair = 0; pair < 8; ++pair) {
        for (int odd = 0; odd < 2; ++odd) {
            for (const auto& [column, mode] : odd ? oddRow : evenRow) {
                // For example pair 2 (EOR), odd row, column D gives (2 × 2 + 1) × 16 + 13 = 0x5D,
                // which must be EOR with Absolute_Indexed_with_X.
                const int opcode = (pair * 2 + odd) * 16 + column;
                const Record& r = records[static_cast<std::size_t>(opcode)];
                // 0x89 is pair 4 (STA), even row, column 9. Only its mnemonic is checked, because
                // BIT takes this slot.
                if (opcode == 0x89) {
                    EXPECT_EQ(r.mnemonic, "BIT");
                    continue;
                }
                EXPECT_EQ(r.mnemonic, group[pair]) << r.key;
                EXPECT_EQ(r.mode, mode) << r.key;
            }
        }
    }
}

struct Spot {
    // The name is used both for printing and as the GoogleTest name of the row. The other fields
    // are the expected key, mnemonic, mode and bytes.
    const char* name;
    const char* key;
    const char* mnemonic;
    const char* mode;
    const char* bytes;
};

// Lets failure messages show the row by its name rather than by its raw fields.
std::ostream& operator<<(std::ostream& out, const Spot& s)
{
    return out << s.name;
}

// Names the test after its row.
std::string rowName(const ::testing::TestParamInfo<Spot>& row)
{
    // Used unchanged as the test name; the names in the table use only lowercase letters and
    // underscores, which GoogleTest accepts.
    return row.param.name;
}

class BundledSpots : public ::testing::TestWithParam<Spot> {};

// Opcodes outside the regular groups, checked one by one.
TEST_P(BundledSpots, Record)
{
    const Spot& s = GetParam();
    const std::vector<Record> records = opsRecords();
    ASSERT_EQ(records.size(), 256u);
    // The hex key is turned into an index, which relies on records sitting in key order (checked
    // by HasAll256KeysInOrder).
    const Record& r = records[std::stoul(s.key, nullptr, 16)];
    EXPECT_EQ(r.mnemonic, s.mnemonic);
    EXPECT_EQ(r.mode, s.mode);
    EXPECT_EQ(r.bytes, s.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Bundled, BundledSpots,
    ::testing::Values(
        Spot{"brk", "00", "BRK", "Stack_(Interrupt)", "2**"},
        Spot{"cop", "02", "COP", "Stack_(Interrupt)", "2**"},
        Spot{"tsb_direct", "04", "TSB", "Direct_Page", "2"},
        Spot{"asl_accumulator", "0A", "ASL", "Accumulator", "1"},
        Spot{"phd", "0B", "PHD", "Stack_(Push)", "1"},
        Spot{"trb_absolute", "1C", "TRB", "Absolute", "3"},
        Spot{"inc_accumulator", "1A", "INC", "Accumulator", "1"},
        Spot{"tcs", "1B", "TCS", "Implied", "1"},
        Spot{"jsr_absolute", "20", "JSR", "Absolute", "3"},
        Spot{"jsl", "22", "JSL", "Absolute_Long", "4"},
        Spot{"bit_direct_x", "34", "BIT", "Direct_Page_Indexed_with_X", "2"},
        Spot{"rti", "40", "RTI", "Stack_(RTI)", "1"}, Spot{"wdm", "42", "WDM", "Implied", "2"},
        Spot{"mvp", "44", "MVP", "Block_Move", "3"}, Spot{"phk", "4B", "PHK", "Stack_(Push)", "1"},
        Spot{"jmp_absolute", "4C", "JMP", "Absolute", "3"},
        Spot{"mvn", "54", "MVN", "Block_Move", "3"},
        Spot{"jml_long", "5C", "JML", "Absolute_Long", "4"},
        Spot{"rts", "60", "RTS", "Stack_(RTS)", "1"},
        Spot{"per", "62", "PER", "Stack_(Program_Counter_Relative_Long)", "3"},
        Spot{"stz_direct", "64", "STZ", "Direct_Page", "2"},
        Spot{"rtl", "6B", "RTL", "Stack_(RTL)", "1"},
        Spot{"jmp_indirect", "6C", "JMP", "Absolute_Indirect", "3"},
        Spot{"ply", "7A", "PLY", "Stack_(Pull)", "1"},
        Spot{"jmp_indexed_indirect", "7C", "JMP", "Absolute_Indexed_Indirect", "3"},
        Spot{"bra", "80", "BRA", "Program_Counter_Relative", "2"},
        Spot{"brl", "82", "BRL", "Program_Counter_Relative_Long", "3"},
        Spot{"bit_immediate", "89", "BIT", "Immediate", "2*"},
        Spot{"phb", "8B", "PHB", "Stack_(Push)", "1"},
        Spot{"stx_direct_y", "96", "STX", "Direct_Page_Indexed_with_Y", "2"},
        Spot{"txy", "9B", "TXY", "Implied", "1"},
        Spot{"stz_absolute_x", "9E", "STZ", "Absolute_Indexed_with_X", "3"},
        Spot{"ldy_immediate", "A0", "LDY", "Immediate", "2+"},
        Spot{"ldx_immediate", "A2", "LDX", "Immediate", "2+"},
        Spot{"lda_immediate", "A9", "LDA", "Immediate", "2*"},
        Spot{"plb", "AB", "PLB", "Stack_(Pull)", "1"},
        Spot{"ldx_direct_y", "B6", "LDX", "Direct_Page_Indexed_with_Y", "2"},
        Spot{"tyx", "BB", "TYX", "Implied", "1"},
        Spot{"ldx_absolute_y", "BE", "LDX", "Absolute_Indexed_with_Y", "3"},
        Spot{"cpy_immediate", "C0", "CPY", "Immediate", "2+"},
        Spot{"rep", "C2", "REP", "Immediate", "2"}, Spot{"wai", "CB", "WAI", "Implied", "1"},
        Spot{"pei", "D4", "PEI", "Stack_(Direct_Page_Indirect)", "2"},
        Spot{"phx", "DA", "PHX", "Stack_(Push)", "1"}, Spot{"stp", "DB", "STP", "Implied", "1"},
        Spot{"jml_indirect", "DC", "JML", "Absolute_Indirect_Long", "3"},
        Spot{"cpx_immediate", "E0", "CPX", "Immediate", "2+"},
        Spot{"sep", "E2", "SEP", "Immediate", "2"}, Spot{"nop", "EA", "NOP", "Implied", "1"},
        Spot{"xba", "EB", "XBA", "Implied", "1"}, Spot{"pea", "F4", "PEA", "Stack_(Absolute)", "3"},
        Spot{"plx", "FA", "PLX", "Stack_(Pull)", "1"}, Spot{"xce", "FB", "XCE", "Implied", "1"},
        Spot{"jsr_indexed_indirect", "FC", "JSR", "Absolute_Indexed_Indirect", "3"},
        Spot{"sbc_long_x", "FF", "SBC", "Absolute_Long_Indexed_with_X", "4"}),
    rowName);

// Each mnems.txt line starts with a three-letter mnemonic, holds its only '%' as the last
// character and is more than 30 characters long. The set of mnemonics must have 92 entries and
// equal the set used in ops.txt, so neither file has one the other lacks.
TEST(BundledMnems, OneEntryForEachOfThe92Mnemonics)
{
    std::set<std::string> keys;
    for (const std::string& line : fileLines("mnems.txt")) {
        ASSERT_GE(line.size(), 5u) << line;
        EXPECT_TRUE(keys.insert(line.substr(0, 3)).second) << "twice: " << line;
        // find returns the first '%'. Being at size − 1 means no earlier '%' exists.
        EXPECT_EQ(line.find('%'), line.size() - 1) << line;
        EXPECT_GT(line.size(), 30u) << "description too short: " << line;
    }
    EXPECT_EQ(keys.size(), 92u);
    std::set<std::string> used;
    for (const Record& r : opsRecords()) {
        used.insert(r.mnemonic);
    }
    EXPECT_EQ(used, keys);
}

TEST(BundledPair, EveryOpcodeHasFullDetails)
{
    // The loaded table must give the same text as op2details for every key, so both ways of
    // reading the files agree.
    const OpcodeTable table = OpcodeTable::load(kDataDir);
    for (int i = 0; i < 256; ++i) {
        const std::string details = op2details(hexByte(i), kDataDir);
        // rfind with position 0 returns 0 only when details starts with the key followed by CR LF.
        EXPECT_EQ(details.rfind(hexByte(i) + "\r\n", 0), 0u) << details;
        EXPECT_EQ(details.find("Error"), std::string::npos) << details;
        EXPECT_EQ(details.find("not found"), std::string::npos) << details;
        EXPECT_EQ(table.details(hexByte(i)), details);
    }
}

// The window's Details box shows six lines of about 50 characters: four for
// the opcode (hex, mnemonic, addressing mode, bytes) and two for the
// description. So every description, laid out by op2details itself, must take
// at most two lines of at most 50 characters, or the user sees it cut off.
TEST(BundledPair, EveryDescriptionFitsTheDetailsBox)
{
    std::map<std::string, std::string> opcodeOf; // mnemonic -> its first opcode
    for (const Record& r : opsRecords()) {
        // emplace keeps the first key seen, so each mnemonic is checked through its lowest opcode.
        opcodeOf.emplace(r.mnemonic, r.key);
    }
    ASSERT_EQ(opcodeOf.size(), 92u);
    for (const auto& [mnemonic, key] : opcodeOf) {
        const std::string details = op2details(key, kDataDir);
        std::size_t start = 0;
        // Skips the four header lines by moving past each CR LF; start then points at the first
        // description character.
        for (int header = 0; header < 4 && start != std::string::npos; ++header) {
            start = details.find("\r\n", start);
            if (start != std::string::npos) {
                start += 2;
            }
        }
        ASSERT_NE(start, std::string::npos) << mnemonic << ": " << details;
        const std::string description = details.substr(start);
        EXPECT_FALSE(description.empty()) << mnemonic;
        std::vector<std::string> lines;
        // Splits on CR LF. A trailing CR LF would add an empty last line, which counts toward the
        // limit of two.
        for (std::size_t from = 0;;) {
            const std::size_t end = description.find("\r\n", from);
            lines.push_back(description.substr(from, end - from));
            if (end == std::string::npos) {
                break;
            }
            from = end + 2;
        }
        EXPECT_LE(lines.size(), 2u) << mnemonic << ": " << description;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 50u) << mnemonic << ": \"" << line << "\"";
        }
    }
}

TEST(BundledPair, LdaImmediate)
{
    const std::string details = op2details("A9", kDataDir);
    const std::string head = "A9\r\nLDA\r\nImmediate\r\n2*\r\n";
    ASSERT_EQ(details.rfind(head, 0), 0u) << details;
    EXPECT_GT(details.size(), head.size() + 20) << details;
    // A lowercase key must give exactly the same text as the uppercase one.
    EXPECT_EQ(op2details("a9", kDataDir), details);
}

} // namespace
} // namespace codeforge
