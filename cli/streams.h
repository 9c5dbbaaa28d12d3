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

/// The exit status when the reader of standard output went away (`| head`):
/// what a shell reports for a program that SIGPIPE stopped, so scripts that
/// already tell that case apart keep doing so.
inline constexpr int kReaderGone = 141;

/// Says that standard output cannot be written and returns the exit status,
/// 2; when its reader went away, stops quietly with kReaderGone instead.
int outputFailed(std::ostream& err);

/// All of `in` up to its end, at most `limit` bytes; a read error or more
/// bytes give a failure naming standard input.
Result<std::string> readAllInput(std::istream& in, std::size_t limit);

} // namespace codeforge::cli
