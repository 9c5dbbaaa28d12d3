#include "disasm/find.h"

#include <algorithm>
#include <array>
#include <utility>

#include "codes/codewriter.h"

namespace codeforge::disasm {

std::optional<std::uint32_t> workRamAddress(std::uint32_t address)
{
    const std::uint32_t bank = address >> 16;
    const std::uint32_t offset = address & 0xFFFFU;
    if (bank == 0x7E || bank == 0x7F) {
        return address;
    }
    if ((bank <= 0x3F || (bank >= 0x80 && bank <= 0xBF)) && offset < 0x2000) {
        return 0x7E0000U | offset;
    }
    return std::nullopt;
}

namespace {

constexpr std::uint32_t kLowRamEnd = 0x2000;

/// Whether an instruction of `op` writes (or reads) the address its operand
/// names: direct page, absolute in the data bank or long, not through a
/// pointer.
bool accesses(const OpcodeInfo& op, Access access)
{
    const bool named = op.pointer == Pointer::None &&
                       (op.operand == Operand::DirectPage || op.operand == Operand::DataBank ||
                        op.operand == Operand::Long);
    const bool changes = op.access == MemoryAccess::ReadModifyWrite;
    return named && (access == Access::Writes ? op.access == MemoryAccess::Write || changes
                                              : op.access == MemoryAccess::Read || changes);
}

/// Its width follows X, not M.
bool usesIndexWidth(const OpcodeInfo& op)
{
    return op.reg == Register::X || op.reg == Register::Y;
}

std::string hex(std::uint32_t number, int digits)
{
    std::string text(hexText(number).view());
    if (text.size() < static_cast<std::size_t>(digits)) {
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    }
    return text;
}

struct Match {
    Reach reach;
    // cppcheck-suppress unusedStructMember ; read through std::optional
    std::string why;
};

/// Whether `in`, run with `width` bytes of access, reaches `target` (in
/// work RAM), and how.
std::optional<Match> reaches(const Instruction& in, std::uint32_t width, std::uint32_t target,
                             std::uint16_t directPage)
{
    const OpcodeInfo& op = in.op();
    const bool indexed = op.index != Index::None;
    const std::uint32_t operand = in.operandValue();
    const auto within = [&](std::uint32_t first) {
        return target >= first && target - first < width;
    };
    const auto indexedNear = [&](std::uint32_t base) {
        return target >= base && target - base < 0x100;
    };
    const auto indexText = [&](std::uint32_t base) {
        const char* index = op.index == Index::Y ? "Y" : "X";
        return std::string(", indexed: reaches it when ") + index + " is $" + hex(target - base, 2);
    };
    if (op.pointer != Pointer::None) {
        // Through a pointer: the bytes alone do not tell the address.
        return std::nullopt;
    }
    // The texts are made only for a match: most instructions are not one.
    switch (op.operand) {
    case Operand::DirectPage: {
        const std::optional<std::uint32_t> ram = workRamAddress((directPage + operand) & 0xFFFFU);
        if (!ram || (indexed ? !indexedNear(*ram) : !within(*ram))) {
            return std::nullopt;
        }
        std::string where = "direct page $" + hex(operand, 2) + " with D $" + hex(directPage, 4) +
                            " is 7E:" + hex(*ram & 0xFFFFU, 4);
        if (!indexed) {
            return Match{Reach::Sure, std::move(where)};
        }
        return Match{Reach::May, where + indexText(*ram)};
    }
    case Operand::DataBank: {
        if (operand < kLowRamEnd) {
            const std::uint32_t ram = 0x7E0000U | operand;
            if (indexed ? !indexedNear(ram) : !within(ram)) {
                return std::nullopt;
            }
            std::string where =
                "absolute $" + hex(operand, 4) + ": low RAM, seen from banks 00-3F and 80-BF";
            if (!indexed) {
                return Match{Reach::Sure, std::move(where)};
            }
            return Match{Reach::May, where + indexText(ram)};
        }
        // Above low RAM, the data bank decides: the code must have set it
        // to the RAM's bank.
        const std::uint32_t ram = (target & 0xFF0000U) | operand;
        if (indexed ? !indexedNear(ram) : !within(ram)) {
            return std::nullopt;
        }
        return Match{Reach::May, "absolute $" + hex(operand, 4) + ": reaches " +
                                     hex(target >> 16, 2) + ":" + hex(operand, 4) +
                                     " when the data bank is " + hex(target >> 16, 2) +
                                     (indexed ? indexText(ram) : std::string())};
    }
    case Operand::Long: {
        const std::optional<std::uint32_t> ram = workRamAddress(operand);
        if (!ram) {
            return std::nullopt;
        }
        if (!indexed && within(*ram)) {
            return Match{Reach::Sure, "long $" + hex(operand, 6)};
        }
        if (indexed && indexedNear(*ram)) {
            return Match{Reach::May, "long $" + hex(operand, 6) + indexText(*ram)};
        }
        return std::nullopt;
    }
    default:
        // Values, stack-relative forms and jump targets: their bytes alone
        // name no address in work RAM.
        return std::nullopt;
    }
}

} // namespace

std::string_view reachName(Reach reach)
{
    return reach == Reach::Sure ? "sure" : "may";
}

namespace {

/// The opcodes that end a line read in bytes no path reached: BRK, COP,
/// WDM and STP are far likelier a table's or a picture's bytes than code.
bool stopsALine(std::uint8_t opcode)
{
    return opcode == 0x00 || opcode == 0x02 || opcode == 0x42 || opcode == 0xDB;
}

/// Whether `op` is one of the instructions games are mostly made of: loads,
/// stores, compares and arithmetic through the plain modes, branches, jumps,
/// calls and returns, REP, SEP, the carry, and the one-byte register and
/// stack moves. Graphics read as code are mostly the others (TSB, TRB,
/// stack-relative forms, block moves, ...).
bool common(const OpcodeInfo& op)
{
    if (op.flow == Flow::Stop) {
        return false;
    }
    if (op.flow != Flow::Next) {
        return true;
    }
    switch (op.flags) {
    case Flags::Clear:
    case Flags::Set:
    case Flags::ClearCarry:
    case Flags::SetCarry:
    case Flags::Push:
    case Flags::Pull:
        return true;
    default:
        break;
    }
    switch (op.syntax) {
    case Syntax::Implied:
    case Syntax::Accumulator:
        return op.operand == Operand::None && op.flags != Flags::ExchangeCarry;
    case Syntax::Immediate:
    case Syntax::DirectPage:
    case Syntax::DirectPageX:
    case Syntax::Absolute:
    case Syntax::AbsoluteX:
    case Syntax::AbsoluteY:
    case Syntax::AbsoluteLong:
    case Syntax::DirectPageIndirectLongY:
    case Syntax::DirectPageIndirectIndexed:
        // TSB and TRB change memory with A: rare in code, common in a picture.
        return !(op.access == MemoryAccess::ReadModifyWrite && op.reg == Register::A);
    case Syntax::AbsoluteLongX:
        return op.operation == Operation::Load || op.operation == Operation::Store;
    default:
        return false;
    }
}

/// A line read from a place no path reached.
struct LineRead {
    std::size_t instructions = 0;
    std::size_t common = 0;
    bool clean = true;                   ///< no stop, no incomplete instruction
    bool returns = false;                ///< it reached a return or a jump cleanly
    std::optional<std::uint32_t> inStep; ///< the traced opcode it fell into step with
};

/// Reads bytes no path reached in a line from ROM offset `offset`, with
/// 8-bit widths and REP and SEP followed, for at most `most` instructions,
/// until it meets a traced byte, an instruction code seldom holds, or a
/// return; or, when `until` is given, until it reaches that offset.
LineRead readLine(const CodeMap& map, std::span<const std::uint8_t> rom, std::uint32_t offset,
                  std::size_t most, const InstructionSet& set,
                  std::optional<std::uint32_t> until = std::nullopt)
{
    LineRead read;
    Widths widths;
    while (read.instructions < most) {
        if (until && offset >= *until) {
            read.clean = offset == *until;
            return read;
        }
        if (offset >= map.size()) {
            read.clean = false;
            return read;
        }
        const ByteUse use = map.use(offset);
        if (use == ByteUse::Opcode) {
            read.inStep = offset;
            return read;
        }
        if (use != ByteUse::Unreached || stopsALine(rom[offset])) {
            read.clean = false;
            return read;
        }
        const OpcodeInfo& op = set[rom[offset]];
        const std::uint8_t length = op.lengthWith(widths.m8, widths.x8);
        if (offset + length > map.size()) {
            read.clean = false;
            return read;
        }
        ++read.instructions;
        read.common += common(op) ? 1U : 0U;
        if (op.flags == Flags::Clear) {
            widths.m8 = widths.m8 && (rom[offset + 1] & 0x20U) == 0;
            widths.x8 = widths.x8 && (rom[offset + 1] & 0x10U) == 0;
        } else if (op.flags == Flags::Set) {
            widths.m8 = widths.m8 || (rom[offset + 1] & 0x20U) != 0;
            widths.x8 = widths.x8 || (rom[offset + 1] & 0x10U) != 0;
        }
        offset += length;
        if (op.flow == Flow::Return || op.flow == Flow::Jump) {
            // A routine that ends before the place does not run into it.
            read.returns = !until;
            read.clean = !until;
            return read;
        }
    }
    return read;
}

/// The signs that bytes no path reached are code, read once per search.
class CodeSigns {
public:
    CodeSigns(const CodeMap& map, std::span<const std::uint8_t> rom, const InstructionSet& set)
        : m_map(map), m_rom(rom), m_set(set)
    {
    }

