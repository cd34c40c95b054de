// The single-player program's profile screen through the programs' own
// wiring: opened by the dispatcher in restore mode, profiles and saves
// picked with the mouse, restore and delete confirmed on the prompt, and a
// save that changed after it was listed refused.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "frontend/pilot_setup.h"
#include "frontend/profile_saves.h"
#include "frontend/profile_screen.h"
#include "player/base_dir.h"
#include "player/career/new_career.h"
#include "player/save/player_record_save.h"
#include "player/save/save_slot.h"
#include "shell/files/file_signature.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/signed_file.h"
#include "tests/support/writers/table_writers.h"
#include "world/session/restart.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace {

constexpr size_t kStampAt = 33;  // behind the signature's 32 digits and its line end
// Centres of the screen's places: profile and save rows, the buttons, the prompt's YES.
constexpr int kRowX = 82 + 180, kSaveX = 512 + 180;
int row_y(int row) { return 160 + 45 * row + 18; }
constexpr int kButtonY = 690 + 20, kDeleteX = 84 + 40, kRestoreX = 194 + 40, kCancelX = 304 + 40;
constexpr int kYesX = (1024 - 360) / 2 + 270, kYesY = (768 - 160) / 2 + 80;

// A step that stays first in the script until the condition holds (at most 20 s).
void wait_passes_until(bool (*condition)()) {
    struct waiter {
        bool (*condition)();
        uint32_t limit;
        void operator()() const {
            if (!condition() && SDL_GetTicks() < limit) pass_script().push_front(*this);
        }
    };
    pass_script().push_back([condition] { pass_script().push_front(waiter{condition, SDL_GetTicks() + 20000}); });
}

class ProfileScreen : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        test_support::write_table_set(dir.path());
        std::filesystem::create_directories(dir.path() / "save");
        bitmap("blnkbut.bmp", 360, 36, 0x284878);
        bitmap("prompt.bmp", 360, 160, 0x202020);
        for (int b = 0; b < 4; ++b)
            for (int s = 0; s < 2; ++s)
                bitmap("srb" + std::to_string(b) + std::to_string(s) + ".bmp", 80, 40, s ? 0x00ff00 : 0x404040);
        remount();
        base_dir_init();
        g_config.BuildDefaults("game_config.ini");
        save_slot_current = 0;
        ASSERT_EQ(assets_ini_load("assets.ini"), 0);
        // Profile 1: a pilot with its slot, and profile 10's files beside it.
        make_pilot(1, "Ilse Marr");
        dir.write("save/player.log", std::string("Day one\0", 8));
        ASSERT_EQ(savegame_write(1), 0);
        for (const char* copy : {"player10.sgd", "player10.sg1"})
            std::filesystem::copy_file(dir.path() / "save/player1.sgd", dir.path() / "save" / copy);
        // Profile 0: a pilot with its slot and a labelled save 3 holding a later log.
        make_pilot(0, "Mara Quill");
        ASSERT_EQ(savegame_write(0), 0);
        dir.write("save/player.log", std::string("Day one\0Launched\0", 17));
        profile_store(3, "Before the jump");
        stored_log = dir.read("save/player.log");
        stored_world = dir.read("save/player.sav");
        player_state_delete();
        // The live files differ from every slot's.
        dir.write("save/player.log", std::string("Elsewhere\0", 10));
        dir.write("save/player.sav", "another world");
        config_set_player_profile(1);
        wiring.emplace();
        install_single_player();
        seam_ui_refresh_tick = run_pass_script_step;
    }
    void TearDown() override {
        wiring.reset();
        save_slot_current = -1;
        pilot_setup_reset();
        asset_manager.Clear();
        game_data_free();
        FrontEnd::TearDown();
    }
    void make_pilot(int profile, const char* name) {
        player_state_delete();
        config_set_player_profile(profile);
        g_player_state = player_state_create();
        career_setup(*g_player_state, static_cast<int16_t>(profile));
        std::strcpy(g_player_state->name, name);
    }
    std::string fatal_log() const { return dir.exists("FatalError.log") ? dir.read("FatalError.log") : ""; }

    std::optional<test_support::installed_wiring> wiring;
    std::string stored_log, stored_world;
};

}  // namespace

