// Every output of codeforge-cli over our fixtures and the corpus, compared
// byte for byte with a manifest recorded earlier: standard output, standard
// error, the exit status and every file a command writes, a length and a
// 64-bit FNV-1a hash each. A change that moves code between layers must leave
// every line of the manifest as it stands.
//
//   codeforge-golden check|record MANIFEST SET [--dump DIR]
//
// SET is "fixtures" (cheat files, codes and ROM images of our own) or
// "corpus" (../shared/corpus; skipped with a message when it is absent).
// --dump writes each case's outputs to DIR, to compare two builds with diff.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "tests/cheatfiles/fixtures.h"
#include "tests/rom/testimage.h"

namespace fs = std::filesystem;
using codeforge::Mapping;

namespace {

// Returns a fingerprint of the bytes as "length:hash", where the hash is 64-bit FNV-1a written as
// 16 lowercase hex digits. A 5-byte output gives "5:" followed by its hash. An empty output gives
// "0:" followed by the offset basis, because the loop never runs.
std::string fnv(std::string_view bytes)
{
    // The 64-bit FNV offset basis. Each byte is XORed in before the multiply by the FNV prime;
    // that order is what makes this FNV-1a rather than FNV-1.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // The cast through unsigned char makes a byte such as 0xE9 XOR in as 233. Without it, a
        // signed char would sign-extend and flip the upper 56 bits as well, giving different
        // hashes on platforms where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    // Sixteen digits plus the terminator. The zero padding keeps every hash the same width, so
    // manifest lines compare as plain text.
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(hash));
    // The length is placed before the hash, so a reader of a DIFFERS line can see at once whether
    // an output grew or shrank.
    return std::to_string(bytes.size()) + ":" + text.data();
}

/// The parts joined by blanks: a case's name.
std::string words(std::initializer_list<std::string_view> parts)
{
    // A blank is added only once something is already joined, so {"a", "b"} gives "a b". An empty
    // first part adds nothing, but {"a", "", "b"} gives "a  b" with two blanks.
    std::string joined;
    for (const std::string_view part : parts) {
        joined += joined.empty() ? "" : " ";
        joined += part;
    }
    return joined;
}

// Reads the file in binary, so CR LF and other bytes come back exactly as written. An unopened
// file gives an empty string rather than an error.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Binary mode stops newline translation, so the bytes on disk match what the hashes and the CLI
// see.
void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// makeImage builds the image bytes from the spec; they are written unchanged under the given name
// in the current folder.
void writeImage(const fs::path& path, const codeforge::testing::ImageSpec& shape)
{
    const std::vector<char> bytes = codeforge::testing::makeImage(shape);
    writeFile(path, std::string_view(bytes.data(), bytes.size()));
}

/// One run of the CLI: its arguments, standard input, and the files it may
/// write (read back, then removed).
struct Case {
    // input and outputs have defaults, so brace lists such as {"help", {"--help"}} stand for a run
    // with no standard input and no files to collect.
    Case(std::string name_, std::vector<std::string> args_, std::string input_ = {},
         std::vector<std::string> outputs_ = {})
        : name(std::move(name_)), args(std::move(args_)), input(std::move(input_)),
          outputs(std::move(outputs_))
    {
    }
    std::string name;
    // These are passed to cli::run as they are. Every case here starts them with the subcommand,
    // or with an option such as --help.
    std::vector<std::string> args;
    std::string input;
    // These are paths relative to the work folder. Their order fixes the order of the hashes at
    // the end of the manifest line.
    std::vector<std::string> outputs;
};

struct Outcome {
    // The value cli::run returns, recorded as a number in the manifest.
    int status = 0;
    std::string out;
    std::string err;
    std::vector<std::string> files; ///< the bytes of each output, "(none)" when not written
};

