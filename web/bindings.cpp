// The libraries as the page sees them: the converter form with its eight
// fields and four commands, and three calls that answer in JSON text (the
// codes of a pasted text, a cheat file read, a cheat file written in another
// format, a ROM image opened, codes applied to it). Built by emscripten only
// (web/CMakeLists.txt); the page's script converts nothing itself.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cheatfiles/cheatfile.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codereport.h"
#include "codes/codewriter.h"
#include "form/converterform.h"
#include "rom/apply.h"
#include "rom/bps.h"
#include "rom/ips.h"
#include "rom/romheader.h"
#include "rom/romimage.h"
#include "web/bundledtable.h"

namespace codeforge::web {

namespace {

/// The longest input a code record repeats; a longer one (a pasted line of
/// junk) is cut there and ends in "...", so that the table stays readable.
constexpr std::size_t kMaxEchoedInput = 120;

/// How many entries and problems of a cheat file are listed; the counts are
/// always whole.
constexpr std::size_t kMaxListed = 1000;

/// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are
/// none (a stray continuation byte, an overlong form, a surrogate, a cut one).
std::size_t utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

/// JSON text written in one pass: values, arrays and objects, commas put in
/// by itself.
class JsonText {
public:
    void open(char bracket)
    {
        separate();
        m_text += bracket;
        m_first = true;
    }
    void close(char bracket)
    {
        m_text += bracket;
        m_first = false;
    }
    void key(std::string_view name)
    {
        string(name);
        m_text += ':';
        m_first = true;
    }

    /// Texts are bytes: control characters are escaped, and each byte that
    /// is not part of a UTF-8 character is written as U+FFFD.
    void string(std::string_view text)
    {
        separate();
        m_text += '"';
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                putAscii(static_cast<char>(c));
                ++i;
            } else if (const std::size_t length = utf8Length(text, i); length != 0) {
                m_text.append(text.substr(i, length));
                i += length;
            } else {
                m_text += "\xEF\xBF\xBD";
                ++i;
            }
        }
        m_text += '"';
    }
    void text(const std::optional<CodeText>& text)
    {
        if (text) {
            string(text->view());
        } else {
            null();
        }
    }
    void null()
    {
        separate();
        m_text += "null";
    }
    void flag(bool value)
    {
        separate();
        m_text += value ? "true" : "false";
    }
    void integer(std::int64_t value)
    {
        separate();
        m_text += std::to_string(value);
    }
    void number(std::size_t value)
    {
        separate();
        std::array<char, 24> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        m_text.append(digits.data(), end);
    }

    [[nodiscard]] std::string take() { return std::move(m_text); }

private:
    void separate()
    {
        if (!m_first) {
            m_text += ',';
        }
        m_first = false;
    }
    void putAscii(char c)
    {
        static constexpr std::string_view kHex = "0123456789abcdef";
        if (c == '"' || c == '\\') {
            m_text += '\\';
            m_text += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            m_text += "\\u00";
            m_text += kHex[static_cast<unsigned char>(c) >> 4];
            m_text += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            m_text += c;
        }
    }

    std::string m_text;
    bool m_first = true;
};

/// "lorom", "hirom", "exlorom" or "exhirom"; anything else (the page's
/// "guess") names none.
std::optional<Mapping> mappingFromName(std::string_view name)
{
    for (const Mapping m : {Mapping::LoRom, Mapping::HiRom, Mapping::ExLoRom, Mapping::ExHiRom}) {
        if (name == mappingName(m)) {
            return m;
        }
    }
    return std::nullopt;
}

/// "slowrom" or "fastrom"; anything else names none.
std::optional<Speed> speedFromName(std::string_view name)
{
    if (name == "slowrom") {
        return Speed::SlowRom;
    }
    if (name == "fastrom") {
        return Speed::FastRom;
    }
    return std::nullopt;
}

