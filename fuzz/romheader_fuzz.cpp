// Any bytes as a ROM image: reading never crashes, and the report, the byte
// lookups and a patched copy agree with the bytes. Half the inputs are whole
// files; the other half describe a large image in a few bytes (its size, a
// fill, 80 bytes at each header place, and single bytes poked anywhere), so
// that the header places of 4 MiB images are reached from small inputs.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "rom/apply.h"
#include "rom/romimage.h"

namespace {

using namespace codeforge;

// Every property below goes through this; a false one aborts, and the fuzzer keeps that input as a
// crash.
void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

// Small sizes, some no power of two; the two largest reach the ExLoRom and
// ExHiRom places.
constexpr std::array<std::size_t, 8> kSizes{0x8000,  0x10000, 0x18000,  0x20000,
                                            0x28000, 0x40000, 0x408000, 0x410000};
// These are index-matched with kMappings: checkReport requires candidate i to have kMappings[i]
// and kPlaces[i], so both arrays keep this order.
constexpr std::array<std::size_t, 4> kPlaces{0x7FC0, 0xFFC0, 0x407FC0, 0x40FFC0};
constexpr std::array kMappings{Mapping::LoRom, Mapping::HiRom, Mapping::ExLoRom, Mapping::ExHiRom};

std::vector<char> describedImage(FuzzedDataProvider& in)
{
    // A 512-byte copier header shifts every header place in the file, for example 0x7FC0 to
    // 0x81C0.
    const std::size_t copier = in.ConsumeBool() ? 512 : 0;
    std::size_t size = kSizes[in.ConsumeIntegralInRange<std::size_t>(0, kSizes.size() - 1)];
    // Odd sizes such as 0x8000 + 700 come from this optional tail of up to 1023 bytes.
    size += in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(0, 1023) : 0;
    const auto fill = in.ConsumeIntegral<std::uint8_t>();
    std::vector<char> file(copier + size, static_cast<char>(fill));
    for (const std::size_t place : kPlaces) {
        // The 16 extended bytes, the header, the vectors.
        const std::vector<std::uint8_t> header = in.ConsumeBytes<std::uint8_t>(0x50);
        // Bytes are taken for every place even when the place lies past the file, so later input
        // keeps its meaning whatever the size. Writing starts 0x10 before the place and stops at
        // the file's end; with 0x8000 bytes and no copier header, nothing lands at 0xFFC0.
        for (std::size_t i = 0; i < header.size() && copier + place - 0x10 + i < file.size(); ++i) {
            file[copier + place - 0x10 + i] = static_cast<char>(header[i]);
        }
    }
    while (in.remaining_bytes() >= 4) {
        // The file holds at least 0x8000 bytes here, so the divisor is never zero.
        const auto at = in.ConsumeIntegral<std::uint32_t>() % file.size();
        file[at] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
    }
    return file;
}

void checkReport(const RomImage& image)
{
    const RomReport& report = image.report();
    const std::span<const char> bytes = image.bytes();
    check(report.fileSize == bytes.size());
    // The report's flag is true exactly when the image counted a header of kCopierHeaderSize
    // bytes.
    check(report.copierHeader == (image.copierHeaderSize() == kCopierHeaderSize));
    check(report.romSize == image.rom().size() && report.romSize >= kMinRomSize);
    for (std::size_t i = 0; i < report.candidates.size(); ++i) {
        const HeaderCandidate& candidate = report.candidates[i];
        check(candidate.mapping == kMappings[i] && candidate.place == kPlaces[i]);
        // A candidate is present only when its whole 0x40-byte header fits in the ROM; an absent
        // one must score 0 and be implausible.
        check(candidate.present == (candidate.place + 0x40 <= report.romSize));
        check(candidate.present || (candidate.score == 0 && !candidate.plausible));
    }
    check(report.headerFound == image.detectedMapping().has_value());
    if (!report.headerFound) {
        // With no header, a warning must explain it and there is nothing to describe. The later
        // checks read the header, so they are skipped.
        check(!image.warnings().empty());
        check(describeCartridge(report).empty());
        return;
    }
    // A chip's map (SA-1, ...) keeps its header at a plain mapping's place.
    const HeaderCandidate& winner =
        report.candidates[static_cast<std::size_t>(headerMappingOf(report.mapping))];
    // The winner must be plausible and hold the best score among plausible candidates; ties are
    // allowed by the <= below.
    check(winner.plausible && winner.score == report.score && winner.place == report.headerPlace);
    for (const HeaderCandidate& candidate : report.candidates) {
        check(!candidate.plausible || candidate.score <= report.score);
    }
    check(!report.runnerUp || *report.runnerUp != report.mapping);
    // A ROM place becomes a file offset by adding the copier header, for example 0x7FC0 + 512 =
    // 0x81C0.
    check(report.headerOffset == report.headerPlace + image.copierHeaderSize());
    check(report.headerOffset + 0x40 <= bytes.size());
    // The map mode is the header byte at 0x15, and its bit 0x10 is the fast-ROM flag.
    check(report.mapMode == static_cast<std::uint8_t>(bytes[report.headerOffset + 0x15]));
    check(report.fastRom == ((report.mapMode & 0x10) != 0));
    check(report.title.size() <= 21);
    // A valid checksum must pair with its complement (XOR 0xFFFF) and equal the computed sum.
    check(!report.checksumValid || ((report.checksum ^ report.complement) == 0xFFFF &&
                                    report.checksum == report.computedChecksum));
    check(report.addressesCovered == report.notCoveredReason.empty());
    check(!describeCartridge(report).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool described = in.ConsumeBool();
    // These are taken before the image, so up to 24 bytes give six four-byte lookups; short inputs
    // give fewer.
    const auto lookups = in.ConsumeBytes<std::uint8_t>(24);
    std::vector<char> file;
    if (described) {
        file = describedImage(in);
    } else {
        // Undescribed inputs are the whole file as given, of any size including zero.
        const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
        file.assign(rest.begin(), rest.end());
    }
    const std::size_t fileSize = file.size();
    const RomLoadResult loaded = romImageFromBytes(std::move(file));
    if (!loaded) {
        // A failure carries a message and a kind. Empty is allowed only for a zero-byte file, and
        // Truncated only below kMinRomSize + 512.
        check(!loaded.message().empty() && failureOf(loaded) != RomLoadFailure::None);
        check(failureOf(loaded) != RomLoadFailure::Empty || fileSize == 0);
        check(failureOf(loaded) != RomLoadFailure::Truncated || fileSize < kMinRomSize + 512);
        return 0;
    }
    check(loaded.message().empty() && fileSize >= kMinRomSize);
    const RomImage& image = *loaded;
    checkReport(image);

    // Byte lookups: a byte is the file's own; a file offset past the end has none.
    std::vector<LabeledCheat> cheats;
    for (std::size_t i = 0; i + 4 <= lookups.size(); i += 4) {
        // Three bytes form a 24-bit address, high byte first: 0x80, 0x12, 0x34 give 0x801234. The
        // fourth byte's low two bits pick the mapping.
        const std::uint32_t address = static_cast<std::uint32_t>(lookups[i] << 16) |
                                      static_cast<std::uint32_t>(lookups[i + 1] << 8) |
                                      lookups[i + 2];
        const auto mapping = kMappings[lookups[i + 3] & 3];
        const RomByte byte = image.byteAt(address, mapping);
        // A byte has a value exactly when no reason is given. Otherwise it is either past the end
        // of a ROM region or not in ROM at all.
        check(byte.reason.empty() == byte.value.has_value());
        if (byte.value) {
            check(byte.fileOffset < fileSize &&
                  *byte.value == static_cast<std::uint8_t>(image.bytes()[byte.fileOffset]));
        } else if (byte.missing == NoRomByte::PastEnd) {
            check(byte.fileOffset >= fileSize && byte.target.region == Region::Rom);
        } else {
            check(byte.missing == NoRomByte::NotRom && byte.target.region != Region::Rom);
        }
        Cheat cheat{address, lookups[i + 3], std::nullopt};
        // Bit 2 of the fourth byte adds a compare value taken from the address's first byte.
        if ((lookups[i + 3] & 4) != 0) {
            cheat.compare = lookups[i];
        }
        cheats.push_back({"code", cheat});
    }

    // A patched copy: same size, changed only where an applied code is.
    ApplyOptions options;
    // Patching uses the first lookup's mapping bits, or LoRom when there are no lookups.
    options.mapping = kMappings[lookups.empty() ? 0 : lookups[0] & 3];
    const ApplyResult applyResult = applyCheats(image, cheats, options);
    check(applyResult.ok());
    const AppliedCheats& result = *applyResult;
    check(result.bytes.size() == fileSize);
    check(result.codes.size() == cheats.size());
    // Each row with a file offset writes back its old byte. Afterwards the copy must equal the
    // original, so the patch changed bytes only at those offsets.
    std::vector<char> restored = result.bytes;
    std::size_t applied = 0;
    for (const AppliedCode& row : result.codes) {
        if (row.applied()) {
            ++applied;
            check(row.fileOffset.has_value() && *row.fileOffset < fileSize);
            check(static_cast<std::uint8_t>(result.bytes[*row.fileOffset]) == row.newByte);
        }
        check(row.fileOffset.has_value() == row.oldByte.has_value());
        if (row.fileOffset) {
            check(*row.oldByte == static_cast<std::uint8_t>(image.bytes()[*row.fileOffset]));
            restored[*row.fileOffset] = image.bytes()[*row.fileOffset];
        }
    }
    // The stored count must match the rows that report being applied.
    check(applied == result.appliedCount);
    check(std::ranges::equal(restored, image.bytes()));
    return 0;
}
