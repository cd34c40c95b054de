/*
 * Checks how terrain text is cut into tokens and searched for sections, using texts held in
 * memory. pte2NextToken reads one line, fills a shared token store and returns the count, or -1
 * when no line can be read; pte_token then reads the store by slot. pte2FindSection moves the same
 * reading position, so the order of calls decides what the next line is, and only a rewind goes
 * back. The last test covers the terrain state's starting values instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/terrain/ini_tokenizer.h"
#include "scene/terrain/pte_state.h"

namespace {

pte_text text_of(std::string content) {
    pte_text t;
    t.content = std::move(content);
    return t;
}

// Copies the tokens out because the next line read overwrites the store. A result of -1 also gives
// an empty vector, so this helper can't tell the end of the text from a line without tokens.
std::vector<std::string> tokens_of(const std::string& line) {
    pte_text t = text_of(line + "\r\n");
    const int n = pte2NextToken(t);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(pte_token(i));
    return out;
}

TEST(TerrainTokenizer, SplitsAtEverySeparator) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    // Runs of separators give no empty tokens. A semicolon starts a comment only where a token
    // would begin: "foo;bar" stays whole, while " ; a comment" is dropped.
    const Case cases[] = {
        {"size = 16", {"size", "16"}},
        {"size:16", {"size", "16"}},
        {"size,16", {"size", "16"}},
        {"size\t16", {"size", "16"}},
        {"name=foo;bar", {"name", "foo;bar"}},
        {"type ROCKY ; a comment", {"type", "ROCKY"}},
        {"; a comment line", {}},
        {"", {}},
        {"  ,, ==  ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens_of(c.line), c.tokens) << c.line;
}

// The second line fills slots 0 and 1 only, so slot 2 still holds "c" and slot 6 "g" from the line
// before. Code that reads a slot beyond the returned count may get such a leftover.
TEST(TerrainTokenizer, EmptiesSlotsThreeToFiveAndKeepsTheOthers) {
    pte_text t = text_of("a b c d e f g\r\nx y\r\n");
    ASSERT_EQ(pte2NextToken(t), 7);
    ASSERT_EQ(pte2NextToken(t), 2);
    EXPECT_STREQ(pte_token(2), "c");
    for (int i = 3; i <= 5; ++i) EXPECT_STREQ(pte_token(i), "") << i;
    EXPECT_STREQ(pte_token(6), "g");
    EXPECT_EQ(pte2NextToken(t), -1);
}

// Cutting a fixed number of line-end characters would turn "16" into "1" here, and "TERRA", which
// has no line end at all, into "TERR".
TEST(TerrainTokenizer, BareLineFeedsKeepTheLastCharacter) {
    pte_text t = text_of("size 16\nname TERRA");
    ASSERT_EQ(pte2NextToken(t), 2);
    EXPECT_STREQ(pte_token(1), "16");
    ASSERT_EQ(pte2NextToken(t), 2);
    EXPECT_STREQ(pte_token(1), "TERRA");
}

TEST(TerrainTokenizer, OverlongLinesAndTokensStayInsideTheStore) {
    std::string many;
    // The line comes to 390 characters, short enough to be read whole, so the slot limit is what
    // cuts it.
    for (int i = 0; i < 100; ++i) many += "t" + std::to_string(i) + " ";
    EXPECT_EQ(tokens_of(many).size(), static_cast<size_t>(kTokenSlots));
    const std::vector<std::string> long_token = tokens_of("name " + std::string(200, 'x'));
    ASSERT_EQ(long_token.size(), 2u);
    // One character of the slot is kept for the terminating zero.
    EXPECT_EQ(long_token[1], std::string(kTokenChars - 1, 'x'));

    // A line beyond the reader's buffer fails the stream until it is rewound.
    pte_text t = text_of(std::string(600, 'a') + "\r\nsize 16\r\n");
    EXPECT_EQ(pte2NextToken(t), -1);
    EXPECT_EQ(pte2NextToken(t), -1);
    t.rewind();
    // The search gets past the overlong line that stopped pte2NextToken.
    EXPECT_EQ(pte2FindSection("size", t), 1);
}

TEST(TerrainTokenizer, SectionsAreFoundByContainmentWhereverTheyStand) {
    pte_text t = text_of("[planettype]\r\n[endplanet]\r\n[planet]\r\nname A\r\n[endplanet]\r\n[other]\r\n[planet]\r\n");
    // The brackets are part of the match, so neither "[planettype]" nor "[endplanet]" contains
    // "[planet]". The search stops at the third line, and the next token read is the line after
    // it.
    EXPECT_EQ(pte2FindSection("[planet]", t), 1);
    ASSERT_EQ(pte2NextToken(t), 2);
    EXPECT_STREQ(pte_token(1), "A");
    EXPECT_EQ(pte2FindSection("[planet]", t), 1);
    EXPECT_EQ(pte2FindSection("[planet]", t), -1);
    // Searches only run forward, and "[other]" lies behind the last match.
    t.rewind();
    EXPECT_EQ(pte2FindSection("[other]", t), 1);
}

TEST(TerrainTokenizer, NumbersReadAsTheCLibraryDoes) {
    EXPECT_EQ(pte_int("  -12x"), -12);
    EXPECT_EQ(pte_int("abc"), 0);
    // Too large a number stops at the int maximum; wrapping to 32 bits would give 1215752191.
    EXPECT_EQ(pte_int("99999999999"), 2147483647);
    EXPECT_DOUBLE_EQ(pte_real("1.5e2"), 150.0);
}

TEST(TerrainState, UvTableSetsAndInitialValues) {
    // The state is global and other tests may have changed it, so the reset comes before any
    // check.
    pte2InitState();
    const float (&set18)[4][2] = pte_state.uv_table[18][0];
    const float expected18[4][2] = {{0, 0}, {0, 16}, {16, 16}, {16, 0}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 2; ++c) EXPECT_FLOAT_EQ(set18[k][c], expected18[k][c]);
    // Set 5, orientation 1: atlas column 1, row 1, turned a quarter.
    EXPECT_FLOAT_EQ(pte_state.uv_table[5][1][0][0], 0.25f);
    // The cell spans 0.25 to 0.5 both ways; the turn moves the first corner from (0.25, 0.25) to
    // (0.25, 0.5).
    EXPECT_FLOAT_EQ(pte_state.uv_table[5][1][0][1], 0.5f);
    EXPECT_FLOAT_EQ(pte_state.uv_table[16][2][3][1], 0.75f);
    EXPECT_FLOAT_EQ(pte_state.uv_table[20][0][2][0], 1.0f);

    EXPECT_EQ(pte_state.weather, -1);
    EXPECT_EQ(pte_state.weather_row_count, 12);
    EXPECT_EQ(pte_state.load_mode, 1);
    EXPECT_EQ(pte_state.view_radius, 12);
    EXPECT_TRUE(pte_state.rebuild_request);
    EXPECT_EQ(pte_state.origin_x, 100000.0);
    EXPECT_EQ(pte_state.current_planet, nullptr);
}

}  // namespace
