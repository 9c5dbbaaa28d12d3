/*
 * Describes one cheat in every code form it can take and explains the forms it cannot. reportCode
 * masks the address to 24 bits, settles the mapping (given or guessed), finds the bus target, and
 * fills in the raw and Action Replay text. It fills in Game Genie text, and a second Game Genie
 * code for any mirror, only when the target is ROM or banked ROM and there is no compare byte.
 * appendNotes turns a parsed code and its report into semicolon-joined notes, and rewriteCode
 * writes a cheat in one chosen style or gives the reason it cannot.
 */
#include "codes/codereport.h"

#include <algorithm>
#include <array>
#include <bit>

#include "codes/codewriter.h"

namespace codeforge {

namespace {

// Used when a compare byte is present, and as rewriteCode's reason whenever formatCode gives no
// text.
constexpr std::string_view kNoCompareRoom = "no Game Genie or Action Replay code: a compare byte";

/// Why a code that reaches `region` has no Game Genie form.
constexpr std::string_view noGameGenieFor(Region region)
{
    switch (region) {
    case Region::Wram:
        return "no Game Genie code: work RAM, not ROM";
    case Region::Sram:
        return "no Game Genie code: cartridge SRAM, not ROM";
    case Region::Io:
        return "no Game Genie code: an I/O register, not ROM";
    case Region::None:
        return "no Game Genie code: nothing answers there";
    case Region::Rom:
    case Region::Banked: // ROM still: a Game Genie patches what the chip banks in
        break;
    }
    // Rom and Banked give an empty view; reportCode and rewriteCode only call this after ruling
    // those out.
    return {};
}

} // namespace

CodeReport reportCode(const Cheat& cheat, std::optional<Mapping> mapping)
{
    CodeReport report;
    report.cheat = cheat;
    report.cheat.address &= 0xFFFFFF;
    report.mappingMatters = !isConsoleArea(report.cheat.address);
    // Flagged as guessed only when the caller gave no mapping and the address lies outside the
    // console's own area, where the mapping makes no difference.
    report.mappingGuessed = !mapping.has_value() && report.mappingMatters;
    report.mapping = mapping.value_or(guessMapping(report.cheat.address));
    report.target = busTarget(report.mapping, report.cheat.address);
    report.raw = *formatCode(report.cheat, CodeStyle::RawEquals);
    report.actionReplay = formatCode(report.cheat, CodeStyle::ActionReplay);
    if (!report.inRom() && report.target.region != Region::Banked) {
        report.noGameGenie = noGameGenieFor(report.target.region);
        return report;
    }
    // The mirror is looked up only for targets that pass the ROM check above.
    report.mirror = mirrorOf(report.mapping, report.cheat.address);
    if (report.cheat.compare) {
        report.noGameGenie = kNoCompareRoom;
        return report;
    }
    report.gameGenie = formatCode(report.cheat, CodeStyle::GameGenie);
    // The mirror gets its own Game Genie code, reaching the same byte through the other address.
    if (report.mirror) {
        Cheat mirrored = report.cheat;
        mirrored.address = *report.mirror;
        report.mirrorGameGenie = formatCode(mirrored, CodeStyle::GameGenie);
    }
    return report;
}

void appendNotes(std::string& out, const ParsedCode& code, const CodeReport& report,
                 std::optional<Speed> speed, bool chipGuess)
{
    // Built in place and appended once: notes are written for every code of
    // a batch.
    std::array<char, 512> note{};
    // put silently truncates once the 512-byte buffer is full instead of overflowing.
    std::size_t size = 0;
    auto put = [&note, &size](std::string_view text) {
        const std::size_t n = std::min(text.size(), note.size() - size);
        std::copy_n(text.data(), n, note.data() + size);
        size += n;
    };
    auto sentence = [&](std::string_view text) {
        // The "; " separator is also written when out already holds text, so these notes continue
        // an earlier line.
        if (size > 0 || !out.empty()) {
            put("; ");
        }
        put(text);
    };
    if (code.ambiguous) {
        // The same eight characters with a dash after the fourth, and what
        // they would set as a Game Genie code.
        const Cheat other = gameGenieReading(code);
        // For the Action Replay code 7E0DBE09, written is 0x7E0DBE09, and its halves give the note
        // "as Game Genie 7E0D-BE09: " followed by that reading's address and value.
        const std::uint32_t written = (code.cheat.address << 8) | code.cheat.value;
        sentence("as Game Genie ");
        put(hexText(written >> 16, 4));
        put("-");
        put(hexText(written & 0xFFFF, 4));
        put(": ");
        put(hexText(other.address, 6));
        put("=");
        put(byteText(other.value));
    }
    if (!report.noGameGenie.empty()) {
        sentence(report.noGameGenie);
    }
    if (speed && report.inRom()) {
        const std::optional<std::uint32_t> read =
            busAddressOf(report.mapping, report.target.offset, *speed);
        // Only where the speed decides the half: FastRom games read banks
        // 80-FF, SlowRom games 00-7D (HiRom games read C0-FF at both speeds).
        const std::uint32_t half = *speed == Speed::FastRom ? 0x800000 : 0;
        // The note is written only when the read address differs from the one written, equals the
        // mirror, and sits in the speed's half. Under FastRom, half is 0x800000, so the read
        // address must have bit 23 set.
        if (read && *read != report.cheat.address && report.mirror && *read == *report.mirror &&
            (*read & 0x800000) == half) {
            sentence(*speed == Speed::FastRom ? "a FastRom game reads this byte through "
                                              : "a SlowRom game reads this byte through ");
            put(busAddressText(*read).view());
            put(", the mirror");
        }
    }
    const bool cartridgeRom = report.inRom() || report.target.region == Region::Banked;
    if (cartridgeRom && isChipMapping(report.mapping)) {
        sentence(chipMapNote(report.mapping));
    }
    if (chipGuess && report.mappingGuessed) {
        // differ holds one bit per chip, in the order of chips below: bit 0 Sa1, 1 SuperFx, 2
        // Sdd1, 3 Spc7110.
        const std::uint8_t differ = chipMapsReadingOtherwise(report.mapping, report.cheat.address);
        if (differ != 0) {
            sentence("guessed ");
            put(mappingTitle(report.mapping));
            put("; ");
            const std::array chips{Mapping::Sa1, Mapping::SuperFx, Mapping::Sdd1, Mapping::Spc7110};
            const int count = std::popcount(differ);
            int told = 0;
            for (std::size_t i = 0; i < chips.size(); ++i) {
                if ((differ & (1U << i)) == 0) {
                    continue;
                }
                // No separator comes before the first title, " or " before the last, and ", "
                // otherwise. With differ 0b0111 this gives "Sa1, SuperFx or Sdd1" (as mappingTitle
                // writes them).
                put(told == 0 ? "" : (told + 1 == count ? " or " : ", "));
                put(mappingTitle(chips[i]));
                ++told;
            }
            put(count == 1 ? " cartridge reads the address otherwise"
                           : " cartridges read the address otherwise");
        }
    }
    out.append(note.data(), size);
}

// A Game Genie target outside ROM is refused with its region's reason before anything is
// formatted; any other style that formatCode cannot write is reported as the compare-byte reason.
Rewrite rewriteCode(const Cheat& cheat, CodeStyle style, LetterCase letters,
                    std::optional<Mapping> mapping)
{
    if (style == CodeStyle::GameGenie) {
        const Mapping used = mapping.value_or(guessMapping(cheat.address & 0xFFFFFF));
        const Region region = busTarget(used, cheat.address).region;
        if (region != Region::Rom && region != Region::Banked) {
            return {std::nullopt, noGameGenieFor(region)};
        }
    }
    if (auto text = formatCode(cheat, style, letters)) {
        return {text, {}};
    }
    return {std::nullopt, kNoCompareRoom};
}

} // namespace codeforge
