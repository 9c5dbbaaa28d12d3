// Tracing a 4 MiB HiRom image from its vectors (target: under 100 ms), and
// the listing around one code and its context sentence once the trace is
// made (under 1 ms), the picture of the whole image, and the writers of
// one RAM address (under 20 ms), and 100 codes carried to another version
// (under 200 ms). No game
// ships with Codeforge, so the image is made of code: 16,384 routines of
// loads, stores, compares, branches and REP/SEP pairs that call one another
// with JSL and return with RTL, reached from the reset vector. The reset
// never leaves emulation mode, where REP #$30 changes no width: a
// LDX #$xx00 after it reads as LDX #$xx and a BRK, which ends that path, so
// about a third of the routines are traced (550,000 instructions, about the
// code of a large game). The same image in native mode traces all 1.67
// million in about twice the time.

#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "disasm/context.h"
#include "disasm/find.h"
#include "disasm/port.h"
#include "disasm/trace.h"
#include "report/rompicture.h"

namespace codeforge::disasm {
namespace {

constexpr std::size_t kImageSize = 4 << 20;
constexpr std::size_t kRoutineSize = 256;
constexpr std::size_t kRoutines = kImageSize / kRoutineSize;

/// HiRom bus address of a routine.
std::uint32_t routineAddress(std::size_t routine)
{
    return 0xC00000U + static_cast<std::uint32_t>(routine * kRoutineSize);
}

/// The image; with `tables`, each routine also dispatches through a jump
/// table of four routines of its bank (AND #$03 / ASL / TAX / JSR ($xxxx,X)),
/// the table at the routine's end.
std::vector<std::uint8_t> makeImage(bool tables)
{
    {
        std::vector<std::uint8_t> rom(kImageSize, 0x00);
        std::mt19937 random(7);
        for (std::size_t routine = 0; routine < kRoutines; ++routine) {
            std::vector<std::uint8_t> code = {0xE2, 0x30}; // SEP #$30
            const auto call = [&code](std::size_t to) {
                const std::uint32_t at = routineAddress(to % kRoutines);
                code.insert(code.end(), {0x22, static_cast<std::uint8_t>(at),
                                         static_cast<std::uint8_t>(at >> 8),
                                         static_cast<std::uint8_t>(at >> 16)});
            };
            const std::uint32_t tableAt = routineAddress(routine) + kRoutineSize - 8;
            while (code.size() < kRoutineSize - 16) {
                const auto low = static_cast<std::uint8_t>(random());
                const auto kind = random() % 8;
                if (tables && kind == 7 && code.size() < kRoutineSize - 24) {
                    code.insert(code.end(), {0xA5, 0x10, 0x29, 0x03, 0x0A, 0xAA, 0xFC,
                                             static_cast<std::uint8_t>(tableAt),
                                             static_cast<std::uint8_t>(tableAt >> 8)});
                    continue;
                }
                switch (kind) {
                case 0:
                    code.insert(code.end(), {0xA9, low}); // LDA #$xx
                    break;
                case 1:
                    code.insert(code.end(), {0x8D, low, 0x0D}); // STA $0Dxx
                    break;
                case 2:
                    code.insert(code.end(), {0xC2, 0x20, 0xA9, low, 0x12, 0xE2, 0x20}); // 16 bits
                    break;
                case 3:
                    code.insert(code.end(), {0xC9, low, 0xD0, 0x02, 0xE6, 0x12}); // CMP, BNE, INC
                    break;
                case 4:
                    code.insert(code.end(), {0xBD, low, 0x0E}); // LDA $0Exx,X
                    break;
                case 5:
                    code.insert(code.end(), {0x08, 0xC2, 0x30, 0xA2, low, 0x00, 0x28}); // PHP..PLP
                    break;
                default:
                    call(routine * 7 + random() % 64 + 1);
                    break;
                }
            }
            code.push_back(0x6B); // RTL
            const std::size_t at = routine * kRoutineSize;
            if (at + code.size() > 0xFFB0 && at < 0x10000) {
                continue; // the header and the vectors
            }
            std::copy(code.begin(), code.end(), rom.begin() + static_cast<std::ptrdiff_t>(at));
            if (tables) {
                // Four routines of the same bank.
                const std::size_t first = routine & ~std::size_t{0xFF};
                for (std::size_t entry = 0; entry < 4; ++entry) {
                    const std::uint32_t to = routineAddress(first + (random() % 0x100)) & 0xFFFFU;
                    rom[at + kRoutineSize - 8 + entry * 2] = static_cast<std::uint8_t>(to);
                    rom[at + kRoutineSize - 7 + entry * 2] = static_cast<std::uint8_t>(to >> 8);
                }
            }
        }
        // Reset at 00:8000, the routine at offset 8000.
        rom[0xFFFC] = 0x00;
        rom[0xFFFD] = 0x80;
        return rom;
    }
}

const std::vector<std::uint8_t>& imageBytes()
{
    static const std::vector<std::uint8_t> bytes = makeImage(false);
    return bytes;
}

void BM_TraceFourMiB(benchmark::State& state)
{
    const std::vector<std::uint8_t>& rom = imageBytes();
    std::size_t instructions = 0;
    for (auto _ : state) {
        const CodeMap map = traceCode(rom, Mapping::HiRom);
        instructions = map.counts().instructions;
        benchmark::DoNotOptimize(instructions);
    }
    state.counters["instructions"] = static_cast<double>(instructions);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kImageSize));
}
BENCHMARK(BM_TraceFourMiB)->Unit(benchmark::kMillisecond);

