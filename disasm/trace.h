#pragma once

// The game's code found from the ROM alone: starting at the header's
// vectors, every path is followed through branches, jumps, calls and
// returns, with the widths of the accumulator and index registers carried
// through REP, SEP, XCE, PHP and PLP. Each byte of the image is marked as
// the start of an instruction (with the widths it runs with), a byte
// inside one, data an instruction reads, or not reached. The image is read
// through the memory map, so mirrors are one place and every mapping works.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "codes/memorymap.h"
#include "disasm/instruction.h"
#include "disasm/instructionset.h"

namespace codeforge::disasm {

class CodeLog;

/// One byte of the ROM changed.
struct BytePatch {
    std::uint32_t address = 0; ///< bus address, as the listing gives it
    std::uint8_t value = 0;
    friend bool operator==(const BytePatch&, const BytePatch&) = default;
};

/// What the trace found a byte of the image to be.
enum class ByteUse : std::uint8_t {
    Unreached, ///< no path from a vector reaches it (data, or code reached only indirectly)
    Opcode,    ///< the first byte of an instruction
    Operand,   ///< a later byte of an instruction
    Data,      ///< read by an instruction: a long operand's address, a jump table's entry
};

/// A register width as far as the trace can tell.
enum class Width : std::uint8_t { Unknown, Bits8, Bits16 };

/// "8", "16", or "" for a width nobody knows.
std::string_view widthText(Width width);

/// The ROM offset the bus reads at `address` under `mapping`, when it is in
/// an image of `size` bytes.
std::optional<std::uint32_t> romOffset(Mapping mapping, std::uint32_t address, std::size_t size);

/// What the trace did and could not do.
struct TraceCounts {
    std::size_t vectors = 0;      ///< vectors followed into the image
    std::size_t instructions = 0; ///< instructions reached
    std::size_t indirectJumps =
        0;                     ///< JMP (abs), JMP (abs,X), JML [abs], JSR (abs,X): paths end there
    std::size_t leftImage = 0; ///< paths that went on in RAM, a register or past the image
    std::size_t widthGuesses = 0; ///< instructions whose length needed a width nobody knew
    std::size_t clashes = 0; ///< paths that met another inside an instruction or with other widths
    std::size_t opcodeBytes = 0;
    std::size_t operandBytes = 0;
    std::size_t dataBytes = 0;
    std::size_t unreachedBytes = 0;
};

/// A vector of the header: where it points, whether it was followed.
struct Vector {
    std::string_view name; ///< "reset", "nmi", "irq", "cop", "brk", "abort"
    bool emulation = false;
    std::uint16_t address = 0; ///< in bank 00
    bool followed = false;     ///< it points into the image's ROM
};

/// The trace's finding for each byte of an image (without copier header).
class CodeMap {
public:
    CodeMap() = default;

    [[nodiscard]] std::size_t size() const { return m_marks.size(); }
    [[nodiscard]] Mapping mapping() const { return m_mapping; }
    [[nodiscard]] ByteUse use(std::uint32_t offset) const
    {
        return offset < m_marks.size() ? static_cast<ByteUse>(m_marks[offset] & kUseMask)
                                       : ByteUse::Unreached;
    }
    /// The widths an instruction starting at `offset` runs with.
    [[nodiscard]] Width m(std::uint32_t offset) const
    {
        return offset < m_marks.size() ? static_cast<Width>((m_marks[offset] >> kMShift) & 0x3U)
                                       : Width::Unknown;
    }
    [[nodiscard]] Width x(std::uint32_t offset) const
    {
        return offset < m_marks.size() ? static_cast<Width>((m_marks[offset] >> kXShift) & 0x3U)
                                       : Width::Unknown;
    }
    /// False where the trace had to guess a width on the way there, or two
    /// paths disagreed.
    [[nodiscard]] bool sure(std::uint32_t offset) const
    {
        return offset < m_marks.size() && (m_marks[offset] & kUnsure) == 0;
    }
    /// The offset of the instruction a byte belongs to (itself for an
    /// opcode); none for data and bytes not reached.
    [[nodiscard]] std::optional<std::uint32_t> instructionStart(std::uint32_t offset) const;

    [[nodiscard]] const TraceCounts& counts() const { return m_counts; }
    [[nodiscard]] const std::vector<Vector>& vectors() const { return m_vectors; }

    // A byte's mark: its use in bits 0-1, M in bits 2-3, X in bits 4-5, and
    // bit 6 set when the trace was not sure of it.
    static constexpr std::uint8_t kUseMask = 0x03;
    static constexpr unsigned kMShift = 2;
    static constexpr unsigned kXShift = 4;
    static constexpr std::uint8_t kUnsure = 0x40;

private:
    friend class Tracer;

    std::vector<std::uint8_t> m_marks; // use, m, x, unsure packed
    Mapping m_mapping = Mapping::LoRom;
    TraceCounts m_counts;
    std::vector<Vector> m_vectors;
};

/// The bytes of a ROM as the trace reads them.
inline std::span<const std::uint8_t> romBytes(std::span<const char> rom)
{
    return {reinterpret_cast<const std::uint8_t*>(rom.data()), rom.size()};
}

/// Traces `rom` (the image without copier header) read by `mapping`. With
/// an emulator's code/data log of it (`log`, codelog.h), every instruction
/// the log saw is a start too, and its widths are the log's.
CodeMap traceCode(std::span<const std::uint8_t> rom, Mapping mapping,
                  const InstructionSet& set = InstructionSet::bundled(),
                  const CodeLog* log = nullptr);

/// One line of a listing.
struct ListedInstruction {
    Instruction instruction;
    std::uint32_t offset = 0; ///< ROM offset of the opcode
    Width m = Width::Unknown;
    Width x = Width::Unknown;
    /// How the line was read: traced from a vector with known widths,
    /// traced with a width guessed, or not reached (read in a line from the
    /// nearest place, widths guessed).
    enum class How : std::uint8_t { Traced, Guessed, NotReached } how = How::NotReached;
};

/// "traced", "guessed", "not reached".
std::string_view howName(ListedInstruction::How how);

/// The instructions around bus address `address`: `before` of them before
/// the one that holds it, that one, and `after` more. Stops early where the
/// bus leaves the image.
std::vector<ListedInstruction> listAround(const CodeMap& map, std::span<const std::uint8_t> rom,
                                          std::uint32_t address, std::size_t before,
                                          std::size_t after,
                                          const InstructionSet& set = InstructionSet::bundled());

/// The bus address the reset vector points to; none when it points outside
/// the image's ROM.
std::optional<std::uint32_t> resetAddress(const CodeMap& map);

} // namespace codeforge::disasm
