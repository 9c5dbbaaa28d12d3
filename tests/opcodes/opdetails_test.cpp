/*
 * Checks the opcode details lookup three ways against small ops.txt and mnems.txt fixtures:
 * op2details reading the files on each call, OpcodeTable::load reading a folder once, and
 * OpcodeTable::fromContents working on strings. Most tests are table rows passed to expectDetails,
 * which writes a fresh temporary folder and requires all three ways to return the same text. A
 * plain second reading of the rules, referenceDetails, is then compared with the real lookups on
 * random files. The last groups check which folder is searched by default, that no file handle
 * stays open, and that a loaded table no longer depends on its files.
 */
#include "opcodes/opcodetable.h"
#include "opcodes/opdetails.h"
#include "tests/opcodes/fixturedir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace codeforge {
namespace {

using testing::FixtureDir;
using testing::WorkingDirectory;

// The same five-line shape as a found result, with "Error" in every field; it is returned when no
// record in ops.txt starts with the value.
const std::string kFiveErrors = "Error\r\nError\r\nError\r\nError\r\nError";
const std::string kOpsNotOpened = "Error opening ops.txt";
const std::string kMnemsNotOpened = "Error opening mnems.txt";
const std::string kNoEntry = "Opcode details not found in mnems.txt";

// An ops record is one token: a two-byte key, a three-byte mnemonic, the mode up to "@", then the
// bytes field up to "#". For "A9LDAImmediate@2*#" the fields are A9, LDA, Immediate and 2*.
const std::string kOps = "A2LDXImmediate@2+#\nA9LDAImmediate@2*#\nEANOPImplied@1#\n";
// An entry is one token: the three-byte mnemonic, then the description up to "%", in which "_"
// stands for a blank.
const std::string kMnems = "LDXLoad_index_X_from_memory%\nLDALoad_accumulator_from_memory%\n"
                           "NOPNo_operation%\n";

std::string lines(const std::string& key, const std::string& mnemonic, const std::string& mode,
                  const std::string& bytes, const std::string& description)
{
    // Fields are joined by CRLF, with no line end after the last field, which is the layout of
    // every found result.
    return key + "\r\n" + mnemonic + "\r\n" + mode + "\r\n" + bytes + "\r\n" + description;
}

// The result for A9 with kOps and kMnems. The description is short enough that every "_" becomes a
// blank.
const std::string kA9 = lines("A9", "LDA", "Immediate", "2*", "Load accumulator from memory");

// `count` copies of `word` joined by `separator`.
std::string repeat(const std::string& word, int count, const std::string& separator)
{
    // The first copy gets no separator, so repeat("ab", 3, "_") gives "ab_ab_ab" and a count of 0
    // gives "".
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += (i ? separator : "") + word;
    }
    return out;
}

// One lookup row. The name labels the test, and the optional file contents decide which files the
// row's folder holds.
struct LookupCase {
    const char* name;
    std::optional<std::string> ops; // nothing: the folder has no ops.txt
    // Nothing here means the folder has no mnems.txt.
    std::optional<std::string> mnems;
    // Passed unchanged to every lookup, so blanks, NULs and upper or lower case reach the code
    // exactly as written.
    std::string value;
    std::string expected;
};

// Lets gtest print a failing row by its name rather than dumping its bytes.
std::ostream& operator<<(std::ostream& out, const LookupCase& c)
{
    return out << c.name;
}

// Names the test after its row.
std::string rowName(const ::testing::TestParamInfo<LookupCase>& row)
{
    // Used as the test name suffix, so names must be unique within a suite and made only of
    // letters, digits and underscores.
    return row.param.name;
}

// Both ways of looking up, for one fixture folder: they must agree.
void expectDetails(const LookupCase& c)
{
    // Each call gets its own folder, so rows never see each other's files.
    FixtureDir dir;
    if (c.ops) {
        dir.write("ops.txt", *c.ops);
    }
    if (c.mnems) {
        dir.write("mnems.txt", *c.mnems);
    }
    // The streamed label tells which of the three lookups disagreed.
    EXPECT_EQ(op2details(c.value, dir.path()), c.expected) << "op2details";
    EXPECT_EQ(OpcodeTable::load(dir.path()).details(c.value), c.expected) << "OpcodeTable";
    // fromContents takes strings, so rows with a missing file cannot be tried in memory; the
    // file-missing errors exist only for the file-based lookups.
    if (c.ops && c.mnems) {
        EXPECT_EQ(OpcodeTable::fromContents(*c.ops, *c.mnems).details(c.value), c.expected)
            << "OpcodeTable from memory";
    }
}

