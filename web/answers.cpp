// The page's questions answered (web/answers.h).

#include "web/answers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/entrycodes.h"
#include "cheatfiles/plainlist.h"
#include "cheatfiles/textlines.h"
#include "cheattable/cheatdocument.h"
#include "cheattable/romapply.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "disasm/find.h"
#include "emu/run.h"
#include "form/converterform.h"
#include "report/applyreport.h"
#include "report/cheatreport.h"
#include "report/coderecord.h"
#include "report/findrecord.h"
#include "report/headerreport.h"
#include "report/json.h"
#include "report/replacedbyte.h"
#include "rom/apply.h"
#include "rom/romheader.h"
#include "rom/romimage.h"
#include "web/bundledtable.h"
#include "workspace/romworkspace.h"

namespace codeforge::web {

namespace {

/// The longest input a code record repeats; a longer one (a pasted line of
/// junk) is cut there and ends in "...", so that the table stays readable.
constexpr std::size_t kMaxEchoedInput = 120;

/// How many entries and problems of a cheat file are listed; the counts are
/// always whole.
constexpr std::size_t kMaxListed = 1000;

/// How many numbers of lines passed over as text are listed; the count is
/// always whole.
constexpr std::size_t kMaxPassedOverListed = 20;

using report::JsonText;

/// The ROM image the page has open: one at a time, kept between calls so
/// that a pasted batch does not copy it again. Each question reads its codes
/// by the mapping it names (RomWorkspace::place), and the workspace keeps
/// its trace while that mapping stays, since the page asks for its records
/// a page at a time. A code list keeps only a weak hold on the image it was
/// read with: another image opened, or this one closed, lets it go.
std::shared_ptr<workspace::RomWorkspace>& openWorkspace()
{
    static std::shared_ptr<workspace::RomWorkspace> rom;
    return rom;
}

void putDiagnostics(JsonText& json, const std::vector<CheatDiagnostic>& diagnostics)
{
    json.open('[');
    for (std::size_t i = 0; i < diagnostics.size() && i < kMaxListed; ++i) {
        json.open('[');
        json.number(diagnostics[i].line);
        json.string(diagnostics[i].message);
        json.close(']');
    }
    json.close(']');
}

/// The name offered for a written file: the input's name with the target's
/// extension (".bml" for bsnes, ".txt" for a plain list, ".cht" otherwise).
std::string writtenName(std::string_view input, CheatFormat format)
{
    const std::size_t slash = input.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        input.remove_prefix(slash + 1);
    }
    const std::size_t dot = input.rfind('.');
    std::string name(dot == std::string_view::npos || dot == 0 ? input : input.substr(0, dot));
    if (name.empty()) {
        name = "cheats";
    }
    switch (format) {
    case CheatFormat::Bsnes:
        return name + ".bml";
    case CheatFormat::Plain:
        return name + ".txt";
    case CheatFormat::RetroArch:
    case CheatFormat::Snes9xText:
    case CheatFormat::Snes9xBinary:
        break;
    }
    return name + ".cht";
}

/// The name offered for what apply writes: the image's name with " (patched)"
/// for a copy, or with ".ips" / ".bps" for a patch.
std::string patchedName(std::string_view input, std::string_view output)
{
    const std::size_t slash = input.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        input.remove_prefix(slash + 1);
    }
    const std::size_t dot = input.rfind('.');
    std::string stem(dot == std::string_view::npos || dot == 0 ? input : input.substr(0, dot));
    const std::string extension(dot == std::string_view::npos || dot == 0 ? std::string_view(".sfc")
                                                                          : input.substr(dot));
    if (stem.empty()) {
        stem = "game";
    }
    if (output == "ips") {
        return stem + ".ips";
    }
    if (output == "bps") {
        return stem + ".bps";
    }
    return stem + " (patched)" + extension;
}

} // namespace

