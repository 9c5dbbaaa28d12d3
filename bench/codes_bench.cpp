// Throughput of reading and writing codes with the typed code model, and how
// many heap allocations each one makes (none is the aim). Uses the shared
// corpus of published codes when it is there, generated codes otherwise.
//
// Target: BM_ParseGameGenie and BM_ParseActionReplay at least 100 M codes/s,
// no allocation.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/allocations.h"
#include "codes/cheat.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "tests/corpus.h"

namespace codeforge {
namespace {

// ---- inputs --------------------------------------------------------------------------

/// Cheats as published lists have them: Game Genie codes in ROM banks, Action
/// Replay codes mostly in work RAM.
std::vector<Cheat> generatedCheats(bool gameGenie)
{
    std::mt19937 random(gameGenie ? 3 : 5);
    std::vector<Cheat> cheats;
    for (int i = 0; i < 20000; ++i) {
        const auto bits = static_cast<std::uint32_t>(random());
        std::uint32_t address = bits & 0xFFFFFF;
        if (!gameGenie && i % 8 != 0) {
            address = 0x7E0000 | (address & 0x1FFFF);
        } else if (gameGenie) {
            address |= 0x8000;
        }
        cheats.push_back({address, static_cast<std::uint8_t>(bits >> 24), std::nullopt});
    }
    return cheats;
}

std::vector<std::string> codesFrom(const std::vector<std::string>& corpus, bool gameGenie)
{
    if (!corpus.empty()) {
        return corpus;
    }
    std::vector<std::string> codes;
    const CodeStyle style = gameGenie ? CodeStyle::GameGenie : CodeStyle::ActionReplay;
    for (const Cheat& cheat : generatedCheats(gameGenie)) {
        codes.emplace_back(formatCode(cheat, style)->view());
    }
    return codes;
}

const std::vector<std::string>& gameGenieCodes()
{
    static const std::vector<std::string> list = codesFrom(testing::corpusCodes(), true);
    return list;
}

const std::vector<std::string>& actionReplayCodes()
{
    static const std::vector<std::string> list =
        codesFrom(testing::corpusActionReplayCodes(), false);
    return list;
}

std::vector<Cheat> cheatsOf(const std::vector<std::string>& codes)
{
    std::vector<Cheat> cheats;
    cheats.reserve(codes.size());
    for (const std::string& code : codes) {
        cheats.push_back(parseCode(code).code.cheat);
    }
    return cheats;
}

/// Lines of a cheat file: four codes each, joined as published lists join them.
const std::vector<std::string>& codeLines()
{
    static const std::vector<std::string> list = [] {
        const std::vector<std::string>& codes = actionReplayCodes();
        const char* joiners[] = {"+", "+", " + ", ", "};
        std::vector<std::string> lines;
        for (std::size_t i = 0; i + 4 <= codes.size(); i += 4) {
            std::string line = codes[i];
            for (std::size_t k = 1; k < 4; ++k) {
                line += joiners[(i / 4 + k) % 4];
                line += codes[i + k];
            }
            lines.push_back(line);
        }
        return lines;
    }();
    return list;
}

/// Reports items per second and the heap allocations made per item.
void finish(benchmark::State& state, std::uint64_t allocationsBefore, std::int64_t itemsPerRound)
{
    const std::uint64_t allocations = bench::allocationCount() - allocationsBefore;
    state.SetItemsProcessed(state.iterations() * itemsPerRound);
    state.counters["allocs_per_code"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(itemsPerRound),
                           benchmark::Counter::kAvgIterations);
}

// ---- benchmarks ------------------------------------------------------------------------

/// One item: parseCode of one code.
void parseEach(benchmark::State& state, const std::vector<std::string>& codes)
{
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseCode(codes[i]));
        i = i + 1 == codes.size() ? 0 : i + 1;
    }
    finish(state, before, 1);
}

/// One item: formatCode of one cheat.
void writeEach(benchmark::State& state, const std::vector<Cheat>& cheats, CodeStyle style)
{
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatCode(cheats[i], style));
        i = i + 1 == cheats.size() ? 0 : i + 1;
    }
    finish(state, before, 1);
}

void BM_ParseGameGenie(benchmark::State& state)
{
    parseEach(state, gameGenieCodes());
}
BENCHMARK(BM_ParseGameGenie);

void BM_ParseActionReplay(benchmark::State& state)
{
    parseEach(state, actionReplayCodes());
}
BENCHMARK(BM_ParseActionReplay);

/// Raw codes with blanks beside the separator, the slowest accepted path.
void BM_ParseRawWithBlanks(benchmark::State& state)
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> list;
        for (const Cheat& cheat : cheatsOf(actionReplayCodes())) {
            std::string text(formatCode(cheat, CodeStyle::RawColon)->view());
            list.push_back(text.insert(7, " ").insert(6, " "));
        }
        return list;
    }();
    parseEach(state, codes);
}
BENCHMARK(BM_ParseRawWithBlanks);

void BM_WriteGameGenie(benchmark::State& state)
{
    static const std::vector<Cheat> cheats = cheatsOf(gameGenieCodes());
    writeEach(state, cheats, CodeStyle::GameGenie);
}
BENCHMARK(BM_WriteGameGenie);

void BM_WriteActionReplay(benchmark::State& state)
{
    static const std::vector<Cheat> cheats = cheatsOf(actionReplayCodes());
    writeEach(state, cheats, CodeStyle::ActionReplay);
}
BENCHMARK(BM_WriteActionReplay);

/// One item: a refused code and its reason. The reason is a std::string, so
/// this one allocates, which shows the counter at work.
void BM_RefuseAndDescribe(benchmark::State& state)
{
    static const std::vector<std::string> texts = {"7E0DBE:??", "7E0DBEO9", "N/A", "7E0DBE0",
                                                   "DD623-B1D"};
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(describe(parseCode(texts[i]).error));
        i = i + 1 == texts.size() ? 0 : i + 1;
    }
    finish(state, before, 1);
}
BENCHMARK(BM_RefuseAndDescribe);

/// One item: one code of a four-code line split off and parsed.
void BM_SplitAndParseLine(benchmark::State& state)
{
    const std::vector<std::string>& lines = codeLines();
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        CodeLineSplitter splitter(lines[i]);
        for (CodePiece piece; splitter.next(piece);) {
            benchmark::DoNotOptimize(parseCode(piece.text));
        }
        i = i + 1 == lines.size() ? 0 : i + 1;
    }
    finish(state, before, 4);
}
BENCHMARK(BM_SplitAndParseLine);

} // namespace
} // namespace codeforge

BENCHMARK_MAIN();
