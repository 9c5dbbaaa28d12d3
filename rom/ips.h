#pragma once

#include <cstddef>
#include <span>

#include "rom/patchfile.h"

namespace codeforge {

/// The largest file an IPS patch can describe: its offsets have 24 bits.
inline constexpr std::size_t kIpsMaxSize = std::size_t{1} << 24;

/// An IPS patch that turns `source` into `target`: "PATCH", records (3-byte
/// offset, 2-byte size, the bytes; size 0 for a run of one byte: 2-byte
/// count, the byte), "EOF". No record starts at 0x454F46, which a reader
/// would take for "EOF". An error when `target` is shorter than `source`
/// (IPS cannot shorten a file) or longer than 16 MiB.
PatchFile makeIps(std::span<const char> source, std::span<const char> target);

} // namespace codeforge
