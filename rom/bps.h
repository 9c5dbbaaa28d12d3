#pragma once

#include <span>

#include "rom/patchfile.h"

namespace codeforge {

/// A BPS patch that turns `source` into `target`, of any sizes: "BPS1", the
/// source, target and metadata (0) sizes, the actions (SourceRead where the
/// bytes agree, TargetRead where they differ, TargetCopy for a long run of
/// one byte), then the CRC32s of source, target and the patch so far, little
/// endian. Numbers use the format's variable-length encoding. Never fails.
PatchFile makeBps(std::span<const char> source, std::span<const char> target);

} // namespace codeforge
