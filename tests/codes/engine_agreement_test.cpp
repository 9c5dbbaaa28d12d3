// The typed code model against the converter form's engine: the same Game
// Genie code must carry the same address, value and mapping in both, and the
// same ROM byte must give the same code and patch line. The engine's results
// are pinned; where codes/ reads an address differently on purpose (work RAM,
// registers, open bus), the rows at the end say so.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codes/cheat.h"
#include "codes/codeparser.h"
#include "codes/codereport.h"
#include "codes/codewriter.h"
#include "codes/memorymap.h"
#include "engine/gamegenie.h"
#include "engine/patchline.h"
#include "engine/session.h"
#include "tests/codes/decoder_rule.h"
#include "tests/codes/printers.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::rowName;

/// The engine's mapping numbers.
constexpr std::int32_t kEngineHiRom = 0;
constexpr std::int32_t kEngineLoRom = 1;
constexpr std::int32_t kEngineFastRom = 0;
constexpr std::int32_t kEngineSlowRom = 1;

/// The Game Genie characters for the digits 0-F, written out here rather than
/// taken from the engine's table.
constexpr std::string_view kAlphabet = "DF4709156BC8A23E";

/// The code text for the digits H1-H8, upper or lower case.
std::string codeText(std::uint32_t digits, bool lower)
{
    std::string text;
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            text += '-';
        }
        const char c = kAlphabet[(digits >> (28 - 4 * i)) & 0xFU];
        text += lower && c >= 'A' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

/// Where codes/ does not read a ROM byte though the engine gives a ROM
/// address: banks 7E-7F are work RAM, and in a LoRom reading the lower half
/// of a bank is work RAM, a register, SRAM or nothing.
bool engineReadsRomWhereThereIsNone(Mapping engineMapping, std::uint32_t address)
{
    const std::uint32_t bank = address >> 16;
    const bool lowerHalf = (address & 0x8000) == 0;
    return bank == 0x7E || bank == 0x7F || (engineMapping == Mapping::LoRom && lowerHalf);
}

/// Decodes the code with the engine and with parseCode; returns what differs
/// (empty when they agree).
std::string disagreement(const std::string& code)
{
    const ParseResult parsed = parseCode(code);
    if (!parsed || parsed.code.style != CodeStyle::GameGenie) {
        return "parseCode refuses it or reads another form";
    }
    const Cheat& cheat = parsed.code.cheat;
    SessionState state;
    const std::string engineAddress = gg2address(code, state);
    const Mapping engineMapping =
        state.g_detectedRomType == kEngineHiRom ? Mapping::HiRom : Mapping::LoRom;
    if (gg2value(code) != byteText(cheat.value)) {
        return "value " + std::string(byteText(cheat.value)) + ", engine " + gg2value(code);
    }
    const Mapping guessed = guessMapping(cheat.address);
    if (guessed != engineMapping && !atDecoderOpenEnd(cheat.address)) {
        return "mapping " + std::string(mappingName(guessed)) + ", engine " +
               std::string(mappingName(engineMapping));
    }
    const BusTarget target = busTarget(engineMapping, cheat.address);
    const bool inRom = target.region == Region::Rom;
    if (inRom == engineReadsRomWhereThereIsNone(engineMapping, cheat.address)) {
        return "reaches " + std::string(regionName(target.region)) + " at " +
               std::string(busAddressText(cheat.address));
    }
    if (inRom && romAddressText(target.offset) != engineAddress) {
        return "ROM address " + std::string(romAddressText(target.offset)) + ", engine " +
               engineAddress;
    }
    return {};
}

