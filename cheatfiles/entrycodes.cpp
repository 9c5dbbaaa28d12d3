/*
 * Reads the codes of a cheat's code line into EntryCode values (the text, its parse result, and a
 * note when it was read otherwise than written) and writes them back in the form a CodeTarget
 * asks. EntryCodeReader decides once per line whether its pieces are Game Genie halves joined by
 * "+" and then yields one code per call; readEntryCodes and isAllCodes go through it. writeCodes
 * turns the codes into text, falling back to asItStands for any code it cannot rewrite, while
 * recordCheats keeps the cheats a binary record holds; both append to the caller's `kept` list.
 */
#include "cheatfiles/entrycodes.h"

#include <algorithm>
#include <array>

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

// From writeCodes only Raw reaches this switch, since Keep and Default are handled before it.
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
    // A blank or line end anywhere rules the text out, whatever its style.
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) {
        return false;
    }
    switch (code.style) {
    case CodeStyle::GameGenie:
        // Nine characters with the dash at index 4, so a Game Genie code written any other way is
        // rewritten.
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
        // When the rewrite to a=v fails, the code falls through and is kept as written.
        if (raw.text) {
            std::string written(raw.text->view());
            keep(kept, entry, piece, " written as " + quotedText(written) + ": ",
                 why + "snes9x does not read it as written");
            return written;
        }
    }
    // Reached with no reason only from the Keep and Default path, so a code that does not parse is
    // still reported for snes9x.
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
    // The views point into `codes`, which must outlive the vector.
    std::vector<std::string_view> pieces;
    CodeLineSplitter splitter(codes);
    CodePiece piece;
    while (splitter.next(piece)) {
        pieces.push_back(piece.text);
    }
    return pieces;
}

namespace {

/// The Game Genie code that the pieces `first` and `second` of `line` make
/// when they are its halves joined by "+" ("EE30+0DD7" -> "EE30-0DD7");
/// "" when they are not.
std::string_view joinedHalves(std::string_view line, std::string_view first,
                              std::string_view second, std::array<char, 9>& code)
{
    // Offsets into `line` of the end of `first` and the start of `second`; both views must point
    // into `line`. For "EE30+0DD7", end is 4 and start 5, leaving "+" between them.
    const auto end = static_cast<std::size_t>(first.data() + first.size() - line.data());
    const auto start = static_cast<std::size_t>(second.data() - line.data());
    const bool halves =
        first.size() == 4 && second.size() == 4 && isHexText(first) && isHexText(second);
    if (!halves || trimBlanks(line.substr(end, start - end)) != "+") {
        return {};
    }
    // The code is built in the caller's buffer, so the returned view lives only as long as `code`.
    std::copy(first.begin(), first.end(), code.begin());
    code[4] = '-';
    std::copy(second.begin(), second.end(), code.begin() + 5);
    const std::string_view joined(code.data(), code.size());
    const ParseResult parsed = parseCode(joined);
    // Parsing checks that the joined text is read as a Game Genie code, not merely that it has
    // nine characters.
    return parsed && parsed.code.style == CodeStyle::GameGenie ? joined : std::string_view();
}

/// Whether every piece of `line` is a half of a Game Genie code whose dash
/// was written "+", two by two.
bool allHalves(std::string_view line)
{
    CodeLineSplitter splitter(line);
    CodePiece first;
    CodePiece second;
    std::array<char, 9> code{};
    bool any = false;
    // Pieces are taken two at a time: an odd count, a pair that does not join, or a line with no
    // pieces gives false.
    while (splitter.next(first)) {
        if (!splitter.next(second) || joinedHalves(line, first.text, second.text, code).empty()) {
            return false;
        }
        any = true;
    }
    return any;
}

} // namespace

EntryCodeReader::EntryCodeReader(std::string_view codes)
    : m_line(codes), m_splitter(codes), m_halves(allHalves(codes))
{
}

bool EntryCodeReader::next(EntryCode& code)
{
    CodePiece piece;
    if (!m_splitter.next(piece)) {
        return false;
    }
    if (!m_halves) {
        code.text = piece.text;
        code.parsed = parseCode(piece.text);
        // Cleared because a caller may pass the same EntryCode to every call.
        code.note.clear();
        return true;
    }
    CodePiece second;
    // allHalves found an even count of pieces, so this second piece is there.
    m_splitter.next(second);
    std::array<char, 9> joined{};
    // The view into `joined` is copied into the std::string before `joined` goes out of scope.
    code.text = joinedHalves(m_line, piece.text, second.text, joined);
    code.parsed = parseCode(code.text);
    const auto from = static_cast<std::size_t>(piece.text.data() - m_line.data());
    const auto to =
        static_cast<std::size_t>(second.text.data() + second.text.size() - m_line.data());
    // The note quotes the line from the first half to the end of the second as it stands, such as
    // "EE30+0DD7".
    code.note = "code " + quotedText(m_line.substr(from, to - from)) +
                " read as the Game Genie code " + quotedText(code.text) +
                ": a \"+\" stands where its dash belongs";
    return true;
}

std::vector<EntryCode> readEntryCodes(std::string_view codes)
{
    std::vector<EntryCode> read;
    EntryCodeReader reader(codes);
    EntryCode code;
    while (reader.next(code)) {
        read.push_back(code);
    }
    return read;
}

std::vector<std::string> writeCodes(const CheatEntry& entry, std::span<const EntryCode> codes,
                                    const CodeTarget& target, std::vector<CheatDiagnostic>& kept)
{
    std::vector<std::string> out;
    out.reserve(codes.size());
    // Each pass pushes exactly one string, so `out` holds one code per input code, in order.
    for (const EntryCode& code : codes) {
        if (!code.note.empty()) {
            kept.push_back({entry.line, code.note});
        }
        // Default is handled like Keep here; CodeTarget leaves it to the writer to settle Default
        // first.
        if (target.choice == CodeChoice::Keep || target.choice == CodeChoice::Default) {
            out.push_back(asItStands(entry, code, target, {}, kept));
            continue;
        }
        const ParseResult& parsed = code.parsed;
        if (!parsed) {
            // The parse error, put in words, becomes the reason the code was not written as asked.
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
        // "+" goes only between codes: {"a", "b"} gives "a+b", and no codes give "".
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
    // Unlike writeCodes, this may return fewer cheats than there are codes.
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
    EntryCodeReader reader(token);
    EntryCode code;
    bool any = false;
    // Goes through EntryCodeReader, so "EE30+0DD7" counts as one parsing code; an empty token
    // gives false.
    while (reader.next(code)) {
        if (!code.parsed) {
            return false;
        }
        any = true;
    }
    return any;
}

bool isAllCodesOrPlaceholders(std::string_view token)
{
    CodeLineSplitter splitter(token);
    CodePiece piece;
    bool any = false;
    while (splitter.next(piece)) {
        // Uses the splitter directly, so halves joined by "+" are not joined here; each piece
        // passes as it stands or with its marks read as zeros.
        if (!parseCode(piece.text) && !parseCode(marksAsZero(piece.text))) {
            return false;
        }
        any = true;
    }
    return any;
}

} // namespace codeforge
