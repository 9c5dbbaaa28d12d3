#pragma once

// Small cheat files of our own, one per format, holding the same cheats:
// two codes joined, a Game Genie code, a compare byte and a placeholder.

#include <string>
#include <string_view>

namespace codeforge::testing {

inline constexpr std::string_view kRetroArchFile = R"(cheats = 4

cheat0_desc = "Infinite lives"
cheat0_code = "7E0DBE09+7E0DBF09"
cheat0_enable = true

cheat1_desc = "Start on world 8"
cheat1_code = "C2C1-4A9C"
cheat1_enable = false

cheat2_desc = "Moon jump"
cheat2_code = "00A1E3=12?02"
cheat2_enable = true

cheat3_desc = "Pick your coins"
cheat3_code = "7E0DBF??"
cheat3_enable = false
)";

inline constexpr std::string_view kSnes9xTextFile = R"(cheat
  name: Infinite lives
  code: 7e0dbe=09+7e0dbf=09
  enable

cheat
  name: Start on world 8
  code: C2C1-4A9C

cheat
  name: Moon jump
  code: 00a1e3=12?02
  enable

cheat
  name: Pick your coins
  code: 7E0DBF??

)";

inline constexpr std::string_view kBsnesFile = R"(cheat
  description: Infinite lives
  code: 7e0dbe=09+7e0dbf=09
  enable

cheat
  description: Start on world 8
  code: b6a861=ad

cheat
  description: Moon jump
  code: 00a1e3=12?02
  enable

cheat
  description: Pick your coins
  code: 7E0DBF??

)";

inline constexpr std::string_view kPlainFile = R"(# Our test game
7E0DBE09+7E0DBF09 Infinite lives
# C2C1-4A9C Start on world 8

00A1E3=12?02 Moon jump
# 7E0DBF?? Pick your coins
)";

/// Two records written by hand: "Infinite lives", on, 7E0DBE=09 and
/// 7E0DBF=09 (the first record carries the FE FC mark), then "Start on
/// world 8", off, B6A861=AD.
inline std::string snes9xBinaryFile()
{
    using namespace std::string_literals;
    return "\x00\x09\xBE\x0D\x7E\x00\xFE\xFC"
           "Infinite lives\0\0\0\0\0\0"s
           "\x00\x09\xBF\x0D\x7E\x00\x00\x00"
           "Infinite lives\0\0\0\0\0\0"s
           "\x04\xAD\x61\xA8\xB6\x00\x00\x00"
           "Start on world 8\0\0\0\0"s;
}

} // namespace codeforge::testing
