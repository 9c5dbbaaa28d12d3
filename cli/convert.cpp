#include "cli/convert.h"

#include <array>

#include "cli/linereader.h"
#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codereport.h"

namespace codeforge::cli {

namespace {

enum Field : std::uint8_t {
    kLine,
    kInput,
    kForm,
    kAmbiguous,
    kAddress,
    kValue,
    kCompare,
    kRegion,
    kMapping,
    kMappingGuessed,
    kRomOffset,
    kRomAddress,
    kSnesAdvance,
    kMirror,
    kGameGenie,
    kMirrorGameGenie,
    kActionReplay,
    kRaw,
    kNote,
    kError,
    kFieldCount
};

// A text line shows what a person reads at a glance; the rest is in the
// block, tsv and json.
constexpr std::uint8_t kNotOnATextLine = kEveryLayout & ~layoutBit(Layout::TextLine);

// Notes are sentences for a person: in the text layouts and json, not in a
// table for other programs.
constexpr std::uint8_t kNotInTsv = kEveryLayout & ~layoutBit(Layout::Tsv);

std::vector<Column> convertColumns()
{
    return {
        {"line", "Line", kNotOnATextLine},
        {"input", "Input"},
        {"form", "Form"},
        {"ambiguous", "Ambiguous", kNotOnATextLine},
        {"address", "Bus Address"},
        {"value", "Value"},
        {"compare", "Compare"},
        {"region", "Region"},
        {"mapping", "Mapping"},
        {"mapping_guessed", "Mapping Guessed", kNotOnATextLine},
        {"rom_offset", "ROM Offset", kNotOnATextLine},
        {"rom_address", "ROM Address"},
        {"snesadvance", "SNESAdvance Patch"},
        {"mirror", "Mirror"},
        {"game_genie", "Game Genie"},
        {"mirror_game_genie", "Mirror Game Genie", kNotOnATextLine},
        {"action_replay", "Action Replay"},
        {"raw", "Raw"},
        {"note", "Note", kNotInTsv},
        {"error", "Error"},
    };
}

/// The texts a record points into, kept for the record's lifetime.
struct RecordTexts {
    CodeText address;
    CodeText value;
    CodeText compare;
    CodeText romOffset;
    CodeText romAddress;
    CodeText snesAdvance;
    CodeText mirror;
    std::string note;
    std::string error;
};

Value optionalText(const std::optional<CodeText>& text)
{
    return text ? Value::made(text->view()) : Value::null();
}

/// Converts the codes of one line, a record each.
class Converter {
public:
    Converter(const ConvertRequest& request, OutBuffer& out, const RomContext* rom)
        : m_request(request), m_writer(out, request.layout, columnsWith(rom)),
          m_mapping(rom ? std::optional(rom->mapping()) : request.mapping),
          m_speed(rom ? std::optional(rom->speed()) : request.speed)
    {
        if (rom) {
            m_rom.emplace(*rom, std::nullopt);
        }
        m_writer.begin();
    }

    /// A line without any code gives a record only when `emptyIsAnError`
    /// (an empty argument); blank batch lines are passed over.
    void line(std::string_view text, std::size_t number, bool emptyIsAnError)
    {
        CodeLineSplitter splitter(text);
        CodePiece piece;
        bool any = false;
        while (splitter.next(piece)) {
            code(piece.text, number);
            any = true;
        }
        if (!any && emptyIsAnError) {
            code(text, number);
        }
    }

    [[nodiscard]] bool anyError() const { return m_anyError; }

private:
    static std::vector<Column> columnsWith(const RomContext* rom)
    {
        std::vector<Column> columns = convertColumns();
        if (rom) {
            const std::vector<Column> more = RomFields::columns();
            columns.insert(columns.end(), more.begin(), more.end());
        }
        return columns;
    }

    /// Writes the record, with the ROM's fields when there is a ROM.
    void write(std::span<const Value> values, const std::optional<Cheat>& cheat)
    {
        if (!m_rom) {
            m_writer.write(values);
            return;
        }
        const std::span<const Value> more = m_rom->values(cheat);
        m_values.assign(values.begin(), values.end());
        m_values.insert(m_values.end(), more.begin(), more.end());
        m_writer.write(m_values);
    }

