#pragma once

#include <vector>

#include "result/result.h"

namespace codeforge {

/// A patch file made in memory, or why it cannot be made.
using PatchFile = Result<std::vector<char>>;

} // namespace codeforge
