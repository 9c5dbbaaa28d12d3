// The IPS and BPS writers on a source and a target made from the input: each
// patch, read back by the appliers the tests use (written from the formats'
// published descriptions), gives the target byte for byte. One input in
// eight works near 0x454F46, the IPS offset that spells "EOF" (a 4.5 MB file,
// slow under the sanitizers).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "rom/bps.h"
#include "rom/ips.h"
#include "tests/rom/patchformats.h"

namespace {

using namespace codeforge;

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

constexpr std::size_t kEof = 0x454F46;

/// Where an edit starts: anywhere in a small file; within 128 KiB of
/// 0x454F46 in a large one.
std::size_t editOffset(std::uint32_t raw, std::size_t size, bool nearEof)
{
    if (nearEof) {
        return kEof - 0x10000 + raw % 0x20000;
    }
    return size == 0 ? 0 : raw % size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool nearEof = in.ConsumeIntegralInRange<int>(0, 7) == 0;
    std::vector<char> source;
    if (nearEof) {
        source.assign(kEof + 0x10000 + in.ConsumeIntegralInRange<std::size_t>(0, 0x100), '\0');
    } else {
        const auto length = in.ConsumeIntegralInRange<std::size_t>(0, 0x20000);
        const std::vector<std::uint8_t> bytes = in.ConsumeBytes<std::uint8_t>(512);
        source.resize(length);
        for (std::size_t i = 0; i < length && !bytes.empty(); ++i) {
            source[i] = static_cast<char>(bytes[i % bytes.size()]);
        }
    }
    std::vector<char> target = source;
    // Grown or cut by up to 300 bytes.
    const auto change = in.ConsumeIntegralInRange<std::size_t>(0, 600);
    if (in.ConsumeBool()) {
        const std::size_t cut = std::min(target.size(), 300 - std::min<std::size_t>(change, 300));
        const std::size_t grown = change > 300 ? change - 300 : 0;
        target.resize(target.size() - cut + grown,
                      static_cast<char>(in.ConsumeIntegral<std::uint8_t>()));
    }
    while (in.remaining_bytes() > 0 && !target.empty()) {
        const auto kind = in.ConsumeIntegralInRange<int>(0, 2);
        const std::size_t at =
            std::min(editOffset(in.ConsumeIntegral<std::uint32_t>(), target.size(), nearEof),
                     target.size() - 1);
        if (kind == 0) { // one byte
            target[at] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
        } else if (kind == 1) { // a run of one value, up to twice an IPS record
            const auto length = in.ConsumeIntegralInRange<std::size_t>(1, 0x20000);
            std::fill_n(target.begin() + static_cast<std::ptrdiff_t>(at),
                        std::min(length, target.size() - at),
                        static_cast<char>(in.ConsumeIntegral<std::uint8_t>()));
        } else { // bytes from the input
            const std::vector<std::uint8_t> bytes =
                in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(1, 64));
            for (std::size_t i = 0; i < bytes.size() && at + i < target.size(); ++i) {
                target[at + i] = static_cast<char>(bytes[i]);
            }
        }
    }

    const PatchFile ips = makeIps(source, target);
    if (target.size() < source.size()) {
        check(!ips);
    } else {
        check(ips && !ips->empty());
        const testing::IpsApplied applied = testing::applyIps(source, *ips);
        check(applied.error.empty() && applied.output == target);
        for (const testing::IpsRecord& record : applied.records) {
            check(record.offset != kEof && record.size <= 0xFFFF);
            check(record.offset + record.size <= target.size());
        }
    }

    const PatchFile bps = makeBps(source, target);
    check(static_cast<bool>(bps));
    const testing::BpsApplied applied = testing::applyBps(source, *bps);
    check(applied.error.empty() && applied.output == target);
    return 0;
}
