#include "disasm/trace.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "disasm/codelog.h"

namespace codeforge::disasm {

namespace {

constexpr std::uint8_t kUseMask = CodeMap::kUseMask;
constexpr unsigned kMShift = CodeMap::kMShift;
constexpr unsigned kXShift = CodeMap::kXShift;
constexpr std::uint8_t kUnsure = CodeMap::kUnsure;

std::uint8_t packMark(ByteUse use, Width m, Width x, bool sure)
{
    return static_cast<std::uint8_t>(static_cast<unsigned>(use) |
                                     (static_cast<unsigned>(m) << kMShift) |
                                     (static_cast<unsigned>(x) << kXShift) | (sure ? 0U : kUnsure));
}

/// A bit the trace knows, or not.
enum class Bit : std::uint8_t { Unknown, Clear, Set };

/// The processor as a path knows it.
struct CpuState {
    Width m = Width::Bits8;
    Width x = Width::Bits8;
    Bit e = Bit::Set;     ///< emulation mode
    Bit c = Bit::Unknown; ///< carry, for XCE
    bool sure = true;     ///< no width guessed on the way here

    [[nodiscard]] Widths widths() const { return {m != Width::Bits16, x != Width::Bits16}; }
};

/// The flags PHP pushed and PLP can pull again on the same path.
struct PushedFlags {
    static constexpr std::size_t kDepth = 8;
    std::array<CpuState, kDepth> saved{};
    std::size_t depth = 0;

    void push(const CpuState& state)
    {
        if (depth == kDepth) {
            std::move(saved.begin() + 1, saved.end(), saved.begin());
            --depth;
        }
        saved[depth++] = state;
    }
    std::optional<CpuState> pull()
    {
        if (depth == 0) {
            return std::nullopt;
        }
        return saved[--depth];
    }
};

struct Path {
    std::uint32_t address;
    CpuState state;
    PushedFlags pushed;
};

/// The up to four bytes of an instruction at `address` (offset `offset`):
/// those of the image that follow within the bank.
std::span<const std::uint8_t> instructionBytes(std::span<const std::uint8_t> rom,
                                               std::uint32_t address, std::uint32_t offset)
{
    const std::size_t toBankEnd = 0x10000U - (address & 0xFFFFU);
    const auto count = std::min<std::size_t>({4, toBankEnd, rom.size() - offset});
    return rom.subspan(offset, count);
}

/// What an instruction does to the widths and flags the trace follows.
void applyFlags(const Instruction& in, CpuState& state, PushedFlags& pushed)
{
    const std::uint8_t bits = in.operand[0];
    switch (in.op().flags) {
    case Flags::None:
        break;
    case Flags::Clear:
        if (state.e == Bit::Clear) {
            state.m = (bits & 0x20U) != 0 ? Width::Bits16 : state.m;
            state.x = (bits & 0x10U) != 0 ? Width::Bits16 : state.x;
        } else if (state.e == Bit::Unknown) {
            state.m = (bits & 0x20U) != 0 ? Width::Unknown : state.m;
            state.x = (bits & 0x10U) != 0 ? Width::Unknown : state.x;
        }
        state.c = (bits & 0x01U) != 0 ? Bit::Clear : state.c;
        break;
    case Flags::Set:
        state.m = (bits & 0x20U) != 0 ? Width::Bits8 : state.m;
        state.x = (bits & 0x10U) != 0 ? Width::Bits8 : state.x;
        state.c = (bits & 0x01U) != 0 ? Bit::Set : state.c;
        break;
    case Flags::ClearCarry:
        state.c = Bit::Clear;
        break;
    case Flags::SetCarry:
        state.c = Bit::Set;
        break;
    case Flags::ExchangeCarry: {
        const Bit wasE = state.e;
        state.e = state.c;
        state.c = wasE;
        // Leaving emulation mode keeps both widths 8 bits; entering it makes them so.
        if (state.e == Bit::Set) {
            state.m = state.x = Width::Bits8;
        } else if (state.e == Bit::Unknown) {
            state.m = state.m == Width::Bits8 ? Width::Bits8 : Width::Unknown;
            state.x = state.x == Width::Bits8 ? Width::Bits8 : Width::Unknown;
        }
        break;
    }
    case Flags::Push:
        pushed.push(state);
        break;
    case Flags::Pull:
        if (const std::optional<CpuState> pulled = pushed.pull()) {
            state.m = pulled->m;
            state.x = pulled->x;
            state.c = pulled->c;
        } else if (state.e != Bit::Set) {
            state.m = state.x = Width::Unknown;
            state.c = Bit::Unknown;
        }
        break;
    case Flags::CarryFromResult:
        state.c = Bit::Unknown;
        break;
    }
}

} // namespace

/// Follows every path of one image.
class Tracer {
public:
    Tracer(std::span<const std::uint8_t> rom, Mapping mapping, const InstructionSet& set,
           const CodeLog* log)
        : m_rom(rom), m_set(set), m_log(log)
    {
        m_map.m_marks.assign(rom.size(), 0);
        m_map.m_mapping = mapping;
    }