// The same with a jump table in every routine: the trace follows each
// table's four entries (target: under 100 ms too).
void BM_TraceFourMiBWithTables(benchmark::State& state)
{
    static const std::vector<std::uint8_t> rom = makeImage(true);
    std::size_t instructions = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        const CodeMap map = traceCode(rom, Mapping::HiRom);
        instructions = map.counts().instructions;
        entries = map.counts().tableEntries;
        benchmark::DoNotOptimize(instructions);
    }
    state.counters["instructions"] = static_cast<double>(instructions);
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kImageSize));
}
BENCHMARK(BM_TraceFourMiBWithTables)->Unit(benchmark::kMillisecond);

void BM_ListingAroundOneCode(benchmark::State& state)
{
    const std::vector<std::uint8_t>& rom = imageBytes();
    static const CodeMap map = traceCode(rom, Mapping::HiRom);
    std::mt19937 random(3);
    for (auto _ : state) {
        const std::uint32_t address = 0xC00000U | (random() % kImageSize);
        benchmark::DoNotOptimize(listAround(map, rom, address, 4, 4));
    }
}
BENCHMARK(BM_ListingAroundOneCode)->Unit(benchmark::kMicrosecond);

void BM_ContextOfOneCode(benchmark::State& state)
{
    const std::vector<std::uint8_t>& rom = imageBytes();
    static const CodeMap map = traceCode(rom, Mapping::HiRom);
    std::mt19937 random(4);
    for (auto _ : state) {
        const std::uint32_t address = 0xC00000U | (random() % kImageSize);
        const std::optional<CodeContext> context = codeContext(map, rom, address, 0xEA);
        benchmark::DoNotOptimize(context ? contextText(*context) : std::string());
    }
}
BENCHMARK(BM_ContextOfOneCode)->Unit(benchmark::kMicrosecond);

// The picture of the whole image the window and the page draw, and what one
// place of it tells (its listing), once the trace is made.
void BM_PictureOfFourMiB(benchmark::State& state)
{
    const std::vector<std::uint8_t>& rom = imageBytes();
    static const CodeMap map = traceCode(rom, Mapping::HiRom);
    for (auto _ : state) {
        benchmark::DoNotOptimize(report::romPicture(map, 0xFFC0, {{0x8000, "3C6D-7DDD"}}));
    }
}
BENCHMARK(BM_PictureOfFourMiB)->Unit(benchmark::kMillisecond);

void BM_PlaceOfThePicture(benchmark::State& state)
{
    const std::vector<std::uint8_t>& rom = imageBytes();
    static const CodeMap map = traceCode(rom, Mapping::HiRom);
    static const report::RomPicture picture = report::romPicture(map, 0xFFC0, {});
    std::mt19937 random(5);
    for (auto _ : state) {
        const std::size_t cell = random() % picture.cells.size();
        benchmark::DoNotOptimize(
            report::describeCell(picture, map, rom, cell, Speed::SlowRom, 0, 24));
    }
}
BENCHMARK(BM_PlaceOfThePicture)->Unit(benchmark::kMicrosecond);

// The writers of one RAM address in the traced image, with the linear pass
// over the bytes the trace did not reach (target: under 20 ms), and the
// patches proposed for each.
void BM_FindWritersOfOneAddress(benchmark::State& state)
{
    const std::vector<std::uint8_t>& rom = imageBytes();
    static const CodeMap map = traceCode(rom, Mapping::HiRom);
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<AccessCandidate> writers = findAccesses(map, rom, 0x7E0D42, {});
        for (const AccessCandidate& writer : writers) {
            benchmark::DoNotOptimize(proposals(writer, map, rom, 0x09));
        }
        found = writers.size();
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindWritersOfOneAddress)->Unit(benchmark::kMillisecond);

// 100 codes carried to another version of the image: 0x30 bytes inserted
// near the start, so every place moved (target: under 200 ms for all).
void BM_PortOneHundredCodes(benchmark::State& state)
{
    const std::vector<std::uint8_t>& rom = imageBytes();
    static const CodeMap map = traceCode(rom, Mapping::HiRom);
    static const std::vector<std::uint8_t> other = [&rom] {
        std::vector<std::uint8_t> bytes(rom);
        bytes.insert(bytes.begin() + 0x20000, 0x30, 0xEA);
        bytes.resize(rom.size());
        return bytes;
    }();
    std::mt19937 random(6);
    std::vector<std::uint32_t> offsets;
    offsets.reserve(100);
    for (int i = 0; i < 100; ++i) {
        offsets.push_back(0x20100U + static_cast<std::uint32_t>(random() % (kImageSize - 0x30000)));
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::uint32_t offset : offsets) {
            found += portOffset(rom, map, other, offset).match ? 1U : 0U;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_PortOneHundredCodes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace codeforge::disasm

BENCHMARK_MAIN();
