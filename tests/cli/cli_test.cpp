// codeforge-cli run in-process: the subcommands and their formats, exit
// statuses, batches from standard input, the session protocol, usage errors
// and inputs no one should send.

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "cli/cli.h"
#include "cli/linereader.h"
#include "cli/records.h"
#include "tests/cli/clirun.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

namespace fs = std::filesystem;

using Result = testing::CliResult;

// Runs the program in-process with the given arguments. Standard input is empty unless a text is
// passed.
Result cli(const std::vector<std::string>& args, const std::string& input = {})
{
    return testing::runCli(args, input);
}

// Builds a folder under the system temp folder, named with the process id and the given suffix.
// create_directories succeeds when the folder already exists, and nothing here removes it
// afterwards.
fs::path makeDir(const std::string& name)
{
    fs::path dir =
        fs::temp_directory_path() / ("codeforge-cli-test-" + std::to_string(getpid()) + name);
    fs::create_directories(dir);
    return dir;
}

/// A small ops.txt / mnems.txt pair whose Details are known here.
const std::string& dataDir()
{
    // Made once, on the first call, and shared by every test in the process. These lines give what
    // the expected outputs below show for EA (NOP, Implied, 1, No operation) and for A9 (LDA,
    // Immediate, 2*, Load accumulator). No other value has an entry, so it reads as Error.
    static const std::string dir = [] {
        const fs::path d = makeDir("-data");
        std::ofstream(d / "ops.txt") << "EANOPImplied@1#\nA9LDAImmediate@2*#\n";
        std::ofstream(d / "mnems.txt") << "NOPNo_operation%\nLDALoad_accumulator%\n";
        return d.string();
    }();
    return dir;
}

/// A folder without the two files.
const std::string& emptyDir()
{
    // The folder exists but holds neither file. Commands that need Details therefore report "Error
    // opening ops.txt" in their output instead of a usage error for a missing folder.
    static const std::string dir = makeDir("-empty").string();
    return dir;
}

std::size_t lineCount(const std::string& text)
{
    // Counts newline characters only, so a last line without one is not counted; inputLines adds
    // it back.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// ---------------------------------------------------------------------------
// Whole outputs

struct OutputRow {
    // The row name, printed by PrintTo and used as the test name through RowName.
    const char* name;
    // Arguments after the program name. The words DATA and EMPTY stand for dataDir() and
    // emptyDir() and are swapped in when the test runs.
    std::vector<std::string> args;
    // Text given as standard input; empty for commands that read none.
    std::string input;
    // Expected exit status: 0 in these rows when every record is good, 1 when a shown field
    // reports an error.
    int status;
    // The exact expected standard output, header and final newline included.
    std::string out;
};

// Lets gtest print only the row name when it shows a parameter, instead of the argument vector and
// the long texts.
void PrintTo(const OutputRow& row, std::ostream* out)
{
    *out << row.name;
}

class OutputTest : public ::testing::TestWithParam<OutputRow> {};

TEST_P(OutputTest, WritesExactly)
{
    const OutputRow& row = GetParam();
    std::vector<std::string> args = row.args;
    // Swapping the words here means the folders are made only when a test runs, not while the rows
    // are built.
    for (std::string& arg : args) {
        if (arg == "DATA") {
            arg = dataDir();
        } else if (arg == "EMPTY") {
            arg = emptyDir();
        }
    }
    const Result result = cli(args, row.input);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.status, row.status);
    // Every row expects an empty standard error, the status 1 rows too: bad input shows up in the
    // output fields, not as messages.
    EXPECT_EQ(result.err, "");
}

// Decode has no speed column. Encode and patch add one before decimal, as kEncodeHeader shows.
const std::string kDecodeHeader = "code\taddress\tvalue\tpatch\tmapping\tdecimal\n";
const std::string kEncodeHeader = "code\taddress\tvalue\tpatch\tmapping\tspeed\tdecimal\n";
// Text and TSV layouts join the five Details parts with " | ", while JSON joins the same parts
// with CR LF.
const std::string kEaDetails = "EA | NOP | Implied | 1 | No operation";

