#include "cheattable/romapply.h"

#include <array>
#include <cstdio>

#include "codes/codewriter.h"
#include "rom/bps.h"
#include "rom/ips.h"

namespace codeforge {

namespace {

std::string text(const CodeText& code)
{
    return std::string(code.view());
}

std::string hex4(std::uint16_t number)
{
    std::array<char, 5> digits{};
    std::snprintf(digits.data(), digits.size(), "%04X", static_cast<unsigned>(number));
    return digits.data();
}

} // namespace

std::vector<LabeledCheat> enabledCheats(const CheatTable& table, std::vector<std::string>& refused)
{
    std::vector<LabeledCheat> cheats;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CheatRow& row = table.row(i);
        if (!row.entry.enabled) {
            continue;
        }
        for (const CheatCode& code : row.codes) {
            if (code.parsed) {
                cheats.push_back({code.text, code.parsed.code.cheat});
            } else {
                refused.push_back(code.text + ": " + describe(code.parsed.error));
            }
        }
    }
    return cheats;
}

RomPatch patchRom(const OpenedRom& rom, const CheatTable& table, PatchKind kind, bool fixChecksum)
{
    RomPatch patch;
    const std::vector<LabeledCheat> cheats = enabledCheats(table, patch.refused);
    ApplyOptions options;
    options.mapping = rom.mapping;
    options.fixChecksum = fixChecksum;
    patch.applied = applyCheats(rom.image, cheats, options);
    if (!patch.applied) {
        patch.error = patch.applied.error;
        return patch;
    }
    if (kind == PatchKind::Copy) {
        patch.bytes = patch.applied.bytes;
        return patch;
    }
    PatchFile made = kind == PatchKind::Ips ? makeIps(rom.image.bytes(), patch.applied.bytes)
                                            : makeBps(rom.image.bytes(), patch.applied.bytes);
    if (!made) {
        patch.error = made.error;
        return patch;
    }
    patch.bytes = std::move(made.bytes);
    return patch;
}

ApplySummary summarizeApply(const RomPatch& patch)
{
    ApplySummary summary;
    std::size_t done = 0;
    for (const AppliedCode& code : patch.applied.codes) {
        const bool applied =
            code.outcome == CodeOutcome::Applied || code.outcome == CodeOutcome::Replaced;
        if (!applied) {
            summary.skipped.push_back(code.label + ": " + std::string(outcomeName(code.outcome)) +
                                      ": " + code.reason);
            continue;
        }
        ++done;
        std::string line = code.label + ": " + std::string(outcomeName(code.outcome));
        if (code.fileOffset) {
            line +=
                " at file offset " + text(hexText(static_cast<std::uint32_t>(*code.fileOffset)));
        }
        if (code.oldByte) {
            line += ", " + text(byteText(*code.oldByte)) + " to " + text(byteText(code.newByte));
        }
        if (!code.reason.empty()) {
            line += ": " + code.reason;
        }
        summary.applied.push_back(std::move(line));
    }
    for (const std::string& refused : patch.refused) {
        summary.skipped.push_back(refused);
    }
    summary.warnings = patch.applied.warnings;
    if (patch.applied.checksumWritten) {
        summary.warnings.push_back("checksum " + hex4(*patch.applied.checksumWritten) + " written");
    }
    const std::size_t total = patch.applied.codes.size() + patch.refused.size();
    summary.headline = std::to_string(done) + " of " + std::to_string(total) +
                       (total == 1 ? " code applied" : " codes applied");
    summary.headline +=
        summary.skipped.empty() ? "." : "; " + std::to_string(summary.skipped.size()) + " skipped.";
    return summary;
}

} // namespace codeforge
