#include "codes/listreading.h"

#include <algorithm>

namespace codeforge {

namespace {

Region regionOf(std::uint32_t address, std::optional<Mapping> mapping)
{
    address &= 0xFFFFFF;
    return busTarget(mapping.value_or(guessMapping(address)), address).region;
}

} // namespace

CodeLean leanOf(const ParsedCode& code, std::optional<Mapping> mapping)
{
    if (!code.ambiguous) {
        return code.style == CodeStyle::GameGenie ? CodeLean::GameGenie : CodeLean::ActionReplay;
    }
    // A Game Genie patches cartridge ROM reads only: a reading that reaches
    // anything else was not meant as one.
    if (const Region read = regionOf(gameGenieReading(code).address, mapping);
        read != Region::Rom && read != Region::Banked) {
        return CodeLean::OnlyActionReplay;
    }
    switch (regionOf(code.cheat.address, mapping)) {
    case Region::Wram:
    case Region::Sram:
        // What Action Replay codes are for; few Game Genie codes read so.
        return CodeLean::ActionReplay;
    case Region::None:
        return CodeLean::GameGenie;
    case Region::Rom:
    case Region::Io:
    case Region::Banked:
        break;
    }
    return CodeLean::Either;
}

void ListLean::add(CodeLean lean)
{
    const bool actionReplayLean =
        lean == CodeLean::ActionReplay || lean == CodeLean::OnlyActionReplay;
    actionReplay += actionReplayLean ? 1U : 0U;
    gameGenie += lean == CodeLean::GameGenie ? 1U : 0U;
}

ListLean ListLean::without(CodeLean lean) const
{
    ListLean others = *this;
    ListLean own;
    own.add(lean);
    others.actionReplay -= std::min(own.actionReplay, others.actionReplay);
    others.gameGenie -= std::min(own.gameGenie, others.gameGenie);
    return others;
}

ListReading readingIn(const ParsedCode& code, CodeLean own, const ListLean& list)
{
    if (!code.ambiguous) {
        return ListReading::OneWay;
    }
    if (own == CodeLean::OnlyActionReplay) {
        return ListReading::ActionReplayAlone;
    }
    // As read, the Action Replay reading of one that leans Game Genie does
    // nothing: it stays marked whatever the list.
    if (own == CodeLean::GameGenie) {
        return ListReading::Ambiguous;
    }
    const ListLean others = list.without(own);
    return others.actionReplay > others.gameGenie ? ListReading::ActionReplayByList
                                                  : ListReading::Ambiguous;
}

} // namespace codeforge
