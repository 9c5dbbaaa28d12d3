#include "cheatfiles/cheatlist.h"

#include <array>
#include <utility>

namespace codeforge {

namespace {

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
    return "plain";
}

std::optional<CheatFormat> cheatFormatFromName(std::string_view name)
{
    for (const auto& [format, known] : kNames) {
        if (known == name) {
            return format;
        }
    }
    return std::nullopt;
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
    return CodeChoice::Default;
}

} // namespace codeforge
