/*
 * Reads and writes the snes9x and ZSNES binary cheat file, in which each 28-byte record holds one
 * code. Reading turns each record into a code with formatCode and joins a run of records with the
 * same name and flag into one entry, linking their codes with '+'. Writing works the other way:
 * recordCheats expands each entry into one record per code. Because the reader joins by name and
 * flag, the writer gives a new name to a cheat that would match the one written just before it.
 * looksLikeSnes9xRecords tests the layout without reading any entries.
 */
#include "cheatfiles/snes9xbinary.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "cheatfiles/entrycodes.h"
#include "cheatfiles/textlines.h"
#include "codes/codewriter.h"

namespace codeforge {

namespace {

constexpr std::uint8_t kDisabled = 0x04;
constexpr std::size_t kNameAt = 8;
// Bytes 8 through 27. A name that fills all 20 bytes has no NUL after it.
constexpr std::size_t kNameRoom = kSnes9xRecordSize - kNameAt; // 20 bytes a reader takes
constexpr std::uint8_t kMarkFirst = 0xFE;
constexpr std::uint8_t kMarkSecond = 0xFC;

std::uint8_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

/// The name of a record: bytes 8-27 up to the first NUL.
std::string_view recordName(std::string_view record)
{
    const std::string_view room = record.substr(kNameAt, kNameRoom);
    // With no NUL in the room, find returns npos and all 20 bytes are the name.
    return room.substr(0, room.find('\0'));
}

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

/// At most `limit` bytes of `name`, cut before a NUL and never inside a
/// UTF-8 character.
std::string_view cutName(std::string_view name, std::size_t limit)
{
    name = name.substr(0, name.find('\0'));
    if (name.size() <= limit) {
        return name;
    }
    // Backs off over continuation bytes so the cut falls before a character's lead byte. With
    // limit 19 and a two-byte character at bytes 18-19, name[19] is a continuation byte, so 18
    // bytes are kept.
    std::size_t end = limit;
    while (end > 0 && isUtf8Continuation(name[end])) {
        --end;
    }
    return name.substr(0, end);
}

} // namespace

bool looksLikeSnes9xRecords(std::string_view bytes)
{
    // Every record that writeSnes9xBinary writes leaves byte 27 NUL, because a name is at most 19
    // bytes, so its output passes the NUL test.
    if (bytes.empty() || bytes.size() % kSnes9xRecordSize != 0 ||
        bytes.find('\0') == std::string_view::npos) {
        return false;
    }
    for (std::size_t at = 0; at < bytes.size(); at += kSnes9xRecordSize) {
        const std::uint8_t six = byteAt(bytes, at + 6);
        const std::uint8_t seven = byteAt(bytes, at + 7);
        const bool zero = six == 0 && seven == 0;
        // FE FC is accepted only at offset 0, that is, in the first record.
        const bool mark = at == 0 && six == kMarkFirst && seven == kMarkSecond;
        if (!zero && !mark) {
            return false;
        }
    }
    return true;
}

CheatReadResult readSnes9xBinary(std::string_view bytes)
{
    CheatReadResult result;
    result.list.format = CheatFormat::Snes9xBinary;
    const std::size_t records = bytes.size() / kSnes9xRecordSize;
    std::string_view lastName;
    bool lastDisabled = false;
    for (std::size_t i = 0; i < records; ++i) {
        const std::string_view record = bytes.substr(i * kSnes9xRecordSize, kSnes9xRecordSize);
        const std::uint8_t flags = byteAt(record, 0);
        const bool disabled = (flags & kDisabled) != 0;
        const std::string_view name = recordName(record);
        Cheat cheat;
        cheat.value = byteAt(record, 1);
        // The address is 24 bits, low byte first: bytes 2-4 of BE 0D 7E give 0x7E0DBE.
        cheat.address = byteAt(record, 2) | (std::uint32_t{byteAt(record, 3)} << 8) |
                        (std::uint32_t{byteAt(record, 4)} << 16);
        const CodeText code = *formatCode(cheat, CodeStyle::RawEquals);
        // Each record is compared only with the record just before it. The entry keeps the 1-based
        // number of its first record as its line. Bit 3 of the flags and byte 5 are not read.
        if (i > 0 && name == lastName && disabled == lastDisabled) {
            CheatEntry& entry = result.list.entries.back();
            entry.codes += '+';
            entry.codes += code.view();
            continue;
        }
        CheatEntry entry;
        entry.description = name;
        entry.enabled = !disabled;
        entry.codes = code.view();
        entry.line = i + 1;
        result.list.entries.push_back(std::move(entry));
        lastName = name;
        lastDisabled = disabled;
    }
    if (const std::size_t rest = bytes.size() % kSnes9xRecordSize; rest != 0) {
        result.problems.push_back(
            {0, std::to_string(rest) + " bytes after the last whole 28-byte record are ignored"});
    }
    return result;
}

CheatWriteResult writeSnes9xBinary(const CheatList& list, const CodesOf& codesOf)
{
    CheatWriteResult result;
    // The cheat written last: its name and switch.
    std::optional<std::pair<std::string, bool>> previous;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const CheatEntry& entry = list.entries[i];
        // recordCheats is given result.kept to record notes about the codes it handles.
        const std::vector<Cheat> cheats = recordCheats(entry, codesOf(i), result.kept);
        if (cheats.empty()) {
            result.kept.push_back(
                {entry.line, "cheat " + quotedText(entry.description) +
                                 " left out: no code that a snes9x binary record holds"});
            continue;
        }
        const std::string_view cut = cutName(entry.description, kSnes9xNameLimit);
        if (cut != entry.description) {
            result.kept.push_back({entry.line, "name " + quotedText(entry.description) +
                                                   " cut to " + quotedText(cut) +
                                                   ": snes9x keeps 19 bytes of a name"});
        }
        std::string name(cut);
        // Records of the same name and flag read back as one cheat: number
        // this one apart from the cheat before it.
        for (int number = 2;
             previous && previous->first == name && previous->second == entry.enabled; ++number) {
            const std::string digits = std::to_string(number);
            const std::string_view base =
                trimBlanks(cutName(entry.description, kSnes9xNameLimit - digits.size() - 1));
            name = base.empty() ? digits : std::string(base) + " " + digits;
        }
        if (name != cut) {
            result.kept.push_back({entry.line, "name written as " + quotedText(name) +
                                                   " to keep it apart from the cheat before it"});
        }
        for (const Cheat& cheat : cheats) {
            // The array is value-initialized, so byte 5, bytes 6-7 and the name padding stay zero
            // unless set below.
            std::array<char, kSnes9xRecordSize> record{};
            record[0] = static_cast<char>(entry.enabled ? 0 : kDisabled);
            record[1] = static_cast<char>(cheat.value);
            record[2] = static_cast<char>(cheat.address & 0xFFU);
            record[3] = static_cast<char>((cheat.address >> 8) & 0xFFU);
            record[4] = static_cast<char>((cheat.address >> 16) & 0xFFU);
            // Only the file's first record gets the FE FC mark, whichever entry it belongs to.
            if (result.bytes.empty()) {
                record[6] = static_cast<char>(kMarkFirst);
                record[7] = static_cast<char>(kMarkSecond);
            }
            name.copy(record.data() + kNameAt, name.size());
            result.bytes.append(record.data(), record.size());
        }
        // Stores the name as written, numbered or not, so the next entry is compared with what a
        // reader will see.
        previous.emplace(name, entry.enabled);
    }
    return result;
}

} // namespace codeforge