/// The command line's --codes names: gg, par, raw, keep; anything else is
/// the target format's own choice.
CodeChoice codeChoiceFromName(std::string_view name)
{
    if (name == "gg") {
        return CodeChoice::GameGenie;
    }
    if (name == "par") {
        return CodeChoice::ActionReplay;
    }
    if (name == "raw") {
        return CodeChoice::Raw;
    }
    if (name == "keep") {
        return CodeChoice::Keep;
    }
    return CodeChoice::Default;
}

/// At most kMaxEchoedInput bytes of `input`, cut before a UTF-8 character
/// rather than inside one.
std::string echoedInput(std::string_view input)
{
    if (input.size() <= kMaxEchoedInput) {
        return std::string(input);
    }
    std::size_t end = kMaxEchoedInput;
    while (end > 0 && (static_cast<unsigned char>(input[end]) & 0xC0) == 0x80) {
        --end;
    }
    std::string cut(input.substr(0, end));
    cut += "...";
    return cut;
}

/// The fields of a code record, in the command line's order (convert).
constexpr std::array<std::string_view, 20> kCodeFields{
    "line",        "input",  "form",       "ambiguous",         "address",       "value",
    "compare",     "region", "mapping",    "mapping_guessed",   "rom_offset",    "rom_address",
    "snesadvance", "mirror", "game_genie", "mirror_game_genie", "action_replay", "raw",
    "note",        "error"};

/// The fields a ROM image adds to a code record (as `convert --rom`).
constexpr std::array<std::string_view, 5> kRomFields{"file_offset", "original", "original_details",
                                                     "changes", "rom_note"};

/// The ROM image the page has open: one at a time, kept between calls so
/// that a pasted batch does not copy it again.
std::optional<RomImage>& openImage()
{
    static std::optional<RomImage> image;
    return image;
}

void putStrings(JsonText& json, const std::vector<std::string>& texts)
{
    json.open('[');
    for (const std::string& text : texts) {
        json.string(text);
    }
    json.close(']');
}

/// Writes the record of a code, one array in the order of kCodeFields (and
/// kRomFields when an image is looked in).
class CodeRecords {
public:
    CodeRecords(JsonText& json, std::optional<Mapping> mapping, std::optional<Speed> speed)
        : m_json(json), m_mapping(mapping), m_speed(speed)
    {
    }

    /// Adds to each record the byte the code replaces in `image`, placed by
    /// the mapping the records use.
    void lookIn(const RomImage& image) { m_image = &image; }

    void code(std::string_view input, std::size_t number)
    {
        JsonText& json = m_json;
        json.open('[');
        json.number(number);
        json.string(echoedInput(input));
        const ParseResult parsed = parseCode(input);
        if (!parsed) {
            for (std::size_t i = 2; i + 1 < kCodeFields.size(); ++i) {
                json.null();
            }
            json.string(describe(parsed.error));
            romFields(std::nullopt);
            json.close(']');
            return;
        }
        const Cheat& cheat = parsed.code.cheat;
        const CodeReport report = reportCode(cheat, m_mapping);
        json.string(formName(formOf(parsed.code.style)));
        json.flag(parsed.code.ambiguous);
        json.string(busAddressText(cheat.address).view());
        json.string(byteText(cheat.value).view());
        json.text(cheat.compare ? std::optional<CodeText>(byteText(*cheat.compare)) : std::nullopt);
        json.string(regionName(report.target.region));
        // A mapping neither given nor needed (work RAM, registers) is not shown.
        if (report.mappingMatters || m_mapping) {
            json.string(mappingName(report.mapping));
        } else {
            json.null();
        }
        json.flag(report.mappingGuessed);
        if (report.inRom()) {
            const std::uint32_t offset = report.target.offset;
            json.string(hexText(offset).view());
            json.string(romAddressText(offset).view());
            json.string(snesAdvanceText(offset, cheat.value).view());
        } else {
            json.null();
            json.null();
            json.null();
        }
        json.text(report.mirror ? std::optional<CodeText>(busAddressText(*report.mirror))
                                : std::nullopt);
        json.text(report.gameGenie);
        json.text(report.mirrorGameGenie);
        json.text(report.actionReplay);
        json.string(report.raw.view());
        m_note.clear();
        appendNotes(m_note, parsed.code, report, m_speed);
        if (m_note.empty()) {
            json.null();
        } else {
            json.string(m_note);
        }
        json.null();
        romFields(cheat);
        json.close(']');
    }

private:
    /// Where the code's byte is in the image, the byte there now, its
    /// Details and whether the code changes it; or why there is no such byte.
    void romFields(const std::optional<Cheat>& cheat)
    {
        if (m_image == nullptr) {
            return;
        }
        JsonText& json = m_json;
        const auto noByte = [&json](std::string_view why) {
            for (std::size_t i = 0; i + 1 < kRomFields.size(); ++i) {
                json.null();
            }
            json.string(why);
        };
        if (!cheat) {
            noByte("no code to look up in the ROM");
            return;
        }
        const RomReport& report = m_image->report();
        if (!report.addressesCovered) {
            noByte(report.notCoveredReason);
            return;
        }
        // The records' mapping: the page's, or the header's (see placeRom).
        const RomByte byte = m_image->byteAt(cheat->address, m_mapping.value_or(Mapping::LoRom));
        if (!byte) {
            noByte(byte.reason);
            return;
        }
        const CodeText original = byteText(*byte.value);
        json.string(hexText(static_cast<std::uint32_t>(byte.fileOffset)).view());
        json.string(original.view());
        json.string(bundledTable().details(std::string(original.view())));
        const bool compareHolds = !cheat->compare || *cheat->compare == *byte.value;
        json.flag(compareHolds && *byte.value != cheat->value);
        if (compareHolds) {
            json.null();
        } else {
            json.string("the byte there is not the compare byte " +
                        std::string(byteText(*cheat->compare).view()) + ": the code does nothing");
        }
    }

