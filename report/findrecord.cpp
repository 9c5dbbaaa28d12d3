/*
 * Builds find's records, one at a time, for an access candidate of a trace. The record keeps the
 * texts of the instruction, the instruction before it and the Game Genie codes of each proposal,
 * and its Values view those texts. The Values stay valid only until the next read. read() must
 * come before mark(), which fills the last value; values() hides that value until marked. The free
 * helpers put a try's result and the matches left out into words.
 */
#include "report/findrecord.h"

#include <algorithm>

#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "disasm/context.h"

namespace codeforge::report {

namespace {

constexpr std::array<std::string_view, 1> kCodesLabels = {"Codes"};
constexpr std::array<std::string_view, 1> kTriedLabels = {"Tried"};

// The first ten fields are the command line's; line and about appear only on a screen.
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
    Field{"line", "Instruction or code", layoutBit(Layout::Screen)},
    Field{"about", "What it is, what it does", layoutBit(Layout::Screen)},
};

/// find's fields and a last one.
constexpr std::array<Field, kFindFields.size() + 1> withField(const Field& last)
{
    // Copying find's fields as a prefix keeps each index naming the same field in both schemas, so
    // one values array serves both.
    std::array<Field, kFindFields.size() + 1> fields{};
    std::copy(kFindFields.begin(), kFindFields.end(), fields.begin());
    fields.back() = last;
    return fields;
}

// Shown on a screen as well, headed "In the emulator" there.
constexpr auto kFindTriedFields = withField(Field{
    "tried", "Tried", kEveryLayout | layoutBit(Layout::Screen), kTriedLabels, "In the emulator"});

/// The instruction run just before `candidate`, where the trace tells one.
std::optional<disasm::ListedInstruction> instructionBefore(const disasm::CodeMap& map,
                                                           std::span<const std::uint8_t> rom,
                                                           const disasm::AccessCandidate& candidate)
{
    // Only when the listing holds exactly two lines and the second is the candidate itself is the
    // first taken as the instruction before. Any other listing gives none.
    const std::vector<disasm::ListedInstruction> around =
        disasm::listAround(map, rom, candidate.line.instruction.address, 1, 0);
    if (around.size() == 2 && around[1].offset == candidate.line.offset) {
        return around[0];
    }
    return std::nullopt;
}

} // namespace

std::span<const Field> findFields()
{
    return kFindFields;
}

std::span<const Field> findTriedFields()
{
    return kFindTriedFields;
}

std::string triedText(const Tried& tried, std::uint32_t address, std::optional<std::uint8_t> value,
                      std::uint32_t frames)
{
    const std::string where(busAddressText(address).view());
    // " 09"-style suffix when a value was asked to hold, empty otherwise.
    const std::string kept = value ? " " + std::string(byteText(*value).view()) : std::string();
    // No holding means the code never ran; `why` carries the reason.
    if (!tried.holding) {
        return "not tried: " + tried.why;
    }
    switch (*tried.holding) {
    case emu::Holding::Holds:
        return "holds" + kept;
    case emu::Holding::DoesNotHold:
        // With a value asked, the value is named; without one, the sentence says the watched
        // address still changes.
        return value ? "does not hold" + kept : "does not hold: " + where + " still changes";
    case emu::Holding::SameRuns:
        return "does not hold: " + where + " is the same with it";
    case emu::Holding::Unchanged:
        break;
    }
    // Unchanged ends here: the address did not move even without codes, so the try cannot tell
    // whether a code holds.
    return "cannot tell: " + where + " does not change without codes in " + std::to_string(frames) +
           " frames (press buttons, or start from a state)";
}

std::optional<std::string> gameGenieCodes(const disasm::Proposal& proposal)
{
    std::string codes;
    for (const disasm::BytePatch& patch : proposal.patches) {
        // A Game Genie code carries no compare byte, so the cheat has none either.
        const Cheat cheat{patch.address, patch.value, std::nullopt};
        const std::optional<CodeText> code = formatCode(cheat, CodeStyle::GameGenie);
        if (!code) {
            return std::nullopt;
        }
        // Checked by reading it back, as a person's Game Genie would.
        const ParseResult back = parseCode(code->view());
        // One patch failing to decode back exactly makes the whole proposal have no codes, not a
        // partial list.
        if (!back || back.code.cheat != cheat) {
            return std::nullopt;
        }
        // Codes are joined as "A+B", with no leading "+".
        codes += codes.empty() ? "" : "+";
        codes += code->view();
    }
    // A proposal with no patches also gives none.
    return codes.empty() ? std::nullopt : std::optional(codes);
}

