#include "cli/find.h"

#include <span>
#include <vector>

#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "cli/streams.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "disasm/trace.h"
#include "report/findrecord.h"
#include "report/listingrecord.h"

namespace codeforge::cli {

int runFind(const FindRequest& request, std::ostream& out, std::ostream& err)
{
    const Result<std::uint32_t> asked = report::listingAddress(request.target);
    if (!asked) {
        err << "codeforge-cli: " << asked.message() << '\n';
        return 2;
    }
    const std::uint32_t address = *asked;
    const std::uint32_t bank = address >> 16;
    const bool lowMirror =
        (bank <= 0x3F || (bank >= 0x80 && bank <= 0xBF)) && (address & 0xFFFFU) < 0x2000;
    if (bank != 0x7E && bank != 0x7F && !lowMirror) {
        err << "codeforge-cli: \"" << request.target << "\": " << busAddressText(address).view()
            << " is not work RAM (7E0000-7FFFFF, or 0000-1FFF of banks 00-3F and 80-BF)\n";
        return 2;
    }
    // A code's value is the value a store is to keep (7E0DBE09: 9 lives).
    std::optional<std::uint8_t> value = request.value;
    if (const ParseResult code = parseCode(request.target); !value && code) {
        value = code.code.cheat.value;
    }

    const Result<RomContext> rom =
        RomContext::open(request.rom, request.mapping, std::nullopt, err);
    if (!rom) {
        err << "codeforge-cli: " << rom.message() << '\n';
        return 2;
    }
    const std::span<const std::uint8_t> bytes = disasm::romBytes(rom->image().rom());
    const disasm::CodeMap map = disasm::traceCode(bytes, rom->mapping());
    const std::vector<disasm::AccessCandidate> found = disasm::findAccesses(
        map, bytes, address, {.access = request.access, .directPage = request.directPage});

    OutBuffer buffer(out);
    RecordWriter writer(buffer, request.layout, report::findFields());
    writer.begin();
    report::FindRecord record(request.target, rom->image().copierHeaderSize());
    for (const disasm::AccessCandidate& candidate : found) {
        const std::vector<disasm::ListedInstruction> around =
            disasm::listAround(map, bytes, candidate.line.instruction.address, 1, 0);
        std::optional<disasm::ListedInstruction> before;
        if (around.size() == 2 && around[1].offset == candidate.line.offset) {
            before = around[0];
        }
        writer.write(
            record.values(candidate, before, disasm::proposals(candidate, map, bytes, value)));
        if (!buffer.good()) {
            return outputFailed(err);
        }
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    if (found.empty()) {
        err << "codeforge-cli: no instruction of \"" << request.rom.string() << "\" "
            << (request.access == disasm::Access::Writes ? "writes " : "reads ")
            << busAddressText(address).view()
            << " through an address its bytes name (indirect and stack-relative forms are not "
               "searched)\n";
        return 1;
    }
    return 0;
}

} // namespace codeforge::cli
