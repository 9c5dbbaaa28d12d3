// The pieces of ops.txt the Details lookup and the disassembler share: text
// in memory split into the tokens the streaming reader finds, and a
// record's bytes field read as a length.

#include "opcodes/opsrecord.h"
#include "opcodes/tokenlookup.h"
#include "tests/named_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace codeforge {
namespace {

// A text handed out in pieces of the given sizes, in turn, so that tokens
// and runs of separators straddle them.
class PieceSource {
public:
    // The source keeps only a view of text, so the string must outlive it; sizes is cycled through
    // by chunk and must hold at least one entry.
    PieceSource(std::string_view text, std::vector<std::size_t> sizes)
        : m_rest(text), m_sizes(std::move(sizes))
    {
    }

    // Hands out the next piece of the text; once the text is used up, every further call returns
    // an empty view.
    std::string_view chunk()
    {
        // A size larger than what is left is clipped. With sizes {3, 200} and 10 bytes of text,
        // the calls return 3 bytes, then min(7, 200) = 7 bytes, then empty views.
        const std::size_t size = std::min(m_rest.size(), m_sizes[m_next++ % m_sizes.size()]);
        const std::string_view piece = m_rest.substr(0, size);
        m_rest.remove_prefix(size);
        return piece;
    }

private:
    std::string_view m_rest;
    std::vector<std::size_t> m_sizes;
    // Counts the calls so far, so that call n takes size n modulo the number of sizes.
    std::size_t m_next = 0;
};

// The streaming reader sees the text only through PieceSource's pieces, while TextTokens sees all
// of it at once. Both must give the same tokens in the same order and run out together.
TEST(TextTokens, AreTheTokensTheStreamingReaderFinds)
{
    // A fixed seed keeps every round the same from run to run, so a failing round number points at
    // the same text each time.
    std::mt19937 random(20250101);
    // Every separator, bytes that are none (NUL, 0x7F, 0xE9, "#", "@"), and
    // runs long enough to be cut at 255 bytes.
    const std::vector<std::string> pieces = {" ",
                                             "\t",
                                             "\n",
                                             "\v",
                                             "\f",
                                             "\r",
                                             std::string(1, '\0'),
                                             "\x7f",
                                             "\xe9",
                                             "#",
                                             "@",
                                             "A9",
                                             "LDAImmediate@2*#",
                                             std::string(254, 'x'),
                                             std::string(300, 'y'),
                                             "z"};
    // Counts tokens exactly Token::kMaxSize long, to show that the cut at that length was reached.
    int longTokens = 0;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        // Up to 39 pieces; a count of zero gives an empty text, and then both sides must yield no
        // token at all.
        const std::size_t count = random() % 40;
        for (std::size_t i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
        }
        // One small size (1 to 7), one middling size (1 to 300) and 16384, which takes the rest of
        // any text built here. A run of 300 bytes is therefore often split across pieces.
        PieceSource source(text, {1 + random() % 7, 1 + random() % 300, 16384});
        tokenlookup::TokenReader reader(source);
        tokenlookup::TextTokens tokens(text);
        tokenlookup::Token streamed;
        for (;;) {
            // Both sides advance one token per pass; the ASSERT stops the round at the first
            // disagreement about whether a token remains.
            const bool more = reader.next(streamed);
            const std::optional<std::string_view> token = tokens.next();
            ASSERT_EQ(token.has_value(), more) << "round " << round;
            if (!more) {
                break;
            }
            EXPECT_EQ(*token, streamed.view()) << "round " << round;
            // A view into the text itself, not a copy.
            EXPECT_TRUE(token->data() >= text.data() && token->data() < text.data() + text.size());
            // The bool adds 1 for each token of the largest size.
            longTokens += token->size() == tokenlookup::Token::kMaxSize;
        }
    }
    EXPECT_GT(longTokens, 10) << "too few tokens were cut at 255 bytes";
}

// One row of the table: name labels the case through RowName, and an empty length means readLength
// must refuse the field.
struct LengthRow {
    const char* name;
    std::string bytes;
    std::optional<opsrecord::Length> length;
};

class Lengths : public ::testing::TestWithParam<LengthRow> {};

TEST_P(Lengths, AreReadFromTheBytesField)
{
    const LengthRow& row = GetParam();
    // As the rows below expect, only a single digit from 1 to 4 is accepted. It may be followed by
    // one '*' (longerIfM16) or one '+' (longerIfX16), or by "**", which is counted and sets
    // neither.
    const std::optional<opsrecord::Length> length = opsrecord::readLength(row.bytes);
    ASSERT_EQ(length.has_value(), row.length.has_value());
    if (length) {
        EXPECT_EQ(length->bytes, row.length->bytes);
        EXPECT_EQ(length->longerIfM16, row.length->longerIfM16);
        EXPECT_EQ(length->longerIfX16, row.length->longerIfX16);
    }
}

// The refusing rows cover an empty field, out-of-range digits, two digits, a repeated '+', both
// marks together and text after a mark.
INSTANTIATE_TEST_SUITE_P(
    BytesField, Lengths,
    ::testing::Values(LengthRow{"one byte", "1", opsrecord::Length{1, false, false}},
                      LengthRow{"four bytes", "4", opsrecord::Length{4, false, false}},
                      LengthRow{"longer with M clear", "2*", opsrecord::Length{2, true, false}},
                      LengthRow{"longer with X clear", "3+", opsrecord::Length{3, false, true}},
                      LengthRow{"signature counted", "2**", opsrecord::Length{2, false, false}},
                      LengthRow{"nothing", "", std::nullopt}, LengthRow{"zero", "0", std::nullopt},
                      LengthRow{"five", "5", std::nullopt},
                      LengthRow{"two marks of X", "2++", std::nullopt},
                      LengthRow{"both marks", "2*+", std::nullopt},
                      LengthRow{"more after the mark", "2*x", std::nullopt},
                      LengthRow{"two digits", "22", std::nullopt}),
    testing::RowName{});

} // namespace
} // namespace codeforge
