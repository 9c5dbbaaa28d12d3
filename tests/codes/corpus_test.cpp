// Real published codes, read from the shared corpus next to the repository
// when it is there.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/cheat.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "codes/memorymap.h"
#include "engine/gamegenie.h"
#include "engine/session.h"
#include "tests/codes/decoder_rule.h"
#include "tests/codes/printers.h"
#include "tests/corpus.h"

namespace codeforge {
namespace {

using testing::corpusActionReplayCodes;
using testing::corpusCodes;

// A skipped run passes silently, so this test only guards anything where the corpus file exists.
TEST(Corpus, EveryGameGenieCodeReadsAsTheEngineDecodesIt)
{
    const std::vector<std::string> codes = corpusCodes();
    if (codes.empty()) {
        GTEST_SKIP() << "no Game Genie corpus at " CODEFORGE_CORPUS_DIR
                        "/gg_codes.txt (only the shared work tree has one)";
    }
    // Pinning the count makes a shorter or changed corpus fail here instead of passing on fewer
    // codes.
    EXPECT_EQ(codes.size(), 21774U);
    int failures = 0;
    const auto fail = [&failures](const std::string& code, const std::string& what) {
        if (failures++ < 5) {
            ADD_FAILURE() << code << ": " << what;
        }
    };
    for (const std::string& code : codes) {
        const ParseResult parsed = parseCode(code);
        // Each corpus code must read as an unambiguous Game Genie code; anything else is one
        // failure and the later checks are skipped.
        if (!parsed || parsed.code.style != CodeStyle::GameGenie || parsed.code.ambiguous) {
            fail(code, parsed ? "read as another form" : describe(parsed.error));
            continue;
        }
        const Cheat& cheat = parsed.code.cheat;
        SessionState state;
        const std::string engineAddress = gg2address(code, state);
        const Mapping engineMapping =
            state.g_detectedRomType == 0 ? Mapping::HiRom : Mapping::LoRom;
        if (gg2value(code) != byteText(cheat.value)) {
            fail(code,
                 "value " + std::string(byteText(cheat.value)) + ", engine " + gg2value(code));
        }
        // The four addresses where DECODE and guessMapping part on purpose are let through.
        if (guessMapping(cheat.address) != engineMapping && !atDecoderOpenEnd(cheat.address)) {
            fail(code, "mapping differs from the engine's");
        }
        // Where the code reaches ROM, the ROM address is the engine's; codes
        // for work RAM and the like have none (engine_agreement_test.cpp).
        const BusTarget target = busTarget(engineMapping, cheat.address);
        if (target.region == Region::Rom && romAddressText(target.offset) != engineAddress) {
            fail(code, "ROM address " + std::string(romAddressText(target.offset)) + ", engine " +
                           engineAddress);
        }
        // Writing back must reproduce the corpus text character for character, dash and letter
        // case included.
        const std::optional<CodeText> written = formatCode(cheat, CodeStyle::GameGenie);
        if (!written || written->view() != code) {
            fail(code, "written back differently");
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Corpus, EveryActionReplayCodeReadsAndWritesBack)
{
    const std::vector<std::string> codes = corpusActionReplayCodes();
    if (codes.empty()) {
        GTEST_SKIP() << "no Action Replay corpus at " CODEFORGE_CORPUS_DIR
                        "/par_codes.txt (only the shared work tree has one)";
    }
    // A pinned count, as above, so a changed file cannot pass on fewer codes.
    EXPECT_EQ(codes.size(), 35178U);
    int failures = 0;
    for (const std::string& code : codes) {
        const ParseResult parsed = parseCode(code);
        const std::optional<CodeText> written =
            parsed ? formatCode(parsed.code.cheat, CodeStyle::ActionReplay) : std::nullopt;
        // A code passes only if it is exactly eight characters, reads as an ambiguous Action
        // Replay code, writes back to the same text and reads again to the same parsed code.
        const bool ok = parsed && parsed.code.style == CodeStyle::ActionReplay &&
                        parsed.code.ambiguous && code.size() == 8 && written &&
                        written->view() == code && parseCode(written->view()).code == parsed.code;
        if (!ok && failures++ < 5) {
            ADD_FAILURE() << code << ": "
                          << (parsed ? ::testing::PrintToString(parsed.code)
                                     : describe(parsed.error));
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Corpus, MostActionReplayCodesReachWorkRam)
{
    // About 88% of published Action Replay codes change work RAM, which no
    // Game Genie code can reach: the report's reason is for the common case.
    const std::vector<std::string> codes = corpusActionReplayCodes();
    if (codes.empty()) {
        GTEST_SKIP() << "no Action Replay corpus at " CODEFORGE_CORPUS_DIR "/par_codes.txt";
    }
    std::size_t workRam = 0;
    for (const std::string& code : codes) {
        // The parse result is used unchecked here, since the test above already requires every
        // code to parse.
        const Cheat cheat = parseCode(code).code.cheat;
        workRam += busTarget(guessMapping(cheat.address), cheat.address).region == Region::Wram;
    }
    // This requires more than 85 percent, so the 35178 codes need at least 29902 that reach work
    // RAM.
    EXPECT_GT(workRam * 100, codes.size() * 85);
}

} // namespace
} // namespace codeforge
