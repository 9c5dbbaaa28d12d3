// Reading and detecting a 4 MiB ROM image, and applying 10,000 codes to it
// with an IPS and a BPS patch of the result: each must take under 50 ms.
// The image is synthetic (no game image is shipped): a HiRom header, and
// random bytes elsewhere, so that neither patch finds long runs to fold.

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "files/files.h"
#include "rom/apply.h"
#include "rom/bps.h"
#include "rom/ips.h"
#include "rom/romimage.h"
#include "tests/rom/testimage.h"

namespace codeforge {
namespace {

// 4 << 20 is 4,194,304 bytes (4 MiB); the same constant also bounds the random ROM offsets of the
// codes below.
constexpr std::size_t kImageSize = 4 << 20;
constexpr int kCodes = 10000;

// Built once on the first call as a function-local static, so every benchmark reads the same bytes
// and none of the building is timed. Only bytes from 0x10000 on are replaced, leaving the header
// made by makeImage in place. The checksum at 0xFFC0 is put after the random fill, so it matches
// the final bytes.
const std::vector<char>& imageBytes()
{
    static const std::vector<char> bytes = [] {
        testing::ImageSpec shape;
        shape.mapping = Mapping::HiRom;
        shape.romSize = kImageSize;
        shape.fastRom = true;
        std::vector<char> made = testing::makeImage(shape);
        // The fixed seed makes the image the same on every run, so timings and patch sizes can be
        // compared between runs.
        std::mt19937 random(1);
        for (std::size_t i = 0x10000; i < made.size(); ++i) {
            made[i] = static_cast<char>(random() & 0xFF);
        }
        testing::putTestChecksum(made, 0xFFC0);
        return made;
    }();
    return bytes;
}

// One parsed RomImage, made on first use and shared by the apply and patch benchmarks, so they
// time applying and patching and not parsing.
const RomImage& image()
{
    static const RomImage loaded = *romImageFromBytes(imageBytes());
    return loaded;
}

/// Codes as a long list holds them: ROM codes over the whole image, one in
/// ten with a compare byte, one in twenty on work RAM.
const std::vector<LabeledCheat>& cheats()
{
    // Seed 2 keeps the list the same on every run. The draws for each code come in order: address,
    // value, compare (one in ten), then a new address (one in twenty).
    static const std::vector<LabeledCheat> list = [] {
        std::mt19937 random(2);
        std::vector<LabeledCheat> made;
        made.reserve(kCodes);
        for (int i = 0; i < kCodes; ++i) {
            Cheat cheat;
            // The offset is below 0x400000, so the address lands in banks C0 to FF, where HiRom
            // maps ROM linearly; for example, offset 0x123456 gives 0xD23456.
            cheat.address = 0xC00000 | (random() % kImageSize);
            cheat.value = static_cast<std::uint8_t>(random() & 0xFF);
            if (i % 10 == 0) {
                cheat.compare = static_cast<std::uint8_t>(random() & 0xFF);
            }
            // Every multiple of 20 is a multiple of 10, so all 500 work-RAM codes also carry a
            // compare byte. & 0x1FFFF keeps them in 7E0000 to 7FFFFF, the 128 KiB of work RAM.
            if (i % 20 == 0) {
                cheat.address = 0x7E0000 | (random() & 0x1FFFF);
            }
            made.push_back({"code " + std::to_string(i), cheat});
        }
        return made;
    }();
    return list;
}

// Parses the bytes held in memory on each iteration. A failed parse or a mapping other than HiRom
// stops the run with an error, so no time is reported for an image that was misread.
void loadAndDetect4MiB(benchmark::State& state)
{
    for (auto _ : state) {
        RomLoadResult loaded = romImageFromBytes(imageBytes());
        if (!loaded || loaded->report().mapping != Mapping::HiRom) {
            state.SkipWithError("the image was not read as HiRom");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(loadAndDetect4MiB)->Unit(benchmark::kMillisecond);

void loadFileAndDetect4MiB(benchmark::State& state)
{
    // The process id in the name keeps benchmark runs that happen at the same time from writing
    // the same file. The file is written once, before the timed loop.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("codeforge-rom-bench-" + std::to_string(::getpid()) + ".sfc");
    if (const Result<void> written = writeFileAtomically(file, imageBytes()); !written) {
        state.SkipWithError(written.message().c_str());
        return;
    }
    for (auto _ : state) {
        RomLoadResult loaded = loadRomImage(file);
        if (!loaded || loaded->report().mapping != Mapping::HiRom) {
            state.SkipWithError("the file was not read as HiRom");
            // break, not return, so the temporary file below is still removed after an error.
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    std::filesystem::remove(file);
}
BENCHMARK(loadFileAndDetect4MiB)->Unit(benchmark::kMillisecond);

void apply10000Codes(benchmark::State& state)
{
    const RomImage& rom = image();
    for (auto _ : state) {
        ApplyResult result = applyCheats(rom, cheats());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(apply10000Codes)->Unit(benchmark::kMillisecond);

void apply10000CodesWithIpsAndBps(benchmark::State& state)
{
    const RomImage& rom = image();
    ApplyOptions options;
    // With fixChecksum on, each iteration times the apply, the checksum repair and both patches
    // together.
    options.fixChecksum = true;
    for (auto _ : state) {
        const ApplyResult result = applyCheats(rom, cheats(), options);
        if (!result) {
            state.SkipWithError("the cheats were not applied");
            break;
        }
        PatchFile ips = makeIps(rom.bytes(), result->bytes);
        PatchFile bps = makeBps(rom.bytes(), result->bytes);
        if (!ips || !bps) {
            state.SkipWithError("a patch was not made");
            break;
        }
        benchmark::DoNotOptimize(ips);
        benchmark::DoNotOptimize(bps);
        // The counters are overwritten on every iteration; the values reported are those of the
        // last one.
        state.counters["applied"] = static_cast<double>(result->appliedCount);
        state.counters["ips_bytes"] = static_cast<double>(ips->size());
        state.counters["bps_bytes"] = static_cast<double>(bps->size());
    }
}
BENCHMARK(apply10000CodesWithIpsAndBps)->Unit(benchmark::kMillisecond);

void writeIps(benchmark::State& state)
{
    const RomImage& rom = image();
    // The codes are applied once, outside the loop, so only the making of the patch is timed.
    const ApplyResult result = applyCheats(rom, cheats());
    for (auto _ : state) {
        PatchFile ips = makeIps(rom.bytes(), result->bytes);
        benchmark::DoNotOptimize(ips);
    }
}
BENCHMARK(writeIps)->Unit(benchmark::kMillisecond);

void writeBps(benchmark::State& state)
{
    const RomImage& rom = image();
    const ApplyResult result = applyCheats(rom, cheats());
    for (auto _ : state) {
        PatchFile bps = makeBps(rom.bytes(), result->bytes);
        benchmark::DoNotOptimize(bps);
    }
}
BENCHMARK(writeBps)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace codeforge

BENCHMARK_MAIN();
