// codeforge-cli on the largest cheat files it takes, in-process: `cheats`
// converting a RetroArch file of almost 64 MiB to bsnes, and `apply
// --cheats --all --ips` of a plain list whose one line joins 1.5 million
// codes, on a 4 MiB HiRom image. Each must go through at least 20 MB of its
// cheat file a second (CPU time) and hold at most four times the file plus
// 50 MB on the heap at any moment; a run that misses either says so.
//
// The files are made here (no published list is that large), in /dev/shm
// when it is there (the written file is flushed to its disk before it
// replaces the target, which costs what the disk costs, not the program);
// CODEFORGE_BENCH_DIR names another folder.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/allocations.h"
#include "cheatfiles/cheatfile.h"
#include "cli/cli.h"
#include "codes/codewriter.h"
#include "rom/sampleimage.h"

namespace codeforge {
namespace {

namespace fs = std::filesystem;

constexpr double kMegabyte = 1e6;
constexpr double kLeastBytesPerSecond = 20 * kMegabyte;
constexpr double kRoomOverInput = 4;
constexpr double kRoomBeside = 50 * kMegabyte;
constexpr std::size_t kImageSize = std::size_t{4} << 20;
constexpr std::size_t kApplyCodes = 1500000;
/// Distinct ROM codes of the list applied: the rest repeat them, as a list
/// pasted together from many does.
constexpr std::size_t kRomCodes = 2000;

/// The folder the files are made in, removed at exit.
const fs::path& folder()
{
    static const struct Folder {
        fs::path path;
        Folder()
        {
            const char* named = std::getenv("CODEFORGE_BENCH_DIR");
            const fs::path base = named != nullptr               ? fs::path(named)
                                  : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                                 : fs::temp_directory_path();
            path = base / ("codeforge-cheatfile-bench-" + std::to_string(::getpid()));
            fs::create_directories(path);
        }
        ~Folder() { fs::remove_all(path); }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
    } made;
    return made.path;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string text(const std::optional<CodeText>& code)
{
    return code ? std::string(code->view()) : std::string();
}

/// A code as cheat lists hold them: mostly work RAM in Action Replay form,
/// else ROM of a 4 MiB HiRom image as Game Genie or raw codes, taken from
/// `romCodes` when it is not empty.
std::string someCode(std::mt19937& random, const std::vector<std::string>& romCodes)
{
    const auto pick = random() % 100;
    Cheat cheat;
    cheat.value = static_cast<std::uint8_t>(random());
    if (pick < 60) {
        cheat.address = 0x7E0000U | static_cast<std::uint32_t>(random() & 0x1FFFFU);
        return text(formatCode(cheat, CodeStyle::ActionReplay));
    }
    if (!romCodes.empty()) {
        return romCodes[random() % romCodes.size()];
    }
    cheat.address = 0xC00000U | static_cast<std::uint32_t>(random() % kImageSize);
    return text(formatCode(cheat, pick < 85 ? CodeStyle::GameGenie : CodeStyle::RawColon));
}

/// A RetroArch file of cheats numbered in order, as close under the largest
/// cheat file taken as its cheats come.
const fs::path& retroArchFile()
{
    static const fs::path path = [] {
        constexpr std::array<const char*, 8> kWhat{
            "Infinite lives", "Max money",          "Have all items", "Invincible",
            "Moon jump",      "Walk through walls", "Level select",   "Always win"};
        std::mt19937 random(1);
        const std::vector<std::string> none;
        std::string cheats;
        std::size_t count = 0;
        const std::size_t room = kMaxCheatFileSize - 64;
        for (;;) {
            std::string code = someCode(random, none);
            for (auto more = random() % 3; more > 0; --more) {
                code += "+" + someCode(random, none);
            }
            const std::string key = "cheat" + std::to_string(count);
            std::string cheat = key;
            cheat += "_desc = \"";
            cheat += kWhat[random() % kWhat.size()];
            cheat += " (" + std::to_string(count) + ")\"\n";
            cheat += key;
            cheat += "_code = \"" + code + "\"\n";
            cheat += key;
            cheat += random() % 4 == 0 ? "_enable = true\n\n" : "_enable = false\n\n";
            if (cheats.size() + cheat.size() > room) {
                break;
            }
            cheats += cheat;
            ++count;
        }
        fs::path made = folder() / "big.cht";
        writeFile(made, "cheats = " + std::to_string(count) + "\n\n" + cheats);
        return made;
    }();
    return path;
}

/// A plain list of one cheat: kApplyCodes codes joined with "+".
const fs::path& oneLineFile()
{
    static const fs::path path = [] {
        std::mt19937 random(2);
        const std::vector<std::string> none;
        std::vector<std::string> romCodes;
        while (romCodes.size() < kRomCodes) {
            if (std::string code = someCode(random, none); code.front() != '7') {
                romCodes.push_back(std::move(code));
            }
        }
        std::string line;
        for (std::size_t i = 0; i < kApplyCodes; ++i) {
            line += i == 0 ? "" : "+";
            line += someCode(random, romCodes);
        }
        fs::path made = folder() / "codes.txt";
        writeFile(made, line + " Everything at once\n");
        return made;
    }();
    return path;
}

const fs::path& imageFile()
{
    static const fs::path path = [] {
        sample::ImageSpec shape;
        shape.mapping = Mapping::HiRom;
        shape.romSize = kImageSize;
        shape.fastRom = true;
        const std::vector<char> image = sample::makeImage(shape);
        fs::path made = folder() / "game.sfc";
        writeFile(made, std::string(image.begin(), image.end()));
        return made;
    }();
    return path;
}

/// An output that takes every byte and keeps none.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

/// Runs codeforge-cli with `args` over the cheat file `input` each
/// iteration, and tells its throughput and the most it held on the heap
/// against the targets.
void runOnCheatFile(benchmark::State& state, const fs::path& input,
                    const std::vector<std::string>& args)
{
    if (!bench::heapBytesMeasured()) {
        state.SkipWithError("the heap held is not measured here (glibc tells it)");
        return;
    }
    const auto size = static_cast<double>(fs::file_size(input));
    std::uint64_t peak = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        std::istringstream in;
        Discard nothing;
        std::ostream out(&nothing);
        std::ostream err(&nothing);
        bench::resetPeak();
        const std::uint64_t before = bench::heldBytes();
        const std::clock_t start = std::clock();
        const int status = cli::run(args, in, out, err);
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        peak = std::max(peak, bench::peakHeldBytes() - before);
        if (status == 2) {
            state.SkipWithError("codeforge-cli failed");
            return;
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(size * runs));
    const double rate = size * runs / cpuSeconds;
    const double most = kRoomOverInput * size + kRoomBeside;
    state.counters["input_MB"] = size / kMegabyte;
    state.counters["peak_MB"] = static_cast<double>(peak) / kMegabyte;
    state.counters["peak_target_MB"] = most / kMegabyte;
    state.counters["cpu_MB/s"] = rate / kMegabyte;
    if (static_cast<double>(peak) > most) {
        state.SkipWithError("held more than four times the file plus 50 MB on the heap");
    } else if (rate < kLeastBytesPerSecond) {
        state.SkipWithError("went through less than 20 MB of the file a second");
    }
}

void convertLargestRetroArchFileToBsnes(benchmark::State& state)
{
    const fs::path& input = retroArchFile();
    runOnCheatFile(
        state, input,
        {"cheats", input.string(), "--to", "bsnes", "-o", (folder() / "big.bml").string()});
}
BENCHMARK(convertLargestRetroArchFileToBsnes)->Unit(benchmark::kMillisecond)->Iterations(3);

void applyMillionsOfCodesOfOneLine(benchmark::State& state)
{
    const fs::path& input = oneLineFile();
    runOnCheatFile(state, input,
                   {"apply", imageFile().string(), "--cheats", input.string(), "--all", "--ips",
                    (folder() / "codes.ips").string()});
}
BENCHMARK(applyMillionsOfCodesOfOneLine)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace codeforge

BENCHMARK_MAIN();