    CodeMap run()
    {
        struct VectorPlace {
            std::string_view name;
            bool emulation;
            std::uint16_t address;
        };
        static constexpr std::array kVectors = {
            VectorPlace{"reset", true, 0xFFFC}, VectorPlace{"nmi", false, 0xFFEA},
            VectorPlace{"irq", false, 0xFFEE},  VectorPlace{"cop", false, 0xFFE4},
            VectorPlace{"brk", false, 0xFFE6},  VectorPlace{"abort", false, 0xFFE8},
            VectorPlace{"nmi", true, 0xFFFA},   VectorPlace{"irq", true, 0xFFFE},
            VectorPlace{"cop", true, 0xFFF4},   VectorPlace{"abort", true, 0xFFF8},
        };
        for (const VectorPlace& place : kVectors) {
            Vector vector{place.name, place.emulation, 0, false};
            const std::optional<std::uint32_t> low = offsetOf(place.address);
            const std::optional<std::uint32_t> high = offsetOf(place.address + 1U);
            if (low && high) {
                vector.address = static_cast<std::uint16_t>(m_rom[*low] | (m_rom[*high] << 8U));
                vector.followed = offsetOf(vector.address).has_value();
            }
            m_map.m_vectors.push_back(vector);
            if (!vector.followed) {
                continue;
            }
            ++m_map.m_counts.vectors;
            CpuState start;
            if (!place.emulation) {
                // A native handler runs with whatever widths it interrupted.
                start.e = Bit::Clear;
                start.m = start.x = Width::Unknown;
            }
            m_paths.push_back({vector.address, start, {}});
        }
        seedFromLog();
        while (!m_paths.empty()) {
            Path path = m_paths.back();
            m_paths.pop_back();
            follow(path);
        }
        countBytes();
        return std::move(m_map);
    }

private:
    /// Every instruction an emulator's log saw is a start with the widths
    /// it ran with; followed first, so that what it saw is marked before a
    /// path with a guessed width meets it.
    void seedFromLog()
    {
        if (m_log == nullptr) {
            return;
        }
        const std::vector<std::uint32_t> starts = m_log->startOffsets();
        for (auto offset = starts.rbegin(); offset != starts.rend(); ++offset) {
            if (const std::optional<std::uint32_t> address =
                    busAddressOf(m_map.m_mapping, *offset, Speed::SlowRom)) {
                CpuState state;
                takeLogWidths(*offset, state);
                m_paths.push_back({*address, state, {}});
            }
        }
    }

    /// Where the log saw an instruction start, its widths win.
    void takeLogWidths(std::uint32_t offset, CpuState& state) const
    {
        if (m_log == nullptr || !m_log->starts(offset)) {
            return;
        }
        state.m = m_log->m(offset);
        state.x = m_log->x(offset);
        state.sure = true;
        if (state.m == Width::Bits16 || state.x == Width::Bits16) {
            state.e = Bit::Clear;
        } else if (state.e == Bit::Set) {
            state.e = Bit::Unknown;
        }
    }

    [[nodiscard]] std::optional<std::uint32_t> offsetOf(std::uint32_t address) const
    {
        return romOffset(m_map.m_mapping, address, m_rom.size());
    }

    [[nodiscard]] ByteUse useAt(std::uint32_t offset) const
    {
        return static_cast<ByteUse>(m_map.m_marks[offset] & kUseMask);
    }

    /// Marks the bytes an instruction reads, where nothing else is known of them.
    void markData(std::uint32_t address, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<std::uint32_t> offset =
                offsetOf((address + static_cast<std::uint32_t>(i)) & 0xFFFFFFU);
            if (offset && useAt(*offset) == ByteUse::Unreached) {
                m_map.m_marks[*offset] =
                    packMark(ByteUse::Data, Width::Unknown, Width::Unknown, true);
            }
        }
    }

