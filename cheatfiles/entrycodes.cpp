#include "cheatfiles/entrycodes.h"

#include <algorithm>

#include "cheatfiles/textlines.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codereport.h"

namespace codeforge {

namespace {

/// A code as written, without the line ends a splitter lets through beside
/// a separator ("7E0DBE\n:09").
std::string asWritten(std::string_view piece)
{
    std::string out;
    out.reserve(piece.size());
    for (const char c : piece) {
        if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

CodeStyle styleOf(CodeChoice choice)
{
    switch (choice) {
    case CodeChoice::GameGenie:
        return CodeStyle::GameGenie;
    case CodeChoice::ActionReplay:
        return CodeStyle::ActionReplay;
    case CodeChoice::Default:
    case CodeChoice::Raw:
    case CodeChoice::Keep:
        break;
    }
    return CodeStyle::RawEquals;
}

void keep(std::vector<CheatDiagnostic>& kept, const CheatEntry& entry, std::string_view piece,
          std::string_view what, std::string_view reason)
{
    std::string message = "code " + quotedText(piece);
    message += what;
    message += reason;
    kept.push_back({entry.line, std::move(message)});
}

/// A placeholder code with its marks read as zero digits: "7E1090??" ->
/// "7E109000"; X, x and # anywhere, ? and _ only two in a row (a single ? is
/// the compare separator of AAAAAA?CC:VV).
std::string marksAsZero(std::string_view piece)
{
    std::string out(piece);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const bool paired = (c == '?' || c == '_') && ((i + 1 < out.size() && piece[i + 1] == c) ||
                                                       (i > 0 && piece[i - 1] == c));
        if (c == 'X' || c == 'x' || c == '#' || paired) {
            out[i] = '0';
        }
    }
    return out;
}

/// Whether snes9x reads `text`, a code that parses as `code`: a Game Genie
/// code with its dash, eight hex digits, or a raw code written with = or /
/// (its cheat dialog and files take no other).
bool snes9xReads(std::string_view text, const ParsedCode& code)
{
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) {
        return false;
    }
    switch (code.style) {
    case CodeStyle::GameGenie:
        return text.size() == 9 && text[4] == '-';
    case CodeStyle::ActionReplay:
        return text.size() == 8 && isHexText(text);
    case CodeStyle::RawEquals:
    case CodeStyle::RawSlash:
        return true;
    case CodeStyle::RawColon:
        break;
    }
    return false;
}

/// `code` written as it stands, which `unasked` says why when it is not
/// the form asked for ("" when it is): as written, or for snes9x in a form
/// it reads. Whatever is not as asked is listed in `kept`.
std::string asItStands(const CheatEntry& entry, const EntryCode& code, const CodeTarget& target,
                       std::string_view unasked, std::vector<CheatDiagnostic>& kept)
{
    const std::string_view piece = code.text;
    const std::string why = unasked.empty() ? std::string() : std::string(unasked) + "; ";
    if (target.snes9xForms && code.parsed && !snes9xReads(piece, code.parsed.code)) {
        const Rewrite raw = rewriteCode(code.parsed.code.cheat, CodeStyle::RawEquals,
                                        target.letters, target.mapping);
        if (raw.text) {
            std::string written(raw.text->view());
            keep(kept, entry, piece, " written as " + quotedText(written) + ": ",
                 why + "snes9x does not read it as written");
            return written;
        }
    }
    if (target.snes9xForms && !code.parsed && unasked.empty()) {
        const bool placeholder = code.parsed.error.failure == ParseFailure::Placeholder;
        keep(kept, entry, piece, " kept as written: ",
             placeholder ? "a placeholder: snes9x reads it once a value is put in"
                         : "snes9x cannot read it");
    } else if (!unasked.empty()) {
        keep(kept, entry, piece, " kept as written: ", unasked);
    }
    return asWritten(piece);
}

} // namespace

std::vector<std::string_view> codePieces(std::string_view codes)
{
    std::vector<std::string_view> pieces;
    CodeLineSplitter splitter(codes);
    CodePiece piece;
    while (splitter.next(piece)) {
        pieces.push_back(piece.text);
    }
    return pieces;
}

namespace {

/// The halves of Game Genie codes written with "+" for their dash, read as
/// codes; nothing when `pieces` (of `line`) are not all such halves.
std::optional<std::vector<EntryCode>> plusForDash(std::string_view line,
                                                  const std::vector<std::string_view>& pieces)
{
    if (pieces.size() < 2 || pieces.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<EntryCode> read;
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        const std::string_view first = pieces[i];
        const std::string_view second = pieces[i + 1];
        const auto end = static_cast<std::size_t>(first.data() + first.size() - line.data());
        const auto start = static_cast<std::size_t>(second.data() - line.data());
        const bool halves =
            first.size() == 4 && second.size() == 4 && isHexText(first) && isHexText(second);
        if (!halves || trimBlanks(line.substr(end, start - end)) != "+") {
            return std::nullopt;
        }
        std::string code = std::string(first) + "-" + std::string(second);
        const ParseResult parsed = parseCode(code);
        if (!parsed || parsed.code.style != CodeStyle::GameGenie) {
            return std::nullopt;
        }
        const auto from = static_cast<std::size_t>(first.data() - line.data());
        std::string note = "code " + quotedText(line.substr(from, start + second.size() - from)) +
                           " read as the Game Genie code " + quotedText(code) +
                           ": a \"+\" stands where its dash belongs";
        read.push_back({std::move(code), parsed, std::move(note)});
    }
    return read;
}

} // namespace

std::vector<EntryCode> readEntryCodes(std::string_view codes)
{
    const std::vector<std::string_view> pieces = codePieces(codes);
    if (std::optional<std::vector<EntryCode>> paired = plusForDash(codes, pieces)) {
        return std::move(*paired);
    }
    std::vector<EntryCode> read;
    read.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        read.push_back({std::string(piece), parseCode(piece), {}});
    }
    return read;
}