FindRecord::FindRecord(std::string_view input, std::size_t copierHeader)
    : m_input(input), m_copierHeader(copierHeader)
{
}

void FindRecord::read(const disasm::CodeMap& map, std::span<const std::uint8_t> rom,
                      const disasm::AccessCandidate& candidate, std::optional<std::uint8_t> value)
{
    const disasm::Instruction& in = candidate.line.instruction;
    const std::optional<disasm::ListedInstruction> before = instructionBefore(map, rom, candidate);
    m_address = busAddressText(in.address).view();
    // The file offset counts the copier header: ROM offset 0x8000 with a 512-byte header is
    // 0x8200.
    m_offset = hexText(static_cast<std::uint32_t>(candidate.line.offset + m_copierHeader)).view();
    m_bytes = disasm::bytesText(in);
    m_instruction = disasm::assemblyText(in);
    m_before = before ? disasm::assemblyText(before->instruction) : std::string();
    m_line = disasm::alignedLine(" ", in).substr(2);
    const std::string_view how = disasm::howName(candidate.line.how);
    const std::string_view reach = disasm::reachName(candidate.reach);
    m_about = std::string(how) + ", " + std::string(reach) + ": " + candidate.why;
    if (before) {
        m_about += "; after " + m_before;
    }
    // Both lists are rebuilt in proposal order, one entry each, and mark() pairs its marks with
    // them by index.
    m_proposedCodes.clear();
    m_codes.clear();
    for (const disasm::Proposal& proposal : disasm::proposals(candidate, map, rom, value)) {
        const std::optional<std::string> codes = gameGenieCodes(proposal);
        m_codes.push_back(codes.value_or("no Game Genie code") + ": " + proposal.what);
        m_proposedCodes.push_back({codes.value_or(""), proposal.what});
    }
    // Thirteen values: find's twelve, then tried, left null until mark().
    m_values = {
        Value::of(m_input),
        Value::made(m_address),
        Value::made(m_offset),
        Value::made(m_bytes),
        Value::made(m_instruction),
        Value::made(how),
        Value::made(reach),
        Value::made(candidate.why),
        before ? Value::made(m_before) : Value::null(),
        Value::list(m_codes),
        Value::made(m_line),
        Value::of(m_about),
        Value::null(),
    };
    // Hides any tried field from a mark of an earlier read.
    m_marked = false;
}

void FindRecord::mark(const std::vector<std::string>& marks)
{
    m_tried.clear();
    // One line per proposal. Marks beyond the proposals are ignored, and proposals beyond the
    // marks read "not tried".
    for (std::size_t i = 0; i < m_proposedCodes.size(); ++i) {
        const std::string codes =
            m_proposedCodes[i].codes.empty() ? "no Game Genie code" : m_proposedCodes[i].codes;
        m_tried.push_back(codes + ": " + (i < marks.size() ? marks[i] : std::string("not tried")));
    }
    // The tried field is the last slot, kept null by read().
    m_values.back() = Value::list(m_tried);
    m_marked = true;
}

std::string leftOutText(std::size_t leftOut, const disasm::CodeMap& map, std::string_view all)
{
    std::string text = std::to_string(leftOut) +
                       (leftOut == 1 ? " more match in bytes no path reached is left out: "
                                     : " more matches in bytes no path reached are left out: ");
    // The explanation depends on whether the trace left jumps unresolved.
    text += disasm::leftUnresolved(map)
                ? "nothing there reads as code, falls into step with traced code or is named "
                  "by a pointer the trace read, or the operand only may reach the address"
                : "the trace followed every jump, so those bytes are no code it can reach";
    return text + " (" + std::string(all) + " lists them)";
}

} // namespace codeforge::report
