#pragma once

// What Codeforge tells, as records of named fields: one schema per kind of
// result (a code, the byte it replaces, a ROM's header, an apply), from
// which the command line's text, tsv and json, the page's JSON and the
// window's columns are all made.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace codeforge::report {

/// How records are shown: a labelled block per record (text for
/// arguments), or one line per record (text for a batch, tsv, json); or on
/// a screen, the rows and columns a person reads in the window and on the
/// page.
enum class Layout : std::uint8_t { Block, TextLine, Tsv, Json, Screen };

/// Layouts as bits, for the layouts a field appears in.
constexpr std::uint8_t layoutBit(Layout layout)
{
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(layout));
}
/// Every layout of the command line; a field a screen shows says so.
inline constexpr std::uint8_t kEveryLayout = 0xF;
inline constexpr std::uint8_t kLineLayouts =
    layoutBit(Layout::TextLine) | layoutBit(Layout::Tsv) | layoutBit(Layout::Json);
/// A text line shows what a person reads at a glance; the rest is in the
/// block, tsv and json.
inline constexpr std::uint8_t kNotOnATextLine = kEveryLayout & ~layoutBit(Layout::TextLine);
/// Sentences for a person: in the text layouts and json, not in a table for
/// other programs.
inline constexpr std::uint8_t kNotInTsv = kEveryLayout & ~layoutBit(Layout::Tsv);

/// One named value of every record: its tsv column and json key, its label
/// in a text block, and the layouts it appears in. A value of several lines
/// ("\r\n" between them) is shown in a block one line per label of
/// `lineLabels`, further lines under a blank label; on one line its line
/// breaks become " | ". On a screen a field is headed by its `word` where
/// that is not its label ("Speed" for fastrom).
struct Field {
    std::string_view key;
    std::string_view label;
    std::uint8_t layouts = kEveryLayout;
    std::span<const std::string_view> lineLabels = {};
    std::string_view word = {};

    /// What heads the field on a screen.
    [[nodiscard]] constexpr std::string_view heading() const { return word.empty() ? label : word; }

    [[nodiscard]] constexpr bool shownIn(Layout layout) const
    {
        return (layouts & layoutBit(layout)) != 0;
    }
};

/// One value of a record. Text is shown as it stands (json: bytes that are
/// not UTF-8 as U+FFFD); a number and a flag are json numbers and booleans;
/// null is json null, "-" on a text line, an empty tsv field, and left out of
/// a block and a screen. On a screen a value reads as its `word` where it
/// has one ("work RAM" for wram, "yes" for a flag).
struct Value {
    enum class Kind : std::uint8_t { Text, Number, Flag, Null, List };
    Kind kind = Kind::Null;
    /// Text known to hold no tab, CR or LF (one the program made), written
    /// without looking for them.
    bool oneLine = false;
    std::string_view text;
    std::int64_t number = 0;
    /// A list: a json array of texts, joined by ", " elsewhere.
    std::span<const std::string> items;
    std::string_view word;

    static Value of(std::string_view text) { return {Kind::Text, false, text, 0, {}, {}}; }
    /// A text the program made, with no tab, CR or LF in it.
    static Value made(std::string_view text) { return {Kind::Text, true, text, 0, {}, {}}; }
    static Value of(std::int64_t number) { return {Kind::Number, true, {}, number, {}, {}}; }
    static Value flag(bool on) { return {Kind::Flag, true, {}, on ? 1 : 0, {}, {}}; }
    static Value list(std::span<const std::string> items)
    {
        return {Kind::List, false, {}, 0, items, {}};
    }
    static Value null() { return {}; }

    /// This value, read on a screen as `screenWord`.
    [[nodiscard]] Value saying(std::string_view screenWord) const
    {
        Value said = *this;
        said.word = screenWord;
        return said;
    }

    [[nodiscard]] bool isNull() const { return kind == Kind::Null; }
};

/// 1234567 as "1,234,567".
std::string grouped(std::size_t number);

/// A count and its noun: "1 code", "10,000 codes".
std::string counted(std::size_t number, std::string_view one, std::string_view many);

/// A value as a screen shows it: its word, else its text, its number, "yes"
/// or "no", its items joined by ", "; "" for null.
std::string screenText(const Value& value);

/// The rows a screen shows of a record: each field it shows that has a
/// value, under its heading.
std::vector<std::pair<std::string_view, std::string>> screenRows(std::span<const Field> fields,
                                                                 std::span<const Value> values);

} // namespace codeforge::report