    JsonText& m_json;
    std::optional<Mapping> m_mapping;
    std::optional<Speed> m_speed;
    std::string m_note;
    const RomImage* m_image = nullptr;
};

/// The ROM image open now, and a number that changes whenever another is
/// opened or it is closed.
std::size_t& imageGeneration()
{
    static std::size_t generation = 0;
    return generation;
}

/// The codes of a pasted text, read once, as `codeforge-cli convert -`
/// reads a batch: one line per "\n" (a "\r" before it, or at the very end,
/// belongs to the line end), the codes of each line joined by "+", ",", ";"
/// or blanks, lines without a code passed over. The page asks for the
/// records of the rows it shows; each is made when asked for. With
/// `withRom` and an image open, as `convert --rom`: the mapping and speed
/// not named come from its header, and each record tells the byte the code
/// replaces.
class CodeList {
public:
    CodeList(std::string text, const std::string& mappingName, const std::string& speedName,
             bool withRom)
        : m_text(std::move(text)), m_mapping(mappingFromName(mappingName)),
          m_speed(speedFromName(speedName))
    {
        if (withRom && openImage()) {
            m_generation = imageGeneration();
            m_placed = placeRom(*openImage(), m_mapping, m_speed);
            if (!m_placed) {
                return;
            }
            m_mapping = m_placed.mapping;
            m_speed = m_placed.speed;
            m_withRom = true;
        }
        const std::string_view all(m_text);
        for (std::size_t start = 0; start < all.size();) {
            std::size_t end = all.find('\n', start);
            const std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
            end = end == std::string_view::npos ? all.size() : end;
            std::string_view line = all.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            ++m_lines;
            CodeLineSplitter splitter(line);
            CodePiece piece;
            while (splitter.next(piece)) {
                const ParseResult parsed = parseCode(piece.text);
                const bool ambiguous = parsed && parsed.code.ambiguous;
                m_errors += parsed ? 0 : 1;
                m_ambiguous += ambiguous ? 1 : 0;
                if (!parsed || ambiguous) {
                    m_problems.push_back(static_cast<std::uint32_t>(m_pieces.size()));
                }
                m_pieces.push_back({static_cast<std::uint32_t>(piece.text.data() - all.data()),
                                    static_cast<std::uint32_t>(piece.text.size()),
                                    static_cast<std::uint32_t>(m_lines)});
            }
            start = next;
        }
    }