    void follow(Path& path)
    {
        std::uint32_t address = path.address & 0xFFFFFFU;
        CpuState& state = path.state;
        for (;;) {
            const std::optional<std::uint32_t> offset = offsetOf(address);
            if (!offset) {
                ++m_map.m_counts.leftImage;
                return;
            }
            const ByteUse use = useAt(*offset);
            if (use == ByteUse::Opcode) {
                meet(*offset, state);
                return;
            }
            if (use == ByteUse::Operand) {
                ++m_map.m_counts.clashes;
                return;
            }
            takeLogWidths(*offset, state);
            const std::span<const std::uint8_t> bytes = instructionBytes(m_rom, address, *offset);
            const Instruction in = decode(m_set, address, bytes, state.widths());
            if (!in.complete) {
                ++m_map.m_counts.leftImage;
                return;
            }
            const OpcodeInfo& op = in.op();
            if ((op.longerIfM16 && state.m == Width::Unknown) ||
                (op.longerIfX16 && state.x == Width::Unknown)) {
                ++m_map.m_counts.widthGuesses;
                state.sure = false;
            }
            mark(*offset, in, state);
            ++m_map.m_counts.instructions;
            applyFlags(in, state, path.pushed);
            if (!next(in, path, address)) {
                return;
            }
        }
    }

    /// A path reaching an instruction already traced: it ends there; when
    /// its widths would read that instruction's length otherwise, the two
    /// clash and the instruction is marked unsure.
    void meet(std::uint32_t offset, const CpuState& state)
    {
        const OpcodeInfo& op = m_set[m_rom[offset]];
        const Width m = m_map.m(offset);
        const Width x = m_map.x(offset);
        const bool mDiffers =
            op.longerIfM16 && state.m != Width::Unknown && m != Width::Unknown && state.m != m;
        const bool xDiffers =
            op.longerIfX16 && state.x != Width::Unknown && x != Width::Unknown && state.x != x;
        if ((mDiffers || xDiffers) && (m_log == nullptr || !m_log->starts(offset))) {
            ++m_map.m_counts.clashes;
            m_map.m_marks[offset] |= kUnsure;
        }
    }

    void mark(std::uint32_t offset, const Instruction& in, const CpuState& state)
    {
        m_map.m_marks[offset] = packMark(ByteUse::Opcode, state.m, state.x, state.sure);
        bool clashed = false;
        for (std::uint32_t i = 1; i < in.length; ++i) {
            const std::optional<std::uint32_t> at = offsetOf(stepInBank(in.address, i));
            if (!at) {
                break;
            }
            const ByteUse before = useAt(*at);
            if (before == ByteUse::Opcode || before == ByteUse::Operand) {
                clashed = true;
                continue;
            }
            m_map.m_marks[*at] = packMark(ByteUse::Operand, state.m, state.x, state.sure);
        }
        if (clashed) {
            ++m_map.m_counts.clashes;
            m_map.m_marks[offset] |= kUnsure;
        }
    }

    /// Where the path goes after `in`: false when it ends there.
    bool next(const Instruction& in, Path& path, std::uint32_t& address)
    {
        const OpcodeInfo& op = in.op();
        const bool indirect = op.jumpsIndirectly();
        if (indirect) {
            ++m_map.m_counts.indirectJumps;
            // The pointer: JMP ($1234,X)'s table is in the program bank (its
            // first entry at least), JMP ($1234)'s and JML [$1234]'s in bank 00.
            const std::uint32_t bank =
                op.operand == Operand::ProgramBank ? in.address & 0xFF0000U : 0;
            markData(bank | in.operandValue(), op.pointer == Pointer::Long ? 3 : 2);
            if (op.flow != Flow::Call) {
                return false;
            }
        } else if (op.operand == Operand::Long && op.flow == Flow::Next) {
            markData(*in.target, path.state.m == Width::Bits16 ? 2 : 1);
        }
        if (op.flow == Flow::Branch || (op.flow == Flow::Call && !indirect)) {
            m_paths.push_back({*in.target, path.state, path.pushed});
        } else if (op.flow == Flow::Jump && !indirect) {
            address = *in.target;
            return true;
        }
        if (!fallsThrough(in)) {
            return false;
        }
        address = stepInBank(in.address, in.length);
        return true;
    }