// For the good codes here, decimal is the value in base ten: EA is 234 and A9 is 169. In the
// second row, the cut code DD62-3B1 shows LoRom, kept from DD62-3B1D before it, and its failure
// makes the status 1. Codes and values are echoed as typed, lower case included.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutputTest,
    ::testing::Values(
        OutputRow{"decode block",
                  {"decode", "3C6D-7DDD", "--data-dir", "DATA"},
                  "",
                  0,
                  "Game Genie Code    3C6D-7DDD\n"
                  "ROM Address        8200\n"
                  "Value              EA\n"
                  "SNESAdvance Patch  8000=EA\n"
                  "ROM Type           HiRom\n"
                  "Decimal Modifier   234\n"
                  "Hexadecimal        EA\n"
                  "Mnemonic           NOP\n"
                  "Addressing Mode    Implied\n"
                  "Bytes              1\n"
                  "More Info          No operation\n"},
        OutputRow{"decode blocks keep the detected mapping",
                  {"decode", "DD62-3B1D", "DD62-3B1", "--data-dir", "DATA"},
                  "",
                  1,
                  "Game Genie Code    DD62-3B1D\n"
                  "ROM Address        1405D5\n"
                  "Value              00\n"
                  "SNESAdvance Patch  1403D5=00\n"
                  "ROM Type           LoRom\n"
                  "Decimal Modifier   0\n"
                  "Hexadecimal        Error\n"
                  "Mnemonic           Error\n"
                  "Addressing Mode    Error\n"
                  "Bytes              Error\n"
                  "More Info          Error\n"
                  "\n"
                  "Game Genie Code    DD62-3B1\n"
                  "ROM Address        XXXX\n"
                  "Value              XX\n"
                  "SNESAdvance Patch  Invalid character=XX\n"
                  "ROM Type           LoRom\n"
                  "Decimal Modifier   1496\n"
                  "Hexadecimal        Error\n"
                  "Mnemonic           Error\n"
                  "Addressing Mode    Error\n"
                  "Bytes              Error\n"
                  "More Info          Error\n"},
        OutputRow{"decode tsv",
                  {"decode", "3C6D-7DDD", "--format", "tsv"},
                  "",
                  0,
                  kDecodeHeader + "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\n"},
        OutputRow{"decode tsv with details",
                  {"decode", "3C6D-7DDD", "--format", "tsv", "--details", "--data-dir", "DATA"},
                  "",
                  0,
                  "code\taddress\tvalue\tpatch\tmapping\tdecimal\tdetails\n"
                  "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\t" +
                      kEaDetails + "\n"},
        OutputRow{"decode json",
                  {"decode", "3C6D-7DDD", "--format", "json"},
                  "",
                  0,
                  R"({"code":"3C6D-7DDD","address":"8200","value":"EA","patch":"8000=EA",)"
                  R"("mapping":"HiRom","decimal":234})"
                  "\n"},
        OutputRow{"decode json with details",
                  {"decode", "3C6D-7DDD", "--format", "json", "--details", "--data-dir", "DATA"},
                  "",
                  0,
                  R"({"code":"3C6D-7DDD","address":"8200","value":"EA","patch":"8000=EA",)"
                  R"("mapping":"HiRom","decimal":234,)"
                  R"("details":"EA\r\nNOP\r\nImplied\r\n1\r\nNo operation"})"
                  "\n"},
        OutputRow{"encode block",
                  {"encode", "8200", "A9", "--lorom", "--data-dir", "DATA"},
                  "",
                  0,
                  "Game Genie Code    CB6D-DDD0\n"
                  "ROM Address        8200\n"
                  "Value              A9\n"
                  "SNESAdvance Patch  8000=A9\n"
                  "ROM Type           LoRom\n"
                  "ROM Speed          SlowRom\n"
                  "Decimal Modifier   169\n"
                  "Hexadecimal        A9\n"
                  "Mnemonic           LDA\n"
                  "Addressing Mode    Immediate\n"
                  "Bytes              2*\n"
                  "More Info          Load accumulator\n"},
        OutputRow{"encode defaults to HiRom SlowRom",
                  {"encode", "8200", "EA", "--format", "tsv"},
                  "",
                  0,
                  kEncodeHeader + "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\tSlowRom\t234\n"},
        OutputRow{"encode LoRom FastRom keeps the value as typed",
                  {"encode", "8200", "ea", "--lorom", "--fastrom", "--format", "tsv"},
                  "",
                  0,
                  kEncodeHeader + "3C6D-4DD0\t8200\tea\t8000=ea\tLoRom\tFastRom\t234\n"},
        OutputRow{"encode with the defaults named",
                  {"encode", "8200", "EA", "--hirom", "--slowrom", "--format", "tsv"},
                  "",
                  0,
                  kEncodeHeader + "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\tSlowRom\t234\n"},
        OutputRow{"patch",
                  {"patch", "8000=EA", "--lorom", "--format", "tsv"},
                  "",
                  0,
                  kEncodeHeader + "3C6D-DDD0\t8200\tEA\t8000=EA\tLoRom\tSlowRom\t234\n"},
        OutputRow{"details block",
                  {"details", "a9", "--data-dir", "DATA"},
                  "",
                  0,
                  "Hexadecimal        A9\n"
                  "Mnemonic           LDA\n"
                  "Addressing Mode    Immediate\n"
                  "Bytes              2*\n"
                  "More Info          Load accumulator\n"},
        OutputRow{"details of an unknown opcode",
                  {"details", "9", "--data-dir", "DATA"},
                  "",
                  1,
                  "Hexadecimal        Error\n"
                  "Mnemonic           Error\n"
                  "Addressing Mode    Error\n"
                  "Bytes              Error\n"
                  "More Info          Error\n"},
        OutputRow{"details of an empty value",
                  {"details", "", "--data-dir", "DATA"},
                  "",
                  1,
                  "Hexadecimal        Error in Op\n"},
        OutputRow{"details without the files",
                  {"details", "EA", "--data-dir", "EMPTY"},
                  "",
                  1,
                  "Hexadecimal        Error opening ops.txt\n"},
        OutputRow{"details batch tsv",
                  {"details", "-", "--format", "tsv", "--data-dir", "DATA"},
                  "EA\nZZ\n",
                  1,
                  "value\tdetails\nEA\t" + kEaDetails +
                      "\nZZ\tError | Error | Error | Error | Error\n"},
        OutputRow{"details batch json",
                  {"details", "-", "--format", "json", "--data-dir", "DATA"},
                  "EA\n",
                  0,
                  R"({"value":"EA","details":"EA\r\nNOP\r\nImplied\r\n1\r\nNo operation"})"
                  "\n"}),
    testing::RowName{});

// Which results set status 1. A code with trailing characters that still decodes counts as good,
// and Details that were not asked for do not count even when their files are missing. A bad value
// digit, an address inside the copier header (1FF on LoRom, shown as Can't Patch), an empty
// address, and a patch line without '=' each give 1.
INSTANTIATE_TEST_SUITE_P(
    ExitStatus, OutputTest,
    ::testing::Values(
        OutputRow{"echoed input is no result",
                  {"decode", "3C6D-7DDDXX", "--format", "tsv"},
                  "",
                  0,
                  kDecodeHeader + "3C6D-7DDDXX\t8200\tEA\t8000=EA\tHiRom\t234\n"},
        OutputRow{"bad value digit",
                  {"encode", "8200", "G1", "--format", "tsv"},
                  "",
                  1,
                  kEncodeHeader +
                      "ERROR IN MODIFIER 1! G\t8200\tG1\t8000=G1\tHiRom\tSlowRom\t1137\n"},
        OutputRow{"address in the copier header",
                  {"encode", "1FF", "EA", "--lorom", "--format", "tsv"},
                  "",
                  1,
                  kEncodeHeader + "3CEE-EEEE\t1FF\tEA\tCan't Patch=EA\tLoRom\tSlowRom\t234\n"},
        OutputRow{"empty address",
                  {"encode", "", "EA", "--format", "tsv"},
                  "",
                  1,
                  kEncodeHeader + "3CXX-XXXX\t\tEA\tXXXX=EA\tHiRom\tSlowRom\t234\n"},
        OutputRow{"Details not shown do not count",
                  {"decode", "3C6D-7DDD", "--format", "tsv", "--data-dir", "EMPTY"},
                  "",
                  0,
                  kDecodeHeader + "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\n"},
        OutputRow{"Details shown count",
                  {"decode", "3C6D-7DDD", "--format", "tsv", "--details", "--data-dir", "EMPTY"},
                  "",
                  1,
                  "code\taddress\tvalue\tpatch\tmapping\tdecimal\tdetails\n"
                  "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\tError opening ops.txt\n"},
        OutputRow{"patch line without a value",
                  {"patch", "8000", "--format", "tsv"},
                  "",
                  1,
                  kEncodeHeader + "XX6D-7DDD\t8200\t\t8000\tHiRom\tSlowRom\t0\n"}),
    testing::RowName{});

