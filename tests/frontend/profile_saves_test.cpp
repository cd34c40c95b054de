// The labelled profile saves through the programs' own wiring: what a store
// writes, a restore that brings back the record, the message log and the
// world file byte for byte, the refusal of another version's save, the
// labels the screens list and the deletion of one profile's files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/pilot_setup.h"
#include "frontend/profile_saves.h"
#include "player/base_dir.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "shell/config/customized_config.h"
#include "shell/files/file_signature.h"
#include "shell/files/vfs.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/signed_file.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/session/restart.h"
#include "world/tables/data_tables.h"

namespace {

// The digits fill bytes 0 to 31 and the line end is byte 32, so the four-byte stamp takes bytes 33
// to 36 and the label begins at byte 37, written below as kStampAt + 4.
constexpr size_t kStampAt = 33;  // behind the 32 digits of the signature and its line end

// Each test starts with profile 0 in play, a pilot named Mara Quill and a two-entry message log,
// so a later change to any of them shows whether a restore took place.
class ProfileSaves : public ::testing::Test {
protected:
    // The tables go to disk before fs_init and the loads that read them, and the player record
    // exists before career_setup fills it in.
    void SetUp() override {
        test_support::write_table_set(dir.path());
        std::filesystem::create_directories(dir.path() / "save");
        base_dir_init();
        fs_init();
        g_config.BuildDefaults("game_configMP.ini");
        config_set_player_profile(0);
        save_slot_current = 0;  // a game of profile 0 runs: its world is saved
        shell_seams.assets_ini_load("assets.ini");
        g_player_state = player_state_create();
        career_setup(*g_player_state, 0);
        std::strcpy(g_player_state->name, "Mara Quill");
        // The length is passed because the text holds null characters: 8 bytes for the first entry
        // and 9 for the second make 17. Without it the string would end after "Day one".
        dir.write("save/player.log", std::string("Day one\0Launched\0", 17));
    }
    void TearDown() override {
        player_state_delete();
        pilot_setup_reset();
        save_slot_current = -1;
        game_data_free();
        asset_manager.Clear();
        fs_shutdown();
    }
    // Gives an empty string when no log was written, so it can be streamed into any failure
    // message.
    std::string fatal_log() const { return dir.exists("FatalError.log") ? dir.read("FatalError.log") : ""; }

    test_support::ScratchDir dir;
    // Built before SetUp runs, which already calls through shell_seams, and destroyed before the
    // directory declared above it.
    test_support::installed_wiring wiring;
};

}  // namespace

// Blanks go from a label's end only: a label typed to the field's 25
// characters keeps the blank after it and its time.
TEST_F(ProfileSaves, AStoredLabelLosesOnlyItsTrailingBlanks) {
    // The first label shows the cut as well: its first 25 characters, the blank and "01/02" make
    // the 31 that are stored.
    const struct {
        const char* label;
        const char* stored;
    } cases[] = {
        {"Before the jump to Vega 1 01/02/2450 10:00:00", "Before the jump to Vega 1 01/02"},
        {"Short   ", "Short"},
        {"Padded to the field's end  ", "Padded to the field's end"},
        {"  ", ""},
    };
    for (const auto& c : cases) {
        profile_store(4, c.label);
        const std::string file = dir.read("save/player0.sg4");
        // Stops the test unless the file reaches past the stamp and a 32-byte label, since the
        // next check reads at that offset.
        ASSERT_GT(file.size(), kStampAt + 4 + 32) << c.label;
        EXPECT_EQ(std::string(file.c_str() + kStampAt + 4), c.stored);
    }
}

