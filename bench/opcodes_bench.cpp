// One Details lookup with the bundled ops.txt / mnems.txt pair. FF is the last
// record; FB (XCE) is the true worst case, since its mnemonic is also the last
// entry of mnems.txt, so both files are read to their end.

#include "opcodes/opcodetable.h"
#include "opcodes/opdetails.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kDataDir = std::filesystem::path(CODEFORGE_SOURCE_DIR) / "data";

void lookUp(benchmark::State& state, const std::string& value)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(codeforge::op2details(value, kDataDir));
    }
}

void lookUpBySearchOrder(benchmark::State& state, const std::string& value)
{
    // Run from a folder without ops.txt, the lookup walks the whole search
    // order before it finds the pair.
    for (auto _ : state) {
        benchmark::DoNotOptimize(codeforge::op2details(value));
    }
}

void lookUpInTable(benchmark::State& state, const std::string& value)
{
    const codeforge::OpcodeTable table = codeforge::OpcodeTable::load(kDataDir);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.details(value));
    }
}

void loadTable(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(codeforge::OpcodeTable::load(kDataDir));
    }
}

} // namespace

BENCHMARK_CAPTURE(lookUp, first_record_00, std::string("00"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUp, last_record_FF, std::string("FF"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUp, worst_case_FB, std::string("FB"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUpBySearchOrder, worst_case_FB, std::string("FB"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUpInTable, last_record_FF, std::string("FF"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookUpInTable, worst_case_FB, std::string("FB"))->Unit(benchmark::kMicrosecond);
BENCHMARK(loadTable)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
