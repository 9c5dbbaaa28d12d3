// The ROM workspace on synthetic images: placement by the header, a named
// mapping or the one an image without a header is read by; the trace made
// once, only when something needs it, and dropped with the mapping; a trace
// made on another thread taken in only while it still fits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codes/codeparser.h"
#include "tests/rom/testimage.h"
#include "workspace/romworkspace.h"

namespace codeforge::workspace {
namespace {

using testing::ImageSpec;
using testing::makeImage;

/// A 512 KiB HiRom image whose first instruction, at C0:8000, is LDA
/// Absolute (AD).
std::vector<char> hiRomImage()
{
    ImageSpec shape;
    shape.mapping = Mapping::HiRom;
    shape.romSize = 0x80000;
    shape.firstInstruction = 0xAD;
    return makeImage(shape);
}

// The parse is checked without stopping the test, and the failure names the code. The cheat is
// returned either way, so later checks still run.
Cheat cheatOf(std::string_view code)
{
    const ParseResult parsed = parseCode(code);
    EXPECT_TRUE(parsed) << code;
    return parsed.code.cheat;
}

// Only the mapping is set; every other field of the Placement keeps its default.
Placement named(Mapping mapping)
{
    Placement how;
    how.mapping = mapping;
    return how;
}

// Only fallbackMapping is set. The first test shows it is used just for an image without a header.
Placement fallback(Mapping mapping)
{
    Placement how;
    how.fallbackMapping = mapping;
    return how;
}

// Every workspace here is named game.sfc, and a failed open is reported with the workspace's own
// message.
RomWorkspace opened(std::vector<char> bytes, const Placement& how = {})
{
    Result<RomWorkspace> made = RomWorkspace::fromBytes(std::move(bytes), "game.sfc", how);
    EXPECT_TRUE(made) << made.message();
    return std::move(*made);
}

TEST(RomWorkspace, IsPlacedByTheHeaderANamedMappingOrTheFallback)
{
    struct Case {
        std::string name;
        std::vector<char> bytes;
        Placement how;
        Mapping mapping;
        std::string warning; ///< how the last warning starts; "" for none
    };
    // 64 KiB of zeros, which the messages below show has no plausible SNES header.
    const std::vector<char> blank(0x10000, '\0');
    const std::vector<Case> cases{
        {"the header's mapping", hiRomImage(), {}, Mapping::HiRom, ""},
        {"a named mapping wins, and the header's is told", hiRomImage(), named(Mapping::LoRom),
         Mapping::LoRom, "LoRom named, but the header says HiRom"},
        {"no header: the fallback, said", blank, fallback(Mapping::ExHiRom), Mapping::ExHiRom,
         "codes are read as ExHiRom, the mapping chosen when the ROM was opened"},
        {"no header, a mapping named: the image's own warning", blank, named(Mapping::LoRom),
         Mapping::LoRom, "no plausible SNES header"},
    };
    for (const Case& c : cases) {
        const RomWorkspace rom = opened(c.bytes, c.how);
        EXPECT_EQ(rom.mapping(), c.mapping) << c.name;
        // Only the last warning is compared, because a headerless image puts its own warning
        // before the placement's.
        const std::string last = rom.warnings().empty() ? std::string() : rom.warnings().back();
        // Only a prefix is compared, since the rest of each warning is free text.
        EXPECT_EQ(last.substr(0, c.warning.size()), c.warning) << c.name;
        // substr(0, 0) matches any warning, so this check is what makes an expected "" mean no
        // warning at all.
        EXPECT_EQ(last.empty(), c.warning.empty()) << c.name;
    }
    // With neither a header nor a named or fallback mapping, opening is refused, and the message
    // lists the four mappings.
    const Result<RomWorkspace> refused = RomWorkspace::fromBytes(blank, "blank.sfc", {});
    ASSERT_FALSE(refused) << "no header and nothing to read it by";
    EXPECT_EQ(refused.message(), "\"blank.sfc\": no plausible SNES header: name its mapping "
                                 "(HiRom, LoRom, ExHiRom or ExLoRom)");
    // A face that names the mapping its own way says how.
    const Result<RomWorkspace> toldHow =
        RomWorkspace::fromBytes(blank, "blank.sfc", {.namedBy = "with --from-mapping"});
    // namedBy replaces the list of mappings at the end of the message.
    ASSERT_FALSE(toldHow);
    EXPECT_EQ(toldHow.message(),
              "\"blank.sfc\": no plausible SNES header: name its mapping with --from-mapping");
}

// An address is past its size when it maps beyond the declared size or beyond the file. For
// example, HiRom C8:0000 is offset 80000, the first byte past 512 KiB, and LoRom C0:8000 is offset
// 200000. Work RAM and registers never count as past.
TEST(RomWorkspace, TellsWhereAnAddressReachesPastItsSize)
{
    // A 512 KiB HiRom header: on a file of 1 MiB (an overdump) and of
    // 256 KiB (cut short); and a file without a header, read as LoRom.
    std::vector<char> overdump = hiRomImage();
    // Zero padding to 1 MiB leaves the declared 512 KiB unchanged.
    overdump.resize(0x100000, '\0');
    std::vector<char> cut = hiRomImage();
    // Cutting to 256 KiB keeps the header, which HiRom places in the first 64 KiB.
    cut.resize(0x40000);
    struct Case {
        const char* name;
        // A reference is enough, because the vectors above outlive cases.
        const std::vector<char>& bytes;
        Placement how;
        std::uint32_t address;
        bool past;
    };
    const std::vector<char> blank(0x10000, '\0');
    const std::vector<Case> cases{
        {"inside both", overdump, {}, 0xC7FFFF, false},
        {"past the size declared", overdump, {}, 0xC80000, true},
        {"past the end of the file", cut, {}, 0xC40000, true},
        {"past both", cut, {}, 0xC80000, true},
        {"work RAM", cut, {}, 0x7E0DBE, false},
        {"a register", cut, {}, 0x002100, false},
        {"the same bank read as LoRom", cut, named(Mapping::LoRom), 0xC08000, true},
        {"no header: inside the file", blank, named(Mapping::LoRom), 0x01FFFF, false},
        {"no header: past its end", blank, named(Mapping::LoRom), 0x028000, true},
    };
    for (const Case& c : cases) {
        // LoRom 01:FFFF is offset 0xFFFF, the last byte of the 64 KiB blank image, while 02:8000
        // is offset 0x10000, one past it.
        EXPECT_EQ(opened(c.bytes, c.how).pastItsSize(c.address), c.past) << c.name;
    }
}

TEST(RomWorkspace, TellsTheWarningsOfItsPlacementApartFromTheImagesOwn)
{
    // No header: the image says so itself; the fallback is the placement's.
    RomWorkspace headerless = opened(std::vector<char>(0x10000, '\0'), fallback(Mapping::HiRom));
    // The two warnings are the image's "no plausible SNES header" and the fallback's notice.
    ASSERT_EQ(headerless.warnings().size(), 2U);
    EXPECT_EQ(headerless.placementWarnings(),
              std::vector<std::string>{
                  "codes are read as HiRom, the mapping chosen when the ROM was opened"});
    // Naming a mapping replaces only the placement's warning; the image's own warning stays.
    ASSERT_TRUE(headerless.place(Mapping::ExLoRom));
    EXPECT_EQ(headerless.warnings().size(), 1U) << "the image's own stays";
    EXPECT_TRUE(headerless.placementWarnings().empty());

    // A file 100 bytes too long warns of its size (and more); a mapping and
    // a speed named against the header add their own.
    std::vector<char> padded = hiRomImage();
    // 512 KiB plus 100 bytes is 524388 bytes, the size the first warning names.
    padded.resize(padded.size() + 100, '\0');
    RomWorkspace rom = opened(padded);
    const std::vector<std::string> own = rom.warnings();
    ASSERT_FALSE(own.empty());
    // rfind with position 0 returning 0 is a starts-with test.
    EXPECT_EQ(own.front().rfind("the file size (524388 bytes)", 0), 0U) << own.front();
    EXPECT_TRUE(rom.placementWarnings().empty());
    ASSERT_TRUE(rom.place(Mapping::LoRom, Speed::FastRom));
    EXPECT_EQ(rom.mapping(), Mapping::LoRom);
    EXPECT_EQ(rom.speed(), Speed::FastRom);
    const std::vector<std::string> placed{"LoRom named, but the header says HiRom",
                                          "FastRom named, but the header says SlowRom"};
    EXPECT_EQ(rom.placementWarnings(), placed);
    std::vector<std::string> all = own;
    all.insert(all.end(), placed.begin(), placed.end());
    // warnings() is the image's own warnings followed by the placement's, in that order.
    EXPECT_EQ(rom.warnings(), all);
    // Naming neither mapping nor speed returns to what the header says and clears the placement
    // warnings.
    ASSERT_TRUE(rom.place(std::nullopt, std::nullopt));
    EXPECT_EQ(rom.mapping(), Mapping::HiRom);
    EXPECT_EQ(rom.speed(), Speed::SlowRom);
    EXPECT_TRUE(rom.placementWarnings().empty());

    const Result<void> refused = headerless.place(std::nullopt, Speed::FastRom);
    // The fallback given at opening is not used again here, so naming no mapping on a headerless
    // image is refused.
    EXPECT_FALSE(refused) << "no header and no mapping named";
    EXPECT_EQ(headerless.mapping(), Mapping::ExLoRom) << "kept as it was";
}

TEST(RomWorkspace, NamesEveryFailureOfBytesAsItIsTold)
{
    struct Case {
        std::string name;
        std::vector<char> bytes;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no image at all", std::vector<char>(100, 'x'),
         "standard input: not a ROM image: 100 bytes"},
        {"no header and nothing to read it by", std::vector<char>(0x10000, '\0'),
         "standard input: no plausible SNES header"},
    };
    for (const Case& c : cases) {
        const Result<RomWorkspace> refused =
            RomWorkspace::fromBytes(c.bytes, "-", "standard input", {});
        ASSERT_FALSE(refused) << c.name;
        EXPECT_EQ(refused.message().substr(0, c.message.size()), c.message) << c.name;
    }
    const Result<RomWorkspace> opened =
        RomWorkspace::fromBytes(hiRomImage(), "-", "standard input", {});
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_EQ(opened->path(), "-");
}

TEST(RomWorkspace, TracesOnlyWhenACodeReachesItsRom)
{
    RomWorkspace rom = opened(hiRomImage());
    EXPECT_FALSE(rom.traced());
    // A work RAM code needs no trace; a ROM code's instruction does.
    EXPECT_EQ(rom.lookUp(cheatOf("7E0DBE09"), {}).context, "");
    EXPECT_FALSE(rom.traced()) << "a RAM code traced the image";
    EXPECT_EQ(rom.lookUp(cheatOf("3C6D-7DDD"), {}, false).context, "");
    EXPECT_FALSE(rom.traced()) << "asked not to trace";
    // Only a code that reaches ROM makes the trace, and its context names the LDA the image starts
    // with.
    EXPECT_NE(rom.lookUp(cheatOf("3C6D-7DDD"), {}).context.find("Opcode of LDA"),
              std::string::npos);
    ASSERT_TRUE(rom.traced());
    const disasm::CodeMap* first = rom.traced().get();
    // code() returns the trace already made instead of tracing again.
    EXPECT_EQ(&rom.code(), first) << "traced once";

    // The same mapping named again keeps the trace; another drops it.
    ASSERT_TRUE(rom.place(Mapping::HiRom));
    EXPECT_EQ(rom.traced().get(), first);
    // Another mapping drops the trace, since its addresses no longer hold.
    ASSERT_TRUE(rom.place(Mapping::LoRom));
    EXPECT_FALSE(rom.traced());
    EXPECT_TRUE(rom.lookUp(cheatOf("3C6D-7DDD"), {}).pastEnd)
        << "C0:8000 in LoRom is ROM offset 200000, past this 512 KiB image";
}

TEST(RomWorkspace, ACompareByteThatDoesNotMatchLeavesTheInstructionAsItIs)
{
    const RomWorkspace rom = opened(hiRomImage());
    // The compare byte 12 differs from the AD at C0:8000, so the code changes nothing.
    const report::ReplacedByte byte = rom.lookUp(cheatOf("C08000=12?EA"), {});
    EXPECT_FALSE(byte.changes);
    EXPECT_NE(byte.context.find("the code leaves it as it is"), std::string::npos) << byte.context;
    EXPECT_NE(rom.lookUp(cheatOf("C08000=AD?EA"), {}).context.find("the code makes it NOP"),
              std::string::npos);
}

TEST(RomWorkspace, TakesATraceMadeElsewhereOnlyWhileItFits)
{
    RomWorkspace rom = opened(hiRomImage());
    // The job is a callable that captures the HiRom placement; each call makes a trace by that
    // placement.
    const auto byHiRom = rom.traceJob();
    ASSERT_TRUE(rom.place(Mapping::LoRom));
    // The trace was made by HiRom while the codes are now read as LoRom, so it is not taken in.
    rom.adoptTrace(byHiRom());
    EXPECT_FALSE(rom.traced()) << "made by the mapping the codes were read by before";
    // Naming no mapping returns to the header's HiRom, so the same job's trace fits again.
    ASSERT_TRUE(rom.place(std::nullopt));
    rom.adoptTrace(byHiRom());
    ASSERT_TRUE(rom.traced());
    EXPECT_EQ(rom.traced()->mapping(), Mapping::HiRom);
}

TEST(RomWorkspace, CarriesACodeToAnotherImageByThatImagesMapping)
{
    struct Case {
        std::string name;
        std::string code;
        Placement other;
        std::string carried; ///< "" when there is none
        std::optional<std::uint32_t> toOffset;
    };
    const std::vector<Case> cases{
        {"a work RAM code kept", "7E0DBE09", {}, "7E0DBE09", std::nullopt},
        {"the copier header of the other counted", "C08000:EA", {}, "C08000:EA", 0x8200},
        {"written in the code's own form", "3C6D-7DDD", {}, "3C6D-7DDD", 0x8200},
        {"the place read by the other's mapping", "C08000:EA", named(Mapping::LoRom), "018000:EA",
         0x8200},
        {"a code past the end of the image", "FF8000:EA", {}, "", std::nullopt},
    };
    const RomWorkspace from = opened(hiRomImage());
    ImageSpec shape;
    shape.mapping = Mapping::HiRom;
    shape.romSize = 0x80000;
    shape.firstInstruction = 0xAD;
    // The target differs only by a 512-byte copier header, so file offset 8000 in the source
    // becomes 8200 in the target.
    shape.copierHeader = true;
    for (const Case& c : cases) {
        // A fresh target is opened per case, because each case may place it by another mapping.
        const RomWorkspace to = opened(makeImage(shape), c.other);
        // A HiRom address past the end, such as FF:8000 at offset 3F8000 in a 512 KiB image, has
        // nowhere to go in the target, so no code is carried.
        const report::PortedCode ported = from.portCode(c.code, to);
        EXPECT_EQ(ported.code.value_or(""), c.carried) << c.name << ": " << ported.note;
        EXPECT_EQ(ported.ported, !c.carried.empty()) << c.name;
        EXPECT_EQ(ported.toOffset, c.toOffset) << c.name;
    }
}

TEST(RomWorkspace, AppliesCodesByItsMapping)
{
    const RomWorkspace rom = opened(hiRomImage());
    report::CollectedCodes codes;
    report::collectCodes("3C6D-7DDD+7E0DBE09", 0, codes);
    // The copy is made with the checksum left as it is.
    const report::RomPatch copy = rom.apply(codes, PatchKind::Copy, false);
    ASSERT_TRUE(copy) << copy.message();
    EXPECT_EQ(copy.applied->appliedCount, 1U) << "the RAM code is skipped";
    // HiRom C0:8000 is file offset 8000 in an image without a copier header, where the NOP byte EA
    // is written.
    EXPECT_EQ(static_cast<unsigned char>((*copy.file)[0x8000]), 0xEAU);
    // With no codes, no file is written and the patch reports failure.
    EXPECT_FALSE(rom.apply({}, PatchKind::Ips, false)) << "no code: no file";
}

} // namespace
} // namespace codeforge::workspace