TEST_F(ProfileScreen, RestoringAChosenSaveBringsBackItsPilotLogAndWorld) {
    script_click(kRowX, row_y(0));
    script_click(kSaveX, row_y(3));
    script_click(kRestoreX, kButtonY);
    script_last_click(kYesX, kYesY);
    screen_id = 20;
    EXPECT_EQ(RunFrontEnd(26), 20) << fatal_log();
    EXPECT_TRUE(pass_script().empty());
    // Profiles with a game are listed; those without one are not offered.
    EXPECT_EQ(profile_row(0), kProfileWithGame);
    EXPECT_EQ(profile_row(1), kProfileWithGame);
    EXPECT_EQ(profile_row(2), kProfileHidden);
    EXPECT_EQ(profile_row(9), kProfileHidden);

    EXPECT_EQ(g_config.GetPlayerProfile(), 0);
    ASSERT_NE(g_player_state, nullptr);
    EXPECT_STREQ(g_player_state->name, "Mara Quill");
    EXPECT_EQ(dir.read("save/player.sav"), stored_world);
    const std::string log = dir.read("save/player.log");
    EXPECT_EQ(log.substr(0, stored_log.size()), stored_log);  // then the restore's own entry
    EXPECT_NE(log.find("Restore Profile... 0"), std::string::npos);
    // The running game went back into its slot before the profile changed.
    EXPECT_TRUE(dir.exists("save/player1.sgd"));
}

TEST_F(ProfileScreen, DeletingTheConfiguredProfileRemovesItsFilesOnly) {
    static int profile_after_delete = -1, row_after_delete = -1;
    profile_after_delete = row_after_delete = -1;
    script_click(kRowX, row_y(1));
    script_click(kDeleteX, kButtonY);
    script_click(kYesX, kYesY);
    wait_passes_until([] { return profile_row(1) == kProfileHidden; });
    pass_script().push_back([] {
        profile_after_delete = g_config.GetPlayerProfile();
        row_after_delete = profile_row(1);
    });
    script_last_click(kCancelX, kButtonY);
    screen_id = 20;
    RunFrontEnd(26);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_EQ(profile_after_delete, kNoProfile);
    EXPECT_EQ(row_after_delete, kProfileHidden);
    for (const char* gone : {"player1.sgd"}) EXPECT_FALSE(dir.exists(std::string("save/") + gone)) << gone;
    for (const char* kept : {"player10.sgd", "player10.sg1", "player0.sgd", "player0.sg3"})
        EXPECT_TRUE(dir.exists(std::string("save/") + kept)) << kept;
    EXPECT_EQ(session_result, 2);  // cancel: back to the start screen
}

TEST_F(ProfileScreen, ASaveWhoseStampChangedAfterListingIsRefusedAndNothingChanges) {
    static std::string log_after, world_after;
    static int profile_after = -1;
    static bool player_after = true;
    log_after.clear(), world_after.clear();
    script_click(kRowX, row_y(0));
    script_click(kSaveX, row_y(3));
    // Another version's save put in its place while the screen shows it.
    pass_script().push_back([this] {
        std::string file = dir.read("save/player0.sg3");
        const uint32_t other = kSaveDataSize - 4;
        std::memcpy(file.data() + kStampAt, &other, 4);
        dir.write("save/player0.sg3", test_support::signed_bytes(file.substr(kStampAt), signature_salt()));
    });
    script_click(kRestoreX, kButtonY);
    script_click(kYesX, kYesY);
    wait_passes_until([] { return std::filesystem::exists("FatalError.log"); });
    pass_script().push_back([this] {
        log_after = dir.read("save/player.log");
        world_after = dir.read("save/player.sav");
        profile_after = g_config.GetPlayerProfile();
        player_after = g_player_state != nullptr;
    });
    script_last_click(kCancelX, kButtonY);
    screen_id = 20;
    RunFrontEnd(26);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_NE(fatal_log().find("Savegame authenticity verification failed"), std::string::npos);
    EXPECT_EQ(log_after, std::string("Elsewhere\0", 10));
    EXPECT_EQ(world_after, "another world");
    EXPECT_EQ(profile_after, 1);
    EXPECT_FALSE(player_after);
}