// With "-", standard input yields one record per line: CRLF or a lone final CR ends a line, an
// empty line is still a record that fails, and a bad code keeps the mapping detected before it.
// Encode lines split after the address at blanks or tabs, trim both ends and keep the rest as the
// value, so "8200 E A" has the value "E A". Inside fields, a tab is written as a space, CR LF as "
// | ", and a lone CR as a space, keeping one record per line.
INSTANTIATE_TEST_SUITE_P(
    Batch, OutputTest,
    ::testing::Values(
        OutputRow{"CRLF, an empty line and a last line without newline",
                  {"decode", "-", "--format", "tsv"},
                  "3C6D-7DDD\r\n\r\nDD62-3B1D",
                  1,
                  kDecodeHeader + "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\n" +
                      "\tXXXX\tXX\tInvalid character=XX\tHiRom\t1496\n" +
                      "DD62-3B1D\t1405D5\t00\t1403D5=00\tLoRom\t0\n"},
        OutputRow{"a bad code keeps the mapping of the line before",
                  {"decode", "-", "--format", "tsv"},
                  "DD62-3B1D\nDD62-3B1\n",
                  1,
                  kDecodeHeader + "DD62-3B1D\t1405D5\t00\t1403D5=00\tLoRom\t0\n" +
                      "DD62-3B1\tXXXX\tXX\tInvalid character=XX\tLoRom\t1496\n"},
        OutputRow{"a lone CR at the end of the input is a line end",
                  {"decode", "-", "--format", "tsv"},
                  "3C6D-7DDD\r",
                  0,
                  kDecodeHeader + "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\n"},
        OutputRow{"empty input writes only the header",
                  {"decode", "-", "--format", "tsv"},
                  "",
                  0,
                  kDecodeHeader},
        OutputRow{"text lines",
                  {"decode", "-"},
                  "3C6D-7DDD\nDD62-3B1D\n",
                  0,
                  "3C6D-7DDD  8200  EA  8000=EA  HiRom  234\n"
                  "DD62-3B1D  1405D5  00  1403D5=00  LoRom  0\n"},
        OutputRow{"text lines with details",
                  {"decode", "-", "--details", "--data-dir", "DATA"},
                  "3C6D-7DDD\n",
                  0,
                  "3C6D-7DDD  8200  EA  8000=EA  HiRom  234  " + kEaDetails + "\n"},
        OutputRow{"encode lines: blanks, tabs, CRLF, missing value, empty line",
                  {"encode", "-", "--format", "tsv"},
                  "8200 EA\n8200\tEA\n  8200 \t ea  \r\n8200\n\n8200 E A\n",
                  1,
                  kEncodeHeader + "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\tSlowRom\t234\n" +
                      "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\tSlowRom\t234\n" +
                      "3C6D-7DDD\t8200\tea\t8000=ea\tHiRom\tSlowRom\t234\n" +
                      "XX6D-7DDD\t8200\t\t8000=\tHiRom\tSlowRom\t0\n" +
                      "XXXX-XXXX\t\t\tXXXX=\tHiRom\tSlowRom\t0\n" +
                      "XX6D-7DDD\t8200\tE A\t8000=E A\tHiRom\tSlowRom\t4106\n"},
        OutputRow{"encode lines with flags",
                  {"encode", "-", "--lorom", "--fastrom"},
                  "8200 EA\n",
                  0,
                  "3C6D-4DD0  8200  EA  8000=EA  LoRom  FastRom  234\n"},
        OutputRow{"patch lines",
                  {"patch", "-", "--format", "tsv", "--lorom"},
                  "8000=EA\n=EA\n",
                  0,
                  kEncodeHeader + "3C6D-DDD0\t8200\tEA\t8000=EA\tLoRom\tSlowRom\t234\n" +
                      "3C6D-DDDD\t200\tEA\t=EA\tLoRom\tSlowRom\t234\n"},
        OutputRow{"tabs and breaks inside a field",
                  {"decode", "3C6D\t7DDD", "3C6D\r\n7DDD", "--format", "tsv"},
                  "",
                  1,
                  kDecodeHeader + "3C6D 7DDD\t8200\tXX\t8000=XX\tHiRom\t1496\n" +
                      "3C6D | 7DDD\t8200\tXX\t8000=XX\tHiRom\t1496\n"},
        OutputRow{"a CR inside a batch line",
                  {"decode", "-", "--format", "tsv"},
                  "3C6D\r7DDD\n",
                  1,
                  kDecodeHeader + "3C6D 7DDD\t8200\tXX\t8000=XX\tHiRom\t1496\n"},
        OutputRow{"a code that starts with a dash, after --",
                  {"decode", "--format", "tsv", "--", "-3C6D-7DDD"},
                  "",
                  0,
                  kDecodeHeader + "-3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\n"}),
    testing::RowName{});

// ---------------------------------------------------------------------------
// JSON output of bytes that are not UTF-8

