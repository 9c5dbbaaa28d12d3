#include "codes/codereport.h"

namespace codeforge {

namespace {

constexpr std::string_view kNoCompareRoom =
    "a Game Genie or Action Replay code has no compare byte";

/// Why a code that reaches `region` has no Game Genie form.
constexpr std::string_view noGameGenieFor(Region region)
{
    switch (region) {
    case Region::Wram:
        return "a Game Genie patches cartridge ROM reads only, and this address is work RAM";
    case Region::Sram:
        return "a Game Genie patches cartridge ROM reads only, and this address is cartridge SRAM";
    case Region::Io:
        return "a Game Genie patches cartridge ROM reads only, and this address is an I/O register";
    case Region::None:
        return "a Game Genie patches cartridge ROM reads only, and nothing answers at this address";
    case Region::Rom:
        break;
    }
    return {};
}

} // namespace

CodeReport reportCode(const Cheat& cheat, std::optional<Mapping> mapping)
{
    CodeReport report;
    report.cheat = cheat;
    report.cheat.address &= 0xFFFFFF;
    report.mappingGuessed = !mapping.has_value();
    report.mapping = mapping.value_or(guessMapping(report.cheat.address));
    report.target = busTarget(report.mapping, report.cheat.address);
    report.raw = *formatCode(report.cheat, CodeStyle::RawEquals);
    report.actionReplay = formatCode(report.cheat, CodeStyle::ActionReplay);
    if (!report.inRom()) {
        report.noGameGenie = noGameGenieFor(report.target.region);
        return report;
    }
    report.mirror = mirrorOf(report.mapping, report.cheat.address);
    if (report.cheat.compare) {
        report.noGameGenie = kNoCompareRoom;
        return report;
    }
    report.gameGenie = formatCode(report.cheat, CodeStyle::GameGenie);
    if (report.mirror) {
        Cheat mirrored = report.cheat;
        mirrored.address = *report.mirror;
        report.mirrorGameGenie = formatCode(mirrored, CodeStyle::GameGenie);
    }
    return report;
}

Rewrite rewriteCode(const Cheat& cheat, CodeStyle style, LetterCase letters,
                    std::optional<Mapping> mapping)
{
    if (style == CodeStyle::GameGenie) {
        const Mapping used = mapping.value_or(guessMapping(cheat.address & 0xFFFFFF));
        const Region region = busTarget(used, cheat.address).region;
        if (region != Region::Rom) {
            return {std::nullopt, noGameGenieFor(region)};
        }
    }
    if (auto text = formatCode(cheat, style, letters)) {
        return {text, {}};
    }
    return {std::nullopt, kNoCompareRoom};
}

} // namespace codeforge
