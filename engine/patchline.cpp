#include "engine/patchline.h"

namespace codeforge {

std::string address2patch(std::string) { return {}; }
std::string patch2address(std::string) { return {}; }
std::string patch2value(std::string) { return {}; }

} // namespace codeforge
