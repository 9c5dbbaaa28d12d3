#include "report/applyreport.h"

#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "report/coderecord.h"
#include "report/headerreport.h"

namespace codeforge::report {

namespace {

constexpr std::array<Field, 7> kFields{{
    {"code", "Code"},
    {"address", "Bus Address"},
    {"file_offset", "File Offset"},
    {"old", "Old"},
    {"new", "New"},
    {"outcome", "Outcome"},
    {"reason", "Reason"},
}};

} // namespace

void collectCodes(std::string_view codeLine, std::size_t line, CollectedCodes& into)
{
    CodeLineSplitter splitter(codeLine);
    CodePiece piece;
    while (splitter.next(piece)) {
        const ParseResult parsed = parseCode(piece.text);
        if (!parsed) {
            into.refused.push_back({line, std::string(piece.text), describe(parsed.error)});
            continue;
        }
        into.cheats.push_back({std::string(piece.text), parsed.code.cheat});
    }
}

std::string skippedCodeLine(std::string_view where, const RefusedCode& refused, std::size_t maxText)
{
    std::string line(where);
    line += "code \"";
    line += shortened(refused.text, maxText);
    line += "\" skipped: ";
    line += refused.reason;
    return line;
}

std::string refusedCodeText(const RefusedCode& refused)
{
    return refused.text + ": " + refused.reason;
}

std::string checksumWrittenText(std::uint16_t checksum)
{
    return "checksum " + hex4(checksum) + " written";
}

ApplySummary summarizeApply(const RomPatch& patch)
{
    ApplySummary summary;
    std::size_t done = 0;
    for (const AppliedCode& code : patch.applied->codes) {
        const bool applied =
            code.outcome == CodeOutcome::Applied || code.outcome == CodeOutcome::Replaced;
        if (!applied) {
            summary.skipped.push_back(code.label + ": " + std::string(outcomeName(code.outcome)) +
                                      ": " + code.reason);
            continue;
        }
        ++done;
        std::string line = code.label + ": " + std::string(outcomeName(code.outcome));
        if (code.fileOffset) {
            line += " at file offset " +
                    std::string(hexText(static_cast<std::uint32_t>(*code.fileOffset)).view());
        }
        if (code.oldByte) {
            line += ", " + std::string(byteText(*code.oldByte).view()) + " to " +
                    std::string(byteText(code.newByte).view());
        }
        if (!code.reason.empty()) {
            line += ": " + code.reason;
        }
        summary.applied.push_back(std::move(line));
    }
    for (const RefusedCode& refused : patch.refused) {
        summary.skipped.push_back(refusedCodeText(refused));
    }
    summary.warnings = patch.applied->warnings;
    if (patch.applied->checksumWritten) {
        summary.warnings.push_back(checksumWrittenText(*patch.applied->checksumWritten));
    }
    const std::size_t total = patch.applied->codes.size() + patch.refused.size();
    summary.headline = std::to_string(done) + " of " + std::to_string(total) +
                       (total == 1 ? " code applied" : " codes applied");
    summary.headline +=
        summary.skipped.empty() ? "." : "; " + std::to_string(summary.skipped.size()) + " skipped.";
    return summary;
}

std::span<const Field> appliedCodeFields()
{
    return kFields;
}

AppliedCodeRecord::AppliedCodeRecord(const AppliedCode& code)
    : m_address(busAddressText(code.cheat.address)), m_new(byteText(code.newByte)),
      m_done(code.outcome == CodeOutcome::Applied || code.outcome == CodeOutcome::Replaced)
{
    if (code.fileOffset) {
        m_offset = hexText(static_cast<std::uint32_t>(*code.fileOffset));
    }
    if (code.oldByte) {
        m_old = byteText(*code.oldByte);
    }
    m_values = {
        Value::of(code.label),
        Value::made(m_address.view()),
        code.fileOffset ? Value::made(m_offset.view()) : Value::null(),
        code.oldByte ? Value::made(m_old.view()) : Value::null(),
        Value::made(m_new.view()),
        Value::made(outcomeName(code.outcome)),
        code.reason.empty() ? Value::null() : Value::of(code.reason),
    };
}

} // namespace codeforge::report
