#include "engine/hexdigits.h"

namespace codeforge {

std::int32_t hex2int(std::string) { return 0; }
std::string int2hex(std::int32_t) { return {}; }
std::string hex2bin(std::string) { return {}; }
std::string bin2hex(std::string) { return {}; }
char gghex2hex(char) { return 'z'; }
std::optional<char> hex2gghex(char) { return std::nullopt; }

} // namespace codeforge