std::vector<std::string> writeCodes(const CheatEntry& entry, std::span<const EntryCode> codes,
                                    const CodeTarget& target, std::vector<CheatDiagnostic>& kept)
{
    std::vector<std::string> out;
    out.reserve(codes.size());
    for (const EntryCode& code : codes) {
        if (!code.note.empty()) {
            kept.push_back({entry.line, code.note});
        }
        if (target.choice == CodeChoice::Keep || target.choice == CodeChoice::Default) {
            out.push_back(asItStands(entry, code, target, {}, kept));
            continue;
        }
        const ParseResult& parsed = code.parsed;
        if (!parsed) {
            out.push_back(asItStands(entry, code, target, describe(parsed.error), kept));
            continue;
        }
        const Rewrite rewritten =
            rewriteCode(parsed.code.cheat, styleOf(target.choice), target.letters, target.mapping);
        if (!rewritten.text) {
            out.push_back(asItStands(entry, code, target, rewritten.reason, kept));
            continue;
        }
        out.emplace_back(rewritten.text->view());
    }
    return out;
}

std::string joinCodes(const std::vector<std::string>& codes)
{
    std::string line;
    for (const std::string& code : codes) {
        if (!line.empty()) {
            line += '+';
        }
        line += code;
    }
    return line;
}

std::vector<Cheat> recordCheats(const CheatEntry& entry, std::span<const EntryCode> codes,
                                std::vector<CheatDiagnostic>& kept)
{
    std::vector<Cheat> cheats;
    for (const EntryCode& code : codes) {
        const std::string_view piece = code.text;
        const ParseResult& parsed = code.parsed;
        if (!code.note.empty()) {
            kept.push_back({entry.line, code.note});
        }
        if (!parsed) {
            keep(kept, entry, piece, " left out: ", describe(parsed.error));
            continue;
        }
        if (parsed.code.cheat.compare) {
            keep(kept, entry, piece,
                 " left out: ", "a snes9x binary record has no room for a compare byte");
            continue;
        }
        cheats.push_back(parsed.code.cheat);
    }
    return cheats;
}

bool isAllCodes(std::string_view token)
{
    const std::vector<EntryCode> read = readEntryCodes(token);
    if (read.empty()) {
        return false;
    }
    return std::ranges::all_of(read, [](const EntryCode& code) { return code.parsed.ok; });
}

bool isAllCodesOrPlaceholders(std::string_view token)
{
    const std::vector<std::string_view> pieces = codePieces(token);
    if (pieces.empty()) {
        return false;
    }
    return std::ranges::all_of(pieces, [](std::string_view piece) {
        return parseCode(piece).ok || parseCode(marksAsZero(piece)).ok;
    });
}

} // namespace codeforge
