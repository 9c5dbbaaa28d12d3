#pragma once

#include <cstddef>
#include <string_view>

#include "cheatfiles/cheatlist.h"
#include "cheatfiles/entrycodes.h"

namespace codeforge {

// The cheat file of snes9x before 1.56 (and of ZSNES): one code per 28-byte
// record.
//
//   byte 0      flags: bit 2 set = turned off, bit 3 = byte 5 holds the
//               byte the cheat replaced (the emulator's own bookkeeping)
//   byte 1      value
//   bytes 2-4   24-bit bus address, low byte first
//   byte 5      the replaced byte
//   bytes 6-7   zero; FE FC in the first record (ZSNES tells the 28-byte
//               layout from its older 18-byte one by them)
//   bytes 8-27  name, NUL-padded; snes9x writes at most 19 bytes of it

inline constexpr std::size_t kSnes9xRecordSize = 28;
inline constexpr std::size_t kSnes9xNameLimit = 19;

/// Whether `bytes` reads as snes9x binary records: a whole number of them,
/// a NUL among the bytes, and bytes 6-7 of every record zero (FE FC allowed
/// in the first).
bool looksLikeSnes9xRecords(std::string_view bytes);

/// Reads 28-byte records; consecutive records with the same name and the
/// same on/off flag make one cheat, its codes written AAAAAA=VV and joined
/// with "+". Entry lines are 1-based record numbers. Bytes past the last
/// whole record are a problem and left unread.
CheatReadResult readSnes9xBinary(std::string_view bytes);

/// Writes one record per code, the records of a cheat with the same name
/// and flag. A code that does not parse or has a compare byte is left out,
/// a name is cut to 19 bytes (never inside a UTF-8 character), a cheat with
/// nothing left is left out; each is listed in `kept`. A name that would read
/// back joined to the cheat before it gets a number (" 2"), also listed.
CheatWriteResult writeSnes9xBinary(const CheatList& list, const CodesOf& codesOf);

} // namespace codeforge
