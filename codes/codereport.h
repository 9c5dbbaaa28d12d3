#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codes/cheat.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "codes/memorymap.h"

namespace codeforge {

/// Everything a code does, under a mapping given or guessed.
struct CodeReport {
    Cheat cheat;
    Mapping mapping = Mapping::LoRom;
    /// False for the console's own addresses (work RAM, registers), which
    /// every mapping resolves alike.
    bool mappingMatters = true;
    /// No mapping was given and it matters: guessed from the address.
    bool mappingGuessed = false;
    BusTarget target; ///< what the address reaches
    /// ROM only: the same byte through the other half of the bus.
    std::optional<std::uint32_t> mirror;
    /// The Game Genie code of the address, and of its mirror; none for a code
    /// that does not reach ROM or has a compare byte (see noGameGenie).
    std::optional<CodeText> gameGenie;
    std::optional<CodeText> mirrorGameGenie;
    std::string_view noGameGenie;         ///< why gameGenie is empty; "" when it is not
    std::optional<CodeText> actionReplay; ///< none with a compare byte
    CodeText raw;                         ///< AAAAAA=VV or AAAAAA=CC?VV

    [[nodiscard]] bool inRom() const { return target.region == Region::Rom; }
};

/// What `cheat` does under `mapping`; without one, under the mapping the
/// address implies (guessMapping), and the report says it was guessed.
CodeReport reportCode(const Cheat& cheat, std::optional<Mapping> mapping);

/// What a person should know about a code, in sentences joined by "; ", appended
/// to `out` (empty when there is nothing to say): an 8-digit code that reads
/// differently as a Game Genie code, why there is no Game Genie form, and a ROM address that a game
/// of the given speed does not read (it reads the mirror), what a chip's power-on map means
/// for a code read by one, and, when `chipGuess` is set and the mapping was guessed, the chip
/// cartridges that would read the address elsewhere. Allocates only when `out` must grow.
void appendNotes(std::string& out, const ParsedCode& code, const CodeReport& report,
                 std::optional<Speed> speed, bool chipGuess = false);

/// A cheat rewritten in another style, or why it cannot be.
struct Rewrite {
    std::optional<CodeText> text;
    std::string_view reason; ///< "" when text is set
};

/// Writes `cheat` as `style`. A Game Genie adapter patches cartridge ROM
/// reads only, so a code that reaches anything else (under `mapping`, or the
/// mapping its address implies) has no Game Genie form; nor has a cheat with
/// a compare byte a Game Genie or Action Replay form.
Rewrite rewriteCode(const Cheat& cheat, CodeStyle style, LetterCase letters,
                    std::optional<Mapping> mapping);

} // namespace codeforge
