// Any bytes as the ROM of an image: the trace ends, marks every byte once,
// and agrees with itself; each instruction it marks decodes to as many
// bytes as it marked; a listing around any address stays in the image; the
// writers of a RAM address and their patches stay at the instruction; a
// place carried to a shifted copy stays inside it; a --bytes pattern text
// reads as at most half its length in bytes.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "disasm/context.h"
#include "disasm/find.h"
#include "disasm/port.h"
#include "disasm/trace.h"

namespace {

using namespace codeforge;
using namespace codeforge::disasm;

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

constexpr std::array kMappings{Mapping::LoRom, Mapping::HiRom, Mapping::ExLoRom, Mapping::ExHiRom};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Mapping mapping = kMappings[in.ConsumeIntegralInRange<std::size_t>(0, 3)];
    const auto picked = in.ConsumeIntegral<std::uint32_t>();
    const std::uint32_t address = picked & 0xFFFFFFU;
    // A byte pattern as --bytes reads it: every byte it holds is a pair of
    // hex digits or ?? of the text, so it is never longer than half of it.
    const std::string patternText = in.ConsumeRandomLengthString(64);
    if (const std::optional<BytePattern> pattern = bytePattern(patternText)) {
        check(!pattern->empty() && pattern->size() * 2 <= patternText.size());
    }
    // The input as an image of at least 64 KiB (NOPs after it), its first
    // 32 bytes the vectors of both a LoRom and a HiRom reading.
    std::vector<std::uint8_t> rom = in.ConsumeRemainingBytes<std::uint8_t>();
    rom.resize(rom.size() < 0x10000 ? 0x10000 : rom.size(), 0xEA);
    for (std::size_t i = 0; i < 0x20 && i < size; ++i) {
        rom[0xFFE0 + i] = data[i];
        rom[0x7FE0 + i] = data[i];
    }
    const CodeMap map = traceCode(rom, mapping);
    const TraceCounts& counts = map.counts();
    check(map.size() == rom.size());
    check(counts.opcodeBytes + counts.operandBytes + counts.dataBytes + counts.unreachedBytes ==
          rom.size());
    check(counts.opcodeBytes == counts.instructions);
    const InstructionSet& set = InstructionSet::bundled();
    for (std::uint32_t offset = 0; offset < rom.size(); ++offset) {
        if (map.use(offset) == ByteUse::Operand) {
            const std::optional<std::uint32_t> start = map.instructionStart(offset);
            check(start.has_value() && *start < offset && offset - *start < 4);
        }
        if (map.use(offset) != ByteUse::Opcode) {
            continue;
        }
        const Width m = map.m(offset);
        const Width x = map.x(offset);
        const std::size_t length =
            set[rom[offset]].lengthWith(m != Width::Bits16, x != Width::Bits16);
        check(length >= 1 && length <= 4);
    }
    // The context of a code there: the byte it changes is in the
    // instruction shown, and the patched one starts where it does.
    if (const std::optional<CodeContext> context =
            codeContext(map, rom, address, static_cast<std::uint8_t>(picked >> 24U))) {
        check(context->byteIndex < context->instruction.instruction.length ||
              !context->instruction.instruction.complete);
        check(context->patched.address == context->instruction.instruction.address);
        check(!contextText(*context).empty());
        check(contextListing(*context).size() >=
              1 + context->before.size() + context->after.size());
    }
    for (const ListedInstruction& line : listAround(map, rom, address, 3, 5)) {
        check(line.offset < rom.size());
        check(line.instruction.length >= 1 && line.instruction.length <= 4);
        check(!assemblyText(line.instruction).empty());
    }
    // The instructions behind a work RAM address: each is in the image, and
    // every patch proposed for it changes a byte of that instruction or the
    // one before it.
    const std::uint32_t ram = 0x7E0000U | (picked & 0x1FFFFU);
    for (const AccessCandidate& candidate :
         findAccesses(map, rom, ram, {.access = Access::Writes, .directPage = 0})) {
        check(candidate.line.offset < rom.size());
        check(!candidate.why.empty());
        for (const Proposal& proposal :
             proposals(candidate, map, rom, static_cast<std::uint8_t>(picked >> 24U))) {
            check(!proposal.patches.empty() && !proposal.what.empty());
            for (const BytePatch& patch : proposal.patches) {
                const std::uint32_t at = patch.address & 0xFFFFU;
                const std::uint32_t opcode = candidate.line.instruction.address & 0xFFFFU;
                check((patch.address >> 16U) == (candidate.line.instruction.address >> 16U));
                check(at + 4 >= opcode && at < opcode + 4);
            }
        }
    }
    // The same image with bytes inserted before the place: a place found is
    // inside the other image.
    std::vector<std::uint8_t> other(rom);
    other.insert(other.begin(), static_cast<std::size_t>(picked & 0x3FU), 0xEA);
    const std::uint32_t offset = (picked >> 6U) % static_cast<std::uint32_t>(rom.size());
    const PortResult ported = portOffset(rom, map, other, offset);
    check(ported.match.has_value() != !ported.reason.empty());
    if (ported.match) {
        check(ported.match->to < other.size() && ported.match->from == offset);
        check(ported.match->length > 0);
    }
    return 0;
}
