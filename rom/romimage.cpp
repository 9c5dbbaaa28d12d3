/*
 * Reads a file whole, decides whether it starts with a 512-byte copier header, reads the internal
 * header through readRomHeader and turns the findings into warnings, all through
 * RomImageMaker::make, which both loadRomImage and romImageFromBytes reach. Bus addresses become
 * file bytes through busTarget, with the copier header's size added to every ROM offset. placeRom
 * then weighs a mapping and speed the user names against the detected ones for later use of the
 * image.
 */
#include "rom/romimage.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>

#include "files/files.h"
#include "rom/offsettext.h"

namespace codeforge {

namespace {

std::string quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

// Picks the largest unit that divides evenly: 0x300000 gives "3 MiB", 1536 gives "1536 bytes", and
// 0 gives "0 MiB".
std::string sizeText(std::size_t bytes)
{
    if (bytes % (1 << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    if (bytes % 1024 == 0) {
        return std::to_string(bytes >> 10) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

bool signatureAt(std::span<const char> bytes, std::size_t at, std::string_view signature)
{
    // The size test comes first so that memcmp never reads past the span; the two-byte signature's
    // size is its string_view length, not up to a NUL.
    return bytes.size() >= at + signature.size() &&
           std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

/// What the first 512 bytes of a file say about being a copier header.
bool looksLikeCopierHeader(std::span<const char> file)
{
    // A file shorter than 512 bytes cannot hold a copier header, and the later reads of bytes
    // 0-511 need them.
    if (file.size() < kCopierHeaderSize) {
        return false;
    }
    if (signatureAt(file, 8, "\xAA\xBB") || signatureAt(file, 0, "GAME DOCTOR SF 3")) {
        return true;
    }
    // The block count is little-endian in bytes 0-1.
    const auto blocks = static_cast<std::size_t>(static_cast<unsigned char>(file[0]) |
                                                 (static_cast<unsigned char>(file[1]) << 8));
    const std::size_t rest = file.size() - kCopierHeaderSize;
    constexpr std::size_t kBlock = 8192;
    // The count may match the rest rounded down or up: a rest of 0x100200 bytes accepts 128 or 129
    // blocks. A zero count never matches.
    const bool countFits =
        blocks != 0 && (blocks == rest / kBlock || blocks == (rest + kBlock - 1) / kBlock);
    // Bytes 2-3 are not checked; bytes 4 to 511 must all be zero.
    const auto tail = file.subspan(4, kCopierHeaderSize - 4);
    return countFits && std::ranges::all_of(tail, [](char c) { return c == 0; });
}

// The highest score among plausible candidates, or -1000 when none is plausible, so that any
// plausible reading beats one with none and two readings with none tie.
int bestScore(const RomReport& report)
{
    int best = 0;
    bool any = false;
    for (const HeaderCandidate& candidate : report.candidates) {
        if (candidate.plausible && (!any || candidate.score > best)) {
            best = candidate.score;
            any = true;
        }
    }
    return any ? best : -1000;
}

Failed<RomLoadError> failed(RomLoadFailure failure, std::string error)
{
    return {RomLoadError{failure, std::move(error)}};
}

} // namespace

/// Builds images; the only code that fills a RomImage's members.
struct RomImageMaker {
    // The order matters: the size checks come before any header read, the header is read while the
    // bytes are still the local vector, and warningsOf runs last because it reads m_report and
    // m_bytes' facts through the image.
    static RomLoadResult make(std::vector<char> bytes)
    {
        if (bytes.empty()) {
            return failed(RomLoadFailure::Empty, "the file is empty");
        }
        if (bytes.size() > kMaxRomFileSize) {
            return failed(RomLoadFailure::TooLarge, "the file is over 16 MiB (" +
                                                        std::to_string(bytes.size()) +
                                                        " bytes): no SNES ROM is that large");
        }
        const bool copier = hasCopierHeader(bytes);
        const std::size_t copierSize = copier ? kCopierHeaderSize : 0;
        // With a copier header the floor is 512 + 0x8000 = 33280 bytes, without it 0x8000.
        if (bytes.size() < copierSize + kMinRomSize) {
            // A text file given by mistake, or a dump cut short: either way
            // no image to read.
            return failed(RomLoadFailure::Truncated,
                          "not a ROM image: " + std::to_string(bytes.size()) + " bytes" +
                              (copier ? " with a 512-byte copier header" : "") +
                              ", fewer than the smallest SNES ROM holds (" +
                              std::to_string(copierSize + kMinRomSize) +
                              " with its LoRom header at 7FC0)");
        }
        RomImage image;
        image.m_report = readRomHeader(bytes, copierSize);
        image.m_copierHeaderSize = copierSize;
        image.m_bytes = std::move(bytes);
        image.m_warnings = warningsOf(image);
        return image;
    }

    static std::vector<std::string> warningsOf(const RomImage& image)
    {
        std::vector<std::string> warnings;
        const RomReport& report = image.m_report;
        const std::size_t size = report.fileSize;
        // Such a size left the copier decision to the file's content, so the warning says which
        // reading was taken.
        if (size % 1024 != 0 && size % 1024 != kCopierHeaderSize) {
            warnings.push_back("the file size (" + std::to_string(size) +
                               " bytes) is neither a multiple of 1024 nor 512 more: taken as " +
                               (report.copierHeader ? "having" : "not having") +
                               " a 512-byte copier header");
        }
        // The checks below read header fields that are only filled when a header was found.
        if (!report.headerFound) {
            warnings.emplace_back("no plausible SNES header at 7FC0, FFC0, 407FC0 or 40FFC0: the "
                                  "mapping is unknown; name it to use the image anyway");
            return warnings;
        }
        // An unknown chip map replaces the reach warning; otherwise a chip mapping warns when the
        // ROM runs past what its power-on map reaches.
        if (!report.addressesCovered) {
            warnings.push_back(report.notCoveredReason);
        } else if (isChipMapping(report.mapping) && report.romSize > romReach(report.mapping)) {
            const std::uint32_t reach = romReach(report.mapping);
            warnings.push_back(
                std::string(mappingTitle(report.mapping)) +
                " cartridge: at power-on the bus reaches the first " + sizeText(reach) +
                " of ROM; the rest (ROM offsets " + offsetText(reach) +
                " on) is read only through the chip's own bank switching, at no fixed bus address");
        }
        // romSize is at least 0x8000 here, so a declared size of 0 never warns. A declared 2 MiB
        // with a 1 MiB file gives 1 MiB >= 1 MiB and warns.
        if (report.declaredRomSize != 0 && report.declaredRomSize < report.romSize) {
            warnings.push_back("the header gives " + sizeText(report.declaredRomSize) +
                               " of ROM, the file holds " + sizeText(report.romSize) +
                               ": an overdump or a wrong header");
        } else if (report.declaredRomSize / 2 >= report.romSize) {
            warnings.push_back("the header gives " + sizeText(report.declaredRomSize) +
                               " of ROM, the file holds only " + sizeText(report.romSize) +
                               ": a truncated dump?");
        }
        return warnings;
    }
};

std::optional<Mapping> RomImage::detectedMapping() const
{
    if (!m_report.headerFound) {
        return std::nullopt;
    }
    return m_report.mapping;
}

RomByte RomImage::byteAt(std::uint32_t busAddress, Mapping mapping) const
{
    RomByte found;
    // Only the low 24 bits count: 0x01808000 reads as 80:8000.
    found.target = busTarget(mapping, busAddress & 0xFFFFFF);
    if (found.target.region != Region::Rom) {
        // fileOffset stays 0 for an address that reaches no ROM.
        found.missing = NoRomByte::NotRom;
        // Made in one piece: an apply of a million codes makes a million.
        const std::string_view region = regionDescription(found.target.region);
        constexpr std::string_view kBefore = "reaches ";
        constexpr std::string_view kAfter = ", not cartridge ROM";
        found.reason.reserve(kBefore.size() + region.size() + kAfter.size());
        found.reason.append(kBefore).append(region).append(kAfter);
        return found;
    }
    // With a copier header, ROM offset 0x7FC0 is file offset 0x81C0.
    found.fileOffset = m_copierHeaderSize + found.target.offset;
    if (found.fileOffset >= m_bytes.size()) {
        found.missing = NoRomByte::PastEnd;
        found.reason = "reaches ROM offset " + offsetText(found.target.offset) +
                       ", beyond the end of the file (" + offsetText(rom().size()) +
                       " bytes of ROM)";
        return found;
    }
    found.value = static_cast<std::uint8_t>(m_bytes[found.fileOffset]);
    return found;
}

std::optional<std::size_t> RomImage::fileOffsetAt(std::uint32_t busAddress, Mapping mapping) const
{
    // The same path as byteAt, without building any reason text.
    const BusTarget target = busTarget(mapping, busAddress & 0xFFFFFF);
    const std::size_t offset = m_copierHeaderSize + target.offset;
    if (target.region != Region::Rom || offset >= m_bytes.size()) {
        return std::nullopt;
    }
    return offset;
}

RomLoadResult loadRomImage(const std::filesystem::path& path)
{
    // On failure the filesystem calls below take an error_code, so they report rather than throw.
    // A size that cannot be read falls through to Unreadable.
    Result<std::vector<char>> file = readWholeFile(path, kMaxRomFileSize);
    if (!file) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            return failed(RomLoadFailure::Folder, file.message());
        }
        const auto size = std::filesystem::file_size(path, error);
        if (!error && size > kMaxRomFileSize) {
            return failed(RomLoadFailure::TooLarge, quoted(path) + ": the file is over 16 MiB (" +
                                                        std::to_string(size) +
                                                        " bytes): no SNES ROM is that large");
        }
        return failed(RomLoadFailure::Unreadable, file.message());
    }
    RomLoadResult result = romImageFromBytes(std::move(*file));
    if (!result) {
        // The failure kind is kept; only the text gains the quoted path.
        return failed(result.why().failure, quoted(path) + ": " + result.message());
    }
    return result;
}

RomLoadResult romImageFromBytes(std::vector<char> bytes)
{
    return RomImageMaker::make(std::move(bytes));
}

bool hasCopierHeader(std::span<const char> file)
{
    // A size of 0x80200 leaves 512 over and has a header; 0x80000 leaves 0 and has none. Only
    // other sizes reach the content tests.
    const std::size_t odd = file.size() % 1024;
    if (odd == kCopierHeaderSize) {
        return true;
    }
    if (odd == 0 || file.size() < kCopierHeaderSize) {
        return false;
    }
    if (looksLikeCopierHeader(file)) {
        return true;
    }
    // Both readings are scored; a tie, including neither finding a plausible header, counts as no
    // copier header.
    return bestScore(readRomHeader(file, kCopierHeaderSize)) > bestScore(readRomHeader(file, 0));
}

RomPlacement placeRom(const RomImage& image, std::optional<Mapping> named,
                      std::optional<Speed> namedSpeed)
{
    RomPlacement placement;
    const std::optional<Mapping> detected = image.detectedMapping();
    if (!detected && !named) {
        placement.error = "no plausible SNES header: name its mapping (HiRom, LoRom, ExHiRom or "
                          "ExLoRom)";
        return placement;
    }
    // The image's own warnings come first, then any disagreement with a named choice, then the
    // chip note.
    placement.warnings = image.warnings();
    if (named && detected && *named != *detected) {
        placement.warnings.push_back(std::string(mappingTitle(*named)) +
                                     " named, but the header says " +
                                     std::string(mappingTitle(*detected)));
    }
    // Without a header the report's fastRom stays false, so the header speed is SlowRom and no
    // speed disagreement is warned.
    const Speed headerSpeed = image.report().speed();
    if (namedSpeed && detected && *namedSpeed != headerSpeed) {
        placement.warnings.push_back(std::string(speedTitle(*namedSpeed)) +
                                     " named, but the header says " +
                                     std::string(speedTitle(headerSpeed)));
    }
    placement.mapping = named.value_or(detected.value_or(Mapping::LoRom));
    placement.speed = namedSpeed.value_or(headerSpeed);
    // What every answer read by a chip's power-on map stands on.
    if (const std::string_view note = chipMapNote(*placement.mapping); !note.empty()) {
        placement.warnings.push_back(std::string(mappingTitle(*placement.mapping)) +
                                     " cartridge: " + std::string(note));
    }
    return placement;
}

} // namespace codeforge
