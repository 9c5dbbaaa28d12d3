#include "cli/romcommands.h"

#include "cheattable/cheatdocument.h"
#include "cheattable/romapply.h"
#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "cli/streams.h"
#include "files/files.h"
#include "report/applyreport.h"
#include "report/cheatreport.h"
#include "report/headerreport.h"

namespace codeforge::cli {

namespace {

std::string quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

} // namespace

int runRom(const std::filesystem::path& file, Layout layout, std::ostream& out, std::ostream& err)
{
    const RomLoadResult loaded = loadRomImage(file);
    if (!loaded) {
        err << "codeforge-cli: " << loaded.message() << '\n';
        return 2;
    }
    const RomImage& image = *loaded;
    const RomReport& r = image.report();
    for (const std::string& warning : image.warnings()) {
        err << "codeforge-cli: warning: " << quoted(file) << ": " << warning << '\n';
    }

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

int runApply(const ApplyRequest& request, std::ostream& out, std::ostream& err)
{
    const Result<RomContext> rom =
        RomContext::open(request.rom, request.mapping, std::nullopt, err);
    if (!rom) {
        err << "codeforge-cli: " << rom.message() << '\n';
        return 2;
    }

    report::CollectedCodes codes;
    std::size_t problems = 0;
    std::vector<std::filesystem::path> inputs{request.rom};
    if (request.cheats) {
        inputs.push_back(*request.cheats);
        const Result<std::vector<char>> file = readWholeFile(*request.cheats, kMaxCheatFileSize);
        if (!file) {
            err << "codeforge-cli: " << file.message() << '\n';
            return 2;
        }
        const std::string name = request.cheats->string();
        CheatTable table;
        const OpenedCheats read = readCheats(table, std::string_view(file->data(), file->size()),
                                             request.cheats->filename().string());
        const std::string_view prefix = read.usable ? "" : "codeforge-cli: ";
        for (const CheatDiagnostic& problem : read.problems) {
            err << prefix << report::diagnosticLine(name, problem) << '\n';
        }
        if (!read.usable) {
            return 2;
        }
        problems = read.problems.size();
        codes = request.allCheats ? everyCode(table) : enabledCodes(table);
        if (codes.cheats.empty() && codes.refused.empty() && table.size() != 0) {
            err << "codeforge-cli: " << name
                << ": no cheat is switched on; nothing written (--all applies every cheat of "
                   "the file)\n";
            return 2;
        }
        for (const report::RefusedCode& refused : codes.refused) {
            err << report::skippedCodeLine(report::cheatLinePrefix(name, refused.line), refused)
                << '\n';
        }
    } else {
        for (const std::string& line : request.codes) {
            report::collectCodes(line, 0, codes);
        }
        for (const report::RefusedCode& refused : codes.refused) {
            err << report::skippedCodeLine("codeforge-cli: ", refused) << '\n';
        }
    }
    const std::size_t refused = problems + codes.refused.size();

    // The file to write: the copy, or a patch from the file as given to it.
    const PatchKind kind = request.output ? PatchKind::Copy
                           : request.ips  ? PatchKind::Ips
                                          : PatchKind::Bps;
    const std::filesystem::path target = request.output ? *request.output
                                         : request.ips  ? *request.ips
                                                        : *request.bps;
    const report::RomPatch patch =
        makePatch(rom->image(), rom->mapping(), std::move(codes), kind, request.fixChecksum);
    if (!patch.applied) {
        err << "codeforge-cli: " << patch.applied.message() << '\n';
        return 2;
    }
    const AppliedCheats& result = *patch.applied;
    for (const std::string& warning : result.warnings) {
        err << "codeforge-cli: warning: " << warning << '\n';
    }
    // The summary: a line per code, what became of it.
    std::size_t skipped = 0;
    // False when standard output refused the summary.
    const auto summarize = [&] {
        OutBuffer buffer(out);
        RecordWriter writer(buffer, request.layout, report::appliedCodeFields());
        writer.begin();
        for (const AppliedCode& code : result.codes) {
            const report::AppliedCodeRecord record(code);
            skipped += record.done() ? 0U : 1U;
            writer.write(record.values());
        }
        buffer.flush();
        return buffer.good();
    };
    if (!patch.file) {
        // Why each code was skipped, then that nothing was written.
        if (!summarize()) {
            return outputFailed(err);
        }
        err << "codeforge-cli: " << patch.file.message() << '\n';
        return 2;
    }

    // The file is written only once its summary is out: a command that
    // fails writes nothing.
    if (!summarize()) {
        return outputFailed(err);
    }
    if (const Result<void> written = writeFileAtomically(target, *patch.file, inputs); !written) {
        err << "codeforge-cli: " << written.message() << '\n';
        return 2;
    }

    if (result.checksumWritten) {
        err << "codeforge-cli: " << report::checksumWrittenText(*result.checksumWritten) << '\n';
    }
    return skipped + refused == 0 ? 0 : 1;
}

} // namespace codeforge::cli