    /// How plausible it is that the instruction at `offset` is code, and
    /// why: nothing when there is no sign.
    std::pair<int, std::string> judge(std::uint32_t offset)
    {
        int score = 0;
        std::vector<std::string> reasons;
        const LineRead ahead = readLine(m_map, m_rom, offset, kLineLength, m_set);
        if (ahead.inStep) {
            score += AccessCandidate::kInStep;
            reasons.push_back("read on, it falls into step with the traced code at " +
                              placeOf(*ahead.inStep));
        }
        if (const std::optional<std::uint32_t> routine = pointedRoutine(offset)) {
            score += AccessCandidate::kPointedAt;
            reasons.push_back(*routine == offset ? std::string("a pointer the trace read names it")
                                                 : "a pointer the trace read names " +
                                                       placeOf(*routine) + ", which runs into it");
        }
        if (ahead.clean && ahead.instructions >= kFewest &&
            ahead.common * 5 >= ahead.instructions * 4) {
            score += AccessCandidate::kReadsAsCode;
            reasons.push_back(std::to_string(ahead.common) + " of the " +
                              std::to_string(ahead.instructions) +
                              " instructions from it are ones code is made of" +
                              (ahead.returns ? ", up to a return or jump" : ""));
        }
        std::string why;
        for (std::size_t i = 0; i < reasons.size(); ++i) {
            why += (i == 0 ? "" : "; ") + reasons[i];
        }
        return {score, why};
    }

private:
    static constexpr std::size_t kLineLength = 24;
    static constexpr std::size_t kFewest = 6;
    static constexpr std::uint32_t kRoutineReach = 256;

