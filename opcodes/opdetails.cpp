/*
 * Runs the shared token lookup on ops.txt and mnems.txt read straight from disk on every call,
 * with each file handed over as an opener callback. In the searching form, the ops callback walks
 * dataDirCandidates() in order and records the first folder whose ops.txt opens. The mnems
 * callback then reads from that recorded folder, so it needs the ops callback to have run first.
 * The other functions test a result against the lookup's error texts and report which folder the
 * search would use.
 */
#include "opcodes/opdetails.h"

#include <algorithm>
#include <utility>

#include "opcodes/datafiles.h"
#include "opcodes/tokenlookup.h"

namespace codeforge {

std::string op2details(std::string value)
{
    std::filesystem::path dataDir;
    return tokenlookup::lookUpDetails(
        std::move(value),
        [&]() -> std::optional<DataFile> {
            for (const std::filesystem::path& dir : dataDirCandidates()) {
                if (std::optional<DataFile> ops = DataFile::open(dir / "ops.txt")) {
                    // Remembered so that mnems.txt comes from the same folder as the ops.txt that
                    // was found.
                    dataDir = dir;
                    return ops;
                }
            }
            return std::nullopt;
        },
        [&] { return DataFile::open(dataDir / "mnems.txt"); });
}

std::string op2details(std::string value, const std::filesystem::path& dataDir)
{
    return tokenlookup::lookUpDetails(
        std::move(value), [&] { return DataFile::open(dataDir / "ops.txt"); },
        [&] { return DataFile::open(dataDir / "mnems.txt"); });
}

bool isDetailsError(std::string_view details)
{
    // A text is an error only when it equals one of the lookup's listed error texts exactly.
    return std::ranges::any_of(tokenlookup::kLookupErrors, [details](tokenlookup::LookupError e) {
        return details == tokenlookup::errorText(e);
    });
}

std::optional<std::filesystem::path> findDataDir()
{
    for (const std::filesystem::path& dir : dataDirCandidates()) {
        // Opening only tests that the file exists and can be read; the DataFile is dropped at
        // once, which closes the file.
        if (DataFile::open(dir / "ops.txt")) {
            return dir;
        }
    }
    return std::nullopt;
}

} // namespace codeforge
