#include "report/findrecord.h"

#include "codes/codeparser.h"
#include "codes/codewriter.h"

namespace codeforge::report {

namespace {

constexpr std::array<std::string_view, 1> kCodesLabels = {"Codes"};

constexpr std::array kFindFields = {
    Field{"input", "Input", kNotOnATextLine},
    Field{"address", "Bus Address", kEveryLayout},
    Field{"file_offset", "File Offset", kEveryLayout},
    Field{"bytes", "Bytes", kEveryLayout},
    Field{"instruction", "Instruction", kEveryLayout},
    Field{"how", "How", kEveryLayout},
    Field{"reach", "Reach", kEveryLayout},
    Field{"why", "Why", kNotOnATextLine},
    Field{"before", "Before", kNotOnATextLine},
    Field{"codes", "Codes", kNotInTsv, kCodesLabels},
};

} // namespace

std::span<const Field> findFields()
{
    return kFindFields;
}

std::optional<std::string> gameGenieCodes(const disasm::Proposal& proposal)
{
    std::string codes;
    for (const disasm::BytePatch& patch : proposal.patches) {
        const Cheat cheat{patch.address, patch.value, std::nullopt};
        const std::optional<CodeText> code = formatCode(cheat, CodeStyle::GameGenie);
        if (!code) {
            return std::nullopt;
        }
        // Checked by reading it back, as a person's Game Genie would.
        const ParseResult back = parseCode(code->view());
        if (!back || back.code.cheat != cheat) {
            return std::nullopt;
        }
        codes += codes.empty() ? "" : "+";
        codes += code->view();
    }
    return codes.empty() ? std::nullopt : std::optional(codes);
}

FindRecord::FindRecord(std::string_view input, std::size_t copierHeader)
    : m_input(input), m_copierHeader(copierHeader)
{
}

std::span<const Value> FindRecord::values(const disasm::AccessCandidate& candidate,
                                          const std::optional<disasm::ListedInstruction>& before,
                                          const std::vector<disasm::Proposal>& proposals)
{
    const disasm::Instruction& in = candidate.line.instruction;
    m_address = busAddressText(in.address).view();
    m_offset = hexText(static_cast<std::uint32_t>(candidate.line.offset + m_copierHeader)).view();
    m_bytes = disasm::bytesText(in);
    m_instruction = disasm::assemblyText(in);
    m_before = before ? disasm::assemblyText(before->instruction) : std::string();
    m_codes.clear();
    for (const disasm::Proposal& proposal : proposals) {
        const std::optional<std::string> codes = gameGenieCodes(proposal);
        m_codes.push_back((codes ? *codes : std::string("no Game Genie code")) + ": " +
                          proposal.what);
    }
    m_values = {
        Value::of(m_input),
        Value::made(m_address),
        Value::made(m_offset),
        Value::made(m_bytes),
        Value::made(m_instruction),
        Value::made(disasm::howName(candidate.line.how)),
        Value::made(disasm::reachName(candidate.reach)),
        Value::made(candidate.why),
        before ? Value::made(m_before) : Value::null(),
        Value::list(m_codes),
    };
    return m_values;
}

} // namespace codeforge::report
