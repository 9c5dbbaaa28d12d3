#pragma once

// What an emulator saw the game do: Mesen's code/data log (.cdl) of the
// SNES CPU. The file is "CDLv2", the CRC-32 of the ROM it was made for
// (4 bytes, low byte first), then a flag byte per ROM byte (copier header
// left out; the ROM rounded up to 4 KiB with zeros, as the emulator loads
// it): 01 executed (opcode or operand), 02 read as data, 04 jumped or
// branched to, 08 called (the start of a subroutine), 10 run with 8-bit
// index registers, 20 run with an 8-bit accumulator. The widths are the
// ones the CPU ran with, so where the log saw an instruction they are no
// guess. No I/O: the bytes come from files/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disasm/instructionset.h"
#include "disasm/trace.h"
#include "result/result.h"

namespace codeforge::disasm {

/// The flags of one byte in the log.
namespace logflag {
inline constexpr std::uint8_t kCode = 0x01;
inline constexpr std::uint8_t kData = 0x02;
inline constexpr std::uint8_t kJumpTarget = 0x04;
inline constexpr std::uint8_t kSubroutine = 0x08;
inline constexpr std::uint8_t kIndex8 = 0x10;
inline constexpr std::uint8_t kMemory8 = 0x20;
} // namespace logflag

/// The mark a log file starts with.
inline constexpr std::string_view kCodeLogMagic = "CDLv2";
/// The mark and the CRC-32.
inline constexpr std::size_t kCodeLogHeader = 9;

/// The CRC-32 (as zip and PNG use it) of `bytes`, continued from `crc`.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

/// The CRC-32 the emulator stores for `rom` (copier header left out): of
/// its bytes rounded up to 4 KiB with zeros.
std::uint32_t codeLogCrc(std::span<const std::uint8_t> rom);

/// A code/data log read for one image: its flags, and the instruction
/// starts they tell.
class CodeLog {
public:
    CodeLog() = default;
    /// `flags` a byte per ROM byte of `rom`; the starts are read from them:
    /// each run of executed bytes decoded in a line with the widths the log
    /// gives, anew from every byte it saw jumped to or called.
    CodeLog(std::vector<std::uint8_t> flags, std::span<const std::uint8_t> rom,
            const InstructionSet& set = InstructionSet::bundled());

    [[nodiscard]] std::size_t size() const { return m_flags.size(); }
    [[nodiscard]] std::uint8_t flags(std::uint32_t offset) const
    {
        return offset < m_flags.size() ? m_flags[offset] : 0;
    }
    /// The CPU ran this byte, as an opcode or an operand.
    [[nodiscard]] bool executed(std::uint32_t offset) const
    {
        return (flags(offset) & logflag::kCode) != 0;
    }
    /// An instruction the log saw starts here.
    [[nodiscard]] bool starts(std::uint32_t offset) const
    {
        return offset < m_starts.size() && m_starts[offset];
    }
    /// The widths it ran with, where it starts an instruction.
    [[nodiscard]] Width m(std::uint32_t offset) const;
    [[nodiscard]] Width x(std::uint32_t offset) const;
    /// The offsets where the log saw an instruction start, in order.
    [[nodiscard]] std::vector<std::uint32_t> startOffsets() const;
    /// Bytes the CPU ran.
    [[nodiscard]] std::size_t executedBytes() const { return m_executed; }

private:
    std::vector<std::uint8_t> m_flags;
    std::vector<bool> m_starts;
    std::size_t m_executed = 0;
};

/// The log in the bytes of file `file` checked against `rom` (copier header
/// left out): its mark, the size of ROM it covers and the CRC-32 it was
/// made for. A file for another game, or no log at all, says so in one line.
Result<CodeLog> readCodeLog(std::span<const std::uint8_t> file, std::span<const std::uint8_t> rom,
                            const InstructionSet& set = InstructionSet::bundled());

} // namespace codeforge::disasm