CodeList::CodeList(std::string text, const std::string& mappingName, const std::string& speedName,
                   bool withRom, bool chipGuess)
    : m_text(std::move(text)), m_mapping(mappingFromName(mappingName)),
      m_speed(speedFromName(speedName)), m_chipGuess(chipGuess)
{
    if (withRom && openWorkspace()) {
        workspace::RomWorkspace& rom = *openWorkspace();
        if (const Result<void> placed = rom.place(m_mapping, m_speed); !placed) {
            m_romError = placed.message();
            return;
        }
        m_rom = openWorkspace();
        m_mapping = rom.mapping();
        m_speed = rom.speed();
        m_romWarnings = rom.warnings();
        m_withRom = true;
    }
    // Its lines read as a plain list's are, and so a paste into the cheat
    // list (pastedCheats).
    const std::string_view all(m_text);
    TextLines lines(all);
    TextLine line;
    while (lines.next(line)) {
        m_lines = line.number;
        readLine(line.text, all);
    }
    weighCodes();
}

void CodeList::readLine(std::string_view line, std::string_view all)
{
    // Blank lines and comments are passed over; "# 7E0DBE09 Lives" is a
    // cheat turned off, its codes read all the same.
    const std::optional<PlainListLine> read = readPlainLine(line);
    if (!read) {
        return;
    }
    const PlainLine& split = read->split;
    if (!split.opensWithCode && !split.description.empty()) {
        m_passedOver.push_back(static_cast<std::uint32_t>(m_lines));
        return;
    }
    const auto offset = [&all](std::string_view part) {
        return static_cast<std::uint32_t>(part.data() - all.data());
    };
    CodeLineSplitter splitter(split.codes);
    CodePiece piece;
    while (splitter.next(piece)) {
        const ParseResult parsed = parseCode(piece.text);
        Piece entry{offset(piece.text),
                    static_cast<std::uint32_t>(piece.text.size()),
                    static_cast<std::uint32_t>(m_lines),
                    split.description.empty() ? 0 : offset(split.description),
                    static_cast<std::uint32_t>(split.description.size()),
                    offset(line),
                    static_cast<std::uint32_t>(line.size())};
        entry.read = static_cast<bool>(parsed);
        if (parsed) {
            entry.lean = leanOf(parsed.code, m_mapping);
            entry.reading = parsed.code.ambiguous ? ListReading::Ambiguous : ListReading::OneWay;
            m_leans.add(entry.lean);
        }
        m_described += split.description.empty() ? 0U : 1U;
        m_pieces.push_back(entry);
    }
}

