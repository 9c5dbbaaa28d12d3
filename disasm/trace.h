#pragma once

// The game's code found from the ROM alone: starting at the header's
// vectors, every path is followed through branches, jumps, calls and
// returns, with the widths of the accumulator and index registers carried
// through REP, SEP, XCE and the stack (PHP, PLP, and the flags a PLP pulls
// from a value pushed). A path also follows the values it can: constants,
// bytes of ROM tables read through an index with a known bound, addresses
// stored to RAM or pushed; so jump tables (JMP ($1234,X), JSR ($1234,X)),
// pointers (JMP ($1234), JML [$1234]) and pushed addresses (PEA/PHA then
// RTS/RTL) lead on. Each byte of the image is marked as the start of an
// instruction (with the widths it runs with), a byte inside one, data an
// instruction reads, or not reached; and where no path reaches, routines
// that a pointer points at are kept as candidates. The image is read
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
    /// JMP (abs), JMP (abs,X), JML [abs], JSR (abs,X) met
    std::size_t indirectJumps = 0;
    /// indirect jumps and pushed returns whose targets the trace could not tell
    std::size_t unresolved = 0;
    std::size_t tables = 0;       ///< tables and pointers followed
    std::size_t tableEntries = 0; ///< their entries followed into the image
    std::size_t leftImage = 0;    ///< paths that went on in RAM, a register or past the image
    std::size_t widthGuesses = 0; ///< instructions whose length needed a width nobody knew
    std::size_t clashes = 0; ///< paths that met another inside an instruction or with other widths
    std::size_t opcodeBytes = 0;
    std::size_t operandBytes = 0;
    std::size_t dataBytes = 0;
    std::size_t unreachedBytes = 0;
    std::size_t candidates = 0; ///< routines only a pointer points at, kept as candidates
};

/// A routine no path reaches that a pointer points at.
struct CodeCandidate {
    std::uint32_t offset = 0;       ///< ROM offset of its first instruction
    std::uint32_t pointer = 0;      ///< bus address of the pointer: an instruction or a data word
    bool fromCode = false;          ///< the pointer is a traced instruction's immediate
    std::uint8_t confidence = 0;    ///< 0-100
    std::uint16_t instructions = 0; ///< instructions read as the candidate
    std::uint32_t bytes = 0;        ///< from its first instruction to the end of its last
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
    /// True for an instruction a path reached only through a jump table, a
    /// pointer or a pushed address.
    [[nodiscard]] bool throughTable(std::uint32_t offset) const
    {
        return offset < m_marks.size() && (m_marks[offset] & kUseMask) != 0 &&
               (m_marks[offset] & kUseMask) != static_cast<std::uint8_t>(ByteUse::Data) &&
               (m_marks[offset] & kVia) != 0;
    }
    /// The bus address of the table or pointer that led to the routine
    /// holding an instruction reached through one: the entry nearest before
    /// it in its bank.
    [[nodiscard]] std::optional<std::uint32_t> tableOf(std::uint32_t offset) const;
    /// True for the first byte of an instruction of a candidate: bytes no
    /// path reaches, read as a routine a pointer points at. Its widths are
    /// m() and x().
    [[nodiscard]] bool candidate(std::uint32_t offset) const
    {
        return offset < m_marks.size() && (m_marks[offset] & kUseMask) == 0 &&
               (m_marks[offset] & kVia) != 0;
    }
    [[nodiscard]] const std::vector<CodeCandidate>& candidates() const { return m_candidates; }
    /// The offsets no path reached that a pointer the trace read names, in
    /// order: words of the data it found (jump tables' entries), and 16-bit
    /// immediates and pushed addresses of traced code and one past each (an
    /// address pushed for RTS is one short), each in its own bank.
    [[nodiscard]] const std::vector<std::uint32_t>& pointedAt() const { return m_pointedAt; }
    /// The candidate routine a candidate instruction belongs to: the one
    /// starting nearest before it.
    [[nodiscard]] const CodeCandidate* candidateOf(std::uint32_t offset) const;
    /// The offset of the instruction a byte belongs to (itself for an
    /// opcode); none for data and bytes not reached.
    [[nodiscard]] std::optional<std::uint32_t> instructionStart(std::uint32_t offset) const;
    /// The bus address the game runs the byte at `offset` from: the bank
    /// the trace saw most of the code around it (its 32 KiB) run in, so
    /// code reached by JML $818000 is at 81:8000, not 01:8000; where no
    /// code was traced there, the SlowRom address. None off the bus.
    [[nodiscard]] std::optional<std::uint32_t> runAddress(std::uint32_t offset) const;

    [[nodiscard]] const TraceCounts& counts() const { return m_counts; }
    [[nodiscard]] const std::vector<Vector>& vectors() const { return m_vectors; }

    // A byte's mark: its use in bits 0-1, M in bits 2-3, X in bits 4-5,
    // bit 6 set when the trace was not sure of it, bit 7 for an instruction
    // reached through a table (or, on a byte not reached, the start of a
    // candidate's instruction).
    static constexpr std::uint8_t kUseMask = 0x03;
    static constexpr unsigned kMShift = 2;
    static constexpr unsigned kXShift = 4;
    static constexpr std::uint8_t kUnsure = 0x40;
    static constexpr std::uint8_t kVia = 0x80;

private:
    friend class Tracer;

    /// A routine a table or pointer led to.
    struct Entry {
        std::uint32_t offset; ///< of its first instruction
        std::uint32_t table;  ///< bus address of the table or pointer
    };
    /// The two banks most code of a 32 KiB piece of the image ran in.
    struct RunBanks {
        std::uint8_t bank[2] = {0, 0};   // NOLINT(*-avoid-c-arrays)
        std::uint32_t count[2] = {0, 0}; // NOLINT(*-avoid-c-arrays)
    };

    std::vector<std::uint8_t> m_marks;       // use, m, x, unsure, via packed
    std::vector<Entry> m_entries;            // sorted by offset
    std::vector<CodeCandidate> m_candidates; // sorted by offset
    std::vector<std::uint32_t> m_pointedAt;
    std::vector<RunBanks> m_runBanks; // one per 32 KiB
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
    /// traced with a width guessed, a candidate (bytes no path reaches read
    /// as the routine a pointer points at), or not reached (read in a line
    /// from the nearest place, widths guessed).
    enum class How : std::uint8_t { Traced, Guessed, NotReached, Candidate } how = How::NotReached;
    /// For a traced line reached through a jump table, a pointer or a pushed
    /// address: the bus address of the table or pointer.
    std::optional<std::uint32_t> through;
};

/// "traced", "guessed", "not reached", "candidate".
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
