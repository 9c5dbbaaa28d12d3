// CodeLineSplitter on any line: the pieces are the line's own bytes, in
// order, with only joiners and blanks between them; each reads as a code or
// is refused with a reason.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "codes/cheat.h"
#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

bool isJoinerOrBlank(char c)
{
    return c == '+' || c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace codeforge;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    CodeLineSplitter splitter(line);
    std::size_t covered = 0; // every byte before this lies in a piece or between pieces
    for (CodePiece piece; splitter.next(piece);) {
        const std::string_view text = piece.text;
        check(!text.empty());
        check(piece.column >= covered && piece.column + text.size() <= size);
        check(line.substr(piece.column, text.size()) == text);
        check(text.find_first_of("+,;") == std::string_view::npos);
        check(!isJoinerOrBlank(text.front()) && !isJoinerOrBlank(text.back()));
        for (std::size_t i = covered; i < piece.column; ++i) {
            check(isJoinerOrBlank(line[i]));
        }
        covered = piece.column + text.size();

        // A piece split again is that piece.
        CodeLineSplitter alone(text);
        CodePiece only;
        check(alone.next(only) && only.text == text && only.column == 0 && !alone.next(only));

        const ParseResult result = parseCode(text);
        if (result.ok) {
            const std::optional<CodeText> written =
                formatCode(result.code.cheat, result.code.style);
            check(written.has_value());
            const ParseResult again = parseCode(*written);
            check(again.ok && again.code == result.code);
        } else {
            check(describe(result.error).ends_with(kAcceptedForms));
        }
    }
    for (std::size_t i = covered; i < size; ++i) {
        check(isJoinerOrBlank(line[i]));
    }
    CodePiece after;
    check(!splitter.next(after));
    // A line read as a Game Genie code missing its dash gives one that parses.
    if (const std::optional<std::string> code = dashlessGameGenie(line)) {
        check(code->size() == 9 && (*code)[4] == '-' && parseCode(*code).ok);
    }
    return 0;
}
