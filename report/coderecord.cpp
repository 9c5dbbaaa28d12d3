/*
 * Describes one code as a row of named fields and builds the short texts that explain a code's
 * readings and its place in ROM. read parses the input, asks reportCode for a report only when the
 * parse succeeds, and passes both to tell. It then adds a hint about a dashless Game Genie code
 * and the list's ambiguity verdict. tell resets every cell to null before filling it, so nothing
 * from a previously read code carries over, and it keeps the texts its cells show in the record's
 * own members. cheatListFields derives the cheat list's columns from codeFields and
 * replacedByteFields by key.
 */
#include "report/coderecord.h"

#include <algorithm>
#include <array>

#include "codes/codeline.h"
#include "codes/codewriter.h"
#include "report/replacedbyte.h"

namespace codeforge::report {

namespace {

// kFieldCount sizes kCodeFields, and tell checks that m_values has the same count. Each entry of
// kCodeFields must stand at its index here, since tell writes cells by these names.
enum FieldIndex : std::uint8_t {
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

/// In every layout, and a column of the page's table.
constexpr std::uint8_t kColumn = kEveryLayout | layoutBit(Layout::Screen);

constexpr std::array<Field, kFieldCount> kCodeFields{{
    {"line", "Line", kNotOnATextLine | layoutBit(Layout::Screen)},
    {"input", "Input", kColumn},
    {"form", "Form", kColumn},
    {"ambiguous", "Ambiguous", kNotOnATextLine},
    {"address", "Bus Address", kColumn},
    {"value", "Value", kColumn},
    {"compare", "Compare", kColumn},
    {"region", "Region", kColumn},
    {"mapping", "Mapping", kColumn},
    {"mapping_guessed", "Mapping Guessed", kNotOnATextLine},
    {"rom_offset", "ROM Offset", kNotOnATextLine | layoutBit(Layout::Screen)},
    {"rom_address", "ROM Address", kColumn},
    {"snesadvance", "SNESAdvance Patch", kColumn},
    {"mirror", "Mirror", kColumn},
    {"game_genie", "Game Genie", kColumn},
    {"mirror_game_genie", "Mirror Game Genie", kNotOnATextLine | layoutBit(Layout::Screen)},
    {"action_replay", "Action Replay", kColumn},
    {"raw", "Raw", kColumn},
    {"note", "Note", kNotInTsv},
    {"error", "Error"},
}};

std::string textOf(const std::optional<CodeText>& text)
{
    return text ? std::string(text->view()) : std::string();
}

Value optionalText(const std::optional<CodeText>& text)
{
    return text ? Value::made(text->view()) : Value::null();
}

} // namespace

std::span<const Field> cheatListFields()
{
    // A cheat's own switch, description and code line, then the fields of
    // its codes' and its replaced byte's records under their keys; the
    // narrow column says "Address" where the record says "Bus Address".
    static const std::array<Field, 12> columns = [] {
        // A key missing from the record still yields a column, with the key as its word, instead
        // of failing. A non-empty word replaces the record's own, as "Address" does.
        const auto from = [](std::span<const Field> record, std::string_view key,
                             std::string_view word = {}) {
            const auto found = std::find_if(record.begin(), record.end(),
                                            [key](const Field& field) { return field.key == key; });
            Field column = found == record.end() ? Field{key, key} : *found;
            column.word = word.empty() ? column.word : word;
            return column;
        };
        return std::array<Field, 12>{{
            {"enabled", "On"},
            {"description", "Description"},
            {"code", "Code"},
            from(codeFields(), "form"),
            from(codeFields(), "address", "Address"),
            from(codeFields(), "region"),
            from(codeFields(), "rom_offset"),
            from(replacedByteFields(), "original"),
            from(codeFields(), "game_genie"),
            from(codeFields(), "action_replay"),
            from(codeFields(), "raw"),
            from(codeFields(), "note"),
        }};
    }();
    return columns;
}

std::span<const Field> codeFields()
{
    return kCodeFields;
}

// Cuts to at most max bytes, then steps back over UTF-8 continuation bytes (10xxxxxx) so no
// character is split, and appends "...", so the result can be three bytes longer than max. For
// "abcéd" with max 4, byte 4 continues é, so end falls to 3 and the result is "abc...".
std::string shortened(std::string_view input, std::size_t max)
{
    if (input.size() <= max) {
        return std::string(input);
    }
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(input[end]) & 0xC0) == 0x80) {
        --end;
    }
    std::string cut(input.substr(0, end));
    cut += "...";
    return cut;
}

