/*
 * Turns command-line words into what a run needs and judges what runs give back. Code texts become
 * a CodeSet split between the core's cheat interface and per-frame work RAM writes; press words
 * become Press ranges. After the runs, compareRuns and holding read the per-frame watched series
 * (index 0 is the start, index n the value after frame n), and searchRam narrows work RAM read
 * from a series of states. The functions share no state and can be called in any order.
 */
#include "emu/trial.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "codes/memorymap.h"

namespace codeforge::emu {

namespace {

// The bit numbers follow the order of the joypad ids named on Press::buttons; buttonBit searches
// the table in order, so each name maps to one bit.
constexpr std::array<std::pair<std::string_view, unsigned>, 12> kButtons = {{
    {"B", 0},
    {"Y", 1},
    {"SELECT", 2},
    {"START", 3},
    {"UP", 4},
    {"DOWN", 5},
    {"LEFT", 6},
    {"RIGHT", 7},
    {"A", 8},
    {"X", 9},
    {"L", 10},
    {"R", 11},
}};

// Accepts only a whole string of decimal digits that fits 32 bits: an empty text, a sign, trailing
// text or an overflow gives none. Zero passes here, and readPress is what refuses it.
std::optional<std::uint32_t> frameNumber(std::string_view text)
{
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

} // namespace

// Stops at the first text that fails and returns only that failure, so no partial set is returned.
Result<CodeSet> applyCodes(const std::vector<std::string>& texts)
{
    CodeSet set;
    for (const std::string& text : texts) {
        const ParseResult parsed = parseCode(text);
        if (!parsed) {
            return failed("\"" + text + "\": " + describe(parsed.error));
        }
        const Cheat& cheat = parsed.code.cheat;
        const std::string address(busAddressText(cheat.address).view());
        // The address is always mapped as LoRom, and only that mapping decides whether a code
        // lands in work RAM.
        const BusTarget target = busTarget(Mapping::LoRom, cheat.address);
        // Game Genie codes never take this path, even for a work RAM address; they go to the core
        // like ROM codes.
        if (parsed.code.style != CodeStyle::GameGenie && target.region == Region::Wram) {
            set.ramWrites.push_back({target.offset, cheat.value, cheat.compare});
            set.applied.push_back(
                {text, "written into work RAM at " +
                           std::string(busAddressText(0x7E0000U | target.offset).view()) +
                           " before every frame" +
                           (cheat.compare ? " while it holds " +
                                                std::string(hexText(*cheat.compare, 2).view())
                                          : std::string())});
            continue;
        }
        // Only the RAM write path can honour a compare byte; the core is handed address and value
        // alone.
        if (cheat.compare) {
            return failed("\"" + text + "\": a code with a compare byte is tried on work RAM only");
        }
        // The core reads eight hex digits as an address and value whose
        // reads it patches, and XXXX-XXXX as a Game Genie code.
        const std::optional<CodeText> form =
            formatCode({cheat.address, cheat.value, std::nullopt}, CodeStyle::ActionReplay);
        if (!form) {
            return failed("\"" + text + "\" cannot be handed to the core");
        }
        // The rewritten Action Replay form is what the core receives, while `applied` keeps the
        // user's own text.
        set.coreCheats.emplace_back(form->view());
        set.applied.push_back({text, "the core patches the reads of " + address + " to " +
                                         std::string(hexText(cheat.value, 2).view()) +
                                         ", not of its mirrors"});
    }
    return set;
}

std::optional<std::uint16_t> buttonBit(std::string_view name)
{
    // The comparison is made on an uppercased copy, so "start" and "Start" both give bit 3
    // (0x0008); an empty name matches nothing.
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const auto& [button, bit] : kButtons) {
        if (upper == button) {
            return static_cast<std::uint16_t>(1U << bit);
        }
    }
    return std::nullopt;
}

Result<Press> readPress(std::string_view text)
{
    const std::size_t at = text.find('@');
    const auto refuse = [&] {
        return failed("--press \"" + std::string(text) +
                      "\": give BUTTON@FRAME or BUTTON+BUTTON@FROM-TO with buttons A B X Y L R "
                      "START SELECT UP DOWN LEFT RIGHT and frames from 1");
    };
    if (at == std::string_view::npos) {
        return refuse();
    }
    Press press;
    std::string_view names = text.substr(0, at);
    // Each '+' piece must name a button; "A++B" fails on the empty piece between the pluses, and a
    // repeated button just sets the same bit again.
    while (!names.empty()) {
        const std::size_t plus = names.find('+');
        const std::optional<std::uint16_t> bit = buttonBit(names.substr(0, plus));
        if (!bit) {
            return refuse();
        }
        press.buttons = static_cast<std::uint16_t>(press.buttons | *bit);
        names = plus == std::string_view::npos ? std::string_view{} : names.substr(plus + 1);
    }
    const std::string_view frames = text.substr(at + 1);
    const std::size_t dash = frames.find('-');
    const std::optional<std::uint32_t> from = frameNumber(frames.substr(0, dash));
    // With no dash the press lasts one frame: "A@10" gives frames 10 to 10, and "A+RIGHT@10-20"
    // gives 10 to 20.
    const std::optional<std::uint32_t> to =
        dash == std::string_view::npos ? from : frameNumber(frames.substr(dash + 1));
    // This refuses "@5" (no buttons), frame 0, a reversed range such as "@20-10", and "A@-5",
    // whose empty start reads as no number.
    if (press.buttons == 0 || !from || !to || *from == 0 || *to < *from) {
        return refuse();
    }
    press.from = *from;
    press.to = *to;
    return press;
}

Result<std::vector<Press>> readPresses(const std::vector<std::string>& texts)
{
    std::vector<Press> presses;
    for (const std::string& text : texts) {
        Result<Press> press = readPress(text);
        // The first failing text ends the read with readPress's message.
        if (!press) {
            return failed(press.message());
        }
        presses.push_back(*press);
    }
    return presses;
}

Result<std::vector<Press>> readPressLine(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        // Runs of separators produce no empty words, so "A@10, START@1-5" gives two presses, and
        // an empty line gives none without failing.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';') {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return readPresses(words);
}

TryComparison compareRuns(const Outcome& without, const Outcome& with,
                          const std::vector<std::uint32_t>& watch,
                          const std::vector<std::uint32_t>& frames)
{
    TryComparison comparison;
    // Pairs watch[i] with series i and stops at the shortest of the three lists, so extra entries
    // on any side are ignored.
    for (std::size_t i = 0;
         i < watch.size() && i < without.watched.size() && i < with.watched.size(); ++i) {
        const std::vector<std::uint8_t>& a = without.watched[i];
        const std::vector<std::uint8_t>& b = with.watched[i];
        WatchedAddress watched{watch[i], {}, std::nullopt, false, false};
        const std::size_t count = std::min(a.size(), b.size());
        for (const std::uint32_t frame : frames) {
            // Frames past the shorter series are dropped silently.
            if (frame < count) {
                watched.values.push_back({frame, a[frame], b[frame]});
            }
        }
        // The loop stops at the first difference; a difference at index 0 still counts, because
        // the optional then holds a value.
        for (std::size_t frame = 0; frame < count && !watched.parts; ++frame) {
            if (a[frame] != b[frame]) {
                watched.parts = static_cast<std::uint32_t>(frame);
            }
        }
        // From the frame before they part: what both runs did alike until
        // then (the game setting it up) is no change of the codes' making.
        const std::size_t from =
            watched.parts ? std::max<std::size_t>(*watched.parts, 1) - 1 : count;
        // A change means any value from `from` onward differing from the value at `from`. Example:
        // without 3,3,4,4 and with 3,3,3,3 part at 2, so from is 1: changesWithout is true and
        // changesWith false. With no parting, from is count and both stay false.
        for (std::size_t frame = from; frame < count; ++frame) {
            watched.changesWithout = watched.changesWithout || a[frame] != a[from];
            watched.changesWith = watched.changesWith || b[frame] != b[from];
        }
        comparison.watched.push_back(std::move(watched));
    }
    const std::size_t size = std::min(without.ram.size(), with.ram.size());
    // Every differing byte is counted, but only the first kDifferencesTold are listed, each as a
    // bus address from 7E0000.
    for (std::size_t offset = 0; offset < size; ++offset) {
        if (without.ram[offset] == with.ram[offset]) {
            continue;
        }
        ++comparison.ramDiffers;
        if (comparison.firstDifferences.size() < kDifferencesTold) {
            comparison.firstDifferences.push_back({static_cast<std::uint32_t>(0x7E0000U + offset),
                                                   without.ram[offset], with.ram[offset]});
        }
    }
    // The defaulted equality compares width, height and every RGB byte.
    comparison.pictureDiffers = without.picture != with.picture;
    return comparison;
}

std::vector<std::uint32_t> framesToTell(std::uint32_t frames, const std::vector<Press>& presses)
{
    // Frame 0 and the last frame are always told. Each press adds its first frame and the frame
    // after it ends, when within the run: 600 frames with a press on 10-20 give 0, 10, 21, 600.
    std::vector<std::uint32_t> told{0, frames};
    for (const Press& press : presses) {
        for (const std::uint32_t frame : {press.from, press.to + 1}) {
            if (frame <= frames) {
                told.push_back(frame);
            }
        }
    }
    std::sort(told.begin(), told.end());
    told.erase(std::unique(told.begin(), told.end()), told.end());
    return told;
}

Result<Session> sessionFor(const std::filesystem::path& core, std::chrono::seconds timeout)
{
    // This is checked before the core path, so a build without cores reports that even when a path
    // is named.
    if (!canLoadCores()) {
        return failed(std::string(kNoCoresHere));
    }
    Session session;
    if (!core.empty()) {
        std::error_code error;
        // The error_code overload keeps a missing or unreadable path from throwing; it simply
        // counts as no file.
        if (!std::filesystem::is_regular_file(core, error)) {
            return failed("no SNES core at \"" + core.string() +
                          "\": name a libretro core's .so with --core PATH");
        }
        session.core = core;
    } else if (const std::optional<std::filesystem::path> installed = installedCore()) {
        session.core = *installed;
    } else {
        return failed("no SNES core is installed: install Debian's "
                      "libretro-bsnes-mercury-performance, or name a libretro core with --core "
                      "PATH");
    }
    // The seconds convert to the milliseconds of the watchdog; the ROM is not set here and stays
    // empty.
    session.watchdog = timeout;
    return session;
}

Holding holding(const std::vector<std::uint8_t>& without, const std::vector<std::uint8_t>& with,
                std::optional<std::uint8_t> value)
{
    const std::size_t count = std::min(without.size(), with.size());
    // `parts` is the first differing index, or count when the series never part.
    std::size_t parts = count;
    for (std::size_t frame = 0; frame < count && parts == count; ++frame) {
        if (without[frame] != with[frame]) {
            parts = frame;
        }
    }
    if (value) {
        if (parts == count) {
            return Holding::SameRuns;
        }
        // Example with value 63: with 5,5,63,63 against without 5,5,4,3 parts at 2, and both later
        // bytes are 63, so it Holds.
        const bool kept = std::all_of(with.begin() + static_cast<std::ptrdiff_t>(parts),
                                      with.begin() + static_cast<std::ptrdiff_t>(count),
                                      [&](std::uint8_t byte) { return byte == *value; });
        return kept ? Holding::Holds : Holding::DoesNotHold;
    }
    // What the game sets up on its first frame is no change worth holding.
    bool changes = false;
    // Starting at 2 ignores a change between the start and frame 1; this is checked before
    // SameRuns, so an address that never changes reports Unchanged even when the runs also match.
    for (std::size_t frame = 2; frame < count; ++frame) {
        changes = changes || without[frame] != without[frame - 1];
    }
    if (!changes) {
        return Holding::Unchanged;
    }
    if (parts == count) {
        return Holding::SameRuns;
    }
    // This is the same window as in compareRuns: from the frame before the runs part.
    const std::size_t from = std::max<std::size_t>(parts, 1) - 1;
    bool changesWith = false;
    for (std::size_t frame = from; frame < count; ++frame) {
        changesWith = changesWith || with[frame] != with[from];
    }
    return changesWith ? Holding::DoesNotHold : Holding::Holds;
}

std::vector<std::uint32_t> searchRam(const std::vector<std::vector<std::uint8_t>>& rams,
                                     SearchTest test)
{
    std::vector<std::uint32_t> found;
    if (rams.empty()) {
        return found;
    }
    // Only offsets present in every state are tested.
    std::size_t size = rams.front().size();
    for (const std::vector<std::uint8_t>& ram : rams) {
        size = std::min(size, ram.size());
    }
    const auto passes = [&](int before, int after) {
        switch (test.narrowing) {
        case Narrowing::Changed:
            return after != before;
        case Narrowing::Same:
            return after == before;
        case Narrowing::Increased:
            return after > before;
        case Narrowing::Decreased:
            return after < before;
        case Narrowing::By:
            // Differences are taken modulo 256, so By -1 accepts 00 going to FF, because both
            // sides reduce to FF.
            return ((after - before) & 0xFF) == (test.value & 0xFF);
        case Narrowing::Equals:
            break;
        }
        return true;
    };
    for (std::size_t offset = 0; offset < size; ++offset) {
        // Equals looks only at the last state, since `passes` lets it through from state to state.
        // With a single state every other test keeps every offset.
        bool kept = test.narrowing != Narrowing::Equals || rams.back()[offset] == test.value;
        for (std::size_t i = 1; kept && i < rams.size(); ++i) {
            kept = passes(rams[i - 1][offset], rams[i][offset]);
        }
        if (kept) {
            found.push_back(static_cast<std::uint32_t>(0x7E0000U + offset));
        }
    }
    return found;
}

} // namespace codeforge::emu