TEST(CliJson, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    // "é" is two bytes; the encoder reports the first one alone.
    const Result result = cli({"encode", "-", "--format", "json"}, "8200 \xC3\xA9\n");
    // Exactly one line, so the JSON parse below sees the whole answer and nothing else.
    ASSERT_EQ(lineCount(result.out), 1U);
    const auto line = nlohmann::json::parse(result.out);
    // The lone 0xC3 is no UTF-8 character, so it is written as U+FFFD, whose UTF-8 bytes are EF BF
    // BD.
    EXPECT_EQ(line["code"], "ERROR IN MODIFIER 1! \xEF\xBF\xBD");
    // The value holds the whole two-byte character, so it is kept unchanged.
    EXPECT_EQ(line["value"], "\xC3\xA9");
    EXPECT_EQ(result.status, 1);
}

TEST(CliJson, TextsAreWrittenAsNlohmannJsonWritesThem)
{
    // Escapes, UTF-8 kept, and one U+FFFD for each start of a character cut
    // short and for each byte that starts none, as nlohmann-json writes
    // them: the texts that show each, then random bytes.
    std::vector<std::string> texts = {
        std::string("\0\x01\b\t\n\v\f\r\x1F \"\\/\x7F", 14),
        "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAE",
        "\xC0\x80\xC1\xBF\xF5\x80\xFF\x80",
        "\xE0\x80\x80\xED\xA0\x80\xF0\x80\xF4\x90\x80\x80",
        "\xE2\x82z\xF0\x9F\x8E\xE2\xC3\xA9",
        "cut at the end \xF0\x9F\x8E",
    };
    // A fixed seed makes the same 3000 texts on every run, so any failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        // Lengths of 0 to 8 bytes: enough for characters of up to four bytes and the broken pieces
        // around them.
        std::string text(random() % 9, '\0');
        for (char& c : text) {
            // Mostly bytes past ASCII, where UTF-8 is made or broken.
            const auto byte = random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80;
            c = static_cast<char>(byte);
        }
        texts.push_back(text);
    }
    // A single field. The expected object below uses the key "text" to match the first name given
    // here.
    const std::array<cli::Field, 1> fields{{{"text", "Text"}}};
    for (const std::string& text : texts) {
        std::ostringstream out;
        {
            // The inner block destroys the writer and the buffer, after the explicit flush, before
            // the stream is read.
            cli::OutBuffer buffer(out);
            cli::RecordWriter writer(buffer, cli::Layout::Json, fields);
            const std::array<cli::Value, 1> values{cli::Value::of(text)};
            writer.write(values);
            buffer.flush();
        }
        // The reference is nlohmann-json's dump: no indent, ensure_ascii off so valid UTF-8 stays
        // as it is, and the replace handler, which writes U+FFFD for bytes that are not valid
        // UTF-8. The writer must also end each record with a newline.
        const nlohmann::ordered_json object = {{"text", text}};
        ASSERT_EQ(out.str(),
                  object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                      "\n")
            << ::testing::PrintToString(text);
    }
}

TEST(CliJson, BinaryLineGivesOneValidLine)
{
    // The explicit length keeps the NUL byte. 0xFF and 0xFE each become U+FFFD, while NUL and 0x01
    // are valid and come back after parsing, for 12 bytes in all.
    const Result result =
        cli({"decode", "-", "--format", "json"}, std::string("\xFF\xFE\x00\x01junk\n", 9));
    ASSERT_EQ(lineCount(result.out), 1U);
    const auto line = nlohmann::json::parse(result.out);
    EXPECT_EQ(line["code"], std::string("\xEF\xBF\xBD\xEF\xBF\xBD\x00\x01junk", 12));
}

// ---------------------------------------------------------------------------
// Session

