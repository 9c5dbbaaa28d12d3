#pragma once

#include <string>
#include <vector>

namespace codeforge {

/// A patch file made in memory, or why it cannot be made.
struct PatchFile {
    std::vector<char> bytes;
    std::string error; ///< one line; "" on success

    explicit operator bool() const { return error.empty(); }
};

} // namespace codeforge
