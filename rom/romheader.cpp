#include "rom/romheader.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "rom/checksum.h"
#include "rom/headerlayout.h"

namespace codeforge {

namespace {

using namespace headerlayout;

constexpr std::array kMappings{Mapping::LoRom, Mapping::HiRom, Mapping::ExLoRom, Mapping::ExHiRom};

// What each finding is worth. A real header with its checksum fixed scores
// about 26, a homebrew one without checksum about 18; random bytes rarely
// pass 6.
constexpr int kChecksumPair = 4;    // checksum + complement = FFFF
constexpr int kChecksumMatches = 4; // ... and the checksum is the ROM's own
constexpr int kMapModeFits = 4;     // the map mode names this place's mapping
constexpr int kNoMapMode = -2;      // not even 0x20-0x3F
constexpr int kResetInRom = 2;      // reset vector 8000 or above
constexpr int kResetBelowRom = -8;  // the CPU would start in RAM or registers
constexpr int kResetPastEnd = -4;   // the first instruction is not in the file
constexpr int kTitlePrintable = 2;
constexpr int kTitleGarbled = -2;
constexpr int kSmallFinding = 1; // destination, developer, ROM and SRAM size in range
/// The least score, with a reset vector into ROM and a fitting map mode or
/// checksum pair, that is taken for a header.
constexpr int kPlausible = 10;

/// What the first instruction at the reset vector says about the place.
/// Games start by masking interrupts or leaving emulation mode; a break,
/// a return or a compare there means the vector is no vector.
constexpr std::array<std::int8_t, 256> firstInstructionScores()
{
    std::array<std::int8_t, 256> scores{};
    for (const std::uint8_t likely :
         std::initializer_list<std::uint8_t>{0x78,    // SEI
                                             0x18,    // CLC (then XCE)
                                             0x38,    // SEC
                                             0x9C,    // STZ abs (STZ $4200)
                                             0x4C,    // JMP abs
                                             0x5C}) { // JML long
        scores[likely] = 6;
    }
    for (const std::uint8_t plausible : std::initializer_list<std::uint8_t>{0xC2,    // REP
                                                                            0xE2,    // SEP
                                                                            0xA9,    // LDA #
                                                                            0xA2,    // LDX #
                                                                            0xA0,    // LDY #
                                                                            0xAD,    // LDA abs
                                                                            0xAE,    // LDX abs
                                                                            0xAC,    // LDY abs
                                                                            0xAF,    // LDA long
                                                                            0x20,    // JSR abs
                                                                            0x22,    // JSL long
                                                                            0x64,    // STZ dp
                                                                            0x8D,    // STA abs
                                                                            0x80,    // BRA
                                                                            0xEA}) { // NOP
        scores[plausible] = 3;
    }
    for (const std::uint8_t implausible : std::initializer_list<std::uint8_t>{0x40,    // RTI
                                                                              0x60,    // RTS
                                                                              0x6B,    // RTL
                                                                              0xCD,    // CMP abs
                                                                              0xEC,    // CPX abs
                                                                              0xCC}) { // CPY abs
        scores[implausible] = -3;
    }
    for (const std::uint8_t never :
         std::initializer_list<std::uint8_t>{0x00,    // BRK
                                             0x02,    // COP
                                             0xDB,    // STP
                                             0x42,    // WDM
                                             0xFF}) { // SBC long,X: erased memory
        scores[never] = -6;
    }
    return scores;
}

constexpr auto kFirstInstruction = firstInstructionScores();

std::uint8_t byteOf(std::span<const char> bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

std::uint16_t wordOf(std::span<const char> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(byteOf(bytes, at) | (byteOf(bytes, at + 1) << 8));
}

/// The map modes a header at this place may hold (low nibble; the high
/// nibble is 2 or 3, 3 for FastRom). S-DD1 (x2) and SA-1 (x3) cartridges keep
/// their header where LoRom does; SPC7110 (xA) where HiRom does.
bool mapModeFits(Mapping mapping, std::uint8_t mode)
{
    if ((mode & 0xE0) != 0x20) {
        return false;
    }
    const unsigned kind = mode & 0x0F;
    switch (headerMappingOf(mapping)) {
    case Mapping::LoRom:
        return kind == 0x0 || kind == 0x2 || kind == 0x3;
    case Mapping::HiRom:
        return kind == 0x1 || kind == 0xA;
    case Mapping::ExLoRom:
        return kind == 0x2;
    default:
        break;
    }
    return kind == 0x5;
}

/// ASCII, and the half-width katakana (A1-DF) of Japanese titles.
bool titleByte(std::uint8_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF);
}

/// Bytes of the title that no title holds; NULs after the text pad it.
int garbledTitleBytes(std::span<const char> header)
{
    const auto title = header.subspan(kTitle, kTitleLength);
    std::size_t end = title.size();
    while (end > 0 && title[end - 1] == '\0') {
        --end;
    }
    const auto text = title.first(end);
    int garbled = 0;
    for (const char c : text) {
        garbled += titleByte(static_cast<std::uint8_t>(c)) ? 0 : 1;
    }
    const bool blank = std::ranges::all_of(text, [](char c) { return c == ' '; });
    return blank ? static_cast<int>(kTitleLength) : garbled;
}

std::string titleText(std::span<const char> header)
{
    std::string title;
    for (const char c : header.subspan(kTitle, kTitleLength)) {
        const auto byte = static_cast<std::uint8_t>(c);
        title += (byte >= 0x20 && byte <= 0x7E) || byte == 0 ? c : '?';
    }
    const auto kept = title.find_last_not_of(std::string_view(" \0", 2));
    title.erase(kept == std::string::npos ? 0 : kept + 1);
    title.erase(0, title.find_first_not_of(' '));
    std::ranges::replace(title, '\0', ' ');
    return title;
}

std::size_t indexOf(Mapping mapping)
{
    return static_cast<std::size_t>(mapping);
}

// The low nibble of the cartridge type: what sits beside the ROM.
constexpr std::uint8_t kChip = 1;
constexpr std::uint8_t kRam = 2;
constexpr std::uint8_t kBattery = 4;

constexpr std::array<std::uint8_t, 16> kTypeParts{
    0,                       // 0 ROM
    kRam,                    // 1 ROM + RAM
    kRam | kBattery,         // 2 ROM + RAM + battery
    kChip,                   // 3 ROM + chip
    kChip | kRam,            // 4 ROM + chip + RAM
    kChip | kRam | kBattery, // 5 ROM + chip + RAM + battery
    kChip | kBattery,        // 6 ROM + chip + battery
    0,                       // 7
    0,                       // 8
    kChip | kRam | kBattery, // 9 ROM + chip + RAM + battery + clock (SPC7110)
    kChip | kRam | kBattery, // A ROM + chip + RAM + battery (SuperFX)
    0,
    0,
    0,
    0,
    0,
};

/// The chip of a type byte's high nibble; for Fx, the chip subtype in the
/// extended header decides.
std::optional<Chip> chipOfType(std::uint8_t type, std::optional<std::uint8_t> subtype)
{
    switch (type >> 4) {
    case 0x0:
        return Chip::Dsp;
    case 0x1:
        return Chip::SuperFx;
    case 0x2:
        return Chip::Obc1;
    case 0x3:
        return Chip::Sa1;
    case 0x4:
        return Chip::Sdd1;
    case 0x5:
        return Chip::Srtc;
    case 0xF:
        if (subtype == 0x00) {
            return Chip::Spc7110;
        }
        if (subtype == 0x01) {
            return Chip::St01x;
        }
        if (subtype == 0x02) {
            return Chip::St018;
        }
        if (subtype == 0x10) {
            return Chip::Cx4;
        }
        break;
    default:
        break;
    }
    return Chip::Other;
}

std::optional<Mapping> chipMappingOf(Chip chip)
{
    switch (chip) {
    case Chip::Sa1:
        return Mapping::Sa1;
    case Chip::SuperFx:
        return Mapping::SuperFx;
    case Chip::Sdd1:
        return Mapping::Sdd1;
    case Chip::Spc7110:
        return Mapping::Spc7110;
    default:
        break;
    }
    return std::nullopt;
}

void addChip(std::vector<Chip>& chips, Chip chip)
{
    if (std::ranges::find(chips, chip) == chips.end()) {
        chips.push_back(chip);
    }
}

void readCartridge(RomReport& report, std::span<const char> rom, std::size_t place)
{
    const std::uint8_t parts = kTypeParts[report.cartridgeType & 0x0F];
    report.hasRam = (parts & kRam) != 0;
    report.hasBattery = (parts & kBattery) != 0;
    std::optional<std::uint8_t> subtype;
    if (report.developer == kExtendedHeader && place >= kChipSubtypeBefore) {
        subtype = byteOf(rom, place - kChipSubtypeBefore);
    }
    if ((parts & kChip) != 0) {
        if (const auto chip = chipOfType(report.cartridgeType, subtype)) {
            addChip(report.chips, *chip);
        }
    }
    // Map modes only these chips use.
    if ((report.mapMode | kFastRomBit) == 0x33) {
        addChip(report.chips, Chip::Sa1);
    }
    if ((report.mapMode | kFastRomBit) == 0x3A) {
        addChip(report.chips, Chip::Spc7110);
    }
    // The chips that place the ROM themselves are read at their power-on
    // map, found where such a cartridge keeps its header: SA-1, Super FX and
    // S-DD1 at LoRom's place, SPC7110 at HiRom's.
    for (const Chip chip : report.chips) {
        const std::optional<Mapping> map = chipMappingOf(chip);
        if (!map) {
            continue;
        }
        if (headerMappingOf(*map) == report.mapping) {
            report.mapping = *map;
        } else {
            report.addressesCovered = false;
            // Its header is not where this chip keeps it: the map is unknown.
            report.notCoveredReason = std::string(chipName(chip)) +
                                      " cartridges place their ROM their own way: a bus address "
                                      "has no sure file offset";
        }
        break;
    }
}

std::uint32_t kibibytes(std::uint8_t exponent)
{
    // 1 KiB << 14 is 16 MiB, the most any cartridge header names.
    return exponent <= 14 ? 1024U << exponent : 0;
}

void readFields(RomReport& report, std::span<const char> rom)
{
    const auto header = rom.subspan(report.headerPlace, kSize);
    report.title = titleText(header);
    report.mapMode = byteOf(header, kMapMode);
    report.fastRom = (report.mapMode & kFastRomBit) != 0;
    report.cartridgeType = byteOf(header, kCartridgeType);
    report.romSizeByte = byteOf(header, kRomSize);
    report.sramSizeByte = byteOf(header, kSramSize);
    report.declaredRomSize = kibibytes(report.romSizeByte);
    report.sramSize = report.sramSizeByte == 0 ? 0 : kibibytes(report.sramSizeByte);
    report.destination = byteOf(header, kDestination);
    report.region = destinationName(report.destination);
    report.developer = byteOf(header, kDeveloper);
    report.version = byteOf(header, kVersion);
    report.complement = wordOf(header, kComplement);
    report.checksum = wordOf(header, kChecksum);
    report.checksumValid = (report.checksum ^ report.complement) == 0xFFFF &&
                           report.checksum == report.computedChecksum;
    report.resetVector = wordOf(header, kResetVector);
    readCartridge(report, rom, report.headerPlace);
}

} // namespace

std::string_view chipName(Chip chip)
{
    switch (chip) {
    case Chip::Dsp:
        return "DSP";
    case Chip::SuperFx:
        return "SuperFX";
    case Chip::Obc1:
        return "OBC1";
    case Chip::Sa1:
        return "SA-1";
    case Chip::Sdd1:
        return "S-DD1";
    case Chip::Srtc:
        return "S-RTC";
    case Chip::Spc7110:
        return "SPC7110";
    case Chip::St01x:
        return "ST01x";
    case Chip::St018:
        return "ST018";
    case Chip::Cx4:
        return "Cx4";
    case Chip::Other:
        break;
    }
    return "other coprocessor";
}

HeaderCandidate scoreHeaderPlace(std::span<const char> rom, Mapping mapping,
                                 std::uint16_t computedChecksum)
{
    HeaderCandidate candidate;
    candidate.mapping = mapping;
    candidate.place = placeOf(mapping);
    if (candidate.place > rom.size() || rom.size() - candidate.place < kSize) {
        return candidate;
    }
    candidate.present = true;
    const auto header = rom.subspan(candidate.place, kSize);
    int score = 0;

    const std::uint16_t complement = wordOf(header, kComplement);
    const std::uint16_t checksum = wordOf(header, kChecksum);
    const bool pair = (checksum ^ complement) == 0xFFFF;
    if (pair) {
        score += kChecksumPair + (checksum == computedChecksum ? kChecksumMatches : 0);
    }

    const std::uint8_t mode = byteOf(header, kMapMode);
    const bool modeFits = mapModeFits(mapping, mode);
    if (modeFits) {
        score += kMapModeFits;
    } else if ((mode & 0xE0) != 0x20) {
        score += kNoMapMode;
    }

    // The CPU starts in bank 00 at the reset vector; read the instruction it
    // finds there through this place's own mapping.
    const std::uint16_t reset = wordOf(header, kResetVector);
    const bool resetInRom = reset >= 0x8000;
    if (resetInRom) {
        score += kResetInRom;
        const BusTarget start = busTarget(mapping, reset);
        if (start.region == Region::Rom && start.offset < rom.size()) {
            score += kFirstInstruction[byteOf(rom, start.offset)];
        } else {
            score += kResetPastEnd;
        }
    } else {
        score += kResetBelowRom;
    }

    const int garbled = garbledTitleBytes(header);
    score += garbled == 0 ? kTitlePrintable : (garbled > 4 ? kTitleGarbled : 0);
    score += byteOf(header, kDestination) <= 0x14 ? kSmallFinding : 0;
    score += byteOf(header, kDeveloper) == kExtendedHeader ? kSmallFinding : 0;
    const std::uint8_t romSize = byteOf(header, kRomSize);
    score += romSize >= 0x07 && romSize <= 0x0D ? kSmallFinding : 0;
    score += byteOf(header, kSramSize) <= 0x08 ? kSmallFinding : 0;

    candidate.score = score;
    candidate.plausible = resetInRom && (pair || modeFits) && score >= kPlausible;
    return candidate;
}

RomReport readRomHeader(std::span<const char> file, std::size_t copierHeaderSize)
{
    RomReport report;
    if (copierHeaderSize > file.size()) {
        copierHeaderSize = 0;
    }
    const auto rom = file.subspan(copierHeaderSize);
    report.fileSize = file.size();
    report.romSize = rom.size();
    report.copierHeader = copierHeaderSize != 0;
    report.computedChecksum = romChecksum(rom);

    for (const Mapping mapping : kMappings) {
        report.candidates[indexOf(mapping)] =
            scoreHeaderPlace(rom, mapping, report.computedChecksum);
    }
    // The best plausible place; on a tie the first in LoRom, HiRom, ExLoRom,
    // ExHiRom order.
    const HeaderCandidate* best = nullptr;
    for (const HeaderCandidate& candidate : report.candidates) {
        if (candidate.plausible && (best == nullptr || candidate.score > best->score)) {
            best = &candidate;
        }
    }
    if (best == nullptr) {
        return report;
    }
    report.headerFound = true;
    report.mapping = best->mapping;
    report.score = best->score;
    report.headerPlace = best->place;
    report.headerOffset = best->place + copierHeaderSize;
    const HeaderCandidate* second = nullptr;
    for (const HeaderCandidate& candidate : report.candidates) {
        if (&candidate != best && candidate.present &&
            (second == nullptr || candidate.score > second->score)) {
            second = &candidate;
        }
    }
    if (second != nullptr) {
        report.runnerUp = second->mapping;
        report.runnerUpScore = second->score;
    }
    readFields(report, rom);
    return report;
}

std::string_view destinationName(std::uint8_t destination)
{
    static constexpr std::array<std::string_view, 18> kNames{
        "Japan",     "USA",         "Europe",        "Sweden",  "Finland", "Denmark",
        "France",    "Netherlands", "Spain",         "Germany", "Italy",   "China",
        "Indonesia", "South Korea", "International", "Canada",  "Brazil",  "Australia"};
    if (destination >= kNames.size()) {
        return "unknown";
    }
    return kNames[destination];
}

namespace {

std::string ordinal(std::ptrdiff_t n)
{
    const std::ptrdiff_t last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 13;
    const char* suffix = teen        ? "th"
                         : last == 1 ? "st"
                         : last == 2 ? "nd"
                         : last == 3 ? "rd"
                                     : "th";
    return std::to_string(n) + suffix;
}

std::string lowOrHigh(std::ptrdiff_t at, std::string_view what)
{
    return std::string(what) + ((at % 2) == 0 ? "'s low byte" : "'s high byte");
}

} // namespace

std::optional<std::string> headerByteName(std::ptrdiff_t at, bool extended)
{
    using namespace headerlayout;
    if (at < 0) {
        if (!extended || at < -16) {
            return std::nullopt;
        }
        const std::ptrdiff_t ext = at + 16; // FFB0-FFBF
        if (ext < 2) {
            return "the maker code's " + ordinal(ext + 1) + " character";
        }
        if (ext < 6) {
            return "the game code's " + ordinal(ext - 1) + " character";
        }
        static constexpr std::array<const char*, 4> kLast{
            "the expansion flash size", "the expansion RAM size", "the special version",
            "the chip subtype"};
        return ext < 12 ? std::string("a reserved byte of the extended header")
                        : std::string(kLast[static_cast<std::size_t>(ext - 12)]);
    }
    if (at < static_cast<std::ptrdiff_t>(kTitleLength)) {
        return "the title's " + ordinal(at + 1) + " character";
    }
    switch (at) {
    case kMapMode:
        return "the map mode";
    case kCartridgeType:
        return "the cartridge type";
    case kRomSize:
        return "the ROM size";
    case kSramSize:
        return "the SRAM size";
    case kDestination:
        return "the destination code";
    case kDeveloper:
        return "the developer code";
    case kVersion:
        return "the version";
    default:
        break;
    }
    if (at < static_cast<std::ptrdiff_t>(kChecksum)) {
        return lowOrHigh(at, "the checksum complement");
    }
    if (at < 0x20) {
        return lowOrHigh(at, "the checksum");
    }
    if (at >= static_cast<std::ptrdiff_t>(kSize)) {
        return std::nullopt;
    }
    if (!isVectorByte(at)) {
        return std::string("an unused byte of the vector table");
    }
    // FFE4-FFEF in native mode, FFF4-FFFF in emulation mode; RESET only in
    // emulation mode, where the processor starts.
    static constexpr std::array<const char*, 6> kVectors{"COP", "BRK", "ABORT", "NMI", "", "IRQ"};
    if (at == static_cast<std::ptrdiff_t>(kResetVector) ||
        at == static_cast<std::ptrdiff_t>(kResetVector) + 1) {
        return lowOrHigh(at, "the reset vector");
    }
    const bool native = at < 0x30;
    const std::ptrdiff_t slot = (at - (native ? 0x24 : 0x34)) / 2;
    std::string name = native ? "the native-mode " : "the emulation-mode ";
    name += (!native && at >= 0x3E) ? "IRQ/BRK" : kVectors[static_cast<std::size_t>(slot)];
    return lowOrHigh(at, name + " vector");
}

std::string describeCartridge(const RomReport& report)
{
    if (!report.headerFound) {
        return {};
    }
    std::string text = "ROM";
    for (const Chip chip : report.chips) {
        text += " + ";
        text += chipName(chip);
    }
    if (report.hasRam) {
        text += " + RAM";
    }
    if (report.hasBattery) {
        text += " + battery";
    }
    return text;
}

} // namespace codeforge
