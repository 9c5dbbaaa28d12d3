#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cli/records.h"
#include "codes/cheat.h"
#include "codes/memorymap.h"
#include "disasm/trace.h"
#include "opcodes/opcodetable.h"
#include "report/replacedbyte.h"
#include "result/result.h"
#include "rom/romimage.h"

namespace codeforge::cli {

/// A ROM image opened for --rom, and the mapping and speed the commands use:
/// what its header says, unless the command line names them.
class RomContext {
public:
    /// Opens `path`. Mapping and speed come from the header; one given on the
    /// command line wins, with a warning on `err` when the header disagrees.
    /// A failure when the file is no usable image or has no plausible header
    /// and no mapping was given.
    static Result<RomContext> open(const std::filesystem::path& path,
                                   std::optional<Mapping> mapping, std::optional<Speed> speed,
                                   std::ostream& err);

    /// The same for an image already read (`loaded`, from standard input),
    /// named `name` in messages.
    static Result<RomContext> open(RomLoadResult loaded, const std::filesystem::path& path,
                                   const std::string& name, std::optional<Mapping> mapping,
                                   std::optional<Speed> speed, std::ostream& err);

    [[nodiscard]] const RomImage& image() const { return m_image; }
    [[nodiscard]] Mapping mapping() const { return m_mapping; }
    [[nodiscard]] Speed speed() const { return m_speed; }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    RomContext(RomImage image, std::filesystem::path path, Mapping mapping, Speed speed)
        : m_image(std::move(image)), m_path(std::move(path)), m_mapping(mapping), m_speed(speed)
    {
    }

    RomImage m_image;
    std::filesystem::path m_path;
    Mapping m_mapping;
    Speed m_speed;
};

/// A ROM image opened as RomContext::open does, with its code traced from
/// its vectors by that mapping: what disasm, find and port read.
class TracedRom {
public:
    /// Opens and traces `path`; on failure, the one line to print after
    /// "codeforge-cli: ".
    static Result<TracedRom> open(const std::filesystem::path& path, std::optional<Mapping> mapping,
                                  std::ostream& err);

    /// Traces an image RomContext::open opened; its failure passed on.
    static Result<TracedRom> trace(Result<RomContext> opened);

    [[nodiscard]] const RomContext& rom() const { return m_rom; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const
    {
        return disasm::romBytes(m_rom.image().rom());
    }
    [[nodiscard]] const disasm::CodeMap& code() const { return m_code; }

private:
    TracedRom(RomContext rom, disasm::CodeMap code) : m_rom(std::move(rom)), m_code(std::move(code))
    {
    }

    RomContext m_rom;
    disasm::CodeMap m_code;
};

/// The fields --rom adds to a record (report::replacedByteFields()): the
/// byte each code replaces in the ROM, its Details read from the opcode
/// table of `dataDir`, and the instruction it belongs to.
class RomFields {
public:
    RomFields(const RomContext& rom, const std::optional<std::filesystem::path>& dataDir)
        : m_table(OpcodeTable::load(dataDir)),
          m_record(
              rom.image(), rom.mapping(),
              [this](std::string value) { return m_table.details(std::move(value)); },
              // Traced when a code first reaches the ROM.
              [this, &rom]() -> const disasm::CodeMap* {
                  if (!m_code) {
                      m_code =
                          disasm::traceCode(disasm::romBytes(rom.image().rom()), rom.mapping());
                  }
                  return &*m_code;
              })
    {
    }
    RomFields(const RomFields&) = delete;
    RomFields& operator=(const RomFields&) = delete;

    /// The values for a code's cheat (none when the record holds no code),
    /// valid until the next call.
    std::span<const Value> values(const std::optional<Cheat>& cheat)
    {
        return m_record.values(cheat);
    }

private:
    OpcodeTable m_table;
    std::optional<disasm::CodeMap> m_code; ///< the image's trace, for each code's instruction
    report::ReplacedByteRecord m_record;
};

} // namespace codeforge::cli
