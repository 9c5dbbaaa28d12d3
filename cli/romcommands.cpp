#include "cli/romcommands.h"

#include <optional>
#include <string>
#include <vector>

#include "cheattable/cheatdocument.h"
#include "cheattable/romapply.h"
#include "cli/inputs.h"
#include "cli/outbuffer.h"
#include "cli/streams.h"
#include "files/files.h"
#include "report/applyreport.h"
#include "report/cheatreport.h"
#include "report/headerreport.h"
#include "workspace/romworkspace.h"

namespace codeforge::cli {

namespace {

/// The codes to apply, and how many were refused before any was applied:
/// problems of the cheat file, codes that could not be read.
struct ApplyCodes {
    report::CollectedCodes codes;
    std::size_t refused = 0;
};

/// The codes of the cheat file of --cheats: those switched on, or with --all
/// every one; none when the file cannot be used or holds no code to apply
/// (what is wrong written to `err`).
std::optional<ApplyCodes> cheatFileCodes(const ApplyRequest& request, std::istream& in,
                                         std::ostream& err)
{
    Result<std::vector<char>> file = readCheatInput(*request.cheats, in);
    if (!file) {
        err << "codeforge-cli: " << file.message() << '\n';
        return std::nullopt;
    }
    const std::string name = cheatInputName(*request.cheats);
    // The file's name tells its format where the bytes leave it open.
    const std::string fileName =
        isStandardInput(*request.cheats) ? std::string() : request.cheats->filename().string();
    CheatFileCodes fromFile = codesOfCheatFile(std::move(*file), fileName, request.allCheats);
    const OpenedCheats& read = fromFile.read;
    const std::string_view prefix = read.usable ? "" : "codeforge-cli: ";
    // A line each, written in blocks: a large file may have many.
    OutBuffer messages(err);
    for (const CheatDiagnostic& problem : read.problems) {
        messages.put(prefix);
        messages.put(report::diagnosticLine(name, problem));
        messages.put('\n');
    }
    if (!read.usable) {
        return std::nullopt;
    }
    ApplyCodes collected;
    collected.codes = std::move(fromFile.codes);
    if (collected.codes.cheats.empty() && collected.codes.refused.empty() && fromFile.cheats != 0) {
        messages.put("codeforge-cli: " + name +
                     ": no cheat is switched on; nothing written (--all applies every cheat of "
                     "the file)\n");
        return std::nullopt;
    }
    for (const report::RefusedCode& refused : collected.codes.refused) {
        messages.put(report::skippedCodeLine(report::cheatLinePrefix(name, refused.line), refused));
        messages.put('\n');
    }
    collected.refused = read.problems.size() + collected.codes.refused.size();
    return collected;
}

/// The codes given on the command line; those that cannot be read are
/// listed on `err`.
ApplyCodes argumentCodes(const ApplyRequest& request, std::ostream& err)
{
    ApplyCodes collected;
    for (const std::string& line : request.codes) {
        report::collectCodes(line, 0, collected.codes);
    }
    for (const report::RefusedCode& refused : collected.codes.refused) {
        err << report::skippedCodeLine("codeforge-cli: ", refused) << '\n';
    }
    collected.refused = collected.codes.refused.size();
    return collected;
}

/// The file to write: the copy, or a patch from the file as given to it.
workspace::PatchKind patchKind(const ApplyRequest& request)
{
    return request.output ? workspace::PatchKind::Copy
           : request.ips  ? workspace::PatchKind::Ips
                          : workspace::PatchKind::Bps;
}

const std::filesystem::path& patchTarget(const ApplyRequest& request)
{
    return request.output ? *request.output : request.ips ? *request.ips : *request.bps;
}

/// Writes the summary, a line per code of `cheats` (applied to `image` as
/// `result` tells) saying what became of it, each row made as it is
/// written; returns how many were skipped, or none when standard output
/// refused the summary.
std::optional<std::size_t> writeSummary(std::ostream& out, Layout layout, const RomImage& image,
                                        const AppliedCheats& result,
                                        std::span<const LabeledCheat> cheats)
{
    std::size_t skipped = 0;
    OutBuffer buffer(out);
    RecordWriter writer(buffer, layout, report::appliedCodeFields());
    writer.begin();
    // Each row made as it is written: a cheat file may hold millions of codes.
    report::ApplyRecord record(image, result, cheats);
    for (std::size_t i = 0; i < record.size(); ++i) {
        skipped += record.done(i) ? 0U : 1U;
        writer.write(record.values(i));
    }
    buffer.flush();
    if (!buffer.good()) {
        return std::nullopt;
    }
    return skipped;
}

} // namespace

// cppcheck-suppress constParameter ; standard input may hold the image
int runRom(const std::filesystem::path& file, Layout layout, std::istream& in, std::ostream& out,
           std::ostream& err)
{
    // The header is shown whatever it holds: an image without one is read
    // by LoRom here, which nothing shown depends on, and only its own
    // warnings are told.
    const Result<workspace::RomWorkspace> rom =
        loadRomInput(file, in, {.fallbackMapping = Mapping::LoRom});
    if (!rom) {
        err << "codeforge-cli: " << rom.message() << '\n';
        return 2;
    }
    const RomImage& image = rom->image();
    const RomReport& r = image.report();
    writeRomWarnings(romInputName(file), image.warnings(), err);

    const report::HeaderRecord record(r);
    OutBuffer buffer(out);
    RecordWriter writer(buffer, layout, report::headerFields());
    writer.begin();
    writer.write(record.values());
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    return r.headerFound ? 0 : 1;
}

int runApply(const ApplyRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    std::vector<std::filesystem::path> inputs{request.rom};
    if (request.cheats) {
        inputs.push_back(*request.cheats);
    }
    inputs = inputFiles(std::move(inputs));
    // An output that cannot be written is said before any work.
    if (const Result<void> usable = checkOutput(patchTarget(request), inputs); !usable) {
        err << "codeforge-cli: " << usable.message() << '\n';
        return 2;
    }
    const Result<workspace::RomWorkspace> rom =
        loadRomInput(request.rom, in, {.mapping = request.mapping});
    if (!rom) {
        err << "codeforge-cli: " << rom.message() << '\n';
        return 2;
    }
    // The copy is of the whole image: its own warnings are told as well.
    writeRomWarnings(romInputName(request.rom), rom->warnings(), err);
    std::optional<ApplyCodes> codes =
        request.cheats ? cheatFileCodes(request, in, err) : argumentCodes(request, err);
    if (!codes) {
        return 2;
    }
    // A row per code is made as the summary writes it, none kept: a cheat
    // file may hold millions of codes.
    const report::RomPatch patch =
        rom->apply(codes->codes, patchKind(request), request.fixChecksum, false);
    if (!patch.applied) {
        err << "codeforge-cli: " << patch.applied.message() << '\n';
        return 2;
    }
    const AppliedCheats& result = *patch.applied;
    for (const std::string& warning : result.warnings) {
        err << "codeforge-cli: warning: " << warning << '\n';
    }
    if (!patch.file) {
        // Why each code was skipped, then that nothing was written.
        if (!writeSummary(out, request.layout, rom->image(), result, codes->codes.cheats)) {
            return outputFailed(err);
        }
        err << "codeforge-cli: " << patch.file.message() << '\n';
        return 2;
    }
    // The file is written only once its summary is out: a command that
    // fails writes nothing.
    const std::optional<std::size_t> skipped =
        writeSummary(out, request.layout, rom->image(), result, codes->codes.cheats);
    if (!skipped) {
        return outputFailed(err);
    }
    if (const Result<void> written = writeFileAtomically(patchTarget(request), *patch.file, inputs);
        !written) {
        err << "codeforge-cli: " << written.message() << '\n';
        return 2;
    }
    if (result.checksumWritten) {
        err << "codeforge-cli: " << report::checksumWrittenText(*result.checksumWritten) << '\n';
    }
    return *skipped + codes->refused == 0 ? 0 : 1;
}

} // namespace codeforge::cli