    void code(std::string_view input, std::size_t number)
    {
        std::array<Value, kFieldCount> values{};
        values[kLine] = Value::of(static_cast<std::int64_t>(number));
        values[kInput] = Value::of(input);
        const ParseResult parsed = parseCode(input);
        if (!parsed) {
            m_texts.error = describe(parsed.error);
            values[kError] = Value::made(m_texts.error);
            m_anyError = true;
            write(values, std::nullopt);
            return;
        }
        const Cheat& cheat = parsed.code.cheat;
        const CodeReport report = reportCode(cheat, m_mapping);
        m_texts.address = busAddressText(cheat.address);
        m_texts.value = byteText(cheat.value);
        values[kForm] = Value::made(formName(formOf(parsed.code.style)));
        values[kAmbiguous] = Value::flag(parsed.code.ambiguous);
        values[kAddress] = Value::made(m_texts.address.view());
        values[kValue] = Value::made(m_texts.value.view());
        if (cheat.compare) {
            m_texts.compare = byteText(*cheat.compare);
            values[kCompare] = Value::made(m_texts.compare.view());
        }
        values[kRegion] = Value::made(regionName(report.target.region));
        // A mapping neither given nor needed (work RAM, registers) is not shown.
        if (report.mappingMatters || m_mapping) {
            values[kMapping] = Value::made(mappingName(report.mapping));
        }
        values[kMappingGuessed] = Value::flag(report.mappingGuessed);
        if (report.inRom()) {
            const std::uint32_t offset = report.target.offset;
            m_texts.romOffset = hexText(offset);
            m_texts.romAddress = romAddressText(offset);
            m_texts.snesAdvance = snesAdvanceText(offset, cheat.value);
            values[kRomOffset] = Value::made(m_texts.romOffset.view());
            values[kRomAddress] = Value::made(m_texts.romAddress.view());
            values[kSnesAdvance] = Value::made(m_texts.snesAdvance.view());
        }
        if (report.mirror) {
            m_texts.mirror = busAddressText(*report.mirror);
            values[kMirror] = Value::made(m_texts.mirror.view());
        }
        values[kGameGenie] = optionalText(report.gameGenie);
        values[kMirrorGameGenie] = optionalText(report.mirrorGameGenie);
        values[kActionReplay] = optionalText(report.actionReplay);
        values[kRaw] = Value::made(report.raw.view());
        if (m_request.layout != Layout::Tsv) {
            m_texts.note.clear();
            appendNotes(m_texts.note, parsed.code, report, m_speed);
            if (!m_texts.note.empty()) {
                values[kNote] = Value::made(m_texts.note);
            }
        }
        write(values, cheat);
    }

    const ConvertRequest& m_request;
    RecordWriter m_writer;
    std::optional<Mapping> m_mapping;
    std::optional<Speed> m_speed;
    std::optional<RomFields> m_rom;
    std::vector<Value> m_values;
    RecordTexts m_texts;
    bool m_anyError = false;
};

} // namespace

int runConvert(const ConvertRequest& request, std::istream& in, std::ostream& out,
               std::ostream& err)
{
    std::optional<RomContext> rom;
    if (request.rom) {
        std::string error;
        rom = RomContext::open(*request.rom, request.mapping, request.speed, err, error);
        if (!rom) {
            err << "codeforge-cli: " << error << '\n';
            return 2;
        }
    }
    OutBuffer buffer(out);
    Converter converter(request, buffer, rom ? &*rom : nullptr);
    if (request.batch) {
        LineReader reader(in);
        std::string_view line;
        std::size_t number = 0;
        while (reader.next(line)) {
            converter.line(line, ++number, false);
        }
    } else {
        std::size_t number = 0;
        for (const std::string& input : request.inputs) {
            converter.line(input, ++number, true);
        }
    }
    buffer.flush();
    return converter.anyError() || !buffer.good() ? 1 : 0;
}

} // namespace codeforge::cli
