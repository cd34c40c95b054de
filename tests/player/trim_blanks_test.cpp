#include <gtest/gtest.h>

#include <cstring>

#include "player/trim_blanks.h"

TEST(TrimBlanks, CutsPaddingDownToTheLastCharacterKept) {
    const struct {
        const char* text;
        int from, kept;
        const char* left;
    } rows[] = {
        {"ab  ", 3, 1, "ab"},
        {"ab\t\n", 3, 1, "ab"},
        {"a\xe9  ", 3, 0, "a"},  // bytes of 128 and up count as blanks
        {"    ", 3, -1, ""},
        {"ab c", 3, 3, "ab c"},
        {"ab  ", 1, 1, "ab  "},  // nothing after the given position is looked at
    };
    for (const auto& r : rows) {
        char field[8] = {};
        std::strcpy(field, r.text);
        EXPECT_EQ(trim_trailing_blanks(field, r.from), r.kept) << r.text;
        EXPECT_STREQ(field, r.left) << r.text;
    }
}
