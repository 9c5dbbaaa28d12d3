#pragma once

// The instructions behind a RAM address as records: where each is, how sure
// the trace and the match are, the instruction before it, and the Game
// Genie codes that stop the write or change the value stored, each checked
// by decoding it back.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/find.h"
#include "emu/trial.h"
#include "report/fields.h"

namespace codeforge::report {

/// A code that may stand in for a RAM code: Game Genie codes (joined by
/// "+", "" when a patch has none) and what they do.
struct ProposedCode {
    std::string codes;
    std::string what;
};

/// The fields of an instruction found: input, address, file_offset, bytes,
/// instruction, how, reach, why, before, codes; on a screen, line (the
/// instruction in aligned columns) and about (how, reach and why in a
/// sentence).
std::span<const Field> findFields();

/// The fields of an instruction found whose codes were tried in an
/// emulator: findFields() and tried (a mark per code).
std::span<const Field> findTriedFields();

/// How one code of a proposal fared in an emulator, watching the address
/// found: how it held, or why it was not tried.
struct Tried {
    std::optional<emu::Holding> holding;
    std::string why; ///< when not tried
};

/// What a try tells of a code, in words: "holds", "holds 09", "does not
/// hold: 7E0100 still changes", "not tried: no Game Genie code".
/// `address` is the watched bus address, `value` the value asked to hold.
std::string triedText(const Tried& tried, std::uint32_t address, std::optional<std::uint8_t> value,
                      std::uint32_t frames);

/// The Game Genie codes of `proposal`, joined by "+", each decoded back to
/// its patch; none when a patch has no Game Genie code that does.
std::optional<std::string> gameGenieCodes(const disasm::Proposal& proposal);

/// What a search left out, for a person: "3 more matches in bytes no path
/// reached are left out: the trace followed every jump, so those bytes are
/// data (--all lists them)". `all` names the way a face lists them.
std::string leftOutText(std::size_t leftOut, const disasm::CodeMap& map,
                        std::string_view all = "--all");

/// An instruction that writes (or reads) a RAM address, with the Game Genie
/// codes that stop the write or change the value stored: the findFields()
/// values, for find and for the window's and the page's lists.
class FindRecord {
public:
    /// `input` is the address or code asked for; `copierHeader` the bytes
    /// before the ROM in its file.
    FindRecord(std::string_view input, std::size_t copierHeader);
    FindRecord(const FindRecord&) = delete;
    FindRecord& operator=(const FindRecord&) = delete;

    /// Reads `candidate` of `map` (the trace of `rom`): the instruction run
    /// just before it, and the codes that stop it or make it store `value`.
    void read(const disasm::CodeMap& map, std::span<const std::uint8_t> rom,
              const disasm::AccessCandidate& candidate, std::optional<std::uint8_t> value);

    /// Marks each proposal of the last read with how it fared (their
    /// triedText, in the order of the codes): the values grow the tried
    /// field of findTriedFields().
    void mark(const std::vector<std::string>& marks);

    /// The values in findFields() order (findTriedFields() once marked),
    /// valid until the next read. A proposal without Game Genie codes is
    /// told as such.
    [[nodiscard]] std::span<const Value> values() const
    {
        return std::span<const Value>(m_values).first(m_marked ? m_values.size()
                                                               : m_values.size() - 1);
    }
    /// The codes of the proposals apart from what they do, for a face that
    /// offers them.
    [[nodiscard]] const std::vector<ProposedCode>& proposedCodes() const { return m_proposedCodes; }

private:
    std::string m_input;
    std::size_t m_copierHeader = 0;
    std::array<Value, 13> m_values{};
    bool m_marked = false;
    std::vector<std::string> m_tried;
    std::string m_address;
    std::string m_offset;
    std::string m_bytes;
    std::string m_instruction;
    std::string m_before;
    std::string m_line;
    std::string m_about;
    std::vector<ProposedCode> m_proposedCodes;
    std::vector<std::string> m_codes;
};

} // namespace codeforge::report