TEST(CliSession, Conversation)
{
    // One line sent to the session and the answer expected for it.
    struct Exchange {
        std::string in;
        std::string out; // "" for a line that gets no answer
    };
    const std::string ea = R"("EA\r\nNOP\r\nImplied\r\n1\r\nNo operation")";
    // Answers keep this key order: rom_type, code, address, value, patch, details, decimal,
    // rom_speed.
    const std::string decoded = R"({"rom_type":0,"code":"3C6D-7DDD","address":"8200","value":"EA",)"
                                R"("patch":"8000=EA","details":)" +
                                ea + R"(,"decimal":234,"rom_speed":1})";
    // State lives from line to line. Blank lines get no answer, and a line with no cmd, such as
    // "{}", answers with the state as it stands. A mapping a decode detects stays for the next bad
    // code. rom_type and rom_speed take any 32-bit integer and echo it back, -7 and the extremes
    // included. The encode_address line gives 3C6D-4DD0, the code the encode rows give for LoRom
    // FastRom.
    const std::vector<Exchange> conversation{
        {R"({"cmd": "decode", "code": "3C6D-7DDD"})", decoded},
        {"   ", ""},
        {"", ""},
        {"{}", decoded},
        {R"({"code":"DD62-3B1D","cmd":"decode"})",
         R"({"rom_type":1,"code":"DD62-3B1D","address":"1405D5","value":"00","patch":"1403D5=00",)"
         R"("details":"Error\r\nError\r\nError\r\nError\r\nError","decimal":0,"rom_speed":1})"},
        // The detected mapping lives on: a bad code shows LoRom though HiRom was set.
        {R"({"rom_type":0,"code":"DD62-3B1","cmd":"decode"})",
         R"({"rom_type":1,"code":"DD62-3B1","address":"XXXX","value":"XX",)"
         R"("patch":"Invalid character=XX","details":"Error\r\nError\r\nError\r\nError\r\nError",)"
         R"("decimal":1496,"rom_speed":1})"},
        {R"({"cmd":"encode_address","address":"8200","value":"ea","rom_speed":0})",
         R"({"rom_type":1,"code":"3C6D-4DD0","address":"8200","value":"ea","patch":"8000=ea",)"
         R"("details":)" +
             ea + R"(,"decimal":234,"rom_speed":0})"},
        {R"({"cmd":"encode_patch","patch":"=A9"})",
         R"({"rom_type":1,"code":"CB6D-4DDD","address":"200","value":"A9","patch":"=A9",)"
         R"("details":"A9\r\nLDA\r\nImmediate\r\n2*\r\nLoad accumulator","decimal":169,)"
         R"("rom_speed":0})"},
        {R"({"cmd":"reset"})",
         R"({"rom_type":1,"code":"","address":"","value":"","patch":"","details":"",)"
         R"("decimal":0,"rom_speed":0})"},
        {R"({"rom_type":-7,"rom_speed":2147483647,"code":"x"})",
         R"({"rom_type":-7,"code":"x","address":"","value":"","patch":"","details":"",)"
         R"("decimal":0,"rom_speed":2147483647})"},
        {R"({"rom_type":-2147483648})",
         R"({"rom_type":-2147483648,"code":"x","address":"","value":"","patch":"","details":"",)"
         R"("decimal":0,"rom_speed":2147483647})"},
    };
    std::string input;
    std::string expected;
    for (const Exchange& e : conversation) {
        // Every line ends in CRLF, so the session must drop the CR. Only lines that get an answer
        // add to the expected output.
        input += e.in + "\r\n";
        if (!e.out.empty()) {
            expected += e.out + "\n";
        }
    }
    const Result result = cli({"session", "--data-dir", dataDir()}, input);
    EXPECT_EQ(result.out, expected);
    // Status 0 even though some answers carry Error texts.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

struct SessionErrorRow {
    const char* name;
    std::string line;
    std::string error;
};

void PrintTo(const SessionErrorRow& row, std::ostream* out)
{
    *out << row.name;
}

class SessionErrorTest : public ::testing::TestWithParam<SessionErrorRow> {};

// Sends a good decode, then the bad line, then "{}" with no final newline. The third answer
// reports the state and must equal the first, so the bad line changed nothing, not even a good
// setting next to the bad key.
TEST_P(SessionErrorTest, AnswersWithAnErrorAndChangesNothing)
{
    const SessionErrorRow& row = GetParam();
    const std::string before = R"({"code":"3C6D-7DDD","cmd":"decode","rom_speed":0})";
    const Result result =
        cli({"session", "--data-dir", dataDir()}, before + "\n" + row.line + "\n{}");
    std::istringstream lines(result.out);
    std::string first;
    std::string error;
    std::string after;
    std::string extra;
    std::getline(lines, first);
    std::getline(lines, error);
    std::getline(lines, after);
    // Exactly three answers: the bad line gets one error answer and nothing more.
    EXPECT_FALSE(std::getline(lines, extra)) << result.out;
    EXPECT_EQ(error, R"({"error":")" + row.error + "\"}");
    EXPECT_EQ(after, first);
    // A bad line is answered inside the session and is not a failure of the program, so the status
    // stays 0.
    EXPECT_EQ(result.status, 0);
}

// JSON error positions count bytes from 1. The truncated object is 15 bytes, so its error is at
// byte 16, one past the end; in "{}{}" it is at byte 3, where the second object starts. Numbers
// must be integers in the int32 range. Strings, floats, booleans, and larger values, even those
// beyond 64 bits, get the same message.
INSTANTIATE_TEST_SUITE_P(
    Lines, SessionErrorTest,
    ::testing::Values(
        SessionErrorRow{"not JSON", "decode 3C6D-7DDD", "not valid JSON (at byte 1)"},
        SessionErrorRow{"truncated object", R"({"cmd":"decode")", "not valid JSON (at byte 16)"},
        SessionErrorRow{"trailing text", R"({"cmd":"reset"} x)", "not valid JSON (at byte 17)"},
        SessionErrorRow{"two objects", "{}{}", "not valid JSON (at byte 3)"},
        SessionErrorRow{"an array", R"(["decode"])", "not a JSON object"},
        SessionErrorRow{"a string", R"("decode")", "not a JSON object"},
        SessionErrorRow{"a number", "5", "not a JSON object"},
        SessionErrorRow{"unknown cmd", R"({"cmd":"explode"})", R"(unknown cmd \"explode\")"},
        SessionErrorRow{"cmd not a string", R"({"cmd":1})", R"(\"cmd\" must be a string)"},
        SessionErrorRow{"code as a number", R"({"code":5})", R"(\"code\" must be a string)"},
        SessionErrorRow{"code as null", R"({"code":null})", R"(\"code\" must be a string)"},
        SessionErrorRow{"code as an array", R"({"code":["3C6D-7DDD"]})",
                        R"(\"code\" must be a string)"},
        SessionErrorRow{"value as an object", R"({"value":{"a":1}})",
                        R"(\"value\" must be a string)"},
        SessionErrorRow{"rom_type as a string", R"({"rom_type":"1"})",
                        R"(\"rom_type\" must be an integer from -2147483648 to 2147483647)"},
        SessionErrorRow{"rom_type as a float", R"({"rom_type":1.0})",
                        R"(\"rom_type\" must be an integer from -2147483648 to 2147483647)"},
        SessionErrorRow{"rom_type as a bool", R"({"rom_type":true})",
                        R"(\"rom_type\" must be an integer from -2147483648 to 2147483647)"},
        SessionErrorRow{"rom_speed above int32", R"({"rom_speed":2147483648})",
                        R"(\"rom_speed\" must be an integer from -2147483648 to 2147483647)"},
        SessionErrorRow{"rom_speed below int32", R"({"rom_speed":-2147483649})",
                        R"(\"rom_speed\" must be an integer from -2147483648 to 2147483647)"},
        SessionErrorRow{"rom_speed beyond 64 bits", R"({"rom_speed":99999999999999999999999})",
                        R"(\"rom_speed\" must be an integer from -2147483648 to 2147483647)"},
        SessionErrorRow{"a good setting before a bad one", R"({"code":"DD62","rom_type":"x"})",
                        R"(\"rom_type\" must be an integer from -2147483648 to 2147483647)"},
        SessionErrorRow{"invalid UTF-8 in a string", "{\"code\":\"\xFF\"}",
                        "not valid JSON (at byte 10)"},
        SessionErrorRow{"a lone surrogate", R"({"code":"\ud800"})", "not valid JSON (at byte 16)"},
        SessionErrorRow{"deep nesting", std::string(100000, '['), "not a JSON object"}),
    testing::RowName{});

