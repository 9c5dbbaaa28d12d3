#pragma once

// Small appliers of IPS and BPS patches, written from the formats' published
// descriptions and independent of rom/, and the round-trip cases that the IPS
// and BPS tests share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace codeforge::testing {

struct IpsRecord {
    std::size_t offset;
    std::size_t size;
    bool run; ///< a run-length record
};

struct IpsApplied {
    std::vector<char> output;
    std::vector<IpsRecord> records;
    std::string error; ///< "" when the patch is well formed
};

/// Applies an IPS patch: "PATCH", records, "EOF" (and an optional 3-byte
/// truncation size). Refuses a patch with missing or extra bytes, and a
/// run-length record of no bytes.
IpsApplied applyIps(std::span<const char> source, std::span<const char> patch);

struct BpsApplied {
    std::vector<char> output;
    std::array<std::size_t, 4> actions{}; ///< SourceRead, TargetRead, SourceCopy, TargetCopy
    std::string error;                    ///< "" when the patch is well formed
};

/// Applies a BPS patch, checking sizes, every action's bounds and the three
/// CRC32s.
BpsApplied applyBps(std::span<const char> source, std::span<const char> patch);

/// CRC-32 (the zip one), without zlib.
std::uint32_t testCrc32(std::span<const char> bytes);

/// A source and the change that makes the target from it.
struct PatchCase {
    const char* name;
    std::size_t sourceSize;
    std::size_t targetSize; ///< grown bytes are filled with 0x5A
    std::function<void(std::vector<char>&)> change;

    [[nodiscard]] std::vector<char> source() const;
    [[nodiscard]] std::vector<char> target() const;
};

/// GoogleTest prints a failing case by its name.
inline void PrintTo(const PatchCase& row, std::ostream* out)
{
    *out << '"' << row.name << '"';
}

/// The round trips both writers must pass.
std::vector<PatchCase> patchCases();

} // namespace codeforge::testing
