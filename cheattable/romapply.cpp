#include "cheattable/romapply.h"

#include <utility>

#include "rom/bps.h"
#include "rom/ips.h"

namespace codeforge {

namespace {

report::CollectedCodes codesOf(const CheatTable& table, bool onlyEnabled)
{
    report::CollectedCodes codes;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CheatRow& row = table.row(i);
        if (onlyEnabled && !row.entry.enabled) {
            continue;
        }
        for (const EntryCode& code : row.codes) {
            if (code.parsed) {
                codes.cheats.push_back({code.text, code.parsed.code.cheat});
            } else {
                codes.refused.push_back({row.entry.line, code.text, describe(code.parsed.error)});
            }
        }
    }
    return codes;
}

} // namespace

report::CollectedCodes enabledCodes(const CheatTable& table)
{
    return codesOf(table, true);
}

report::CollectedCodes everyCode(const CheatTable& table)
{
    return codesOf(table, false);
}

report::RomPatch makePatch(const RomImage& image, Mapping mapping, report::CollectedCodes codes,
                           PatchKind kind, bool fixChecksum)
{
    report::RomPatch patch;
    const bool none = codes.cheats.empty() && codes.refused.empty();
    patch.refused = std::move(codes.refused);
    ApplyOptions options;
    options.mapping = mapping;
    options.fixChecksum = fixChecksum;
    patch.applied = applyCheats(image, codes.cheats, options);
    if (!patch.applied) {
        return patch;
    }
    if (patch.applied->appliedCount == 0) {
        // An unchanged copy, or a patch that changes nothing, helps no one.
        patch.file = failed(none ? std::string("no code to apply; nothing written")
                                 : std::string("no code could be applied; nothing written"));
        return patch;
    }
    std::vector<char>& copy = patch.applied->bytes;
    if (kind == PatchKind::Copy) {
        // The copy is the file: moved, not copied again.
        patch.file = std::move(copy);
        return patch;
    }
    patch.file =
        kind == PatchKind::Ips ? makeIps(image.bytes(), copy) : makeBps(image.bytes(), copy);
    return patch;
}

report::RomPatch patchRom(const OpenedRom& rom, const CheatTable& table, PatchKind kind,
                          bool fixChecksum)
{
    return makePatch(rom.image, rom.mapping, enabledCodes(table), kind, fixChecksum);
}

} // namespace codeforge