class ErrorTexts : public ::testing::TestWithParam<LookupCase> {};
TEST_P(ErrorTexts, InOrderOfPrecedence)
{
    expectDetails(GetParam());
}

// The rows fix the order of the checks. An empty value is rejected before any file is opened,
// ops.txt is opened before the value's length or a record is checked, and a missing record is
// reported before mnems.txt is opened. For example, "no_record_before_mnems_missing" has no
// mnems.txt, yet FF still gives kFiveErrors. Finally mnems.txt is opened before its entries are
// searched.
INSTANTIATE_TEST_SUITE_P(
    Lookup, ErrorTexts,
    ::testing::Values(
        LookupCase{"empty_value", kOps, kMnems, "", "Error in Op"},
        LookupCase{"empty_value_before_missing_files", std::nullopt, std::nullopt, "",
                   "Error in Op"},
        LookupCase{"ops_missing", std::nullopt, kMnems, "A9", kOpsNotOpened},
        LookupCase{"ops_missing_before_no_record", std::nullopt, kMnems, "ZZZ", kOpsNotOpened},
        LookupCase{"ops_missing_and_mnems_missing", std::nullopt, std::nullopt, "A9",
                   kOpsNotOpened},
        LookupCase{"no_record", kOps, kMnems, "FF", kFiveErrors},
        LookupCase{"no_record_before_mnems_missing", kOps, std::nullopt, "FF", kFiveErrors},
        LookupCase{"mnems_missing", kOps, std::nullopt, "A9", kMnemsNotOpened},
        LookupCase{"mnems_missing_before_no_entry", "A9XYZMode@2#", std::nullopt, "A9",
                   kMnemsNotOpened},
        LookupCase{"no_entry", "A9XYZMode@2#", kMnems, "A9", kNoEntry},
        LookupCase{"found", kOps, kMnems, "A9", kA9}),
    rowName);

// Front ends tell an error text from Details by asking the lookup.
TEST(DetailsErrors, TheFiveTextsAndNothingElse)
{
    // Each of the five error texts the lookup can return must be recognised.
    for (const std::string& error :
         {std::string("Error in Op"), kOpsNotOpened, kFiveErrors, kMnemsNotOpened, kNoEntry}) {
        EXPECT_TRUE(isDetailsError(error)) << error;
    }
    // A well-formed five-line result is not an error, even though it has the same shape as
    // kFiveErrors.
    EXPECT_FALSE(isDetailsError("EA\r\nNOP\r\nImplied\r\n1\r\nDoes nothing."));
    EXPECT_FALSE(isDetailsError(""));
    // Whole texts are matched, not prefixes: "Error" begins kFiveErrors but is not itself an error
    // text.
    EXPECT_FALSE(isDetailsError("Error"));
}

