#pragma once

// What a ROM image holds where a code writes: the byte the code replaces,
// its opcode, and whether the code changes it; or why there is no such byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codes/cheat.h"
#include "codes/memorymap.h"
#include "disasm/context.h"
#include "disasm/trace.h"
#include "report/coderecord.h"
#include "report/fields.h"
#include "rom/romimage.h"

namespace codeforge::report {

/// Turns a value text ("AD") into its opcode Details text, as op2details does.
using OpcodeLookup = std::function<std::string(std::string)>;

/// Gives the image's code traced by the mapping its codes are read by, when
/// a code first reaches the ROM (so that one that reaches RAM traces
/// nothing); null, or no source, when there is no trace to tell from.
using TraceSource = std::function<const disasm::CodeMap*()>;

/// The byte a code replaces in a ROM image.
struct ReplacedByte {
    std::optional<std::size_t>
        fileOffset; ///< copier header counted; set when the byte is in the file
    std::optional<std::uint8_t> original; ///< the byte the file holds there
    std::string details;                  ///< its Details text; "" without a lookup
    std::string opcode;                   ///< "LDA Absolute"; "" when the lookup has none
    bool compareHolds = true;             ///< no compare byte, or the byte there is it
    bool changes = false;                 ///< the code puts another byte there
    bool pastEnd = false;                 ///< the code reaches ROM beyond the end of the file
    /// The header names a chip that moves ROM (SA-1, SuperFX, ...): no
    /// address can be placed in the file.
    bool notCovered = false;
    /// Why there is no byte, one line: the header's reason, or what the
    /// address reaches ("reaches work RAM, not cartridge ROM"); "" when found.
    std::string reason;
    /// One line for a person: "At file offset 8200: AD, LDA Absolute; this
    /// code changes it to EA"; for an image without a copier header, "ROM
    /// address 8200 counts a 512-byte copier header; this image has none, so
    /// the byte is at file offset 8000: AD, ..."; or why there is no such
    /// byte.
    std::string text;
    /// With the image's code traced, one line on the instruction the byte
    /// belongs to and what the code makes it (disasm::contextText); "" else.
    std::string context;
};

/// The codes entered together with a code (the other codes of its line, of
/// its cheat), where they land in one image: the instruction a code
/// belongs to is read with them on.
class CodesEntered {
public:
    CodesEntered() = default;
    /// `codes` as `image` holds them by `mapping`; a code whose compare byte
    /// is not there writes nothing and is left out.
    CodesEntered(const RomImage& image, Mapping mapping, std::span<const Cheat> codes);

    /// Those that write near ROM offset `offset` (no copier header), where
    /// the instructions around a byte are read.
    [[nodiscard]] std::vector<disasm::BytePatch> near(std::size_t offset) const;

private:
    struct Placed {
        std::size_t offset = 0;
        disasm::BytePatch patch;
    };
    std::vector<Placed> m_placed; ///< by offset
};

/// The context of a code writing `value` at ROM offset `offset` (no copier
/// header) for a person: disasm::contextText(), or for a byte of the
/// internal header that the trace did not take for code, its name ("The
/// reset vector's low byte, in the internal header, not code; ...").
std::string contextSentence(const RomImage& image, Mapping mapping, std::size_t offset,
                            std::uint8_t value, const disasm::CodeContext& context);

/// The byte that `cheat` replaces in `image`, read by `mapping`; its Details
/// and opcode from `lookup` when there is one; with a trace from `code`, the
/// instruction it belongs to, read with the codes `entered` with it on.
ReplacedByte replacedByte(const RomImage& image, Mapping mapping, const Cheat& cheat,
                          const OpcodeLookup& lookup, const TraceSource& code = {},
                          const CodesEntered& entered = {});

/// The mnemonic and addressing mode of a Details text ("LDA Absolute"); ""
/// for one of the lookup's error texts.
std::string opcodeSummary(std::string_view details);

/// The fields a ROM image adds to a code's record: file_offset, original,
/// original_details, changes, rom_note, and with the image's code traced,
/// context (a sentence), instruction, becomes and listing (json only). On a
/// screen, the columns file_offset, original, changes and rom_note.
std::span<const Field> replacedByteFields();

/// The replacedByteFields() values of codes looked up in one image.
class ReplacedByteRecord {
public:
    /// With a trace from `code`, each record of a code that reaches the ROM
    /// also tells the instruction the byte belongs to and what the code
    /// makes it.
    ReplacedByteRecord(const RomImage& image, Mapping mapping, OpcodeLookup lookup,
                       TraceSource code = {});
    ReplacedByteRecord(const ReplacedByteRecord&) = delete;
    ReplacedByteRecord& operator=(const ReplacedByteRecord&) = delete;

    /// The values for a code's cheat (none when the record holds no code),
    /// valid until the next call; its instruction read with the codes
    /// `entered` with it on.
    std::span<const Value> values(const std::optional<Cheat>& cheat,
                                  const CodesEntered& entered = {});

    [[nodiscard]] const RomImage& image() const { return m_image; }
    [[nodiscard]] Mapping mapping() const { return m_mapping; }

private:
    void putContext(const Cheat& cheat, const disasm::CodeMap& code, const CodesEntered& entered);

    const RomImage& m_image;
    Mapping m_mapping;
    OpcodeLookup m_lookup;
    TraceSource m_code;
    ReplacedByte m_byte;
    std::array<Value, 9> m_values{};
    CodeText m_offset;
    CodeText m_original;
    std::string m_note;
    std::string m_context;
    std::string m_instruction;
    std::string m_becomes;
    std::vector<std::string> m_listing;
};

/// The fields of a code's record, and with an image looked in, the fields
/// of the byte it replaces after them (convert, convert --rom).
std::vector<Field> codeInRomFields(bool withRom);

/// A code's record and, once an image is looked in, the byte the code
/// replaces there: the records of convert and convert --rom, and of the
/// page's pasted codes.
class CodeInRomRecord {
public:
    explicit CodeInRomRecord(CodeRecordOptions options) : m_code(options) {}
    CodeInRomRecord(const CodeInRomRecord&) = delete;
    CodeInRomRecord& operator=(const CodeInRomRecord&) = delete;

    /// Adds to each record the byte the code replaces in `image`, read by
    /// `mapping`, its Details from `lookup`; with a trace from `code`,
    /// the instruction it belongs to.
    void lookIn(const RomImage& image, Mapping mapping, OpcodeLookup lookup, TraceSource code = {});

    /// The fields of the records, codeInRomFields().
    [[nodiscard]] std::span<const Field> fields() const { return m_fields; }

    /// Reads `input`, one code of input line `line` (all of whose codes are
    /// in `lineText`, and judged together), weighed by its list as
    /// CodeRecord::read takes it.
    void read(std::string_view input, std::size_t line, std::string_view lineText = {},
              std::optional<ListReading> weighed = std::nullopt);

    /// The values in fields() order, valid until the next read.
    [[nodiscard]] std::span<const Value> values() const
    {
        return m_rom ? std::span<const Value>(m_values) : m_code.values();
    }
    /// The code's own record.
    [[nodiscard]] const CodeRecord& code() const { return m_code; }

private:
    /// The codes of the line read last, for each of its codes' context.
    void enterLine(std::string_view lineText, std::size_t line);

    CodeRecord m_code;
    std::optional<ReplacedByteRecord> m_rom;
    CodesEntered m_entered;
    std::size_t m_enteredLine = 0;
    std::string_view m_enteredText;
    std::vector<Field> m_fields = codeInRomFields(false);
    std::vector<Value> m_values;
};

} // namespace codeforge::report
