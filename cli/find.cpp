/*
 * Implements two find commands over a ROM image. runFind resolves the target to a work RAM address
 * and takes the value a store should keep. It can prepare a trial start in a core before opening
 * the image, then searches for the instructions that read or write that address. With a trial, it
 * tries each candidate first and writes one record per candidate. runFindBytes parses a hex byte
 * pattern, finds where it stands in the image up to a limit, and lists the instruction at each
 * place.
 */
#include "cli/find.h"

#include <span>
#include <utility>
#include <vector>

#include "cli/inputs.h"
#include "cli/outbuffer.h"
#include "cli/streams.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "disasm/trace.h"
#include "report/findrecord.h"
#include "report/listingrecord.h"
#include "workspace/trials.h"

namespace codeforge::cli {

// cppcheck-suppress constParameter ; standard input may hold the image
int runFind(const FindRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    // The target may be a bus address or a code. Either one is reduced here to the single address
    // being searched.
    const Result<std::uint32_t> asked = report::listingAddress(request.target);
    if (!asked) {
        err << "codeforge-cli: " << asked.message() << '\n';
        return 2;
    }
    const std::uint32_t address = *asked;
    // The same workRamAddress result is dereferenced for the trials and marks below. Rejecting an
    // empty result here is why those dereferences cannot fail.
    if (!disasm::workRamAddress(address)) {
        err << "codeforge-cli: \"" << request.target << "\": " << busAddressText(address).view()
            << " is not work RAM (7E0000-7FFFFF, or 0000-1FFF of banks 00-3F and 80-BF)\n";
        return 2;
    }
    // A code's value is the value a store is to keep (7E0DBE09: 9 lives).
    std::optional<std::uint8_t> value = request.value;
    // An explicit value wins. Only without one is the target parsed as a code, so for example
    // 7E0DBE09 supplies the value 0x09.
    if (const ParseResult code = parseCode(request.target); !value && code) {
        value = code.code.cheat.value;
    }

    std::optional<TrialStart> trial;
    // The trial start is built before the image is opened, so a bad core or state fails with
    // status 2 before any ROM work is done.
    if (request.tryCodes) {
        Result<TrialStart> start =
            trialStart(request.core, request.state, request.frames, request.presses);
        if (!start) {
            err << "codeforge-cli: " << start.message() << '\n';
            return 2;
        }
        trial = std::move(*start);
    }

    Result<workspace::RomWorkspace> rom =
        openRomInput(request.rom, in, {.mapping = request.mapping}, err);
    if (!rom) {
        err << "codeforge-cli: " << rom.message() << '\n';
        return 2;
    }
    if (!takeCodeLog(rom.value(), request.log, err)) {
        return 2;
    }
    const disasm::FoundAccesses search = rom->searchAccesses(
        address, {.access = request.access, .directPage = request.directPage, .all = request.all});
    const std::vector<disasm::AccessCandidate>& found = search.found;
    workspace::ProposalTrials trials;
    // Trials run only when there are candidates. With none, trials stays empty, and the loop below
    // never indexes it because found is empty.
    if (trial && !found.empty()) {
        Result<workspace::ProposalTrials> tried =
            workspace::tryProposals(rom.value(), trial->session, *disasm::workRamAddress(address),
                                    found, value, trial->plan);
        if (!tried) {
            err << "codeforge-cli: " << tried.message() << '\n';
            // Unlike the setup failures above, a trial that fails returns 1.
            return 1;
        }
        trials = std::move(*tried);
    }
    OutBuffer buffer(out);
    // The field set depends on whether trials ran, so the tried marks have columns to fill.
    RecordWriter writer(buffer, request.layout,
                        trial ? report::findTriedFields() : report::findFields());
    writer.begin();
    report::FindRecord record(request.target, rom->image().copierHeaderSize());
    for (std::size_t i = 0; i < found.size(); ++i) {
        record.read(rom->code(), rom->bytes(), found[i], value);
        if (trial) {
            std::vector<std::string> marks;
            // Each candidate i takes its marks from trials[i], one text for each trial result.
            for (const report::Tried& tried : trials[i]) {
                marks.push_back(report::triedText(tried, *disasm::workRamAddress(address), value,
                                                  request.frames));
            }
            record.mark(marks);
        }
        writer.write(record.values());
        // Output is checked after every record, so a failed stream stops before the remaining
        // candidates.
        if (!buffer.good()) {
            return outputFailed(err);
        }
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    // Left-out candidates are reported after the records are flushed, including when none were
    // found.
    if (search.leftOut > 0) {
        err << "codeforge-cli: " << report::leftOutText(search.leftOut, rom->code()) << '\n';
    }
    if (found.empty()) {
        err << "codeforge-cli: no instruction of " << romInputName(request.rom) << " "
            << (request.access == disasm::Access::Writes ? "writes " : "reads ")
            << busAddressText(address).view()
            << " through an address its bytes name (indirect and stack-relative forms are not "
               "searched)\n";
        return 1;
    }
    return 0;
}

namespace {

/// The longest byte pattern: 64 KiB, what one argument of at most 128 KiB
/// (Linux's limit) holds as hex digits. The search costs no more for a
/// long pattern than for a short one.
constexpr std::size_t kLongestPattern = 65536;

} // namespace

// cppcheck-suppress constParameter ; standard input may hold the image
int runFindBytes(const FindRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    const std::optional<disasm::BytePattern> pattern = disasm::bytePattern(request.target);
    if (!pattern) {
        err << "codeforge-cli: --bytes \"" << request.target
            << "\": give pairs of hex digits, ?? for any byte (\"CE BE 0D\", \"8D ?? 0D\")\n";
        return 2;
    }
    // The size is checked before the image is opened, so an oversized pattern is refused without
    // reading the ROM.
    if (pattern->size() > kLongestPattern) {
        err << "codeforge-cli: --bytes: the pattern holds " << pattern->size()
            << " bytes; the longest taken is " << kLongestPattern << "\n";
        return 2;
    }
    const Result<workspace::RomWorkspace> rom =
        openRomInput(request.rom, in, {.mapping = request.mapping}, err);
    if (!rom) {
        err << "codeforge-cli: " << rom.message() << '\n';
        return 2;
    }
    // One place more than asked tells whether the list stops short.
    std::vector<std::uint32_t> places = rom->findBytes(*pattern, request.limit + 1);
    // For example, with limit 100, a 101st place means more exist. That extra place is dropped
    // here, and the note below is printed after the listing.
    const bool more = places.size() > request.limit;
    if (more) {
        places.pop_back();
    }

    OutBuffer buffer(out);
    // Block layout is replaced with TextLine, so byte searches are always listed one line per
    // instruction.
    RecordWriter writer(buffer, request.layout == Layout::Block ? Layout::TextLine : request.layout,
                        report::listingFields());
    writer.begin();
    report::ListingRecord record(request.target, rom->image().copierHeaderSize());
    std::size_t listed = 0;
    for (const std::uint32_t place : places) {
        // A place with no run address is skipped without a message and does not count toward
        // listed.
        const std::optional<std::uint32_t> address = rom->code().runAddress(place);
        if (!address) {
            continue;
        }
        // The instruction that holds the pattern's first byte.
        for (const disasm::ListedInstruction& line :
             disasm::listAround(rom->code(), rom->bytes(), *address, 0, 0)) {
            writer.write(record.values(line, report::holds(line, *address)));
            ++listed;
        }
        if (!buffer.good()) {
            return outputFailed(err);
        }
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    if (more) {
        err << "codeforge-cli: the bytes " << request.target << " stand at more than "
            << request.limit << " places; the first " << request.limit
            << " are listed (--limit N lists more)\n";
    }
    // The status depends on listed, not on places. If every place lacked a run address, the result
    // is still status 1 with the "nowhere" message.
    if (listed == 0) {
        err << "codeforge-cli: the bytes " << request.target << " are nowhere in "
            << romInputName(request.rom) << "\n";
        return 1;
    }
    return 0;
}

} // namespace codeforge::cli
