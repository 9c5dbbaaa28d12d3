/*
 * Builds a cell picture of a traced ROM image and the texts and JSON that describe it. romPicture
 * sorts every byte's use in the trace, and in an emulator log when one is given, into cells of
 * equal size. It then turns unreached bytes that candidates cover into code and gives each cell an
 * area from what most of its bytes are. The header's cell is marked, and the marks are kept sorted
 * by offset so that marksIn can search them. describeCell reads one cell back as a summary line
 * and a listing that starts at its first traced opcode. traceSummary, pictureJson and
 * cellReportJson write the whole picture out.
 */
#include "report/rompicture.h"

#include <algorithm>
#include <bit>

#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "disasm/context.h"
#include "report/fields.h"
#include "report/json.h"

namespace codeforge::report {

// NotReached falls through to the return after the switch, so a value outside the enum also reads
// as "not reached".
std::string_view areaName(RomArea area)
{
    switch (area) {
    case RomArea::Code:
        return "code";
    case RomArea::Data:
        return "data";
    case RomArea::Header:
        return "header";
    case RomArea::ThroughTable:
        return "through a table";
    case RomArea::Candidate:
        return "candidate";
    case RomArea::Confirmed:
        return "confirmed by the log";
    case RomArea::NotReached:
        break;
    }
    return "not reached";
}

// The first letters of the names would clash ("code", "candidate" and "confirmed by the log" all
// give c), so the three kinds of code found in other ways get their own letters.
char areaLetter(RomArea area)
{
    switch (area) {
    case RomArea::ThroughTable:
        return 't';
    case RomArea::Candidate:
        return 'p';
    case RomArea::Confirmed:
        return 'l';
    default:
        return areaName(area).front();
    }
}

// Candidate is checked first, so a byte that is both a candidate and reached through a table
// counts as a candidate.
RomArea reachedAs(const disasm::CodeMap& map, std::uint32_t offset)
{
    if (map.candidate(offset)) {
        return RomArea::Candidate;
    }
    return map.throughTable(offset) ? RomArea::ThroughTable : RomArea::Code;
}

std::span<const PictureMark> RomPicture::marksIn(std::size_t cell) const
{
    const std::uint32_t first = firstOffset(cell);
    // The end is kept in 64 bits, so first + cellBytes cannot wrap for the last cell.
    const std::uint64_t end = static_cast<std::uint64_t>(first) + cellBytes;
    // This binary search needs marks sorted by offset, which romPicture ensures; it finds the
    // first mark at or after the cell's start, and the loop below walks on to the cell's end.
    const auto from = std::lower_bound(
        marks.begin(), marks.end(), first,
        [](const PictureMark& mark, std::uint32_t offset) { return mark.offset < offset; });
    auto to = from;
    while (to != marks.end() && to->offset < end) {
        ++to;
    }
    return std::span<const PictureMark>(marks).subspan(
        static_cast<std::size_t>(from - marks.begin()), static_cast<std::size_t>(to - from));
}

RomPicture romPicture(const disasm::CodeMap& map, std::optional<std::size_t> headerPlace,
                      std::vector<PictureMark> marks, std::size_t maxCells,
                      const disasm::CodeLog* log)
{
    RomPicture picture;
    picture.romSize = map.size();
    // A maxCells of zero is treated as one, so the division below never divides by zero.
    maxCells = std::max<std::size_t>(maxCells, 1);
    // Example: 3,145,728 bytes in at most 4096 cells gives least = 768, which is rounded up to
    // 1024 bytes a cell and gives 3072 cells. Rounding up never gives more than maxCells cells. An
    // empty image gets cellBytes 1 and no cells.
    const std::size_t least = (picture.romSize + maxCells - 1) / maxCells;
    picture.cellBytes = std::bit_ceil(std::max<std::size_t>(least, 1));
    picture.cells.resize((picture.romSize + picture.cellBytes - 1) / picture.cellBytes);

    // Each byte adds to exactly one of code, data or notReached. The log is checked before the
    // table, so a logged byte counts as confirmed only. This keeps confirmed, throughTable and
    // candidate separate parts of code, which the subtraction below relies on.
    for (std::uint32_t offset = 0; offset < picture.romSize; ++offset) {
        PictureCell& cell = picture.cells[picture.cellOf(offset)];
        switch (map.use(offset)) {
        case disasm::ByteUse::Opcode:
        case disasm::ByteUse::Operand:
            ++cell.code;
            if (log != nullptr && log->executed(offset)) {
                ++cell.confirmed;
            } else if (map.throughTable(offset)) {
                ++cell.throughTable;
            }
            break;
        case disasm::ByteUse::Data:
            ++cell.data;
            break;
        case disasm::ByteUse::Unreached:
            ++cell.notReached;
            break;
        }
    }
    // A candidate's instructions, where no path reached them: code only a
    // pointer names (candidates are in the order of the image; where two
    // overlap, a byte counts once).
    std::uint32_t countedTo = 0;
    // countedTo keeps bytes where candidates overlap from moving twice. Only bytes the trace left
    // unreached move from notReached to code, so a candidate byte that was already traced keeps
    // its place.
    for (const disasm::CodeCandidate& candidate : map.candidates()) {
        const std::uint64_t end = std::min<std::uint64_t>(
            picture.romSize, std::uint64_t{candidate.offset} + candidate.bytes);
        for (std::uint32_t offset = std::max(countedTo, candidate.offset); offset < end; ++offset) {
            if (map.use(offset) == disasm::ByteUse::Unreached) {
                PictureCell& cell = picture.cells[picture.cellOf(offset)];
                --cell.notReached;
                ++cell.code;
                ++cell.candidate;
            }
        }
        // The end is at most romSize, so the narrowing cast keeps its value as long as the image
        // fits 32-bit offsets, which the loops above also assume.
        countedTo = std::max<std::uint32_t>(countedTo, static_cast<std::uint32_t>(end));
    }
    for (PictureCell& cell : picture.cells) {
        // Any reached byte outweighs those no path reached: a few hundred
        // bytes of code in a cell of graphics is what a code maker looks for.
        if (cell.code > 0 && cell.code >= cell.data) {
            // The way most of its code was found.
            const std::uint32_t traced =
                cell.code - cell.confirmed - cell.throughTable - cell.candidate;
            // Ties go in the order of the chain below: traced first, then confirmed, then through
            // a table, then candidate. Example: code 100, confirmed 40, throughTable 40 gives
            // traced 20 and most 40, so the cell is Confirmed.
            const std::uint32_t most =
                std::max({traced, cell.confirmed, cell.throughTable, cell.candidate});
            cell.area = most == traced              ? RomArea::Code
                        : most == cell.confirmed    ? RomArea::Confirmed
                        : most == cell.throughTable ? RomArea::ThroughTable
                                                    : RomArea::Candidate;
        } else if (cell.data > 0) {
            // A cell with neither code nor data keeps the default NotReached.
            cell.area = RomArea::Data;
        }
    }
    // The header wins over whatever the counts chose for its cell. A header place outside the
    // image is neither shown nor kept.
    if (headerPlace && *headerPlace < picture.romSize) {
        picture.headerPlace = headerPlace;
        picture.cells[picture.cellOf(static_cast<std::uint32_t>(*headerPlace))].area =
            RomArea::Header;
    }

    // Marks outside the image are dropped, which keeps cellOf valid for every kept mark. The
    // stable sort keeps the callers' order among marks at the same offset.
    std::erase_if(marks, [&](const PictureMark& mark) { return mark.offset >= picture.romSize; });
    std::stable_sort(marks.begin(), marks.end(), [](const PictureMark& a, const PictureMark& b) {
        return a.offset < b.offset;
    });
    picture.marks = std::move(marks);
    picture.logged = log != nullptr;
    return picture;
}

RomPicture romPicture(const RomImage& image, const disasm::CodeMap& map,
                      std::vector<PictureMark> marks, std::size_t maxCells,
                      const disasm::CodeLog* log)
{
    const RomReport& header = image.report();
    return romPicture(
        map, header.headerFound ? std::optional<std::size_t>(header.headerPlace) : std::nullopt,
        std::move(marks), maxCells, log);
}

namespace {

/// " The emulator's log saw 97% of the code run." where a log was taken.
std::string loggedText(const disasm::CodeMap& map, const RomPicture& picture)
{
    // Without a log the sentence is left out entirely. Otherwise the share is rounded to the
    // nearest percent, for example 970 confirmed of 1000 code bytes gives 97, and no code gives 0.
    if (!picture.logged) {
        return {};
    }
    std::size_t confirmed = 0;
    for (const PictureCell& cell : picture.cells) {
        confirmed += cell.confirmed;
    }
    const std::size_t code = map.counts().opcodeBytes + map.counts().operandBytes;
    return " The emulator's log saw " +
           std::to_string(code == 0 ? 0 : (confirmed * 100 + code / 2) / code) +
           "% of the code run.";
}

} // namespace

std::string traceSummary(const disasm::CodeMap& map, const RomPicture& picture)
{
    const disasm::TraceCounts& counts = map.counts();
    // Each share is rounded to the nearest percent on its own, so the three shares need not add up
    // to exactly 100.
    const auto percent = [&map](std::size_t bytes) {
        return std::to_string(map.size() == 0 ? 0 : (bytes * 100 + map.size() / 2) / map.size());
    };
    return "Traced from the header's vectors as " + std::string(mappingTitle(map.mapping())) +
           ": " + std::to_string(counts.instructions) + " instructions; " +
           percent(counts.opcodeBytes + counts.operandBytes) + "% of the image is code, " +
           percent(counts.dataBytes) + "% data, " + percent(counts.unreachedBytes) +
           "% not reached. " + std::to_string(picture.cells.size()) + " cells of " +
           std::to_string(picture.cellBytes) + " bytes." + loggedText(map, picture);
}

std::optional<PictureMark> markOf(const RomImage& image, Mapping mapping, std::string_view text)
{
    const ParseResult parsed = parseCode(text);
    // Text that does not parse as a code gets no mark.
    if (!parsed) {
        return std::nullopt;
    }
    const RomByte byte = image.byteAt(parsed.code.cheat.address, mapping);
    // A code whose address reaches no byte of the file, or only a byte in the copier header, gets
    // no mark. The offset that is kept leaves out the copier header, as the cells do.
    if (!byte || byte.fileOffset < image.copierHeaderSize()) {
        return std::nullopt;
    }
    return PictureMark{static_cast<std::uint32_t>(byte.fileOffset - image.copierHeaderSize()),
                       std::string(text)};
}

namespace {

/// Six hex digits: a file offset as the listing writes it.
std::string offsetText(std::size_t offset)
{
    std::string text(hexText(static_cast<std::uint32_t>(offset)).view());
    // Shorter offsets are padded with zeros to six digits; longer ones are left as they are.
    if (text.size() < 6) {
        text.insert(0, 6 - text.size(), '0');
    }
    return text;
}

/// "C0:8000", or "no bus address" where the mapping reaches no such offset.
std::string placeText(Mapping mapping, std::uint32_t offset, Speed speed)
{
    const std::optional<std::uint32_t> address = busAddressOf(mapping, offset, speed);
    if (!address) {
        return "no bus address";
    }
    std::string text(busAddressText(*address).view());
    // A colon goes after the first two characters, splitting the bank from the rest as in
    // "C0:8000".
    text.insert(2, 1, ':');
    return text;
}

} // namespace

PictureCellReport describeCell(const RomPicture& picture, const disasm::CodeMap& map,
                               std::span<const std::uint8_t> rom, std::size_t cell, Speed speed,
                               std::size_t copierHeader, std::size_t lines)
{
    PictureCellReport report;
    // A cell past the picture gets an empty summary and listing.
    if (cell >= picture.cells.size()) {
        return report;
    }
    const PictureCell& counts = picture.cells[cell];
    const std::uint32_t first = picture.firstOffset(cell);
    // The last cell may be short. Example: romSize 1000 with cellBytes 256 makes cell 3 run from
    // 768 to 999.
    const std::uint32_t last = static_cast<std::uint32_t>(
        std::min(picture.romSize, static_cast<std::size_t>(first) + picture.cellBytes) - 1);
    const Mapping mapping = map.mapping();

    std::string& summary = report.summary;
    summary = placeText(mapping, first, speed);
    // A cell of one byte shows a single address instead of a range, and the same holds for its
    // file offset below.
    if (last != first) {
        summary += '-' + placeText(mapping, last, speed);
    }
    summary += ", file offset " + offsetText(first + copierHeader);
    if (last != first) {
        summary += '-' + offsetText(last + copierHeader);
    }
    summary += ": " + grouped(counts.code) + " bytes of code, " + grouped(counts.data) +
               " of data, " + grouped(counts.notReached) + " not reached";
    // How the code was found, where not all of it was traced from a vector.
    for (const auto& [bytes, how] : {std::pair{counts.throughTable, "reached through a table"},
                                     std::pair{counts.candidate, "candidates a pointer names"},
                                     std::pair{counts.confirmed, "seen run by the log"}}) {
        // Only the ways that found some bytes are named, in the order of this list.
        if (bytes > 0) {
            summary += "; of the code, " + grouped(bytes) + " " + how;
        }
    }
    // The header is named only in the cell the picture marked for it, with the copier header added
    // to its file offset.
    if (picture.headerPlace &&
        picture.cellOf(static_cast<std::uint32_t>(*picture.headerPlace)) == cell) {
        summary += "; the internal header at file offset " +
                   offsetText(*picture.headerPlace + copierHeader);
    }
    const std::span<const PictureMark> here = picture.marksIn(cell);
    if (!here.empty()) {
        summary += here.size() == 1 ? "; the code " : "; the codes ";
        for (std::size_t i = 0; i < here.size(); ++i) {
            summary += (i == 0 ? "" : ", ") + here[i].code + " at " +
                       offsetText(here[i].offset + copierHeader);
        }
    }

    // The listing starts at the first instruction the trace reached in the
    // cell, so that it is read as the game reads it; else at the cell's start.
    std::uint32_t start = first;
    // Bytes before the first traced opcode are skipped, so the listing does not start in the
    // middle of an operand.
    for (std::uint32_t offset = first; offset <= last; ++offset) {
        if (map.use(offset) == disasm::ByteUse::Opcode) {
            start = offset;
            break;
        }
    }
    const std::optional<std::uint32_t> address = busAddressOf(mapping, start, speed);
    // With no bus address for the start, or no lines asked for, the report holds the summary
    // alone.
    if (!address || lines == 0) {
        return report;
    }
    for (const disasm::ListedInstruction& line :
         disasm::listAround(map, rom, *address, 0, lines - 1)) {
        std::string text = disasm::alignedLine(" ", line.instruction);
        // Lines not read from the trace say after a semicolon how they were read.
        if (line.how != disasm::ListedInstruction::How::Traced) {
            text += "  ; ";
            text += disasm::howName(line.how);
        }
        report.listing.push_back(std::move(text));
    }
    return report;
}

std::string pictureJson(const RomPicture& picture)
{
    // One letter a cell, in cell order, so a letter's index is its cell number.
    std::string letters;
    letters.reserve(picture.cells.size());
    for (const PictureCell& cell : picture.cells) {
        letters += areaLetter(cell.area);
    }
    JsonText json;
    json.open('{');
    json.key("rom_size");
    json.number(picture.romSize);
    json.key("cell_bytes");
    json.number(picture.cellBytes);
    json.key("cells");
    json.string(letters);
    json.key("marks");
    json.open('[');
    // Each mark is written as [cell, offset, code], with the offset leaving out the copier header.
    for (const PictureMark& mark : picture.marks) {
        json.open('[');
        json.number(picture.cellOf(mark.offset));
        json.number(mark.offset);
        json.string(mark.code);
        json.close(']');
    }
    json.close(']');
    json.close('}');
    return json.take();
}

// The listing is written as an array of strings in its own order.
std::string cellReportJson(const PictureCellReport& report)
{
    JsonText json;
    json.open('{');
    json.key("summary");
    json.string(report.summary);
    json.key("listing");
    json.strings(report.listing);
    json.close('}');
    return json.take();
}

} // namespace codeforge::report
