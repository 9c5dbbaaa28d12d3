/*
 * Gives GoogleTest readable text for the codes/ types when a failing check prints them: each
 * PrintTo overload in namespace codeforge is found for its argument's type by argument-dependent
 * lookup. Enums print by name, and structured values print field by field. The ParsedCode printer
 * is built from the Cheat and CodeStyle printers.
 */
#pragma once

// How GoogleTest prints the typed values of codes/ when a check fails.

#include <ostream>

#include "codes/cheat.h"
#include "codes/codeparser.h"
#include "codes/memorymap.h"

namespace codeforge {

inline void PrintTo(Region region, std::ostream* out)
{
    *out << regionName(region);
}

inline void PrintTo(Mapping mapping, std::ostream* out)
{
    *out << mappingName(mapping);
}

inline void PrintTo(const BusTarget& target, std::ostream* out)
{
    *out << regionName(target.region) << " offset 0x" << std::hex << target.offset << std::dec;
}

inline void PrintTo(CodeStyle style, std::ostream* out)
{
    // Indexed by the enumerator's underlying value, so the names must stay in the enumerators'
    // declared order, and each new enumerator needs a name here.
    constexpr const char* kNames[] = {"GameGenie", "ActionReplay", "RawColon", "RawEquals",
                                      "RawSlash"};
    *out << kNames[static_cast<int>(style)];
}

inline void PrintTo(ParseFailure failure, std::ostream* out)
{
    constexpr const char* kNames[] = {"Empty",        "Placeholder", "LetterO",
                                      "BadCharacter", "WrongLength", "BadShape"};
    *out << kNames[static_cast<int>(failure)];
}

// std::hex holds for the address, the value and the optional compare alike; the closing std::dec
// puts the stream back to decimal for whatever prints next.
inline void PrintTo(const Cheat& cheat, std::ostream* out)
{
    *out << std::hex << "address 0x" << cheat.address << " value 0x" << int{cheat.value};
    if (cheat.compare) {
        *out << " compare 0x" << int{*cheat.compare};
    }
    *out << std::dec;
}

inline void PrintTo(const ParsedCode& code, std::ostream* out)
{
    PrintTo(code.cheat, out);
    *out << ' ';
    PrintTo(code.style, out);
    // The flag is shown only when set, so an unambiguous code prints as cheat and style alone.
    if (code.ambiguous) {
        *out << " (ambiguous)";
    }
}

inline void PrintTo(const CodeText& text, std::ostream* out)
{
    *out << '"' << text.view() << '"';
}

} // namespace codeforge