class LookupEdgeCases : public ::testing::TestWithParam<LookupCase> {};
TEST_P(LookupEdgeCases, Details)
{
    expectDetails(GetParam());
}
// Only the value is upper-cased, so "a9" finds the record keyed A9, but a record keyed "a9" is
// never found. The value must be exactly two bytes and is not trimmed. The first matching record
// and the first matching entry win, and a final token needs no line end or closing "%". Within the
// mode "_" becomes a blank, while the bytes field keeps it. The mode runs to the first "@" even
// past a "#", so "A9LDAImmediate#2@3#" gives the mode "Immediate#2" and empty bytes, because that
// "@" comes after the first "#". Any whitespace byte separates tokens.
INSTANTIATE_TEST_SUITE_P(
    Lookup, LookupEdgeCases,
    ::testing::Values(
        LookupCase{"lower_case_value", kOps, kMnems, "a9", kA9},
        LookupCase{"mixed_case_value", kOps, kMnems, "aA", kFiveErrors},
        LookupCase{"lower_case_key_never_found", "a9LDAImmediate@2*#", kMnems, "a9", kFiveErrors},
        LookupCase{"one_digit_value", kOps, kMnems, "9", kFiveErrors},
        LookupCase{"three_digit_value", kOps, kMnems, "A9B", kFiveErrors},
        LookupCase{"value_with_leading_blank", kOps, kMnems, " A9", kFiveErrors},
        LookupCase{"value_with_trailing_blank", kOps, kMnems, "A9 ", kFiveErrors},
        LookupCase{"blank_value", kOps, kMnems, " ", kFiveErrors},
        LookupCase{"first_of_two_records", "A9LDAFirst@2#\nA9LDASecond@3#\n", kMnems, "A9",
                   lines("A9", "LDA", "First", "2", "Load accumulator from memory")},
        LookupCase{"first_of_two_entries", kOps, "LDAFirst%\nLDASecond%\n", "A9",
                   lines("A9", "LDA", "Immediate", "2*", "First")},
        LookupCase{"last_record_without_line_end", "EANOPImplied@1#\nA9LDAImmediate@2*#", kMnems,
                   "A9", kA9},
        LookupCase{"last_entry_without_line_end", kOps,
                   "NOPNo_operation%\nLDALoad_accumulator_from_memory%", "A9", kA9},
        LookupCase{"last_entry_without_line_end_or_percent", kOps, "NOPNo_operation%\nLDALoad",
                   "A9", lines("A9", "LDA", "Immediate", "2*", "Load")},
        LookupCase{"empty_ops", "", kMnems, "A9", kFiveErrors},
        LookupCase{"whitespace_only_ops", " \r\n\t\v\f ", kMnems, "A9", kFiveErrors},
        LookupCase{"empty_mnems", kOps, "", "A9", kNoEntry},
        LookupCase{"percent_at_position_3", kOps, "LDA%ignored", "A9",
                   lines("A9", "LDA", "Immediate", "2*", "")},
        LookupCase{
            "underscore_in_mode_and_bytes", "A9LDADirect_Page@2_(3_if_m=0)#", kMnems, "A9",
            lines("A9", "LDA", "Direct Page", "2_(3_if_m=0)", "Load accumulator from memory")},
        LookupCase{"hash_before_at", "A9LDAImmediate#2@3#", kMnems, "A9",
                   lines("A9", "LDA", "Immediate#2", "", "Load accumulator from memory")},
        LookupCase{"text_after_hash_not_shown", "A9LDAImmediate@2#more@text#", kMnems, "A9",
                   lines("A9", "LDA", "Immediate", "2", "Load accumulator from memory")},
        LookupCase{"several_records_on_one_line",
                   "A2LDXImmediate@2+# A9LDAImmediate@2*#\tEANOPImplied@1#", kMnems, "EA",
                   lines("EA", "NOP", "Implied", "1", "No operation")},
        LookupCase{"several_entries_on_one_line", kOps, "LDXLoad_X% NOPNo_operation%  LDALoad_A%",
                   "A9", lines("A9", "LDA", "Immediate", "2*", "Load A")},
        LookupCase{"windows_line_ends", "A2LDXImmediate@2+#\r\nA9LDAImmediate@2*#\r\n",
                   "LDXLoad_index_X_from_memory%\r\nLDALoad_accumulator_from_memory%\r\n", "A9",
                   kA9},
        LookupCase{"windows_line_ends_without_final_one",
                   "A2LDXImmediate@2+#\r\nA9LDAImmediate@2*#", "LDALoad_accumulator_from_memory%",
                   "a9", kA9},
        LookupCase{"carriage_returns_only", "A2LDXImmediate@2+#\rA9LDAImmediate@2*#\r",
                   "LDXLoad_index_X_from_memory%\rLDALoad_accumulator_from_memory%\r", "A9", kA9},
        LookupCase{"every_kind_of_whitespace",
                   "\v\fA2LDXImmediate@2+#\f\v\t\r\n A9LDAImmediate@2*#\v", kMnems, "A9", kA9}),
    rowName);

