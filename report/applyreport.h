#pragma once

// What an apply did with each code: where it landed, the byte it found and
// the byte it put there, or why it was skipped.

#include <array>
#include <cstddef>
#include <cstdint>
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

/// "checksum 0F3A written", when an apply wrote one.
std::string checksumWrittenText(std::uint16_t checksum);

/// The fields of a code's row in an apply's summary: code, address,
/// file_offset, old, new, outcome, reason.
std::span<const Field> appliedCodeFields();

/// What an apply did: a row of appliedCodeFields() per code, and what a
/// person is told of the whole. Valid while the apply it reads lives.
class ApplyRecord {
public:
    /// The codes of `applied`, and the pieces `refused` that were no code.
    explicit ApplyRecord(const AppliedCheats& applied, std::span<const RefusedCode> refused = {});
    /// The codes `cheats` of an apply that kept no row per code
    /// (ApplyOptions::rows off) on `image`: each row made as it is asked for.
    ApplyRecord(const RomImage& image, const AppliedCheats& applied,
                std::span<const LabeledCheat> cheats);
    ApplyRecord(const ApplyRecord&) = delete;
    ApplyRecord& operator=(const ApplyRecord&) = delete;

    /// How many codes there are rows of.
    [[nodiscard]] std::size_t size() const
    {
        return m_image != nullptr ? m_cheats.size() : m_applied.codes.size();
    }
    /// The values of code `index`, valid until the next call.
    std::span<const Value> values(std::size_t index);
    /// Whether code `index` was applied, or applied and then replaced by a
    /// later code.
    [[nodiscard]] bool done(std::size_t index) const;

    /// "3 of 5 codes applied; 2 skipped."
    [[nodiscard]] std::string headline();
    /// A line per code not applied and per piece that is no code, with why.
    [[nodiscard]] std::vector<std::string> skipped();
    /// Two codes on one byte, the checksum written, ...
    [[nodiscard]] std::vector<std::string> warnings() const;
    /// A line per code applied: where, the old and the new byte.
    [[nodiscard]] std::vector<std::string> applied();

private:
    /// The row of code `index` as a line: "7E0DBE09: not ROM: reaches work
    /// RAM, ...", "3C6D-7DDD: applied at file offset 8000, AD to EA".
    std::string line(std::size_t index);
    /// Code `index`'s row: kept by the apply, or made now.
    [[nodiscard]] const AppliedCode& row(std::size_t index) const;

    const AppliedCheats& m_applied;
    const RomImage* m_image = nullptr; ///< set when rows are made on demand
    std::span<const LabeledCheat> m_cheats;
    mutable AppliedCode m_made;
    mutable std::size_t m_madeIndex = SIZE_MAX;
    std::span<const RefusedCode> m_refused;
    std::array<Value, 7> m_values{};
    CodeText m_address;
    CodeText m_offset;
    CodeText m_old;
    CodeText m_new;
};

} // namespace codeforge::report
