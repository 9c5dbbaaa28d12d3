#include "disasm/port.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codes/memorymap.h"
#include "disasm/find.h"

namespace codeforge::disasm {

namespace {

/// The windows tried: 32 bytes first (a long needle is searched fast), then
/// narrower ones while it is nowhere (a short one is likelier to survive an
/// edit nearby), or wider ones while it stands at several places.
constexpr std::size_t kFirstWindow = 32;
constexpr std::array<std::size_t, 2> kNarrower = {16, 8};
constexpr std::array<std::size_t, 5> kWider = {64, 128, 256, 512, 1024};

/// Instructions on each side tried when the exact bytes are not there.
constexpr std::array<std::size_t, 4> kInstructions = {3, 6, 12, 24};

/// Operands that hold an address, which moves when the code does: 16 and
/// 24 bits (PEA's and the jumps' too), and BRL's and PER's long distance.
/// A direct page address and a short branch's distance stay.
bool holdsAnAddress(const OpcodeInfo& op)
{
    switch (op.operand) {
    case Operand::DataBank:
    case Operand::ProgramBank:
    case Operand::BankZero:
    case Operand::Long:
    case Operand::RelativeLong:
        return true;
    default:
        return false;
    }
}

/// Whether the operand of `in` moves with the code: an address operand, or
/// a 16-bit value that is an address of ROM in the instruction's own bank
/// by `mapping` (LDX #$9BF7, a table's address). Other values stay.
bool moves(const Instruction& in, Mapping mapping)
{
    if (holdsAnAddress(in.op())) {
        return true;
    }
    if (in.op().operand != Operand::Immediate || in.length != 3) {
        return false;
    }
    const std::uint32_t value = static_cast<std::uint32_t>(in.operand[0]) |
                                (static_cast<std::uint32_t>(in.operand[1]) << 8U);
    return busTarget(mapping, (in.address & 0xFF0000U) | value).region == Region::Rom;
}

std::string placesText(std::size_t count)
{
    return count == 0 ? "the bytes around it are nowhere in the other image"
                      : "the bytes around it stand at more than one place of the other image, "
                        "however far the window is widened";
}

} // namespace

std::string_view portKindName(PortKind kind)
{
    return kind == PortKind::Exact ? "exact" : "operands";
}

PortResult portOffset(std::span<const std::uint8_t> from, const CodeMap& fromMap,
                      std::span<const std::uint8_t> to, std::uint32_t offset,
                      const InstructionSet& set)
{
    PortResult result;
    if (offset >= from.size() || to.empty()) {
        result.reason = "the offset is past the end of the first image";
        return result;
    }
    const auto found = [&](std::size_t place, std::size_t length, PortKind kind) {
        PortMatch match;
        match.from = offset;
        match.to = static_cast<std::uint32_t>(place);
        match.length = length;
        match.kind = kind;
        match.byteDiffers = to[place] != from[offset];
        result.match = match;
        return result;
    };

    // The exact bytes around it: how many places of `to` hold the window of
    // `window` bytes, and the place when it is one.
    std::optional<std::size_t> place;
    std::size_t matched = 0;
    const auto exact = [&](std::size_t window) {
        const std::size_t start = offset >= window / 2 ? offset - window / 2 : 0;
        const std::size_t end = std::min(from.size(), start + window);
        const BytePattern around(from.begin() + static_cast<std::ptrdiff_t>(start),
                                 from.begin() + static_cast<std::ptrdiff_t>(end));
        const std::vector<std::uint32_t> places = findPattern(to, around, 2);
        if (places.size() == 1 && places[0] + (offset - start) < to.size()) {
            place = places[0] + (offset - start);
            matched = end - start;
        }
        return places.size();
    };
    std::size_t count = exact(kFirstWindow);
    if (count == 0) {
        for (const std::size_t window : kNarrower) {
            count = exact(window);
            if (count != 0) {
                break;
            }
        }
    } else if (count > 1) {
        for (const std::size_t window : kWider) {
            count = exact(window);
            if (count <= 1 || window >= from.size()) {
                break;
            }
        }
    }
    if (place) {
        return found(*place, matched, PortKind::Exact);
    }

    // The instructions around it, their address operands (and values that
    // are addresses of ROM) set aside.
    const std::optional<std::uint32_t> address =
        busAddressOf(fromMap.mapping(), offset, Speed::SlowRom);
    if (!address) {
        result.reason = placesText(count);
        return result;
    }
    for (const std::size_t around : kInstructions) {
        const std::vector<ListedInstruction> lines =
            listAround(fromMap, from, *address, around, around, set);
        if (lines.empty()) {
            break;
        }
        BytePattern pattern;
        const std::uint32_t first = lines.front().offset;
        bool contiguous = true;
        for (const ListedInstruction& line : lines) {
            if (line.offset != first + pattern.size()) {
                contiguous = false;
                break;
            }
            const Instruction& in = line.instruction;
            pattern.emplace_back(in.opcode);
            const bool setAside = moves(in, fromMap.mapping());
            for (std::size_t i = 1; i < in.length; ++i) {
                pattern.emplace_back(setAside ? std::nullopt
                                              : std::optional<std::uint8_t>(in.operand[i - 1]));
            }
        }
        if (!contiguous || offset < first || offset - first >= pattern.size()) {
            continue;
        }
        const std::vector<std::uint32_t> places = findPattern(to, pattern, 2);
        count = places.size();
        if (count == 1 && places[0] + (offset - first) < to.size()) {
            return found(places[0] + (offset - first), pattern.size(), PortKind::Operands);
        }
        if (count == 0) {
            break;
        }
    }
    result.reason = placesText(count);
    return result;
}

} // namespace codeforge::disasm