// Descriptions made of fixed-length words show where the breaks go: with
// nine-letter words the "_" stand at positions 12, 22, 32, ...
class LineBreaks : public ::testing::TestWithParam<LookupCase> {};
TEST_P(LineBreaks, Details)
{
    expectDetails(GetParam());
}
// Positions count from the start of the entry, key included. After the byte at a multiple of 50,
// the next "_" becomes CRLF instead of a blank. With nine-letter words, position 50 falls inside
// the fifth word and the "_" at 52 breaks, then the same happens at 100 and 102. With seven-letter
// words the "_" at 50 is itself still a blank and the next one, at 58, breaks. The flag is only
// set, never counted, so 120 x's crossing both 50 and 100 give one break. A break left pending at
// the end adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Lookup, LineBreaks,
    ::testing::Values(
        LookupCase{"breaks_after_positions_50_and_100", kOps,
                   "LDA" + repeat("abcdefghi", 14, "_") + "%", "A9",
                   lines("A9", "LDA", "Immediate", "2*",
                         repeat("abcdefghi", 5, " ") + "\r\n" + repeat("abcdefghi", 5, " ") +
                             "\r\n" + repeat("abcdefghi", 4, " "))},
        // seven-letter words: "_" at 10, 18, ..., 50, 58
        LookupCase{"underscore_at_position_50_is_a_blank", kOps,
                   "LDA" + repeat("abcdefg", 10, "_") + "%", "A9",
                   lines("A9", "LDA", "Immediate", "2*",
                         repeat("abcdefg", 7, " ") + "\r\n" + repeat("abcdefg", 3, " "))},
        LookupCase{"short_description_has_no_break", kOps,
                   "LDA" + repeat("abcdefghi", 4, "_") + "%", "A9",
                   lines("A9", "LDA", "Immediate", "2*", repeat("abcdefghi", 4, " "))},
        LookupCase{"one_break_pending_across_two_multiples", kOps,
                   "LDA" + std::string(120, 'x') + "_y_z%", "A9",
                   lines("A9", "LDA", "Immediate", "2*", std::string(120, 'x') + "\r\ny z")},
        // position 50 is 'b'; the run "__" follows it
        LookupCase{"run_of_underscores_after_a_pending_break", kOps,
                   "LDA" + std::string(47, 'a') + "b__c%", "A9",
                   lines("A9", "LDA", "Immediate", "2*", std::string(47, 'a') + "b\r\n c")},
        LookupCase{"underscores_in_mnemonic_key_are_kept", "A9L_AImmediate@2#", "L_ADescribed%",
                   "A9", lines("A9", "L_A", "Immediate", "2", "Described")},
        LookupCase{"pending_break_left_at_the_end", kOps, "LDA" + std::string(60, 'x') + "%", "A9",
                   lines("A9", "LDA", "Immediate", "2*", std::string(60, 'x'))}),
    rowName);

// A token longer than 255 bytes: its first 255 are the token, the rest of the
// run is skipped.
class LongTokens : public ::testing::TestWithParam<LookupCase> {};
TEST_P(LongTokens, Details)
{
    expectDetails(GetParam());
}
// Cutting a token leaves a prefix of it, and the bytes after 255 in the same run are skipped
// rather than treated as a new token. So "ZZ" plus 253 x's swallows the "EANOP..." glued onto it.
// In "long_entry_breaks_after_250", d's fill positions 3 to 250, so the "_" at 251 breaks, "e_f"
// ends at 254, and the token ends there.
INSTANTIATE_TEST_SUITE_P(
    Lookup, LongTokens,
    ::testing::Values(
        // positions 15 to 254 of the record are bytes field; no "#" within them
        LookupCase{
            "long_record_cut_at_255", "A9LDAImmediate@" + std::string(300, '2') + "#", kMnems, "A9",
            lines("A9", "LDA", "Immediate", std::string(240, '2'), "Load accumulator from memory")},
        LookupCase{
            "record_of_exactly_255", "A9LDAImmediate@" + std::string(239, '2') + "#", kMnems, "A9",
            lines("A9", "LDA", "Immediate", std::string(239, '2'), "Load accumulator from memory")},
        LookupCase{"rest_of_long_record_is_not_a_record",
                   "ZZ" + std::string(253, 'x') + "EANOPImplied@1#", kMnems, "EA", kFiveErrors},
        LookupCase{"record_after_long_token_is_found",
                   "ZZ" + std::string(1000, 'x') + "\nEANOPImplied@1#", kMnems, "EA",
                   lines("EA", "NOP", "Implied", "1", "No operation")},
        LookupCase{"long_entry_cut_at_255", kOps, "LDA" + std::string(300, 'd'), "A9",
                   lines("A9", "LDA", "Immediate", "2*", std::string(252, 'd'))},
        LookupCase{"long_entry_breaks_after_250", kOps,
                   "LDA" + std::string(248, 'd') + "_e_f" + std::string(50, 'g'), "A9",
                   lines("A9", "LDA", "Immediate", "2*", std::string(248, 'd') + "\r\ne f")},
        LookupCase{"rest_of_long_entry_is_not_an_entry", kOps,
                   "XYZ" + std::string(252, 'x') + "LDAHidden%", "A9", kNoEntry}),
    rowName);

