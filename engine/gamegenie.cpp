#include "engine/gamegenie.h"

namespace codeforge {

std::string gg2address(std::string, SessionState&) { return {}; }
std::string gg2value(std::string) { return {}; }
std::string address2gg(std::string, std::string, std::int32_t, const SessionState&) { return {}; }

} // namespace codeforge
