#pragma once

// What an apply did with each code: where it landed, the byte it found and
// the byte it put there, or why it was skipped.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codes/cheat.h"
#include "report/fields.h"
#include "rom/apply.h"
#include "rom/patchfile.h"

namespace codeforge::report {

/// A piece of a code line that is no code: where it stood and why.
struct RefusedCode {
    std::size_t line = 0; ///< the cheat file's line; 0 for codes given alone
    std::string text;     ///< as written
    std::string reason;   ///< the parser's description
};

/// Codes to apply, each labelled as written, and the pieces that are no code.
struct CollectedCodes {
    std::vector<LabeledCheat> cheats;
    std::vector<RefusedCode> refused;
};

/// Reads every code of a code line ("7E0DBE09+7E0DBF09") into `into`, the
/// code line of cheat-file line `line` (0: none).
void collectCodes(std::string_view codeLine, std::size_t line, CollectedCodes& into);

/// A refused code as the command line and the page list it: `where`, then
/// `code "TEXT" skipped: REASON`, the text cut to `maxText` bytes.
std::string skippedCodeLine(std::string_view where, const RefusedCode& refused,
                            std::size_t maxText = std::string_view::npos);

/// A refused code as the cheat list's summary lists it: "TEXT: REASON".
std::string refusedCodeText(const RefusedCode& refused);

/// A patched copy made, or why none was: the cheats applied (or why they
/// could not be), then the file made of them (or why it could not be).
struct RomPatch {
    ApplyResult applied{AppliedCheats()}; ///< its bytes moved to `file` when the file is the copy
    std::vector<RefusedCode> refused;     ///< codes that did not read, with why
    PatchFile file{std::vector<char>()};  ///< the file to write: the copy or the patch

    explicit operator bool() const { return applied && file; }
    /// Why there is no file; "" when there is one.
    [[nodiscard]] std::string message() const
    {
        return !applied ? applied.message() : file.message();
    }
};

/// What an apply did, for a person.
struct ApplySummary {
    std::string headline;              ///< "3 of 5 codes applied; 2 skipped."
    std::vector<std::string> skipped;  ///< a line per code not applied, with why
    std::vector<std::string> warnings; ///< two codes on one byte, the checksum, ...
    std::vector<std::string> applied;  ///< a line per code applied: where, old and new byte
};

/// The summary of a patch made.
ApplySummary summarizeApply(const RomPatch& patch);

/// "checksum 0F3A written", when an apply wrote one.
std::string checksumWrittenText(std::uint16_t checksum);

/// The fields of a code's row in an apply's summary: code, address,
/// file_offset, old, new, outcome, reason.
std::span<const Field> appliedCodeFields();

/// The appliedCodeFields() values of one code, valid while the record and
/// the code live.
class AppliedCodeRecord {
public:
    explicit AppliedCodeRecord(const AppliedCode& code);
    AppliedCodeRecord(const AppliedCodeRecord&) = delete;
    AppliedCodeRecord& operator=(const AppliedCodeRecord&) = delete;

    [[nodiscard]] std::span<const Value> values() const { return m_values; }
    /// Applied, or applied and then replaced by a later code.
    [[nodiscard]] bool done() const { return m_done; }

private:
    std::array<Value, 7> m_values{};
    CodeText m_address;
    CodeText m_offset;
    CodeText m_old;
    CodeText m_new;
    bool m_done = false;
};

} // namespace codeforge::report