    /// {"fields":[...],"lines":N,"codes":N,"errors":N,"ambiguous":N,
    ///  "problems":N,"warnings":[...],"error":null}; "error" holds a text,
    /// and there are no codes, when the open image gives no mapping.
    [[nodiscard]] std::string summary() const
    {
        JsonText json;
        json.open('{');
        json.key("error");
        if (!m_placed.error.empty()) {
            json.string(m_placed.error);
            json.close('}');
            return json.take();
        }
        json.null();
        json.key("fields");
        json.open('[');
        for (const std::string_view field : kCodeFields) {
            json.string(field);
        }
        if (m_withRom) {
            for (const std::string_view field : kRomFields) {
                json.string(field);
            }
        }
        json.close(']');
        json.key("lines");
        json.number(m_lines);
        json.key("codes");
        json.number(m_pieces.size());
        json.key("errors");
        json.number(m_errors);
        json.key("ambiguous");
        json.number(m_ambiguous);
        json.key("problems");
        json.number(m_problems.size());
        json.key("warnings");
        putStrings(json, m_placed.warnings);
        json.close('}');
        return json.take();
    }

    /// The records of `count` codes from the `first` (0-based), or of the
    /// codes with an error or an ambiguity only: [[...],...].
    [[nodiscard]] std::string records(std::size_t first, std::size_t count, bool problemsOnly) const
    {
        JsonText json;
        json.open('[');
        CodeRecords writer(json, m_mapping, m_speed);
        // A record looks in the image it was read with, not in one opened since.
        if (m_withRom && openImage() && imageGeneration() == m_generation) {
            writer.lookIn(*openImage());
        }
        const std::size_t total = problemsOnly ? m_problems.size() : m_pieces.size();
        for (std::size_t i = first; i < total && i - first < count; ++i) {
            const Piece& piece = m_pieces[problemsOnly ? m_problems[i] : i];
            writer.code(std::string_view(m_text).substr(piece.at, piece.size), piece.line);
        }
        json.close(']');
        return json.take();
    }

private:
    struct Piece {
        std::uint32_t at;   ///< byte offset in the text
        std::uint32_t size; ///< bytes
        std::uint32_t line; ///< 1-based
    };

    std::string m_text;
    std::optional<Mapping> m_mapping;
    std::optional<Speed> m_speed;
    RomPlacement m_placed;
    bool m_withRom = false;
    std::size_t m_generation = 0;
    std::vector<Piece> m_pieces;
    std::vector<std::uint32_t> m_problems; ///< indexes of the pieces with an error or an ambiguity
    std::size_t m_lines = 0;
    std::size_t m_errors = 0;
    std::size_t m_ambiguous = 0;
};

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

