// The report layer: the page's JSON text, the wording shared by the command
// line and the page, and a code's record.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/applyreport.h"
#include "report/cheatreport.h"
#include "report/coderecord.h"
#include "report/json.h"
#include "report/replacedbyte.h"
#include "tests/named_rows.h"

namespace codeforge::report {
namespace {

// One case for JsonText::string: name labels the case, text is the raw input, and json is the
// exact quoted output expected.
struct JsonRow {
    const char* name;
    std::string text;
    std::string json;
};

const JsonRow kJsonRows[] = {
    {"plain text", "LDA #$03", "\"LDA #$03\""},
    {"quote and backslash", R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
    {"control characters, DEL kept", std::string("a\tb\nc\x01\x7F\b\f\r", 10),
     std::string(R"("a\tb\nc\u0001)") + "\x7F" + R"(\b\f\r")"},
    {"UTF-8 kept", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAE",
     "\"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAE\""},
    {"a stray continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
    {"an overlong form", "\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"a surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"a sequence cut at the end", "ok\xE2\x82", "\"ok\xEF\xBF\xBD\""},
    {"a sequence cut short by a letter", "\xF0\x9F\x8Ez", "\"\xEF\xBF\xBDz\""},
    {"a lead byte cut short by another", "\xE2\xC3\xA9", "\"\xEF\xBF\xBD\xC3\xA9\""},
};

class JsonStrings : public ::testing::TestWithParam<JsonRow> {};

TEST_P(JsonStrings, AreValidJsonWhateverTheBytes)
{
    // string appends one quoted value, and take returns everything written so far.
    JsonText json;
    json.string(GetParam().text);
    EXPECT_EQ(json.take(), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Rows, JsonStrings, ::testing::ValuesIn(kJsonRows), testing::RowName());

// A field whose layouts leave out Json is dropped from object and labels, but array takes values
// alone, so "hidden" still appears there.
TEST(JsonRecords, ShowEachKindOfValueAndOnlyTheFieldsJsonShows)
{
    const std::vector<std::string> items{"SA-1", "RTC"};
    const std::array<Field, 6> fields{{
        {"text", "Text"},
        {"number", "Number"},
        {"flag", "Flag"},
        {"none", "None"},
        {"list", "List"},
        {"note", "Note", kEveryLayout & ~layoutBit(Layout::Json)},
    }};
    // Each factory gives a different JSON form: a string, a number, true, null, a nested array,
    // and made, which shows as a plain string.
    const std::array<Value, 6> values{Value::of("A"),     Value::of(std::int64_t{-2}),
                                      Value::flag(true),  Value::null(),
                                      Value::list(items), Value::made("hidden")};
    JsonText object;
    object.object(fields, values);
    EXPECT_EQ(object.take(),
              R"({"text":"A","number":-2,"flag":true,"none":null,"list":["SA-1","RTC"]})");
    JsonText array;
    array.array(values);
    EXPECT_EQ(array.take(), R"(["A",-2,true,null,["SA-1","RTC"],"hidden"])");
    JsonText labels;
    // labels writes each shown field as a [key, label] pair, so the Json-less "note" is absent
    // here too.
    labels.labels(fields);
    EXPECT_EQ(labels.take(),
              R"([["text","Text"],["number","Number"],["flag","Flag"],["none","None"],)"
              R"(["list","List"]])");
}

// Input within the limit is returned whole. Longer input is cut at the limit, backed up to the
// start of a UTF-8 character, and followed by "...".
TEST(Shortened, CutsLongInputBeforeAUtf8Character)
{
    EXPECT_EQ(shortened("7E0DBE09", 8), "7E0DBE09") << "no longer than the limit";
    EXPECT_EQ(shortened("7E0DBE09", 4), "7E0D...");
    // "é" is two bytes at offsets 3-4: a cut at 4 would split it.
    EXPECT_EQ(shortened("caf\xC3\xA9s", 4), "caf...");
}

TEST(Wording, NamesTheFileLineAndCode)
{
    // A line number of 0 means the whole file, so diagnosticLine drops it from the text.
    EXPECT_EQ(diagnosticLine("game.cht", {3, "no code"}), "game.cht:3: no code");
    EXPECT_EQ(diagnosticLine("game.cht", {0, "not a cheat file"}), "game.cht: not a cheat file");
    // Unlike diagnosticLine, cheatLinePrefix writes the line number even when it is 0.
    EXPECT_EQ(cheatLinePrefix("game.cht", 0), "game.cht:0: ") << "a cheat's line is always named";
    const RefusedCode refused{7, "7E0DBF??", "a placeholder"};
    EXPECT_EQ(skippedCodeLine("codeforge-cli: ", refused),
              "codeforge-cli: code \"7E0DBF??\" skipped: a placeholder");
    EXPECT_EQ(skippedCodeLine("", refused, 4), "code \"7E0D...\" skipped: a placeholder");
    EXPECT_EQ(refusedCodeText(refused), "7E0DBF??: a placeholder");
    EXPECT_EQ(notCheatsReason({}), "not a cheat file");
}

TEST(CollectCodes, TakesEveryCodeOfALineAndListsTheRest)
{
    CollectedCodes codes;
    // As the results show, '+' and ", " both split the line into codes. A good code becomes a
    // cheat labelled with its text, and a bad one is listed as refused with the given line number.
    collectCodes("7E0DBE09+XX, C08000=EA", 12, codes);
    ASSERT_EQ(codes.cheats.size(), 2U);
    EXPECT_EQ(codes.cheats[0].label, "7E0DBE09");
    EXPECT_EQ(codes.cheats[1].cheat.address, 0xC08000U);
    ASSERT_EQ(codes.refused.size(), 1U);
    EXPECT_EQ(codes.refused[0].line, 12U);
    EXPECT_EQ(codes.refused[0].text, "XX");
}

TEST(CodeRecords, OfNoCodeHoldOnlyTheLineTheInputAndWhy)
{
    // With maxInput 5, the input "ZZZZ-ZZZZ" is shortened to "ZZZZ-" and then gets "...".
    CodeRecordOptions options;
    options.maxInput = 5;
    CodeRecord record(options);
    record.read("ZZZZ-ZZZZ", 4);
    // Even a code that fails to parse fills one value per code field, with null wherever nothing
    // applies.
    ASSERT_EQ(record.values().size(), codeFields().size());
    EXPECT_FALSE(record.cheat());
    for (std::size_t i = 0; i < codeFields().size(); ++i) {
        const std::string_view key = codeFields()[i].key;
        const Value& value = record.values()[i];
        if (key == "line") {
            EXPECT_EQ(value.number, 4);
        } else if (key == "input") {
            EXPECT_EQ(value.text, "ZZZZ-...");
        } else if (key == "error") {
            // The error names the offending character in quotes.
            EXPECT_NE(value.text.find("'Z'"), std::string_view::npos) << value.text;
        } else {
            EXPECT_TRUE(value.isNull()) << key;
        }
    }
}

// The results depend on the address, not on the chosen mapping. Work RAM (7E0DBE) and a register
// (002100) get a null mapping even under HiRom, while C08000 reports "hirom" in both passes,
// including the one where no mapping is named.
TEST(CodeRecords, NameNoMappingForTheConsolesOwnAddresses)
{
    // Work RAM and the registers read alike under every mapping, named or not.
    for (const std::optional<Mapping> named :
         {std::optional<Mapping>(), std::optional(Mapping::HiRom)}) {
        CodeRecordOptions options;
        options.mapping = named;
        CodeRecord record(options);
        // Reuses one record across inputs; "missing" would show that codeFields has no "mapping"
        // key.
        const auto mappingOf = [&record](std::string_view input) {
            record.read(input, 1);
            for (std::size_t i = 0; i < codeFields().size(); ++i) {
                if (codeFields()[i].key == "mapping") {
                    const Value& value = record.values()[i];
                    return value.isNull() ? std::string("null") : std::string(value.text);
                }
            }
            return std::string("missing");
        };
        EXPECT_EQ(mappingOf("7E0DBE09"), "null");
        EXPECT_EQ(mappingOf("002100:0F"), "null");
        EXPECT_EQ(mappingOf("C08000:EA"), "hirom");
    }
}

TEST(CodeRecords, SayWhenTheLineIsAGameGenieCodeWithoutItsDash)
{
    CodeRecord record({});
    // The third argument is the whole line. When it is two four-character groups, the error, which
    // is the last field, suggests joining them with a dash.
    record.read("DD62", 1, "DD62 3B1D");
    ASSERT_FALSE(record.cheat());
    const std::string_view error = record.values().back().text;
    EXPECT_NE(error.find("the line looks like the Game Genie code DD62-3B1D written without its "
                         "dash"),
              std::string_view::npos)
        << error;
    // A third group means the line is not read as a split Game Genie code, so the hint is left
    // out.
    record.read("DD62", 1, "DD62 3B1D 0000");
    EXPECT_EQ(record.values().back().text.find("Game Genie code DD62"), std::string_view::npos);
}

TEST(CodeRecords, TellACodeReadAlreadyAsReadingItDoesAndInWordsOnAScreen)
{
    // Gives the index of a key within codeFields.
    const auto at = [](std::string_view key) {
        const std::span<const Field> fields = codeFields();
        return static_cast<std::size_t>(std::ranges::find(fields, key, &Field::key) -
                                        fields.begin());
    };
    struct Case {
        const char* input;
        const char* form;   ///< on a screen
        const char* region; ///< on a screen
    };
    for (const Case& c :
         {Case{"3C6D-7DDD", "Game Genie", "cartridge ROM"},
          Case{"7E0DBE09", "Action Replay", "work RAM"},
          Case{"C08000=AD?EA", "raw", "cartridge ROM"}, Case{"N/A", "not a code", ""}}) {
        // Designated initializers must follow the member order of CodeRecordOptions: mapping,
        // speed, notes.
        CodeRecord read({.mapping = Mapping::HiRom, .speed = {}, .notes = true});
        CodeRecord told({.mapping = Mapping::HiRom, .speed = {}, .notes = true});
        read.read(c.input, 3);
        const ParseResult parsed = parseCode(c.input);
        // tell takes a parse and a report made elsewhere. For "N/A" the parse fails, and an empty
        // CodeReport is passed instead.
        told.tell(c.input, 3, parsed,
                  parsed ? reportCode(parsed.code.cheat, Mapping::HiRom) : CodeReport{});
        for (std::size_t i = 0; i < codeFields().size(); ++i) {
            const Value& a = read.values()[i];
            const Value& b = told.values()[i];
            // Every field must match in kind, raw text, number and on-screen wording, so either
            // path can fill a record.
            EXPECT_TRUE(a.kind == b.kind && a.text == b.text && a.number == b.number &&
                        screenText(a) == screenText(b))
                << c.input << " " << codeFields()[i].key;
        }
        // The screen wording is compared to the form and region columns of each case; a code that
        // is not parsed shows an empty region.
        EXPECT_EQ(screenText(told.values()[at("form")]), c.form) << c.input;
        EXPECT_EQ(screenText(told.values()[at("region")]), c.region) << c.input;
    }
}

TEST(CheatListFields, TellWhatTheCodeAndRomRecordsTellUnderTheirKeys)
{
    // A column of the cheat list that shows what a code's record or the
    // byte's record holds carries that field's key, so one name means one
    // thing in every face.
    const auto hasKey = [](std::span<const Field> fields, std::string_view key) {
        return std::ranges::any_of(fields, [key](const Field& field) { return field.key == key; });
    };
    for (const Field& column : cheatListFields()) {
        // All other columns must come from one of the two records.
        if (column.key == "enabled" || column.key == "description" || column.key == "code") {
            continue; // the cheat's own switch, name and code line as written
        }
        // Each such column key must exist in the code record's fields or the replaced byte's
        // fields.
        EXPECT_TRUE(hasKey(codeFields(), column.key) || hasKey(replacedByteFields(), column.key))
            << column.key;
        // The record's own name for it; only the heading may be a shorter word.
        for (const std::span<const Field> record : {codeFields(), replacedByteFields()}) {
            const auto same = std::ranges::find(record, column.key, &Field::key);
            if (same != record.end()) {
                // A column and the record field with the same key must carry the same label.
                EXPECT_EQ(column.label, same->label) << column.key;
            }
        }
    }
    // The fifth column's heading is the shorter word that stands in for its label.
    EXPECT_EQ(cheatListFields()[4].heading(), "Address");
}

} // namespace
} // namespace codeforge::report
