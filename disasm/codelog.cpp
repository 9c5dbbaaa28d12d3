/*
 * Reads a Mesen code/data log for one ROM image. readCodeLog checks the file's mark, then its flag
 * count against the image size rounded up to 4 KiB, then the stored CRC-32 against codeLogCrc of
 * the image, and only then builds a CodeLog from the flags. The CodeLog constructor walks the
 * flags once, marking where instructions start and counting executed bytes; m, x and startOffsets
 * answer from those marks afterwards. crc32 uses a byte table built at compile time.
 */
#include "disasm/codelog.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace codeforge::disasm {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320U;
// The log and its CRC both cover the image padded with zeros to a multiple of this many bytes.
constexpr std::size_t kLogRounding = 0x1000;

constexpr std::array<std::uint32_t, 256> crcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            // Reflected CRC-32: shift right one bit at a time and fold in the polynomial whenever
            // the bit shifted out is 1; each table entry holds a byte's eight steps.
            c = (c & 1U) != 0 ? kPolynomial ^ (c >> 1U) : c >> 1U;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = crcTable();

/// `size` rounded up to the 4 KiB the emulator loads a ROM in.
std::size_t roundedSize(std::size_t size)
{
    // Example: a 0x300200-byte image gives 0x301000; an exact multiple stays as it is, and 0 stays
    // 0.
    return (size + kLogRounding - 1) / kLogRounding * kLogRounding;
}

std::string hex8(std::uint32_t value)
{
    std::array<char, 9> text{};
    // Eight upper-case hex digits with leading zeros plus the terminator fill the nine chars.
    std::snprintf(text.data(), text.size(), "%08X", value);
    return text.data();
}

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
    // The register is inverted on entry and on exit, so passing a finished CRC back as `crc`
    // resumes it: feeding the bytes in pieces gives the same result as feeding them at once.
    crc ^= 0xFFFFFFFFU;
    for (const std::uint8_t byte : bytes) {
        crc = kCrcTable[(crc ^ byte) & 0xFFU] ^ (crc >> 8U);
    }
    return crc ^ 0xFFFFFFFFU;
}

std::uint32_t codeLogCrc(std::span<const std::uint8_t> rom)
{
    static constexpr std::array<std::uint8_t, 64> kZeros{};
    std::uint32_t crc = crc32(rom);
    // The zero padding is fed 64 bytes at a time from a fixed buffer; an image that is already a
    // multiple of 4 KiB feeds none.
    for (std::size_t left = roundedSize(rom.size()) - rom.size(); left > 0;) {
        const std::size_t step = std::min(left, kZeros.size());
        crc = crc32(std::span<const std::uint8_t>(kZeros).first(step), crc);
        left -= step;
    }
    return crc;
}

CodeLog::CodeLog(std::vector<std::uint8_t> flags, std::span<const std::uint8_t> rom,
                 const InstructionSet& set)
    : m_flags(std::move(flags)), m_starts(m_flags.size(), false)
{
    // Flags past the image's end (the zero padding) are never decoded, because rom[offset] is read
    // at each start.
    const std::size_t logged = std::min(m_flags.size(), rom.size());
    // Each run of bytes the CPU ran, read in a line with the widths it ran
    // with; a byte it jumped to or called starts an instruction wherever the
    // line stands, since a path may enter a run in the middle.
    std::size_t next = 0; // where the line expects the next instruction
    for (std::size_t offset = 0; offset < logged; ++offset) {
        const std::uint8_t flag = m_flags[offset];
        if ((flag & logflag::kCode) == 0) {
            // A byte that was not run breaks the line, so the next byte that was run starts an
            // instruction.
            next = offset + 1;
            continue;
        }
        ++m_executed;
        const bool entered = (flag & (logflag::kJumpTarget | logflag::kSubroutine)) != 0;
        // Inside a run, a byte the line has not reached yet is an operand of the last start,
        // unless the log saw a jump or call land there.
        if (offset != next && !entered) {
            continue;
        }
        m_starts[offset] = true;
        const Widths widths{(flag & logflag::kMemory8) != 0, (flag & logflag::kIndex8) != 0};
        // The length comes from the opcode and the widths logged at this byte; a start at 0x100 of
        // length 3 sets next to 0x103, so 0x101 and 0x102 are skipped unless entered.
        next = offset + set[rom[offset]].lengthWith(widths.m8, widths.x8);
    }
}

Width CodeLog::m(std::uint32_t offset) const
{
    // Widths are given only at starts; for any other byte the answer is Unknown.
    if (!starts(offset)) {
        return Width::Unknown;
    }
    return (m_flags[offset] & logflag::kMemory8) != 0 ? Width::Bits8 : Width::Bits16;
}

Width CodeLog::x(std::uint32_t offset) const
{
    if (!starts(offset)) {
        return Width::Unknown;
    }
    return (m_flags[offset] & logflag::kIndex8) != 0 ? Width::Bits8 : Width::Bits16;
}

std::vector<std::uint32_t> CodeLog::startOffsets() const
{
    std::vector<std::uint32_t> offsets;
    for (std::size_t offset = 0; offset < m_starts.size(); ++offset) {
        if (m_starts[offset]) {
            offsets.push_back(static_cast<std::uint32_t>(offset));
        }
    }
    return offsets;
}

Result<CodeLog> readCodeLog(std::span<const std::uint8_t> file, std::span<const std::uint8_t> rom,
                            const InstructionSet& set)
{
    // The mark is checked before anything else is read, so a file shorter than the header never
    // has its CRC bytes indexed.
    if (file.size() < kCodeLogHeader ||
        !std::equal(kCodeLogMagic.begin(), kCodeLogMagic.end(), file.begin())) {
        return failed(std::string("not a code/data log of Mesen (it does not start with \"") +
                      std::string(kCodeLogMagic) + "\")");
    }
    const std::span<const std::uint8_t> flags = file.subspan(kCodeLogHeader);
    // The CRC stored right after the five-character mark, low byte first.
    const std::uint32_t saved =
        static_cast<std::uint32_t>(file[5]) | (static_cast<std::uint32_t>(file[6]) << 8U) |
        (static_cast<std::uint32_t>(file[7]) << 16U) | (static_cast<std::uint32_t>(file[8]) << 24U);
    const std::size_t expected = roundedSize(rom.size());
    // A log for an image of another size is refused before any CRC is computed.
    if (flags.size() != expected) {
        return failed("the log covers " + std::to_string(flags.size()) +
                      " bytes of ROM and this image has " + std::to_string(rom.size()) +
                      (expected != rom.size() ? " (" + std::to_string(expected) + " as loaded)"
                                              : std::string()) +
                      ": it was made for another game");
    }
    const std::uint32_t crc = codeLogCrc(rom);
    // Same size but a different CRC means the log describes other bytes.
    if (saved != crc) {
        return failed("the log was made for a ROM whose CRC-32 is " + hex8(saved) +
                      ", and this image's is " + hex8(crc) +
                      ": another game, or another version or dump of it");
    }
    // The flags are copied out of the file, so the log owns them.
    return CodeLog(std::vector<std::uint8_t>(flags.begin(), flags.end()), rom, set);
}

} // namespace codeforge::disasm
