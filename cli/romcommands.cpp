#include "cli/romcommands.h"

#include "cheatfiles/cheatfile.h"
#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "files/files.h"
#include "report/applyreport.h"
#include "report/headerreport.h"
#include "rom/apply.h"
#include "rom/bps.h"
#include "rom/ips.h"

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
        err << "codeforge-cli: " << loaded.error << '\n';
        return 2;
    }
    const RomImage& image = *loaded.image;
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
        return 2;
    }
    return r.headerFound ? 0 : 1;
}

namespace {

/// Reads every code of a line into `cheats`; a piece that is no code is
/// reported on `err` and counted.
std::size_t collectCodes(std::string_view line, std::string_view where,
                         std::vector<LabeledCheat>& cheats, std::ostream& err)
{
    std::size_t refused = 0;
    CodeLineSplitter splitter(line);
    CodePiece piece;
    while (splitter.next(piece)) {
        const ParseResult parsed = parseCode(piece.text);
        if (!parsed) {
            err << where << "code \"" << piece.text << "\" skipped: " << describe(parsed.error)
                << '\n';
            ++refused;
            continue;
        }
        cheats.push_back({std::string(piece.text), parsed.code.cheat});
    }
    return refused;
}

} // namespace

int runApply(const ApplyRequest& request, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<RomContext> rom =
        RomContext::open(request.rom, request.mapping, std::nullopt, err, error);
    if (!rom) {
        err << "codeforge-cli: " << error << '\n';
        return 2;
    }

    std::vector<LabeledCheat> cheats;
    std::size_t refused = 0;
    std::vector<std::filesystem::path> inputs{request.rom};
    if (request.cheats) {
        inputs.push_back(*request.cheats);
        const FileBytes file = readWholeFile(*request.cheats, kMaxCheatFileSize);
        if (!file.error.empty()) {
            err << "codeforge-cli: " << file.error << '\n';
            return 2;
        }
        const CheatReadResult read =
            readCheatFile(std::string_view(file.bytes.data(), file.bytes.size()),
                          request.cheats->filename().native());
        for (const CheatDiagnostic& problem : read.problems) {
            err << request.cheats->string();
            if (problem.line != 0) {
                err << ':' << problem.line;
            }
            err << ": " << problem.message << '\n';
        }
        if (!read.usable) {
            return 2;
        }
        refused += read.problems.size();
        for (const CheatEntry& entry : read.list.entries) {
            if (entry.enabled) {
                const std::string where =
                    request.cheats->string() + ":" + std::to_string(entry.line) + ": ";
                refused += collectCodes(entry.codes, where, cheats, err);
            }
        }
    } else {
        for (const std::string& line : request.codes) {
            refused += collectCodes(line, "codeforge-cli: ", cheats, err);
        }
    }

    ApplyOptions options;
    options.mapping = rom->mapping();
    options.fixChecksum = request.fixChecksum;
    const ApplyResult result = applyCheats(rom->image(), cheats, options);
    if (!result.error.empty()) {
        err << "codeforge-cli: " << result.error << '\n';
        return 2;
    }
    for (const std::string& warning : result.warnings) {
        err << "codeforge-cli: warning: " << warning << '\n';
    }

    // The file to write: the copy, or a patch from the file as given to it.
    std::span<const char> bytes = result.bytes;
    std::filesystem::path target;
    PatchFile patch;
    if (request.output) {
        target = *request.output;
    } else {
        const bool ips = request.ips.has_value();
        target = ips ? *request.ips : *request.bps;
        patch = ips ? makeIps(rom->image().bytes(), result.bytes)
                    : makeBps(rom->image().bytes(), result.bytes);
        if (!patch) {
            err << "codeforge-cli: " << patch.error << '\n';
            return 2;
        }
        bytes = patch.bytes;
    }

    const std::string written = writeFileAtomically(target, bytes, inputs);
    if (!written.empty()) {
        err << "codeforge-cli: " << written << '\n';
        return 2;
    }
    // The summary: a line per code, what became of it.
    OutBuffer buffer(out);
    RecordWriter writer(buffer, request.layout, report::appliedCodeFields());
    writer.begin();
    std::size_t skipped = 0;
    for (const AppliedCode& code : result.codes) {
        const report::AppliedCodeRecord record(code);
        skipped += record.done() ? 0U : 1U;
        writer.write(record.values());
    }
    buffer.flush();

    if (result.checksumWritten) {
        err << "codeforge-cli: checksum " << report::hex4(*result.checksumWritten) << " written\n";
    }
    return skipped + refused == 0 ? 0 : 1;
}

} // namespace codeforge::cli
