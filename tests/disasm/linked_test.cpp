// The trace of small 65816 programs assembled with ca65 and linked with
// ld65 into LoRom images, checked byte by byte against the linker's debug
// file: which offsets start an instruction, and how long each is. One
// program per way code is reached (jump tables, pointers, pushed returns,
// pointers only data holds) and one per fault the trace once had.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/trace.h"
#include "tests/named_rows.h"

namespace codeforge::disasm {
namespace {

using codeforge::testing::rowName;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What ld65's debug file tells of a program.
struct Linked {
    std::vector<std::uint8_t> rom;
    std::map<std::uint32_t, std::uint32_t> instructions; ///< file offset -> length
    std::map<std::string, std::uint32_t> symbols;        ///< name -> bus address
};

/// The value of `key` in a record's "key=value,..." fields.
std::optional<std::string> field(const std::string& fields, const std::string& key)
{
    std::istringstream in(fields);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.rfind(key + "=", 0) == 0) {
            return item.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

std::uint32_t number(const std::string& text)
{
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 0));
}

Linked readLinked(const std::string& name)
{
    const std::string base = std::string(CODEFORGE_ASM_DIR) + "/" + name;
    Linked linked;
    const std::string image = readFile(base + ".sfc");
    linked.rom.assign(image.begin(), image.end());
    std::map<std::uint32_t, std::uint32_t> segmentOffset; // id -> file offset
    struct Span {
        std::uint32_t seg, start, size;
        bool data;
    };
    std::map<std::uint32_t, Span> spans;
    std::vector<std::uint32_t> lineSpans;
    std::istringstream text(readFile(base + ".dbg"));
    std::string line;
    while (std::getline(text, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        const std::string kind = line.substr(0, tab);
        const std::string fields = line.substr(tab + 1);
        if (kind == "seg") {
            if (const auto offset = field(fields, "ooffs")) {
                segmentOffset[number(*field(fields, "id"))] = number(*offset);
            }
        } else if (kind == "span") {
            spans[number(*field(fields, "id"))] = {
                number(*field(fields, "seg")), number(*field(fields, "start")),
                number(*field(fields, "size")), field(fields, "type").has_value()};
        } else if (kind == "line") {
            // Lines of a macro's expansion (type 2) are the vectors' words.
            const auto ids = field(fields, "span");
            if (ids && !field(fields, "type")) {
                std::istringstream list(*ids);
                std::string id;
                while (std::getline(list, id, '+')) {
                    lineSpans.push_back(number(id));
                }
            }
        } else if (kind == "sym") {
            if (const auto value = field(fields, "val")) {
                std::string symbol = *field(fields, "name");
                linked.symbols[symbol.substr(1, symbol.size() - 2)] = number(*value);
            }
        }
    }
    for (const std::uint32_t id : lineSpans) {
        const Span& span = spans.at(id);
        const auto segment = segmentOffset.find(span.seg);
        if (!span.data && span.size > 0 && segment != segmentOffset.end()) {
            linked.instructions[segment->second + span.start] = span.size;
        }
    }
    return linked;
}

/// How the trace did against the linker.
struct Figures {
    std::size_t instructions = 0;
    std::size_t traced = 0;          ///< at the right offset with the right length
    std::size_t candidates = 0;      ///< kept as candidates, at the right offset and length
    std::size_t wrongTraced = 0;     ///< traced starts that are no instruction's, or misread
    std::size_t wrongCandidates = 0; ///< the same for candidates
};

std::uint32_t lengthAt(const CodeMap& map, const std::vector<std::uint8_t>& rom,
                       std::uint32_t offset)
{
    return InstructionSet::bundled()[rom[offset]].lengthWith(map.m(offset) != Width::Bits16,
                                                             map.x(offset) != Width::Bits16);
}

Figures compare(const CodeMap& map, const Linked& linked)
{
    Figures figures;
    figures.instructions = linked.instructions.size();
    for (std::uint32_t offset = 0; offset < linked.rom.size(); ++offset) {
        const bool traced = map.use(offset) == ByteUse::Opcode;
        const bool candidate = map.candidate(offset);
        if (!traced && !candidate) {
            continue;
        }
        const auto found = linked.instructions.find(offset);
        const bool right = found != linked.instructions.end() &&
                           found->second == lengthAt(map, linked.rom, offset);
        if (traced) {
            ++(right ? figures.traced : figures.wrongTraced);
        } else {
            ++(right ? figures.candidates : figures.wrongCandidates);
        }
    }
    return figures;
}

struct ShapeRow {
    const char* name;
    const char* program;
    std::size_t candidates; ///< instructions expected as candidates rather than traced
};

class LinkedProgram : public ::testing::TestWithParam<ShapeRow> {};

TEST_P(LinkedProgram, TraceMatchesTheLinkerByteByByte)
{
    const ShapeRow& row = GetParam();
    const Linked linked = readLinked(row.program);
    ASSERT_EQ(linked.rom.size(), 0x10000U);
    ASSERT_FALSE(linked.instructions.empty());
    const CodeMap map = traceCode(linked.rom, Mapping::LoRom);
    const Figures figures = compare(map, linked);
    std::cout << row.program << ": " << figures.instructions << " instructions, " << figures.traced
              << " traced ("
              << (100.0 * static_cast<double>(figures.traced) /
                  static_cast<double>(figures.instructions))
              << " %), " << figures.candidates << " candidates, " << figures.wrongTraced
              << " wrong traced starts, " << figures.wrongCandidates << " wrong candidate starts\n";
    EXPECT_EQ(figures.wrongTraced, 0U);
    EXPECT_EQ(figures.wrongCandidates, 0U);
    EXPECT_EQ(figures.traced, figures.instructions - row.candidates);
    EXPECT_EQ(figures.candidates, row.candidates);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LinkedProgram,
    ::testing::Values(ShapeRow{"jump tables with and without guards", "tables", 0},
                      ShapeRow{"pointers in RAM from immediates and tables, long and in ROM",
                               "pointers", 0},
                      ShapeRow{"pushed returns and an RTS table", "push", 0},
                      ShapeRow{"code only pointers reach", "candidates", 15},
                      ShapeRow{"the old faults", "faults", 0},
                      ShapeRow{"widths nobody knows", "guess", 0}),
    rowName<ShapeRow>);

/// The ROM offset of a program's label.
std::uint32_t offsetOf(const Linked& linked, const std::string& label)
{
    return romOffset(Mapping::LoRom, linked.symbols.at(label), linked.rom.size()).value();
}

TEST(LinkedTrace, TablesAreDataAndTheirTargetsSaySo)
{
    const Linked linked = readLinked("tables");
    const CodeMap map = traceCode(linked.rom, Mapping::LoRom);
    const std::uint32_t states = offsetOf(linked, "states");
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(map.use(states + i), ByteUse::Data) << i;
    }
    // The AND #3 bounds the table at four entries; the table after the
    // unguarded one ends where its words stop pointing at code.
    EXPECT_EQ(map.use(offsetOf(linked, "modes") + 8), ByteUse::Opcode);
    EXPECT_EQ(map.use(offsetOf(linked, "tiles")), ByteUse::Unreached);
    EXPECT_TRUE(map.throughTable(offsetOf(linked, "stateB")));
    EXPECT_EQ(map.tableOf(offsetOf(linked, "stateB") + 2), linked.symbols.at("states"));
    EXPECT_FALSE(map.throughTable(offsetOf(linked, "main")));
    const std::vector<ListedInstruction> lines =
        listAround(map, linked.rom, linked.symbols.at("freeB"), 0, 0);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].through, linked.symbols.at("free"));
    EXPECT_EQ(map.counts().unresolved, 0U);
}