void CodeList::weighCodes()
{
    // Eight digits are Action Replay beyond doubt in a list of Action Replay
    // codes: only the list as a whole tells, so codes are weighed once all
    // are read, as the cheat list weighs its cheats' codes.
    const std::string_view all(m_text);
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        Piece& piece = m_pieces[i];
        if (piece.reading == ListReading::Ambiguous) {
            if (const ParseResult parsed = parseCode(all.substr(piece.at, piece.size))) {
                piece.reading = readingIn(parsed.code, piece.lean, m_leans);
            }
        }
        const bool ambiguous = piece.reading == ListReading::Ambiguous;
        m_errors += piece.read ? 0U : 1U;
        m_ambiguous += ambiguous ? 1U : 0U;
        if (!piece.read || ambiguous) {
            m_problems.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

std::string CodeList::summary() const
{
    JsonText json;
    json.open('{');
    json.key("error");
    if (!m_romError.empty()) {
        json.string(m_romError);
        json.close('}');
        return json.take();
    }
    json.null();
    const report::Field description{"description", "Description", report::kEveryLayout};
    std::vector<report::Field> fields = report::codeInRomFields(m_withRom);
    fields.push_back(description);
    json.key("fields");
    json.open('[');
    for (const report::Field& field : fields) {
        json.string(field.key);
    }
    json.close(']');
    // The table's columns: the fields a screen shows, and the description
    // after the input when some code has one.
    const auto column = [&json](const report::Field& field) {
        json.open('[');
        json.string(field.key);
        json.string(field.label);
        json.close(']');
    };
    json.key("columns");
    json.open('[');
    for (const report::Field& field : fields) {
        if (field.shownIn(report::Layout::Screen)) {
            column(field);
        }
        if (field.key == "input" && m_described != 0) {
            column(description);
        }
    }
    json.close(']');
    json.key("codes");
    json.number(m_pieces.size());
    json.key("errors");
    json.number(m_errors);
    json.key("problems");
    json.number(m_problems.size());
    json.key("described");
    json.number(m_described);
    json.key("passedOver");
    json.number(m_passedOver.size());
    json.key("passedOverTold");
    json.string(passedOverText());
    json.key("told");
    json.string(m_pieces.empty() ? std::string() : countsText());
    json.key("warnings");
    json.strings(m_romWarnings);
    json.close('}');
    return json.take();
}

std::string CodeList::countsText() const
{
    const std::size_t codes = m_pieces.size();
    std::string told = report::counted(codes, "code", "codes") + " on " +
                       report::counted(m_lines, "line", "lines") + ": " +
                       report::counted(codes - m_errors, "read", "read");
    if (m_errors != 0) {
        told += ", " + report::counted(m_errors, "error", "errors");
    }
    if (m_ambiguous != 0) {
        told += ", " + report::counted(m_ambiguous, "ambiguous", "ambiguous");
    }
    told += '.';
    if (!m_passedOver.empty()) {
        told += ' ' + passedOverText();
    }
    return told;
}

std::string CodeList::passedOverText() const
{
    const std::size_t count = m_passedOver.size();
    if (count == 0) {
        return {};
    }
    std::string told = count == 1 ? "Line " : "Lines ";
    const std::size_t listed = std::min(count, kMaxPassedOverListed);
    for (std::size_t i = 0; i < listed; ++i) {
        told += (i == 0 ? "" : ", ") + report::grouped(m_passedOver[i]);
    }
    if (count > listed) {
        told += " and " + report::grouped(count - listed) + " more";
    }
    return told + (count == 1 ? " starts with no code and was passed over as text."
                              : " start with no code and were passed over as text.");
}

std::string CodeList::records(std::size_t first, std::size_t count, bool problemsOnly) const
{
    JsonText json;
    json.open('[');
    report::CodeInRomRecord record({.mapping = m_mapping,
                                    .speed = m_speed,
                                    .notes = true,
                                    .chipGuess = m_chipGuess,
                                    .maxInput = kMaxEchoedInput});
    // A record looks in the image it was read with, not in one opened since,
    // by the records' mapping: the page's, or the header's (see placeRom).
    if (const std::shared_ptr<workspace::RomWorkspace> rom = placedRom()) {
        record.lookIn(
            rom->image(), rom->mapping(),
            [](std::string value) { return bundledTable().details(std::move(value)); },
            rom->traceSource());
    }
    const std::size_t total = problemsOnly ? m_problems.size() : m_pieces.size();
    for (std::size_t i = first; i < total && i - first < count; ++i) {
        const Piece& piece = m_pieces[problemsOnly ? m_problems[i] : i];
        const std::string_view text(m_text);
        record.read(text.substr(piece.at, piece.size), piece.line,
                    text.substr(piece.lineAt, piece.lineSize), piece.reading);
        json.open('[');
        for (const report::Value& value : record.values()) {
            json.value(value);
        }
        if (piece.descriptionSize == 0) {
            json.null();
        } else {
            json.string(report::shortened(
                std::string_view(m_text).substr(piece.descriptionAt, piece.descriptionSize),
                kMaxEchoedInput));
        }
        json.close(']');
    }
    json.close(']');
    return json.take();
}

std::shared_ptr<workspace::RomWorkspace> CodeList::placedRom() const
{
    std::shared_ptr<workspace::RomWorkspace> rom = m_rom.lock();
    // Named, a mapping always places.
    if (!rom || !rom->place(m_mapping, m_speed)) {
        return nullptr;
    }
    return rom;
}

const report::RomPicture* CodeList::madePicture(const workspace::RomWorkspace& rom) const
{
    if (!m_picture) {
        std::vector<report::PictureMark> marks;
        for (const Piece& piece : m_pieces) {
            if (std::optional<report::PictureMark> mark =
                    report::markOf(rom.image(), rom.mapping(),
                                   std::string_view(m_text).substr(piece.at, piece.size))) {
                marks.push_back(std::move(*mark));
            }
        }
        m_picture = report::romPicture(rom.image(), rom.code(), std::move(marks),
                                       report::kPictureCells, rom.codeLog());
    }
    return &*m_picture;
}

std::string CodeList::picture() const
{
    const std::shared_ptr<workspace::RomWorkspace> rom = placedRom();
    return rom ? report::pictureJson(*madePicture(*rom)) : "null";
}

std::string CodeList::place(std::size_t cell) const
{
    const std::shared_ptr<workspace::RomWorkspace> rom = placedRom();
    if (!rom) {
        return "null";
    }
    return report::cellReportJson(report::describeCell(*madePicture(*rom), rom->code(),
                                                       rom->bytes(), cell, rom->speed(),
                                                       rom->image().copierHeaderSize()));
}

std::string noCoresHere()
{
    return emu::kNoCoresHere;
}

std::string findInstructions(const std::string& code, const std::string& mappingName,
                             const std::string& access, const std::string& directPage, bool all)
{
    disasm::FindOptions options;
    options.all = all;
    options.access = access == "reads" ? disasm::Access::Reads : disasm::Access::Writes;
    if (!directPage.empty()) {
        // As find --dp takes it.
        const char* const end = directPage.data() + directPage.size();
        const auto [stop, error] = std::from_chars(directPage.data(), end, options.directPage, 16);
        if (directPage.size() > 4 || error != std::errc() || stop != end) {
            JsonText json;
            json.open('{');
            json.key("error");
            json.string("direct page \"" + directPage + "\": give one to four hex digits");
            json.close('}');
            return json.take();
        }
    }
    const std::shared_ptr<workspace::RomWorkspace>& rom = openWorkspace();
    if (!rom) {
        return "null";
    }
    const Result<void> placed = rom->place(mappingFromName(mappingName));
    const ParseResult parsed = parseCode(code);
    if (!placed || !parsed || !disasm::workRamAddress(parsed.code.cheat.address)) {
        return "null";
    }
    const disasm::FoundAccesses search =
        disasm::searchAccesses(rom->code(), rom->bytes(), parsed.code.cheat.address, options);
    JsonText json;
    json.open('{');
    json.key("left_out");
    if (search.leftOut > 0) {
        json.string(report::leftOutText(search.leftOut, rom->code(), "\"every match\""));
    } else {
        json.null();
    }
    json.key("found");
    json.open('[');
    report::FindRecord record(code, rom->image().copierHeaderSize());
    for (const disasm::AccessCandidate& candidate : search.found) {
        record.read(rom->code(), rom->bytes(), candidate, parsed.code.cheat.value);
        json.open('{');
        json.members(report::findFields(), record.values(), report::Layout::Screen);
        json.key("choices");
        json.open('[');
        for (const report::ProposedCode& choice : record.proposedCodes()) {
            json.open('[');
            json.string(choice.codes);
            json.string(choice.what);
            json.close(']');
        }
        json.close(']');
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return json.take();
}

/// A cheat file read, format told from its content (the name breaks a tie):
/// {"usable":bool,"format":"retroarch"|null,"entryCount":N,
///  "entries":[[line,enabled,description,codes],...],"problemCount":N,
///  "problems":[[line,message],...]}, at most kMaxListed of each listed.
std::string cheatFileRead(const std::string& bytes, const std::string& fileName)
{
    CheatTable table;
    const OpenedCheats read = codeforge::readCheats(table, bytes, fileName);
    JsonText json;
    json.open('{');
    json.key("usable");
    json.flag(read.usable);
    json.key("format");
    if (read.usable) {
        json.string(cheatFormatName(table.format()));
    } else {
        json.null();
    }
    json.key("entryCount");
    json.number(table.size());
    json.key("entries");
    json.open('[');
    for (std::size_t i = 0; i < table.size() && i < kMaxListed; ++i) {
        const CheatEntry& entry = table.row(i).entry;
        json.open('[');
        json.number(entry.line);
        json.flag(entry.enabled);
        json.string(entry.description);
        json.string(entry.codes);
        json.close(']');
    }
    json.close(']');
    json.key("problemCount");
    json.number(read.problems.size());
    json.key("problems");
    putDiagnostics(json, read.problems);
    json.close('}');
    return json.take();
}

WrittenCheats cheatFileWritten(const std::string& bytes, const std::string& fileName,
                               const std::string& target, const std::string& codes,
                               const std::string& mapping)
{
    WrittenCheats answer;
    CheatTable table;
    const OpenedCheats read = codeforge::readCheats(table, bytes, fileName);
    JsonText problems;
    putDiagnostics(problems, read.problems);
    answer.problems = problems.take();
    const std::optional<CheatFormat> format = cheatFormatFromName(target);
    if (!read.usable || !format) {
        answer.error = "no format named \"" + target + "\"";
        if (!read.usable) {
            answer.error = report::notCheatsReason(read.problems);
        }
        return answer;
    }
    CheatWriteResult written =
        codeforge::writeCheats(table, *format, codeChoiceFromName(codes), mappingFromName(mapping));
    answer.bytes = std::move(written.bytes);
    answer.name = writtenName(fileName, *format);
    JsonText kept;
    putDiagnostics(kept, written.kept);
    answer.kept = kept.take();
    return answer;
}

std::size_t maxCheatFileSize()
{
    return kMaxCheatFileSize;
}

std::size_t maxRomFileSize()
{
    return kMaxRomFileSize;
}

/// Opens a ROM image in place of the one open before: {"error":null,
/// "report":{...},"labels":[[key,label],...],"warnings":[...]}, or
/// {"error":"..."} and no image open when the bytes are no usable image.
std::string openRom(const std::string& bytes)
{
    std::shared_ptr<workspace::RomWorkspace>& rom = openWorkspace();
    rom.reset();
    // An image without a header opens too: each question names the mapping
    // its codes are read by, and one that names none is told it must.
    workspace::Placement how;
    how.fallbackMapping = Mapping::LoRom;
    Result<workspace::RomWorkspace> opened = workspace::RomWorkspace::fromBytes(
        std::vector<char>(bytes.begin(), bytes.end()), "ROM image", how);
    JsonText json;
    json.open('{');
    json.key("error");
    if (!opened) {
        json.string(opened.message());
        json.close('}');
        return json.take();
    }
    json.null();
    rom = std::make_shared<workspace::RomWorkspace>(std::move(*opened));
    json.key("report");
    const report::HeaderRecord header(rom->image().report());
    json.object(report::headerFields(), header.values());
    json.key("labels");
    json.labels(report::headerFields());
    // The image's own; the mapping taken for one without a header is not
    // the page's: it names its own.
    json.key("warnings");
    json.strings(rom->image().warnings());
    json.close('}');
    return json.take();
}

void closeRom()
{
    openWorkspace().reset();
}

/// Takes an emulator's code/data log for the open image, its trace made
/// anew with it: {"error":null}, or {"error":"..."} and nothing changed.
std::string openCodeLog(const std::string& bytes)
{
    JsonText json;
    json.open('{');
    json.key("error");
    const std::shared_ptr<workspace::RomWorkspace>& rom = openWorkspace();
    if (!rom) {
        json.string("open the ROM image the log was made for first");
    } else if (const Result<void> taken = rom->takeCodeLog(std::span<const std::uint8_t>(
                   reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
               !taken) {
        json.string(taken.message());
    } else {
        json.null();
    }
    json.close('}');
    return json.take();
}

/// Applies codes to a copy of the open image, as `codeforge-cli apply` does:
/// the codes of `text` (`fromCheats` false), or the cheats that are on in
/// the cheat file `cheatBytes`. `output` is "copy", "ips" or "bps". The
/// answer is an object: bytes (a Uint8Array), name, summary (JSON:
/// [[code,address,file_offset,old,new,outcome,reason],...]) and the key and
/// label of each of those fields (fields), refused,
/// warnings (JSON lists of texts), checksum ("" unless one was written) and
/// error ("" unless nothing could be done).
AppliedCodes applyToRom(const std::string& romName, const std::string& text, bool fromCheats,
                        const std::string& cheatBytes, const std::string& cheatName,
                        const std::string& mappingName, bool fixChecksum, const std::string& output)
{
    AppliedCodes answer;
    const auto fail = [&answer](const std::string& error) {
        answer.error = error;
        return answer;
    };
    if (!openWorkspace()) {
        return fail("no ROM image is open");
    }
    workspace::RomWorkspace& rom = *openWorkspace();
    if (const Result<void> placed = rom.place(mappingFromName(mappingName)); !placed) {
        return fail(placed.message());
    }
    report::CollectedCodes codes;
    std::vector<std::string> refused;
    if (fromCheats) {
        CheatTable table;
        const OpenedCheats read = codeforge::readCheats(table, cheatBytes, cheatName);
        for (const CheatDiagnostic& problem : read.problems) {
            refused.push_back(report::diagnosticLine(cheatName, problem));
        }
        if (!read.usable) {
            return fail(report::notCheatsReason(read.problems));
        }
        codes = enabledCodes(table);
        for (const report::RefusedCode& code : codes.refused) {
            refused.push_back(report::skippedCodeLine(report::cheatLinePrefix(cheatName, code.line),
                                                      code, kMaxEchoedInput));
        }
    } else {
        const std::string_view all(text);
        for (std::size_t start = 0; start < all.size();) {
            const std::size_t end = std::min(all.find('\n', start), all.size());
            report::collectCodes(all.substr(start, end - start), 0, codes);
            start = end + 1;
        }
        for (const report::RefusedCode& code : codes.refused) {
            refused.push_back(report::skippedCodeLine("", code, kMaxEchoedInput));
        }
    }

    const PatchKind kind = output == "ips"   ? PatchKind::Ips
                           : output == "bps" ? PatchKind::Bps
                                             : PatchKind::Copy;
    report::RomPatch patch = rom.apply(std::move(codes), kind, fixChecksum);
    if (!patch) {
        return fail(patch.message());
    }
    const AppliedCheats& result = *patch.applied;
    std::vector<std::string> warnings = rom.warnings();
    warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
    answer.bytes = std::move(*patch.file);
    answer.name = patchedName(romName, output);

    JsonText summary;
    summary.open('[');
    report::ApplyRecord record(result);
    for (std::size_t i = 0; i < record.size(); ++i) {
        summary.array(record.values(i));
    }
    summary.close(']');
    answer.summary = summary.take();
    JsonText fields;
    fields.labels(report::appliedCodeFields());
    answer.fields = fields.take();
    JsonText refusedJson;
    refusedJson.strings(refused);
    answer.refused = refusedJson.take();
    JsonText warningsJson;
    warningsJson.strings(warnings);
    answer.warnings = warningsJson.take();
    if (result.checksumWritten) {
        answer.checksum = report::hex4(*result.checksumWritten);
    }
    return answer;
}

/// The converter form, its Details looked up in the bundled table.
ConverterForm* makeForm()
{
    return new ConverterForm(
        [](std::string value) { return bundledTable().details(std::move(value)); });
}

} // namespace codeforge::web