std::optional<Cheat> CodeRecord::cheat() const
{
    return m_parsed ? std::optional(m_parsed.code.cheat) : std::nullopt;
}

void CodeRecord::read(std::string_view input, std::size_t line, std::string_view lineText,
                      std::optional<ListReading> weighed)
{
    const ParseResult reading = parseCode(input);
    tell(input, line, reading,
         reading ? reportCode(reading.code.cheat, m_options.mapping) : CodeReport{});
    // The dashless hint is looked for only when the input failed to parse, and in the whole line
    // text rather than the input. It extends the error that tell set, and the cell is set again so
    // it shows the added text.
    if (const std::optional<std::string> code =
            reading ? std::nullopt : dashlessGameGenie(lineText)) {
        m_error +=
            "; the line looks like the Game Genie code " + *code + " written without its dash";
        m_values[kError] = Value::made(m_error);
    }
    // The Game Genie reading stays in the note, as a cheat's tool tip keeps it.
    if (reading && weighed) {
        m_values[kAmbiguous] = Value::flag(*weighed == ListReading::Ambiguous);
    }
}

void CodeRecord::tell(std::string_view input, std::size_t line, const ParseResult& parsed,
                      const CodeReport& told)
{
    static_assert(std::tuple_size_v<decltype(m_values)> == kFieldCount);
    // Every cell starts null, so cells that do not apply to this code, or to a failed parse, stay
    // empty.
    m_values.fill(Value::null());
    m_values[kLine] = Value::of(static_cast<std::int64_t>(line));
    // Only an over-long input is copied, cut with shortened into m_input.
    if (input.size() > m_options.maxInput) {
        m_input = shortened(input, m_options.maxInput);
        m_values[kInput] = Value::of(m_input);
    } else {
        m_values[kInput] = Value::of(input);
    }
    m_parsed = parsed;
    // A failed parse fills only line, input, form (null, titled "not a code") and error.
    if (!m_parsed) {
        m_error = describe(m_parsed.error);
        m_values[kForm] = Value::null().saying("not a code");
        m_values[kError] = Value::made(m_error);
        return;
    }
    // Cells made from the report, raw among them, read the record's copy in m_report, not the
    // caller's.
    m_report = told;
    const Cheat& code = m_parsed.code.cheat;
    const CodeReport& report = m_report;
    const CodeFamily family = familyOf(m_parsed.code.style);
    m_address = busAddressText(code.address);
    m_value = byteText(code.value);
    m_values[kForm] = Value::made(familyName(family)).saying(familyTitle(family));
    m_values[kAmbiguous] = Value::flag(m_parsed.code.ambiguous);
    m_values[kAddress] = Value::made(m_address.view());
    m_values[kValue] = Value::made(m_value.view());
    if (code.compare) {
        m_compare = byteText(*code.compare);
        m_values[kCompare] = Value::made(m_compare.view());
    }
    m_values[kRegion] = Value::made(regionName(report.target.region))
                            .saying(regionDescription(report.target.region));
    // The console's own addresses (work RAM, registers) read alike under
    // every mapping: none is shown for them, given or not.
    if (report.mappingMatters) {
        m_values[kMapping] = Value::made(mappingName(report.mapping));
    }
    m_values[kMappingGuessed] = Value::flag(report.mappingGuessed);
    // ROM offset, ROM address and SNESAdvance patch are shown only for a target in ROM; otherwise
    // they stay null.
    if (report.inRom()) {
        const std::uint32_t offset = report.target.offset;
        m_romOffset = hexText(offset);
        m_romAddress = romAddressText(offset);
        m_snesAdvance = snesAdvanceText(offset, code.value);
        m_values[kRomOffset] = Value::made(m_romOffset.view());
        m_values[kRomAddress] = Value::made(m_romAddress.view());
        m_values[kSnesAdvance] = Value::made(m_snesAdvance.view());
    }
    if (report.mirror) {
        m_mirror = busAddressText(*report.mirror);
        m_values[kMirror] = Value::made(m_mirror.view());
    }
    m_values[kGameGenie] = optionalText(report.gameGenie);
    m_values[kMirrorGameGenie] = optionalText(report.mirrorGameGenie);
    m_values[kActionReplay] = optionalText(report.actionReplay);
    m_values[kRaw] = Value::made(report.raw.view());
    // Notes are built only when asked for, and an empty note leaves the cell null.
    if (m_options.notes) {
        m_note.clear();
        appendNotes(m_note, m_parsed.code, report, m_options.speed, m_options.chipGuess);
        if (!m_note.empty()) {
            m_values[kNote] = Value::made(m_note);
        }
    }
}

