#pragma once

// The counter game the emulator tests run (counter.s, assembled with ca65
// and linked with ld65 at build time into CODEFORGE_GAMES_DIR), and its
// labels as ld65's debug file gives them.

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace codeforge::testing {

inline const std::string kCounterGame = CODEFORGE_GAMES_DIR "/counter.sfc";

/// A label's address in bank 00, as ld65's debug file gives it.
inline std::uint32_t counterLabel(const std::string& name)
{
    std::ifstream file(CODEFORGE_GAMES_DIR "/counter.dbg");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    std::smatch match;
    const std::regex pattern("name=\"" + name + "\"[^\\n]*val=0x([0-9A-Fa-f]+)");
    EXPECT_TRUE(std::regex_search(all, match, pattern)) << name;
    return static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16));
}

} // namespace codeforge::testing
