/*
 * Turns a comparison of two emulator runs, and the bytes a state search keeps, into rows of Value
 * cells laid out by the Field tables here. TryRecord formats all its inputs once, in its
 * constructor, into owned strings and string lists, then fills m_values in the order of
 * kTryFields. SearchRecord does the same for one address each time read is called. Addresses and
 * bytes come from busAddressText and byteText, so they read alike in every row.
 */
#include "report/tryrecord.h"

#include "codes/codewriter.h"

namespace codeforge::report {

namespace {

constexpr std::array<std::string_view, 1> kCodesLabels = {"Codes"};
constexpr std::array<std::string_view, 1> kWatchedLabels = {"Watched"};
constexpr std::array<std::string_view, 1> kFirstLabels = {"RAM First"};

/// What the window's try shows of a run too.
constexpr std::uint8_t kOnScreenToo = kEveryLayout | layoutBit(Layout::Screen);

// Kept in the order TryRecord's constructor fills m_values, since a row pairs the nth field with
// the nth value; adding, removing or moving a field needs the same change there.
constexpr std::array kTryFields = {
    Field{"rom", "ROM", kEveryLayout},
    Field{"start", "Start", kEveryLayout},
    Field{"frames", "Frames", kEveryLayout},
    Field{"codes", "Codes", kNotInTsv | layoutBit(Layout::Screen), kCodesLabels},
    Field{"watched", "Watched", kOnScreenToo, kWatchedLabels},
    Field{"ram_differs", "RAM Differs", kOnScreenToo},
    Field{"ram_first", "RAM First", kOnScreenToo, kFirstLabels},
    Field{"picture_differs", "Picture Differs", kOnScreenToo},
    Field{"shot", "Shot", kEveryLayout},
};

// Pairs with the two values SearchRecord::read sets, address first.
constexpr std::array kSearchFields = {
    Field{"address", "Address", kEveryLayout},
    Field{"values", "Values", kEveryLayout},
};

std::string byte(std::uint8_t value)
{
    return std::string(byteText(value).view());
}

} // namespace

std::span<const Field> tryFields()
{
    return kTryFields;
}

std::span<const Field> searchFields()
{
    return kSearchFields;
}

std::string watchedText(const emu::WatchedAddress& watched)
{
    // With no values the text runs straight from the colon to the parting clause, as "7E0100:; the
    // same on every frame".
    std::string text = std::string(busAddressText(watched.address).view()) + ":";
    const char* separator = " ";
    for (const emu::WatchedValue& value : watched.values) {
        // The first pair follows the colon after a space and later ones follow a comma, so two
        // values give "7E0100: 05|05 on frame 0, 04|05 on frame 11".
        text += separator + byte(value.without) + "|" + byte(value.with) + " on frame " +
                std::to_string(value.frame);
        separator = ", ";
    }
    text += watched.parts ? "; parts on frame " + std::to_string(*watched.parts)
                          : std::string("; the same on every frame");
    // Added only when the address changed in the run without codes but not in the run with them.
    if (watched.changesWithout && !watched.changesWith) {
        text += "; holds with the codes";
    }
    return text;
}

TryRecord::TryRecord(std::string_view rom, std::string_view start, std::uint32_t frames,
                     const std::vector<emu::AppliedCode>& codes,
                     const emu::TryComparison& comparison, std::string_view shot)
    : m_rom(rom), m_start(start), m_shot(shot)
{
    for (const emu::AppliedCode& code : codes) {
        m_codes.push_back(code.code + ": " + code.how);
    }
    for (const emu::WatchedAddress& watched : comparison.watched) {
        m_watched.push_back(watchedText(watched));
    }
    for (const emu::RamDifference& difference : comparison.firstDifferences) {
        m_differences.push_back(std::string(busAddressText(difference.address).view()) + " " +
                                byte(difference.without) + "|" + byte(difference.with));
    }
    // Nine cells, one per kTryFields entry and in the same order; the lists are built from the
    // member vectors filled above, and an empty shot becomes a null cell rather than an empty
    // string.
    m_values = {
        Value::of(m_rom),
        Value::of(m_start),
        Value::of(static_cast<std::int64_t>(frames)),
        Value::list(m_codes),
        Value::list(m_watched),
        Value::of(static_cast<std::int64_t>(comparison.ramDiffers)),
        Value::list(m_differences),
        Value::flag(comparison.pictureDiffers),
        m_shot.empty() ? Value::null() : Value::of(m_shot),
    };
}

std::string searchKept(std::size_t kept, std::size_t ramBytes)
{
    return counted(kept, "address", "addresses") + " of " + counted(ramBytes, "byte", "bytes") +
           " of work RAM kept";
}

void SearchRecord::read(std::uint32_t address, const std::vector<std::vector<std::uint8_t>>& rams)
{
    m_address = busAddressText(address).view();
    // Cleared because the same record may be read again for the next address.
    m_bytes.clear();
    // Work RAM addresses count from 0x7E0000, so 0x7E0100 reads index 0x100 of each state; a state
    // too short for that offset shows "--" instead of a byte.
    const std::size_t offset = address - 0x7E0000U;
    for (const std::vector<std::uint8_t>& ram : rams) {
        // Bytes are joined by single spaces in state order, so three states holding 03, 02, 01
        // read "03 02 01"; with no states m_bytes stays empty.
        m_bytes += m_bytes.empty() ? "" : " ";
        m_bytes += offset < ram.size() ? byte(ram[offset]) : std::string("--");
    }
    m_values = {Value::made(m_address), Value::made(m_bytes)};
}

} // namespace codeforge::report