    void countBytes()
    {
        TraceCounts& counts = m_map.m_counts;
        for (const std::uint8_t byteMark : m_map.m_marks) {
            switch (static_cast<ByteUse>(byteMark & kUseMask)) {
            case ByteUse::Unreached:
                ++counts.unreachedBytes;
                break;
            case ByteUse::Opcode:
                ++counts.opcodeBytes;
                break;
            case ByteUse::Operand:
                ++counts.operandBytes;
                break;
            case ByteUse::Data:
                ++counts.dataBytes;
                break;
            }
        }
    }

    std::span<const std::uint8_t> m_rom;
    const InstructionSet& m_set;
    const CodeLog* m_log;
    CodeMap m_map;
    std::vector<Path> m_paths;
};

std::string_view widthText(Width width)
{
    switch (width) {
    case Width::Bits8:
        return "8";
    case Width::Bits16:
        return "16";
    case Width::Unknown:
        break;
    }
    return "";
}

std::optional<std::uint32_t> romOffset(Mapping mapping, std::uint32_t address, std::size_t size)
{
    const BusTarget target = busTarget(mapping, address);
    if (target.region != Region::Rom || target.offset >= size) {
        return std::nullopt;
    }
    return target.offset;
}

std::optional<std::uint32_t> CodeMap::instructionStart(std::uint32_t offset) const
{
    for (std::uint32_t back = 0; back < 4 && back <= offset; ++back) {
        const ByteUse at = use(offset - back);
        if (at == ByteUse::Opcode) {
            return offset - back;
        }
        if (at != ByteUse::Operand) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

CodeMap traceCode(std::span<const std::uint8_t> rom, Mapping mapping, const InstructionSet& set,
                  const CodeLog* log)
{
    return Tracer(rom, mapping, set, log).run();
}

std::string_view howName(ListedInstruction::How how)
{
    switch (how) {
    case ListedInstruction::How::Traced:
        return "traced";
    case ListedInstruction::How::Guessed:
        return "guessed";
    case ListedInstruction::How::NotReached:
        break;
    }
    return "not reached";
}

namespace {

/// How many of the `count` bytes from ROM offset `offset` come before the
/// next traced instruction's first byte (the first byte itself counts).
std::size_t untracedRun(const CodeMap& map, std::uint32_t offset, std::size_t count)
{
    std::size_t run = 1;
    while (run < count && map.use(offset + static_cast<std::uint32_t>(run)) != ByteUse::Opcode) {
        ++run;
    }
    return run;
}

/// The instruction at `address` as the map tells it (or, where the trace
/// did not reach, read with `guess`); none where the bus leaves the image.
std::optional<ListedInstruction> listedAt(const CodeMap& map, std::span<const std::uint8_t> rom,
                                          std::uint32_t address, Widths guess,
                                          const InstructionSet& set, std::size_t most = 4)
{
    const std::optional<std::uint32_t> offset = romOffset(map.mapping(), address, rom.size());
    if (!offset) {
        return std::nullopt;
    }
    ListedInstruction line;
    line.offset = *offset;
    Widths widths = guess;
    if (map.use(*offset) == ByteUse::Opcode) {
        line.m = map.m(*offset);
        line.x = map.x(*offset);
        widths = {line.m != Width::Bits16, line.x != Width::Bits16};
        const OpcodeInfo& op = set[rom[*offset]];
        const bool widthUnknown = (op.longerIfM16 && line.m == Width::Unknown) ||
                                  (op.longerIfX16 && line.x == Width::Unknown);
        line.how = map.sure(*offset) && !widthUnknown ? ListedInstruction::How::Traced
                                                      : ListedInstruction::How::Guessed;
    }
    std::span<const std::uint8_t> bytes = instructionBytes(rom, address, *offset);
    if (line.how == ListedInstruction::How::NotReached) {
        // A line read in unreached bytes stops where a traced instruction
        // starts: that one is known, this one only guessed.
        bytes = bytes.first(untracedRun(map, *offset, std::min(bytes.size(), most)));
    }
    line.instruction = decode(set, address, bytes, widths);
    return line;
}

/// The bytes before bus address `at` that no trace reached, read in a line
/// (widths `guess`) from the farthest place within 32 bytes whose
/// instructions end exactly at `at`: a linear read falls into step with the
/// code after it within a few instructions. The lines in order; none when
/// no place lands there.
std::vector<ListedInstruction> sweepEndingAt(const CodeMap& map, std::span<const std::uint8_t> rom,
                                             std::uint32_t at, Widths guess,
                                             const InstructionSet& set)
{
    constexpr std::uint32_t kWindow = 32;
    std::vector<ListedInstruction> best;
    std::vector<ListedInstruction> run;
    for (std::uint32_t back = std::min(kWindow, at & 0xFFFFU); back > 0; --back) {
        run.clear();
        std::uint32_t place = at - back;
        while (place < at) {
            const std::optional<ListedInstruction> line =
                listedAt(map, rom, place, guess, set, at - place);
            if (!line || line->how != ListedInstruction::How::NotReached ||
                !line->instruction.complete) {
                break;
            }
            run.push_back(*line);
            place += line->instruction.length;
        }
        if (place == at && run.size() > best.size()) {
            best = run;
        }
    }
    return best;
}

Widths widthsOf(const ListedInstruction& line, Widths otherwise)
{
    if (line.how == ListedInstruction::How::NotReached) {
        return otherwise;
    }
    return {line.m != Width::Bits16, line.x != Width::Bits16};
}

} // namespace

std::vector<ListedInstruction> listAround(const CodeMap& map, std::span<const std::uint8_t> rom,
                                          std::uint32_t address, std::size_t before,
                                          std::size_t after, const InstructionSet& set)
{
    std::vector<ListedInstruction> lines;
    address &= 0xFFFFFFU;
    const std::optional<std::uint32_t> offset = romOffset(map.mapping(), address, rom.size());
    if (!offset) {
        return lines;
    }
    // From the start of the instruction that holds the byte.
    if (const std::optional<std::uint32_t> start = map.instructionStart(*offset)) {
        address = stepInBank(address, 0x10000U - (*offset - *start));
    }
    // Back: the instruction that ends where the next begins, the traced one
    // where there is one.
    std::vector<ListedInstruction> earlier;
    std::uint32_t at = address;
    Widths guess;
    while (earlier.size() < before && (at & 0xFFFFU) > 0) {
        // A traced instruction that ends just here comes first.
        std::optional<ListedInstruction> found;
        for (std::uint32_t back = 1; back <= 4 && back <= (at & 0xFFFFU) && !found; ++back) {
            const std::optional<ListedInstruction> line = listedAt(map, rom, at - back, guess, set);
            if (line && line->how != ListedInstruction::How::NotReached &&
                line->instruction.length == back) {
                found = line;
            }
        }
        if (!found) {
            // Else unreached bytes, read as a sweep reads them from the
            // farthest place that lands here.
            const std::vector<ListedInstruction> run = sweepEndingAt(map, rom, at, guess, set);
            for (auto line = run.rbegin(); line != run.rend() && earlier.size() < before; ++line) {
                earlier.push_back(*line);
            }
            if (!run.empty()) {
                at = earlier.back().instruction.address;
                continue;
            }
            // None lands here: the byte before, read as the start of an
            // instruction that it cannot finish, so that the listing still
            // goes back as far as asked.
            found = listedAt(map, rom, at - 1, guess, set, 1);
            if (found && found->how != ListedInstruction::How::NotReached) {
                found.reset();
            }
        }
        if (!found) {
            break;
        }
        at = found->instruction.address;
        earlier.push_back(*found);
    }
    lines.assign(earlier.rbegin(), earlier.rend());
    if (!lines.empty()) {
        guess = widthsOf(lines.back(), guess);
    }
    at = address;
    for (std::size_t i = 0; i <= after; ++i) {
        const std::optional<ListedInstruction> line = listedAt(map, rom, at, guess, set);
        if (!line) {
            break;
        }
        lines.push_back(*line);
        guess = widthsOf(*line, guess);
        std::uint32_t length = line->instruction.length;
        if (!line->instruction.complete) {
            // Cut short by a traced instruction, which comes next; else the
            // bytes ran out at the end of the image or of the bank.
            length = static_cast<std::uint32_t>(untracedRun(map, line->offset, length));
            if (length == line->instruction.length ||
                map.use(line->offset + length) != ByteUse::Opcode) {
                break;
            }
        }
        at = stepInBank(at, length);
    }
    return lines;
}

std::optional<std::uint32_t> resetAddress(const CodeMap& map)
{
    for (const Vector& vector : map.vectors()) {
        if (vector.name == "reset" && vector.followed) {
            return vector.address;
        }
    }
    return std::nullopt;
}

} // namespace codeforge::disasm
