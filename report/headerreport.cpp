#include "report/headerreport.h"

#include <string>

#include "codes/codewriter.h"

namespace codeforge::report {

namespace {

enum FieldIndex : std::uint8_t {
    kTitle,
    kMapping,
    kFastRom,
    kCartridge,
    kChips,
    kAddressesCovered,
    kNotCoveredReason,
    kRomSize,
    kDeclaredRomSize,
    kSramSize,
    kRegion,
    kVersion,
    kChecksum,
    kComplement,
    kChecksumComputed,
    kChecksumValid,
    kCopierHeader,
    kHeaderOffset,
    kScore,
    kRunnerUp,
    kRunnerUpScore,
    kCandidates,
    kFieldCount
};

constexpr std::array<Field, kFieldCount> kFields{{
    {"title", "Title"},
    {"mapping", "Mapping"},
    {"fastrom", "FastRom"},
    {"cartridge", "Cartridge"},
    {"chips", "Chips"},
    {"addresses_covered", "Addresses Covered"},
    {"not_covered_reason", "Not Covered"},
    {"rom_size", "ROM Size"},
    {"declared_rom_size", "Declared ROM Size"},
    {"sram_size", "SRAM Size"},
    {"region", "Region"},
    {"version", "Version"},
    {"checksum", "Checksum"},
    {"complement", "Complement"},
    {"checksum_computed", "Computed Checksum"},
    {"checksum_valid", "Checksum Valid"},
    {"copier_header", "Copier Header"},
    {"header_offset", "Header Offset"},
    {"score", "Score"},
    {"runner_up", "Runner-up"},
    {"runner_up_score", "Runner-up Score"},
    {"candidates", "Header Places"},
}};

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

/// A place the header was looked for and its score: "lorom 7FC0: 12", or
/// "... not in the file"; the mapping as `mapping` names it.
std::string placeText(std::string_view mapping, const HeaderCandidate& candidate)
{
    return std::string(mapping) + " " + text(hexText(static_cast<std::uint32_t>(candidate.place))) +
           ": " + (candidate.present ? std::to_string(candidate.score) : "not in the file");
}

} // namespace

std::span<const Field> headerFields()
{
    return kFields;
}

std::string hex4(std::uint16_t number)
{
    return std::string(hexText(number, 4).view());
}

HeaderRecord::HeaderRecord(const RomReport& r)
{
    static_assert(std::tuple_size_v<decltype(m_values)> == kFieldCount);
    for (const Chip chip : r.chips) {
        m_chips.emplace_back(chipName(chip));
    }
    for (const HeaderCandidate& candidate : r.candidates) {
        m_candidates.push_back(placeText(mappingName(candidate.mapping), candidate));
    }
    m_cartridge = describeCartridge(r);
    m_version = "1." + std::to_string(r.version);
    m_checksum = hex4(r.checksum);
    m_complement = hex4(r.complement);
    m_computed = hex4(r.computedChecksum);
    m_headerOffset = hexText(static_cast<std::uint32_t>(r.headerOffset));

    m_values[kRomSize] = Value::of(static_cast<std::int64_t>(r.romSize));
    m_values[kChecksumComputed] = Value::made(m_computed);
    m_values[kCopierHeader] = Value::flag(r.copierHeader);
    m_values[kCandidates] = Value::list(m_candidates);
    if (!r.headerFound) {
        return;
    }
    m_values[kTitle] = Value::of(r.title);
    m_values[kMapping] = Value::made(mappingName(r.mapping));
    m_values[kFastRom] = Value::flag(r.fastRom);
    m_values[kCartridge] = Value::made(m_cartridge);
    m_values[kChips] = Value::list(m_chips);
    m_values[kAddressesCovered] = Value::flag(r.addressesCovered);
    if (!r.addressesCovered) {
        m_values[kNotCoveredReason] = Value::of(r.notCoveredReason);
    }
    m_values[kDeclaredRomSize] = Value::of(static_cast<std::int64_t>(r.declaredRomSize));
    m_values[kSramSize] = Value::of(static_cast<std::int64_t>(r.sramSize));
    m_values[kRegion] = Value::made(r.region);
    m_values[kVersion] = Value::made(m_version);
    m_values[kChecksum] = Value::made(m_checksum);
    m_values[kComplement] = Value::made(m_complement);
    m_values[kChecksumValid] = Value::flag(r.checksumValid);
    m_values[kHeaderOffset] = Value::made(m_headerOffset.view());
    m_values[kScore] = Value::of(std::int64_t{r.score});
    if (r.runnerUp) {
        m_values[kRunnerUp] = Value::made(mappingName(*r.runnerUp));
        m_values[kRunnerUpScore] = Value::of(std::int64_t{r.runnerUpScore});
    }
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
    add("Copier Header", report.copierHeader ? "yes" : "no");
    if (report.headerFound) {
        add("Header Offset", text(hexText(static_cast<std::uint32_t>(report.headerOffset))));
    }
    std::string places;
    for (const HeaderCandidate& candidate : report.candidates) {
        if (!places.empty()) {
            places += ", ";
        }
        places += placeText(mappingTitle(candidate.mapping), candidate);
    }
    add("Header Places", places);
    return facts;
}

} // namespace codeforge::report