    [[nodiscard]] std::string placeOf(std::uint32_t offset) const
    {
        const std::optional<std::uint32_t> bus =
            busAddressOf(m_map.mapping(), offset, Speed::SlowRom);
        if (!bus) {
            return "offset " + hex(offset, 6);
        }
        return hex(*bus >> 16, 2) + ":" + hex(*bus & 0xFFFFU, 4);
    }

    /// The start of the routine holding `offset` that a known pointer names:
    /// the nearest such place before it whose line, read on, lands on it.
    std::optional<std::uint32_t> pointedRoutine(std::uint32_t offset)
    {
        const std::vector<std::uint32_t>& targets = m_map.pointedAt();
        auto at = std::upper_bound(targets.begin(), targets.end(), offset);
        while (at != targets.begin()) {
            --at;
            if (offset - *at > kRoutineReach) {
                break;
            }
            const LineRead line = readLine(m_map, m_rom, *at, kRoutineReach, m_set, offset);
            if (line.clean && !line.inStep) {
                return *at;
            }
        }
        return std::nullopt;
    }

    const CodeMap& m_map;
    std::span<const std::uint8_t> m_rom;
    const InstructionSet& m_set;
};

/// Where a candidate stands in the list: traced and sure first.
int groupOf(const AccessCandidate& candidate)
{
    const bool sure = candidate.reach == Reach::Sure;
    switch (candidate.line.how) {
    case ListedInstruction::How::Traced:
        return sure ? 0 : 1;
    case ListedInstruction::How::Guessed:
        return sure ? 2 : 3;
    case ListedInstruction::How::Candidate:
        // Read from a start only a pointer gives: after what the trace reached.
        return sure ? 4 : 5;
    case ListedInstruction::How::NotReached:
        break;
    }
    return 6;
}

} // namespace

bool leftUnresolved(const CodeMap& map)
{
    return map.counts().unresolved > 0;
}

FoundAccesses searchAccesses(const CodeMap& map, std::span<const std::uint8_t> rom,
                             std::uint32_t address, const FindOptions& options,
                             const InstructionSet& set)
{
    FoundAccesses result;
    std::vector<AccessCandidate>& found = result.found;
    const std::optional<std::uint32_t> target = workRamAddress(address);
    if (!target || rom.size() < map.size()) {
        return result;
    }
    // Which opcodes can be one, told once from the table.
    std::array<bool, 256> wanted{};
    std::array<bool, 256> indexWidth{};
    std::array<std::uint8_t, 256> narrowLength{};
    for (unsigned op = 0; op < 256; ++op) {
        const OpcodeInfo& info = set[static_cast<std::uint8_t>(op)];
        narrowLength[op] = info.lengthWith(true, true);
        wanted[op] = accesses(info, options.access);
        indexWidth[op] = usesIndexWidth(info);
    }
    // Every mode that names an address ends with its low 16 bits: one
    // subtraction tells whether they can reach the target's, before any
    // decoding.
    const auto near = [&](std::uint8_t opcode, std::uint32_t offset) {
        if (offset + 2 >= map.size()) {
            return true;
        }
        const bool page = set[opcode].operand == Operand::DirectPage;
        const std::uint32_t low =
            page ? (options.directPage + rom[offset + 1]) & 0xFFFFU
                 : static_cast<std::uint32_t>(rom[offset + 1] | (rom[offset + 2] << 8U));
        return ((*target - low) & 0xFFFFU) < 0x100;
    };
    std::vector<AccessCandidate> unreached;
    const auto consider = [&](std::uint32_t offset, Widths widths, Width m, Width x,
                              ListedInstruction::How how) -> std::uint8_t {
        const std::uint8_t opcode = rom[offset];
        if (!wanted[opcode] || !near(opcode, offset)) {
            return widths.m8 && widths.x8 ? narrowLength[opcode]
                                          : set[opcode].lengthWith(widths.m8, widths.x8);
        }
        const std::optional<std::uint32_t> bus = map.runAddress(offset);
        const std::size_t left = std::min<std::size_t>(4, map.size() - offset);
        const Instruction in = decode(set, bus.value_or(0), rom.subspan(offset, left), widths);
        if (!bus || !in.complete) {
            return in.length;
        }
        const bool index = indexWidth[opcode];
        const Width width = index ? x : m;
        // A width nobody knows: both bytes of a 16-bit access may be it.
        const std::uint32_t bytes = width == Width::Bits8 ? 1 : 2;
        std::optional<Match> match = reaches(in, bytes, *target, options.directPage);
        if (!match) {
            return in.length;
        }
        if (width == Width::Unknown && match->reach == Reach::Sure &&
            !reaches(in, 1, *target, options.directPage)) {
            match->reach = Reach::May;
            match->why += "; its second byte, if the register is 16 bits wide";
        }
        // Bytes no path reached are mostly graphics and tables: there only
        // an operand that names the address counts, or the noise buries it.
        if (how == ListedInstruction::How::NotReached && match->reach != Reach::Sure) {
            return in.length;
        }
        AccessCandidate candidate{
            {in, offset, m, x, how, map.tableOf(offset)}, match->reach, std::move(match->why)};
        (how == ListedInstruction::How::NotReached ? unreached : found)
            .push_back(std::move(candidate));
        return in.length;
    };

    for (std::uint32_t offset = 0; offset < map.size(); ++offset) {
        if (map.use(offset) != ByteUse::Opcode) {
            continue;
        }
        const Width m = map.m(offset);
        const Width x = map.x(offset);
        consider(offset, {m != Width::Bits16, x != Width::Bits16}, m, x,
                 map.sure(offset) ? ListedInstruction::How::Traced
                                  : ListedInstruction::How::Guessed);
    }
    // The bytes no path reached, read in a line with 8-bit registers: code
    // reached only through a jump table or a pointer is found here.
    for (std::uint32_t offset = 0; offset < map.size();) {
        if (map.use(offset) != ByteUse::Unreached) {
            ++offset;
            continue;
        }
        offset += std::max<std::uint8_t>(1, consider(offset, {}, Width::Unknown, Width::Unknown,
                                                     ListedInstruction::How::NotReached));
    }
    std::stable_sort(
        found.begin(), found.end(),
        [](const AccessCandidate& a, const AccessCandidate& b) { return groupOf(a) < groupOf(b); });

    // Bytes no path reached are mostly graphics and tables: a match there
    // is told only where they plausibly are code, or the noise buries the
    // traced ones.
    const bool unresolved = leftUnresolved(map);
    CodeSigns signs(map, rom, set);
    std::vector<AccessCandidate> kept;
    for (AccessCandidate& candidate : unreached) {
        if (!options.all && (!unresolved || candidate.reach != Reach::Sure)) {
            ++result.leftOut;
            continue;
        }
        auto [score, why] = signs.judge(candidate.line.offset);
        if (!options.all && score == 0) {
            ++result.leftOut;
            continue;
        }
        candidate.plausibility = score;
        candidate.why += score == 0 ? "; not reached, and no sign that these bytes are code"
                                    : "; not reached, but " + why;
        kept.push_back(std::move(candidate));
    }
    if (!options.all) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const AccessCandidate& a, const AccessCandidate& b) {
                             return a.plausibility > b.plausibility;
                         });
    }
    found.insert(found.end(), std::make_move_iterator(kept.begin()),
                 std::make_move_iterator(kept.end()));
    return result;
}

