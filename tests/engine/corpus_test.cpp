// Real published Game Genie codes, read from the shared corpus next to the
// repository when it is there.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gamegenie.h"
#include "engine/hexdigits.h"
#include "tests/corpus.h"

namespace codeforge {
namespace {

using testing::corpusCodes;

TEST(Corpus, RealCodesDecodeAndEncodeBack)
{
    const std::vector<std::string> codes = corpusCodes();
    if (codes.empty()) {
        GTEST_SKIP() << "no Game Genie corpus at " CODEFORGE_CORPUS_DIR
                        "/gg_codes.txt (only the shared work tree has one)";
    }
    int roundTrips = 0;
    int failures = 0;
    for (const std::string& code : codes) {
        SessionState state;
        const std::string address = gg2address(code, state);
        const std::string value = gg2value(code);
        const std::int32_t romType = state.g_detectedRomType;
        ASSERT_NE(address, "XXXX") << code;
        ASSERT_NE(value, "XX") << code;

        // Encoding gives back the address wherever the round trip is defined:
        // every HiRom code, and LoRom codes in the first 2 MiB with either speed.
        const std::int32_t number = hex2int(address);
        const bool defined = romType == 0 || (number >= 0x200 && number <= 0x2001FF);
        if (!defined) {
            continue;
        }
        for (const std::int32_t speed : {0, 1}) {
            if (romType == 0 && speed == 0) {
                continue; // a HiRom code is the same at either speed
            }
            state.g_romSpeed = speed;
            const std::string encoded = address2gg(address, value, romType, state);
            SessionState decoder;
            decoder.g_detectedRomType = 1 - romType;
            ++roundTrips;
            if (gg2address(encoded, decoder) != address || gg2value(encoded) != value ||
                decoder.g_detectedRomType != romType) {
                if (failures++ < 5) {
                    ADD_FAILURE() << code << " decodes to " << address << "=" << value
                                  << " mapping " << romType << " but encodes back as " << encoded;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(roundTrips, static_cast<int>(codes.size()) / 2);
}

} // namespace
} // namespace codeforge
