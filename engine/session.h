#pragma once

#include <cstdint>

namespace codeforge {

/// The two integers that travel between a form's commands. One object per
/// form session, so that sessions (and tests) never see each other's values.
struct SessionState {
    /// ROM speed read by address2gg: 0 FastRom, anything else SlowRom.
    /// 1 from the start; written only by the two encode commands.
    std::int32_t g_romSpeed = 1;
    /// Mapping found by the last code gg2address could decode: 0 HiRom,
    /// 1 LoRom. 0 at the start; written only by a successful gg2address.
    std::int32_t g_detectedRomType = 0;
};

} // namespace codeforge
