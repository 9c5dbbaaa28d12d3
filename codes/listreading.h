#pragma once

// Eight hex digits are an Action Replay code, and with a dash after the
// fourth a Game Genie code too: emulators read them as Action Replay. A
// list's other codes tell which way its writer meant them, so that a file
// of Action Replay codes is not all warnings.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "codes/codeparser.h"
#include "codes/memorymap.h"

namespace codeforge {

/// What a code alone tells of the way its list writes codes.
enum class CodeLean : std::uint8_t {
    Either,           ///< nothing: eight digits that reach ROM either way
    ActionReplay,     ///< a raw form, or eight digits that set RAM as Action Replay codes do
    OnlyActionReplay, ///< eight digits whose Game Genie reading patches no ROM
    GameGenie,        ///< written with its dash, or eight digits whose Action Replay reading
                      ///< reaches nothing
};

/// How `code` leans, each address read by `mapping`, or by the mapping its
/// own address implies when none is given.
CodeLean leanOf(const ParsedCode& code, std::optional<Mapping> mapping);

/// The codes of a list that lean one way, counted.
struct ListLean {
    std::size_t actionReplay = 0; ///< ActionReplay and OnlyActionReplay
    std::size_t gameGenie = 0;

    void add(CodeLean lean);
    /// The counts without one code that leans `lean`, as its list's other
    /// codes weigh it.
    [[nodiscard]] ListLean without(CodeLean lean) const;

    friend bool operator==(const ListLean&, const ListLean&) = default;
};

/// How a code is read in its list.
enum class ListReading : std::uint8_t {
    OneWay,             ///< not eight hex digits: nothing to weigh
    Ambiguous,          ///< eight hex digits that may have been meant as Game Genie
    ActionReplayAlone,  ///< eight hex digits whose Game Genie reading patches no ROM
    ActionReplayByList, ///< eight hex digits among codes that are mostly Action Replay or raw
};

/// How `code`, which leans `own`, is read in a list whose codes, this one
/// among them, lean as `list` counts: eight digits that could be either are
/// Action Replay beyond doubt where most of the list's other codes that lean
/// one way are Action Replay or raw; ones whose Action Replay reading does
/// nothing stay ambiguous in any list.
ListReading readingIn(const ParsedCode& code, CodeLean own, const ListLean& list);

} // namespace codeforge
