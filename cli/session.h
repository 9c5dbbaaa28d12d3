#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "form/converterform.h"

namespace codeforge::cli {

/// The form as a line protocol: one JSON object per input line (settings
/// applied first, then the optional "cmd"), one JSON object per output line,
/// flushed after each. Blank lines are skipped. Returns 0 at the end of
/// input; 2, with one line on `err`, when the input cannot be read or an
/// answer cannot be written (the session stops there).
int runSession(std::istream& in, std::ostream& out, std::ostream& err,
               const std::optional<std::filesystem::path>& dataDir);

/// What one session line does to the form: the output object's text, or an
/// {"error": ...} object when the line is refused (then the form is unchanged).
std::string sessionStep(ConverterForm& form, std::string_view line);

} // namespace codeforge::cli
