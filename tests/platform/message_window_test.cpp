// The message box's lines: the text's own line ends kept, long lines broken
// between words, nothing lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_window.h"

namespace {

TEST(MessageWindow, TheTextIsBrokenAtItsLineEndsAndBetweenWords) {
    // Every character 10 pixels wide; lines of at most 150 pixels.
    const auto width = [](const std::string& s) { return int(s.size()) * 10; };
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"short", {"short"}},
        {"Error opening\nTerra.dds", {"Error opening", "Terra.dds"}},
        {"one two three four", {"one two three", "four"}},
        {"Failed(0x1) in RenderFile(x)!\r\n", {"Failed(0x1) in", "RenderFile(x)!"}},
        {"averyveryverylongword x", {"averyveryverylongword", "x"}},
        {"a\n\nb", {"a", "", "b"}},
        {"tab\tand", {"tab and"}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::message_lines(c.text, 150, width), c.lines) << c.text;
}

}  // namespace
