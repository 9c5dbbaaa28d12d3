// The instructions behind a RAM address in a hand-assembled routine: every
// addressing mode that writes 7E:0DBE, what reads it, and the patches that
// stop the write or change the value stored.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/find.h"
#include "disasm/trace.h"
#include "tests/disasm/loromimage.h"

namespace codeforge::disasm {
namespace {

// Reset at 8000: native mode, 8-bit registers, then the lives at 7E:0DBE
// set, taken and cleared in every way, a 16-bit store over them, and a
// store no path reaches after the endless loop.
const std::map<std::uint32_t, std::vector<std::uint8_t>> kLives = {
    {0x8000, {0x18}},                   // CLC
    {0x8001, {0xFB}},                   // XCE
    {0x8002, {0xE2, 0x30}},             // SEP #$30
    {0x8004, {0xA9, 0x03}},             // LDA #$03
    {0x8006, {0x8D, 0xBE, 0x0D}},       // STA $0DBE
    {0x8009, {0xCE, 0xBE, 0x0D}},       // DEC $0DBE
    {0x800C, {0x8F, 0xBE, 0x0D, 0x7E}}, // STA $7E0DBE
    {0x8010, {0x85, 0xBE}},             // STA $BE: 7E:0DBE only with D $0D00
    {0x8012, {0x9D, 0xB0, 0x0D}},       // STA $0DB0,X
    {0x8015, {0x8E, 0xBE, 0x0D}},       // STX $0DBE
    {0x8018, {0xAD, 0xBE, 0x0D}},       // LDA $0DBE
    {0x801B, {0x9C, 0xBE, 0x0D}},       // STZ $0DBE
    {0x801E, {0xC2, 0x20}},             // REP #$20
    {0x8020, {0x8D, 0xBD, 0x0D}},       // STA $0DBD: 16 bits, 0DBD and 0DBE
    {0x8023, {0x8D, 0xBF, 0x0D}},       // STA $0DBF: not it
    {0x8026, {0x80, 0xFE}},             // BRA $8026
    {0x8030, {0x8D, 0xBE, 0x0D}},       // STA $0DBE, not reached
};

struct Found {
    std::uint32_t address;
    std::string instruction;
    Reach reach;
    ListedInstruction::How how;
    friend bool operator==(const Found&, const Found&) = default;
};

std::vector<Found> found(const std::vector<AccessCandidate>& candidates)
{
    std::vector<Found> out;
    out.reserve(candidates.size());
    for (const AccessCandidate& c : candidates) {
        out.push_back(
            {c.line.instruction.address, assemblyText(c.line.instruction), c.reach, c.line.how});
    }
    return out;
}

class FindTest : public ::testing::Test {
protected:
    std::vector<std::uint8_t> rom = image(kLives, {{0xFFFC, 0x8000}});
    CodeMap map = traceCode(rom, Mapping::LoRom);
};

constexpr auto kSure = Reach::Sure;
constexpr auto kMay = Reach::May;
constexpr auto kTraced = ListedInstruction::How::Traced;
constexpr auto kNotReached = ListedInstruction::How::NotReached;

TEST_F(FindTest, EveryModeThatWritesTheAddress)
{
    // Those that surely write it first, then the indexed one that may. The
    // store after the endless loop is left out: the trace followed every
    // jump, so no path can reach it.
    const std::vector<Found> writes = {
        {0x8006, "STA $0DBE", kSure, kTraced},   {0x8009, "DEC $0DBE", kSure, kTraced},
        {0x800C, "STA $7E0DBE", kSure, kTraced}, {0x8015, "STX $0DBE", kSure, kTraced},
        {0x801B, "STZ $0DBE", kSure, kTraced},   {0x8020, "STA $0DBD", kSure, kTraced},
        {0x8012, "STA $0DB0,X", kMay, kTraced},
    };
    EXPECT_EQ(found(findAccesses(map, rom, 0x7E0DBE, {})), writes);
    EXPECT_EQ(searchAccesses(map, rom, 0x7E0DBE, {}).leftOut, 1U);
    // The low mirror is the same RAM.
    EXPECT_EQ(found(findAccesses(map, rom, 0x800DBE, {})), writes);
    // Every raw match when asked.
    std::vector<Found> all = writes;
    all.push_back({0x8030, "STA $0DBE", kSure, kNotReached});
    const FoundAccesses every = searchAccesses(map, rom, 0x7E0DBE, {.all = true});
    EXPECT_EQ(found(every.found), all);
    EXPECT_EQ(every.leftOut, 0U);

    // The direct page form counts once the direct page register is given.
    const std::vector<AccessCandidate> withDp =
        findAccesses(map, rom, 0x7E0DBE, {.access = Access::Writes, .directPage = 0x0D00});
    ASSERT_EQ(withDp.size(), writes.size() + 1);
    EXPECT_EQ(assemblyText(withDp[3].line.instruction), "STA $BE");
    EXPECT_EQ(withDp[3].why, "direct page $BE with D $0D00 is 7E:0DBE");
    EXPECT_EQ(findAccesses(map, rom, 0x7E0DBE, {})[6].why,
              "absolute $0DB0: low RAM, seen from banks 00-3F and 80-BF, indexed: reaches it when "
              "X is $0E");
}

TEST_F(FindTest, ReadsAndAddressesNoCodeReaches)
{
    // DEC reads what it writes; the indexed store is no read.
    const std::vector<Found> reads = {
        {0x8009, "DEC $0DBE", kSure, kTraced},
        {0x8018, "LDA $0DBE", kSure, kTraced},
    };
    EXPECT_EQ(found(findAccesses(map, rom, 0x7E0DBE, {.access = Access::Reads})), reads);
    // An address only the indexed store may reach.
    const std::vector<Found> indexed = {{0x8012, "STA $0DB0,X", kMay, kTraced}};
    EXPECT_EQ(found(findAccesses(map, rom, 0x7E0DC5, {})), indexed);
    // Not work RAM: nothing to find.
    EXPECT_TRUE(findAccesses(map, rom, 0x008000, {}).empty());
    EXPECT_TRUE(findAccesses(map, rom, 0x002100, {}).empty());
}

TEST_F(FindTest, PatchesThatStopTheWriteOrChangeTheValue)
{
    const std::vector<AccessCandidate> writes = findAccesses(map, rom, 0x7E0DBE, {});
    ASSERT_GE(writes.size(), 5U);
    const std::vector<Proposal> sta = proposals(writes[0], map, rom, 0x09);
    ASSERT_EQ(sta.size(), 3U);
    EXPECT_EQ(sta[0].what, "never write: BIT $0DBE in place of STA $0DBE (changes flags N, V, Z)");
    EXPECT_EQ(sta[0].patches, (std::vector<BytePatch>{{0x8006, 0x2C}}));
    EXPECT_EQ(
        sta[1].what,
        "never write: NOP over each of its 3 bytes (changes nothing else; one code per byte)");
    EXPECT_EQ(sta[1].patches,
              (std::vector<BytePatch>{{0x8006, 0xEA}, {0x8007, 0xEA}, {0x8008, 0xEA}}));
    EXPECT_EQ(sta[2].what, "store $09: LDA #$09 in place of LDA #$03");
    EXPECT_EQ(sta[2].patches, (std::vector<BytePatch>{{0x8005, 0x09}}));

    // Each mode gets a reading instruction of its own length.
    EXPECT_EQ(proposals(writes[1], map, rom, 0x09)[0].what,
              "never write: BIT $0DBE in place of DEC $0DBE (changes flags N, V, Z)");
    EXPECT_EQ(proposals(writes[2], map, rom, 0x09)[0].what,
              "never write: CMP $7E0DBE in place of STA $7E0DBE (changes flags N, Z, C)");
    EXPECT_EQ(proposals(writes[3], map, rom, 0x09)[0].patches,
              (std::vector<BytePatch>{{0x8015, 0xEC}})); // CPX $0DBE
    // No value asked for, or no immediate load before: no such proposal.
    EXPECT_EQ(proposals(writes[0], map, rom, std::nullopt).size(), 2U);
    EXPECT_EQ(proposals(writes[3], map, rom, 0x09).size(), 2U);
}

// Graphics-like bytes after a return, where 8D BE 0D reads as STA $0DBE
// among TSBs; and, behind a pointer in RAM the trace cannot read, a routine
// that runs into traced code.
const std::map<std::uint32_t, std::vector<std::uint8_t>> kGraphicsAfterReturn = {
    {0x8000, {0x18, 0xFB, 0xE2, 0x30}}, // CLC; XCE; SEP #$30
    {0x8004, {0xA9, 0x03}},             // LDA #$03
    {0x8006, {0x8D, 0xBE, 0x0D}},       // STA $0DBE
    {0x8009, {0x20, 0x05, 0x82}},       // JSR $8205
    {0x800C, {0x80, 0xFE}},             // BRA $800C
    {0x8205, {0x1A, 0x60}},             // INC A; RTS
    // TSB $00; STA $0DBE; TSB $00; TSB $0010; STA $0DBE; TSB $00
    {0x8207,
     {0x04, 0x00, 0x8D, 0xBE, 0x0D, 0x04, 0x00, 0x0C, 0x10, 0x00, 0x8D, 0xBE, 0x0D, 0x04, 0x00}},
};

std::map<std::uint32_t, std::vector<std::uint8_t>> withDispatch()
{
    auto code = kGraphicsAfterReturn;
    // A pointer in RAM that no code the trace reached stores: it ends there.
    code[0x800C] = {0x6C, 0x10, 0x00};                   // JMP ($0010)
    code[0x8050] = {0x00, 0x81};                         // the table: $8100
    code[0x8100] = {0xA9, 0x05, 0x8D, 0xBE, 0x0D, 0x60}; // LDA #$05; STA $0DBE; RTS
    code[0x8200] = {0xA9, 0x07, 0x8D, 0xBE, 0x0D};       // LDA #$07; STA $0DBE; into 8205
    return code;
}

TEST(FindRanking, NoIndirectJumpLeavesNoCandidateInUnreachedBytes)
{
    const std::vector<std::uint8_t> rom = image(kGraphicsAfterReturn, {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    ASSERT_FALSE(leftUnresolved(map));
    const FoundAccesses found = searchAccesses(map, rom, 0x7E0DBE, {});
    EXPECT_EQ(found.found.size(), 1U);
    EXPECT_EQ(found.found.at(0).line.instruction.address, 0x8006U);
    EXPECT_EQ(found.leftOut, 2U);
    // --all: both stores in the graphics, after the traced one.
    const FoundAccesses all = searchAccesses(map, rom, 0x7E0DBE, {.all = true});
    ASSERT_EQ(all.found.size(), 3U);
    EXPECT_EQ(all.found[1].line.instruction.address, 0x8209U);
    EXPECT_EQ(all.found[2].line.instruction.address, 0x8211U);
    EXPECT_EQ(all.found[1].line.how, ListedInstruction::How::NotReached);
}

TEST(FindRanking, CandidatesWhereTheBytesPlausiblyAreCodeMostPlausibleFirst)
{
    const std::vector<std::uint8_t> rom = image(withDispatch(), {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    ASSERT_TRUE(leftUnresolved(map));
    const FoundAccesses found = searchAccesses(map, rom, 0x7E0DBE, {});
    ASSERT_EQ(found.found.size(), 2U);
    EXPECT_EQ(found.found[0].line.how, ListedInstruction::How::Traced);
    // Falls into step with the traced INC A at 8205.
    EXPECT_EQ(found.found[1].line.instruction.address, 0x8202U);
    EXPECT_EQ(found.found[1].plausibility, AccessCandidate::kInStep);
    EXPECT_NE(found.found[1].why.find("falls into step with the traced code at 00:8205"),
              std::string::npos)
        << found.found[1].why;
    // The graphics are left out and counted.
    EXPECT_EQ(found.leftOut, 2U);
}

TEST(FindRanking, ARoutineAPointerTheTraceReadNamesRunsIntoTheStore)
{
    auto code = withDispatch();
    // REP #$10; LDX #$8100; SEP #$10; JMP ($0010): the immediate names 8100.
    code[0x800C] = {0xC2, 0x10, 0xA2, 0x00, 0x81, 0xE2, 0x10, 0x6C, 0x10, 0x00};
    // SEP #$30; LDA #$05; STA $0DBE; then BRK: no candidate routine to the
    // trace, which wants one that returns.
    code[0x8100] = {0xE2, 0x30, 0xA9, 0x05, 0x8D, 0xBE, 0x0D, 0x00};
    const std::vector<std::uint8_t> rom = image(code, {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    ASSERT_TRUE(leftUnresolved(map));
    ASSERT_FALSE(map.candidate(0x100));
    const FoundAccesses found = searchAccesses(map, rom, 0x7E0DBE, {});
    const auto store = std::find_if(found.found.begin(), found.found.end(), [](const auto& f) {
        return f.line.instruction.address == 0x8104U;
    });
    ASSERT_NE(store, found.found.end());
    EXPECT_EQ(store->plausibility & AccessCandidate::kPointedAt, AccessCandidate::kPointedAt);
    EXPECT_NE(store->why.find("a pointer the trace read names 00:8100, which runs into it"),
              std::string::npos)
        << store->why;
}

TEST(BytePattern, ReadsHexPairsAndWildcards)
{
    EXPECT_EQ(bytePattern("CE BE 0D"), (BytePattern{0xCE, 0xBE, 0x0D}));
    EXPECT_EQ(bytePattern("cebe0d"), (BytePattern{0xCE, 0xBE, 0x0D}));
    EXPECT_EQ(bytePattern("8D ?? 0D"), (BytePattern{0x8D, std::nullopt, 0x0D}));
    for (const char* bad : {"", "  ", "C", "CE B", "CG", "?", "CE ?0"}) {
        EXPECT_FALSE(bytePattern(bad)) << bad;
    }
}

TEST_F(FindTest, FindsAPatternEverywhereItStands)
{
    // STA $0DBE at 8006 and 8030; with a wildcard, STA, STX and STZ to it.
    EXPECT_EQ(findPattern(rom, *bytePattern("8D BE 0D")), (std::vector<std::uint32_t>{0x06, 0x30}));
    EXPECT_EQ(findPattern(rom, *bytePattern("?? BE 0D")),
              (std::vector<std::uint32_t>{0x06, 0x09, 0x0C, 0x15, 0x18, 0x1B, 0x30}));
    EXPECT_EQ(findPattern(rom, *bytePattern("8D BE 0D"), 1).size(), 1U);
    EXPECT_TRUE(findPattern(rom, *bytePattern("12 34 56 78")).empty());
}

} // namespace
} // namespace codeforge::disasm