std::vector<AccessCandidate> findAccesses(const CodeMap& map, std::span<const std::uint8_t> rom,
                                          std::uint32_t address, const FindOptions& options,
                                          const InstructionSet& set)
{
    return searchAccesses(map, rom, address, options, set).found;
}

namespace {

/// An instruction that reads where a write stood, and what it disturbs.
struct StandIn {
    Operation operation;
    Register reg;
    // cppcheck-suppress unusedStructMember ; read through a structured binding
    std::string_view disturbs;
};

// For a write of X or Y, the first of their rows that the table has in the
// write's mode (CPX $12, else LDX $12,Y); for any other write (STA, STZ, a
// read-modify-write), the first of A's rows.
constexpr std::array kStandIns = {
    StandIn{Operation::Compare, Register::X, "flags N, Z, C"},
    StandIn{Operation::Load, Register::X, "register X and flags N, Z"},
    StandIn{Operation::Compare, Register::Y, "flags N, Z, C"},
    StandIn{Operation::Load, Register::Y, "register Y and flags N, Z"},
    StandIn{Operation::Test, Register::A, "flags N, V, Z"},
    StandIn{Operation::Compare, Register::A, "flags N, Z, C"},
};

/// The opcode that does `operation` with `reg` in `syntax`, if the set has one.
std::optional<std::uint8_t> opcodeOf(const InstructionSet& set, Operation operation, Register reg,
                                     Syntax syntax)
{
    for (unsigned op = 0; op < 256; ++op) {
        const OpcodeInfo& info = set[static_cast<std::uint8_t>(op)];
        if (info.operation == operation && info.reg == reg && info.syntax == syntax) {
            return static_cast<std::uint8_t>(op);
        }
    }
    return std::nullopt;
}

/// The stand-in for a write of `op` and its opcode.
std::optional<std::pair<StandIn, std::uint8_t>> standInFor(const InstructionSet& set,
                                                           const OpcodeInfo& op)
{
    const Register reg = op.reg == Register::X || op.reg == Register::Y ? op.reg : Register::A;
    for (const StandIn& standIn : kStandIns) {
        if (standIn.reg != reg) {
            continue;
        }
        if (const std::optional<std::uint8_t> opcode =
                opcodeOf(set, standIn.operation, standIn.reg, op.syntax)) {
            return std::pair{standIn, *opcode};
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<Proposal> proposals(const AccessCandidate& candidate, const CodeMap& map,
                                std::span<const std::uint8_t> rom,
                                std::optional<std::uint8_t> value, const InstructionSet& set)
{
    std::vector<Proposal> out;
    const Instruction& in = candidate.line.instruction;
    const OpcodeInfo& op = in.op();
    if (op.access != MemoryAccess::Write && op.access != MemoryAccess::ReadModifyWrite) {
        return out;
    }
    const std::string was = assemblyText(in);

    // The same instruction reading instead of writing.
    if (const auto standIn = standInFor(set, op)) {
        const auto& [reads, opcode] = *standIn;
        Instruction now = in;
        now.opcode = opcode;
        now.info = &set[opcode];
        if (now.info->lengthWith(true, true) == op.lengthWith(true, true) &&
            now.info->longerIfM16 == op.longerIfM16 && now.info->longerIfX16 == op.longerIfX16) {
            out.push_back({"never write: " + assemblyText(now) + " in place of " + was +
                               " (changes " + std::string(reads.disturbs) + ")",
                           {{in.address, opcode}}});
        }
    }

    // NOPs over every byte: nothing changes but the time taken.
    Proposal nops{"never write: NOP over each of its " + std::to_string(in.length) +
                      " bytes (changes nothing else; one code per byte)",
                  {}};
    for (std::uint32_t i = 0; i < in.length; ++i) {
        nops.patches.push_back({stepInBank(in.address, i), 0xEA});
    }
    out.push_back(std::move(nops));

    // An immediate load just before that feeds the store (of a register:
    // STZ stores zero, and a read-modify-write what it read).
    if (!value || candidate.line.offset == 0 || op.operation != Operation::Store ||
        op.reg == Register::Zero) {
        return out;
    }
    const std::optional<std::uint32_t> before = map.instructionStart(candidate.line.offset - 1);
    if (!before || map.use(*before) != ByteUse::Opcode) {
        return out;
    }
    const Width width = op.reg == Register::A ? map.m(*before) : map.x(*before);
    const std::size_t left = std::min<std::size_t>(4, map.size() - *before);
    const bool narrow = width != Width::Bits16;
    const Instruction feed = decode(set, map.runAddress(*before).value_or(0),
                                    rom.subspan(*before, left), {narrow, narrow});
    // Run just before it: in the same bank, ending at its opcode.
    if (feed.op().operation != Operation::Load || feed.op().reg != op.reg ||
        feed.op().syntax != Syntax::Immediate || *before + feed.length != candidate.line.offset ||
        stepInBank(feed.address, feed.length) != in.address) {
        return out;
    }
    Instruction now = feed;
    now.operand[0] = *value;
    out.push_back({"store $" + hex(*value, 2) + (feed.length > 2 ? " in the low byte" : "") + ": " +
                       assemblyText(now) + " in place of " + assemblyText(feed),
                   {{stepInBank(feed.address, 1), *value}}});
    return out;
}

std::optional<BytePattern> bytePattern(std::string_view text)
{
    BytePattern pattern;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) {
            return std::nullopt;
        }
        if (text[i] == '?' && text[i + 1] == '?') {
            pattern.emplace_back();
        } else {
            const int high = digit(text[i]);
            const int low = digit(text[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            pattern.emplace_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        i += 2;
    }
    if (pattern.empty()) {
        return std::nullopt;
    }
    return pattern;
}

} // namespace codeforge::disasm
