// An emulator's code/data log from any bytes, against an image from any
// bytes: the first byte picks whether the log's mark and CRC-32 are right
// (so that its flags are read) or come from the input too. A log that is
// refused says why; one that is read has a flag per byte of the image, its
// starts are executed bytes in order, and the trace it seeds ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "disasm/codelog.h"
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

constexpr std::size_t kImageSize = 0x8000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool wellFormed = (data[0] & 1U) != 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    // The image: the input's bytes, then NOPs; a reset vector to 8000.
    std::vector<std::uint8_t> rom(kImageSize, 0xEA);
    const std::size_t taken = std::min(rest.size() / 2, kImageSize - 0x40);
    std::copy_n(rest.begin(), taken, rom.begin());
    rom[0x7FFC] = 0x00;
    rom[0x7FFD] = 0x80;
    const std::span<const std::uint8_t> flags = rest.subspan(taken);
    std::vector<std::uint8_t> file;
    if (wellFormed) {
        file.assign(kCodeLogMagic.begin(), kCodeLogMagic.end());
        const std::uint32_t crc = codeLogCrc(rom);
        for (unsigned shift = 0; shift < 32; shift += 8) {
            file.push_back(static_cast<std::uint8_t>(crc >> shift));
        }
        for (std::size_t i = 0; i < kImageSize; ++i) {
            file.push_back(flags.empty() ? 0 : flags[i % flags.size()]);
        }
    } else {
        file.assign(flags.begin(), flags.end());
    }
    const Result<CodeLog> log = readCodeLog(file, rom);
    if (!log) {
        check(!log.message().empty());
        return 0;
    }
    check(log->size() == rom.size());
    std::uint32_t previous = 0;
    bool first = true;
    for (const std::uint32_t start : log->startOffsets()) {
        check(start < rom.size() && log->executed(start));
        check(first || start > previous);
        previous = start;
        first = false;
    }
    const CodeMap map = traceCode(rom, Mapping::LoRom, InstructionSet::bundled(), &*log);
    check(map.size() == rom.size());
    return 0;
}
