#include "world/tables/parseable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ParseableReadToken, CountsWhatTheCallerSkips) {
    const struct {
        const char* text;
        const char* token;
        int advance;
    } cases[] = {
        {"  abc ,more", "abc", 7},  // blanks, the token with its trailing blank, the comma
        {"def}", "def", 3},         // a brace right after the token is not stepped over
        {"}", "", 0},               // empty token: nothing consumed
        {"abc }", "abc", 5},        // a blank before the brace: the brace is stepped over
        {"\r\n\t x;y", "x", 6},     // line ends and tabs count as skipped
        {"last", "last", 4},        // the end of the text is no separator to step over
        {"", "", 0},
    };
    for (const auto& c : cases) {
        char token[32] = "junk";
        EXPECT_EQ(Parseable::ReadToken(c.text, token), c.advance) << c.text;
        EXPECT_STREQ(token, c.token) << c.text;
    }
    char token[8] = "junk";
    EXPECT_EQ(Parseable::ReadToken(nullptr, token), 0);
    EXPECT_STREQ(token, "");  // an absent block reads as an empty token
}

TEST(ParseableReadToken, CutsAnOverlongTokenToItsField) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    char guard[4] = "ok";
    const std::string text = std::string(100, 'a') + ",b";
    EXPECT_EQ(Parseable::ReadToken(text.c_str(), field, sizeof field), 101);
    EXPECT_STREQ(field, "aaaaaaa");
    EXPECT_STREQ(guard, "ok");
}

TEST(ParseableFindKey, FindsBlocksAtTheStartingLevelOnly) {
    const char* text =
        "; comment { not a block }\n"
        "OUTER\n"
        "{\n"
        "  INNER {x}\n"
        "}\n"
        "ASSET {a, b}\n"
        "CREWS {c}\n";
    const char* asset = Parseable::FindKey(text, "asset");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset, std::strstr(text, "ASSET {") + 7);  // just after the opening brace
    EXPECT_EQ(Parseable::FindKey(text, "INNER"), nullptr);
    // Keys match by prefix.
    EXPECT_EQ(Parseable::FindKey(text, "CREW"), std::strstr(text, "CREWS {") + 7);
    // A block that opens on the line after its key.
    const char* outer = Parseable::FindKey(text, "OUTER");
    EXPECT_EQ(outer, std::strstr(text, "{\n  INNER") + 1);
    // Searching inside OUTER finds INNER there, but not ASSET beyond its end.
    EXPECT_NE(Parseable::FindKey(outer, "INNER"), nullptr);
    EXPECT_EQ(Parseable::FindKey(outer, "ASSET"), nullptr);
    EXPECT_EQ(Parseable::FindKey(nullptr, "ASSET"), nullptr);
}

TEST(ParseableNextEntry, StepsOutOfTheEnclosingBlock) {
    const char* text = "A {1}\nB\n{\n  C {2}\n  D {3}\n}\nE {4}\n";
    const char* b = Parseable::FindKey(text, "B");
    const char* after_b = Parseable::NextEntry(b);
    ASSERT_NE(after_b, nullptr);
    EXPECT_EQ(after_b, std::strstr(text, "}\nE") + 1);
    EXPECT_EQ(Parseable::FindKey(after_b, "E"), std::strstr(text, "E {") + 3);
    // At the top level no block encloses the text.
    EXPECT_EQ(Parseable::NextEntry(after_b), nullptr);
    // Walking the keys of one level.
    int count = 0;
    for (const char* c = Parseable::FindKey(b, "C"); c; c = Parseable::FindKey(Parseable::NextEntry(c), "D")) ++count;
    EXPECT_EQ(count, 2);
}

TEST(TextLineReader, ReadsFindsAndRewinds) {
    text_line_reader reader("NAME first\r\nDESC a scenario\nNAME second" + std::string(3000, 'x'));
    EXPECT_STREQ(reader.ReadLine(), "NAME first");
    EXPECT_STREQ(reader.FindLine("NAME"), ("NAME second" + std::string(2047 - 11, 'x')).c_str());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), nullptr);
    reader.Rewind();
    EXPECT_STREQ(reader.FindLine("DESC"), "DESC a scenario");
    EXPECT_EQ(reader.FindLine("name"), nullptr);  // case-sensitive
}

}  // namespace
