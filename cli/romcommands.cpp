#include "cli/romcommands.h"

#include <array>
#include <cstdio>

#include "cheatfiles/cheatfile.h"
#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "files/files.h"
#include "rom/apply.h"
#include "rom/bps.h"
#include "rom/ips.h"

namespace codeforge::cli {

namespace {

std::string hex4(std::uint16_t number)
{
    std::array<char, 5> text{};
    std::snprintf(text.data(), text.size(), "%04X", static_cast<unsigned>(number));
    return text.data();
}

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

    std::vector<std::string> chips;
    for (const Chip chip : r.chips) {
        chips.emplace_back(chipName(chip));
    }
    std::vector<std::string> candidates;
    for (const HeaderCandidate& candidate : r.candidates) {
        candidates.push_back(
            std::string(mappingName(candidate.mapping)) + " " +
            std::string(hexText(static_cast<std::uint32_t>(candidate.place)).view()) + ": " +
            (candidate.present ? std::to_string(candidate.score) : std::string("not in the file")));
    }
    const std::string cartridge = describeCartridge(r);
    const std::string version = "1." + std::to_string(r.version);
    const std::string checksum = hex4(r.checksum);
    const std::string complement = hex4(r.complement);
    const std::string computed = hex4(r.computedChecksum);
    const CodeText headerOffset = hexText(static_cast<std::uint32_t>(r.headerOffset));

    const std::vector<Column> columns{
        {"title", "Title"},
        {"mapping", "Mapping"},
        {"fastrom", "FastRom"},
        {"cartridge", "Cartridge"},
        {"chips", "Chips"},
        {"addresses_covered", "Addresses Covered"},
        {"not_covered_reason", "Not Covered"},
        {"rom_size", "ROM Size"},
        {"declared_rom_size", "Declared ROM Size"},
        {"sram_size", "SRAM Size"},
        {"region", "Region"},
        {"version", "Version"},
        {"checksum", "Checksum"},
        {"complement", "Complement"},
        {"checksum_computed", "Computed Checksum"},
        {"checksum_valid", "Checksum Valid"},
        {"copier_header", "Copier Header"},
        {"header_offset", "Header Offset"},
        {"score", "Score"},
        {"runner_up", "Runner-up"},
        {"runner_up_score", "Runner-up Score"},
        {"candidates", "Header Places"},
    };
    std::vector<Value> values(columns.size());
    auto set = [&columns, &values](std::string_view key, const Value& value) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].key == key) {
                values[i] = value;
                return;
            }
        }
    };
    set("rom_size", Value::of(static_cast<std::int64_t>(r.romSize)));
    set("checksum_computed", Value::made(computed));
    set("copier_header", Value::flag(r.copierHeader));
    set("candidates", Value::list(candidates));
    if (r.headerFound) {
        set("title", Value::of(r.title));
        set("mapping", Value::made(mappingName(r.mapping)));
        set("fastrom", Value::flag(r.fastRom));
        set("cartridge", Value::made(cartridge));
        set("chips", Value::list(chips));
        set("addresses_covered", Value::flag(r.addressesCovered));
        if (!r.addressesCovered) {
            set("not_covered_reason", Value::of(r.notCoveredReason));
        }
        set("declared_rom_size", Value::of(static_cast<std::int64_t>(r.declaredRomSize)));
        set("sram_size", Value::of(static_cast<std::int64_t>(r.sramSize)));
        set("region", Value::made(r.region));
        set("version", Value::made(version));
        set("checksum", Value::made(checksum));
        set("complement", Value::made(complement));
        set("checksum_valid", Value::flag(r.checksumValid));
        set("header_offset", Value::made(headerOffset.view()));
        set("score", Value::of(std::int64_t{r.score}));
        if (r.runnerUp) {
            set("runner_up", Value::made(mappingName(*r.runnerUp)));
            set("runner_up_score", Value::of(std::int64_t{r.runnerUpScore}));
        }
    }
    OutBuffer buffer(out);
    RecordWriter writer(buffer, layout, columns);
    writer.begin();
    writer.write(values);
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
    RecordWriter writer(buffer, request.layout,
                        {{"code", "Code"},
                         {"address", "Bus Address"},
                         {"file_offset", "File Offset"},
                         {"old", "Old"},
                         {"new", "New"},
                         {"outcome", "Outcome"},
                         {"reason", "Reason"}});
    writer.begin();
    std::size_t skipped = 0;
    for (const AppliedCode& code : result.codes) {
        const CodeText address = busAddressText(code.cheat.address);
        const CodeText offset =
            code.fileOffset ? hexText(static_cast<std::uint32_t>(*code.fileOffset)) : CodeText{};
        const CodeText oldByte = code.oldByte ? byteText(*code.oldByte) : CodeText{};
        const CodeText newByte = byteText(code.newByte);
        const bool done =
            code.outcome == CodeOutcome::Applied || code.outcome == CodeOutcome::Replaced;
        skipped += done ? 0 : 1;
        const std::array values{
            Value::of(code.label),
            Value::made(address.view()),
            code.fileOffset ? Value::made(offset.view()) : Value::null(),
            code.oldByte ? Value::made(oldByte.view()) : Value::null(),
            Value::made(newByte.view()),
            Value::made(outcomeName(code.outcome)),
            code.reason.empty() ? Value::null() : Value::of(code.reason),
        };
        writer.write(values);
    }
    buffer.flush();

    if (result.checksumWritten) {
        err << "codeforge-cli: checksum " << hex4(*result.checksumWritten) << " written\n";
    }
    return skipped + refused == 0 ? 0 : 1;
}

} // namespace codeforge::cli