// Records that are not well-formed: every scan stops at the record's end.
class MalformedRecords : public ::testing::TestWithParam<LookupCase> {};
TEST_P(MalformedRecords, Details)
{
    expectDetails(GetParam());
}
// A record needs at least five bytes before its mnemonic can match, so "A9" and "A9LD" find no
// entry even when a matching one exists. The bytes field starts at the first "@" anywhere in the
// record: in "A9L@AImm@2#" the mode is "Imm" but the bytes are "AImm@2". A "#" in the key ends the
// bytes field before the "@", leaving it empty. Entries shorter than three bytes never match, and
// exactly three gives an empty description.
INSTANTIATE_TEST_SUITE_P(
    Lookup, MalformedRecords,
    ::testing::Values(
        LookupCase{"key_only", "A9", "A9X%\nLDA%", "A9", kNoEntry},
        LookupCase{"key_and_two_letters", "A9LD", "LD%\nLDA%", "A9", kNoEntry},
        LookupCase{"one_character_record", "A", kMnems, "A", kFiveErrors},
        LookupCase{"five_characters", "A9LDA", kMnems, "A9",
                   lines("A9", "LDA", "", "", "Load accumulator from memory")},
        LookupCase{"no_at", "A9LDAImmediate", kMnems, "A9",
                   lines("A9", "LDA", "Immediate", "", "Load accumulator from memory")},
        LookupCase{"no_hash", "A9LDAImmediate@2*", kMnems, "A9",
                   lines("A9", "LDA", "Immediate", "2*", "Load accumulator from memory")},
        LookupCase{"at_within_mnemonic", "A9L@AImm@2#", "L@AOdd%", "A9",
                   lines("A9", "L@A", "Imm", "AImm@2", "Odd")},
        LookupCase{"hash_within_key", "A#LDAImmediate@2#", kMnems, "A#",
                   lines("A#", "LDA", "Immediate", "", "Load accumulator from memory")},
        LookupCase{"entry_shorter_than_three_never_matches", kOps, "LD\nL\nLDAFound%", "A9",
                   lines("A9", "LDA", "Immediate", "2*", "Found")},
        LookupCase{"entry_of_exactly_three", kOps, "LDA", "A9",
                   lines("A9", "LDA", "Immediate", "2*", "")}),
    rowName);

// Values and files that are not text.
class BinaryInput : public ::testing::TestWithParam<LookupCase> {};
TEST_P(BinaryInput, Details)
{
    expectDetails(GetParam());
}
// NUL and bytes above 0x7f are ordinary bytes. Upper-casing touches only a to z, so "\xe9\xe9"
// does not find a record keyed "\xe9\xc9".
INSTANTIATE_TEST_SUITE_P(
    Lookup, BinaryInput,
    ::testing::Values(
        LookupCase{"value_with_nul", kOps, kMnems, std::string("A\0", 2), kFiveErrors},
        LookupCase{"value_of_nuls_and_nul_key", std::string("\0\0NOPImplied@1#", 15), kMnems,
                   std::string("\0\0", 2),
                   lines(std::string("\0\0", 2), "NOP", "Implied", "1", "No operation")},
        LookupCase{"value_above_0x7f_is_not_upper_cased", "\xe9\xc9NOPImplied@1#", kMnems,
                   "\xe9\xe9", kFiveErrors},
        LookupCase{"key_above_0x7f", "\xe9\xc9NOPImplied@1#", kMnems, "\xe9\xc9",
                   lines("\xe9\xc9", "NOP", "Implied", "1", "No operation")},
        LookupCase{"long_value", kOps, kMnems, std::string(1000, 'A'), kFiveErrors},
        LookupCase{
            "nul_inside_a_record", std::string("A9LDAImm\0x@2#", 13), kMnems, "A9",
            lines("A9", "LDA", std::string("Imm\0x", 5), "2", "Load accumulator from memory")}),
    rowName);

// A folder named ops.txt gives the same text as a missing file.
TEST(LookupFiles, OpsFolderInsteadOfFileCannotBeOpened)
{
    FixtureDir dir;
    std::filesystem::create_directory(dir.path() / "ops.txt");
    dir.write("mnems.txt", kMnems);
    EXPECT_EQ(op2details("A9", dir.path()), kOpsNotOpened);
    EXPECT_EQ(OpcodeTable::load(dir.path()).details("A9"), kOpsNotOpened);
}

