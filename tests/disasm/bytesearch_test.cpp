// The byte pattern search against the plain one it replaces: every place,
// in order, overlapping ones too, whatever the wildcards and their places.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/bytesearch.h"

namespace codeforge::disasm {
namespace {

/// Every place, by comparing the pattern at each offset.
std::vector<std::uint32_t> plainSearch(const std::vector<std::uint8_t>& rom,
                                       const BytePattern& pattern)
{
    // This is the reference result: it tries each start offset where the whole pattern fits, and a
    // nullopt entry matches any byte, so AA BB in AA BB CC AA BB gives 0 and 3.
    std::vector<std::uint32_t> places;
    // A pattern longer than the image gives no start at all; an empty one would match every
    // offset, but the random patterns here always have at least one entry.
    for (std::size_t at = 0; at + pattern.size() <= rom.size(); ++at) {
        bool match = true;
        for (std::size_t i = 0; i < pattern.size() && match; ++i) {
            match = !pattern[i] || rom[at + i] == *pattern[i];
        }
        if (match) {
            places.push_back(static_cast<std::uint32_t>(at));
        }
    }
    return places;
}

TEST(FindPattern, FindsWhatAPlainSearchFinds)
{
    // Few byte values, so that patterns stand at many places, overlap, and
    // nearly match at many more.
    std::mt19937 random(7);
    // Each round uses an alphabet of 2, 3 or 4 byte values, an image of 1 to 300 bytes and a
    // pattern of 1 to 12 entries.
    for (int round = 0; round < 400; ++round) {
        const unsigned values = 2U + static_cast<unsigned>(round) % 3U;
        std::vector<std::uint8_t> rom(1 + random() % 300);
        for (std::uint8_t& byte : rom) {
            byte = static_cast<std::uint8_t>(random() % values);
        }
        // All entries start as wildcards, and about three in four are then given a byte.
        BytePattern pattern(1 + random() % 12);
        for (std::optional<std::uint8_t>& byte : pattern) {
            if (random() % 4 != 0) {
                byte = static_cast<std::uint8_t>(random() % values);
            }
        }
        const std::vector<std::uint32_t> wanted = plainSearch(rom, pattern);
        // A limit far above the at most 300 possible places asks for every place.
        ASSERT_EQ(findPattern(rom, pattern, 1000000), wanted) << "round " << round;
        if (!wanted.empty()) {
            // With a limit of 1 only the first place in image order may come back.
            ASSERT_EQ(findPattern(rom, pattern, 1), std::vector<std::uint32_t>{wanted.front()})
                << "round " << round << ": the first place alone";
        }
    }
}

TEST(FindPattern, EdgesOfTheImageAndOfThePattern)
{
    const std::vector<std::uint8_t> rom{0xAA, 0xBB, 0xCC, 0xAA, 0xBB};
    const std::optional<std::uint8_t> any;
    struct Case {
        std::string name;
        BytePattern pattern;
        std::vector<std::uint32_t> places;
    };
    const std::vector<Case> cases{
        {"at the very start and end", {0xAA, 0xBB}, {0, 3}},
        {"a wildcard leads", {any, 0xBB}, {0, 3}},
        {"a wildcard ends it, past the image's end", {0xBB, any, any}, {1}},
        {"wildcards alone", {any, any, any, any}, {0, 1}},
        {"the whole image", {0xAA, 0xBB, 0xCC, 0xAA, 0xBB}, {0}},
        {"longer than the image", {0xAA, 0xBB, 0xCC, 0xAA, 0xBB, any}, {}},
        {"the longest run is not the first", {0xCC, any, 0xBB, 0xCC, any, 0xBB}, {}},
        {"nowhere", {0xBB, 0xAA}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findPattern(rom, c.pattern, 100), c.places) << c.name;
    }
    // Unlike the plain search, an empty pattern finds nothing, and a limit of 0 finds nothing
    // either.
    EXPECT_TRUE(findPattern(rom, {}, 100).empty()) << "an empty pattern";
    EXPECT_TRUE(findPattern(rom, {0xAA}, 0).empty()) << "none asked for";
}

} // namespace
} // namespace codeforge::disasm
