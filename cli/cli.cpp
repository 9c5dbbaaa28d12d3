#include "cli/cli.h"

namespace codeforge::cli {

int run(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&) { return 2; }

} // namespace codeforge::cli
