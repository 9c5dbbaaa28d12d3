/*
 * Runs a game's codes in an emulator session beside the same run without codes, all from one
 * start. tryProposals turns each disassembled proposal into a variant and judges every variant in
 * one batch, falling back to one run per code when that batch fails. tryCodes runs a plan without
 * and with a code set and compares the watched RAM, and ramOfStates reads work RAM out of saved
 * states. Each entry point copies the ROM into its own copy of the session and rebases watched bus
 * addresses by 0x7E0000 into work-RAM offsets.
 */
#include "workspace/trials.h"

#include <string>
#include <utility>

namespace codeforge::workspace {

namespace {

/// A proposal's codes as a run takes them; none when it has no Game Genie
/// code.
std::optional<emu::Variant> variantOf(const disasm::Proposal& proposal)
{
    // Several codes come joined by '+'; they are split apart here, so "X+Y" yields {"X", "Y"}.
    const std::optional<std::string> codes = report::gameGenieCodes(proposal);
    if (!codes) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = codes->find('+', start);
        // On the last piece `plus` is npos, so the length is huge and substr takes the rest of the
        // string; a trailing '+' adds an empty piece.
        texts.push_back(codes->substr(start, plus - start));
        if (plus == std::string::npos) {
            break;
        }
        start = plus + 1;
    }
    const Result<emu::CodeSet> set = emu::applyCodes(texts);
    // A code set that cannot be applied is treated like a missing code, and the caller records "no
    // Game Genie code".
    if (!set) {
        return std::nullopt;
    }
    return emu::Variant{set->coreCheats, set->ramWrites};
}

} // namespace

Result<ProposalTrials> tryProposals(const RomWorkspace& rom, emu::Session session,
                                    std::uint32_t address,
                                    const std::vector<disasm::AccessCandidate>& found,
                                    std::optional<std::uint8_t> value, emu::Plan base)
{
    session.rom.assign(rom.bytes().begin(), rom.bytes().end());
    // Only the one address is watched, so each outcome's watched.at(0) is that address; for
    // example, 0x7E0123 becomes offset 0x0123.
    base.watch = {address - 0x7E0000U};
    // No run of a proposal saves a state, and the cleared cheats and writes keep the base run free
    // of codes.
    base.saveState = false;
    base.coreCheats.clear();
    base.ramWrites.clear();

    // Every proposal gets a slot; a proposal without a variant only gets its `why`.
    ProposalTrials trials(found.size());
    std::vector<emu::Variant> variants;
    // Where each variant's judgement goes.
    std::vector<report::Tried*> into;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::vector<disasm::Proposal> proposals =
            disasm::proposals(found[i], rom.code(), rom.bytes(), value);
        trials[i].resize(proposals.size());
        for (std::size_t j = 0; j < proposals.size(); ++j) {
            std::optional<emu::Variant> variant = variantOf(proposals[j]);
            if (!variant) {
                trials[i][j].why = "no Game Genie code";
                continue;
            }
            variants.push_back(std::move(*variant));
            // into[k] pairs with variants[k]; the pointers stay valid because no inner vector is
            // resized after this loop.
            into.push_back(&trials[i][j]);
        }
    }
    const auto judge = [&](const emu::Outcome& without, const emu::Outcome& with,
                           report::Tried& tried) {
        tried.holding = emu::holding(without.watched.at(0), with.watched.at(0), value);
    };
    const Result<std::vector<emu::Outcome>> batch = emu::runVariants(session, base, variants);
    if (batch) {
        for (std::size_t k = 0; k < variants.size(); ++k) {
            // The batch's outcome 0 is the run without codes, and outcome k+1 belongs to variant
            // k.
            judge(batch->front(), (*batch)[k + 1], *into[k]);
        }
        return trials;
    }
    // One code may crash or hang the core: the run without codes alone,
    // then each code alone beside it.
    const Result<std::vector<emu::Outcome>> plain = emu::runVariants(session, base, {});
    // Without a run free of codes, no proposal can be judged, so the whole call fails.
    if (!plain) {
        return failed(plain.message());
    }
    for (std::size_t k = 0; k < variants.size(); ++k) {
        emu::Plan coded = base;
        coded.coreCheats = variants[k].coreCheats;
        coded.ramWrites = variants[k].ramWrites;
        const Result<std::vector<emu::Outcome>> alone = emu::runPlans(session, {coded});
        if (!alone) {
            // A failing code only marks its own proposal with the core's message; the others are
            // still tried.
            into[k]->why = alone.message();
            continue;
        }
        // Every lone run is judged against the same run without codes.
        judge(plain->front(), alone->front(), *into[k]);
    }
    return trials;
}

Result<CodesTried> tryCodes(std::span<const std::uint8_t> rom, emu::Session session,
                            const std::vector<std::string>& codes, emu::Plan base,
                            const std::vector<std::uint32_t>& watch,
                            const std::vector<std::uint32_t>& at)
{
    const Result<emu::CodeSet> set = emu::applyCodes(codes);
    if (!set) {
        return failed(set.message());
    }
    return tryCodes(rom, std::move(session), *set, std::move(base), watch, at);
}

Result<CodesTried> tryCodes(std::span<const std::uint8_t> rom, emu::Session session,
                            const emu::CodeSet& set, emu::Plan base,
                            const std::vector<std::uint32_t>& watch,
                            const std::vector<std::uint32_t>& at)
{
    session.rom.assign(rom.begin(), rom.end());
    base.watch.clear();
    for (const std::uint32_t address : watch) {
        // Each bus address is rebased to a work-RAM offset, while `watch` itself is passed
        // unchanged to compareRuns.
        base.watch.push_back(address - 0x7E0000U);
    }
    base.coreCheats.clear();
    base.ramWrites.clear();
    emu::Plan with = base;
    // Only the run without codes keeps `base.saveState`, so any saved state comes from that run.
    with.saveState = false;
    with.coreCheats = set.coreCheats;
    with.ramWrites = set.ramWrites;
    // runPlans returns the outcomes in plan order: without codes at 0, with codes at 1.
    Result<std::vector<emu::Outcome>> runs = emu::runPlans(session, {base, with});
    if (!runs) {
        return failed(runs.message());
    }
    CodesTried tried{set.applied, std::move(runs->at(0)), std::move(runs->at(1)), {}};
    tried.comparison =
        emu::compareRuns(tried.without, tried.with, watch,
                         at.empty() ? emu::framesToTell(base.frames, base.presses) : at);
    return tried;
}

Result<std::vector<std::vector<std::uint8_t>>>
ramOfStates(std::span<const std::uint8_t> rom, emu::Session session,
            const std::vector<std::vector<std::uint8_t>>& states)
{
    if (rom.empty()) {
        // A state needs a loaded game, so 128 * 1024 = 131072 zero bytes are used as the image.
        session.rom.assign(std::size_t{128} * 1024, 0);
    } else {
        session.rom.assign(rom.begin(), rom.end());
    }
    return emu::ramOfStates(session, states);
}

} // namespace codeforge::workspace
