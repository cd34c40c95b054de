/*
 * Writes small language files into a scratch directory, loads them and looks the keys up again, so
 * that the text coming back pins down the rules of the format. The table lives outside the fixture
 * and loads add to it until msgtree_free empties it, so a test that loads must leave it freed. The
 * line reader is also driven directly, and a death test covers the missing file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/message_box.h"
#include "shell/msgtree.h"
#include "tests/support/writers/language_writer.h"
#include "tests/support/scratch_dir.h"

using test_support::LanguageWriter;
using test_support::ScratchDir;

namespace {

class Msgtree : public testing::Test {
protected:
    void TearDown() override { msgtree_free(); }

    void load(const LanguageWriter& file) {
        file.write("LANGUAGE.LNG");
        ASSERT_EQ(msgtree_load("LANGUAGE.LNG"), 0);
    }
    // The text, or "<key>" when the lookup handed back the key itself.
    static std::string text_of(const char* key) {
        const char* text = msgtree_lookup(key);
        // Compares pointers, not characters: a miss returns the caller's own pointer, so an entry
        // whose text equals its key would still count as found.
        return text == key ? "<key>" : text;
    }

    ScratchDir dir_;
};

}  // namespace

// A SYS_ text in bars loses them and what follows, while the MENU_BAR text keeps its bars as part
// of the value. An unclosed quote runs to the line's end, trailing blanks included. A brace
// comment may nest and may span lines, which hides the SYS_HIDDEN line inside it.
TEST_F(Msgtree, ValuesAreQuotedOrTrimmed) {
    load(LanguageWriter()
             .entry("SYS_PLAIN", "Joystick centered  \t ")
             .quoted("SYS_QUOTED", "  padded  ")
             .quoted("SYS_APOS", "a 'b", '`')
             .quoted("SYS_SLASH", "x", '/')
             .line("SYS_TABS \t \tvalue")
             .line("SYS_BAR |bar text| tail")
             .line("MENU_BAR |Launch|Dock")
             .line("SYS_OPEN \"never closed  ")
             .line("SYS_BLOCK {a comment} kept")
             .line("SYS_NEST {a {b} c} done")
             .line("{ a block over")
             .line("SYS_HIDDEN two lines }")
             .comment("SYS_COMMENT text")
             .line(" SYS_INDENTED text")
             .line("SYS_ALONE")
             .line("")
             .entry("SYS_AFTER", "still read"));

    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"SYS_PLAIN", "Joystick centered"}, {"SYS_QUOTED", "  padded  "}, {"SYS_APOS", "a 'b"},
        {"SYS_SLASH", "x"},                 {"SYS_TABS", "value"},         {"SYS_BAR", "bar text"},
        {"MENU_BAR", "|Launch|Dock"},       {"SYS_OPEN", "never closed  "}, {"SYS_BLOCK", "kept"},
        {"SYS_NEST", "done"},               {"SYS_HIDDEN", "<key>"},       {"SYS_COMMENT", "<key>"},
        {"SYS_INDENTED", "<key>"},          {"SYS_ALONE", "<key>"},        {"SYS_AFTER", "still read"},
        {"SYS_UNKNOWN", "<key>"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(c.key), c.text) << c.key;
}

TEST_F(Msgtree, BackslashContinuesALineEndedByLineFeed) {
    load(LanguageWriter()
             .eol("\n")
             .line("SYS_CONT first \\")
             .line("second")
             .line("SYS_PATH a\\b\\")
             .line("c")
             .eol("\r\n")
             .line("SYS_CRLF first\\")
             .line("SYS_NEXT next"));
    EXPECT_EQ(text_of("SYS_CONT"), "first second");
    EXPECT_EQ(text_of("SYS_PATH"), "a\\bc");
    EXPECT_EQ(text_of("SYS_CRLF"), "first");
    EXPECT_EQ(text_of("SYS_NEXT"), "next");
}

// Loading matches keys without regard to case, lookup goes by exact spelling: FOO replaces the
// text of Foo but cannot be used to find it.
TEST_F(Msgtree, KeysDifferingInCaseAreOneEntry) {
    load(LanguageWriter().entry("Foo", "first").entry("Bar", "bar").entry("FOO", "second"));
    EXPECT_EQ(text_of("Foo"), "second");
    EXPECT_EQ(text_of("FOO"), "<key>");  // the entry keeps the first spelling
    EXPECT_EQ(text_of("Bar"), "bar");

    // A second file adds to the table and replaces texts the same way.
    LanguageWriter().entry("foo", "third").entry("Baz", "baz").write("MORE.LNG");
    ASSERT_EQ(msgtree_load("MORE.LNG"), 0);
    EXPECT_EQ(text_of("Foo"), "third");
    EXPECT_EQ(text_of("Baz"), "baz");
    EXPECT_EQ(text_of("Bar"), "bar");

    msgtree_free();
    EXPECT_EQ(text_of("Foo"), "<key>");
}

TEST_F(Msgtree, TheLastLineNeedsALineEnd) {
    // The false leaves the last line without its line end, and such a line yields no entry.
    load(LanguageWriter().entry("SYS_FIRST", "one").line("SYS_LAST two", false));
    EXPECT_EQ(text_of("SYS_FIRST"), "one");
    EXPECT_EQ(text_of("SYS_LAST"), "<key>");
}

TEST_F(Msgtree, LongLinesAreCutAndReadOnAsTheNextLine) {
    const std::string tail = "SYS_TAIL rest";
    // The key and its space take 9 characters, so key and x's fill exactly kMsgtreeLineMax and the
    // tail starts the next line read.
    const std::string text = "SYS_LONG " + std::string(kMsgtreeLineMax - 9, 'x') + tail;
    load(LanguageWriter().line(text).line(std::string(5000, '\\') + "y").entry("SYS_AFTER", "ok"));
    EXPECT_EQ(text_of("SYS_LONG"), std::string(kMsgtreeLineMax - 9, 'x'));
    EXPECT_EQ(text_of("SYS_TAIL"), "rest");
    EXPECT_EQ(text_of("SYS_AFTER"), "ok");

    // The reader never writes past its buffer, backslashes included.
    const std::string inputs[] = {std::string(3000, 'a') + "\n", std::string(3000, '\\') + "\n",
                                  std::string(3000, '{') + std::string(3000, '}') + "\n"};
    for (const std::string& input : inputs) {
        dir_.write("raw.txt", input);
        std::FILE* f = std::fopen("raw.txt", "rb");
        ASSERT_NE(f, nullptr);
        // The limit plus 2 is the room the reader may use; the 16 bytes after it are a guard
        // filled with 0x5A, and a changed one shows an overrun.
        char buffer[kMsgtreeLineMax + 2 + 16];
        std::memset(buffer, 0x5A, sizeof buffer);
        while (msgtree_read_line(buffer, f, '}')) {
            EXPECT_LE(std::strlen(buffer), static_cast<size_t>(kMsgtreeLineMax));
        }
        std::fclose(f);
        for (size_t i = kMsgtreeLineMax + 2; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x5A);
    }
}

TEST_F(Msgtree, InitFindsTheFileInAnyCase) {
    LanguageWriter().entry("SYS_JOYSTICK_CENTERED", "Centered").write("language.lng");
    msgtree_init();
    EXPECT_EQ(text_of("SYS_JOYSTICK_CENTERED"), "Centered");
}

TEST(MsgtreeDeathTest, AMissingLanguageFileIsFatal) {
    ScratchDir dir;
    EXPECT_EQ(msgtree_load("LANGUAGE.LNG"), 1);
    // The statement runs in a child process, so neither the exit nor the replaced message box
    // handler reaches this one. The log file outlives the child and is read here.
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            msgtree_init();
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nCannot load LANGUAGE.LNG\n");
}
