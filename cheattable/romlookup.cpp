#include "cheattable/romlookup.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "opcodes/opdetails.h"

namespace codeforge {

namespace {

std::string hex4(std::uint16_t number)
{
    std::array<char, 5> digits{};
    std::snprintf(digits.data(), digits.size(), "%04X", static_cast<unsigned>(number));
    return digits.data();
}

std::string text(const CodeText& code)
{
    return std::string(code.view());
}

std::string sizeText(std::size_t bytes)
{
    std::string out = std::to_string(bytes) + " bytes";
    if (bytes >= 1024 && bytes % 1024 == 0) {
        out += bytes % (std::size_t{1} << 20) == 0 ? " (" + std::to_string(bytes >> 20) + " MiB)"
                                                   : " (" + std::to_string(bytes >> 10) + " KiB)";
    }
    return out;
}

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

bool hasExtension(const std::filesystem::path& path, std::initializer_list<std::string_view> names)
{
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return std::ranges::any_of(names,
                               [&extension](std::string_view name) { return extension == name; });
}

} // namespace

std::string OpenedRom::title() const
{
    const RomReport& report = image.report();
    if (report.headerFound && !report.title.empty()) {
        return report.title;
    }
    return path.filename().string();
}

RomOpenResult openRom(const std::filesystem::path& path, Mapping fallbackMapping,
                      Speed fallbackSpeed)
{
    RomLoadResult loaded = loadRomImage(path);
    if (!loaded) {
        return {std::nullopt, loaded.error};
    }
    RomPlacement placement = placeRom(*loaded.image, std::nullopt, std::nullopt);
    const bool headerless = !placement;
    if (headerless) {
        placement = placeRom(*loaded.image, fallbackMapping, fallbackSpeed);
        placement.warnings.push_back("codes are read as " +
                                     std::string(mappingTitle(fallbackMapping)) +
                                     ", the mapping chosen when the ROM was opened");
    }
    OpenedRom rom{std::move(*loaded.image), path, *placement.mapping, placement.speed,
                  std::move(placement.warnings)};
    return {std::move(rom), {}};
}

bool placeOpenedRom(OpenedRom& rom, std::optional<Mapping> named, std::string& error)
{
    RomPlacement placement = placeRom(rom.image, named, std::nullopt);
    if (!placement) {
        error = placement.error;
        return false;
    }
    rom.mapping = *placement.mapping;
    rom.speed = placement.speed;
    rom.warnings = std::move(placement.warnings);
    return true;
}

std::string opcodeSummary(std::string_view details)
{
    if (isDetailsError(details)) {
        return {};
    }
    // "key\r\nmnemonic\r\nmode\r\n...": the second and third lines.
    std::array<std::string_view, 3> lines{};
    std::size_t at = 0;
    for (std::string_view& line : lines) {
        const std::size_t end = details.find("\r\n", at);
        if (end == std::string_view::npos) {
            return {};
        }
        line = details.substr(at, end - at);
        at = end + 2;
    }
    return std::string(lines[1]) + " " + std::string(lines[2]);
}

ReplacedByte replacedByte(const OpenedRom& rom, const Cheat& cheat, const OpcodeLookup& lookup)
{
    ReplacedByte found;
    const RomReport& report = rom.image.report();
    if (report.headerFound && !report.addressesCovered) {
        found.text = report.notCoveredReason;
        return found;
    }
    const RomByte byte = rom.image.byteAt(cheat.address, rom.mapping);
    if (!byte) {
        found.pastEnd = byte.missing == NoRomByte::PastEnd;
        found.text = "The code " + byte.reason;
        return found;
    }
    found.fileOffset = byte.fileOffset;
    found.original = byte.value;
    const std::string original = text(byteText(*byte.value));
    if (lookup) {
        found.opcode = opcodeSummary(lookup(original));
    }
    found.compareHolds = !cheat.compare || *cheat.compare == *byte.value;
    found.changes = found.compareHolds && cheat.value != *byte.value;

    found.text = "At file offset " + text(hexText(static_cast<std::uint32_t>(byte.fileOffset))) +
                 ": " + original;
    if (!found.opcode.empty()) {
        found.text += ", " + found.opcode;
    }
    if (!found.compareHolds) {
        found.text += "; not the compare byte " + text(byteText(*cheat.compare)) +
                      ", so this code does nothing";
    } else if (found.changes) {
        found.text += "; this code changes it to " + text(byteText(cheat.value));
    } else {
        found.text += "; this code writes the same byte";
    }
    return found;
}

std::vector<std::pair<std::string, std::string>> romFacts(const RomReport& report)
{
    std::vector<std::pair<std::string, std::string>> facts;
    auto add = [&facts](std::string label, std::string value) {
        facts.emplace_back(std::move(label), std::move(value));
    };
    if (report.headerFound) {
        add("Title", report.title);
        add("Mapping", std::string(mappingTitle(report.mapping)));
        add("Speed", report.fastRom ? "FastRom" : "SlowRom");
        add("Cartridge", describeCartridge(report));
        if (!report.addressesCovered) {
            add("Not Covered", report.notCoveredReason);
        }
    } else {
        add("Header", "no plausible SNES header");
    }
    add("ROM Size", sizeText(report.romSize));
    if (report.headerFound) {
        add("Declared ROM Size", sizeText(report.declaredRomSize));
        add("SRAM Size", report.sramSize == 0 ? "none" : sizeText(report.sramSize));
        add("Region", std::string(report.region));
        add("Version", "1." + std::to_string(report.version));
        add("Checksum", hex4(report.checksum) + ", complement " + hex4(report.complement) +
                            (report.checksumValid ? ": valid" : ": not valid"));
    }
    add("Computed Checksum", hex4(report.computedChecksum));
    add("Copier Header", yesNo(report.copierHeader));
    if (report.headerFound) {
        add("Header Offset", text(hexText(static_cast<std::uint32_t>(report.headerOffset))));
    }
    std::string places;
    for (const HeaderCandidate& candidate : report.candidates) {
        if (!places.empty()) {
            places += ", ";
        }
        places += std::string(mappingTitle(candidate.mapping)) + " " +
                  text(hexText(static_cast<std::uint32_t>(candidate.place))) + ": " +
                  (candidate.present ? std::to_string(candidate.score) : "not in the file");
    }
    add("Header Places", places);
    return facts;
}

FileKind kindOfFile(const std::filesystem::path& path, std::uintmax_t size)
{
    if (hasExtension(path, {".cht", ".bml", ".txt"})) {
        return FileKind::Cheats;
    }
    if (hasExtension(path, {".sfc", ".smc", ".swc", ".fig"})) {
        return FileKind::Rom;
    }
    return size < kMinRomSize ? FileKind::Cheats : FileKind::Rom;
}

} // namespace codeforge
