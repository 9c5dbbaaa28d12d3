/*
 * Builds synthetic SNES images: a patterned fill, an internal header at the mapping's place with
 * mode, type, sizes and an optional extended-header subtype, and a reset vector to 8000 with a
 * first instruction at its target. The checksum is computed after every other ROM byte is written,
 * then optionally spoiled, and only then is a Super Magicom copier header put before the ROM, so
 * it never enters the sum. romSize must reach both the header place plus 0x40 and the reset
 * offset.
 */
#include "rom/sampleimage.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace codeforge::sample {

std::uint8_t fillByte(std::size_t romOffset)
{
    // The 0x7F mask keeps every fill byte below 0x80. Offset 0x100 gives 0x700 ^ 0x1 ^ 0 = 0x701,
    // masked to 0x01.
    return static_cast<std::uint8_t>(((romOffset * 7) ^ (romOffset >> 8) ^ (romOffset >> 15)) &
                                     0x7F);
}

std::size_t headerPlace(Mapping mapping)
{
    // SA-1, Super FX and S-DD1 cartridges keep the header where LoRom does,
    // SPC7110 ones where HiRom does.
    switch (mapping) {
    case Mapping::Sa1:
    case Mapping::SuperFx:
    case Mapping::Sdd1:
        return 0x7FC0;
    case Mapping::Spc7110:
        return 0xFFC0;
    case Mapping::LoRom:
        return 0x7FC0;
    case Mapping::HiRom:
        return 0xFFC0;
    case Mapping::ExLoRom:
        return 0x407FC0;
    case Mapping::ExHiRom:
        break;
    }
    // ExHiRom, and any value the switch does not list, gives 40FFC0.
    return 0x40FFC0;
}

std::size_t resetOffset(Mapping mapping)
{
    switch (mapping) {
    case Mapping::LoRom:
    case Mapping::Sa1:
    case Mapping::SuperFx:
    case Mapping::Sdd1:
        return 0x0000;
    case Mapping::HiRom:
    case Mapping::Spc7110:
        return 0x8000;
    case Mapping::ExLoRom:
        return 0x400000;
    case Mapping::ExHiRom:
        break;
    }
    return 0x408000;
}

std::uint16_t testChecksum(std::span<const char> rom)
{
    // A 32-bit total may wrap, which leaves its low 16 bits, the only ones kept, unchanged.
    auto sum = [](std::span<const char> bytes) {
        std::uint32_t total = 0;
        for (const char c : bytes) {
            total += static_cast<unsigned char>(c);
        }
        return total;
    };
    // For 3 MiB, whole is 2 MiB and rest is 1 MiB, counted twice; an empty span sums to 0.
    const std::size_t whole = std::bit_floor(rom.size());
    const std::size_t rest = rom.size() - whole;
    assert(rest == 0 || std::has_single_bit(rest));
    const std::uint32_t total =
        sum(rom.first(whole)) +
        (rest == 0 ? 0 : sum(rom.subspan(whole)) * static_cast<std::uint32_t>(whole / rest));
    return static_cast<std::uint16_t>(total & 0xFFFF);
}

void putTestChecksum(std::span<char> rom, std::size_t place)
{
    // Any checksum pair's four bytes sum to 0x1FE, since each byte of the complement plus the same
    // byte of the sum is 0xFF. FF FF 00 00 sums the same, so the computed sum holds whatever pair
    // is written afterwards.
    rom[place + 0x1C] = '\xFF';
    rom[place + 0x1D] = '\xFF';
    rom[place + 0x1E] = 0;
    rom[place + 0x1F] = 0;
    const std::uint16_t sum = testChecksum(rom);
    const auto complement = static_cast<std::uint16_t>(sum ^ 0xFFFF);
    rom[place + 0x1C] = static_cast<char>(complement & 0xFF);
    rom[place + 0x1D] = static_cast<char>(complement >> 8);
    rom[place + 0x1E] = static_cast<char>(sum & 0xFF);
    rom[place + 0x1F] = static_cast<char>(sum >> 8);
}

