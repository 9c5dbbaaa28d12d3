#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/formrecord.h"

namespace codeforge::cli {

using report::FormCommand;

/// One run of decode, encode, patch or details, as the command line asked.
struct CommandRequest {
    FormCommand command = FormCommand::Decode;
    /// The positional arguments: codes, patch lines or values, one per
    /// command run; for encode the address and the value of one run.
    std::vector<std::string> inputs;
    bool batch = false;          ///< read the inputs from standard input, one per line
    std::string format = "text"; ///< text, tsv or json
    bool details = false;        ///< show Details in the line formats
    std::optional<std::filesystem::path> dataDir;
    std::int32_t romType = 0;  ///< 0 HiRom, 1 LoRom (encode, patch)
    std::int32_t romSpeed = 1; ///< 0 FastRom, 1 SlowRom (encode, patch)
    /// --rom: a ROM image whose header sets the mapping and speed and whose
    /// byte at each code's address is shown.
    std::optional<std::filesystem::path> rom;
    bool mappingGiven = false; ///< --hirom or --lorom named: it wins over the ROM's
    bool speedGiven = false;   ///< --fastrom or --slowrom named
};

/// Runs the form's command for every input and writes the results; returns
/// 0, or 1 when a result shown holds a placeholder or an error text, or when
/// the output could not be written; 2 when the ROM of --rom cannot be used
/// (one line on `err`). Warnings about the ROM go to `err`.
int runCommand(const CommandRequest& request, std::istream& in, std::ostream& out,
               std::ostream& err);

/// An encode batch line: the address, then blanks or tabs, then the value.
/// Blanks and tabs before the address and after the value are ignored; the
/// value is the rest of the line, so "8200 E A" has the value "E A".
void splitEncodeLine(std::string_view line, std::string& address, std::string& value);

} // namespace codeforge::cli