TEST(EngineAgreement, RandomCodesDecodeAlike)
{
    std::mt19937 random(11);
    int failures = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::string code = codeText(static_cast<std::uint32_t>(random()), i % 3 == 0);
        const std::string what = disagreement(code);
        if (!what.empty() && failures++ < 5) {
            ADD_FAILURE() << code << ": " << what;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(EngineAgreement, CodesForAddressesInEveryBankDecodeAlike)
{
    std::vector<std::uint32_t> inBank = {0x0000, 0x0001, 0x1FFF, 0x2000, 0x2100, 0x4016,
                                         0x6000, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    for (std::uint32_t address = 0x0003; address < 0x10000; address += 0xF1) {
        inBank.push_back(address);
    }
    int failures = 0;
    for (std::uint32_t bank = 0; bank < 0x100; ++bank) {
        for (const std::uint32_t low : inBank) {
            const Cheat cheat{(bank << 16) | low, static_cast<std::uint8_t>(bank + low),
                              std::nullopt};
            const std::string code(formatCode(cheat, CodeStyle::GameGenie)->view());
            const std::string what = disagreement(code);
            if (!what.empty() && failures++ < 5) {
                ADD_FAILURE() << code << ": " << what;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// ---- the engine's encoder and patch lines ---------------------------------------------

/// Encodes ROM offsets with the engine's address2gg and with busAddressOf and
/// formatCode; returns the offsets where the codes differ, the first reported.
int encodeFailures(Mapping mapping, Speed speed, std::uint32_t end)
{
    SessionState state;
    state.g_romSpeed = speed == Speed::FastRom ? kEngineFastRom : kEngineSlowRom;
    const std::int32_t romType = mapping == Mapping::HiRom ? kEngineHiRom : kEngineLoRom;
    int failures = 0;
    for (std::uint32_t offset = 0; offset < end; offset += 0x3F) {
        const auto value = static_cast<std::uint8_t>(offset * 7);
        const std::string engine(address2gg(std::string(romAddressText(offset)),
                                            std::string(byteText(value)), romType, state));
        const std::optional<std::uint32_t> address = busAddressOf(mapping, offset, speed);
        const std::string ours =
            address ? std::string(
                          formatCode({*address, value, std::nullopt}, CodeStyle::GameGenie)->view())
                    : std::string("(none)");
        if (engine != ours && failures++ == 0) {
            ADD_FAILURE() << mappingName(mapping) << " offset 0x" << std::hex << offset
                          << ": engine " << engine << ", codes " << ours;
        }
    }
    return failures;
}

TEST(EngineAgreement, HiRomEncodesAlikeAtEitherSpeed)
{
    EXPECT_EQ(encodeFailures(Mapping::HiRom, Speed::SlowRom, 0x400000), 0);
    EXPECT_EQ(encodeFailures(Mapping::HiRom, Speed::FastRom, 0x400000), 0);
}

TEST(EngineAgreement, LoRomFastRomEncodesAlike)
{
    EXPECT_EQ(encodeFailures(Mapping::LoRom, Speed::FastRom, 0x400000), 0);
}

TEST(EngineAgreement, LoRomSlowRomEncodesAlikeUpToBank7D)
{
    EXPECT_EQ(encodeFailures(Mapping::LoRom, Speed::SlowRom, 0x3F0000), 0);
}

TEST(EngineAgreement, LoRomSlowRomPastBank7DDiffersOnPurpose)
{
    // The engine puts the last 64 KiB of a 4 MiB LoRom into banks 7E-7F, which
    // are work RAM; codes/ reads them from FE-FF, where the game sees them.
    const SessionState slow;
    const std::string engineCode = address2gg("3F0200", "00", kEngineLoRom, slow);
    EXPECT_EQ(engineCode, "DD6D-FA76");
    const std::uint32_t engineAddress = parseCode(engineCode).code.cheat.address;
    EXPECT_EQ(engineAddress, 0x7E8000U);
    EXPECT_EQ(busTarget(Mapping::LoRom, engineAddress).region, Region::Wram);

    const Cheat rom = {*busAddressOf(Mapping::LoRom, 0x3F0000, Speed::SlowRom), 0x00, std::nullopt};
    EXPECT_EQ(rom.address, 0xFE8000U);
    EXPECT_EQ(formatCode(rom, CodeStyle::GameGenie)->view(), "DD6D-7A76");
}

TEST(EngineAgreement, PatchLinesAndRomAddressesAlike)
{
    int failures = 0;
    for (std::uint32_t offset = 0; offset < 0x800000; offset += 0x1F7) {
        const auto value = static_cast<std::uint8_t>(offset >> 3);
        const std::string patch(snesAdvanceText(offset, value));
        const std::string address(romAddressText(offset));
        const std::string expectedOffset = patch.substr(0, patch.find('='));
        if (patch2address(patch) != address || patch2value(patch) != byteText(value) ||
            address2patch(address) != expectedOffset) {
            if (failures++ == 0) {
                ADD_FAILURE() << "patch " << patch << " address " << address << ": engine "
                              << patch2address(patch) << ", " << address2patch(address);
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// ---- where codes/ reads differently on purpose ------------------------------------------

struct DifferenceRow {
    const char* name;
    std::string code;
    std::string engineAddress; ///< gg2address
    std::int32_t engineMapping;
    std::uint32_t address; ///< what parseCode reads
    BusTarget target;      ///< under the guessed mapping
};

class Difference : public ::testing::TestWithParam<DifferenceRow> {};

TEST_P(Difference, EngineGivesRomAddressCodesGivesTheRealTarget)
{
    const DifferenceRow& row = GetParam();
    SessionState state;
    EXPECT_EQ(gg2address(row.code, state), row.engineAddress);
    EXPECT_EQ(state.g_detectedRomType, row.engineMapping);
    const ParseResult parsed = parseCode(row.code);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed.code.cheat.address, row.address);
    const CodeReport report = reportCode(parsed.code.cheat, std::nullopt);
    EXPECT_EQ(report.target, row.target);
    EXPECT_FALSE(report.gameGenie);
    EXPECT_NE(report.noGameGenie, "");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Difference,
    ::testing::Values(DifferenceRow{"7E 0000 is work RAM, not HiRom ROM",
                                    "D4DD-FA76",
                                    "3E0200",
                                    kEngineHiRom,
                                    0x7E0000,
                                    {Region::Wram, 0x00000}},
                      DifferenceRow{"7F FFFF is work RAM, not a LoRom address below the header",
                                    "8AEE-2EEE",
                                    "1FF",
                                    kEngineLoRom,
                                    0x7FFFFF,
                                    {Region::Wram, 0x1FFFF}},
                      DifferenceRow{"00 0DBE is the work RAM mirror",
                                    "DDD8-0767",
                                    "FBE",
                                    kEngineLoRom,
                                    0x000DBE,
                                    {Region::Wram, 0x0DBE}},
                      DifferenceRow{"00 2100 is a register",
                                    "DD4D-0DDD",
                                    "2300",
                                    kEngineLoRom,
                                    0x002100,
                                    {Region::Io, 0x2100}},
                      DifferenceRow{"20 6000 is open bus in a LoRom",
                                    "DD1D-D6DD",
                                    "106200",
                                    kEngineLoRom,
                                    0x206000,
                                    {Region::None, 0}}),
    rowName<DifferenceRow>);

// DECODE leaves the first and last byte of banks 40-7F and C0-FF to LoRom,
// where nothing answers in banks 40 and C0 and FF:FFFF sits below the header;
// the guess takes whole banks, so C0:0000 is the first byte of a HiRom image
// like C0:0001 after it.
TEST(DecoderOpenEnds, GuessReadsThemAsHiRomLikeTheirNeighbours)
{
    struct Row {
        std::uint32_t address;
        BusTarget target;
    };
    for (const Row& row : {Row{0x400000, {Region::Rom, 0}}, Row{0xC00000, {Region::Rom, 0}},
                           Row{0xFFFFFF, {Region::Rom, 0x3FFFFF}}}) {
        const Cheat cheat{row.address, 0xEA, std::nullopt};
        const std::string code(formatCode(cheat, CodeStyle::GameGenie)->view());
        SessionState state;
        gg2address(code, state);
        EXPECT_EQ(state.g_detectedRomType, kEngineLoRom) << code;

        const CodeReport edge = reportCode(cheat, std::nullopt);
        const CodeReport inside = reportCode({row.address ^ 1, 0xEA, std::nullopt}, std::nullopt);
        EXPECT_EQ(edge.mapping, Mapping::HiRom) << code;
        EXPECT_TRUE(edge.mappingGuessed) << code;
        EXPECT_EQ(edge.target, row.target) << code;
        EXPECT_EQ(edge.mapping, inside.mapping) << code;
        EXPECT_TRUE(edge.gameGenie) << code;
    }
}

} // namespace
} // namespace codeforge
