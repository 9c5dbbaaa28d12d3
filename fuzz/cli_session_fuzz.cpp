// The session protocol on fuzzed lines: every line that is not blank gets
// exactly one output line, which is a JSON object, and a refused line leaves
// the form as it was.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/session.h"
#include "form/converterform.h"
#include "fuzz/cli_fuzz_util.h"

using codeforge::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Line by line, against one form.
    codeforge::ConverterForm form([](const std::string& value) { return "details of " + value; });
    std::size_t expected = 0;
    codeforge::fuzz::forEachLine(input, [&](std::string_view line) {
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            return;
        }
        ++expected;
        const codeforge::ConverterForm before = form;
        const std::string reply = codeforge::cli::sessionStep(form, line);
        check(reply.find('\n') == std::string::npos);
        const auto object = nlohmann::json::parse(reply, nullptr, false);
        check(object.is_object());
        if (object.contains("error")) {
            check(form.m_strCode == before.m_strCode && form.m_strPatch == before.m_strPatch &&
                  form.m_strAddress == before.m_strAddress &&
                  form.m_strValue == before.m_strValue && form.m_nRomType == before.m_nRomType &&
                  form.m_nRomSpeed == before.m_nRomSpeed);
        }
    });

    // The whole input through the command line: one output line per line.
    std::istringstream in{std::string(input)};
    std::ostringstream out;
    std::ostringstream err;
    const int status = codeforge::cli::run(
        {"session", "--data-dir", codeforge::fuzz::emptyDataDir()}, in, out, err);
    check(status == 0);
    check(codeforge::fuzz::countNewlines(out.str()) == expected);
    return 0;
}
