// The game side of the front end and the configuration defaults: profile
// changes on the way back to flight, the profile save, the pilot screen from
// the game, the configuration file made from the defaults, the portrait.
#include "frontend/config_defaults.h"
#include "shell/debug_log.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

// Follows the player between the front end and flight, with the world and slot saves replaced by
// counters so that a test can tell whether a save ran and how often. The fixture builds the
// configuration file in the scratch directory before each of its tests. The tests on the default
// file and the portrait use the plain FrontEnd fixture, because the first needs a directory with
// no configuration file yet.
int g_world_saves = 0;
int g_slot_saves = 0;

class GameSide : public FrontEnd {
protected:
    void SetUp() override {
        // Comes first because it resets the front-end seams and mounts the scratch directory; the
        // counters and the file are set up on top of that.
        FrontEnd::SetUp();
        g_world_saves = g_slot_saves = 0;
        seam_world_save = [] { ++g_world_saves; };
        seam_savegame_save_current = [] { ++g_slot_saves; };
        g_config.BuildDefaults("game_configMP.ini");
    }
};

}  // namespace

TEST_F(GameSide, ReturnToFlightAfterAProfileChangeSavesOnce) {
    debug_log_reset_for_tests();
    debug_log_open();
    // 0x2001 is 0x2000 with the exit option 1. The first dispatch saves and leaves just the 1, in
    // memory and in the file, and the second adds no save.
    g_config.SetExitOption(0x2001);
    screen_id = 20;
    fe_entered = true;
    EXPECT_EQ(front_end_dispatch(), 0);
    EXPECT_EQ(front_end_dispatch(), 0);
    EXPECT_EQ(g_world_saves, 1);
    EXPECT_EQ(g_config.GetExitOption(), 1);
    EXPECT_NE(dir.read("game_configMP.ini").find("ExitOption=1"), std::string::npos);
    debug_log_close();
    std::string log;
    for (const char* name : {"server_debug.log", "client_debug.log"})
        if (dir.exists(name)) log += dir.read(name);
    EXPECT_NE(log.find("PLAYER CHANGED TO 0\n"), std::string::npos) << log;
    EXPECT_EQ(fe_last_screen, 20);
}

TEST_F(GameSide, ProfileSaveSkipsInstantActionAndSavesOtherwise) {
    g_player_state = player_state_create();
    // SetUp has already made this file, so it is removed; otherwise finding it later would say
    // nothing about profile_save.
    std::filesystem::remove(dir.path() / "game_configMP.ini");
    g_player_state->mode = 2;
    profile_save(false);
    EXPECT_EQ(g_slot_saves, 0);
    EXPECT_FALSE(dir.exists("game_configMP.ini"));
    g_player_state->mode = 0;
    profile_save(false);
    EXPECT_EQ(g_slot_saves, 1);
    EXPECT_TRUE(dir.exists("game_configMP.ini"));
}

TEST_F(GameSide, PilotScreenFromTheGameWithoutAPilotQuits) {
    g_player_state = player_state_create();
    // The stub leaves g_player_state alone, so the null pointer below shows that
    // front_end_from_game itself drops the old pilot. Both stubs return 0: what decides between
    // quitting and going on is whether a pilot exists afterwards.
    seam_screen_profiles = [](int) { return 0; };  // the player chose no pilot
    front_end_from_game(true);
    EXPECT_EQ(g_player_state, nullptr);
    EXPECT_EQ(screen_id, 99);
    EXPECT_EQ(next_screen_id, 99);
    seam_screen_profiles = [](int) {
        g_player_state = player_state_create();
        return 0;
    };
    front_end_from_game(true);
    EXPECT_EQ(screen_id, 20);
}

TEST_F(GameSide, UnknownScreensEndTheSessionWithQuit) {
    screen_id = 55;
    EXPECT_EQ(front_end_dispatch(), 1);
    EXPECT_EQ(screen_id, 99);
}

TEST_F(FrontEnd, MissingConfigurationFileIsMadeFromTheDefaults) {
    ASSERT_FALSE(dir.exists("game_config.ini"));
    g_config.BuildDefaults("game_config.ini");
    const std::string file = dir.read("game_config.ini");
    for (const char* line : {"SoundFXVolume=8", "MusicVolume=2", "Resolution=1024x768", "Controller=2",
                             "MPAssetName=MIRREL", "[Screens]", "Logistix=ALT+L", "Screenshot=CTRL+G"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    int rows = 0, bindings = 0;
    config_default_rows(&rows);
    config_binding_rows(&bindings);
    EXPECT_EQ(bindings, 73 + 12);  // and the front end's screen commands
}

TEST_F(FrontEnd, PortraitIsTheFirstPictureOfExactly128Pixels) {
    auto picture = [&](const char* name, int side) {
        std::vector<uint8_t> rgba(size_t(side) * side * 4, 0x80);
        // "player_img." is 11 characters long, so index 11 is the first letter of the extension
        // and picks the TGA or BMP writer.
        dir.write(name, name[11] == 't' ? test_support::tga_file(side, side, rgba) : test_support::bmp_file(side, side, rgba));
    };
    picture("player_img.tga", 64);
    picture("player_img.bmp", 128);
    remount();
    player_image_file();
    ASSERT_NE(g_config.PortraitFile(), nullptr);
    EXPECT_STREQ(g_config.PortraitFile(), "player_img.bmp");
    std::filesystem::remove(dir.path() / "player_img.bmp");
    remount();
    player_image_file();
    // Only the 64-pixel picture is left; the name found earlier must be cleared, not kept.
    EXPECT_EQ(g_config.PortraitFile(), nullptr);
}
