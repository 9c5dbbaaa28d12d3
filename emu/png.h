#pragma once

// A picture the core drew, as a PNG file's bytes, and two pictures side by
// side.

#include <cstdint>
#include <vector>

#include "emu/run.h"

namespace codeforge::emu {

/// `picture` as the bytes of a PNG file (8-bit RGB, compressed with zlib);
/// an empty picture gives a 1x1 black one.
std::vector<char> encodePng(const Picture& picture);

/// `left` and `right` beside each other, a gap of `gap` grey columns
/// between them, the shorter one padded with black below.
Picture sideBySide(const Picture& left, const Picture& right, unsigned gap = 4);

} // namespace codeforge::emu
