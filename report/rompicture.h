#pragma once

// A picture of a whole ROM image: the image cut into cells of equal size,
// each coloured by what the trace found there (code where it reached
// instructions: traced from the vectors, reached through a jump table, a
// candidate only a pointer names, or confirmed by an emulator's log; data
// where it found only data; else not reached) or as the
// internal header, with the open codes marked where they
// patch. A place of the picture tells its addresses, what it holds and the
// listing that starts there. The window and the page draw the same cells.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codes/memorymap.h"
#include "disasm/codelog.h"
#include "disasm/trace.h"
#include "rom/romimage.h"

namespace codeforge::report {

/// What a cell of the picture shows.
enum class RomArea : std::uint8_t {
    Code,         ///< instructions the trace reached, at least as many bytes as data
    Data,         ///< more bytes read by instructions (long operands, jump tables)
    NotReached,   ///< no byte reached by a path the trace followed
    Header,       ///< it holds the internal header
    ThroughTable, ///< code reached mostly through a jump table's entries
    Candidate,    ///< code mostly only a pointer names, not traced to
    Confirmed,    ///< code mostly seen run by the emulator's log
};

/// Every area, in the order a legend gives them.
inline constexpr std::array kRomAreas = {
    RomArea::Code, RomArea::Confirmed,  RomArea::ThroughTable, RomArea::Candidate,
    RomArea::Data, RomArea::NotReached, RomArea::Header,
};

/// "code", "data", "not reached", "header", "through a table", "candidate",
/// "confirmed by the log".
std::string_view areaName(RomArea area);

/// The letter of `area` in pictureJson: c, d, n, h, t, p, l.
char areaLetter(RomArea area);

/// How the trace reached the code byte at `offset` of `map`: Code (traced
/// from a vector), ThroughTable or Candidate. The one place the picture
/// asks the trace for it.
RomArea reachedAs(const disasm::CodeMap& map, std::uint32_t offset);

/// A code marked on the picture.
struct PictureMark {
    std::uint32_t offset = 0; ///< ROM offset, no copier header
    std::string code;         ///< as the user wrote it
};

/// One cell: the bytes of each kind in it, and what it shows.
struct PictureCell {
    std::uint32_t code = 0;         ///< opcode and operand bytes, a candidate's too
    std::uint32_t data = 0;         ///< data bytes
    std::uint32_t notReached = 0;   ///< bytes no path reached
    std::uint32_t throughTable = 0; ///< of the code, bytes reached through a table
    std::uint32_t candidate = 0;    ///< of the code, bytes only a pointer names
    std::uint32_t confirmed = 0;    ///< of the code, bytes the emulator's log saw run
    RomArea area = RomArea::NotReached;
};

/// The cells a picture has at most unless asked otherwise: 64 rows of 64.
inline constexpr std::size_t kPictureCells = 4096;

/// The picture of a traced image.
struct RomPicture {
    std::size_t romSize = 0;
    /// ROM bytes per cell, a power of two; the last cell may hold fewer.
    std::size_t cellBytes = 1;
    std::vector<PictureCell> cells;
    std::optional<std::size_t> headerPlace; ///< ROM offset of the internal header
    std::vector<PictureMark> marks;         ///< by offset; only those inside the image
    bool logged = false;                    ///< drawn with an emulator's log

    /// The cell that holds ROM offset `offset` (which must be in the image).
    [[nodiscard]] std::size_t cellOf(std::uint32_t offset) const { return offset / cellBytes; }
    /// The first ROM offset of `cell`.
    [[nodiscard]] std::uint32_t firstOffset(std::size_t cell) const
    {
        return static_cast<std::uint32_t>(cell * cellBytes);
    }
    /// The marks in `cell`.
    [[nodiscard]] std::span<const PictureMark> marksIn(std::size_t cell) const;
};

/// The picture of `map` in at most `maxCells` cells (at least one), the cell
/// holding `headerPlace` shown as the header, `marks` placed (those outside
/// the image left out); with `log`, the code it saw run is confirmed.
RomPicture romPicture(const disasm::CodeMap& map, std::optional<std::size_t> headerPlace,
                      std::vector<PictureMark> marks, std::size_t maxCells = kPictureCells,
                      const disasm::CodeLog* log = nullptr);

/// The picture of `image`'s trace `map`, its header where the image has one.
RomPicture romPicture(const RomImage& image, const disasm::CodeMap& map,
                      std::vector<PictureMark> marks, std::size_t maxCells = kPictureCells,
                      const disasm::CodeLog* log = nullptr);

/// How the trace `map` read its image, and the cells of its `picture`: "Traced
/// from the header's vectors as HiRom: 1520 instructions; 12% of the image is
/// code, 3% data, 85% not reached. 4096 cells of 128 bytes."
std::string traceSummary(const disasm::CodeMap& map, const RomPicture& picture);

/// The mark of the code `text` on the picture of `image` read by `mapping`:
/// none unless it is a code that patches a byte of the image.
std::optional<PictureMark> markOf(const RomImage& image, Mapping mapping, std::string_view text);

/// What a place of the picture holds, for a person.
struct PictureCellReport {
    /// "C0:8000-C0:87FF, file offset 008200-0089FF: 1,520 bytes of code,
    /// 400 of data, 128 not reached" (and of the code, those reached
    /// through a table, the candidates and those the log saw run, where
    /// there are any), then the header and the codes there.
    std::string summary;
    /// The instructions from the first one the trace reached in the cell
    /// (or from its first byte), in aligned columns; a line not traced with
    /// known widths says how it was read.
    std::vector<std::string> listing;
};

/// The report of `cell` of `picture`, made from `map` and the image `rom`
/// it traced, addresses at `speed`, file offsets counting `copierHeader`;
/// `lines` instructions listed.
PictureCellReport describeCell(const RomPicture& picture, const disasm::CodeMap& map,
                               std::span<const std::uint8_t> rom, std::size_t cell, Speed speed,
                               std::size_t copierHeader, std::size_t lines = 12);

/// The picture as JSON: {"rom_size":N,"cell_bytes":N,"cells":"ccdnh...",
/// "marks":[[cell,offset,code],...]}, a letter per cell (c code, d data,
/// n not reached, h header, t through a table, p a pointer's candidate,
/// l confirmed by the log).
std::string pictureJson(const RomPicture& picture);

/// A cell's report as JSON: {"summary":"...","listing":["...",...]}.
std::string cellReportJson(const PictureCellReport& report);

} // namespace codeforge::report
