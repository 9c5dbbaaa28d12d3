/*
 * Collects a cheat table's codes. codesOf walks the rows in order, optionally skipping disabled
 * ones, and sorts each code into parsed cheats or refused pieces. enabledCodes and everyCode pick
 * that filter, and patchRom hands the enabled set to the workspace's apply.
 */
#include "cheattable/romapply.h"

#include <utility>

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
                // Unparsed codes are not dropped; each keeps its row's line and the described
                // parse error.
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

report::RomPatch patchRom(const workspace::RomWorkspace& rom, const CheatTable& table,
                          PatchKind kind, bool fixChecksum)
{
    return rom.apply(enabledCodes(table), kind, fixChecksum);
}

} // namespace codeforge