/// A cheat file read, format told from its content (the name breaks a tie):
/// {"usable":bool,"format":"retroarch"|null,"entryCount":N,
///  "entries":[[line,enabled,description,codes],...],"problemCount":N,
///  "problems":[[line,message],...]}, at most kMaxListed of each listed.
std::string readCheats(const std::string& bytes, const std::string& fileName)
{
    const CheatReadResult read = readCheatFile(bytes, fileName);
    JsonText json;
    json.open('{');
    json.key("usable");
    json.flag(read.usable);
    json.key("format");
    if (read.usable) {
        json.string(cheatFormatName(read.list.format));
    } else {
        json.null();
    }
    json.key("entryCount");
    json.number(read.list.entries.size());
    json.key("entries");
    json.open('[');
    for (std::size_t i = 0; i < read.list.entries.size() && i < kMaxListed; ++i) {
        const CheatEntry& entry = read.list.entries[i];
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

/// A cheat file read and written in `target` (a cheatFormatName), each code
/// in the form `codes` asks (gg, par, raw, keep, or "" for the format's own
/// choice), under `mapping` ("" guesses per code). The answer is an object:
/// bytes (a Uint8Array), name (the file name offered), kept and problems
/// (JSON text: [[line,message],...]) and error ("" unless nothing was
/// written: the input is no cheat file, or the target is unknown).
emscripten::val writeCheats(const std::string& bytes, const std::string& fileName,
                            const std::string& target, const std::string& codes,
                            const std::string& mapping)
{
    using emscripten::val;
    val answer = val::object();
    const CheatReadResult read = readCheatFile(bytes, fileName);
    JsonText problems;
    putDiagnostics(problems, read.problems);
    answer.set("problems", problems.take());
    const std::optional<CheatFormat> format = cheatFormatFromName(target);
    if (!read.usable || !format) {
        std::string error = "no format named \"" + target + "\"";
        if (!read.usable) {
            error = read.problems.empty() ? std::string("not a cheat file")
                                          : read.problems.front().message;
        }
        answer.set("error", error);
        answer.set("bytes", val::global("Uint8Array").new_(0));
        answer.set("name", std::string());
        answer.set("kept", std::string("[]"));
        return answer;
    }
    const CheatWriteResult written =
        writeCheatFile(read.list, *format, codeChoiceFromName(codes), mappingFromName(mapping));
    const auto* data = reinterpret_cast<const unsigned char*>(written.bytes.data());
    // The view points into the module's memory; the new array is a copy.
    answer.set("bytes", val::global("Uint8Array")
                            .new_(val(emscripten::typed_memory_view(written.bytes.size(), data))));
    answer.set("name", writtenName(fileName, *format));
    JsonText kept;
    putDiagnostics(kept, written.kept);
    answer.set("kept", kept.take());
    answer.set("error", std::string());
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

std::string hex4(std::uint16_t number)
{
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kHex[number & 0xFU];
        number = static_cast<std::uint16_t>(number >> 4);
    }
    return text;
}

/// What the header says, with the keys and values of `codeforge-cli rom
/// --format json`.
void putRomReport(JsonText& json, const RomReport& r)
{
    const bool found = r.headerFound;
    const auto text = [&json, found](std::string_view key, std::string_view value) {
        json.key(key);
        if (found) {
            json.string(value);
        } else {
            json.null();
        }
    };
    const auto flag = [&json, found](std::string_view key, bool value) {
        json.key(key);
        if (found) {
            json.flag(value);
        } else {
            json.null();
        }
    };
    const auto integer = [&json, found](std::string_view key, std::int64_t value) {
        json.key(key);
        if (found) {
            json.integer(value);
        } else {
            json.null();
        }
    };
    json.open('{');
    text("title", r.title);
    text("mapping", mappingName(r.mapping));
    flag("fastrom", r.fastRom);
    text("cartridge", describeCartridge(r));
    json.key("chips");
    if (found) {
        json.open('[');
        for (const Chip chip : r.chips) {
            json.string(chipName(chip));
        }
        json.close(']');
    } else {
        json.null();
    }
    flag("addresses_covered", r.addressesCovered);
    json.key("not_covered_reason");
    if (found && !r.addressesCovered) {
        json.string(r.notCoveredReason);
    } else {
        json.null();
    }
    json.key("rom_size");
    json.number(r.romSize);
    integer("declared_rom_size", r.declaredRomSize);
    integer("sram_size", r.sramSize);
    text("region", r.region);
    text("version", "1." + std::to_string(r.version));
    text("checksum", hex4(r.checksum));
    text("complement", hex4(r.complement));
    json.key("checksum_computed");
    json.string(hex4(r.computedChecksum));
    flag("checksum_valid", r.checksumValid);
    json.key("copier_header");
    json.flag(r.copierHeader);
    text("header_offset", hexText(static_cast<std::uint32_t>(r.headerOffset)).view());
    integer("score", r.score);
    json.key("runner_up");
    if (found && r.runnerUp) {
        json.string(mappingName(*r.runnerUp));
    } else {
        json.null();
    }
    json.key("runner_up_score");
    if (found && r.runnerUp) {
        json.integer(r.runnerUpScore);
    } else {
        json.null();
    }
    json.key("candidates");
    json.open('[');
    for (const HeaderCandidate& candidate : r.candidates) {
        json.string(
            std::string(mappingName(candidate.mapping)) + " " +
            std::string(hexText(static_cast<std::uint32_t>(candidate.place)).view()) + ": " +
            (candidate.present ? std::to_string(candidate.score) : std::string("not in the file")));
    }
    json.close(']');
    json.close('}');
}

/// Opens a ROM image in place of the one open before: {"error":null,
/// "report":{...},"warnings":[...]}, or {"error":"..."} and no image open
/// when the bytes are no usable image.
std::string openRom(const std::string& bytes)
{
    std::optional<RomImage>& image = openImage();
    image.reset();
    ++imageGeneration();
    RomLoadResult loaded = romImageFromBytes(std::vector<char>(bytes.begin(), bytes.end()));
    JsonText json;
    json.open('{');
    json.key("error");
    if (!loaded) {
        json.string(loaded.error);
        json.close('}');
        return json.take();
    }
    json.null();
    image = std::move(loaded.image);
    json.key("report");
    putRomReport(json, image->report());
    json.key("warnings");
    putStrings(json, image->warnings());
    json.close('}');
    return json.take();
}

void closeRom()
{
    openImage().reset();
    ++imageGeneration();
}

/// Reads every code of a line into `cheats`; a piece that is no code is
/// listed in `refused`, as `apply` reports it.
void collectCodes(std::string_view line, std::string_view where, std::vector<LabeledCheat>& cheats,
                  std::vector<std::string>& refused)
{
    CodeLineSplitter splitter(line);
    CodePiece piece;
    while (splitter.next(piece)) {
        const ParseResult parsed = parseCode(piece.text);
        if (!parsed) {
            refused.push_back(std::string(where) + "code \"" + echoedInput(piece.text) +
                              "\" skipped: " + describe(parsed.error));
            continue;
        }
        cheats.push_back({std::string(piece.text), parsed.code.cheat});
    }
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

/// Applies codes to a copy of the open image, as `codeforge-cli apply` does:
/// the codes of `text` (`fromCheats` false), or the cheats that are on in
/// the cheat file `cheatBytes`. `output` is "copy", "ips" or "bps". The
/// answer is an object: bytes (a Uint8Array), name, summary (JSON:
/// [[code,address,file_offset,old,new,outcome,reason],...]), refused,
/// warnings (JSON lists of texts), checksum ("" unless one was written) and
/// error ("" unless nothing could be done).
emscripten::val applyToRom(const std::string& romName, const std::string& text, bool fromCheats,
                           const std::string& cheatBytes, const std::string& cheatName,
                           const std::string& mappingName, bool fixChecksum,
                           const std::string& output)
{
    using emscripten::val;
    val answer = val::object();
    answer.set("bytes", val::global("Uint8Array").new_(0));
    answer.set("name", std::string());
    answer.set("summary", std::string("[]"));
    answer.set("refused", std::string("[]"));
    answer.set("warnings", std::string("[]"));
    answer.set("checksum", std::string());
    const auto fail = [&answer](const std::string& error) {
        answer.set("error", error);
        return answer;
    };
    if (!openImage()) {
        return fail("no ROM image is open");
    }
    const RomImage& image = *openImage();
    const RomPlacement placed = placeRom(image, mappingFromName(mappingName), std::nullopt);
    if (!placed) {
        return fail(placed.error);
    }
    std::vector<LabeledCheat> cheats;
    std::vector<std::string> refused;
    if (fromCheats) {
        const CheatReadResult read = readCheatFile(cheatBytes, cheatName);
        for (const CheatDiagnostic& problem : read.problems) {
            refused.push_back(
                cheatName +
                (problem.line != 0 ? ":" + std::to_string(problem.line) : std::string()) + ": " +
                problem.message);
        }
        if (!read.usable) {
            return fail(read.problems.empty() ? std::string("not a cheat file")
                                              : read.problems.front().message);
        }
        for (const CheatEntry& entry : read.list.entries) {
            if (entry.enabled) {
                collectCodes(entry.codes, cheatName + ":" + std::to_string(entry.line) + ": ",
                             cheats, refused);
            }
        }
    } else {
        const std::string_view all(text);
        for (std::size_t start = 0; start < all.size();) {
            const std::size_t end = std::min(all.find('\n', start), all.size());
            collectCodes(all.substr(start, end - start), "", cheats, refused);
            start = end + 1;
        }
    }

    ApplyOptions options;
    options.mapping = placed.mapping;
    options.fixChecksum = fixChecksum;
    const ApplyResult result = applyCheats(image, cheats, options);
    if (!result.error.empty()) {
        return fail(result.error);
    }
    std::vector<std::string> warnings = placed.warnings;
    warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());

    std::span<const char> bytes = result.bytes;
    PatchFile patch;
    if (output == "ips" || output == "bps") {
        patch = output == "ips" ? makeIps(image.bytes(), result.bytes)
                                : makeBps(image.bytes(), result.bytes);
        if (!patch) {
            return fail(patch.error);
        }
        bytes = patch.bytes;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    answer.set(
        "bytes",
        val::global("Uint8Array").new_(val(emscripten::typed_memory_view(bytes.size(), data))));
    answer.set("name", patchedName(romName, output));

    JsonText summary;
    summary.open('[');
    for (const AppliedCode& code : result.codes) {
        summary.open('[');
        summary.string(code.label);
        summary.string(busAddressText(code.cheat.address).view());
        if (code.fileOffset) {
            summary.string(hexText(static_cast<std::uint32_t>(*code.fileOffset)).view());
        } else {
            summary.null();
        }
        if (code.oldByte) {
            summary.string(byteText(*code.oldByte).view());
        } else {
            summary.null();
        }
        summary.string(byteText(code.newByte).view());
        summary.string(outcomeName(code.outcome));
        if (code.reason.empty()) {
            summary.null();
        } else {
            summary.string(code.reason);
        }
        summary.close(']');
    }
    summary.close(']');
    answer.set("summary", summary.take());
    JsonText refusedJson;
    putStrings(refusedJson, refused);
    answer.set("refused", refusedJson.take());
    JsonText warningsJson;
    putStrings(warningsJson, warnings);
    answer.set("warnings", warningsJson.take());
    if (result.checksumWritten) {
        answer.set("checksum", hex4(*result.checksumWritten));
    }
    answer.set("error", std::string());
    return answer;
}

/// The converter form, its Details looked up in the bundled table.
ConverterForm* makeForm()
{
    return new ConverterForm(
        [](std::string value) { return bundledTable().details(std::move(value)); });
}

} // namespace

EMSCRIPTEN_BINDINGS(codeforge)
{
    using emscripten::class_;
    using emscripten::function;

    // The form as the window holds it: the page moves its controls into
    // these fields, presses a command, and shows the fields again.
    class_<ConverterForm>("ConverterForm")
        .constructor(&makeForm, emscripten::allow_raw_pointers())
        .property("romType", &ConverterForm::m_nRomType)
        .property("code", &ConverterForm::m_strCode)
        .property("address", &ConverterForm::m_strAddress)
        .property("value", &ConverterForm::m_strValue)
        .property("patch", &ConverterForm::m_strPatch)
        .property("details", &ConverterForm::m_strDetails)
        .property("decimal", &ConverterForm::m_nDecimal)
        .property("romSpeed", &ConverterForm::m_nRomSpeed)
        .function("decode", &ConverterForm::Decode)
        .function("encodeFromAddress", &ConverterForm::EncodeFromAddress)
        .function("encodeFromPatch", &ConverterForm::EncodeFromPatch)
        .function("resetAll", &ConverterForm::ResetAll);

    // The codes of a pasted text: the page makes one list per conversion
    // and deletes the one before.
    class_<CodeList>("CodeList")
        .constructor<std::string, std::string, std::string, bool>()
        .function("summary", &CodeList::summary)
        .function("records", &CodeList::records);
    function("readCheats", &readCheats);
    function("writeCheats", &writeCheats);
    function("maxCheatFileSize", &maxCheatFileSize);
    function("openRom", &openRom);
    function("closeRom", &closeRom);
    function("applyToRom", &applyToRom);
    function("maxRomFileSize", &maxRomFileSize);
}

} // namespace codeforge::web
