// try of the assembled counter game (tests/emu/counter.s, a 128 KiB LoRom
// image) in Debian's bsnes-mercury performance core: 600 frames (ten
// seconds of game time), both runs, without and with a code, in under 2 s
// of CPU, the core's child process counted.

#include <sys/resource.h>

#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "cli/cli.h"
#include "emu/run.h"

namespace {

double childrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void tryOf600Frames(benchmark::State& state)
{
    if (!codeforge::emu::installedCore()) {
        state.SkipWithError("libretro-bsnes-mercury-performance is not installed");
        return;
    }
    const std::string game = std::string(CODEFORGE_GAMES_DIR) + "/counter.sfc";
    const std::vector<std::string> args = {"try",     game,     "--frames", "600",
                                           "--press", "A@100",  "--press",  "A@300",
                                           "--watch", "7E0100", "--format", "json"};
    double cpu = 0;
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const double before = childrenSeconds();
        if (codeforge::cli::run(args, in, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        cpu += childrenSeconds() - before;
    }
    // The core's CPU time is its child process's, which the benchmark's own
    // CPU clock does not see.
    state.counters["core_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(tryOf600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