TEST_F(ProfileSaves, AStoredSaveRestoresTheRecordTheLogAndTheWorldFile) {
    profile_store(3, "Before the jump to Vega 0123456789");
    ASSERT_TRUE(dir.exists("save/player0.sg3")) << fatal_log();
    const std::string file = dir.read("save/player0.sg3");
    uint32_t stamp = 0;
    // Copied bytewise because offset 33 is not aligned for a 32-bit value.
    std::memcpy(&stamp, file.data() + kStampAt, 4);
    EXPECT_EQ(stamp, kSaveDataSize);
    EXPECT_EQ(std::string(file.c_str() + kStampAt + 4), "Before the jump to Vega 0123456");  // 31 characters
    EXPECT_EQ(profile_save_list(0, false)[3].label, "Before the jump to Vega 0123456");
    // Taken after the store and before the files are overwritten, as the reference for the byte
    // comparison below.
    const std::string log = dir.read("save/player.log"), world = dir.read("save/player.sav");
    ASSERT_FALSE(world.empty());

    // The log, the world file and the name are all replaced, so each match after the restore must
    // come from the save.
    dir.write("save/player.log", std::string("Later\0", 6));
    dir.write("save/player.sav", "another world");
    std::strcpy(g_player_state->name, "Somebody Else");
    profile_changed = false;
    ASSERT_EQ(profile_restore(3), 0) << fatal_log();
    EXPECT_STREQ(g_player_state->name, "Mara Quill");
    EXPECT_EQ(dir.read("save/player.log"), log);
    EXPECT_EQ(dir.read("save/player.sav"), world);
    EXPECT_TRUE(profile_changed);
}

TEST_F(ProfileSaves, ASaveOfAnotherVersionIsRefusedWithTheGamesMessageAndChangesNothing) {
    profile_store(4, "Old build");
    std::string file = dir.read("save/player0.sg4");
    const uint32_t other = kSaveDataSize - 4;
    std::memcpy(file.data() + kStampAt, &other, 4);
    // Everything behind the old signature is signed again with the changed stamp, so the refusal
    // comes from the stamp and not from a signature that no longer fits.
    dir.write("save/player0.sg4", test_support::signed_bytes(file.substr(kStampAt), signature_salt()));
    const std::string log = dir.read("save/player.log"), world = dir.read("save/player.sav");
    // Had the refused save been loaded after all, the name would be back to Mara Quill.
    std::strcpy(g_player_state->name, "Somebody Else");

    EXPECT_EQ(profile_restore(4), 1);
    EXPECT_NE(fatal_log().find("Savegame authenticity verification failed"), std::string::npos);
    EXPECT_STREQ(g_player_state->name, "Somebody Else");
    EXPECT_EQ(dir.read("save/player.log"), log);
    EXPECT_EQ(dir.read("save/player.sav"), world);
    EXPECT_FALSE(profile_changed);
    // The lists show it as an empty save, and a restore cannot pick it.
    EXPECT_FALSE(profile_save_list(0, false)[4].selectable);
    // With true the list is the one for storing, where a save that cannot be restored may still be
    // overwritten.
    EXPECT_TRUE(profile_save_list(0, true)[4].selectable);
}

TEST_F(ProfileSaves, BlankAndEmptySavesAreSelectableOnlyForStoring) {
    profile_store(0, "<BLANK>");
    profile_store(1, "Kept");
    // A file of no bytes has neither stamp nor label, so slot 2 is listed under the new-profile
    // key.
    dir.write("save/player0.sg2", "");
    const auto restore = profile_save_list(0, false), store = profile_save_list(0, true);
    EXPECT_EQ(restore[0].label, "<BLANK>");
    EXPECT_FALSE(restore[0].selectable);
    EXPECT_TRUE(restore[1].selectable);
    EXPECT_FALSE(restore[2].selectable);
    EXPECT_EQ(restore[2].label, "ROSTER_NEWPROFILE");  // the key itself without a language table
    for (const profile_save_entry& e : store) EXPECT_TRUE(e.selectable);
}

TEST_F(ProfileSaves, DeletingAProfileRemovesItsFilesOnly) {
    // The names test the match: upper case still belongs to profile 1, while player10 and player1x
    // merely begin with the same characters.
    for (const char* name : {"player1.sgd", "player1.sg0", "player1.sg9", "PLAYER1.SG5", "player10.sgd", "player10.sg1",
                             "player2.sg1", "player1x.sg1"})
        dir.write(std::string("save/") + name, "x");
    // The result is -1 even though the four files of the profile are gone afterwards.
    EXPECT_EQ(profile_delete_files(1), -1);
    for (const char* gone : {"player1.sgd", "player1.sg0", "player1.sg9", "PLAYER1.SG5"})
        EXPECT_FALSE(dir.exists(std::string("save/") + gone)) << gone;
    for (const char* kept : {"player10.sgd", "player10.sg1", "player2.sg1", "player1x.sg1"})
        EXPECT_TRUE(dir.exists(std::string("save/") + kept)) << kept;
}
