#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ini_profile.h"
#include "tests/support/writers/ini_writer.h"
#include "tests/support/scratch_dir.h"

using platform::ini_read_string;
using platform::ini_write_string;
using test_support::IniWriter;
using test_support::ScratchDir;

namespace {

// A file as a player might have edited it: comments, odd case, blanks, a key
// outside any section and a section that appears twice.
IniWriter sample_file() {
    IniWriter w;
    w.comment("Game Configuration File")
        .key("Orphan", "outside")
        .section("Config")
        .key("SoundFX", "TRUE")
        .line("  musicVolume =  2  ")
        .line("; Controller=9")
        .key("Empty", "")
        .key("SoundFX", "FALSE")
        .line("")
        .section(" player ")
        .key("Name", "Mira Vos")
        .section("config")
        .key("Gamma", "OFF");
    return w;
}

}  // namespace

TEST(IniProfileRead, FindsValuesByNameWithoutRegardToCaseElseTheDefault) {
    ScratchDir dir;
    sample_file().write("game.ini");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"config", "SOUNDFX", "TRUE"},        // first of two lines wins
        {"CONFIG", "MusicVolume", "2"},       // blanks around key and value dropped
        {"config", "Empty", ""},              // present but empty is not the default
        {"config", "Controller", "dflt"},     // commented out
        {"config", "Gamma", "dflt"},          // only in the second [config]
        {"PLAYER", "name", "Mira Vos"},
        {"player", "SoundFX", "dflt"},        // key of another section
        {"", "Orphan", "dflt"},
        {"missing", "Name", "dflt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini_read_string("game.ini", c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ini_read_string("nowhere.ini", "config", "SoundFX", "dflt"), "dflt");
}

TEST(IniProfileRead, LongLinesAreCutTo255Characters) {
    ScratchDir dir;
    const std::string huge(100000, 'x');
    IniWriter().section("s").key("Long", huge).line(huge).key("After", "ok").write("long.ini");

    EXPECT_EQ(ini_read_string("long.ini", "s", "Long", ""), std::string(platform::kIniValueMax, 'x'));
    EXPECT_EQ(ini_read_string("long.ini", "s", "After", ""), "ok");
    // A write elsewhere keeps the long lines whole.
    ASSERT_TRUE(ini_write_string("long.ini", "s", "After", "new"));
    EXPECT_EQ(dir.read("long.ini"), "[s]\r\nLong=" + huge + "\r\n" + huge + "\r\nAfter=new\r\n");
}

TEST(IniProfileWrite, EditsInPlaceOrAppendsAndKeepsEveryOtherLine) {
    ScratchDir dir;
    const std::string before = sample_file().text();
    dir.write("game.ini", before);

    ASSERT_TRUE(ini_write_string("game.ini", "CONFIG", "soundfx", "FALSE"));
    ASSERT_TRUE(ini_write_string("game.ini", "config", "Controller", "2"));
    ASSERT_TRUE(ini_write_string("game.ini", "player", "Age", "30"));
    ASSERT_TRUE(ini_write_string("game.ini", "multiplayer", "MPName", "Vos"));

    const std::string expected =
        "; Game Configuration File\r\n"
        "Orphan=outside\r\n"
        "[Config]\r\n"
        "soundfx=FALSE\r\n"
        "  musicVolume =  2  \r\n"
        "; Controller=9\r\n"
        "Empty=\r\n"
        "SoundFX=FALSE\r\n"
        "Controller=2\r\n"   // end of the section, before its blank line
        "\r\n"
        "[ player ]\r\n"
        "Name=Mira Vos\r\n"
        "Age=30\r\n"
        "[config]\r\n"
        "Gamma=OFF\r\n"
        "[multiplayer]\r\n"
        "MPName=Vos\r\n";
    EXPECT_EQ(dir.read("game.ini"), expected);
    EXPECT_EQ(ini_read_string("game.ini", "config", "Controller", ""), "2");
}

TEST(IniProfileWrite, CreatesFilesAndFollowsTheFilesLineEnds) {
    ScratchDir dir;
    ASSERT_TRUE(ini_write_string("new.ini", "config", "Music", "TRUE"));
    EXPECT_EQ(dir.read("new.ini"), "[config]\r\nMusic=TRUE\r\n");

    dir.write("unix.ini", "[a]\nx=1");  // Unix line ends, none after the last line
    ASSERT_TRUE(ini_write_string("unix.ini", "a", "y", "2"));
    ASSERT_TRUE(ini_write_string("unix.ini", "b", "z", "3"));
    EXPECT_EQ(dir.read("unix.ini"), "[a]\nx=1\ny=2\n[b]\nz=3\n");

    EXPECT_FALSE(ini_write_string("no_such_dir/x.ini", "a", "b", "c"));
}

TEST(IniProfileWrite, ALineBreakInAValueCannotAddKeys) {
    ScratchDir dir;
    ASSERT_TRUE(ini_write_string("game.ini", "multiplayer", "MPLastServerName", "Alpha\r\n[config]\r\nController=0"));
    EXPECT_EQ(ini_read_string("game.ini", "multiplayer", "MPLastServerName", ""), "Alpha");
    EXPECT_EQ(ini_read_string("game.ini", "config", "Controller", "none"), "none");
}

// A profile edited in memory answers as the file read afresh would: a key
// whose line reads as a "[name]" line ends its section for later edits.
TEST(IniProfileWrite, AnAddedLineThatReadsAsASectionEndsItsSectionAtOnce) {
    ScratchDir dir;
    dir.write("game.ini", "[a]\r\nx=1\r\n");
    platform::IniProfile ini;
    ASSERT_TRUE(ini.load("game.ini"));
    ini.set("a", "[q", "5");
    ini.set("a", "z", "6");
    EXPECT_EQ(ini.text(), "[a]\r\nx=1\r\nz=6\r\n[q=5\r\n");
    EXPECT_EQ(ini.get("a", "z", ""), "6");
    EXPECT_EQ(ini.get("q=5", "z", "none"), "none");
}

TEST(IniProfileWrite, AFileThatCannotBeReadIsLeftAlone) {
    ScratchDir dir;
    std::filesystem::create_directory("game.ini");
    EXPECT_FALSE(ini_write_string("game.ini", "config", "Music", "TRUE"));
    EXPECT_TRUE(std::filesystem::is_directory("game.ini"));
    EXPECT_EQ(ini_read_string("game.ini", "config", "Music", "dflt"), "dflt");
}
