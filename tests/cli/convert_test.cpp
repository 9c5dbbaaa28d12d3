// codeforge-cli convert in-process: the fields of each kind of code, multi-code
// lines and batches, the layouts, and input that is no code at all.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/clirun.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using nlohmann::json;
using testing::runCli;

/// The json records of a run, one per output line.
std::vector<json> records(const std::string& out)
{
    // Splits the output at each '\n' and parses every piece as its own JSON document, so there is
    // one record per output line. An empty output gives no records. json::parse throws on a line
    // that is not valid JSON, and that throw fails the calling test.
    std::vector<json> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        // end - start leaves the newline itself out of the parsed text.
        lines.push_back(json::parse(out.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------------------
// What each kind of code reports

struct FieldsRow {
    const char* name;
    std::vector<std::string> args; ///< after "convert CODE --format json"
    std::string code;
    // Only the keys listed here are compared, and each must equal its value, json null included;
    // any further keys the record holds go unchecked.
    json fields; ///< the fields checked, exactly
};

// Parameterised over FieldsRow, so each row becomes one case of AreExactly.
class ConvertFields : public ::testing::TestWithParam<FieldsRow> {};

TEST_P(ConvertFields, AreExactly)
{
    const FieldsRow& row = GetParam();
    // The code comes right after the subcommand and JSON is always asked for, so a row's own args
    // can only add options such as --lorom after them.
    std::vector<std::string> args{"convert", row.code, "--format", "json"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const auto result = runCli(args);
    // Anything on standard error stops the case before the records are parsed.
    ASSERT_EQ(result.err, "");
    const std::vector<json> out = records(result.out);
    // One code with no '+' or other separator must give exactly one record; a second line would
    // mean the input was split into two pieces.
    ASSERT_EQ(out.size(), 1U) << result.out;
    // items() walks the wanted object key by key, and streaming the key names the field that
    // differed.
    for (const auto& [key, wanted] : row.fields.items()) {
        EXPECT_EQ(out[0][key], wanted) << key;
    }
}

// A named json null, so that rows can write expected null fields as {"compare", null} inside the
// nested brace lists.
const json null = nullptr;

// The first row spells out a HiRom Game Genie record field by field; later rows list only the
// fields that set their kind of code apart. In these rows rom_address is rom_offset plus 200 hex
// (8000 gives 8200; in the LoRom row 1403D5 gives 1405D5), while snesadvance carries the bare
// offset.
INSTANTIATE_TEST_SUITE_P(
    Codes, ConvertFields,
    ::testing::Values(
        FieldsRow{"HiRom Game Genie code",
                  {},
                  "3C6D-7DDD",
                  {{"input", "3C6D-7DDD"},
                   {"form", "game-genie"},
                   {"ambiguous", false},
                   {"address", "C08000"},
                   {"value", "EA"},
                   {"compare", null},
                   {"region", "rom"},
                   {"mapping", "hirom"},
                   {"mapping_guessed", true},
                   {"rom_offset", "8000"},
                   {"rom_address", "8200"},
                   {"snesadvance", "8000=EA"},
                   {"mirror", "408000"},
                   {"game_genie", "3C6D-7DDD"},
                   {"action_replay", "C08000EA"},
                   {"raw", "C08000=EA"},
                   {"error", null}}},
        FieldsRow{"LoRom Game Genie code in lower case",
                  {},
                  "dd62-3b1d",
                  {{"address", "A883D5"},
                   {"value", "00"},
                   {"mapping", "lorom"},
                   {"rom_address", "1405D5"},
                   {"snesadvance", "1403D5=00"},
                   {"mirror", "2883D5"},
                   {"game_genie", "DD62-3B1D"}}},
        FieldsRow{"work RAM Action Replay code: ambiguous, no Game Genie form",
                  {},
                  "7E0DBE09",
                  {{"form", "action-replay"},
                   {"ambiguous", true},
                   {"region", "wram"},
                   {"mapping", null},
                   {"mapping_guessed", false},
                   {"rom_offset", null},
                   {"rom_address", null},
                   {"snesadvance", null},
                   {"mirror", null},
                   {"game_genie", null},
                   {"action_replay", "7E0DBE09"},
                   {"raw", "7E0DBE=09"},
                   {"note",
                    "as Game Genie 7E0D-BE09: 71460D=3F; no Game Genie code: work RAM, not ROM"}}},
        FieldsRow{"low work RAM mirror in bank 80",
                  {},
                  "801FFF:01",
                  {{"region", "wram"}, {"game_genie", null}}},
        FieldsRow{"raw code with a compare byte",
                  {},
                  "009B4B=AD?EA",
                  {{"form", "raw"},
                   {"compare", "AD"},
                   {"value", "EA"},
                   {"region", "rom"},
                   {"rom_address", "1D4B"},
                   {"game_genie", null},
                   {"action_replay", null},
                   {"raw", "009B4B=AD?EA"}}},
        FieldsRow{"mapping given: a C0 bank code under LoRom",
                  {"--lorom"},
                  "C08000:EA",
                  {{"mapping", "lorom"},
                   {"mapping_guessed", false},
                   {"rom_offset", "200000"},
                   {"mirror", "408000"}}},
        FieldsRow{"ExHiRom: banks 40-7D hold the upper 4 MiB and mirror nothing",
                  {"--exhirom"},
                  "408000:EA",
                  {{"mapping", "exhirom"}, {"rom_offset", "408000"}, {"mirror", null}}},
        FieldsRow{"LoRom cartridge SRAM",
                  {"--lorom"},
                  "700010/12",
                  {{"region", "sram"}, {"game_genie", null}, {"action_replay", "70001012"}}},
        FieldsRow{"I/O register",
                  {},
                  "002100:0F",
                  {{"region", "io"}, {"note", "no Game Genie code: an I/O register, not ROM"}}},
        FieldsRow{"FastRom game reads a LoRom code through its mirror",
                  {"--lorom", "--fastrom"},
                  "008000EA",
                  {{"mirror", "808000"},
                   {"mirror_game_genie", "3C6D-4DDD"},
                   {"note", "as Game Genie 0080-00EA: 1FB143=44; a FastRom game reads this byte "
                            "through 808000, the mirror"}}},
        FieldsRow{"placeholder",
                  {},
                  "7E1090??",
                  {{"input", "7E1090??"},
                   {"form", null},
                   {"address", null},
                   {"error", "a placeholder (??, XX or ##) stands where hex digits belong: put "
                             "in the value you want; accepted: XXXX-XXXX (Game Genie), AAAAAAVV "
                             "(Action Replay), AAAAAA:VV, AAAAAA=VV, AAAAAA=CC?VV, AAAAAA?CC:VV, "
                             "AAAAAA/VV or AAAAAA/CC/VV"}}}),
    testing::RowName{});

// ---------------------------------------------------------------------------
// Lines, batches and layouts

TEST(Convert, GivesARecordPerCodeOfEveryLineAndGoesOnPastErrors)
{
    const auto result = runCli({"convert", "-", "--format", "json"},
                               "7E0DBE09+7E0DBF09\r\n\n  \nN/A\n3c6d-7ddd , 7E0221 : FF");
    // One unreadable code makes the status 1, yet the codes on the lines after it are still
    // converted.
    EXPECT_EQ(result.status, 1) << "a code could not be read";
    EXPECT_EQ(result.err, "");
    const std::vector<json> out = records(result.out);
    ASSERT_EQ(out.size(), 5U) << result.out;
    // input echoes each piece as written, with its lower case and inner spaces kept ("7E0221 :
    // FF"), while raw below is written in its normal form.
    const std::vector<std::pair<int, std::string>> wanted{
        {1, "7E0DBE09"}, {1, "7E0DBF09"}, {4, "N/A"}, {5, "3c6d-7ddd"}, {5, "7E0221 : FF"}};
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(out[i]["line"], wanted[i].first) << i;
        EXPECT_EQ(out[i]["input"], wanted[i].second) << i;
    }
    // Only a prefix of the message is compared, so the wording after it can change without
    // breaking this check.
    EXPECT_EQ(out[2]["error"].get<std::string>().substr(0, 41),
              "'N' is neither a hex digit nor a separato");
    EXPECT_EQ(out[4]["raw"], "7E0221=FF");
}

TEST(Convert, StatusIsZeroWhenEveryCodeIsRead)
{
    // The second argument is a '+' pair of a Game Genie code and an AAAAAA:VV code. When every
    // code reads, the status is 0 and the default layout writes nothing to standard error.
    const auto result = runCli({"convert", "7E0DBE09", "3C6D-7DDD+7E0DBF:09"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

TEST(Convert, TsvHasAHeaderAndNoProse)
{
    const auto result = runCli({"convert", "-", "--format", "tsv"}, "3C6D-7DDD\n");
    // The header names every column, mirror_game_genie included even though the JSON rows above
    // never list it. A null becomes an empty cell (compare, error), and booleans print as false
    // and true.
    EXPECT_EQ(result.out,
              "line\tinput\tform\tambiguous\taddress\tvalue\tcompare\tregion\tmapping\t"
              "mapping_guessed\trom_offset\trom_address\tsnesadvance\tmirror\tgame_genie\t"
              "mirror_game_genie\taction_replay\traw\terror\n"
              "1\t3C6D-7DDD\tgame-genie\tfalse\tC08000\tEA\t\trom\thirom\ttrue\t8000\t8200\t"
              "8000=EA\t408000\t3C6D-7DDD\t3C6D-FDDD\tC08000EA\tC08000=EA\t\n");
}

TEST(Convert, ABlockLeavesOutWhatACodeDoesNotHave)
{
    // The block pads each label to 19 columns and drops the null fields of this work RAM code
    // (compare, mapping, ROM offsets, the Game Genie forms). Mapping Guessed stays because it is
    // false, not null, and the address shows under the label Bus Address.
    const auto result = runCli({"convert", "7E0DBE09"});
    EXPECT_EQ(result.out, "Line               1\n"
                          "Input              7E0DBE09\n"
                          "Form               action-replay\n"
                          "Ambiguous          true\n"
                          "Bus Address        7E0DBE\n"
                          "Value              09\n"
                          "Region             wram\n"
                          "Mapping Guessed    false\n"
                          "Action Replay      7E0DBE09\n"
                          "Raw                7E0DBE=09\n"
                          "Note               as Game Genie 7E0D-BE09: 71460D=3F; no Game Genie "
                          "code: work RAM, not ROM\n");
}

TEST(Convert, ATextLineShowsTheMainFields)
{
    // One line per code, with fields joined by two spaces and a null shown as '-', as in the
    // compare column right after EA.
    const auto result = runCli({"convert", "-"}, "3C6D-7DDD\n");
    EXPECT_EQ(result.out,
              "3C6D-7DDD  game-genie  C08000  EA  -  rom  hirom  8200  8000=EA  408000  "
              "3C6D-7DDD  C08000EA  C08000=EA  -  -\n");
}

TEST(Convert, AnEmptyArgumentIsAnError)
{
    // An empty argument is taken as a code that fails to read: it gets a record with an error and
    // status 1, not a usage error with status 2.
    const auto result = runCli({"convert", "", "--format", "json"});
    EXPECT_EQ(result.status, 1);
    const std::vector<json> out = records(result.out);
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(out[0]["error"].get<std::string>().substr(0, 7), "no code");
}

// ---------------------------------------------------------------------------
// Input no one should send

TEST(Convert, JunkGetsARecordPerPieceAndEveryLineStaysValidJson)
{
    std::string input = "7E0DBE09\n";
    // The length 13 is passed so that the embedded NUL does not end the string: three junk bytes,
    // '+', and the nine characters of 7E00D2:FF.
    input += std::string("\x00\xFF\xFE+7E00D2:FF", 13) + "\n"; // NUL and invalid UTF-8
    // 100 × 1024 = 102400 sevens, the count that the error at index 3 quotes.
    input += std::string(std::size_t{100} * 1024, '7') + "\n"; // a 100 KB line
    // These bytes hold a "\r\n" and a lone "\n", so they fall on more than one input line; the
    // record count below is therefore only bounded from below.
    input += "\x89PNG\r\n\x1A\n";                              // a picture's first bytes
    const auto result = runCli({"convert", "-", "--format", "json"}, input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    // records() parses every line, so a line made invalid JSON by the NUL or the invalid UTF-8
    // would throw here.
    const std::vector<json> out = records(result.out);
    ASSERT_GE(out.size(), 5U);
    EXPECT_EQ(out[0]["raw"], "7E0DBE=09");
    // Index 1 is the junk piece's error record; '+' still splits it from the readable code that
    // follows.
    EXPECT_EQ(out[2]["raw"], "7E00D2=FF") << "the code after the junk is still converted";
    EXPECT_EQ(out[3]["error"].get<std::string>().substr(0, 24), "102400 hex digits withou");
}

// Each argument list is a usage error: '-' next to a code, two mappings, two speeds, an unknown
// format, or no code at all. Each must give status 2, nothing on standard output and exactly one
// '\n' on standard error.
TEST(Convert, UsageErrorsSayWhatIsWrongOnOneLine)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", "-", "7E0DBE09"},
          std::vector<std::string>{"convert", "7E0DBE09", "--hirom", "--exlorom"},
          std::vector<std::string>{"convert", "7E0DBE09", "--fastrom", "--slowrom"},
          std::vector<std::string>{"convert", "7E0DBE09", "--format", "xml"},
          std::vector<std::string>{"convert"}}) {
        const auto result = runCli(args);
        // args.back() tells which case failed.
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

} // namespace
} // namespace codeforge
