#pragma once

// A 32 KiB LoRom image for the disassembler's tests: hand-assembled bytes
// at bus addresses of bank 00 (00:8000 is offset 0), the vectors named
// pointing into them, the others at work RAM.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace codeforge::disasm {

inline constexpr std::size_t kImageSize = 0x8000;

/// `code` places bytes at bus addresses of bank 00.
inline std::vector<std::uint8_t>
image(const std::map<std::uint32_t, std::vector<std::uint8_t>>& code,
      const std::map<std::uint16_t, std::uint16_t>& vectors)
{
    std::vector<std::uint8_t> rom(kImageSize, 0xFF);
    for (const auto& [address, bytes] : code) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            rom[address - 0x8000 + i] = bytes[i];
        }
    }
    for (std::uint32_t place = 0xFFE4; place < 0x10000; place += 2) {
        const auto found = vectors.find(static_cast<std::uint16_t>(place));
        const std::uint16_t to = found == vectors.end() ? 0x0000 : found->second;
        rom[place - 0x8000] = static_cast<std::uint8_t>(to & 0xFF);
        rom[place - 0x8000 + 1] = static_cast<std::uint8_t>(to >> 8);
    }
    return rom;
}

} // namespace codeforge::disasm