TEST(LinkedTrace, TheOldFaults)
{
    const Linked linked = readLinked("faults");
    const CodeMap map = traceCode(linked.rom, Mapping::LoRom);
    // PHA of $30 then PLP: 8-bit registers, known; the next PLP pulls
    // what PHP pushed at 16 bits.
    const std::uint32_t pulled = offsetOf(linked, "pulled");
    EXPECT_EQ(map.m(pulled), Width::Bits8);
    EXPECT_EQ(map.x(pulled), Width::Bits8);
    EXPECT_TRUE(map.sure(pulled));
    const std::uint32_t restored = offsetOf(linked, "restored");
    EXPECT_EQ(map.m(restored), Width::Bits16);
    EXPECT_TRUE(map.sure(restored));
    // BRK goes on after its signature byte: the handler returns with RTI.
    EXPECT_EQ(map.use(offsetOf(linked, "afterbrk")), ByteUse::Opcode);
    // The NMI handler runs with the widths of the WAI loop: LDX #$8A50.
    EXPECT_EQ(map.x(offsetOf(linked, "nmi")), Width::Bits16);
    // The code JML $818000 reaches runs in bank 81, not 01.
    EXPECT_EQ(map.runAddress(offsetOf(linked, "waitloop")), 0x818000U);
    EXPECT_EQ(map.runAddress(offsetOf(linked, "reset")), 0x008000U);
}

TEST(LinkedTrace, KnownWidthsWinOverGuessesAndAGuessMakesNoBrk)
{
    const Linked linked = readLinked("guess");
    const CodeMap map = traceCode(linked.rom, Mapping::LoRom);
    const std::uint32_t shared = offsetOf(linked, "shared");
    EXPECT_EQ(map.m(shared), Width::Bits16);
    EXPECT_TRUE(map.sure(shared));
    // The IRQ handler's LDX reads as three bytes: two would make a BRK of its third.
    const std::uint32_t load = offsetOf(linked, "irq") + 3;
    EXPECT_EQ(map.use(load), ByteUse::Opcode);
    EXPECT_EQ(map.x(load), Width::Bits16);
    EXPECT_FALSE(map.sure(load));
}

TEST(LinkedTrace, CandidatesSayWhereTheirPointerIs)
{
    const Linked linked = readLinked("candidates");
    const CodeMap map = traceCode(linked.rom, Mapping::LoRom);
    const std::uint32_t hidden = offsetOf(linked, "hidden");
    ASSERT_TRUE(map.candidate(hidden));
    const CodeCandidate* found = map.candidateOf(hidden + 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->offset, hidden);
    EXPECT_TRUE(found->fromCode);
    EXPECT_GE(found->confidence, 70);
    const CodeCandidate* handler = map.candidateOf(offsetOf(linked, "handlerB"));
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->fromCode);
    EXPECT_EQ(handler->pointer, linked.symbols.at("handlers") + 2);
    // Tile data after a return is neither traced nor a candidate.
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t at = offsetOf(linked, "tiles") + i;
        EXPECT_EQ(map.use(at), ByteUse::Unreached) << i;
        EXPECT_FALSE(map.candidate(at)) << i;
    }
    const std::vector<ListedInstruction> lines =
        listAround(map, linked.rom, linked.symbols.at("hidden"), 0, 1);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1].how, ListedInstruction::How::Candidate);
    EXPECT_EQ(assemblyText(lines[1].instruction), "LDX #$0010");
}

} // namespace
} // namespace codeforge::disasm
