/*
 * Keeps ops.txt and mnems.txt in memory and answers lookups through the same token reader that
 * op2details uses, so both give the same texts. load() reads the files once. A file that cannot be
 * opened stays an empty optional. For each call, details() wraps each stored content in a
 * one-piece source, or in nothing, so the reader meets the same open failures as with the files on
 * disk.
 */
#include "opcodes/opcodetable.h"

#include "opcodes/datafiles.h"
#include "opcodes/opdetails.h"
#include "opcodes/tokenlookup.h"

#include <string_view>
#include <utility>

namespace codeforge {

namespace {

// A file's content held in memory, handed to the token reader in one piece.
class MemorySource {
public:
    explicit MemorySource(std::string_view content) : m_rest(content) {}

    // The whole content goes out on the first call and an empty view after that, which marks the
    // end of input.
    std::string_view chunk() { return std::exchange(m_rest, std::string_view{}); }

private:
    std::string_view m_rest;
};

std::optional<MemorySource> sourceOf(const std::optional<std::string>& content)
{
    if (!content) {
        return std::nullopt;
    }
    return MemorySource(*content);
}

} // namespace

OpcodeTable OpcodeTable::load(const std::optional<std::filesystem::path>& dataDir)
{
    OpcodeTable table;
    // An explicit folder wins over the search; with no folder found, both contents stay empty.
    const std::optional<std::filesystem::path> dir = dataDir ? dataDir : findDataDir();
    if (!dir) {
        return table;
    }
    table.m_ops = readDataFile(*dir / "ops.txt");
    // mnems.txt is read only beside an ops.txt that opened, as op2details takes it from that same
    // folder.
    if (table.m_ops) {
        table.m_mnems = readDataFile(*dir / "mnems.txt");
    }
    return table;
}

OpcodeTable OpcodeTable::fromContents(std::string ops, std::string mnems)
{
    OpcodeTable table;
    table.m_ops = std::move(ops);
    table.m_mnems = std::move(mnems);
    return table;
}

std::string OpcodeTable::details(std::string value) const
{
    return tokenlookup::lookUpDetails(
        std::move(value), [&] { return sourceOf(m_ops); }, [&] { return sourceOf(m_mnems); });
}

} // namespace codeforge
