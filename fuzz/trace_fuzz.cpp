// Jump tables, pointers and pushed returns from any bytes: the input picks
// code fragments (guards, table loads, stores to RAM, pushes, RTS, RTL,
// indirect jumps, PHP/PLP, BRK) and the bytes of the tables and data after
// them, in a LoRom image. The trace ends, every byte has one use, the
// instructions it marks and the candidates it keeps decode to as many bytes
// as they hold without overlapping traced code, a table's or candidate's
// address is in the image, the bank code runs in reads the same byte, and
// what pointers name lies in unreached bytes.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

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

/// Fragments of dispatching code; 0x11 and 0x22 stand for a byte of an
/// address the input picks.
const std::array<std::vector<std::uint8_t>, 14> kFragments = {{
    {0xC9, 0x11, 0xB0, 0x22},       // CMP #n / BCS
    {0xE0, 0x11, 0x00, 0x90, 0x22}, // CPX #n / BCC
    {0x29, 0x11, 0x0A, 0xAA},       // AND #mask / ASL / TAX
    {0x7C, 0x11, 0x22},             // JMP (table,X)
    {0xFC, 0x11, 0x22},             // JSR (table,X)
    {0xBD, 0x11, 0x22, 0x85, 0x10}, // LDA table,X / STA $10
    {0xA9, 0x11, 0x85, 0x11},       // LDA #n / STA $11
    {0x6C, 0x10, 0x00},             // JMP ($0010)
    {0xDC, 0x10, 0x00},             // JML [$0010]
    {0xF4, 0x11, 0x22, 0x60},       // PEA / RTS
    {0x4B, 0x48, 0x6B},             // PHK / PHA / RTL
    {0x08, 0xC2, 0x30, 0x48, 0x28}, // PHP / REP / PHA / PLP
    {0x00, 0x11},                   // BRK
    {0x4B, 0xAB, 0xCB},             // PHK / PLB / WAI
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    std::vector<std::uint8_t> rom(0x10000, 0xFF);
    // Reset at 8000 into native mode; NMI and BRK at places the input picks.
    std::vector<std::uint8_t> code = {0x78, 0x18, 0xFB};
    while (code.size() < 0x400 && in.remaining_bytes() > 0 && in.ConsumeBool()) {
        if (in.ConsumeBool()) {
            code.push_back(in.ConsumeIntegral<std::uint8_t>());
            continue;
        }
        for (std::uint8_t byte :
             kFragments[in.ConsumeIntegralInRange<std::size_t>(0, kFragments.size() - 1)]) {
            if (byte == 0x11) {
                byte = in.ConsumeIntegral<std::uint8_t>();
            } else if (byte == 0x22) {
                byte = in.ConsumeIntegralInRange<std::uint8_t>(0x80, 0x87);
            }
            code.push_back(byte);
        }
    }
    std::copy(code.begin(), code.end(), rom.begin());
    const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
    std::copy(rest.begin(),
              rest.begin() +
                  static_cast<std::ptrdiff_t>(std::min<std::size_t>(rest.size(), 0x7000)),
              rom.begin() + 0x400);
    rom[0x7FFC] = 0x00;
    rom[0x7FFD] = 0x80;
    rom[0x7FEA] = size > 1 ? data[0] : 0x00;
    rom[0x7FEB] = 0x80 | (size > 1 ? data[1] & 0x07U : 0U);
    rom[0x7FE6] = size > 2 ? data[2] : 0x00;
    rom[0x7FE7] = 0x80;

    const CodeMap map = traceCode(rom, Mapping::LoRom);
    const TraceCounts& counts = map.counts();
    check(counts.opcodeBytes + counts.operandBytes + counts.dataBytes + counts.unreachedBytes ==
          rom.size());
    check(counts.opcodeBytes == counts.instructions);
    const InstructionSet& set = InstructionSet::bundled();
    for (std::uint32_t offset = 0; offset < rom.size(); ++offset) {
        const bool opcode = map.use(offset) == ByteUse::Opcode;
        if (!opcode && !map.candidate(offset)) {
            check(!map.throughTable(offset) || map.use(offset) == ByteUse::Operand);
            continue;
        }
        const std::size_t length = set[rom[offset]].lengthWith(map.m(offset) != Width::Bits16,
                                                               map.x(offset) != Width::Bits16);
        check(length >= 1 && length <= 4);
        if (opcode) {
            if (const std::optional<std::uint32_t> table = map.tableOf(offset)) {
                check(romOffset(Mapping::LoRom, *table, rom.size()).has_value() || *table < 0x2000);
            }
            const std::optional<std::uint32_t> run = map.runAddress(offset);
            check(run.has_value() && romOffset(Mapping::LoRom, *run, rom.size()) == offset);
            continue;
        }
        // A candidate lies in bytes no path reached.
        for (std::size_t i = 0; i < length && offset + i < rom.size(); ++i) {
            check(map.use(offset + static_cast<std::uint32_t>(i)) == ByteUse::Unreached);
        }
        const CodeCandidate* found = map.candidateOf(offset);
        check(found != nullptr && found->offset <= offset && found->confidence <= 100);
    }
    check(map.candidates().size() == counts.candidates);
    // What pointers name lies in bytes no path reached, each place once.
    for (std::size_t i = 0; i < map.pointedAt().size(); ++i) {
        check(map.use(map.pointedAt()[i]) == ByteUse::Unreached);
        check(i == 0 || map.pointedAt()[i - 1] < map.pointedAt()[i]);
    }
    const auto address = static_cast<std::uint32_t>(0x8000U + (size * 37U) % 0x8000U);
    for (const ListedInstruction& line : listAround(map, rom, address, 3, 5)) {
        check(line.offset < rom.size());
        check(!line.through || line.how != ListedInstruction::How::NotReached);
    }
    return 0;
}
