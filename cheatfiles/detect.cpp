/*
 * Guesses a cheat file's format from its bytes, checked in a fixed order: UTF-16 byte order marks,
 * snes9x binary records, other binary content, then a line scan for RetroArch keys or "cheat"
 * blocks, with a plain list as the fallback. The file name only settles blocks without
 * "description:" (".bml" gives bsnes) and content that holds no text.
 */
#include "cheatfiles/detect.h"

#include <cstdint>

#include "cheatfiles/snes9xbinary.h"
#include "cheatfiles/textlines.h"

namespace codeforge {

namespace {

// Tab, line ends, vertical tab, form feed and escape count as text; every other byte below 0x20,
// and DEL, counts as control.
bool isControl(unsigned char c)
{
    const bool textControl =
        c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0x1B;
    return (c < 0x20 && !textControl) || c == 0x7F;
}

// Only `text` is folded to lower case, so `end` must be given in lower case: "CHEATS.BML" ends
// with ".bml".
bool endsWith(std::string_view text, std::string_view end)
{
    if (text.size() < end.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != end[i]) {
            return false;
        }
    }
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// "cheats = ..." or "cheat12_desc = ...".
bool isRetroArchLine(std::string_view s)
{
    if (!s.starts_with("cheat")) {
        return false;
    }
    std::string_view rest = s.substr(5);
    if (rest.starts_with('s')) {
        return trimBlanks(rest.substr(1)).starts_with('=');
    }
    // After "cheat" come digits, "_", and a key up to the first "=" that opens with no blank and
    // holds none once trimmed: "cheat12_desc = x" gives 2 digits and the key "desc ".
    std::size_t digits = 0;
    while (digits < rest.size() && isDigit(rest[digits])) {
        ++digits;
    }
    if (digits == 0 || digits == rest.size() || rest[digits] != '_') {
        return false;
    }
    rest = rest.substr(digits + 1);
    const std::string_view key = rest.substr(0, rest.find('='));
    return key.size() < rest.size() && !key.empty() && !isLineBlank(key.front()) &&
           trimBlanks(key).find_first_of(" \t") == std::string_view::npos;
}

enum class Signal : std::uint8_t { None, RetroArch, Blocks };

} // namespace

bool looksBinary(std::string_view bytes)
{
    std::size_t controls = 0;
    for (const char c : bytes) {
        controls += isControl(static_cast<unsigned char>(c)) ? 1U : 0U;
    }
    // With 3 control bytes in 64, 96 > 64 gives binary; with 2, 64 is not more than 64, so text.
    // Empty input is never binary.
    return controls * 32 > bytes.size();
}

FormatGuess detectCheatFormat(std::string_view bytes, std::string_view fileName)
{
    const bool bml = endsWith(fileName, ".bml");
    // Checked before looksBinary, which would take UTF-16 text for binary because of its zero
    // bytes.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return {std::nullopt, "UTF-16 text: save the file as UTF-8 to read it"};
    }
    // snes9x records are binary too, so they must be recognized before the binary check rejects
    // them.
    if (looksLikeSnes9xRecords(bytes)) {
        return {CheatFormat::Snes9xBinary, {}};
    }
    if (looksBinary(bytes)) {
        std::string reason = "binary content that is no cheat file";
        if (bytes.size() % kSnes9xRecordSize != 0) {
            reason += " (snes9x binary records come in 28 bytes; this holds " +
                      std::to_string(bytes.size()) + ")";
        }
        return {std::nullopt, reason};
    }
    Signal signal = Signal::None;
    bool description = false;
    bool anyText = false;
    TextLines lines(bytes);
    TextLine line;
    while (lines.next(line)) {
        const std::string_view s = trimBlanks(line.text);
        anyText = anyText || !s.empty();
        // The RetroArch test runs only until a block is seen, and its first match ends the scan.
        if (signal == Signal::None && isRetroArchLine(s)) {
            signal = Signal::RetroArch;
            break;
        }
        // An unindented "cheat" line opens a block; "description:" counts only on an indented line
        // after one.
        if (s == "cheat" && !isLineBlank(line.text.front())) {
            signal = Signal::Blocks;
        }
        if (signal == Signal::Blocks && isLineBlank(line.text.front())) {
            description = description || s.starts_with("description:");
        }
    }
    switch (signal) {
    case Signal::RetroArch:
        return {CheatFormat::RetroArch, {}};
    case Signal::Blocks:
        if (description || bml) {
            return {CheatFormat::Bsnes, {}};
        }
        return {CheatFormat::Snes9xText, {}};
    case Signal::None:
        break;
    }
    if (!anyText) {
        // Nothing to tell by: the name decides.
        if (bml) {
            return {CheatFormat::Bsnes, {}};
        }
        if (endsWith(fileName, ".cht")) {
            return {CheatFormat::RetroArch, {}};
        }
    }
    return {CheatFormat::Plain, {}};
}

} // namespace codeforge
