#pragma once

// What Codeforge tells about one code: the form it is written in, what it
// touches under a mapping given or guessed, and its other forms.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codes/codeparser.h"
#include "codes/codereport.h"
#include "codes/listreading.h"
#include "codes/memorymap.h"
#include "report/fields.h"

namespace codeforge::report {

/// The fields of a code's record, in order: line, input, form, ambiguous,
/// address, value, compare, region, mapping, mapping_guessed, rom_offset,
/// rom_address, snesadvance, mirror, game_genie, mirror_game_genie,
/// action_replay, raw, note, error. On a screen (the page's table) the
/// columns from line to raw but ambiguous and mapping_guessed, which the
/// form and the mapping tell, and note and error, which take a row.
std::span<const Field> codeFields();

/// At most `max` bytes of `input`, cut before a UTF-8 character rather than
/// inside one and then ending in "..."; `input` itself when it is no longer.
std::string shortened(std::string_view input, std::size_t max);

/// How a run of codes is read and told.
struct CodeRecordOptions {
    std::optional<Mapping> mapping; ///< none: guessed per code from its address
    std::optional<Speed> speed;     ///< for the note on a ROM byte read through its mirror
    bool notes = true;              ///< false: no note is made (a table for programs has none)
    /// A guessed mapping's note names the chip cartridges (SA-1, ...) that
    /// would read the address otherwise.
    bool chipGuess = false;
    /// A longer input is shown cut there, before a UTF-8 character, ending
    /// in "...".
    std::size_t maxInput = std::string_view::npos;
};

/// Reads codes one at a time and holds the record of the last one.
class CodeRecord {
public:
    explicit CodeRecord(CodeRecordOptions options) : m_options(options) {}
    // The values point into the record.
    CodeRecord(const CodeRecord&) = delete;
    CodeRecord& operator=(const CodeRecord&) = delete;

    /// Reads `input`, one code (or no code at all: the record says why), the
    /// code of input line `line`, whose whole text is `lineText` when known
    /// (a line that is a Game Genie code written without its dash says so).
    /// `weighed`, when given, is how the code's list reads it (readingIn):
    /// eight digits the list reads as Action Replay beyond doubt are then
    /// not marked ambiguous (the note still gives their Game Genie reading).
    void read(std::string_view input, std::size_t line, std::string_view lineText = {},
              std::optional<ListReading> weighed = std::nullopt);
    /// Tells the code `input` of input line `line` as read() does, from
    /// what was read of it already: `parsed`, and when it is a code,
    /// `report`, what it does under the record's mapping. On a screen its
    /// form and region read in words ("Game Genie", "work RAM"), and the
    /// form of no code as "not a code".
    void tell(std::string_view input, std::size_t line, const ParseResult& parsed,
              const CodeReport& told);

    /// The values in codeFields() order, valid until the next read.
    [[nodiscard]] std::span<const Value> values() const { return m_values; }
    /// The code as read; its error when the input is no code.
    [[nodiscard]] const ParseResult& parsed() const { return m_parsed; }
    /// The cheat read; none when the input is no code.
    [[nodiscard]] std::optional<Cheat> cheat() const;

private:
    CodeRecordOptions m_options;
    ParseResult m_parsed;
    std::array<Value, 20> m_values{};
    CodeReport m_report;
    std::string m_input; ///< the input cut to maxInput, when it is longer
    CodeText m_address;
    CodeText m_value;
    CodeText m_compare;
    CodeText m_romOffset;
    CodeText m_romAddress;
    CodeText m_snesAdvance;
    CodeText m_mirror;
    std::string m_note;
    std::string m_error;
};

/// The sentences and titles a person reads about a code (the cheat list's
/// columns and tool tips).

/// The cheat list's columns, in order: a cheat's switch, description and
/// code line as written, then its codes' fields under the keys of
/// codeFields() (form, address, region, rom_offset, game_genie,
/// action_replay, raw), the byte a ROM holds (original, of
/// replacedByteFields()) and a note, under the headings a person reads
/// ("On", "Description", "Code", "Form", "Address", ...).
std::span<const Field> cheatListFields();

/// "Game Genie", "Action Replay" or "raw".
std::string_view familyTitle(CodeFamily family);

/// Why an ambiguous code is marked: what its eight characters mean as a
/// Game Genie code.
std::string ambiguityReason(const ParsedCode& code);

/// What the eight characters of a code mean as a Game Genie code, and why
/// they are read as Action Replay, for the way `reading` says its list reads
/// it (ambiguityReason when still ambiguous); "" for any other code.
std::string listReadingReason(const ParsedCode& code, ListReading reading);

/// Why a code has no Game Genie form, and what a Game Genie can patch.
std::string noGameGenieReason(const CodeReport& report);

/// Where a ROM code's byte is, in the converter's terms: the mapping, the
/// ROM address (copier header counted), the SNESAdvance patch line and the
/// mirror with its Game Genie code.
std::string whereInRom(const CodeReport& report);

} // namespace codeforge::report
