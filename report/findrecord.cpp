#include "report/findrecord.h"

#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "disasm/context.h"
#include "report/json.h"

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

std::optional<disasm::ListedInstruction> instructionBefore(const disasm::CodeMap& map,
                                                           std::span<const std::uint8_t> rom,
                                                           const disasm::AccessCandidate& candidate)
{
    const std::vector<disasm::ListedInstruction> around =
        disasm::listAround(map, rom, candidate.line.instruction.address, 1, 0);
    if (around.size() == 2 && around[1].offset == candidate.line.offset) {
        return around[0];
    }
    return std::nullopt;
}

std::vector<InstructionFound> instructionsBehind(const disasm::CodeMap& map,
                                                 std::span<const std::uint8_t> rom,
                                                 std::uint32_t address,
                                                 std::optional<std::uint8_t> value,
                                                 const disasm::FindOptions& options)
{
    std::vector<InstructionFound> found;
    for (const disasm::AccessCandidate& candidate :
         disasm::findAccesses(map, rom, address, options)) {
        InstructionFound one;
        one.line = disasm::alignedLine(" ", candidate.line.instruction).substr(2);
        one.how = disasm::howName(candidate.line.how);
        one.reach = disasm::reachName(candidate.reach);
        one.why = candidate.why;
        if (const std::optional<disasm::ListedInstruction> before =
                instructionBefore(map, rom, candidate)) {
            one.before = disasm::assemblyText(before->instruction);
        }
        for (const disasm::Proposal& proposal : disasm::proposals(candidate, map, rom, value)) {
            one.choices.push_back({gameGenieCodes(proposal).value_or(""), proposal.what});
        }
        found.push_back(std::move(one));
    }
    return found;
}

std::string instructionsJson(const std::vector<InstructionFound>& found)
{
    JsonText json;
    json.open('[');
    for (const InstructionFound& one : found) {
        json.open('{');
        json.key("line");
        json.string(one.line);
        json.key("how");
        json.string(one.how);
        json.key("reach");
        json.string(one.reach);
        json.key("why");
        json.string(one.why);
        json.key("before");
        json.string(one.before);
        json.key("choices");
        json.open('[');
        for (const CodeChoice& choice : one.choices) {
            json.open('[');
            json.string(choice.codes);
            json.string(choice.what);
            json.close(']');
        }
        json.close(']');
        json.close('}');
    }
    json.close(']');
    return json.take();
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
