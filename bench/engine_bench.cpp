// Throughput of the engine's conversions on real-looking inputs, and how many
// heap allocations each one makes. Uses the shared corpus of published codes
// when it is there, a generated list otherwise.
//
// Targets: BM_Decode (gg2address and gg2value of one code) and BM_Encode
// (address2gg) at least 50 M/s each, no allocation.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/allocations.h"
#include "engine/gamegenie.h"
#include "engine/hexdigits.h"
#include "engine/patchline.h"
#include "engine/session.h"
#include "tests/corpus.h"

namespace codeforge {
namespace {

// ---- inputs --------------------------------------------------------------------------

struct EncodeInput {
    std::string address;
    std::string value;
    std::int32_t romType;
    std::int32_t romSpeed;
};

using testing::corpusCodes;

/// Codes as games use them: mostly LoRom banks 00-3F and 80-BF and HiRom
/// banks C0-FF, a few typed in lower case or without the "-".
std::vector<std::string> generatedCodes()
{
    std::mt19937 random(7);
    std::vector<std::string> codes;
    SessionState state;
    for (int i = 0; i < 20000; ++i) {
        const auto romType = static_cast<std::int32_t>(random() % 2);
        state.g_romSpeed = static_cast<std::int32_t>(random() % 2);
        const auto offset = static_cast<std::int32_t>(0x200 + random() % 0x300000);
        char value[3];
        std::snprintf(value, sizeof value, "%02X", static_cast<unsigned>(random() % 256));
        std::string code = address2gg(int2hex(offset), value, romType, state);
        if (i % 10 == 0) {
            code.erase(4, 1);
        }
        if (i % 7 == 0) {
            for (char& c : code) {
                c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
            }
        }
        codes.push_back(code);
    }
    return codes;
}

const std::vector<std::string>& codes()
{
    static const std::vector<std::string> list = [] {
        std::vector<std::string> fromCorpus = corpusCodes();
        return fromCorpus.empty() ? generatedCodes() : fromCorpus;
    }();
    return list;
}

/// What a user encodes: the addresses and values of the codes, each with the
/// mapping it decodes to and either speed.
const std::vector<EncodeInput>& encodeInputs()
{
    static const std::vector<EncodeInput> list = [] {
        std::vector<EncodeInput> inputs;
        SessionState state;
        std::int32_t speed = 0;
        for (const std::string& code : codes()) {
            const std::string address = gg2address(code, state);
            inputs.push_back({address, gg2value(code), state.g_detectedRomType, speed});
            speed = 1 - speed;
        }
        return inputs;
    }();
    return list;
}

const std::vector<std::string>& romAddresses()
{
    static const std::vector<std::string> list = [] {
        std::vector<std::string> addresses;
        for (const EncodeInput& input : encodeInputs()) {
            addresses.push_back(input.address);
        }
        return addresses;
    }();
    return list;
}

const std::vector<std::string>& patchLines()
{
    static const std::vector<std::string> list = [] {
        std::vector<std::string> lines;
        for (const EncodeInput& input : encodeInputs()) {
            lines.push_back(address2patch(input.address) + "=" + input.value);
        }
        return lines;
    }();
    return list;
}

/// Reports items per second and the heap allocations made per item.
void finish(benchmark::State& state, std::uint64_t allocationsBefore)
{
    const std::uint64_t allocations = bench::allocationCount() - allocationsBefore;
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_conversion"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// ---- benchmarks ------------------------------------------------------------------------

/// One item: gg2address and gg2value of one code.
void BM_Decode(benchmark::State& state)
{
    const std::vector<std::string>& inputs = codes();
    SessionState session;
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        const std::string& code = inputs[i];
        benchmark::DoNotOptimize(gg2address(code, session));
        benchmark::DoNotOptimize(gg2value(code));
        i = i + 1 == inputs.size() ? 0 : i + 1;
    }
    finish(state, before);
}
BENCHMARK(BM_Decode);

/// The same with every code inside a 40-character text: copying such a text
/// into the by-value parameter allocates, which shows the counter at work.
void BM_DecodeInLongText(benchmark::State& state)
{
    static const std::vector<std::string> inputs = [] {
        std::vector<std::string> texts;
        for (const std::string& code : codes()) {
            texts.push_back("code: " + code + " -- pasted from a cheat list");
        }
        return texts;
    }();
    SessionState session;
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        const std::string& text = inputs[i];
        benchmark::DoNotOptimize(gg2address(text, session));
        benchmark::DoNotOptimize(gg2value(text));
        i = i + 1 == inputs.size() ? 0 : i + 1;
    }
    finish(state, before);
}
BENCHMARK(BM_DecodeInLongText);

/// One item: address2gg of one address, value, mapping and speed.
void BM_Encode(benchmark::State& state)
{
    const std::vector<EncodeInput>& inputs = encodeInputs();
    SessionState session;
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        const EncodeInput& input = inputs[i];
        session.g_romSpeed = input.romSpeed;
        benchmark::DoNotOptimize(address2gg(input.address, input.value, input.romType, session));
        i = i + 1 == inputs.size() ? 0 : i + 1;
    }
    finish(state, before);
}
BENCHMARK(BM_Encode);

/// One item: address2patch of one ROM address.
void BM_AddressToPatch(benchmark::State& state)
{
    const std::vector<std::string>& inputs = romAddresses();
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(address2patch(inputs[i]));
        i = i + 1 == inputs.size() ? 0 : i + 1;
    }
    finish(state, before);
}
BENCHMARK(BM_AddressToPatch);

/// One item: patch2address and patch2value of one patch line.
void BM_PatchToAddress(benchmark::State& state)
{
    const std::vector<std::string>& inputs = patchLines();
    std::size_t i = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(patch2address(inputs[i]));
        benchmark::DoNotOptimize(patch2value(inputs[i]));
        i = i + 1 == inputs.size() ? 0 : i + 1;
    }
    finish(state, before);
}
BENCHMARK(BM_PatchToAddress);

} // namespace
} // namespace codeforge

BENCHMARK_MAIN();