std::vector<char> makeImage(const ImageSpec& shape)
{
    std::vector<char> rom(shape.romSize);
    for (std::size_t i = 0; i < rom.size(); ++i) {
        rom[i] = static_cast<char>(fillByte(i));
    }
    const std::size_t place = headerPlace(shape.mapping);
    // Titles are padded with blanks to 21 bytes, and longer ones are cut.
    std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(place), 21, ' ');
    std::copy_n(shape.title.begin(), std::min<std::size_t>(shape.title.size(), 21),
                rom.begin() + static_cast<std::ptrdiff_t>(place));
    // The mapping's value for the map mode's low bits.
    std::uint8_t kind = 0;
    // A chip's cartridge type when the shape keeps the plain default: ROM +
    // chip + RAM + battery.
    std::uint8_t type = shape.cartridgeType;
    std::optional<std::uint8_t> subtype = shape.chipSubtype;
    switch (shape.mapping) {
    case Mapping::Sa1:
        kind = 0x3;
        type = shape.cartridgeType == 0x02 ? 0x35 : type;
        break;
    case Mapping::SuperFx:
        kind = 0x0;
        type = shape.cartridgeType == 0x02 ? 0x15 : type;
        break;
    case Mapping::Sdd1:
        kind = 0x2;
        type = shape.cartridgeType == 0x02 ? 0x45 : type;
        break;
    case Mapping::Spc7110:
        kind = 0xA;
        type = shape.cartridgeType == 0x02 ? 0xF9 : type;
        // The plain SPC7110 default also gets subtype 0, so an extended header is written.
        subtype =
            shape.cartridgeType == 0x02 && !subtype ? std::optional<std::uint8_t>(0) : subtype;
        break;
    case Mapping::LoRom:
        kind = 0x0;
        break;
    case Mapping::HiRom:
        kind = 0x1;
        break;
    case Mapping::ExLoRom:
        kind = 0x2;
        break;
    case Mapping::ExHiRom:
        kind = 0x5;
        break;
    }
    // A FastRom HiRom image gets 0x20 | 0x1 | 0x10 = 0x31.
    const auto mode =
        shape.mapMode.value_or(static_cast<std::uint8_t>(0x20 | kind | (shape.fastRom ? 0x10 : 0)));
    std::uint8_t romSizeByte = 0;
    // The smallest n with 1024 << n reaching romSize: 0x80000 gives 9, and 3 MiB gives 12 (4 MiB).
    while ((std::size_t{1024} << romSizeByte) < shape.romSize) {
        ++romSizeByte;
    }
    rom[place + 0x15] = static_cast<char>(mode);
    rom[place + 0x16] = static_cast<char>(type);
    rom[place + 0x17] = static_cast<char>(romSizeByte);
    rom[place + 0x18] = static_cast<char>(shape.sramSizeByte);
    rom[place + 0x19] = static_cast<char>(shape.destination);
    // The extended header, when asked, takes its subtype byte just before the title.
    rom[place + 0x1A] = static_cast<char>(subtype ? 0x33 : 0x01);
    rom[place + 0x1B] = static_cast<char>(shape.version);
    if (subtype) {
        rom[place - 1] = static_cast<char>(*subtype);
    }
    rom[place + 0x3C] = 0x00; // reset vector 8000
    rom[place + 0x3D] = static_cast<char>(0x80);
    rom[resetOffset(shape.mapping)] = static_cast<char>(shape.firstInstruction);
    putTestChecksum(rom, place);
    if (shape.badChecksum) {
        // Each byte of the complement still complements the same byte of the sum, so the pair
        // agrees with itself but not with the ROM's bytes.
        rom[place + 0x1E] = static_cast<char>(rom[place + 0x1E] + 1);
        rom[place + 0x1C] = static_cast<char>(rom[place + 0x1C] - 1);
    }
    if (!shape.copierHeader) {
        return rom;
    }
    // A Super Magicom header: the size in 8 KiB blocks, then zeros.
    std::vector<char> file(512 + rom.size());
    // 0x80000 bytes make 64 blocks, bytes 40 00. The vector's other 510 bytes stay zero, as
    // looksLikeCopierHeader expects.
    const std::size_t blocks = rom.size() / 8192;
    file[0] = static_cast<char>(blocks & 0xFF);
    file[1] = static_cast<char>(blocks >> 8);
    std::copy(rom.begin(), rom.end(), file.begin() + 512);
    return file;
}

} // namespace codeforge::sample
