// The instructions behind a RAM address as a person reads them, and as the
// page's JSON: each with the Game Genie codes that change it.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/codeparser.h"
#include "report/findrecord.h"
#include "tests/disasm/loromimage.h"

namespace codeforge::report {
namespace {

TEST(InstructionsBehind, TellEachWriterWithCodesThatDecodeBack)
{
    // SEP #$30, LDA #$03, STA $0DBE, BRA to itself.
    const std::vector<std::uint8_t> rom = disasm::image(
        {{0x8000, {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D, 0x80, 0xFE}}}, {{0xFFFC, 0x8000}});
    const disasm::CodeMap map = disasm::traceCode(rom, Mapping::LoRom);
    const std::vector<InstructionFound> found = instructionsBehind(map, rom, 0x7E0DBE, 0x09);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].line, "008004  8D BE 0D     STA $0DBE");
    EXPECT_EQ(found[0].how, "traced");
    EXPECT_EQ(found[0].reach, "sure");
    EXPECT_EQ(found[0].before, "LDA #$03");
    ASSERT_EQ(found[0].choices.size(), 3U);
    const std::vector<std::pair<std::uint32_t, std::uint8_t>> patched = {{0x8004, 0x2C},
                                                                         {0x8003, 0x09}};
    for (std::size_t i : {0U, 2U}) {
        const ParseResult code = parseCode(found[0].choices[i].codes);
        ASSERT_TRUE(code) << found[0].choices[i].codes;
        const auto& [address, value] = patched[i / 2];
        EXPECT_EQ(code.code.cheat.address, address);
        EXPECT_EQ(code.code.cheat.value, value);
    }
    EXPECT_EQ(std::count(found[0].choices[1].codes.begin(), found[0].choices[1].codes.end(), '+'),
              2);

    const std::string json = instructionsJson(found);
    EXPECT_TRUE(json.starts_with(R"([{"line":"008004  8D BE 0D     STA $0DBE","how":"traced",)"
                                 R"("reach":"sure","why":"absolute $0DBE: low RAM)"))
        << json;
    EXPECT_NE(json.find(R"(,"before":"LDA #$03","choices":[[")"), std::string::npos) << json;
    EXPECT_EQ(instructionsJson({}), "[]");
}

TEST(InstructionsBehind, FindReadersOrWritersThroughTheDirectPageAsked)
{
    // SEP #$30, LDA #$03, STA $0DBE, LDA $0DBE, STA $BE, BRA to itself.
    const std::vector<std::uint8_t> rom = disasm::image(
        {{0x8000,
          {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D, 0xAD, 0xBE, 0x0D, 0x85, 0xBE, 0x80, 0xFE}}},
        {{0xFFFC, 0x8000}});
    const disasm::CodeMap map = disasm::traceCode(rom, Mapping::LoRom);
    struct Case {
        const char* name;
        disasm::FindOptions options;
        std::vector<std::string> lines;
        std::vector<std::size_t> choices; ///< how many codes each line offers
    };
    const std::vector<Case> cases{
        {"writes, direct page 0000", {}, {"008004  8D BE 0D     STA $0DBE"}, {2}},
        {"writes, direct page 0D00: STA $BE too",
         {.access = disasm::Access::Writes, .directPage = 0x0D00},
         {"008004  8D BE 0D     STA $0DBE", "00800A  85 BE        STA $BE"},
         {2, 2}},
        {"reads: no code stops a read",
         {.access = disasm::Access::Reads},
         {"008007  AD BE 0D     LDA $0DBE"},
         {0}},
    };
    for (const Case& c : cases) {
        const std::vector<InstructionFound> found =
            instructionsBehind(map, rom, 0x7E0DBE, std::nullopt, c.options);
        std::vector<std::string> lines;
        std::vector<std::size_t> choices;
        for (const InstructionFound& one : found) {
            lines.push_back(one.line);
            choices.push_back(one.choices.size());
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(choices, c.choices) << c.name;
    }
}

} // namespace
} // namespace codeforge::report
