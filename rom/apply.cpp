#include "rom/apply.h"

#include <unordered_map>

#include "codes/codewriter.h"
#include "files/pages.h"
#include "rom/checksum.h"
#include "rom/headerlayout.h"
#include "rom/offsettext.h"

namespace codeforge {

namespace {

std::string mappingText(Mapping mapping)
{
    return std::string(mappingName(mapping));
}

/// Picks the mapping, or says why there is none to patch by.
std::string chooseMapping(const RomImage& image, const ApplyOptions& options, AppliedCheats& result)
{
    const RomReport& report = image.report();
    if (!options.mapping) {
        if (!report.headerFound) {
            return "no plausible SNES header was found: name the mapping to patch by";
        }
        if (!report.addressesCovered) {
            return report.notCoveredReason + "; name a mapping to patch by it anyway";
        }
        result.mapping = report.mapping;
        return {};
    }
    result.mapping = *options.mapping;
    if (report.headerFound && report.mapping != result.mapping) {
        result.warnings.push_back("codes placed by " + mappingText(result.mapping) +
                                  " as asked; the header says " + mappingText(report.mapping));
    }
    if (report.headerFound && !report.addressesCovered) {
        result.warnings.push_back(report.notCoveredReason + "; offsets follow plain " +
                                  mappingText(result.mapping) + " as asked");
    }
    return {};
}

void fixChecksum(const RomImage& image, AppliedCheats& result)
{
    const HeaderCandidate& place =
        image.report().candidates[static_cast<std::size_t>(result.mapping)];
    if (!place.plausible) {
        // Writing two words into what is no header would damage the ROM.
        result.warnings.push_back("checksum not written: no plausible " +
                                  mappingText(result.mapping) + " header at its place");
        return;
    }
    const std::span<char> rom = std::span<char>(result.bytes).subspan(image.copierHeaderSize());
    result.checksumWritten = writeChecksum(rom, place.place);
}

} // namespace

std::string_view outcomeName(CodeOutcome outcome)
{
    switch (outcome) {
    case CodeOutcome::Applied:
        return "applied";
    case CodeOutcome::Replaced:
        return "replaced";
    case CodeOutcome::CompareMismatch:
        return "compare mismatch";
    case CodeOutcome::NotRom:
        return "not ROM";
    case CodeOutcome::PastEnd:
        break;
    }
    return "past the end";
}

ApplyResult applyCheats(const RomImage& image, std::span<const LabeledCheat> cheats,
                        const ApplyOptions& options)
{
    AppliedCheats result;
    if (std::string why = chooseMapping(image, options, result); !why.empty()) {
        return failed(std::move(why));
    }
    const std::span<const char> original = image.bytes();
    result.bytes.reserve(original.size());
    prepareToFill(std::span<char>(result.bytes.data(), result.bytes.capacity()));
    result.bytes.assign(original.begin(), original.end());
    result.codes.reserve(cheats.size());
    // File offset -> the row of the code that last set that byte.
    std::unordered_map<std::size_t, std::size_t> writer;

    for (const LabeledCheat& labeled : cheats) {
        AppliedCode row;
        row.label = labeled.label;
        row.cheat = labeled.cheat;
        row.newByte = labeled.cheat.value;
        const RomByte byte = image.byteAt(labeled.cheat.address, result.mapping);
        row.target = byte.target;
        if (!byte) {
            row.outcome =
                byte.missing == NoRomByte::NotRom ? CodeOutcome::NotRom : CodeOutcome::PastEnd;
            row.reason = byte.reason;
            result.codes.push_back(std::move(row));
            continue;
        }
        row.fileOffset = byte.fileOffset;
        row.oldByte = byte.value;
        // A compare code tests the ROM's own byte, not what an earlier code put there.
        if (labeled.cheat.compare && *labeled.cheat.compare != *byte.value) {
            row.outcome = CodeOutcome::CompareMismatch;
            row.reason = "the byte there is " + std::string(byteText(*byte.value).view()) +
                         ", not the compare byte " +
                         std::string(byteText(*labeled.cheat.compare).view());
            result.codes.push_back(std::move(row));
            continue;
        }
        const std::size_t index = result.codes.size();
        const auto [earlier, first] = writer.try_emplace(byte.fileOffset, index);
        if (!first) {
            AppliedCode& previous = result.codes[earlier->second];
            previous.outcome = CodeOutcome::Replaced;
            previous.reason = "replaced by the later code " + row.label + " on the same byte";
            result.warnings.push_back(previous.label + " and " + row.label +
                                      " both change file offset " + offsetText(byte.fileOffset) +
                                      "; the later, " + row.label + ", wins");
            --result.appliedCount;
            earlier->second = index;
        }
        result.bytes[byte.fileOffset] = static_cast<char>(labeled.cheat.value);
        ++result.appliedCount;
        result.codes.push_back(std::move(row));
    }
    if (options.fixChecksum) {
        fixChecksum(image, result);
    }
    return result;
}

} // namespace codeforge
