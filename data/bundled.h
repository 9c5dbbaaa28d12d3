#pragma once

// The ops.txt and mnems.txt that ship with Codeforge, compiled in.

#include <string_view>

namespace codeforge::bundled {

/// data/ops.txt as it was built: a record per opcode, "OPmnemonicMode@bytes#".
std::string_view opsText();

/// data/mnems.txt as it was built.
std::string_view mnemsText();

} // namespace codeforge::bundled
