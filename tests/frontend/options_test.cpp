// The options screen: value lists, stepping, loading and applying, binding
// capture, and the whole screen reached from the start screen through the
// programs' own wiring, changed with the mouse and the keyboard and saved.
#include <memory>

#include "frontend/options_screen.h"
#include "platform/clock.h"
#include "shell/msgtree.h"
#include "shell/startup.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/language_writer.h"

namespace {

class Options : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        test_support::LanguageWriter()
            .quoted("CONFIG_SET_OPT1", "'OFF' 'ON'")
            .quoted("CONFIG_SET_OPT4", "'OFF' 'LOW' 'MEDIUM' 'HIGH'")
            .quoted("CONFIG_CONTROLLER_OPT", "'NONE' 'JOYSTICK' 'MOUSE' 'GAMEPAD' 'XBOX 360'")
            .write(dir.path() / "LANGUAGE.LNG");
        msgtree_reset();
        msgtree_load("LANGUAGE.LNG");
        g_config.BuildDefaults("game_configMP.ini");
        g_config.CreateDevices(false);
        options_build_labels();
    }
    void TearDown() override {
        msgtree_free();
        FrontEnd::TearDown();
    }
    int row_of(const char* key) {
        for (int r = 0; r < kOptionRows; ++r)
            if (std::string(option_rows[r].key) == key) return r;
        return -1;
    }
};

}  // namespace

TEST(OptionLabels, ResolutionsOfferOnlyTheSupportedSizes) {
    EXPECT_EQ(options_resolution_labels({{800, 600}, {1280, 1024}, {1024, 768}, {1024, 768}}),
              (std::vector<std::string>{"1024x768", "1280x1024"}));
    EXPECT_TRUE(options_resolution_labels({{640, 480}}).empty());
}

TEST(OptionLabels, ValueListsSplitAtApostrophePairsAndAreBounded) {
    EXPECT_EQ(options_split_labels("'OFF' 'ON'"), (std::vector<std::string>{"OFF", "ON"}));
    EXPECT_TRUE(options_split_labels("OFF ON").empty());
    EXPECT_EQ(options_split_labels("'A' 'B"), (std::vector<std::string>{"A"}));
    std::string many;
    for (int i = 0; i < 40; ++i) many += "'" + std::to_string(i) + "' ";
    EXPECT_EQ(options_split_labels(many.c_str()).size(), size_t(kOptionLabelsMax));
    const std::string long_label = "'" + std::string(300, 'L') + "'";
    EXPECT_EQ(options_split_labels(long_label.c_str()).at(0).size(), size_t(kOptionLabelLengthMax));
}

TEST_F(Options, ValuesLoadStepWrapAndApplyByType) {
    g_config.SetInt("MusicVolume", 10);
    g_config.SetString("LightingQuality", "0");
    g_config.SetBool("HyperspaceFX", false);
    options_values_load();
    const int music = row_of("MusicVolume"), light = row_of("LightingQuality"), hyper = row_of("HyperspaceFX");
    EXPECT_STREQ(options_value_text(music), "10");
    EXPECT_STREQ(options_value_text(light), "OFF");  // "0" reads as OFF
    EXPECT_STREQ(options_value_text(hyper), "OFF");
    EXPECT_STREQ(options_value_text(row_of("Controller")), "MOUSE");
    options_step(music, 1);
    EXPECT_STREQ(options_value_text(music), "0");
    options_step(music, -1);
    options_step(music, -1);
    EXPECT_STREQ(options_value_text(music), "9");
    options_step(light, -1);
    EXPECT_STREQ(options_value_text(light), "HIGH");
    options_step(hyper, 1);
    options_values_apply();
    const std::string file = dir.read("game_configMP.ini");
    EXPECT_NE(file.find("MusicVolume=9"), std::string::npos) << file;
    EXPECT_NE(file.find("LightingQuality=HIGH"), std::string::npos) << file;
    EXPECT_EQ(g_config.GetBool("HyperspaceFX"), true);
}

TEST_F(Options, ApplyKeepsWhatRowsWithoutValueLabelsStore) {
    // The table has no lists for these rows: the player could not set them.
    g_config.SetString("TerrainVisibility", "MAX");
    g_config.SetInt("PrimaryHatMode", 1);
    options_values_load();
    EXPECT_STREQ(options_value_text(row_of("TerrainVisibility")), "");
    options_values_apply();
    EXPECT_STREQ(g_config.GetString("TerrainVisibility"), "MAX");
    EXPECT_EQ(g_config.GetInt("PrimaryHatMode"), 1);
}

TEST_F(Options, CaptureTakesTheNextControlAndEscapeKeepsTheOldOne) {
    const std::string before = binding_blocks[0].entries[5].text;
    {
        KeyTapper escape(SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(options_capture_binding(0, 5));
    }
    EXPECT_EQ(binding_blocks[0].entries[5].text, before);
    {
        KeyTapper key(SDL_SCANCODE_K, KMOD_LSHIFT);
        EXPECT_TRUE(options_capture_binding(0, 5));
    }
    EXPECT_EQ(binding_blocks[0].entries[5].text, "SHIFT+K");
    binding_blocks[0].entries[5].text = before;
}

TEST_F(Options, FromTheStartScreenTheMouseChangesSettingsAndTheKeyboardABinding) {
    bitmap("ar21.bmp", 16, 16, 0x00ff00);
    bitmap("ar31.bmp", 16, 16, 0x00ff00);
    remount();
    test_support::installed_wiring wiring;
    static int sound_restarts;
    sound_restarts = 0;
    shell_seams.sound_shutdown = [] { ++sound_restarts; };
    shell_seams.sound_init = [] {};
    seam_ui_refresh_tick = run_pass_script_step;  // installation reset the seams: the script again
    int width = 0, height = 0;
    platform::window_client_size(&width, &height);

    // MusicVolume (row 3) up twice on the options page.
    script_click(364, 210);
    script_click(364, 210);
    // The controls page; Controller from mouse to gamepad; the gamepad's first binding taken from the keyboard.
    script_click(150, 700);
    script_click(518, 145);
    static std::unique_ptr<KeyTapper> tapper;
    pass_script().push_back([] {
        push_mouse(500, 255, true);
        // The capture starts while the button is down; it waits for it to be let go, then for a key.
        release_later(200, 500, 255);
        tapper = std::make_unique<KeyTapper>(SDL_SCANCODE_J);
    });
    pass_script().push_back([] { tapper.reset(); });
    script_click(420, 700);  // apply and save
    script_last_click(700, 700);  // done
    EXPECT_EQ(main_menu_choice(24), 3);
    EXPECT_TRUE(pass_script().empty());

    const std::string file = dir.read("game_configMP.ini");
    EXPECT_NE(file.find("MusicVolume=4"), std::string::npos) << file;
    EXPECT_NE(file.find("Controller=3"), std::string::npos) << file;
    EXPECT_NE(file.find("IncreaseThrust=J"), std::string::npos) << file;
    EXPECT_EQ(sound_restarts, 1);  // the music volume changed
    int w = 0, h = 0;
    platform::window_client_size(&w, &h);
    EXPECT_EQ(w, width);  // the resolution did not
    EXPECT_EQ(h, height);
    EXPECT_FALSE(fe_in_front_end);
}