// Runs the CLI in the same process. String streams stand in for standard input, output and error,
// so nothing reaches the real console and both streams can be hashed.
Outcome runCase(const Case& c)
{
    std::istringstream in(c.input);
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = codeforge::cli::run(c.args, in, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    // Each listed output is read and then removed, in the order listed. Several cases name the
    // same file (for example "patched.sfc" for every image), so removing it keeps one case from
    // picking up another case's copy.
    for (const std::string& name : c.outputs) {
        if (fs::exists(name)) {
            outcome.files.push_back(readFile(name));
            fs::remove(name);
        } else {
            // A file that was not written is still hashed, as this marker, so the line keeps one
            // field per listed output.
            outcome.files.emplace_back("(none)");
        }
    }
    return outcome;
}

// Builds the tab-separated manifest line: name, status, output hash, error hash, then one hash per
// listed file. A case with no outputs gives four fields. main matches lines by the text before the
// first tab, so a case name must not contain a tab.
std::string manifestLine(const Case& c, const Outcome& o)
{
    std::string line =
        c.name + "\t" + std::to_string(o.status) + "\t" + fnv(o.out) + "\t" + fnv(o.err);
    for (const std::string& file : o.files) {
        line += "\t" + fnv(file);
    }
    return line;
}

// --- the inputs ------------------------------------------------------------

/// Codes of every form, good and bad, with several on a line.
const std::string kCodes = "3C6D-7DDD\n"
                           "DD62-3B1D\n"
                           "3c6d-7ddd\n"
                           "7E0DBE09\n"
                           "7E0DBE:09\n"
                           "C08000=EA\n"
                           "00A1E3=12?02\n"
                           "00A1E3?12:02\n"
                           "808000/EA\n"
                           "808000/12/EA\n"
                           "C2C1-4A9C+7E0DBF09, 7E0DBE09;DD62-3B1D\n"
                           "\n"
                           "  C08000:EA  \n"
                           "7E0DBF??\n"
                           "XX\n"
                           "O1234567\n"
                           "3C6D7DDD\n"
                           "12345\n"
                           "ZZZZ-ZZZZ\n"
                           "002100:0F\n"
                           "700000:01\n"
                           "F00000:01\n"
                           "400000:EA\n"
                           "C00000:EA\n"
                           "808000:EA\n"
                           "008000:EA\n"
                           "FFFFFF:EA\n"
                           "3E8000:EA\n"
                           "BF8000:EA\n"
                           "\xEF\xBB\xBF"
                           "3C6D-7DDD\n"
                           "\xff\xfe junk\r\n"
                           "7E0DBE09\r\n"
                           "caf\xc3\xa9\n";

// Encode input, one address and value per line. It covers tab and extra spacing, a split value,
// non-hex digits, a missing value, and numbers too wide for an address or a byte.
const std::string kAddressValues = "8200 EA\n"
                                   "8200\tEA\n"
                                   "200 00\n"
                                   "100 EA\n"
                                   "1405D5 00\n"
                                   "  8200   EA  \n"
                                   "8200 E A\n"
                                   "GGGG EA\n"
                                   "8200\n"
                                   "FFFFFFFF EA\n"
                                   "8200 1FF\n";

// Patch input in ADDRESS=VALUE form. It covers good lines, a missing separator, a missing address
// or value, non-hex digits, spaces around '=' and a high address.
const std::string kPatchLines = "8000=EA\n1403D5=00\n0=00\n8000EA\n=EA\n8000=\nZZ=EA\n"
                                "FFFFFF=FF\n8000 = EA\n";

// Returns every byte 00 to FF as two uppercase hex digits, one per line, followed by four lines
// that are not plain bytes: "G0", an empty line, "100" and lowercase "ea". That makes 260 lines in
// all.
std::string allValues()
{
    std::string values;
    std::array<char, 4> hex{};
    for (int v = 0; v < 256; ++v) {
        // %02X pads and uppercases, so 10 becomes "0A". The 4-byte buffer holds the two digits and
        // the terminator.
        std::snprintf(hex.data(), hex.size(), "%02X", v);
        values += hex.data();
        values += '\n';
    }
    return values + "G0\n\n100\nea\n";
}

// One request per line for the session command. The JSON keys come in varying orders; the script
// also holds an unknown command, a numeric "code", a line that is not JSON, an empty line and a
// request carrying an id.
const std::string kSessionScript = R"({"cmd":"decode","code":"3C6D-7DDD"})"
                                   "\n"
                                   R"({"rom_type":1,"address":"8200","value":"EA","cmd":"encode"})"
                                   "\n"
                                   R"({"patch":"8000=EA","rom_speed":0,"cmd":"patch"})"
                                   "\n"
                                   R"({"cmd":"reset"})"
                                   "\n"
                                   R"({"cmd":"frobnicate"})"
                                   "\n"
                                   R"({"code":1})"
                                   "\n"
                                   "not json\n"
                                   "\n"
                                   R"({"id":7,"code":"XXXX-XXXX","cmd":"decode"})"
                                   "\n";

/// The ROM images the ROM commands open, made here.
std::vector<std::string> makeImages()
{
    using codeforge::testing::ImageSpec;
    // Returns the names in the order they were made, and the case lists loop over them in that
    // order. The files land in the current folder, which main has already set to the work folder.
    std::vector<std::string> names;
    const auto add = [&names](const std::string& name, const ImageSpec& shape) {
        writeImage(name, shape);
        names.push_back(name);
    };
    // Later cases refer to "lorom.sfc" and "hirom-fast.smc" by name, so these names must stay as
    // they are.
    add("lorom.sfc", ImageSpec{});
    ImageSpec hirom;
    hirom.mapping = Mapping::HiRom;
    hirom.romSize = 0x100000;
    hirom.copierHeader = true;
    hirom.fastRom = true;
    add("hirom-fast.smc", hirom);
    ImageSpec exhirom;
    exhirom.mapping = Mapping::ExHiRom;
    exhirom.romSize = 0x600000;
    add("exhirom.sfc", exhirom);
    ImageSpec badSum;
    badSum.badChecksum = true;
    badSum.romSize = 0x60000;
    add("badsum.sfc", badSum);
    ImageSpec chip;
    chip.mapping = Mapping::HiRom;
    chip.romSize = 0x200000;
    chip.cartridgeType = 0x35;
    chip.chipSubtype = 0x02;
    add("chip.sfc", chip);
    // 0x40000 (262144) zero bytes: an image of a plausible size that holds no header. "tiny.sfc"
    // below is nine bytes of text.
    writeFile("noheader.sfc", std::string(0x40000, '\0'));
    names.emplace_back("noheader.sfc");
    writeFile("tiny.sfc", "not a ROM");
    names.emplace_back("tiny.sfc");
    return names;
}

// Each of the three formats gets eight batch and argument cases (24 in all). Fixed cases for
// single arguments, the session, option errors and help text follow.
void addFormCases(std::vector<Case>& cases)
{
    const std::string values = allValues();
    // The same inputs go through each output format, so the text, tsv and json renderers are each
    // fixed by their own lines.
    const std::vector<std::string> formats{"text", "tsv", "json"};
    for (const std::string& format : formats) {
        cases.push_back({"decode args " + format,
                         {"decode", "3C6D-7DDD", "DD62-3B1D", "XXXX", "--format", format}});
        cases.push_back(
            {"decode batch " + format, {"decode", "-", "--format", format}, kCodes, {}});
        cases.push_back({"decode batch details " + format,
                         {"decode", "-", "--details", "--format", format},
                         kCodes,
                         {}});
        cases.push_back({"encode batch " + format,
                         {"encode", "-", "--format", format, "--details"},
                         kAddressValues,
                         {}});
        cases.push_back({"encode batch lorom fastrom " + format,
                         {"encode", "-", "--lorom", "--fastrom", "--format", format},
                         kAddressValues,
                         {}});
        cases.push_back({"patch batch " + format,
                         {"patch", "-", "--format", format, "--details"},
                         kPatchLines,
                         {}});
        cases.push_back({"patch batch lorom " + format,
                         {"patch", "-", "--lorom", "--format", format},
                         kPatchLines,
                         {}});
        // Feeds allValues, so the details of every opcode byte, plus the four odd lines, appear in
        // each format.
        cases.push_back({"details batch " + format, {"details", "-", "--format", format}, values});
    }
    cases.push_back({"encode args", {"encode", "8200", "EA"}});
    cases.push_back(
        {"encode args lorom fastrom", {"encode", "8200", "EA", "--lorom", "--fastrom"}});
    cases.push_back({"encode one arg", {"encode", "8200"}});
    cases.push_back({"patch args", {"patch", "8000=EA", "--lorom"}});
    cases.push_back({"details args", {"details", "EA"}});
    cases.push_back({"details bad", {"details", "ZZ"}});
    cases.push_back({"session", {"session"}, kSessionScript, {}});
    // No arguments at all, so the CLI has no subcommand to run.
    cases.push_back({"no command", {}});
    cases.push_back({"help", {"--help"}});
    cases.push_back({"version", {"--version"}});
    cases.push_back({"unknown option", {"decode", "--frobnicate", "3C6D-7DDD"}});
    // Mixes "-" (standard input) with a code given as an argument.
    cases.push_back({"dash among args", {"decode", "-", "3C6D-7DDD"}});
    // Not the commands whose options exclude each other: CLI11 lists the
    // excluded options in an order that differs between runs.
    for (const char* command : {"decode", "details", "rom", "session"}) {
        cases.push_back({std::string(command) + " help", {command, "--help"}});
    }
}

// For each format: six mapping variants, one argument case and one case per image. Then each image
// gets five more cases, and one case uses a ROM that does not exist. With the seven images from
// makeImages that makes 3 × 14 + 35 + 1 = 78 cases.
void addConvertCases(std::vector<Case>& cases, const std::vector<std::string>& images)
{
    const std::vector<std::string> formats{"text", "tsv", "json"};
    // The empty set passes no mapping flag, so convert keeps its default. The --exlorom variant
    // also adds --fastrom.
    const std::vector<std::vector<std::string>> mappings{
        {}, {"--hirom"}, {"--lorom"}, {"--exhirom"}, {"--exlorom", "--fastrom"}, {"--slowrom"}};
    for (const std::string& format : formats) {
        for (const std::vector<std::string>& mapping : mappings) {
            // Each flag is appended to both the name and the arguments, so every variant has its
            // own name. The variant with no flag keeps the bare name, such as "convert batch tsv".
            Case c{"convert batch " + format, {"convert", "-", "--format", format}, kCodes, {}};
            for (const std::string& flag : mapping) {
                c.name += " " + flag;
                c.args.push_back(flag);
            }
            cases.push_back(c);
        }
        cases.push_back(
            {"convert args " + format,
             {"convert", "3C6D-7DDD", "7E0DBE09+7E0DBF09", "", "XX", "--format", format}});
        for (const std::string& image : images) {
            cases.push_back({words({"convert --rom", image, format}),
                             {"convert", "-", "--rom", image, "--format", format},
                             kCodes,
                             {}});
        }
    }
    for (const std::string& image : images) {
        // This case passes no --format, so the ROM paths are fixed in the default output as well.
        cases.push_back({"convert --rom " + image + " --hirom --fastrom",
                         {"convert", "-", "--rom", image, "--hirom", "--fastrom"},
                         kCodes,
                         {}});
        cases.push_back({"decode --rom " + image,
                         {"decode", "-", "--rom", image, "--format", "json"},
                         kCodes,
                         {}});
        cases.push_back({"decode --rom args " + image, {"decode", "3C6D-7DDD", "--rom", image}});
        cases.push_back({"encode --rom " + image + " --lorom",
                         {"encode", "-", "--rom", image, "--lorom", "--details"},
                         kAddressValues,
                         {}});
        cases.push_back({"patch --rom " + image,
                         {"patch", "-", "--rom", image, "--format", "tsv"},
                         kPatchLines,
                         {}});
    }
    // "missing.sfc" is never created, so this fixes the output for a ROM that cannot be opened.
    cases.push_back({"convert --rom missing", {"convert", "3C6D-7DDD", "--rom", "missing.sfc"}});
}

// Adds cases for each cheat file and each of five targets, one per code choice. With everyChoice
// false, only the default (empty) choice and "gg" are kept, which is 2 of the 5.
void addCheatCases(std::vector<Case>& cases, const std::vector<std::string>& cheatFiles,
                   bool everyChoice)
{
    const std::vector<std::string> targets{"retroarch", "snes9x", "snes9x-binary", "bsnes",
                                           "plain"};
    const std::vector<std::string> choices{"", "gg", "par", "raw", "keep"};
    for (const std::string& file : cheatFiles) {
        for (const std::string& target : targets) {
            for (const std::string& choice : choices) {
                if (!everyChoice && !choice.empty() && choice != "gg") {
                    continue;
                }
                // The name uses words() so it matches the arguments, such as "cheats plain.txt
                // --to bsnes". A choice then appends " --codes gg" and so on.
                Case c{words({"cheats", file, "--to", target}), {"cheats", file, "--to", target}};
                if (!choice.empty()) {
                    c.name += " --codes " + choice;
                    c.args.insert(c.args.end(), {"--codes", choice});
                }
                cases.push_back(c);
            }
            // One more case per target that adds --lorom to the gg choice.
            cases.push_back({words({"cheats", file, "--to", target, "--codes gg --lorom"}),
                             {"cheats", file, "--to", target, "--codes", "gg", "--lorom"}});
        }
        // Writes with -o, and the written file is collected as the case's output, then removed.
        cases.push_back({"cheats " + file + " -o",
                         {"cheats", file, "--to", "bsnes", "-o", "written.bml"},
                         {},
                         {"written.bml"}});
        // The same file is fed on standard input through "-"; readFile reads the copy in the work
        // folder.
        cases.push_back({"cheats - " + file, {"cheats", "-", "--to", "plain"}, readFile(file), {}});
    }
}

// For each image: its rom report in text and json, apply in three formats, apply to IPS and to
// BPS, and apply with each cheat file. Four fixed apply and rom error cases follow.
void addRomCases(std::vector<Case>& cases, const std::vector<std::string>& images,
                 const std::vector<std::string>& cheatFiles)
{
    for (const std::string& image : images) {
        cases.push_back({"rom " + image, {"rom", image}});
        cases.push_back({"rom " + image + " json", {"rom", image, "--format", "json"}});
        // Every apply case uses this list. It mixes valid codes of several forms with an invalid
        // "XX" and addresses at the edges of the banks.
        const std::vector<std::string> codes{"C08000:EA", "808000:EA+008001:EA", "7E0DBE09",
                                             "3C6D-7DDD", "00A1E3=12?02",        "XX",
                                             "FFFFFF:00", "C00000:EA",           "008000=78?EA"};
        for (const std::string format : {"text", "tsv", "json"}) {
            // The name reads like the command, for example "apply lorom.sfc -o text". The codes go
            // between the image and the options.
            Case c{words({"apply", image, "-o", format}), {"apply", image}, {}, {"patched.sfc"}};
            c.args.insert(c.args.end(), codes.begin(), codes.end());
            c.args.insert(c.args.end(), {"-o", "patched.sfc", "--format", format});
            cases.push_back(c);
        }
        Case ips{"apply " + image + " --ips --fix-checksum", {"apply", image}, {}, {"out.ips"}};
        ips.args.insert(ips.args.end(), codes.begin(), codes.end());
        ips.args.insert(ips.args.end(), {"--ips", "out.ips", "--fix-checksum"});
        cases.push_back(ips);
        Case bps{"apply " + image + " --bps --lorom", {"apply", image}, {}, {"out.bps"}};
        bps.args.insert(bps.args.end(), codes.begin(), codes.end());
        bps.args.insert(bps.args.end(), {"--bps", "out.bps", "--lorom"});
        cases.push_back(bps);
        for (const std::string& cheats : cheatFiles) {
            // Each cheat path is relative to the work folder; two of the three passed in come from
            // the copied "seeds" folder.
            cases.push_back({words({"apply", image, "--cheats", cheats}),
                             {"apply", image, "--cheats", cheats, "--ips", "cheats.ips"},
                             {},
                             {"cheats.ips"}});
        }
    }
    // Names the input as its own output and collects no files, so only status and messages are
    // fixed.
    cases.push_back(
        {"apply over its input", {"apply", "lorom.sfc", "C08000:EA", "-o", "lorom.sfc"}});
    cases.push_back({"apply no output", {"apply", "lorom.sfc", "C08000:EA"}});
    // Has no codes, but x.sfc is still collected, so whether it gets written is recorded.
    cases.push_back({"apply no codes", {"apply", "lorom.sfc", "-o", "x.sfc"}, {}, {"x.sfc"}});
    cases.push_back({"rom missing", {"rom", "missing.sfc"}});
}

/// Copies the cheat files of a folder into `into`, sorted by name.
std::vector<std::string> copyCheatFiles(const fs::path& from, const std::string& into)
{
    // Only regular files are taken, sorted by full path. The order of directory_iterator is
    // unspecified, and sorting makes the case order, and so the manifest order, the same on every
    // run.
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.is_regular_file()) {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    // create_directories does nothing if the folder already exists.
    fs::create_directories(into);
    std::vector<std::string> names;
    for (const fs::path& path : paths) {
        // The result is a path relative to the current folder, such as "seeds/png.bin", which is
        // also how it appears in case names.
        const std::string name = into + "/" + path.filename().string();
        // Overwrites any copy already there, so a second call into the same folder does not throw.
        fs::copy_file(path, name, fs::copy_options::overwrite_existing);
        names.push_back(name);
    }
    return names;
}

// Writes the four built-in cheat files, adds the seed files and builds the images. The case groups
// are then added in a fixed order, and that order is the order of the manifest.
std::vector<Case> fixtureCases()
{
    namespace t = codeforge::testing;
    writeFile("retroarch.cht", t::kRetroArchFile);
    writeFile("snes9x.cht", t::kSnes9xTextFile);
    writeFile("cheats.bml", t::kBsnesFile);
    writeFile("plain.txt", t::kPlainFile);
    std::vector<std::string> cheatFiles{"retroarch.cht", "snes9x.cht", "cheats.bml", "plain.txt"};
    const std::vector<std::string> seeds =
        copyCheatFiles(fs::path(CODEFORGE_SOURCE_DIR) / "fuzz/seeds/cheatfiles", "seeds");
    cheatFiles.insert(cheatFiles.end(), seeds.begin(), seeds.end());
    const std::vector<std::string> images = makeImages();

    std::vector<Case> cases;
    addFormCases(cases);
    addConvertCases(cases, images);
    // Passes true, so all five code choices run for every cheat file and target.
    addCheatCases(cases, cheatFiles, true);
    cases.push_back({"cheats missing", {"cheats", "missing.cht", "--to", "plain"}});
    // Names the input file as its own output; like "apply over its input", no file is collected.
    cases.push_back({"cheats over its input",
                     {"cheats", "retroarch.cht", "--to", "plain", "-o", "retroarch.cht"}});
    // These paths assume copyCheatFiles has put the seeds under "seeds/", as done above.
    addRomCases(cases, images, {"retroarch.cht", "seeds/snes9x-binary.cht", "seeds/png.bin"});
    return cases;
}

// Builds a smaller set over the corpus: decode and convert of its Game Genie and PAR lists, the
// cheat folder through addCheatCases, and apply to BPS for each cheat file on two images.
std::vector<Case> corpusCases(const fs::path& corpus)
{
    // Read once and given as standard input to several cases. main has already checked that
    // gg_codes.txt exists; a missing par_codes.txt reads as empty.
    const std::string gg = readFile(corpus / "gg_codes.txt");
    const std::string par = readFile(corpus / "par_codes.txt");
    const std::vector<std::string> cheatFiles = copyCheatFiles(corpus / "cht", "cht");
    const std::vector<std::string> images = makeImages();

    std::vector<Case> cases;
    for (const std::string format : {"text", "tsv", "json"}) {
        cases.push_back(
            {"decode gg " + format, {"decode", "-", "--details", "--format", format}, gg});
        cases.push_back({"convert gg " + format, {"convert", "-", "--format", format}, gg});
        cases.push_back({"convert par " + format, {"convert", "-", "--format", format}, par});
        cases.push_back({"convert gg --lorom --fastrom " + format,
                         {"convert", "-", "--lorom", "--fastrom", "--format", format},
                         gg});
    }
    // Only three of the generated images are used with the corpus lists.
    for (const std::string image : {"lorom.sfc", "hirom-fast.smc", "noheader.sfc"}) {
        cases.push_back({"convert gg --rom " + image,
                         {"convert", "-", "--rom", image, "--format", "json"},
                         gg});
        cases.push_back({"convert par --rom " + image,
                         {"convert", "-", "--rom", image, "--format", "tsv"},
                         par});
    }
    addCheatCases(cases, cheatFiles, true);
    for (const std::string& file : cheatFiles) {
        for (const std::string image : {"lorom.sfc", "hirom-fast.smc"}) {
            cases.push_back(
                {words({"apply", image, "--cheats", file}),
                 {"apply", image, "--cheats", file, "--bps", "cheats.bps", "--format", "json"},
                 {},
                 {"cheats.bps"}});
        }
    }
    return cases;
}

// Returns 2, the same status main uses for an unreadable manifest or a duplicate case name.
// Differences give 1.
int usage()
{
    std::cerr << "usage: codeforge-golden check|record MANIFEST fixtures|corpus [--dump DIR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The arguments without the program name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Accepts exactly three arguments, or five when the fourth is "--dump". A "--dump" in any
    // other position is rejected.
    if (args.size() != 3 && !(args.size() == 5 && args[3] == "--dump")) {
        return usage();
    }
    const std::string& mode = args[0];
    // Made absolute before current_path changes below, so a relative MANIFEST or DIR still refers
    // to the caller's folder.
    const fs::path manifest = fs::absolute(args[1]);
    const std::string& set = args[2];
    const std::optional<fs::path> dump =
        args.size() == 5 ? std::optional(fs::absolute(args[4])) : std::nullopt;
    if ((mode != "check" && mode != "record") || (set != "fixtures" && set != "corpus")) {
        return usage();
    }
    const fs::path corpus = CODEFORGE_CORPUS_DIR;
    // A missing corpus prints SKIPPED and returns 0, so the run does not count as a failure.
    if (set == "corpus" && !fs::exists(corpus / "gg_codes.txt")) {
        std::cout << "SKIPPED: no corpus at " << corpus.string() << "\n";
        return 0;
    }

    // Every case runs in a fresh folder that holds the opcode table, so the
    // names the outputs show are the same in every run.
    const fs::path work =
        fs::temp_directory_path() / ("codeforge-golden-" + set + "-" + std::to_string(::getpid()));
    // The pid in the folder name keeps separate runs apart. remove_all first clears anything left
    // under that name.
    fs::remove_all(work);
    fs::create_directories(work);
    // copy_file without options fails if the target exists; the cleared folder guarantees it does
    // not.
    for (const char* name : {"ops.txt", "mnems.txt"}) {
        fs::copy_file(fs::path(CODEFORGE_SOURCE_DIR) / "data" / name, work / name);
    }
    // From here on, every relative path in the cases, and every file the builders write, resolves
    // inside the work folder.
    fs::current_path(work);
    // The cases are built after the change of folder, because building them writes the cheat
    // files, seeds and images into the current folder.
    const std::vector<Case> cases = set == "fixtures" ? fixtureCases() : corpusCases(corpus);

    std::map<std::string, std::string> expected;
    if (mode == "check") {
        std::ifstream file(manifest);
        if (!file) {
            std::cerr << "codeforge-golden: cannot read " << manifest.string() << "\n";
            return 2;
        }
        // The key is the text before the first tab, the case name. A line with no tab uses the
        // whole line as its key, and a repeated name keeps the last line.
        for (std::string line; std::getline(file, line);) {
            expected[line.substr(0, line.find('\t'))] = line;
        }
    }

    std::ostringstream recorded;
    int differences = 0;
    std::map<std::string, int> seen;
    for (const Case& c : cases) {
        // Names are the manifest keys, so two cases with the same name could not both be checked.
        // The run stops with status 2 when it finds one.
        if (++seen[c.name] > 1) {
            std::cerr << "codeforge-golden: two cases named \"" << c.name << "\"\n";
            return 2;
        }
        const Outcome outcome = runCase(c);
        const std::string line = manifestLine(c, outcome);
        recorded << line << "\n";
        if (dump) {
            std::string file;
            // Keeps letters, digits, '.' and '-', and turns everything else into '_'. "convert
            // --rom lorom.sfc text" becomes "convert_--rom_lorom.sfc_text".
            for (const char ch : c.name) {
                file += std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '.' || ch == '-'
                            ? ch
                            : '_';
            }
            const fs::path base = *dump / file;
            fs::create_directories(*dump);
            writeFile(base.string() + ".out", outcome.out);
            // The status is appended to the .err file, so one diff of two dump folders also shows
            // a changed exit code.
            writeFile(base.string() + ".err",
                      outcome.err + "status " + std::to_string(outcome.status) + "\n");
            for (std::size_t i = 0; i < outcome.files.size(); ++i) {
                // Output files are numbered by their position in the case's outputs list: .file0,
                // .file1 and so on.
                writeFile(base.string() + ".file" + std::to_string(i), outcome.files[i]);
            }
        }
        if (mode == "check") {
            const auto found = expected.find(c.name);
            if (found == expected.end()) {
                // A case with no manifest line counts as a difference until the manifest is
                // recorded again.
                std::cout << "NEW CASE (record it): " << line << "\n";
                ++differences;
            } else if (found->second != line) {
                std::cout << "DIFFERS: " << c.name << "\n  expected " << found->second
                          << "\n  now      " << line << "\n";
                ++differences;
            }
            // Erasing each matched name leaves, after the loop, only manifest lines that no case
            // produced.
            expected.erase(c.name);
        }
    }
    // Moves out of the work folder first, so it is not the process's current directory while it is
    // removed.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    // In record mode expected was never filled, so nothing prints here.
    for (const auto& [name, line] : expected) {
        std::cout << "CASE GONE: " << line << "\n";
        ++differences;
    }
    if (mode == "record") {
        // Replaces the manifest with every line of this run, in case order. The run returns 1 if
        // the stream failed.
        std::ofstream file(manifest, std::ios::binary);
        file << recorded.str();
        std::cout << cases.size() << " cases recorded in " << manifest.string() << "\n";
        return file ? 0 : 1;
    }
    std::cout << cases.size() << " cases, " << differences << " differ\n";
    // Returns 0 only when nothing is new, changed or gone.
    return differences == 0 ? 0 : 1;
}