TEST(CliSession, FormTextsThatAreNotUtf8AreWrittenAsReplacementCharacters)
{
    // The raw literal holds é as UTF-8, so the JSON is valid. As in the encode test above, the
    // code field shows the lone first byte as U+FFFD while the value keeps the whole character.
    const Result result =
        cli({"session"}, R"({"address":"8200","value":"é","cmd":"encode_address"})");
    const auto line = nlohmann::json::parse(result.out);
    EXPECT_EQ(line["code"], "ERROR IN MODIFIER 1! \xEF\xBF\xBD");
    EXPECT_EQ(line["value"], "é");
}

TEST(CliSession, KeysItDoesNotKnowArePassedOverWithTheirValues)
{
    // A script's own keys, of any shape, neither refuse the line nor stop the
    // settings and the command beside them.
    const Result result = cli(
        {"session"},
        R"({"id":7,"tag":{"a":[1,{"b":null}],"code":5},"code":"DD62-3B1D","x":[],"cmd":"decode"})");
    const auto line = nlohmann::json::parse(result.out);
    ASSERT_FALSE(line.contains("error")) << result.out;
    // The nested "code":5 under tag is not taken as the code setting. The top-level DD62-3B1D is
    // decoded and shows LoRom.
    EXPECT_EQ(line["address"], "1405D5");
    EXPECT_EQ(line["rom_type"], 1);
}

TEST(CliSession, AnIdIsEchoedFirstInItsAnswer)
{
    // An id of any JSON shape is written back as the first key, in error answers too. A line
    // without an id gets an answer without one.
    const Result result = cli({"session"}, "{\"id\":7,\"cmd\":\"decode\",\"code\":\"3C6D-7DDD\"}\n"
                                           "{\"id\":{\"n\":[1]},\"cmd\":\"fly\"}\n"
                                           "{\"cmd\":\"reset\"}\n");
    std::istringstream lines(result.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("{\"id\":7,\"rom_type\":0,", 0), 0U) << line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "{\"id\":{\"n\":[1]},\"error\":\"unknown cmd \\\"fly\\\"\"}");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_FALSE(nlohmann::json::parse(line).contains("id")) << "none given, none answered";
}

TEST(CliSession, StringsAreTakenAsTheirBytesWithoutUpperCasing)
{
    const Result result = cli({"session"}, R"({"code":"3c6d-7ddd\u0000x","cmd":"decode"})");
    const auto line = nlohmann::json::parse(result.out);
    EXPECT_EQ(line["code"], std::string("3c6d-7ddd\0x", 11));
    EXPECT_EQ(line["address"], "8200");
}

// ---------------------------------------------------------------------------
// Usage errors, help and version

struct UsageRow {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const UsageRow& row, std::ostream* out)
{
    *out << row.name;
}

class UsageErrorTest : public ::testing::TestWithParam<UsageRow> {};

