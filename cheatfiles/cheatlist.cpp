/*
 * Converts between cheat formats and their command-line names in both directions, picks a format
 * from a file's extension, and maps code-choice names to CodeChoice.
 */
#include "cheatfiles/cheatlist.h"

#include <array>
#include <utility>

namespace codeforge {

namespace {

// One table serves both lookups, so a format and its name cannot get out of step.
constexpr std::array<std::pair<CheatFormat, std::string_view>, 5> kNames{{
    {CheatFormat::RetroArch, "retroarch"},
    {CheatFormat::Snes9xText, "snes9x"},
    {CheatFormat::Snes9xBinary, "snes9x-binary"},
    {CheatFormat::Bsnes, "bsnes"},
    {CheatFormat::Plain, "plain"},
}};

} // namespace

std::string_view cheatFormatName(CheatFormat format)
{
    for (const auto& [known, name] : kNames) {
        if (known == format) {
            return name;
        }
    }
    // A value missing from the table reads as "plain".
    return "plain";
}

std::optional<CheatFormat> cheatFormatFromName(std::string_view name)
{
    for (const auto& [format, known] : kNames) {
        if (known == name) {
            return format;
        }
    }
    // Names must match exactly, case included; anything else gives no format.
    return std::nullopt;
}

CheatFormat formatForFileName(std::string_view fileName, CheatFormat chosen)
{
    // rfind takes the last dot: "cheats.tar.bml" gives "bml". A name with no dot keeps the chosen
    // format.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) {
        return chosen;
    }
    std::string extension(fileName.substr(dot + 1));
    // Only ASCII capitals are lowered, so "GAME.BML" gives Bsnes.
    for (char& c : extension) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const bool chtFormat = chosen == CheatFormat::RetroArch || chosen == CheatFormat::Snes9xText ||
                           chosen == CheatFormat::Snes9xBinary;
    if (extension == "bml") {
        return CheatFormat::Bsnes;
    }
    if (extension == "txt") {
        return CheatFormat::Plain;
    }
    // .cht is shared by RetroArch and both snes9x formats, so one of those already chosen is kept;
    // any other choice becomes RetroArch. .bml and .txt always override the choice.
    if (extension == "cht" && !chtFormat) {
        return CheatFormat::RetroArch;
    }
    return chosen;
}

CodeChoice codeChoiceFromName(std::string_view name)
{
    if (name == "gg") {
        return CodeChoice::GameGenie;
    }
    if (name == "par") {
        return CodeChoice::ActionReplay;
    }
    if (name == "raw") {
        return CodeChoice::Raw;
    }
    if (name == "keep") {
        return CodeChoice::Keep;
    }
    // Unknown names are not an error; they give Default.
    return CodeChoice::Default;
}

} // namespace codeforge
