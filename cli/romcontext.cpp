#include "cli/romcontext.h"

#include "codes/codewriter.h"

namespace codeforge::cli {

namespace {

constexpr std::array<std::string_view, 5> kDetailsLabels{
    "Original Hex", "Original Mnemonic", "Original Mode", "Original Bytes", "Original Info"};

} // namespace

std::optional<RomContext> RomContext::open(const std::filesystem::path& path,
                                           std::optional<Mapping> mapping,
                                           std::optional<Speed> speed, std::ostream& err,
                                           std::string& error)
{
    RomLoadResult loaded = loadRomImage(path);
    if (!loaded) {
        error = loaded.error;
        return std::nullopt;
    }
    const std::string name = "\"" + path.string() + "\"";
    const RomPlacement placement = placeRom(*loaded.image, mapping, speed);
    if (!placement) {
        error = name + ": " + placement.error;
        return std::nullopt;
    }
    for (const std::string& warning : placement.warnings) {
        err << "codeforge-cli: warning: " << name << ": " << warning << '\n';
    }
    return RomContext(std::move(*loaded.image), path, *placement.mapping, placement.speed);
}

RomFields::RomFields(const RomContext& rom, const std::optional<std::filesystem::path>& dataDir)
    : m_rom(rom), m_table(OpcodeTable::load(dataDir))
{
}

std::vector<Column> RomFields::columns()
{
    return {
        {"file_offset", "File Offset"},
        {"original", "Original"},
        {"original_details", "Original Details", kEveryLayout, kDetailsLabels},
        {"changes", "Changes"},
        {"rom_note", "ROM Note"},
    };
}

std::span<const Value> RomFields::values(const std::optional<Cheat>& cheat)
{
    m_values.fill(Value::null());
    if (!cheat) {
        m_note = "no code to look up in the ROM";
        m_values[4] = Value::made(m_note);
        return m_values;
    }
    const RomReport& report = m_rom.image().report();
    if (!report.addressesCovered) {
        m_note = report.notCoveredReason;
        m_values[4] = Value::of(m_note);
        return m_values;
    }
    const RomByte byte = m_rom.image().byteAt(cheat->address, m_rom.mapping());
    if (!byte) {
        m_note = byte.reason;
        m_values[4] = Value::of(m_note);
        return m_values;
    }
    m_offset = hexText(static_cast<std::uint32_t>(byte.fileOffset));
    m_original = byteText(*byte.value);
    m_details = m_table.details(std::string(m_original.view()));
    m_values[0] = Value::made(m_offset.view());
    m_values[1] = Value::made(m_original.view());
    m_values[2] = Value::of(m_details);
    const bool compareHolds = !cheat->compare || *cheat->compare == *byte.value;
    m_values[3] = Value::flag(compareHolds && *byte.value != cheat->value);
    if (!compareHolds) {
        m_note = "the byte there is not the compare byte " +
                 std::string(byteText(*cheat->compare).view()) + ": the code does nothing";
        m_values[4] = Value::made(m_note);
    }
    return m_values;
}

} // namespace codeforge::cli