TEST(LookupFiles, MnemsFolderInsteadOfFileCannotBeOpened)
{
    FixtureDir dir;
    dir.write("ops.txt", kOps);
    std::filesystem::create_directory(dir.path() / "mnems.txt");
    EXPECT_EQ(op2details("A9", dir.path()), kMnemsNotOpened);
    EXPECT_EQ(OpcodeTable::load(dir.path()).details("A9"), kMnemsNotOpened);
}

// Only the first 255 bytes form a record, "A9" plus x's. Its mnemonic "xxx" has no entry, and the
// 10 MB that follow in the same run are skipped.
TEST(LookupFiles, TenMegabytesWithoutWhitespace)
{
    FixtureDir dir;
    // A 10 MB token on purpose.
    const std::size_t huge = 10'000'000;
    dir.write("ops.txt", "A9" + std::string(huge, 'x'));
    dir.write("mnems.txt", kMnems);
    // The record is the first 255 bytes; its mnemonic "xxx" has no entry.
    EXPECT_EQ(op2details("A9", dir.path()), kNoEntry);
    EXPECT_EQ(OpcodeTable::load(dir.path()).details("A9"), kNoEntry);
    // B0 is not found anywhere in those 10 MB, because the remainder of the run is never read as
    // tokens.
    EXPECT_EQ(op2details("B0", dir.path()), kFiveErrors);
}

// The only A9 record comes after roughly 10 MB of others and has no line end, so the scan must
// cover the whole file.
TEST(LookupFiles, TenMegabytesOfRecordsFindsTheLast)
{
    FixtureDir dir;
    std::string ops;
    while (ops.size() < 10'000'000) {
        ops += "EANOPImplied@1#\r\n";
    }
    ops += "A9LDAImmediate@2*#";
    dir.write("ops.txt", ops);
    dir.write("mnems.txt", kMnems);
    EXPECT_EQ(op2details("A9", dir.path()), kA9);
    EXPECT_EQ(OpcodeTable::load(dir.path()).details("A9"), kA9);
}

// Counts the entries of /proc/self/fd, so this works only where that folder exists. The iterator's
// own handle is counted in both calls alike.
std::size_t openFileCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Every way out of the lookup closes what it opened.
TEST(LookupFiles, NoFileLeftOpenOnAnyPath)
{
    FixtureDir full;
    FixtureDir opsOnly;
    FixtureDir folders;
    // Together with the values below, this reaches every return: an empty value, found, no entry
    // (B0), no record (FF), a three-byte value and a lower-case value.
    full.write("ops.txt", kOps + "B0XYZMode@2#\n"); // B0 has no entry
    full.write("mnems.txt", kMnems);
    opsOnly.write("ops.txt", kOps);
    std::filesystem::create_directory(folders.path() / "ops.txt");
    const std::size_t before = openFileCount();
    // Repeating the calls makes any per-call leak show up as a larger final count.
    for (int i = 0; i < 50; ++i) {
        for (const char* value : {"", "A9", "B0", "FF", "A9B", "a2"}) {
            op2details(value, full.path());
            op2details(value, opsOnly.path());
            op2details(value, folders.path());
            op2details(value);
            static_cast<void>(OpcodeTable::load(opsOnly.path()).details(value));
        }
        findDataDir();
    }
    EXPECT_EQ(openFileCount(), before);
}

// A plain reading of the lookup rules, written apart from the real one: all
// tokens first, then the scans, each bounded by the token's length.
std::vector<std::string> referenceTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::size_t p = 0;
    // Blank plus the bytes from tab to carriage return, which are the same six bytes isspace
    // accepts in the C locale.
    const auto separator = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (p < text.size()) {
        if (separator(text[p])) {
            ++p;
            continue;
        }
        const std::size_t begin = p;
        while (p < text.size() && !separator(text[p])) {
            ++p;
        }
        // The whole run is consumed but at most 255 bytes are kept, so the rest of a long run
        // never starts a token.
        tokens.push_back(text.substr(begin, std::min<std::size_t>(p - begin, 255)));
    }
    return tokens;
}

