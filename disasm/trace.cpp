#include "disasm/trace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>

#include "disasm/codelog.h"

namespace codeforge::disasm {

namespace {

constexpr std::uint8_t kUseMask = CodeMap::kUseMask;
constexpr unsigned kMShift = CodeMap::kMShift;
constexpr unsigned kXShift = CodeMap::kXShift;
constexpr std::uint8_t kUnsure = CodeMap::kUnsure;
constexpr std::uint8_t kVia = CodeMap::kVia;

/// No table or pointer led to a path.
constexpr std::uint32_t kNoTable = 0xFFFFFFFFU;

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
    [[nodiscard]] bool known() const { return m != Width::Unknown && x != Width::Unknown; }
};

/// A byte of a register, the stack or RAM as a path knows it.
struct Byte {
    enum class Kind : std::uint8_t {
        Unknown,
        Known,  ///< `value`
        Return, ///< `value`, a byte of a return address JSR or JSL pushed
        Flags,  ///< the flags PHP pushed: `value` packs M, X and carry as Width/Bit
        Table,  ///< the byte of ROM at `table` plus an index below `bound` (0: no bound)
    };
    Kind kind = Kind::Unknown;
    std::uint8_t value = 0;
    std::uint16_t bound = 0;
    std::uint32_t table = 0;

    static Byte known(std::uint32_t v) { return {Kind::Known, static_cast<std::uint8_t>(v), 0, 0}; }
    [[nodiscard]] bool isKnown() const { return kind == Kind::Known || kind == Kind::Return; }
};

/// A register: its two bytes, and an upper bound (exclusive) a compare, an
/// AND or a load set on its value (0: none).
struct Reg {
    Byte lo;
    Byte hi;
    std::uint32_t bound = 0;

    [[nodiscard]] std::optional<std::uint16_t> value(bool wide) const
    {
        if (!lo.isKnown() || (wide && !hi.isKnown())) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(lo.value |
                                          (wide ? static_cast<std::uint32_t>(hi.value) << 8U : 0U));
    }
    /// The bound on its value: a constant's value plus one, else `bound`.
    [[nodiscard]] std::uint32_t limit(bool wide) const
    {
        if (const std::optional<std::uint16_t> v = value(wide)) {
            return *v + 1U;
        }
        return bound;
    }
    void forget() { *this = Reg{}; }
};

/// The stack as a path knows it: the bytes pushed on this path (the oldest
/// forgotten beyond its depth), nothing of what was there before.
struct Stack {
    static constexpr std::size_t kDepth = 12;
    std::array<Byte, kDepth> bytes{};
    std::uint8_t depth = 0;

    void push(const Byte& byte)
    {
        if (depth == kDepth) {
            std::move(bytes.begin() + 1, bytes.end(), bytes.begin());
            --depth;
        }
        bytes[depth++] = byte;
    }
    Byte pull() { return depth == 0 ? Byte{} : bytes[--depth]; }
};

/// Bytes a path stored at fixed addresses of RAM (bank 00's view).
struct Stored {
    static constexpr std::size_t kSlots = 6;
    std::array<std::uint16_t, kSlots> address{};
    std::array<Byte, kSlots> bytes{};
    std::uint8_t used = 0;
    std::uint8_t next = 0;

    void put(std::uint16_t at, const Byte& byte)
    {
        for (std::uint8_t i = 0; i < used; ++i) {
            if (address[i] == at) {
                bytes[i] = byte;
                return;
            }
        }
        const std::uint8_t slot = used < kSlots ? used++ : next;
        next = static_cast<std::uint8_t>((slot + 1) % kSlots);
        address[slot] = at;
        bytes[slot] = byte;
    }
    [[nodiscard]] Byte get(std::uint16_t at) const
    {
        for (std::uint8_t i = 0; i < used; ++i) {
            if (address[i] == at) {
                return bytes[i];
            }
        }
        return {};
    }
};

/// A compare a carry branch can bound a register by.
struct Compare {
    Register reg = Register::None;
    std::uint32_t value = 0;
};

struct Path {
    std::uint32_t address = 0;
    CpuState state;
    Stack stack;
    Reg a;
    Reg x;
    Reg y;
    Byte dataBank = Byte::known(0);
    Stored stored;
    Compare compare;
    std::uint32_t through = kNoTable; ///< the table or pointer that led here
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

std::uint8_t packFlags(const CpuState& state)
{
    return static_cast<std::uint8_t>(static_cast<unsigned>(state.m) |
                                     (static_cast<unsigned>(state.x) << 2U) |
                                     (static_cast<unsigned>(state.c) << 4U));
}

/// What an instruction does to the widths and flags the trace follows.
void applyFlags(const Instruction& in, CpuState& state, Stack& stack)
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
        stack.push({Byte::Kind::Flags, packFlags(state), 0, 0});
        break;
    case Flags::Pull: {
        const Byte pulled = stack.pull();
        if (state.e == Bit::Set) {
            // Emulation mode keeps both widths 8 bits whatever is pulled.
            state.c = pulled.kind == Byte::Kind::Flags
                          ? static_cast<Bit>((pulled.value >> 4U) & 0x3U)
                          : (pulled.isKnown() ? ((pulled.value & 1U) != 0 ? Bit::Set : Bit::Clear)
                                              : Bit::Unknown);
        } else if (pulled.kind == Byte::Kind::Flags) {
            state.m = static_cast<Width>(pulled.value & 0x3U);
            state.x = static_cast<Width>((pulled.value >> 2U) & 0x3U);
            state.c = static_cast<Bit>((pulled.value >> 4U) & 0x3U);
        } else if (pulled.isKnown()) {
            // A value pushed and pulled as flags: its bits are the flags.
            const bool native = state.e == Bit::Clear;
            state.m = (pulled.value & 0x20U) != 0 ? Width::Bits8
                                                  : (native ? Width::Bits16 : Width::Unknown);
            state.x = (pulled.value & 0x10U) != 0 ? Width::Bits8
                                                  : (native ? Width::Bits16 : Width::Unknown);
            state.c = (pulled.value & 0x01U) != 0 ? Bit::Set : Bit::Clear;
        } else {
            state.m = state.x = Width::Unknown;
            state.c = Bit::Unknown;
        }
        break;
    }
    case Flags::CarryFromResult:
        state.c = Bit::Unknown;
        break;
    }
}

} // namespace

