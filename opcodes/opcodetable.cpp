#include "opcodes/opcodetable.h"

namespace codeforge {

OpcodeTable OpcodeTable::load(const std::optional<std::filesystem::path>&) { return {}; }
std::string OpcodeTable::details(std::string) const { return {}; }

} // namespace codeforge
