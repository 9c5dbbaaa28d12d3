#include "opcodes/opdetails.h"

namespace codeforge {

std::string op2details(std::string) { return {}; }
std::string op2details(std::string, const std::filesystem::path&) { return {}; }
std::optional<std::filesystem::path> findDataDir() { return std::nullopt; }

} // namespace codeforge
