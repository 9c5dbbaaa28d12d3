/*
 * Runs cheat codes in an emulator core. trialStart prepares a session and a plan (frames, presses,
 * optional saved state) for other callers. runTry builds a plan without codes, checks that no
 * output would overwrite an input, opens the ROM, and lets workspace::tryCodes run it with and
 * without the codes. It then writes a side-by-side picture, the state and one record. runSearch
 * runs each saved state to its RAM and keeps the addresses that pass the test. It either lists
 * them or hands each one to runFind. Setup failures exit with 2, and a failed emulation with 1.
 */
#include "cli/trial.h"

#include <chrono>
#include <optional>
#include <span>

#include "cli/find.h"
#include "cli/inputs.h"
#include "cli/outbuffer.h"
#include "cli/streams.h"
#include "codes/codewriter.h"
#include "disasm/find.h"
#include "emu/png.h"
#include "emu/run.h"
#include "files/files.h"
#include "report/listingrecord.h"
#include "report/tryrecord.h"
#include "workspace/trials.h"

namespace codeforge::cli {

namespace {

/// The core of a run: the one named, else the installed one; the line that
/// says there is none.
Result<emu::Session> sessionFor(const CoreOptions& options)
{
    // The timeout is taken in whole seconds.
    return emu::sessionFor(options.core, std::chrono::seconds(options.timeout));
}

Result<std::vector<std::uint8_t>> readState(const std::filesystem::path& path)
{
    // Files larger than emu::kLargestState are refused by the read. The chars are then copied into
    // bytes.
    const Result<std::vector<char>> bytes = readWholeFile(path, emu::kLargestState);
    if (!bytes) {
        return failed(bytes.message());
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

/// The work RAM address of a --watch word: 7E0100, 7E:0100, 000100, or a code.
Result<std::uint32_t> watchedAddress(const std::string& text)
{
    const Result<std::uint32_t> asked = report::listingAddress(text);
    if (!asked) {
        return failed("--watch: " + asked.message());
    }
    // No value here means the parsed bus address is outside work RAM. The message shows that
    // address as busAddressText prints it.
    const std::optional<std::uint32_t> ram = disasm::workRamAddress(*asked);
    if (!ram) {
        return failed("--watch \"" + text + "\": " + std::string(busAddressText(*asked).view()) +
                      " is not work RAM (7E0000-7FFFFF, or 0000-1FFF of banks 00-3F and 80-BF)");
    }
    return *ram;
}

// Prints one prefixed line and returns `status`, so each caller can fail in a single return.
int fail(std::ostream& err, const std::string& message, int status)
{
    err << "codeforge-cli: " << message << '\n';
    return status;
}

} // namespace

// Steps run in this order: session, presses, state. The first failure is returned and the later
// steps are not tried.
Result<TrialStart> trialStart(const CoreOptions& core, const std::filesystem::path& state,
                              std::uint32_t frames, const std::vector<std::string>& presses)
{
    Result<emu::Session> session = sessionFor(core);
    if (!session) {
        return failed(session.message());
    }
    TrialStart start{std::move(*session), {}};
    start.plan.frames = frames;
    Result<std::vector<emu::Press>> read = emu::readPresses(presses);
    if (!read) {
        return failed(read.message());
    }
    start.plan.presses = std::move(*read);
    // An empty path leaves plan.state empty, so the plan starts from power-on.
    if (!state.empty()) {
        Result<std::vector<std::uint8_t>> bytes = readState(state);
        if (!bytes) {
            return failed(bytes.message());
        }
        start.plan.state = std::move(*bytes);
    }
    return start;
}

// cppcheck-suppress constParameter ; standard input may hold the image
int runTry(const TryRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    // Every check up to the ROM opening returns 2 and happens before any emulation. Only a failed
    // run returns 1.
    Result<emu::Session> session = sessionFor(request.core);
    if (!session) {
        return fail(err, session.message(), 2);
    }
    const Result<emu::CodeSet> codes = emu::applyCodes(request.codes);
    if (!codes) {
        return fail(err, codes.message(), 2);
    }
    emu::Plan without;
    without.frames = request.frames;
    Result<std::vector<emu::Press>> presses = emu::readPresses(request.presses);
    if (!presses) {
        return fail(err, presses.message(), 2);
    }
    without.presses = std::move(*presses);
    std::vector<std::uint32_t> watch;
    for (const std::string& text : request.watch) {
        const Result<std::uint32_t> address = watchedAddress(text);
        if (!address) {
            return fail(err, address.message(), 2);
        }
        watch.push_back(*address);
    }
    // The ROM and, below, the state file are listed so that checkOutput and writeFileAtomically
    // refuse to write over any of them.
    std::vector<std::filesystem::path> inputs = inputFiles({request.rom});
    if (!request.state.empty()) {
        Result<std::vector<std::uint8_t>> state = readState(request.state);
        if (!state) {
            return fail(err, state.message(), 2);
        }
        without.state = std::move(*state);
        inputs.push_back(request.state);
    }
    // Both outputs are checked before the run, so a bad path fails before any time is spent
    // emulating.
    for (const std::filesystem::path& output : {request.shot, request.saveState}) {
        if (output.empty()) {
            continue;
        }
        if (const Result<void> can = checkOutput(output, inputs); !can) {
            return fail(err, can.message(), 2);
        }
    }
    // Opened only after every check, because `in` may hold the image.
    const Result<workspace::RomWorkspace> rom = openRomInput(request.rom, in, {}, err);
    if (!rom) {
        return fail(err, rom.message(), 2);
    }

    // Asks the run without codes to keep its state; that is what --save-state writes.
    without.saveState = !request.saveState.empty();
    const Result<workspace::CodesTried> tried =
        workspace::tryCodes(rom->bytes(), *session, *codes, without, watch, request.at);
    if (!tried) {
        return fail(err, tried.message(), 1);
    }
    if (!request.shot.empty()) {
        // The two pictures are passed as the run without codes, then the run with them.
        const std::vector<char> png =
            emu::encodePng(emu::sideBySide(tried->without.picture, tried->with.picture));
        if (const Result<void> written = writeFileAtomically(request.shot, png, inputs); !written) {
            return fail(err, written.message(), 2);
        }
    }
    if (!request.saveState.empty()) {
        const std::span<const std::uint8_t> state = tried->without.state;
        const std::vector<char> bytes(state.begin(), state.end());
        if (const Result<void> written = writeFileAtomically(request.saveState, bytes, inputs);
            !written) {
            return fail(err, written.message(), 2);
        }
    }

    // The record names the start as "power-on" or as the quoted state path.
    const report::TryRecord record(
        romInputName(request.rom),
        request.state.empty() ? "power-on" : "\"" + request.state.string() + "\"", request.frames,
        codes->applied, tried->comparison, request.shot.string());
    OutBuffer buffer(out);
    RecordWriter writer(buffer, request.layout, report::tryFields());
    writer.begin();
    writer.write(record.values());
    buffer.flush();
    // Output is buffered. A stream that failed while writing gives outputFailed's status instead
    // of 0.
    return buffer.good() ? 0 : outputFailed(err);
}

// cppcheck-suppress constParameter ; find may read standard input
int runSearch(const SearchRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    Result<emu::Session> session = sessionFor(request.core);
    if (!session) {
        return fail(err, session.message(), 2);
    }
    std::vector<std::vector<std::uint8_t>> states;
    for (const std::filesystem::path& path : request.states) {
        Result<std::vector<std::uint8_t>> state = readState(path);
        if (!state) {
            return fail(err, state.message(), 2);
        }
        states.push_back(std::move(*state));
    }
    // A state holds the whole machine; the game only has to be one the
    // core takes; without one named, a blank image stands in.
    const std::filesystem::path game = request.rom.empty() ? request.thenFind : request.rom;
    // Stays empty when neither --rom nor the find target is named; an empty span is then passed in
    // place of the image.
    std::optional<workspace::RomWorkspace> opened;
    if (!game.empty()) {
        Result<workspace::RomWorkspace> rom = openRomInput(game, in, {}, err);
        if (!rom) {
            return fail(err, rom.message(), 2);
        }
        opened = std::move(*rom);
    }
    const Result<std::vector<std::vector<std::uint8_t>>> rams = workspace::ramOfStates(
        opened ? opened->bytes() : std::span<const std::uint8_t>{}, *session, states);
    if (!rams) {
        return fail(err, rams.message(), 1);
    }
    const std::vector<std::uint32_t> kept = emu::searchRam(*rams, request.test);
    // The summary reports the kept count and the size of the first RAM, or 0 when there are no
    // states.
    err << "codeforge-cli: "
        << report::searchKept(kept.size(), rams->empty() ? 0 : rams->front().size()) << '\n';
    // When no address passes, the exit status is 1 and no records are written.
    if (kept.empty()) {
        return 1;
    }
    if (!request.thenFind.empty()) {
        // More than kHandedToFind addresses are refused with 1 before any find runs.
        if (kept.size() > kHandedToFind) {
            return fail(err,
                        "find takes at most " + std::to_string(kHandedToFind) +
                            " addresses: narrow them with another state or test first",
                        1);
        }
        // Starts at 1 and becomes 0 once any find succeeds; a 2 stops at once. For example, finds
        // returning 1, 0, 1 give 0.
        int status = 1;
        for (const std::uint32_t address : kept) {
            FindRequest find;
            find.rom = request.thenFind;
            find.target = busAddressText(address).view();
            find.layout = request.layout;
            const int found = runFind(find, in, out, err);
            if (found == 2) {
                return 2;
            }
            status = found == 0 ? 0 : status;
        }
        return status;
    }
    OutBuffer buffer(out);
    // The block layout is written as text lines.
    RecordWriter writer(buffer, request.layout == Layout::Block ? Layout::TextLine : request.layout,
                        report::searchFields());
    writer.begin();
    report::SearchRecord record;
    std::size_t listed = 0;
    // Stops when `listed` reaches the limit. With a limit of 3, the fourth address sees 3 and
    // breaks, so 3 are written; a limit of 0 writes none.
    for (const std::uint32_t address : kept) {
        if (listed++ == request.limit) {
            break;
        }
        record.read(address, *rams);
        writer.write(record.values());
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    // This note is written only after the records were written successfully.
    if (kept.size() > request.limit) {
        err << "codeforge-cli: the first " << request.limit
            << " are listed (--limit N lists more)\n";
    }
    return 0;
}

} // namespace codeforge::cli