/// Offsets of an image, each kept once, given back in order.
class Places {
public:
    explicit Places(std::size_t size) : m_bits((size + 63) / 64, 0) {}
    void add(std::uint32_t offset) { m_bits[offset >> 6U] |= std::uint64_t{1} << (offset & 63U); }
    [[nodiscard]] std::vector<std::uint32_t> inOrder() const
    {
        std::vector<std::uint32_t> out;
        for (std::size_t word = 0; word < m_bits.size(); ++word) {
            for (std::uint64_t bits = m_bits[word]; bits != 0; bits &= bits - 1) {
                out.push_back(static_cast<std::uint32_t>(
                    word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
            }
        }
        return out;
    }

private:
    std::vector<std::uint64_t> m_bits;
};

/// Follows every path of one image.
class Tracer {
public:
    Tracer(std::span<const std::uint8_t> rom, Mapping mapping, const InstructionSet& set,
           const CodeLog* log)
        : m_rom(rom), m_set(set), m_log(log), m_pages(mapping), m_immediates(rom.size())
    {
        m_map.m_marks.assign(rom.size(), 0);
        m_map.m_mapping = mapping;
        m_map.m_runBanks.assign((rom.size() + 0x7FFFU) >> 15U, {});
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
            if (vector.followed) {
                ++m_map.m_counts.vectors;
            }
        }
        // The code that runs in emulation mode first (reset, then its
        // handlers), every path whose widths are known before any guess.
        for (const Vector& vector : m_map.m_vectors) {
            if (vector.followed && vector.emulation) {
                Path path;
                path.address = vector.address;
                m_paths.push_back(path);
            }
        }
        std::reverse(m_paths.begin(), m_paths.end());
        seedFromLog();
        runSure();
        // A native handler runs with the widths of the code it interrupts:
        // those of the main loop where it waits at WAI, else unknown.
        for (const Vector& vector : m_map.m_vectors) {
            if (vector.followed && !vector.emulation) {
                Path path;
                path.address = vector.address;
                path.state.e = Bit::Clear;
                path.state.m = path.state.x = Width::Unknown;
                if (m_waitSeen && !m_waitMixed) {
                    path.state.m = m_waitState.m;
                    path.state.x = m_waitState.x;
                }
                path.dataBank = {};
                m_paths.push_back(path);
            }
        }
        runSure();
        runAll();
        // BRK and COP go on after their signature byte where the handler
        // returns with RTI.
        for (int round = 0; round < 4 && !m_afterBreak.empty(); ++round) {
            std::vector<AfterBreak> stopped;
            stopped.swap(m_afterBreak);
            for (AfterBreak& stop : stopped) {
                if (handlerReturns(stop.cop, stop.path.state.e != Bit::Set)) {
                    stop.path.address = stop.after;
                    queue(stop.path);
                }
            }
            runAll();
        }
        findCandidates();
        countBytes();
        collectPointedAt();
        std::sort(
            m_map.m_entries.begin(), m_map.m_entries.end(),
            [](const CodeMap::Entry& a, const CodeMap::Entry& b) { return a.offset < b.offset; });
        std::sort(
            m_map.m_candidates.begin(), m_map.m_candidates.end(),
            [](const CodeCandidate& a, const CodeCandidate& b) { return a.offset < b.offset; });
        m_map.m_counts.candidates = m_map.m_candidates.size();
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
        std::vector<std::uint32_t> starts = m_log->startOffsets();
        // Pushed last first, so that the first start is followed first.
        std::reverse(starts.begin(), starts.end());
        for (const std::uint32_t start : starts) {
            if (const std::optional<std::uint32_t> address = m_pages.slowAddressOf(start)) {
                Path path;
                path.address = *address;
                takeLogWidths(start, path.state);
                m_paths.push_back(path);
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
        return m_pages.offsetOf(address, m_rom.size());
    }

    /// The word of the image at `offset` (low byte first); `offset + 1` is
    /// in the image.
    [[nodiscard]] std::uint32_t wordAt(std::uint32_t offset) const
    {
        return m_rom[offset] | (static_cast<std::uint32_t>(m_rom[offset + 1]) << 8U);
    }

    [[nodiscard]] ByteUse useAt(std::uint32_t offset) const
    {
        return static_cast<ByteUse>(m_map.m_marks[offset] & kUseMask);
    }
    [[nodiscard]] bool unsureAt(std::uint32_t offset) const
    {
        return (m_map.m_marks[offset] & kUnsure) != 0;
    }

    /// Sure paths only; those that come to a width nobody knows wait.
    void runSure()
    {
        while (!m_paths.empty()) {
            Path path = m_paths.back();
            m_paths.pop_back();
            follow(path, false);
        }
    }

    /// Sure paths first, then those that must guess.
    void runAll()
    {
        for (;;) {
            runSure();
            if (m_waiting.empty()) {
                return;
            }
            Path path = m_waiting.back();
            m_waiting.pop_back();
            follow(path, true);
        }
    }

    /// Whether a path with `state` going to `address` would end there at
    /// once, meeting a traced instruction (and meets it).
    bool endsAt(std::uint32_t address, const CpuState& state)
    {
        const std::optional<std::uint32_t> offset = offsetOf(address);
        if (offset && useAt(*offset) == ByteUse::Opcode && !(state.sure && unsureAt(*offset))) {
            meet(*offset, state);
            return true;
        }
        return false;
    }

    void queue(const Path& path)
    {
        // A path to an instruction traced already ends there: no need to
        // keep it until its turn.
        if (const std::optional<std::uint32_t> offset = offsetOf(path.address)) {
            if (useAt(*offset) == ByteUse::Opcode && !(path.state.sure && unsureAt(*offset))) {
                meet(*offset, path.state);
                return;
            }
        }
        pushed(path);
    }

    /// A copy of `path` on the list its widths put it on, to change in place
    /// (a path is large: copied once, not three times). The caller knows it
    /// does not end at once.
    Path& pushed(const Path& path)
    {
        std::deque<Path>& list = path.state.sure ? m_paths : m_waiting;
        list.push_back(path);
        return list.back();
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
                m_dataMarked.push_back(*offset);
            }
        }
    }

    /// Whether an instruction that needs a width nobody knows reads well
    /// with `widths`: the few instructions after it make no BRK, COP or STP
    /// and run into no traced instruction's middle.
    [[nodiscard]] bool readsWell(std::uint32_t address, Widths widths) const
    {
        for (int count = 0; count < 8; ++count) {
            const std::optional<std::uint32_t> offset = offsetOf(address);
            if (!offset) {
                return false;
            }
            const ByteUse use = useAt(*offset);
            if (use == ByteUse::Opcode && count > 0) {
                return true;
            }
            if (use == ByteUse::Operand || use == ByteUse::Data) {
                return false;
            }
            const Instruction in =
                decode(m_set, address, instructionBytes(m_rom, address, *offset), widths);
            const OpcodeInfo& op = in.op();
            if (!in.complete || op.flow == Flow::Stop || op.syntax == Syntax::Signature) {
                return false;
            }
            if (op.flow == Flow::Return || op.flow == Flow::Jump || op.flags == Flags::Set ||
                op.flags == Flags::Clear) {
                return true;
            }
            address = stepInBank(address, in.length);
        }
        return true;
    }

    /// The widths to guess for an instruction at `address` that needs one
    /// nobody knows: 8 bits where that reads well, else 16; none when neither
    /// does (the path stops rather than make a BRK or COP of it).
    [[nodiscard]] std::optional<CpuState> guess(std::uint32_t address, const CpuState& state) const
    {
        const std::array<Width, 2> options = {Width::Bits8, Width::Bits16};
        for (const Width m : options) {
            if (state.m != Width::Unknown && m != state.m) {
                continue;
            }
            for (const Width x : options) {
                if (state.x != Width::Unknown && x != state.x) {
                    continue;
                }
                if (readsWell(address, {m != Width::Bits16, x != Width::Bits16})) {
                    CpuState guessed = state;
                    guessed.m = m;
                    guessed.x = x;
                    guessed.sure = false;
                    return guessed;
                }
            }
        }
        return std::nullopt;
    }

    void follow(Path& path, bool mayGuess)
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
            // A reading with known widths replaces one that guessed.
            const bool replaces = state.sure && unsureAt(*offset);
            if (use == ByteUse::Opcode && !replaces) {
                meet(*offset, state);
                return;
            }
            if (use == ByteUse::Operand && !replaces) {
                ++m_map.m_counts.clashes;
                return;
            }
            takeLogWidths(*offset, state);
            const OpcodeInfo& first = m_set[m_rom[*offset]];
            if ((first.longerIfM16 && state.m == Width::Unknown) ||
                (first.longerIfX16 && state.x == Width::Unknown)) {
                if (state.sure && !mayGuess) {
                    // Known widths elsewhere come first.
                    path.address = address;
                    path.state.sure = false;
                    m_waiting.push_back(path);
                    return;
                }
                const std::optional<CpuState> guessed = guess(address, state);
                if (!guessed) {
                    ++m_map.m_counts.widthGuesses;
                    return;
                }
                ++m_map.m_counts.widthGuesses;
                state = *guessed;
            }
            const std::span<const std::uint8_t> bytes = instructionBytes(m_rom, address, *offset);
            const Instruction in = decode(m_set, address, bytes, state.widths());
            if (!in.complete) {
                ++m_map.m_counts.leftImage;
                return;
            }
            mark(*offset, in, state, path.through != kNoTable);
            ++m_map.m_counts.instructions;
            if (in.op().effect == Effect::Wait && state.sure && state.known()) {
                if (!m_waitSeen) {
                    m_waitSeen = true;
                    m_waitState = state;
                } else if (m_waitState.m != state.m || m_waitState.x != state.x) {
                    m_waitMixed = true;
                }
            }
            applyFlags(in, state, path.stack);
            if (state.x == Width::Bits8) {
                path.x.hi = path.y.hi = Byte::known(0);
            }
            applyValues(in, path);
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

    void mark(std::uint32_t offset, const Instruction& in, const CpuState& state, bool via)
    {
        const std::uint8_t viaBit = via ? kVia : 0;
        m_map.m_marks[offset] = static_cast<std::uint8_t>(
            packMark(ByteUse::Opcode, state.m, state.x, state.sure) | viaBit);
        const OpcodeInfo& op = in.op();
        if ((op.operand == Operand::Immediate && op.syntax == Syntax::Immediate &&
             (op.longerIfM16 || op.longerIfX16)) ||
            (op.operand == Operand::DataBank && op.access == MemoryAccess::None &&
             op.flow == Flow::Next)) {
            m_immediates.add(offset); // pointers: M- or X-sized immediates, PEA
        }
        bool clashed = false;
        for (std::uint32_t i = 1; i < in.length; ++i) {
            const std::optional<std::uint32_t> at = offsetOf(stepInBank(in.address, i));
            if (!at) {
                break;
            }
            const ByteUse before = useAt(*at);
            if ((before == ByteUse::Opcode || before == ByteUse::Operand) &&
                !(state.sure && unsureAt(*at))) {
                clashed = true;
                continue;
            }
            m_map.m_marks[*at] = static_cast<std::uint8_t>(
                packMark(ByteUse::Operand, state.m, state.x, state.sure) | viaBit);
        }
        if (clashed) {
            ++m_map.m_counts.clashes;
            m_map.m_marks[offset] |= kUnsure;
        }
        // The bank it runs in, for the codes that patch it.
        CodeMap::RunBanks& banks = m_map.m_runBanks[offset >> 15U];
        const auto bank = static_cast<std::uint8_t>(in.address >> 16U);
        if (banks.count[0] == 0 || banks.bank[0] == bank) {
            banks.bank[0] = bank;
            ++banks.count[0];
        } else if (banks.count[1] == 0 || banks.bank[1] == bank) {
            banks.bank[1] = bank;
            ++banks.count[1];
        }
    }

    /// The register an instruction loads, compares or stores.
    static Reg* regOf(Path& path, Register reg)
    {
        switch (reg) {
        case Register::A:
            return &path.a;
        case Register::X:
            return &path.x;
        case Register::Y:
            return &path.y;
        default:
            return nullptr;
        }
    }

    /// A byte of ROM at `base` plus the index register `index` holds.
    static Byte tableByte(std::uint32_t base, const Reg& index, bool wide)
    {
        if (const std::optional<std::uint16_t> value = index.value(wide)) {
            return {Byte::Kind::Table, 0, 1, (base + *value) & 0xFFFFFFU};
        }
        return {Byte::Kind::Table, 0,
                static_cast<std::uint16_t>(std::min<std::uint32_t>(index.bound, 0xFFFFU)),
                base & 0xFFFFFFU};
    }

    /// Where a store or load names a fixed byte of RAM the way JMP ($1234)
    /// reads it (bank 00's low 8 KiB): its address there.
    static std::optional<std::uint16_t> ramKey(const Instruction& in, const Path& path)
    {
        const OpcodeInfo& op = in.op();
        if (op.index != Index::None || op.pointer != Pointer::None) {
            return std::nullopt;
        }
        std::uint32_t address = 0;
        switch (op.operand) {
        case Operand::DirectPage:
            address = in.operand[0];
            break;
        case Operand::DataBank:
            if (path.dataBank.isKnown() && (path.dataBank.value & 0x7FU) > 0x3FU) {
                return std::nullopt;
            }
            address = in.operandValue() & 0xFFFFU;
            break;
        case Operand::Long: {
            address = in.operandValue();
            const std::uint32_t bank = address >> 16U;
            if (bank != 0x7E && (bank & 0x7FU) > 0x3FU) {
                return std::nullopt;
            }
            address &= 0xFFFFU;
            break;
        }
        default:
            return std::nullopt;
        }
        if (address >= 0x2000) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(address);
    }

    /// The bus address of the memory an unindexed or indexed absolute
    /// operand names in ROM; none for RAM, registers and other modes.
    [[nodiscard]] std::optional<std::uint32_t> romOperand(const Instruction& in,
                                                          const Path& path) const
    {
        const OpcodeInfo& op = in.op();
        if (op.pointer != Pointer::None) {
            return std::nullopt;
        }
        std::uint32_t address = 0;
        if (op.operand == Operand::DataBank) {
            // A data bank nobody knows: tables are mostly in the code's own bank.
            const std::uint32_t bank =
                path.dataBank.isKnown() ? path.dataBank.value : (in.address >> 16U);
            address = (bank << 16U) | (in.operandValue() & 0xFFFFU);
        } else if (op.operand == Operand::Long) {
            address = in.operandValue();
        } else {
            return std::nullopt;
        }
        if (!offsetOf(address)) {
            return std::nullopt;
        }
        return address;
    }

    [[nodiscard]] Byte romByte(std::uint32_t address) const
    {
        const std::optional<std::uint32_t> offset = offsetOf(address);
        return offset ? Byte::known(m_rom[*offset]) : Byte{};
    }

    /// Copies a register into another of width `wide`.
    static void transfer(const Reg& from, Reg& to, bool wide)
    {
        to = from;
        if (!wide) {
            to.hi = Byte::known(0);
            to.bound = from.bound != 0 && from.bound <= 0x100 ? from.bound : 0;
        }
    }

    /// What an instruction does to the values the path follows.
    void applyValues(const Instruction& in, Path& path)
    {
        const OpcodeInfo& op = in.op();
        const bool mWide = path.state.m == Width::Bits16;
        const bool xWide = path.state.x == Width::Bits16;
        Reg* const reg = regOf(path, op.reg);
        const bool wide = op.reg == Register::A ? mWide : xWide;
        const auto changed = [&](Register which) {
            if (path.compare.reg == which) {
                path.compare = {};
            }
        };
        if (op.flags == Flags::CarryFromResult || op.flags == Flags::ClearCarry ||
            op.flags == Flags::SetCarry || op.flags == Flags::Pull) {
            path.compare = {};
        }
        if (op.operation == Operation::Load && reg != nullptr) {
            changed(op.reg);
            Reg loaded;
            if (op.operand == Operand::Immediate) {
                loaded.lo = Byte::known(in.operand[0]);
                loaded.hi = wide ? Byte::known(in.operand[1]) : reg->hi;
            } else if (const std::optional<std::uint32_t> at = romOperand(in, path)) {
                if (op.index == Index::None) {
                    loaded.lo = romByte(*at);
                    loaded.hi = wide ? romByte(*at + 1) : reg->hi;
                } else {
                    const Reg& index = op.index == Index::X ? path.x : path.y;
                    loaded.lo = tableByte(*at, index, xWide);
                    loaded.hi = wide ? tableByte(*at + 1, index, xWide) : reg->hi;
                }
            } else if (const std::optional<std::uint16_t> key = ramKey(in, path)) {
                loaded.lo = path.stored.get(*key);
                loaded.hi = wide ? path.stored.get(static_cast<std::uint16_t>(*key + 1)) : reg->hi;
            } else {
                loaded.hi = wide ? Byte{} : reg->hi;
            }
            if (op.reg != Register::A && !wide) {
                loaded.hi = Byte::known(0);
            }
            *reg = loaded;
            return;
        }
        if (op.operation == Operation::Compare) {
            path.compare = {};
            if (op.operand == Operand::Immediate) {
                path.compare = {op.reg,
                                in.operand[0] |
                                    (wide ? static_cast<std::uint32_t>(in.operand[1]) << 8U : 0U)};
            }
            return;
        }
        if (op.operation == Operation::Store) {
            if (const std::optional<std::uint16_t> key = ramKey(in, path)) {
                const bool storeWide =
                    op.reg == Register::X || op.reg == Register::Y ? xWide : mWide;
                Byte lo = Byte::known(0);
                Byte hi = Byte::known(0);
                if (reg != nullptr) {
                    lo = reg->lo;
                    hi = reg->hi;
                }
                path.stored.put(*key, lo);
                if (storeWide) {
                    path.stored.put(static_cast<std::uint16_t>(*key + 1), hi);
                }
            }
            return;
        }
        // AND: a mask bounds the accumulator.
        if (op.reg == Register::A && op.operation == Operation::Other &&
            op.effect == Effect::None && op.access != MemoryAccess::ReadModifyWrite) {
            changed(Register::A);
            if (op.operand == Operand::Immediate) {
                const std::uint32_t mask =
                    in.operand[0] | (mWide ? static_cast<std::uint32_t>(in.operand[1]) << 8U : 0U);
                if (const std::optional<std::uint16_t> value = path.a.value(mWide)) {
                    const std::uint32_t result = *value & mask;
                    path.a.lo = Byte::known(result);
                    if (mWide) {
                        path.a.hi = Byte::known(result >> 8U);
                    }
                } else {
                    path.a.lo = {};
                    if (mWide) {
                        path.a.hi = (mask >> 8U) == 0 ? Byte::known(0) : Byte{};
                    }
                    path.a.bound = mask + 1;
                }
            } else {
                path.a.forget();
            }
            return;
        }
        const bool onA = op.syntax == Syntax::Accumulator;
        switch (op.effect) {
        case Effect::PushA:
        case Effect::PushX:
        case Effect::PushY: {
            const Reg& from = op.effect == Effect::PushA
                                  ? path.a
                                  : (op.effect == Effect::PushX ? path.x : path.y);
            if (op.effect == Effect::PushA ? mWide : xWide) {
                path.stack.push(from.hi);
            }
            path.stack.push(from.lo);
            break;
        }
        case Effect::PushProgramBank:
            path.stack.push(Byte::known(in.address >> 16U));
            break;
        case Effect::PushDataBank:
            path.stack.push(path.dataBank);
            break;
        case Effect::PushDirectPage:
            path.stack.push({});
            path.stack.push({});
            break;
        case Effect::PushAddress: {
            if (op.operand == Operand::DirectPage) {
                path.stack.push({});
                path.stack.push({});
            } else {
                const std::uint32_t value = op.operand == Operand::RelativeLong && in.target
                                                ? *in.target
                                                : in.operandValue();
                path.stack.push(Byte::known(value >> 8U));
                path.stack.push(Byte::known(value));
            }
            break;
        }
        case Effect::PullA:
        case Effect::PullX:
        case Effect::PullY: {
            Reg& to = op.effect == Effect::PullA ? path.a
                                                 : (op.effect == Effect::PullX ? path.x : path.y);
            const bool pullWide = op.effect == Effect::PullA ? mWide : xWide;
            changed(op.effect == Effect::PullA
                        ? Register::A
                        : (op.effect == Effect::PullX ? Register::X : Register::Y));
            to.bound = 0;
            to.lo = path.stack.pull();
            if (pullWide) {
                to.hi = path.stack.pull();
            } else if (op.effect != Effect::PullA) {
                to.hi = Byte::known(0);
            }
            break;
        }
        case Effect::PullDataBank:
            path.dataBank = path.stack.pull();
            break;
        case Effect::PullDirectPage:
            path.stack.pull();
            path.stack.pull();
            break;
        case Effect::AToX:
            changed(Register::X);
            transfer(path.a, path.x, xWide);
            break;
        case Effect::AToY:
            changed(Register::Y);
            transfer(path.a, path.y, xWide);
            break;
        case Effect::XToA:
            changed(Register::A);
            if (mWide) {
                transfer(path.x, path.a, true);
            } else {
                path.a.lo = path.x.lo;
                path.a.bound = path.x.bound <= 0x100 ? path.x.bound : 0;
            }
            break;
        case Effect::YToA:
            changed(Register::A);
            if (mWide) {
                transfer(path.y, path.a, true);
            } else {
                path.a.lo = path.y.lo;
                path.a.bound = path.y.bound <= 0x100 ? path.y.bound : 0;
            }
            break;
        case Effect::XToY:
            changed(Register::Y);
            transfer(path.x, path.y, xWide);
            break;
        case Effect::YToX:
            changed(Register::X);
            transfer(path.y, path.x, xWide);
            break;
        case Effect::SwapA:
            changed(Register::A);
            std::swap(path.a.lo, path.a.hi);
            path.a.bound = 0;
            break;
        case Effect::ShiftLeft:
        case Effect::ShiftRight:
            if (onA) {
                changed(Register::A);
                const bool left = op.effect == Effect::ShiftLeft;
                if (const std::optional<std::uint16_t> value = path.a.value(mWide)) {
                    const std::uint32_t before = *value;
                    const std::uint32_t result = left ? before << 1U : before >> 1U;
                    path.a.lo = Byte::known(result);
                    if (mWide) {
                        path.a.hi = Byte::known(result >> 8U);
                    }
                } else {
                    const std::uint32_t bound = path.a.bound;
                    path.a.lo = {};
                    if (mWide) {
                        path.a.hi = {};
                    }
                    path.a.bound = bound == 0 ? 0 : (left ? bound * 2 - 1 : (bound + 1) / 2);
                }
            }
            break;
        case Effect::ChangesA:
            if (op.access != MemoryAccess::ReadModifyWrite) {
                changed(Register::A);
                path.a.forget();
            }
            break;
        case Effect::ChangesX:
            changed(Register::X);
            path.x.forget();
            break;
        case Effect::ChangesY:
            changed(Register::Y);
            path.y.forget();
            break;
        case Effect::ChangesAll:
            path.compare = {};
            path.a.forget();
            path.x.forget();
            path.y.forget();
            break;
        default:
            break;
        }
    }

    /// Whether the bytes at `address` read as code with `state`'s widths:
    /// a run that ends in a return or jump, or meets traced code at an
    /// instruction's start, with no BRK, COP or STP and nothing read as
    /// data on the way.
    [[nodiscard]] bool plausibleCode(std::uint32_t address, CpuState state) const
    {
        Stack scratch;
        for (int count = 0; count < 128; ++count) {
            const std::optional<std::uint32_t> offset = offsetOf(address);
            if (!offset) {
                return false;
            }
            const ByteUse use = useAt(*offset);
            if (use == ByteUse::Opcode) {
                return true;
            }
            if (use != ByteUse::Unreached) {
                return false;
            }
            const Instruction in =
                decode(m_set, address, instructionBytes(m_rom, address, *offset), state.widths());
            const OpcodeInfo& op = in.op();
            if (!in.complete || op.flow == Flow::Stop || op.syntax == Syntax::Signature) {
                return false;
            }
            if (op.flow == Flow::Return || op.flow == Flow::Jump) {
                return true;
            }
            applyFlags(in, state, scratch);
            address = stepInBank(address, in.length);
        }
        return false;
    }

    /// The targets of a pointer whose bytes are `bytes` (low, high, bank),
    /// plus `extra`: one where all are known; where some come from ROM tables
    /// through an index, one per entry (up to the index's bound, else while
    /// each entry points at plausible code). Each is followed as a copy of
    /// `path` (a callee of it when `call` pushes `call` return bytes).
    /// False when nothing could be told.
    bool dispatch(const Instruction& in, const Path& path, const std::array<Byte, 3>& bytes,
                  std::uint32_t extra, std::uint32_t pointerAddress, int call)
    {
        std::array<const Byte*, 3> tables{};
        std::size_t tableCount = 0;
        std::uint32_t bound = 0;
        for (const Byte& byte : bytes) {
            if (byte.kind == Byte::Kind::Table) {
                tables[tableCount++] = &byte;
                if (byte.bound != 0) {
                    bound = bound == 0 ? byte.bound : std::min<std::uint32_t>(bound, byte.bound);
                }
            } else if (!byte.isKnown()) {
                return false;
            }
        }
        std::uint32_t step = 1;
        if (bytes[0].kind == Byte::Kind::Table && bytes[1].kind == Byte::Kind::Table &&
            bytes[1].table == bytes[0].table + 1) {
            step =
                bytes[2].kind == Byte::Kind::Table && bytes[2].table == bytes[0].table + 2 ? 3 : 2;
        }
        const std::uint32_t table = tableCount == 0                      ? pointerAddress
                                    : bytes[0].kind == Byte::Kind::Table ? bytes[0].table
                                                                         : tables[0]->table;
        const bool bounded = tableCount == 0 || bound != 0;
        const std::uint32_t limit =
            tableCount == 0 ? 1 : (bound != 0 ? std::min<std::uint32_t>(bound, 0x400) : 0x200);
        std::uint32_t lowest = 0xFFFFFFFFU;
        std::uint32_t highest = 0;
        std::size_t followed = 0;
        for (std::uint32_t index = 0; index < limit; index += step) {
            std::array<std::uint8_t, 3> value{};
            bool readable = true;
            std::array<std::uint32_t, 3> offsets{};
            for (std::size_t i = 0; i < 3; ++i) {
                if (bytes[i].kind != Byte::Kind::Table) {
                    value[i] = bytes[i].value;
                    offsets[i] = 0xFFFFFFFFU;
                    continue;
                }
                const std::uint32_t at = stepInBank(bytes[i].table, index);
                const std::optional<std::uint32_t> offset = offsetOf(at);
                if (!offset || (!bounded && (useAt(*offset) == ByteUse::Opcode ||
                                             useAt(*offset) == ByteUse::Operand))) {
                    readable = false;
                    break;
                }
                offsets[i] = *offset;
                value[i] = m_rom[*offset];
                lowest = std::min(lowest, *offset);
                highest = std::max(highest, *offset);
            }
            if (!readable) {
                break;
            }
            const std::uint32_t pointer = (static_cast<std::uint32_t>(value[2]) << 16U) |
                                          (static_cast<std::uint32_t>(value[1]) << 8U) | value[0];
            const std::uint32_t target = stepInBank(pointer, extra);
            const std::optional<std::uint32_t> targetOffset = offsetOf(target);
            bool good = targetOffset.has_value();
            if (good) {
                const ByteUse use = useAt(*targetOffset);
                good = use == ByteUse::Opcode || use == ByteUse::Unreached;
                if (good && tableCount != 0 && *targetOffset >= lowest &&
                    *targetOffset <= highest + 2) {
                    good = false;
                }
                if (good && !bounded && use == ByteUse::Unreached) {
                    good = plausibleCode(target, path.state);
                }
            }
            if (!good) {
                if (!bounded) {
                    break;
                }
                continue;
            }
            for (const std::uint32_t offset : offsets) {
                if (offset != 0xFFFFFFFFU && useAt(offset) == ByteUse::Unreached) {
                    m_map.m_marks[offset] =
                        packMark(ByteUse::Data, Width::Unknown, Width::Unknown, true);
                    m_dataMarked.push_back(offset);
                }
            }
            Path entry = path;
            entry.address = target;
            entry.through = table;
            entry.compare = {};
            if (call != 0) {
                const std::uint32_t back = stepInBank(in.address, in.length - 1U);
                if (call == 3) {
                    entry.stack.push(
                        {Byte::Kind::Return, static_cast<std::uint8_t>(back >> 16U), 0, 0});
                }
                entry.stack.push({Byte::Kind::Return, static_cast<std::uint8_t>(back >> 8U), 0, 0});
                entry.stack.push({Byte::Kind::Return, static_cast<std::uint8_t>(back), 0, 0});
            }
            m_map.m_entries.push_back({*targetOffset, table});
            queue(entry);
            ++followed;
        }
        if (followed == 0) {
            return false;
        }
        ++m_map.m_counts.tables;
        m_map.m_counts.tableEntries += followed;
        return true;
    }

    /// Where the path goes after `in`: false when it ends there.
    bool next(const Instruction& in, Path& path, std::uint32_t& address)
    {
        const OpcodeInfo& op = in.op();
        const bool indirect = op.jumpsIndirectly();
        const std::uint32_t programBank = in.address & 0xFF0000U;
        const Byte bankByte = Byte::known(programBank >> 16U);
        if (indirect) {
            ++m_map.m_counts.indirectJumps;
            std::array<Byte, 3> pointer{Byte{}, Byte{}, bankByte};
            std::uint32_t at = 0;
            if (op.operand == Operand::ProgramBank) {
                // JMP ($1234,X), JSR ($1234,X): a table in the program bank.
                at = programBank | (in.operandValue() & 0xFFFFU);
                pointer[0] = tableByte(at, path.x, path.state.x == Width::Bits16);
                pointer[1] = tableByte(stepInBank(at, 1), path.x, path.state.x == Width::Bits16);
            } else {
                // JMP ($1234), JML [$1234]: a pointer in bank 00, in ROM or
                // stored just before.
                at = in.operandValue() & 0xFFFFU;
                const std::size_t count = op.pointer == Pointer::Long ? 3 : 2;
                for (std::size_t i = 0; i < count; ++i) {
                    const auto byteAt = static_cast<std::uint16_t>(at + i);
                    pointer[i] = offsetOf(byteAt) ? romByte(byteAt) : path.stored.get(byteAt);
                }
                if (offsetOf(at)) {
                    markData(at, count);
                }
            }
            const bool found = dispatch(in, path, pointer, 0, at, op.flow == Flow::Call ? 2 : 0);
            if (!found) {
                ++m_map.m_counts.unresolved;
                if (op.operand == Operand::ProgramBank) {
                    markData(at, 2);
                }
            }
            if (op.flow != Flow::Call) {
                return false;
            }
            path.a.forget();
            path.x.forget();
            path.y.forget();
            path.compare = {};
        } else if (op.operand == Operand::Long && op.flow == Flow::Next) {
            markData(*in.target, path.state.m == Width::Bits16 ? 2 : 1);
        }
        if (op.syntax == Syntax::Signature) {
            // BRK, COP: on after the signature byte if the handler returns.
            const bool cop = op.flow != Flow::Stop;
            if (handlerFollowed(cop, path.state.e != Bit::Set)) {
                m_afterBreak.push_back({path, cop, stepInBank(in.address, 2)});
            }
            return false;
        }
        if (op.flow == Flow::Return) {
            return returnTo(in, path);
        }
        if (op.flow == Flow::Branch && endsAt(*in.target, path.state)) {
            // Taken, it meets traced code: nothing to carry there.
        } else if (op.flow == Flow::Branch) {
            // Nothing traced there yet (`endsAt` asked): on its list.
            Path& taken = pushed(path);
            taken.address = *in.target;
            if (path.compare.reg != Register::None) {
                // CMP #n then BCC: lower than n where it branches; BCS: where it does not.
                Reg* bounded = nullptr;
                if (op.effect == Effect::IfCarryClear) {
                    bounded = regOf(taken, path.compare.reg);
                } else if (op.effect == Effect::IfCarrySet) {
                    bounded = regOf(path, path.compare.reg);
                }
                if (bounded != nullptr && path.compare.value != 0) {
                    bounded->bound = bounded->bound == 0
                                         ? path.compare.value
                                         : std::min(bounded->bound, path.compare.value);
                }
            }
        } else if (op.flow == Flow::Call && !indirect && endsAt(*in.target, path.state)) {
            path.a.forget();
            path.x.forget();
            path.y.forget();
            path.compare = {};
        } else if (op.flow == Flow::Call && !indirect) {
            Path& callee = pushed(path);
            callee.address = *in.target;
            callee.compare = {};
            const std::uint32_t back = stepInBank(in.address, in.length - 1U);
            if (op.operand == Operand::Long) {
                callee.stack.push(
                    {Byte::Kind::Return, static_cast<std::uint8_t>(back >> 16U), 0, 0});
            }
            callee.stack.push({Byte::Kind::Return, static_cast<std::uint8_t>(back >> 8U), 0, 0});
            callee.stack.push({Byte::Kind::Return, static_cast<std::uint8_t>(back), 0, 0});
            // What the callee leaves in the registers nobody knows.
            path.a.forget();
            path.x.forget();
            path.y.forget();
            path.compare = {};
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

    /// RTS and RTL: back to the caller where the path's own stack holds no
    /// address it pushed; else on to that address plus one (PEA, PER, PHA
    /// of a constant or of a ROM table's entries).
    bool returnTo(const Instruction& in, Path& path)
    {
        // RTI goes back to the code an interrupt stopped.
        if (in.op().effect == Effect::ReturnInterrupt) {
            return false;
        }
        const bool isLong = in.op().effect == Effect::ReturnLong;
        const std::uint8_t depth = path.stack.depth;
        std::array<Byte, 3> pointer{Byte{}, Byte{}, Byte::known(in.address >> 16U)};
        pointer[0] = path.stack.pull();
        pointer[1] = path.stack.pull();
        if (isLong) {
            pointer[2] = path.stack.pull();
        }
        const std::size_t count = isLong ? 3 : 2;
        if (depth < count) {
            return false; // the caller's return address, or nothing the trace knows
        }
        bool returns = true;
        for (std::size_t i = 0; i < count; ++i) {
            returns = returns && pointer[i].kind == Byte::Kind::Return;
        }
        if (returns) {
            return false;
        }
        if (!dispatch(in, path, pointer, 1, in.address, 0)) {
            ++m_map.m_counts.unresolved;
        }
        return false;
    }

    /// The BRK (or COP) handler of the native (or emulation) vectors, where
    /// it is in the image.
    [[nodiscard]] std::optional<std::uint16_t> handler(bool cop, bool native) const
    {
        for (const Vector& vector : m_map.m_vectors) {
            // In emulation mode BRK shares the IRQ vector.
            const std::string_view name = cop ? "cop" : (native ? "brk" : "irq");
            if (vector.followed && vector.emulation == !native && vector.name == name) {
                return vector.address;
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] bool handlerFollowed(bool cop, bool native) const
    {
        return handler(cop, native).has_value();
    }

    /// Whether the BRK (or COP) handler of the native (or emulation)
    /// vectors, as traced, comes back with RTI.
    [[nodiscard]] bool handlerReturns(bool cop, bool native) const
    {
        const std::optional<std::uint16_t> start = handler(cop, native);
        if (!start) {
            return false;
        }
        std::vector<std::uint32_t> todo = {*start};
        std::vector<std::uint32_t> seen;
        while (!todo.empty() && seen.size() < 512) {
            std::uint32_t address = todo.back();
            todo.pop_back();
            for (int count = 0; count < 256; ++count) {
                const std::optional<std::uint32_t> offset = offsetOf(address);
                if (!offset || useAt(*offset) != ByteUse::Opcode ||
                    std::find(seen.begin(), seen.end(), *offset) != seen.end()) {
                    break;
                }
                seen.push_back(*offset);
                const Widths widths{m_map.m(*offset) != Width::Bits16,
                                    m_map.x(*offset) != Width::Bits16};
                const Instruction in =
                    decode(m_set, address, instructionBytes(m_rom, address, *offset), widths);
                const OpcodeInfo& op = in.op();
                if (op.effect == Effect::ReturnInterrupt) {
                    return true;
                }
                if (op.flow == Flow::Branch && in.target) {
                    todo.push_back(*in.target);
                }
                if (op.flow == Flow::Jump && in.target && !op.jumpsIndirectly()) {
                    address = *in.target;
                    continue;
                }
                if (!fallsThrough(in) || op.syntax == Syntax::Signature) {
                    break;
                }
                address = stepInBank(in.address, in.length);
            }
        }
        return false;
    }

    /// One reading of a candidate routine: its instructions' offsets and
    /// widths, and whether it ends well (a return or jump, or traced code
    /// met at an instruction's start).
    struct Reading {
        std::vector<std::uint32_t> offsets;
        std::vector<std::uint8_t> widths; // M in bits 0-1, X in 2-3
        bool good = false;
        bool joins = false;
        /// No instruction read had a length that depends on M or X: any
        /// widths read the same instructions.
        bool widthFree = true;
        std::uint32_t end = 0; ///< the offset after its last instruction
    };

    /// `strict` (a data word's target): it must end in a return or meet
    /// traced code, and WDM ends it badly.
    void readCandidate(std::uint32_t address, CpuState state, bool strict, Reading& reading) const
    {
        reading.offsets.clear();
        reading.widths.clear();
        reading.good = reading.joins = false;
        reading.widthFree = true;
        reading.end = 0;
        Stack scratch;
        for (int count = 0; count < 256; ++count) {
            const std::optional<std::uint32_t> offset = offsetOf(address);
            if (!offset) {
                return;
            }
            const ByteUse use = useAt(*offset);
            if (use == ByteUse::Opcode) {
                reading.good = reading.joins = !reading.offsets.empty();
                return;
            }
            if (use != ByteUse::Unreached || (m_map.m_marks[*offset] & kVia) != 0) {
                return;
            }
            const OpcodeInfo& first = m_set[m_rom[*offset]];
            if (first.longerIfM16 || first.longerIfX16) {
                reading.widthFree = false;
            }
            if ((first.longerIfM16 && state.m == Width::Unknown) ||
                (first.longerIfX16 && state.x == Width::Unknown)) {
                return;
            }
            const Instruction in =
                decode(m_set, address, instructionBytes(m_rom, address, *offset), state.widths());
            const OpcodeInfo& op = in.op();
            if (!in.complete || op.flow == Flow::Stop || op.syntax == Syntax::Signature) {
                return;
            }
            for (std::uint32_t i = 1; i < in.length; ++i) {
                const std::optional<std::uint32_t> at = offsetOf(stepInBank(address, i));
                if (!at || useAt(*at) != ByteUse::Unreached) {
                    return;
                }
            }
            if (strict && op.syntax == Syntax::Implied && op.length == 2) {
                return; // WDM
            }
            reading.offsets.push_back(*offset);
            reading.end = *offset + in.length;
            reading.widths.push_back(static_cast<std::uint8_t>(
                static_cast<unsigned>(state.m) | (static_cast<unsigned>(state.x) << 2U)));
            if (op.flow == Flow::Return || (op.flow == Flow::Jump && !strict)) {
                reading.good = true;
                return;
            }
            applyFlags(in, state, scratch);
            address = stepInBank(address, in.length);
        }
    }

    /// A routine `target` points at, from `pointer` (a traced instruction's
    /// immediate when `fromCode`, read with `widths`; else a data word),
    /// kept as a candidate where it reads well with every width it can run
    /// with, or with the only one its pointer's code tells.
    /// With `dry`, only whether it would be kept. True when it is (or was
    /// kept already).
    bool tryCandidate(std::uint32_t target, std::uint32_t pointer, bool fromCode,
                      std::optional<CpuState> widths, bool dry = false)
    {
        const std::optional<std::uint32_t> offset = offsetOf(target);
        if (!offset) {
            return false;
        }
        if (m_map.m_marks[*offset] != 0) {
            return m_map.candidate(*offset) || useAt(*offset) == ByteUse::Opcode;
        }
        // Each place is read once; and what starts with BRK, COP or STP is none.
        if (m_tried.empty()) {
            m_tried.assign(m_rom.size(), false);
        }
        const OpcodeInfo& firstOp = m_set[m_rom[*offset]];
        if (m_tried[*offset] || firstOp.flow == Flow::Stop || firstOp.syntax == Syntax::Signature) {
            return false;
        }
        CpuState unknown;
        unknown.e = Bit::Clear;
        unknown.m = unknown.x = Width::Unknown;
        // Its own REP/SEP first: with widths nobody knows it reads until it needs one.
        std::array<Reading, 4>& readings = m_readings;
        // Where the first reading met no instruction whose length depends
        // on the widths, the other three would read the same.
        std::size_t filled = 0;
        for (const Width m : {Width::Bits8, Width::Bits16}) {
            for (const Width x : {Width::Bits8, Width::Bits16}) {
                if (filled == 1 && readings[0].widthFree) {
                    continue;
                }
                CpuState state = unknown;
                state.m = m;
                state.x = x;
                readCandidate(target, state, !fromCode, readings[filled++]);
            }
        }
        const Reading* chosen = nullptr;
        bool agree = true;
        for (std::size_t i = 0; i < filled; ++i) {
            const Reading& reading = readings[i];
            if (!reading.good) {
                continue;
            }
            if (chosen == nullptr) {
                chosen = &reading;
            } else if (reading.offsets != chosen->offsets) {
                agree = false;
            }
        }
        Reading& own = m_own;
        own.good = false;
        if (widths && widths->known()) {
            CpuState state = *widths;
            state.e = Bit::Clear;
            readCandidate(target, state, !fromCode, own);
            if (own.good && !agree) {
                chosen = &own;
            }
        }
        if (chosen == nullptr || (!agree && chosen != &own) ||
            (chosen->offsets.size() < (fromCode ? 2U : 3U) && !chosen->joins)) {
            m_tried[*offset] = true;
            return false;
        }
        if (dry) {
            return true;
        }
        int confidence = fromCode ? 60 : 35;
        confidence += agree ? 20 : 0;
        confidence += chosen->joins ? 10 : 0;
        confidence += chosen->offsets.size() >= 4 ? 5 : 0;
        for (std::size_t i = 0; i < chosen->offsets.size(); ++i) {
            const auto m = static_cast<Width>(chosen->widths[i] & 0x3U);
            const auto x = static_cast<Width>((chosen->widths[i] >> 2U) & 0x3U);
            m_map.m_marks[chosen->offsets[i]] = static_cast<std::uint8_t>(
                packMark(ByteUse::Unreached, m, x, confidence >= 70) | kVia);
        }
        CodeCandidate found;
        found.offset = *offset;
        found.pointer = pointer;
        found.fromCode = fromCode;
        found.confidence = static_cast<std::uint8_t>(std::min(confidence, 95));
        found.instructions = static_cast<std::uint16_t>(chosen->offsets.size());
        found.bytes = chosen->end > *offset ? chosen->end - *offset : 0;
        m_map.m_candidates.push_back(found);
        return true;
    }

    /// Routines no path reached that a pointer points at: 16-bit immediates
    /// of traced code naming ROM of its bank, words of the tables the code
    /// reads, and runs of three or more words in unreached bytes just after
    /// traced code or data that all point into ROM of their bank.
    void findCandidates()
    {
        const std::size_t size = m_rom.size();
        std::uint32_t chunk = 0xFFFFFFFFU;
        std::optional<std::uint32_t> chunkAddress;
        // The immediates marked on the way, in the order of the image; a
        // later reading may have replaced one.
        for (const std::uint32_t offset : m_immediates.inOrder()) {
            if (useAt(offset) != ByteUse::Opcode) {
                continue;
            }
            const OpcodeInfo& op = m_set[m_rom[offset]];
            const Width width = op.longerIfX16 ? m_map.x(offset) : m_map.m(offset);
            if (op.syntax != Syntax::Immediate || width != Width::Bits16 || offset + 2 >= size) {
                continue;
            }
            // The bank it runs in: one per 32 KiB, asked once.
            if ((offset >> 15U) != chunk) {
                chunk = offset >> 15U;
                chunkAddress = runAddressOf(offset);
                if (chunkAddress) {
                    *chunkAddress -= offset & 0x7FFFU;
                }
            }
            if (!chunkAddress) {
                continue;
            }
            const std::optional<std::uint32_t> address = *chunkAddress + (offset & 0x7FFFU);
            const std::uint32_t value = wordAt(offset + 1);
            CpuState state;
            state.m = m_map.m(offset);
            state.x = m_map.x(offset);
            tryCandidate((*address & 0xFF0000U) | value, *address, true, state);
        }
        // Words of the tables the code reads, at even offsets.
        std::sort(m_dataMarked.begin(), m_dataMarked.end());
        m_dataMarked.erase(std::unique(m_dataMarked.begin(), m_dataMarked.end()),
                           m_dataMarked.end());
        for (const std::uint32_t offset : m_dataMarked) {
            if ((offset & 1U) == 0 && offset + 1 < size && useAt(offset) == ByteUse::Data &&
                useAt(offset + 1) == ByteUse::Data) {
                tryWord(offset);
            }
        }
        // Runs of three or more words in unreached bytes, where they start
        // just after traced code or a table the code reads: the table after
        // the routine that reads it. Elsewhere (graphics, text, a HiRom bank
        // where every word names ROM) such runs are too likely chance.
        for (std::uint32_t offset = 1; offset + 1 < size; ++offset) {
            if (useAt(offset) != ByteUse::Unreached || useAt(offset - 1) == ByteUse::Unreached) {
                continue;
            }
            std::uint32_t words = 0;
            while (offset + words * 2 + 1 < size && pointsIntoBank(offset + words * 2)) {
                ++words;
            }
            // A table of up to 32 entries, each pointing at a routine.
            if (words < 3 || words > 32) {
                continue;
            }
            bool all = true;
            for (std::uint32_t i = 0; i < words && all; ++i) {
                all = tryWord(offset + i * 2, true);
            }
            for (std::uint32_t i = 0; i < words && all; ++i) {
                tryWord(offset + i * 2, false);
            }
        }
    }

    /// The offsets no path reached that the words of the data found, the
    /// wide immediates and the pushed addresses of traced code name, each in
    /// the bank it lies in (CodeMap::pointedAt).
    void collectPointedAt()
    {
        std::vector<std::uint32_t>& pointed = m_map.m_pointedAt;
        const auto add = [&](std::uint32_t bank, std::uint32_t word) {
            const std::optional<std::uint32_t> at = offsetOf((bank & 0xFF0000U) | (word & 0xFFFFU));
            if (at && useAt(*at) == ByteUse::Unreached) {
                pointed.push_back(*at);
            }
        };
        const std::size_t size = m_rom.size();
        for (const std::uint32_t offset : m_dataMarked) {
            if (offset + 1 < size && useAt(offset) == ByteUse::Data &&
                useAt(offset + 1) == ByteUse::Data) {
                if (const std::optional<std::uint32_t> bus = m_pages.slowAddressOf(offset)) {
                    add(*bus, wordAt(offset));
                }
            }
        }
        for (const std::uint32_t offset : m_immediates.inOrder()) {
            if (useAt(offset) != ByteUse::Opcode || offset + 2 >= size) {
                continue;
            }
            const OpcodeInfo& op = m_set[m_rom[offset]];
            const bool wide = op.syntax == Syntax::Immediate &&
                              ((op.longerIfM16 && m_map.m(offset) == Width::Bits16) ||
                               (op.longerIfX16 && m_map.x(offset) == Width::Bits16));
            const bool pushes = op.operand == Operand::DataBank &&
                                op.access == MemoryAccess::None && op.flow == Flow::Next;
            if (!wide && !pushes) {
                continue;
            }
            if (const std::optional<std::uint32_t> bus = m_pages.slowAddressOf(offset)) {
                const std::uint32_t word = wordAt(offset + 1);
                add(*bus, word);
                add(*bus, word + 1);
            }
        }
        std::sort(pointed.begin(), pointed.end());
        pointed.erase(std::unique(pointed.begin(), pointed.end()), pointed.end());
    }

    /// Whether the unreached word at `offset` points into ROM of its bank.
    [[nodiscard]] bool pointsIntoBank(std::uint32_t offset) const
    {
        if (useAt(offset) != ByteUse::Unreached || useAt(offset + 1) != ByteUse::Unreached) {
            return false;
        }
        const std::optional<std::uint32_t> address = m_pages.slowAddressOf(offset);
        const std::uint32_t value = wordAt(offset);
        return address && value != 0xFFFF && value != 0 &&
               offsetOf((*address & 0xFF0000U) | value).has_value();
    }

    /// The word at `offset` as a pointer into its bank.
    bool tryWord(std::uint32_t offset, bool dry = false)
    {
        const std::optional<std::uint32_t> address = m_pages.slowAddressOf(offset);
        if (!address) {
            return false;
        }
        const std::uint32_t value = wordAt(offset);
        return tryCandidate((*address & 0xFF0000U) | value, *address, false, std::nullopt, dry);
    }

    [[nodiscard]] std::optional<std::uint32_t> runAddressOf(std::uint32_t offset) const
    {
        return m_map.runAddress(offset);
    }

    void countBytes()
    {
        TraceCounts& counts = m_map.m_counts;
        // A tally by use, without a branch per byte.
        std::array<std::size_t, 4> tally{};
        for (const std::uint8_t byteMark : m_map.m_marks) {
            ++tally[byteMark & kUseMask];
        }
        counts.unreachedBytes += tally[static_cast<std::size_t>(ByteUse::Unreached)];
        counts.opcodeBytes += tally[static_cast<std::size_t>(ByteUse::Opcode)];
        counts.operandBytes += tally[static_cast<std::size_t>(ByteUse::Operand)];
        counts.dataBytes += tally[static_cast<std::size_t>(ByteUse::Data)];
        // A reading with known widths replaced some guessed ones: what is
        // left marked is what counts.
        counts.instructions = counts.opcodeBytes;
    }

    /// A path stopped at BRK or COP, to go on after the signature byte.
    struct AfterBreak {
        Path path;
        bool cop; // cppcheck-suppress unusedStructMember ; read where the handler is followed
        std::uint32_t after;
    };

    std::span<const std::uint8_t> m_rom;
    const InstructionSet& m_set;
    const CodeLog* m_log;
    RomPages m_pages;
    CodeMap m_map;
    std::deque<Path> m_paths;   // known widths
    std::deque<Path> m_waiting; // a width to guess
    std::vector<AfterBreak> m_afterBreak;
    std::vector<bool> m_tried;               // candidate places read and refused
    Places m_immediates;                     // where M- or X-sized immediates and PEA were marked
    std::vector<std::uint32_t> m_dataMarked; // where bytes were marked data
    std::array<Reading, 4> m_readings;
    Reading m_own;
    bool m_waitSeen = false;
    bool m_waitMixed = false;
    CpuState m_waitState;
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

std::optional<std::uint32_t> CodeMap::tableOf(std::uint32_t offset) const
{
    if (!throughTable(offset)) {
        return std::nullopt;
    }
    const auto after =
        std::upper_bound(m_entries.begin(), m_entries.end(), offset,
                         [](std::uint32_t at, const Entry& entry) { return at < entry.offset; });
    if (after == m_entries.begin() || ((after - 1)->offset >> 16U) != (offset >> 16U)) {
        return std::nullopt;
    }
    return (after - 1)->table;
}

const CodeCandidate* CodeMap::candidateOf(std::uint32_t offset) const
{
    if (!candidate(offset)) {
        return nullptr;
    }
    const auto after = std::upper_bound(
        m_candidates.begin(), m_candidates.end(), offset,
        [](std::uint32_t at, const CodeCandidate& found) { return at < found.offset; });
    return after == m_candidates.begin() ? nullptr : &*(after - 1);
}

std::optional<std::uint32_t> CodeMap::runAddress(std::uint32_t offset) const
{
    const std::optional<std::uint32_t> slow = busAddressOf(m_mapping, offset, Speed::SlowRom);
    if (!slow || (offset >> 15U) >= m_runBanks.size()) {
        return slow;
    }
    const RunBanks& banks = m_runBanks[offset >> 15U];
    if (banks.count[0] == 0) {
        return slow;
    }
    const std::uint8_t bank = banks.count[1] > banks.count[0] ? banks.bank[1] : banks.bank[0];
    const std::uint32_t address = (static_cast<std::uint32_t>(bank) << 16U) | (*slow & 0xFFFFU);
    if (romOffset(m_mapping, address, m_marks.size()) != offset) {
        return slow;
    }
    return address;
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
    case ListedInstruction::How::Candidate:
        return "candidate";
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
        line.through = map.tableOf(*offset);
    } else if (map.candidate(*offset)) {
        line.m = map.m(*offset);
        line.x = map.x(*offset);
        widths = {line.m != Width::Bits16, line.x != Width::Bits16};
        line.how = ListedInstruction::How::Candidate;
    }
    std::span<const std::uint8_t> bytes = instructionBytes(rom, address, *offset);
    if (line.how == ListedInstruction::How::NotReached ||
        line.how == ListedInstruction::How::Candidate) {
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
    // Each place of the window reads the same whichever start reaches it:
    // read once, kept only where it is an unreached, whole instruction.
    std::array<std::optional<ListedInstruction>, kWindow> lineAt;
    std::array<bool, kWindow> read{};
    const auto lineBefore = [&](std::uint32_t back) -> const std::optional<ListedInstruction>& {
        std::optional<ListedInstruction>& line = lineAt[back - 1];
        if (!read[back - 1]) {
            read[back - 1] = true;
            line = listedAt(map, rom, at - back, guess, set, back);
            if (line &&
                (line->how != ListedInstruction::How::NotReached || !line->instruction.complete)) {
                line.reset();
            }
        }
        return line;
    };
    std::uint32_t bestBack = 0;
    std::size_t bestCount = 0;
    for (std::uint32_t back = std::min(kWindow, at & 0xFFFFU); back > 0; --back) {
        std::size_t count = 0;
        std::uint32_t left = back;
        while (left > 0) {
            const std::optional<ListedInstruction>& line = lineBefore(left);
            if (!line || line->instruction.length > left) {
                break;
            }
            ++count;
            left -= line->instruction.length;
        }
        if (left == 0 && count > bestCount) {
            bestBack = back;
            bestCount = count;
        }
    }
    std::vector<ListedInstruction> best;
    for (std::uint32_t left = bestBack; left > 0 && bestCount > 0;) {
        best.push_back(*lineBefore(left));
        left -= best.back().instruction.length;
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
