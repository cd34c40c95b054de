/*
 * Drives ConfigMgr through a real game_config.ini: the tests open it on two small default tables,
 * then compare typed values, control slots and the bytes of the file. Binding texts go from the
 * tables, the file or ParseBinding into the slots, and come back out through BindingTexts and
 * Save. A ScratchDir has to exist before open runs, because the configuration is opened by a
 * relative name and the tests look for the file in that directory. slots_of and binding_text see
 * only what the public getters return, so the layout of the tables inside ConfigMgr does not
 * matter here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/config/config_mgr.h"
#include "tests/support/writers/ini_writer.h"
#include "tests/support/scratch_dir.h"

using test_support::IniWriter;
using test_support::ScratchDir;

namespace {

// A few rows of each kind, as the front end's defaults spell them.
const ConfigBinding kBindings[] = {
    {"Joystick", "HatMode", "ALT+J", 16},
    {"Joystick", "FireLaser", "BUTTON 1", 17},
    {"Gamepad", "FireGun", "BUTTON 1", 98},
    {"XBox", "ChangeMoveMode", "XBOX LTHUMB", 123},
    {"Xbox", "Hyperjump", "XBOX BACK", 117},
    {"FP", "FireWeapon", "MBUTTON00", 32},
    {"FP", "RollLeft", "SHIFT+A", 41},
    {"FP", "Jump", "SPACE", 46},
};
// Default texts may be spelled loosely: "true" and "medium" go into a new file as TRUE and MEDIUM,
// and medium reads back as level 2. The empty Name covers a string whose default is no text.
const ConfigDefault kSettings[] = {
    {"config", ConfigValueType::Bool, "SoundFX", "true"},
    {"config", ConfigValueType::Int, "SoundFXVolume", "8"},
    {"config", ConfigValueType::String, "Resolution", "1024x768"},
    {"config", ConfigValueType::Int, "Controller", "2"},
    {"config", ConfigValueType::Level, "Quality", "medium"},
    {"player", ConfigValueType::String, "Name", ""},
    {"player_gear", ConfigValueType::Real, "GearWeight", "0.0"},
};

// ASSERT_TRUE in a helper ends only the helper, so after a failed Open the failure is recorded but
// the calling test goes on.
void open(ConfigMgr& config, bool keyboard = true) {
    ASSERT_TRUE(config.Open("game_config.ini", kBindings, std::size(kBindings), kSettings, std::size(kSettings),
                            keyboard));
}

// Every table slot that holds the command, spelled for comparison.
std::vector<std::string> slots_of(const ConfigMgr& c, int32_t command) {
    std::vector<std::string> out;
    // The bits of m stand for Shift (4), Ctrl (2) and Alt (1): m = 6 on scan code 59 is spelled
    // "key 59 shift ctrl". Keys come out by rising scan code, then by rising m, and expected lists
    // have to follow that order.
    for (int scan = 0; scan < 256; ++scan)
        for (int m = 0; m < 8; ++m)
            if (c.KeyCommand(scan, m & 4, m & 2, m & 1) == command)
                out.push_back("key " + std::to_string(scan) + ((m & 4) ? " shift" : "") + ((m & 2) ? " ctrl" : "") +
                              ((m & 1) ? " alt" : ""));
    // Joystick and gamepad buttons count from 1, while the mouse buttons and pad slots below count
    // from 0.
    for (int b = 1; b <= 128; ++b) {
        if (c.JoystickButtonCommand(b) == command) out.push_back("joystick " + std::to_string(b));
        if (c.GamepadButtonCommand(b) == command) out.push_back("gamepad " + std::to_string(b));
    }
    for (int b = 0; b < 8; ++b)
        if (c.MouseButtonCommand(b) == command) out.push_back("mouse " + std::to_string(b));
    for (int s = 0; s < 16; ++s)
        if (c.PadCommand(s) == command) out.push_back("pad " + std::to_string(s));
    return out;
}

// A command's binding as the options page shows it, or none.
std::optional<std::string> binding_text(const ConfigMgr& c, int32_t command) {
    const std::map<int32_t, std::string> texts = c.BindingTexts();
    const auto found = texts.find(command);
    // No entry gives nullopt, which a test can tell from an entry whose text is empty.
    return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
}

}  // namespace

TEST(ConfigMgr, ANewFileIsCreatedWithItsDefaults) {
    ScratchDir dir;
    ConfigMgr config;
    open(config);

    // Sections and keys stand in table order, bindings before settings. The rows spelled "XBox"
    // and "Xbox" share one section under the first spelling, since section names match whatever
    // their case.
    EXPECT_EQ(dir.read("game_config.ini"),
              "[Joystick]\r\nHatMode=ALT+J\r\nFireLaser=BUTTON 1\r\n"
              "[Gamepad]\r\nFireGun=BUTTON 1\r\n"
              "[XBox]\r\nChangeMoveMode=XBOX LTHUMB\r\nHyperjump=XBOX BACK\r\n"
              "[FP]\r\nFireWeapon=MBUTTON00\r\nRollLeft=SHIFT+A\r\nJump=SPACE\r\n"
              "[config]\r\nSoundFX=TRUE\r\nSoundFXVolume=8\r\nResolution=1024x768\r\nController=2\r\nQuality=MEDIUM\r\n"
              "[player]\r\nName=\r\n"
              "[player_gear]\r\nGearWeight=0.0\r\n");
    // Keys are looked up without regard to case as well: the table spells this one SoundFX.
    EXPECT_TRUE(config.GetBool("soundfx"));
    EXPECT_EQ(config.GetInt("SoundFXVolume"), 8);
    EXPECT_STREQ(config.GetString("Resolution"), "1024x768");
    EXPECT_EQ(config.GetLevel("Quality"), 2);
    EXPECT_STREQ(config.GetString("Name"), "");
    EXPECT_EQ(slots_of(config, 16), std::vector<std::string>{"key 36 alt"});
    EXPECT_EQ(slots_of(config, 123), std::vector<std::string>{"pad 6"});
}

// A save killed part-way leaves its copy beside the file: the next start
// clears it and reads the file as it was.
TEST(ConfigMgr, TheCopyOfASaveKilledPartWayGoesAtTheNextOpen) {
    ScratchDir dir;
    IniWriter().section("config").key("SoundFXVolume", "3").write(dir.path() / "game_config.ini");
    // The copy holds another volume than the file, so the 3 read below can come neither from the
    // copy (9) nor from the default (8).
    IniWriter().section("config").key("SoundFXVolume", "9").write(dir.path() / "game_config.ini.tmp");
    ConfigMgr config;
    open(config);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "game_config.ini.tmp"));
    EXPECT_EQ(config.GetInt("SoundFXVolume"), 3);
}

TEST(ConfigMgr, ReadsEachTypeFromTheFileText) {
    // Numbers are read as far as they go: " -12abc" gives -12, "x7" gives 0, and 99999999999 stops
    // at the largest int32. A text that cannot be read does not bring back the default: SoundFX=2
    // reads false though its default is true, and Quality=ultra reads 0, not 2.
    struct Case {
        const char* key;
        const char* text;
        std::string read;  // the value as the getter of the key's type gives it
    } cases[] = {
        {"SoundFX", "yes", "1"},  {"SoundFX", "On", "1"},    {"SoundFX", "1", "1"},
        {"SoundFX", "2", "0"},    {"SoundFX", "", "0"},      {"SoundFXVolume", " -12abc", "-12"},
        {"SoundFXVolume", "x7", "0"}, {"SoundFXVolume", "99999999999", "2147483647"},
        {"GearWeight", "0.25kg", "0.25"}, {"GearWeight", "heavy", "0"},
        {"Quality", "high", "3"}, {"Quality", "Low", "1"},   {"Quality", "ultra", "0"},
        {"Resolution", "800x600 mixed Case", "800x600 mixed Case"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // The key goes under both sections so that one writer call serves every case: GearWeight
        // belongs to player_gear, the other keys to config.
        IniWriter().section("CONFIG").key(c.key, c.text).section("Player_Gear").key(c.key, c.text).write(
            "game_config.ini");
        ConfigMgr config;
        open(config);
        std::string read;
        switch (config.GetType(c.key)) {
            case ConfigValueType::Bool: read = config.GetBool(c.key) ? "1" : "0"; break;
            case ConfigValueType::Int: read = std::to_string(config.GetInt(c.key)); break;
            case ConfigValueType::Real: {
                // A stream prints 0.25 where std::to_string would give 0.250000.
                std::ostringstream s;
                s << config.GetReal(c.key);
                read = s.str();
                break;
            }
            case ConfigValueType::Level: read = std::to_string(config.GetLevel(c.key)); break;
            default: read = config.GetString(c.key); break;
        }
        EXPECT_EQ(read, c.read) << c.key << "=" << c.text;
    }
}

TEST(ConfigMgr, RealsAreWrittenWithFiveDigitsAndAPoint) {
    // Five significant digits are kept, and ".0" is put in when the digits have no point: 12345.6
    // rounds to 12346 and becomes 12346.0. From 100000 on the exponent form takes over, so 123456
    // turns into 1.2346e+05 and 1e6 into 1.0e+06.
    const std::pair<double, const char*> cases[] = {
        {12345.6, "12346.0"}, {0.25, "0.25"}, {0.0, "0.0"}, {-3.0, "-3.0"},
        {2.5e-7, "2.5e-07"},  {1e6, "1.0e+06"}, {123456.0, "1.2346e+05"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(config_real_text(value), text);

    ScratchDir dir;
    ConfigMgr config;
    open(config);
    ASSERT_TRUE(config.SetReal("GearWeight", 12345.6));
    ASSERT_TRUE(config.Save());
    EXPECT_NE(dir.read("game_config.ini").find("\r\nGearWeight=12346.0\r\n"), std::string::npos);
    ConfigMgr again;
    open(again);
    // The rounding is lasting: after a save and a load the value is 12346.0, no longer the 12345.6
    // that was set.
    EXPECT_EQ(again.GetReal("GearWeight"), 12346.0);
}

TEST(ConfigMgr, BindingGrammarPutsEachControlInItsSlot) {
    // The same text can land on different devices, because the command number picks the table:
    // "BUTTON 5" is a joystick button for command 20 and a gamepad button for command 100. An
    // empty slot list means the text binds nothing, as for button numbers outside 1 to 128 or an
    // unknown key name.
    struct Case {
        const char* text;
        int32_t command;
        std::vector<std::string> slots;
    } cases[] = {
        {"ctrl+shift+f1", 60, {"key 59 shift ctrl"}},
        {"SHIFT_CTRL_F1", 60, {"key 59 shift ctrl"}},
        {"CTRL+SHIFT+F1", 60, {"key 59 shift ctrl"}},
        {"alt+j", 60, {"key 36 alt"}},
        {"SHIFT+;", 60, {"key 39 shift"}},
        {"SHIFT+NUM+", 60, {"key 78 shift"}},
        {"F1+F2", 60, {"key 60"}},            // the last name wins
        {"SHIFT", 60, {"key 0 shift"}},       // no key: scan code 0
        {"XBOX LTHUMB", 60, {"pad 6"}},
        {"xbox lt", 60, {"pad 0"}},
        {"XBOX RTHUMB", 60, {"pad 7"}},
        {"XBOX Y", 60, {"pad 15"}},
        {"BUTTON 5", 20, {"joystick 5"}},
        {"BUTTON 5", 100, {"gamepad 5"}},
        {"BUTTON 128", 95, {"joystick 128"}},
        {"BUTTON 0", 20, {}},
        {"BUTTON 129", 100, {}},
        {"MBUTTON03", 60, {"mouse 3"}},
        {"MBUTTON8", 60, {}},
        {"NOSUCHKEY", 60, {}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // Each case needs a fresh configuration, since ParseBinding adds a slot without clearing
        // those the command already has, and command 60 comes up in many rows.
        ConfigMgr config;
        open(config);
        config.ParseBinding(c.command, c.text);
        EXPECT_EQ(slots_of(config, c.command), c.slots) << c.text;
    }
}

TEST(ConfigMgr, BindingTextSpellsTheFirstControlOfACommand) {
    ScratchDir dir;
    ConfigMgr config;
    open(config);
    config.ParseBinding(60, "ctrl+shift+f1");
    config.ParseBinding(61, "MBUTTON3");
    config.ParseBinding(62, "ALT");
    config.ParseBinding(63, "xbox a");
    // The text is built from the slot, not remembered as typed: modifiers come out in a fixed
    // order, names in upper case and mouse buttons with two digits.
    EXPECT_EQ(binding_text(config, 60), "SHIFT+CTRL+F1");
    EXPECT_EQ(binding_text(config, 61), "MBUTTON03");
    EXPECT_EQ(binding_text(config, 62), "ALT");
    EXPECT_EQ(binding_text(config, 46), "SPACE");
    EXPECT_EQ(binding_text(config, 63), std::nullopt);
    config.ParseBinding(64, "shift+num+");  // a key name ending in "+" reads back as itself
    EXPECT_EQ(binding_text(config, 64), "SHIFT+NUM+");
    // Feeds the shown text back in, to prove that display and parser agree on where the modifier
    // ends and the name "NUM+" begins.
    config.ParseBinding(65, binding_text(config, 64)->c_str());
    EXPECT_EQ(slots_of(config, 65), std::vector<std::string>{"key 78 shift"});
    // A command on several keys shows the lowest scan code, and on one key
    // the combination offered first (SHIFT before CTRL, though CTRL's slot is lower).
    config.ParseBinding(66, "alt+b");
    // Bound second on purpose: A has the lower scan code, so the result cannot come from the order
    // of binding.
    config.ParseBinding(66, "shift+a");
    EXPECT_EQ(binding_text(config, 66), "SHIFT+A");
    config.ParseBinding(67, "ctrl+c");
    config.ParseBinding(67, "shift+c");
    EXPECT_EQ(binding_text(config, 67), "SHIFT+C");

    // Buttons show only for the device that "Controller" selects.
    EXPECT_EQ(binding_text(config, 17), std::nullopt);
    // The choice is looked up at each BindingTexts call, so changing the setting is enough and
    // nothing has to be bound again. Commands 17 and 98 are both "BUTTON 1", on the joystick and
    // on the gamepad.
    config.SetInt("Controller", kControllerJoystick);
    EXPECT_EQ(binding_text(config, 17), "BUTTON 1");
    EXPECT_EQ(binding_text(config, 98), std::nullopt);
    config.SetInt("Controller", kControllerGamepad);
    EXPECT_EQ(binding_text(config, 98), "BUTTON 1");
}

TEST(ConfigMgr, RebindingKeepsTheOldKeyUntilSavedAndLoaded) {
    ScratchDir dir;
    ConfigMgr config;
    open(config);
    // Adds J (scan code 36) beside the default SPACE (57), so for now both keys give the command.
    config.ParseBinding(46, "J");
    EXPECT_EQ(slots_of(config, 46), (std::vector<std::string>{"key 36", "key 57"}));

    ASSERT_TRUE(config.Save());
    // Just one text per command is saved, the one parsed last.
    EXPECT_NE(dir.read("game_config.ini").find("\r\nJump=J\r\n"), std::string::npos);
    // Loading builds the slots anew from the file, which is what finally drops SPACE.
    ASSERT_TRUE(config.Load());
    EXPECT_EQ(slots_of(config, 46), std::vector<std::string>{"key 36"});
}

TEST(ConfigMgr, WithoutTheKeyboardFlagOnlyWholeControlNamesBind) {
    ScratchDir dir;
    ConfigMgr config;
    open(config, false);
    EXPECT_TRUE(slots_of(config, 41).empty());  // "SHIFT+A"
    EXPECT_TRUE(slots_of(config, 46).empty());  // "SPACE": keys need the keyboard
    EXPECT_EQ(slots_of(config, 17), std::vector<std::string>{"joystick 1"});
    EXPECT_EQ(slots_of(config, 32), std::vector<std::string>{"mouse 0"});
}

TEST(ConfigMgr, LoadTakesTheFileAndKeepsItsOtherLines) {
    ScratchDir dir;
    // Section and key names differ in case from the tables, and most keys are left out, so the
    // load has to match names loosely and fill the gaps from the defaults.
    const std::string file = IniWriter()
                                 .comment("edited by hand")
                                 .section("fp")
                                 .key("jump", "shift+space")
                                 .section("Config")
                                 .key("SoundFX", "false")
                                 .key("Unknown", "kept")
                                 .text();
    dir.write("game_config.ini", file);
    ConfigMgr config;
    open(config);
    EXPECT_FALSE(config.GetBool("SoundFX"));
    EXPECT_EQ(config.GetInt("SoundFXVolume"), 8);  // missing: the default
    EXPECT_EQ(slots_of(config, 46), std::vector<std::string>{"key 57 shift"});
    EXPECT_EQ(dir.read("game_config.ini"), file);  // an existing file is not completed by loading

    ASSERT_TRUE(config.Save());
    const std::string saved = dir.read("game_config.ini");
    // A search that may match only at position 0 tests how the file begins. The section keeps the
    // file's spelling, the key takes the table's, and the value keeps its text as read; the
    // missing FireWeapon is added after the line that was there.
    EXPECT_EQ(saved.rfind("; edited by hand\r\n[fp]\r\nJump=shift+space\r\nFireWeapon=MBUTTON00\r\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("Unknown=kept\r\n"), std::string::npos);
    EXPECT_NE(saved.find("SoundFX=FALSE\r\n"), std::string::npos);
    EXPECT_NE(saved.find("SoundFXVolume=8\r\n"), std::string::npos);
}

TEST(ConfigMgr, ValuesKeepTheirTypeAndUnknownKeysReadAsNothing) {
    ScratchDir dir;
    ConfigMgr config;
    open(config);
    // The result tells whether the key exists, not whether the value changed: a known key of
    // another type gives true and keeps its 8.
    EXPECT_TRUE(config.SetString("SoundFXVolume", "11"));  // another type: ignored
    EXPECT_EQ(config.GetInt("SoundFXVolume"), 8);
    EXPECT_TRUE(config.SetString("Name", nullptr));
    EXPECT_STREQ(config.GetString("Name"), "");

    EXPECT_FALSE(config.SetInt("NoSuchKey", 1));
    EXPECT_EQ(config.GetType("NoSuchKey"), ConfigValueType::None);
    EXPECT_FALSE(config.GetBool("NoSuchKey"));
    EXPECT_EQ(config.GetInt("NoSuchKey"), 0);
    EXPECT_EQ(config.GetReal("NoSuchKey"), 0.0);
    // A null pointer marks an unknown key, while a known string without text, such as Name above,
    // gives "". Callers have to check before using the pointer.
    EXPECT_EQ(config.GetString("NoSuchKey"), nullptr);

    // Never opened, so there is no file to save to.
    ConfigMgr closed;
    EXPECT_FALSE(closed.Save());
}

TEST(ConfigMgr, AFileThatCannotBeCreatedLeavesTheValuesInMemory) {
    ScratchDir dir;
    ConfigMgr config;
    // Open succeeds although no_dir does not exist: a file that cannot be written costs only the
    // saving. The failed Load below also leaves the defaults in place.
    ASSERT_TRUE(config.Open("no_dir/game_config.ini", kBindings, std::size(kBindings), kSettings,
                            std::size(kSettings), true));
    EXPECT_FALSE(config.Load());
    EXPECT_FALSE(config.Save());
    EXPECT_TRUE(config.GetBool("SoundFX"));
}

TEST(ConfigMgr, OverLongTextsAreCut) {
    ScratchDir dir;
    const std::string huge(5000, 'Q');
    IniWriter().section("FP").key("Jump", "SHIFT+" + huge).section("player").key("Name", huge).write(
        "game_config.ini");
    ConfigMgr config;
    open(config);
    EXPECT_EQ(std::string(config.GetString("Name")), std::string(255, 'Q'));
    config.ParseBinding(46, huge.c_str());
    // Jump is the last row of kBindings, so back() is its entry; a row added after it would break
    // this check.
    EXPECT_EQ(config.Bindings().back().binding.size(), kBindingTextMax);
    // Neither cut text names a key, and the default SPACE does not step in for a file entry that
    // binds nothing.
    EXPECT_TRUE(slots_of(config, 46).empty());
}

TEST(ConfigMgr, HelpHeaderIsAllComments) {
    ScratchDir dir;
    // Left unopened: the header does not depend on a loaded configuration.
    ConfigMgr config;
    EXPECT_FALSE(config.WriteHelpHeader(nullptr));
    std::FILE* f = std::fopen("help.ini", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(config.WriteHelpHeader(f));
    // Closing flushes the stream, so the read below gets the whole text.
    std::fclose(f);
    const std::string text = dir.read("help.ini");
    EXPECT_EQ(text.rfind("; Game Configuration File\n", 0), 0u);
    EXPECT_NE(text.find("; Assignable key names\n"), std::string::npos);
    EXPECT_NE(text.find("NUMENTER"), std::string::npos);
    size_t lines = 0;
    // Steps from line start to line start. It relies on the text ending in a newline, which makes
    // the last step land exactly on size() and end the loop.
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++lines) EXPECT_EQ(text[at], ';');
    EXPECT_GT(lines, 100u);
}
