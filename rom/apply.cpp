/*
 * Patches a copy of a ROM file with a list of byte codes and reports what each one did.
 * applyCheats first settles the mapping through chooseMapping, which either fails the whole call
 * or only adds warnings. It then writes the codes in order into a copy of the file, tracking which
 * code last set each file offset so that overwritten codes are counted and named. The checksum is
 * rewritten only after every code, and per-code rows come from appliedRow, either all at once
 * inside applyCheats or later on demand from the replacedBy indices it leaves.
 */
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
    // Returns an empty string on success and a sentence otherwise, setting result.mapping only on
    // success. Without an asked mapping, the detected one needs a found header that covers the
    // addresses. An asked mapping is always taken, and a disagreeing or non-covering header only
    // adds warnings, which therefore come first in result.warnings.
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
    // The candidate is picked by the mapping actually used, which differs from the detected one
    // when the caller asked for another.
    const HeaderCandidate& place =
        image.report().candidates[static_cast<std::size_t>(headerMappingOf(result.mapping))];
    if (!place.plausible) {
        // Writing two words into what is no header would damage the ROM.
        result.warnings.push_back("checksum not written: no plausible " +
                                  mappingText(result.mapping) + " header at its place");
        return;
    }
    // The copier header is skipped so that the sum and the header place both count from the first
    // ROM byte; a header place that does not fit leaves checksumWritten unset.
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
        // PastEnd breaks to the return below, which also answers for any value outside the named
        // ones.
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
    // Every code starts as not replaced; the loop rewrites a code's entry when a later code lands
    // on its byte.
    result.replacedBy.assign(cheats.size(), kNotReplaced);
    // File offset -> the code that last set that byte.
    std::unordered_map<std::size_t, std::uint32_t> writer;
    std::size_t repeats = 0;

    for (std::uint32_t index = 0; index < cheats.size(); ++index) {
        const LabeledCheat& labeled = cheats[index];
        const std::optional<std::size_t> offset =
            image.fileOffsetAt(labeled.cheat.address, result.mapping);
        // A compare code tests the ROM's own byte, not what an earlier code put there.
        if (!offset || (labeled.cheat.compare &&
                        *labeled.cheat.compare != static_cast<std::uint8_t>(original[*offset]))) {
            // A skipped code is neither written, counted nor entered in writer, so it can never be
            // marked replaced nor replace another.
            continue;
        }
        // On a repeated offset, earlier points at the code that set the byte last: with A, B and C
        // on one byte, B replaces A and C replaces B, and each pair gets its own warning.
        const auto [earlier, first] = writer.try_emplace(*offset, index);
        if (!first) {
            if (++repeats <= kRepeatsTold) {
                const std::string& previous = cheats[earlier->second].label;
                result.warnings.push_back(previous + " and " + labeled.label +
                                          " both change file offset " + offsetText(*offset) +
                                          "; the later, " + labeled.label + ", wins");
            }
            result.replacedBy[earlier->second] = index;
            // The replaced code stops counting and the increment below counts this one, so
            // appliedCount stays the number of codes whose byte still stands.
            --result.appliedCount;
            earlier->second = index;
        }
        result.bytes[*offset] = static_cast<char>(labeled.cheat.value);
        ++result.appliedCount;
    }
    if (repeats > kRepeatsTold) {
        // Only the first kRepeatsTold repeats were named, so 13 repeats give ten lines and then "3
        // more codes repeat an earlier one."
        const std::size_t more = repeats - kRepeatsTold;
        result.warnings.push_back(std::to_string(more) +
                                  (more == 1 ? " more code repeats an earlier one."
                                             : " more codes repeat an earlier one."));
    }
    if (options.fixChecksum) {
        // Runs after every code is written, so the checksum sums the patched bytes.
        fixChecksum(image, result);
    }
    if (options.rows) {
        result.codes.reserve(cheats.size());
        for (std::size_t index = 0; index < cheats.size(); ++index) {
            result.codes.push_back(appliedRow(image, result, cheats, index));
        }
        // Emptied once the rows hold the same facts; appliedRow reads replacedBy, so the rows must
        // be built before this line.
        result.replacedBy = std::vector<std::uint32_t>();
    }
    return result;
}

AppliedCode appliedRow(const RomImage& image, const AppliedCheats& applied,
                       std::span<const LabeledCheat> cheats, std::size_t index)
{
    const LabeledCheat& labeled = cheats[index];
    AppliedCode row;
    row.label = labeled.label;
    row.cheat = labeled.cheat;
    row.newByte = labeled.cheat.value;
    // Reads the image, not the patched copy, so oldByte and the compare test see the file's own
    // byte, as applyCheats does.
    RomByte byte = image.byteAt(labeled.cheat.address, applied.mapping);
    row.target = byte.target;
    // Outcomes are tested in order: unreachable byte, then compare mismatch, then replaced; a row
    // that passes all three keeps the default Applied with an empty reason.
    if (!byte) {
        row.outcome =
            byte.missing == NoRomByte::NotRom ? CodeOutcome::NotRom : CodeOutcome::PastEnd;
        row.reason = std::move(byte.reason);
        return row;
    }
    row.fileOffset = byte.fileOffset;
    row.oldByte = byte.value;
    if (labeled.cheat.compare && *labeled.cheat.compare != *byte.value) {
        row.outcome = CodeOutcome::CompareMismatch;
        row.reason = "the byte there is " + std::string(byteText(*byte.value).view()) +
                     ", not the compare byte " +
                     std::string(byteText(*labeled.cheat.compare).view());
        return row;
    }
    // Needs applied.replacedBy to hold an entry per code, which is only so for a result made with
    // rows off; a Replaced row still carries its file offset, old byte and new byte.
    if (const std::uint32_t later = applied.replacedBy[index]; later != kNotReplaced) {
        row.outcome = CodeOutcome::Replaced;
        row.reason = "replaced by the later code " + cheats[later].label + " on the same byte";
    }
    return row;
}

} // namespace codeforge