TEST_P(UsageErrorTest, OneLineOnStandardErrorAndStatus2)
{
    // Standard input is given so a command that would read it has something to read; the usage
    // error must still come with nothing on standard output.
    const Result result = cli(GetParam().args, "3C6D-7DDD\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(lineCount(result.err), 1U) << result.err;
    EXPECT_EQ(result.err.back(), '\n');
    EXPECT_EQ(result.err.rfind("codeforge-cli: ", 0), 0U) << result.err;
    // Under 500 bytes, so an option or command a megabyte long is not echoed whole.
    EXPECT_LT(result.err.size(), 500U);
}

// Besides missing or surplus arguments, rows cover conflicting mapping or speed flags, empty
// output, patch and ROM names, --all without --cheats, and options made of non-text bytes or a
// megabyte long.
INSTANTIATE_TEST_SUITE_P(
    Args, UsageErrorTest,
    ::testing::Values(
        UsageRow{"no command", {}}, UsageRow{"unknown command", {"frobnicate"}},
        UsageRow{"decode without a code", {"decode"}},
        UsageRow{"unknown option", {"decode", "--bogus", "3C6D-7DDD"}},
        UsageRow{"unknown format", {"decode", "3C6D-7DDD", "--format", "xml"}},
        UsageRow{"format without its value", {"decode", "3C6D-7DDD", "--format"}},
        UsageRow{"dash among codes", {"decode", "-", "3C6D-7DDD"}},
        UsageRow{"missing data folder", {"decode", "3C6D-7DDD", "--data-dir", "/no/such/dir"}},
        UsageRow{"encode without a value", {"encode", "8200"}},
        UsageRow{"encode with three arguments", {"encode", "8200", "EA", "FF"}},
        UsageRow{"encode dash with a value", {"encode", "-", "EA"}},
        UsageRow{"encode value dash", {"encode", "8200", "-"}},
        UsageRow{"both mappings", {"encode", "8200", "EA", "--hirom", "--lorom"}},
        UsageRow{"both speeds", {"patch", "8000=EA", "--fastrom", "--slowrom"}},
        UsageRow{"mapping on decode", {"decode", "3C6D-7DDD", "--lorom"}},
        UsageRow{"two patch lines", {"patch", "8000=EA", "8001=EA"}},
        UsageRow{"details without a value", {"details"}},
        UsageRow{"details flag on details", {"details", "EA", "--details"}},
        UsageRow{"session with an argument", {"session", "extra"}},
        UsageRow{"option made of junk", {"decode", "\xFF\xFE", "--\x01\xFF"}},
        UsageRow{"an option a megabyte long", {"decode", "--" + std::string(1 << 20, 'x')}},
        UsageRow{"a command a megabyte long", {std::string(1 << 20, '\n')}},
        UsageRow{"an empty output name", {"cheats", "x.cht", "--to", "plain", "-o", ""}},
        UsageRow{"an empty patch name", {"apply", "x.sfc", "C08000:EA", "--ips", ""}},
        UsageRow{"an empty ROM name", {"decode", "3C6D-7DDD", "--rom", ""}},
        UsageRow{"--all without --cheats", {"apply", "x.sfc", "C08000:EA", "--all", "-o", "y"}}),
    testing::RowName{});

struct UsageMessageRow {
    const char* name;
    std::vector<std::string> args;
    std::string message; ///< between "codeforge-cli: " and " (see codeforge-cli --help)"
};

void PrintTo(const UsageMessageRow& row, std::ostream* out)
{
    *out << row.name;
}

class UsageMessageTest : public ::testing::TestWithParam<UsageMessageRow> {};

TEST_P(UsageMessageTest, SaysWhatIsWrong)
{
    const UsageMessageRow& row = GetParam();
    const Result result = cli(row.args);
    // The message sits between the program prefix and the pointer to --help, on one line.
    EXPECT_EQ(result.err, "codeforge-cli: " + row.message + " (see codeforge-cli --help)\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 2);
}

// Tail of the message for an option word given after "--". Each row puts the quoted option in
// front of it.
const std::string kAfterDashes =
    " comes after \"--\", which makes every word after it an argument: put the options "
    "before \"--\"";

// The usage error comes before the file is opened: none is needed.
INSTANTIATE_TEST_SUITE_P(
    NumericOptions, UsageMessageTest,
    ::testing::Values(UsageMessageRow{"count of letters",
                                      {"disasm", "game.sfc", "8000", "--count", "abc"},
                                      "--count: \"abc\" is not a number; give 1 to 100000"},
                      UsageMessageRow{"count with a fraction",
                                      {"disasm", "game.sfc", "--count", "1.5"},
                                      "--count: \"1.5\" is not a number; give 1 to 100000"},
                      UsageMessageRow{"empty count",
                                      {"disasm", "game.sfc", "--count", ""},
                                      "--count: \"\" is not a number; give 1 to 100000"},
                      UsageMessageRow{"count of none",
                                      {"disasm", "game.sfc", "--count", "0"},
                                      "--count: 0 is out of range; give 1 to 100000"},
                      UsageMessageRow{"count over the limit",
                                      {"disasm", "game.sfc", "--count", "100001"},
                                      "--count: 100001 is out of range; give 1 to 100000"},
                      UsageMessageRow{
                          "count beyond 64 bits",
                          {"disasm", "game.sfc", "--count", "99999999999999999999999"},
                          "--count: 99999999999999999999999 is out of range; give 1 to 100000"},
                      UsageMessageRow{"before of letters",
                                      {"disasm", "game.sfc", "--before=x"},
                                      "--before: \"x\" is not a number; give 0 to 100000"},
                      UsageMessageRow{"before over the limit",
                                      {"disasm", "game.sfc", "--before", "200000"},
                                      "--before: 200000 is out of range; give 0 to 100000"}),
    testing::RowName{});

// After "--", a word that looks like an option is refused instead of being taken as an argument.
// The message names only the option, so "--count=5" is reported as "--count", and even "--help" is
// refused.
INSTANTIATE_TEST_SUITE_P(
    OptionsAfterDashes, UsageMessageTest,
    ::testing::Values(UsageMessageRow{"count read as an address",
                                      {"disasm", "game.sfc", "--", "8000", "--count", "5"},
                                      "\"--count\"" + kAfterDashes},
                      UsageMessageRow{"an option with its value joined",
                                      {"disasm", "game.sfc", "8000", "--", "--count=5"},
                                      "\"--count\"" + kAfterDashes},
                      UsageMessageRow{"format read as a code",
                                      {"convert", "--", "--format", "json"},
                                      "\"--format\"" + kAfterDashes},
                      UsageMessageRow{"a short option",
                                      {"apply", "game.sfc", "--", "C08000:EA", "-o", "out.sfc"},
                                      "\"-o\"" + kAfterDashes},
                      UsageMessageRow{"a flag read as the value",
                                      {"encode", "--", "8200", "--lorom"},
                                      "\"--lorom\"" + kAfterDashes},
                      UsageMessageRow{"an option of a command without arguments left",
                                      {"rom", "game.sfc", "--", "--format", "json"},
                                      "\"--format\"" + kAfterDashes},
                      UsageMessageRow{
                          "help", {"decode", "--", "--help"}, "\"--help\"" + kAfterDashes}),
    testing::RowName{});

// Both details and session check --data-dir before doing anything else. The message names the
// reason: the folder does not exist, or the path is a file.
TEST(CliUsage, ADataFolderThatIsNoFolderIsNamedWithWhatItIs)
{
    const std::string file = dataDir() + "/ops.txt";
    struct Case {
        std::string dir;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"/no/such/dir", "Directory does not exist: /no/such/dir"},
        {file, "Directory is actually a file: " + file},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"details", "EA", "--data-dir", c.dir},
              std::vector<std::string>{"session", "--data-dir", c.dir}}) {
            const Result result = cli(args, "");
            EXPECT_EQ(result.status, 2) << args.front() << " " << c.dir;
            EXPECT_EQ(result.err,
                      "codeforge-cli: --data-dir: " + c.reason + " (see codeforge-cli --help)\n");
        }
    }
}

