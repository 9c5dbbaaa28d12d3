// The instructions behind a RAM address as records: each with the Game
// Genie codes that change it, for the command line and for a screen.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/codeparser.h"
#include "report/findrecord.h"
#include "tests/disasm/loromimage.h"

namespace codeforge::report {
namespace {

/// A record read: its values as texts (a list's items joined by "|"), and
/// its choices.
struct Found {
    std::vector<std::string> texts;
    std::vector<ProposedCode> choices;
};

/// The records of the instructions of `map` that write (or read) 7E0DBE.
std::vector<Found> records(const disasm::CodeMap& map, const std::vector<std::uint8_t>& rom,
                           std::optional<std::uint8_t> value, const disasm::FindOptions& options)
{
    std::vector<Found> out;
    FindRecord record("7E0DBE", 0);
    for (const disasm::AccessCandidate& candidate :
         disasm::findAccesses(map, rom, 0x7E0DBE, options)) {
        record.read(map, rom, candidate, value);
        Found one{{}, record.proposedCodes()};
        for (const Value& each : record.values()) {
            std::string text(each.text);
            for (const std::string& item : each.items) {
                text += text.empty() ? item : "|" + item;
            }
            one.texts.push_back(text);
        }
        out.push_back(one);
    }
    return out;
}

/// Where each field is in a record.
std::size_t at(std::string_view key)
{
    const std::span<const Field> fields = findFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key == key) {
            return i;
        }
    }
    ADD_FAILURE() << key;
    return 0;
}

TEST(FindRecord, TellsEachWriterWithCodesThatDecodeBack)
{
    // SEP #$30, LDA #$03, STA $0DBE, BRA to itself.
    const std::vector<std::uint8_t> rom = disasm::image(
        {{0x8000, {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D, 0x80, 0xFE}}}, {{0xFFFC, 0x8000}});
    const disasm::CodeMap map = disasm::traceCode(rom, Mapping::LoRom);
    const std::vector<Found> found = records(map, rom, 0x09, {});
    ASSERT_EQ(found.size(), 1U);
    const std::vector<std::string>& one = found[0].texts;
    const std::vector<ProposedCode>& choices = found[0].choices;
    EXPECT_EQ(one[at("address")], "008004");
    EXPECT_EQ(one[at("bytes")], "8D BE 0D");
    EXPECT_EQ(one[at("instruction")], "STA $0DBE");
    EXPECT_EQ(one[at("line")], "008004  8D BE 0D     STA $0DBE");
    EXPECT_EQ(one[at("how")], "traced");
    EXPECT_EQ(one[at("reach")], "sure");
    EXPECT_EQ(one[at("before")], "LDA #$03");
    EXPECT_TRUE(one[at("about")].starts_with("traced, sure: absolute $0DBE: low RAM"))
        << one[at("about")];
    EXPECT_TRUE(one[at("about")].ends_with("; after LDA #$03")) << one[at("about")];

    ASSERT_EQ(choices.size(), 3U);
    const std::vector<std::pair<std::uint32_t, std::uint8_t>> patched = {{0x8004, 0x2C},
                                                                         {0x8003, 0x09}};
    for (std::size_t i : {0U, 2U}) {
        const ParseResult code = parseCode(choices[i].codes);
        ASSERT_TRUE(code) << choices[i].codes;
        const auto& [address, value] = patched[i / 2];
        EXPECT_EQ(code.code.cheat.address, address);
        EXPECT_EQ(code.code.cheat.value, value);
    }
    EXPECT_EQ(std::count(choices[1].codes.begin(), choices[1].codes.end(), '+'), 2);
    // The command line's codes: each choice's codes and what they do.
    EXPECT_EQ(one[at("codes")], choices[0].codes + ": " + choices[0].what + "|" + choices[1].codes +
                                    ": " + choices[1].what + "|" + choices[2].codes + ": " +
                                    choices[2].what);
}

TEST(FindRecord, FindsReadersOrWritersThroughTheDirectPageAsked)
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
        std::vector<std::string> lines;
        std::vector<std::size_t> counts;
        for (const Found& one : records(map, rom, std::nullopt, c.options)) {
            lines.push_back(one.texts[at("line")]);
            counts.push_back(one.choices.size());
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(counts, c.choices) << c.name;
    }
}

} // namespace
} // namespace codeforge::report
