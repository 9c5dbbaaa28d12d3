#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace codeforge {

/// ops.txt and mnems.txt read once, for batches: details() returns what
/// op2details would return for the same value while the files do not change.
class OpcodeTable {
public:
    /// Reads both files from dataDir only, or by op2details' default search
    /// order when dataDir is empty. A file that cannot be opened is
    /// remembered, so details() gives the same error text op2details would.
    static OpcodeTable load(const std::optional<std::filesystem::path>& dataDir);

    /// The table of an ops.txt and a mnems.txt already in memory, for a
    /// build without files to read them from.
    static OpcodeTable fromContents(std::string ops, std::string mnems);

    /// What op2details(value) gives for the files as load() read them.
    [[nodiscard]] std::string details(std::string value) const;

private:
    std::optional<std::string> m_ops; // file contents; nothing if it could not be opened
    std::optional<std::string> m_mnems;
};

} // namespace codeforge