TEST(CliHelp, EveryCommandHasHelp)
{
    for (const char* command : {"", "decode", "encode", "patch", "details", "session"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args;
        // The empty entry stands for no command at all: the top-level help, which must still
        // contain "Usage: codeforge-cli ".
        if (*command != '\0') {
            args.emplace_back(command);
        }
        args.emplace_back("--help");
        const Result result = cli(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find(std::string("Usage: codeforge-cli ") + command),
                  std::string::npos)
            << result.out;
    }
}

TEST(CliHelp, OnlyCommandsThatTakeADashSayTheyDo)
{
    // rom and session take no "-" for standard input, so their help must not offer it; decode's
    // help must.
    for (const char* command : {"rom", "session"}) {
        const Result result = cli({command, "--help"});
        EXPECT_EQ(result.out.find("Give - in place of the arguments"), std::string::npos)
            << command << ":\n"
            << result.out;
    }
    EXPECT_NE(cli({"decode", "--help"}).out.find("Give - in place of the arguments"),
              std::string::npos);
}

TEST(CliHelp, HelpAndVersionThatCannotBeWrittenAreAFailure)
{
    // Every way to ask for help or the version, for the program itself and for each command.
    std::vector<std::vector<std::string>> asks{{"--help"}, {"-h"}, {"--version"}};
    for (const char* command : {"decode", "encode", "patch", "details", "convert", "cheats", "rom",
                                "apply", "disasm", "find", "port", "session"}) {
        asks.push_back({command, "--help"});
        asks.push_back({command, "-h"});
    }
    for (const std::vector<std::string>& args : asks) {
        // When standard output cannot be written, help and version give status 2 and this one
        // message instead of reporting success.
        const Result result = testing::runCliWithFailingOutput(args);
        EXPECT_EQ(result.status, 2) << args.front() << " " << args.back();
        EXPECT_EQ(result.err, "codeforge-cli: standard output cannot be written\n")
            << args.front() << " " << args.back();
    }
}

TEST(CliHelp, Version)
{
    const Result result = cli({"--version"});
    EXPECT_EQ(result.out, "codeforge 0.4.0\n");
    EXPECT_EQ(result.status, 0);
}

// ---------------------------------------------------------------------------
// Inputs of any size and content: one output line per input line

std::string junk(std::size_t size, unsigned seed)
{
    // Seeded random bytes of all 256 values, so newlines, CRs and NULs turn up at random places.
    // The same seed always gives the same text.
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text) {
        c = static_cast<char>(random() % 256);
    }
    return text;
}

std::size_t inputLines(const std::string& text)
{
    // Counts lines the way a reader splits them: "a\nb" has one newline plus an unterminated last
    // line, giving 2, and empty text gives 0.
    return lineCount(text) + (!text.empty() && text.back() != '\n' ? 1U : 0U);
}

// A megabyte of junk through each command and layout. Every input line must give exactly one
// output line, plus the TSV header, and the junk makes the status 1.
TEST(CliBadInput, BinaryJunkGivesOneLinePerInputLine)
{
    const std::string input = junk(1 << 20, 1);
    for (const char* command : {"decode", "encode", "patch", "details"}) {
        for (const char* format : {"text", "tsv", "json"}) {
            SCOPED_TRACE(std::string(command) + " " + format);
            const Result result = cli(
                {command, "-", "--format", format, "--details", "--data-dir", dataDir()}, input);
            if (std::string(command) == "details") {
                EXPECT_EQ(result.status, 2); // details has no --details
                continue;
            }
            const std::size_t header = std::string(format) == "tsv" ? 1 : 0;
            EXPECT_EQ(lineCount(result.out), inputLines(input) + header);
            EXPECT_EQ(result.status, 1);
        }
    }
    // details runs here without --details, so it is accepted; only the line count is checked.
    const Result details = cli({"details", "-", "--format", "json"}, input);
    EXPECT_EQ(lineCount(details.out), inputLines(input));
}

TEST(CliBadInput, JunkSessionGetsOneAnswerPerNonBlankLine)
{
    const std::string input = junk(1 << 18, 2);
    const Result result = cli({"session"}, input);
    std::istringstream in(input);
    // Counts the lines the session should answer. A trailing CR is dropped, and a line of only
    // blanks, tabs or CRs counts as blank and gets no answer.
    std::size_t nonBlank = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        nonBlank += line.find_first_not_of(" \t\r") != std::string::npos ? 1U : 0U;
    }
    EXPECT_EQ(lineCount(result.out), nonBlank);
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
        // Every answer, error answers included, must be valid JSON on its own line.
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
}

TEST(CliBadInput, HugeLinesAndArguments)
{
    // A valid code followed by 10 << 20 bytes of dashes. The decode reads the leading code, so
    // each form below still gives 8200 and 8000=EA.
    const std::string code = "3C6D-7DDD" + std::string(std::size_t{10} << 20, '-');
    Result result = cli({"decode", "-", "--format", "tsv"}, code + "\n" + code);
    // The TSV header plus one line for each of the two codes.
    EXPECT_EQ(lineCount(result.out), 3U);
    EXPECT_EQ(result.status, 0);

    result = cli({"decode", code, "--format", "json"});
    EXPECT_EQ(lineCount(result.out), 1U);
    EXPECT_EQ(nlohmann::json::parse(result.out)["address"], "8200");

    result = cli({"session"}, R"({"cmd":"decode","code":")" + code + "\"}\n");
    EXPECT_EQ(lineCount(result.out), 1U);
    EXPECT_EQ(nlohmann::json::parse(result.out)["patch"], "8000=EA");
}

// ---------------------------------------------------------------------------
// The line reader on its own, with a tiny buffer so lines cross refills

TEST(CliLineReader, SplitsAcrossRefillsAndGrows)
{
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    };
    // A byte order mark is dropped only where the input opens with it. A CR in the middle of a
    // line stays, and "\n\r\n\n" gives three empty lines.
    const std::vector<Case> cases{
        {"CRLF split between reads", "ab\r\ncd", {"ab", "cd"}},
        {"lines longer than the buffer", "abcdefghij\nk\n", {"abcdefghij", "k"}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"no line end at all", "abcdefg", {"abcdefg"}},
        {"a byte order mark opening the input",
         "\xEF\xBB\xBF"
         "ab\ncd",
         {"ab", "cd"}},
        {"only a byte order mark", "\xEF\xBB\xBF", {}},
        {"a byte order mark later stays",
         "ab\n\xEF\xBB\xBF"
         "cd",
         {"ab", "\xEF\xBB\xBF"
                "cd"}},
        {"CR in the middle stays", "a\rb\n", {"a\rb"}},
        {"empty input", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.input);
        // A 3-byte buffer: "ab\r\ncd" splits its CRLF across two reads, and "abcdefghij" forces
        // the buffer to grow past 3.
        cli::LineReader reader(in, 3);
        std::vector<std::string> lines;
        // next sets line and returns false once the input is used up; empty input gives no lines.
        for (std::string_view line; reader.next(line);) {
            lines.emplace_back(line);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

} // namespace
} // namespace codeforge