// Raw, and any value outside the switch, reads as "raw".
std::string_view familyTitle(CodeFamily family)
{
    switch (family) {
    case CodeFamily::GameGenie:
        return "Game Genie";
    case CodeFamily::ActionReplay:
        return "Action Replay";
    case CodeFamily::Raw:
        break;
    }
    return "raw";
}

// Spells out the other reading of eight hex digits: the code rewritten as Game Genie with its
// dash, and the address and byte it would set.
std::string ambiguityReason(const ParsedCode& code)
{
    const Cheat other = gameGenieReading(code);
    return "eight hex digits, read as Action Replay as emulators read them; with a dash, " +
           textOf(formatCode(other, CodeStyle::GameGenie)) +
           " would be a Game Genie code setting " +
           std::string(busAddressText(other.address).view()) + " to " +
           std::string(byteText(other.value).view());
}

// Explains how a list weighed an eight-digit code. Every case but Ambiguous builds on the dashed
// Game Genie reading computed up front, and OneWay gives an empty string.
std::string listReadingReason(const ParsedCode& code, ListReading reading)
{
    const Cheat other = gameGenieReading(code);
    const std::string dashed = textOf(formatCode(other, CodeStyle::GameGenie));
    const std::string address(busAddressText(other.address).view());
    switch (reading) {
    case ListReading::Ambiguous:
        return ambiguityReason(code);
    case ListReading::ActionReplayAlone:
        return "eight hex digits, read as Action Replay; with a dash, " + dashed + " would set " +
               address + ", which is no ROM a Game Genie can patch";
    case ListReading::ActionReplayByList:
        return "eight hex digits, read as Action Replay as most of this list's other codes are; "
               "with a dash, " +
               dashed + " would be a Game Genie code setting " + address + " to " +
               std::string(byteText(other.value).view());
    case ListReading::OneWay:
        break;
    }
    return {};
}

std::string noGameGenieReason(const CodeReport& report)
{
    return std::string(report.noGameGenie) + " (a Game Genie patches cartridge ROM reads only)";
}

// Gives MAPPING, then " (guessed from the address)" when guessed, then ": ROM address X,
// SNESAdvance Y". When there is a mirror it adds ", mirror Z", with the mirror's Game Genie code
// in parentheses if there is one; a report with no mirror says nothing about one.
std::string whereInRom(const CodeReport& report)
{
    std::string out(mappingTitle(report.mapping));
    out += report.mappingGuessed ? " (guessed from the address)" : "";
    out += ": ROM address " + std::string(romAddressText(report.target.offset).view()) +
           ", SNESAdvance " +
           std::string(snesAdvanceText(report.target.offset, report.cheat.value).view());
    if (report.mirror) {
        out += ", mirror " + std::string(busAddressText(*report.mirror).view());
        if (report.mirrorGameGenie) {
            out += " (" + textOf(report.mirrorGameGenie) + ")";
        }
    }
    return out;
}

} // namespace codeforge::report
