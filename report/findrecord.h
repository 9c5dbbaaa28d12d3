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
#include "report/fields.h"

namespace codeforge::report {

/// A code that may stand in for a RAM code: Game Genie codes (joined by
/// "+", "" when a patch has none) and what they do.
struct CodeChoice {
    std::string codes;
    std::string what;
};

/// An instruction behind a RAM address, told for a person.
struct InstructionFound {
    std::string line;   ///< "008006  8D BE 0D     STA $0DBE"
    std::string how;    ///< "traced", "guessed", "not reached"
    std::string reach;  ///< "sure", "may"
    std::string why;    ///< "absolute $0DBE: low RAM, ..."
    std::string before; ///< the instruction run just before it; "" if none
    std::vector<CodeChoice> choices;
};

/// The instruction run just before `candidate`, where the trace tells one.
std::optional<disasm::ListedInstruction>
instructionBefore(const disasm::CodeMap& map, std::span<const std::uint8_t> rom,
                  const disasm::AccessCandidate& candidate);

/// The instructions of `map` (the trace of `rom`) that write `address` (or
/// read it, as `options` asks, its direct page forms read with the direct
/// page it gives), and the codes that stop each write or make it store
/// `value`.
std::vector<InstructionFound> instructionsBehind(const disasm::CodeMap& map,
                                                 std::span<const std::uint8_t> rom,
                                                 std::uint32_t address,
                                                 std::optional<std::uint8_t> value,
                                                 const disasm::FindOptions& options = {});

/// The instructions as JSON: [{"line":...,"how":...,"reach":...,"why":...,
/// "before":...,"choices":[["codes","what"],...]},...].
std::string instructionsJson(const std::vector<InstructionFound>& found);

/// The fields of a candidate: input, address, file_offset, bytes,
/// instruction, how, reach, why, before, codes.
std::span<const Field> findFields();

/// The Game Genie codes of `proposal`, joined by "+", each decoded back to
/// its patch; none when a patch has no Game Genie code that does.
std::optional<std::string> gameGenieCodes(const disasm::Proposal& proposal);

/// The findFields() values of candidates.
class FindRecord {
public:
    /// `input` is the address or code asked for; `copierHeader` the bytes
    /// before the ROM in its file.
    FindRecord(std::string_view input, std::size_t copierHeader);
    FindRecord(const FindRecord&) = delete;
    FindRecord& operator=(const FindRecord&) = delete;

    /// The values of `candidate`, with the instruction run just before it
    /// (if any) and its proposals, valid until the next call. A proposal
    /// without Game Genie codes is told as such.
    std::span<const Value> values(const disasm::AccessCandidate& candidate,
                                  const std::optional<disasm::ListedInstruction>& before,
                                  const std::vector<disasm::Proposal>& proposals);

private:
    std::string m_input;
    std::size_t m_copierHeader = 0;
    std::array<Value, 10> m_values{};
    std::string m_address;
    std::string m_offset;
    std::string m_bytes;
    std::string m_instruction;
    std::string m_before;
    std::vector<std::string> m_codes;
};

} // namespace codeforge::report
