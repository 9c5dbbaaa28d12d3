#pragma once

// Standard input and output as every command treats them: what cannot be
// read or written is one line on standard error and exit status 2.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "result/result.h"

namespace codeforge::cli {

/// Says that standard input cannot be read; returns the exit status, 2.
int inputFailed(std::ostream& err);

/// Says that standard output cannot be written; returns the exit status, 2.
int outputFailed(std::ostream& err);

/// All of `in` up to its end, at most `limit` bytes; a read error or more
/// bytes give a failure naming standard input.
Result<std::string> readAllInput(std::istream& in, std::size_t limit);

} // namespace codeforge::cli