std::string referenceDetails(std::string value, const std::string& ops, const std::string& mnems)
{
    for (char& c : value) {
        // Only a to z are shifted, by 32, so other bytes, including those above 0x7f, stay as they
        // are.
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    if (value.empty()) {
        return "Error in Op";
    }
    std::string record;
    for (const std::string& token : referenceTokens(ops)) {
        // The value must be exactly two bytes, and the first token starting with those two bytes
        // is the record.
        if (value.size() == 2 && token.size() >= 2 && token.compare(0, 2, value) == 0) {
            record = token;
            break;
        }
    }
    // Tokens are never empty, so an empty record means none matched.
    if (record.empty()) {
        return kFiveErrors;
    }
    std::string entry;
    for (const std::string& token : referenceTokens(mnems)) {
        // The entry's first three bytes must equal the record's bytes 2 to 4, which is why a
        // record shorter than five bytes never matches.
        if (record.size() >= 5 && token.size() >= 3 && token.compare(0, 3, record, 2, 3) == 0) {
            entry = token;
            break;
        }
    }
    if (entry.empty()) {
        return kNoEntry;
    }
    std::string mode;
    std::string bytes;
    for (std::size_t p = 5; p < record.size() && record[p] != '@'; ++p) {
        mode += record[p] == '_' ? ' ' : record[p];
    }
    // Without a "#", the bytes field runs to the end of the record.
    const std::size_t hash = std::min(record.find('#'), record.size());
    const std::size_t at = record.find('@');
    // find returns npos when there is no "@", which is larger than hash, so the bytes field stays
    // empty.
    if (at < hash) {
        bytes = record.substr(at + 1, hash - at - 1);
    }
    std::string description;
    bool pending = false;
    for (std::size_t p = 3; p < entry.size() && entry[p] != '%'; ++p) {
        if (entry[p] == '_') {
            description += pending ? "\r\n" : " ";
            pending = false;
        } else {
            description += entry[p];
        }
        // The flag is set after the byte at the position is handled, so a "_" exactly at position
        // 50 is still a blank.
        pending = pending || p % 50 == 0;
    }
    return lines(record.substr(0, 2), record.substr(2, 3), mode, bytes, description);
}

// Random files built from the bytes that matter to the format, some larger
// than one piece the file reader takes at a time, and random values: the
// file lookup, the in-memory table and the plain reading all agree.
TEST(LookupAgreement, RandomFilesAndValues)
{
    // A fixed seed makes every round, and so any failure, repeat exactly.
    std::mt19937 random(20240613);
    // Pieces that make up records and entries, so that matches are common.
    const std::vector<std::string> pieces = {"A9", "A9LDA", "LDA", "a9",   "_",  "__",
                                             "@",  "#",     "%",   " ",    "\n", "\r\n",
                                             "\t", "Mode",  "x",   "\xe9", "9"};
    // Whole pieces are appended, so the text can overshoot size. When anyByte is set, about half
    // the additions are single random bytes instead.
    auto randomText = [&](std::size_t size, bool anyByte) {
        std::string text;
        while (text.size() < size) {
            text += anyByte && random() % 2 ? std::string(1, static_cast<char>(random() & 0xff))
                                            : pieces[random() % pieces.size()];
        }
        return text;
    };
    int found = 0;
    for (int round = 0; round < 60; ++round) {
        FixtureDir dir;
        // One round in four mixes in arbitrary bytes, and one in five uses the larger size.
        const bool anyByte = round % 4 == 3;
        const std::size_t size = round % 5 == 4 ? 40000 : 2000;
        // The size can be zero, which also covers an empty ops.txt.
        const std::string ops = randomText(random() % size, anyByte);
        // Long words of letters stretch tokens across pieces of the file.
        const std::string mnems = "LDA" + randomText(random() % size, anyByte) +
                                  std::string(random() % 600, 'w') + " A9" +
                                  randomText(random() % 300, false);
        dir.write("ops.txt", ops);
        dir.write("mnems.txt", mnems);
        // Each table is loaded once and then answers all thirty values of its round.
        const OpcodeTable table = OpcodeTable::load(dir.path());
        const OpcodeTable inMemory = OpcodeTable::fromContents(ops, mnems);
        for (int i = 0; i < 30; ++i) {
            // The first value of each round is A9, the key the pieces make most likely to be
            // found.
            const std::string value = i == 0 ? "A9" : randomText(random() % 4, anyByte);
            const std::string expected = referenceDetails(value, ops, mnems);
            EXPECT_EQ(op2details(value, dir.path()), expected) << "round " << round;
            EXPECT_EQ(table.details(value), expected) << "round " << round;
            EXPECT_EQ(inMemory.details(value), expected) << "round " << round;
            // Every found result contains CR, and of the error texts only kFiveErrors does, so
            // this counts lookups that reached a description.
            found += expected.find('\r') != std::string::npos && expected != kFiveErrors;
        }
    }
    // Guards against random inputs that only ever produce errors and so would test little.
    EXPECT_GT(found, 100) << "too few lookups got as far as a description";
}

// The default search order: working directory first, then the pair that
// comes with the program.
class SearchOrder : public ::testing::Test {
protected:
    // A fresh folder for each test. The WorkingDirectory inside a test body is destroyed first, so
    // the old working directory is restored before this folder is removed.
    FixtureDir m_cwd;
};

TEST_F(SearchOrder, WorkingDirectoryComesFirst)
{
    m_cwd.write("ops.txt", "A9LDAFromWorkingDirectory@2#");
    m_cwd.write("mnems.txt", "LDAMine%");
    WorkingDirectory inside(m_cwd.path());
    const std::string expected = lines("A9", "LDA", "FromWorkingDirectory", "2", "Mine");
    EXPECT_EQ(op2details("A9"), expected);
    EXPECT_EQ(OpcodeTable::load(std::nullopt).details("A9"), expected);
    // The chosen folder is reported as ".", not as the folder's full path.
    EXPECT_EQ(findDataDir(), std::filesystem::path("."));
}

// The working directory is chosen because of ops.txt alone, and a missing mnems.txt there is
// reported rather than looked for elsewhere.
TEST_F(SearchOrder, WorkingDirectoryOpsWithoutMnems)
{
    m_cwd.write("ops.txt", kOps);
    WorkingDirectory inside(m_cwd.path());
    EXPECT_EQ(op2details("A9"), kMnemsNotOpened);
    EXPECT_EQ(OpcodeTable::load(std::nullopt).details("A9"), kMnemsNotOpened);
}

// When ops.txt is missing, mnems.txt in the working directory is passed over, and the pair that
// comes with the program is used.
TEST_F(SearchOrder, WithoutOpsTheBundledPairIsUsed)
{
    m_cwd.write("mnems.txt", "LDAThis_one_must_not_be_used%");
    WorkingDirectory inside(m_cwd.path());
    const std::optional<std::filesystem::path> dir = findDataDir();
    ASSERT_TRUE(dir);
    EXPECT_NE(*dir, std::filesystem::path("."));
    EXPECT_TRUE(std::filesystem::exists(*dir / "ops.txt"));
    const std::string details = op2details("A9");
    EXPECT_EQ(details, op2details("A9", *dir));
    // rfind with position 0 checks only for a prefix, so the bundled description may be anything.
    EXPECT_EQ(details.rfind("A9\r\nLDA\r\nImmediate\r\n2*\r\n", 0), 0u) << details;
    EXPECT_EQ(details.find("must not"), std::string::npos);
    EXPECT_EQ(OpcodeTable::load(std::nullopt).details("A9"), details);
}

// A folder named ops.txt does not count as a file, so the search moves on.
TEST_F(SearchOrder, OpsFolderInWorkingDirectoryIsPassedOver)
{
    std::filesystem::create_directory(m_cwd.path() / "ops.txt");
    WorkingDirectory inside(m_cwd.path());
    const std::optional<std::filesystem::path> dir = findDataDir();
    ASSERT_TRUE(dir);
    EXPECT_NE(*dir, std::filesystem::path("."));
}

// Even with a full pair in the working directory, a given folder's missing files are reported as
// errors.
TEST_F(SearchOrder, ExplicitFolderLooksNowhereElse)
{
    m_cwd.write("ops.txt", kOps);
    m_cwd.write("mnems.txt", kMnems);
    WorkingDirectory inside(m_cwd.path());
    FixtureDir empty;
    EXPECT_EQ(op2details("A9", empty.path()), kOpsNotOpened);
    EXPECT_EQ(OpcodeTable::load(empty.path()).details("A9"), kOpsNotOpened);
    empty.write("ops.txt", kOps);
    EXPECT_EQ(op2details("A9", empty.path()), kMnemsNotOpened);
    EXPECT_EQ(OpcodeTable::load(empty.path()).details("A9"), kMnemsNotOpened);
}

// load reads the files once, while op2details reads them again on each call. So after ops.txt is
// emptied, only op2details changes its answer.
TEST(OpcodeTableLoad, KeepsWhatItReadWhenTheFilesChange)
{
    FixtureDir dir;
    dir.write("ops.txt", kOps);
    dir.write("mnems.txt", kMnems);
    const OpcodeTable table = OpcodeTable::load(dir.path());
    dir.write("ops.txt", "");
    EXPECT_EQ(table.details("A9"), kA9);
    EXPECT_EQ(op2details("A9", dir.path()), kFiveErrors);
}

} // namespace
} // namespace codeforge
