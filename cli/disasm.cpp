/*
 * Runs the disasm command. It opens the ROM image from a file or standard input and applies any
 * code/data log. Then, for each input, it resolves a bus address and writes the instructions
 * listed around it through a RecordWriter. With no inputs, it lists from the reset vector. A bad
 * input, or an address the image does not hold, is reported on err and sets status 1 while the
 * loop continues. An unusable image, a reset vector outside the ROM, or a write failure ends the
 * run at once.
 */
#include "cli/disasm.h"

#include <cstdint>
#include <span>

#include "cli/inputs.h"
#include "cli/outbuffer.h"
#include "cli/streams.h"
#include "codes/codeline.h"
#include "codes/codewriter.h"
#include "disasm/trace.h"
#include "report/listingrecord.h"

namespace codeforge::cli {

int runDisasm(const DisasmRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    Result<workspace::RomWorkspace> rom =
        openRomInput(request.rom, in, {.mapping = request.mapping}, err);
    if (!rom) {
        err << "codeforge-cli: " << rom.message() << '\n';
        return 2;
    }
    if (!takeCodeLog(rom.value(), request.log, err)) {
        return 2;
    }
    const std::span<const std::uint8_t> bytes = rom->bytes();
    const disasm::CodeMap& map = rom->code();

    // The list is a copy, so an empty entry can be added to stand for the reset vector without
    // touching the request.
    std::vector<std::string> inputs = request.inputs;
    if (inputs.empty()) {
        const std::optional<std::uint32_t> reset = disasm::resetAddress(map);
        // This check covers the entry added below. As a result, the dereference of resetAddress
        // for that empty input cannot meet an empty optional.
        if (!reset) {
            err << "codeforge-cli: the reset vector of " << romInputName(request.rom)
                << " points outside its ROM\n";
            return 2;
        }
        inputs.emplace_back();
    }
    ImageWarnings warnings(*rom, romInputName(request.rom), err);
    int status = 0;
    OutBuffer buffer(out);
    RecordWriter writer(buffer, request.layout, report::listingFields());
    writer.begin();
    for (const std::string& input : inputs) {
        std::uint32_t address = 0;
        if (input.empty()) {
            address = *disasm::resetAddress(map);
        } else if (input.size() <= 4 && isHexText(input)) {
            // An address without its bank: in the bank the game starts in.
            const std::uint32_t bank = disasm::resetAddress(map).value_or(0) & 0xFF0000U;
            address = bank | static_cast<std::uint32_t>(std::stoul(input, nullptr, 16));
            err << "codeforge-cli: \"" << input << "\" has no bank: read as "
                << busAddressText(address).view() << ", in the bank of the reset vector\n";
        } else {
            const Result<std::uint32_t> asked = report::listingAddress(input);
            if (!asked) {
                err << "codeforge-cli: " << asked.message() << '\n';
                status = 1;
                continue;
            }
            address = *asked;
        }
        warnings.reach(address);
        const std::vector<disasm::ListedInstruction> lines = disasm::listAround(
            map, bytes, address, request.before, request.count == 0 ? 0 : request.count - 1);
        if (lines.empty()) {
            err << "codeforge-cli: " << (input.empty() ? "the reset vector" : "\"" + input + "\"")
                << ": bus address " << busAddressText(address).view()
                << " reads no byte of the ROM image\n";
            status = 1;
            continue;
        }
        report::ListingRecord record(input, rom->image().copierHeaderSize());
        std::size_t fromIt = 0;
        for (const disasm::ListedInstruction& line : lines) {
            const bool here = report::holds(line, address);
            // fromIt counts the instruction that holds the address and every line after it, so the
            // lines asked for with "before" are left out. For example, with three lines listed and
            // the address in the third, fromIt ends at 1.
            fromIt += here || fromIt > 0 ? 1U : 0U;
            writer.write(record.values(line, here));
        }
        if (request.count != 0 && fromIt < request.count) {
            // Say why the listing is shorter than asked.
            const disasm::Instruction& last = lines.back().instruction;
            // The bank ends at the last instruction when its 16-bit offset plus its length passes
            // 0xFFFF. For example, offset 0xFFFE with length 3 gives 0x10001.
            const bool bankEnd = (last.address & 0xFFFFU) + last.length > 0xFFFFU;
            err << "codeforge-cli: " << (input.empty() ? "the reset vector" : "\"" + input + "\"")
                << ": " << fromIt << " of " << request.count << " instructions listed: "
                << (bankEnd ? "the bank ends there (the program counter wraps within its bank)"
                            : "the ROM image ends there")
                << "\n";
        }
        // Output is checked after each input, so a failed stream stops before the remaining inputs
        // are listed.
        if (!buffer.good()) {
            return outputFailed(err);
        }
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    return status;
}

} // namespace codeforge::cli
