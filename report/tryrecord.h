#pragma once

// A game run twice in an emulator, without and with codes, as a record:
// how each code was put to the game, the watched addresses' values in both
// runs and the frame they part, the work RAM bytes that differ at the end,
// and whether the picture does. And the addresses a search over states
// keeps, with their values in each state.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emu/trial.h"
#include "report/fields.h"

namespace codeforge::report {

/// The fields of a try: rom, start, frames, codes, watched, ram_differs,
/// ram_first, picture_differs, shot.
std::span<const Field> tryFields();

/// A watched address in both runs, in words: "7E0100: 05|05 on frame 0,
/// 04|05 on frame 11, ...; parts on frame 11" (without|with).
std::string watchedText(const emu::WatchedAddress& watched);

/// One try: the tryFields() values.
class TryRecord {
public:
    /// `rom` and `start` as the face names them (a file, "power-on"),
    /// `shot` the picture file written, empty for none.
    TryRecord(std::string_view rom, std::string_view start, std::uint32_t frames,
              const std::vector<emu::AppliedCode>& codes, const emu::TryComparison& comparison,
              std::string_view shot);
    TryRecord(const TryRecord&) = delete;
    TryRecord& operator=(const TryRecord&) = delete;

    [[nodiscard]] std::span<const Value> values() const { return m_values; }

private:
    std::string m_rom;
    std::string m_start;
    std::string m_shot;
    std::vector<std::string> m_codes;
    std::vector<std::string> m_watched;
    std::vector<std::string> m_differences;
    std::array<Value, 9> m_values{};
};

/// The fields of an address a search keeps: address, values.
std::span<const Field> searchFields();

/// What a search kept, in a sentence: "1 address of 131,072 bytes of work
/// RAM kept" (`ramBytes`: the bytes each state holds).
std::string searchKept(std::size_t kept, std::size_t ramBytes);

/// An address a search keeps and its value in each state ("03 02 01").
class SearchRecord {
public:
    void read(std::uint32_t address, const std::vector<std::vector<std::uint8_t>>& rams);
    [[nodiscard]] std::span<const Value> values() const { return m_values; }

private:
    std::string m_address;
    std::string m_bytes;
    std::array<Value, 2> m_values{};
};

} // namespace codeforge::report
