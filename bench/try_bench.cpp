// try of the assembled counter game (tests/emu/counter.s, a 128 KiB LoRom
// image) in Debian's bsnes-mercury performance core: 600 frames (ten
// seconds of game time), both runs, without and with a code, in under 2 s
// of CPU, the core's child process counted. And find --try's batch: the
// ten codes find proposes for the writers of 7E0100 and 7E0102, each run
// 600 frames beside the run without codes, in under 8 s of CPU.

#include <sys/resource.h>

#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "cli/cli.h"
#include "emu/run.h"
#include "emu/trial.h"
#include "workspace/trials.h"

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

void findTryOfTenCodes(benchmark::State& state)
{
    using namespace codeforge;
    const Result<emu::Session> session = emu::sessionFor({}, std::chrono::seconds(60));
    if (!session) {
        state.SkipWithError(session.message().c_str());
        return;
    }
    const std::string game = std::string(CODEFORGE_GAMES_DIR) + "/counter.sfc";
    const Result<workspace::RomWorkspace> rom = workspace::RomWorkspace::open(game, {});
    if (!rom) {
        state.SkipWithError(rom.message().c_str());
        return;
    }
    // The counter's two writers and the three of the button's latch: ten
    // codes.
    std::vector<disasm::AccessCandidate> found = rom->searchAccesses(0x7E0100, {}).found;
    for (const disasm::AccessCandidate& candidate : rom->searchAccesses(0x7E0102, {}).found) {
        found.push_back(candidate);
    }
    emu::Plan plan;
    plan.frames = 600;
    plan.presses = {{0x100, 100, 100}, {0x100, 300, 300}};
    std::size_t codes = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double before = childrenSeconds();
        const Result<workspace::ProposalTrials> trials =
            workspace::tryProposals(*rom, *session, 0x7E0100, found, std::nullopt, plan);
        if (!trials) {
            state.SkipWithError(trials.message().c_str());
            return;
        }
        cpu += childrenSeconds() - before;
        codes = 0;
        for (const auto& marks : *trials) {
            codes += marks.size();
        }
    }
    state.counters["codes"] = static_cast<double>(codes);
    state.counters["core_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(findTryOfTenCodes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
