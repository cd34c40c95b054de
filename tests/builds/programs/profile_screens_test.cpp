// The single-player program's profile screen as a player meets it: the
// start screen's PILOTS lists the profiles, a profile and one of its saves
// are picked with the mouse and the restore confirmed on the prompt, and the
// stored pilot flies with its message log and world file; deleting a profile
// takes its files only.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "frontend/profile_saves.h"
#include "player/base_dir.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "player/save/save_slot.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"
#include "shell/seams.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_career.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"
#include "world/session/restart.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

constexpr size_t kStampAt = 33;  // behind the signature's 32 digits and its line end

// The screen's places (1024 x 768): profile rows at x 82, saves at x 512,
// 45 apart from y 160; the buttons at y 690; the prompt's YES.
screen_rect profile_row(int row) { return {82, 160 + 45 * row, 360, 36}; }
screen_rect save_row(int row) { return {512, 160 + 45 * row, 360, 36}; }
constexpr int kButtonY = 690 + 20, kDeleteX = 84 + 40, kRestoreX = 194 + 40;
constexpr int kYesX = (1024 - 360) / 2 + 270, kYesY = (768 - 160) / 2 + 80;

class ProfileScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());
        std::filesystem::create_directories(dir.path() / "save");
        write_profiles();
    }

    // Written by the game's own save code: profile 1 (the configured one)
    // and a copy of its slot as profile 10's; profile 0 flying the demo
    // scenario, with its slot and a labelled save 3 of a later log.
    void write_profiles() {
        test_support::installed_wiring wiring;
        base_dir_init();
        fs_init();
        g_config.BuildDefaults("game_config.ini");
        shell_seams.assets_ini_load("assets.ini");
        make_pilot(1, "Ilse Marr");
        dir.write("save/player.log", std::string("Day one\0", 8));
        ASSERT_EQ(savegame_write(1), 0);
        for (const char* copy : {"player10.sgd", "player10.sg1"})
            std::filesystem::copy_file(dir.path() / "save/player1.sgd", dir.path() / "save" / copy);
        make_pilot(0, "Mara Quill");
        ASSERT_EQ(savegame_write(0), 0);
        dir.write("save/player.log", std::string("Day one\0Launched\0", 17));
        profile_store(3, "Before the jump to Vega 0123456789");
        stored_log = dir.read("save/player.log");
        stored_world = dir.exists("save/player.sav") ? dir.read("save/player.sav") : "";
        player_state_delete();
        dir.write("save/player.log", std::string("Elsewhere\0", 10));
        config_set_player_profile(1);
        g_config.Save();
        game_data_free();
        asset_manager.Clear();
        fs_shutdown();
    }
    static void make_pilot(int profile, const char* name) {
        player_state_delete();
        config_set_player_profile(profile);
        g_player_state = player_state_create();
        player_state& p = *g_player_state;
        test_support::set_demo_carrier_career(p, static_cast<int16_t>(profile));
        std::strcpy(p.name, name);
        p.saved_screen = 20;
    }

    // The single-player program up to its profile screen in restore mode.
    void open_profiles() {
        game.emplace(TALVOR_PATH, std::vector<std::string>{"-w", "-nms"}, dir.path());
        window = display.wait_for_window("talvor");
        ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
        area = display.window_rect(window);
        display.focus(window);
        const screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
        const auto start_screen = [&](const screen_image& s) { return s.lit_pixels(version) > 0; };
        ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "the start screen never showed";
        const test_support::DemoMenuEntry& pilots = test_support::kDemoMenuEntries[2];
        click_at((pilots.x1 + pilots.x2) / 2, (pilots.y1 + pilots.y2) / 2);
        const auto listed = [&](const screen_image& s) { return name_pixels(s, profile_row(0)) > 30; };
        const screen_image list = display.grab_until(listed);
        ASSERT_TRUE(listed(list)) << leftovers();
        // Profile 1 is listed too, the profiles without a game show no text.
        EXPECT_GT(name_pixels(list, profile_row(1)), 30);
        EXPECT_EQ(name_pixels(list, profile_row(2)), 0);
    }

    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    // The grey text on a row (the blurred start screen behind the page is bluish).
    int name_pixels(const screen_image& s, screen_rect r) const {
        const screen_rect a = on_screen(r);
        int n = 0;
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x; x < a.x + a.width; ++x) {
                const int red = int(s.at(x, y) >> 16 & 0xff), green = int(s.at(x, y) >> 8 & 0xff),
                          blue = int(s.at(x, y) & 0xff);
                if (std::min({red, green, blue}) > 120 && std::max({red, green, blue}) - std::min({red, green, blue}) < 30)
                    ++n;
            }
        return n;
    }
    // The longest run of black along a line of the rectangle (the page and
    // the blurred screen behind it are blue-grey, never black).
    int longest_black_run(const screen_image& s, screen_rect r) const {
        const screen_rect a = on_screen(r);
        int longest = 0;
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x, run = 0; x < a.x + a.width; ++x) {
                const bool black = (s.at(x, y) >> 16 & 0xff) < 5 && (s.at(x, y) >> 8 & 0xff) < 14;
                run = black ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        return longest;
    }
    void click_at(int x, int y) {
        display.short_click(area.x + x, area.y + y);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // YES again while the prompt stays on its page: a loaded machine's slow
    // frame may miss a click (a restore leaves the pages for flight, whose
    // HUD may be green where the prompt stood).
    bool prompt_shown(const screen_image& s) const {
        return s.green_text_pixels(on_screen({(1024 - 360) / 2, (768 - 160) / 2, 360, 40})) > 30;
    }
    void confirm_prompt() {
        const auto prompt = [&](const screen_image& s) { return prompt_shown(s); };
        ASSERT_TRUE(prompt(display.grab_until(prompt))) << "no prompt\n" << leftovers();
        const auto gone = [&](const screen_image& s) {
            return !prompt(s) || !test_support::shows_page_background(s, area);
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            click_at(kYesX, kYesY);
            if (gone(display.grab_until(gone, 10000))) return;
        }
    }
    bool wait_until(const std::function<bool()>& done, int limit_ms = 30000) {
        for (int waited = 0; !done() && waited < limit_ms; waited += 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return done();
    }
    std::string leftovers() const {
        std::string text = dir.read("program_output.txt");
        for (const char* file : {"FatalError.log", "save/player.log"})
            if (dir.exists(file)) text += std::string("\n--- ") + file + "\n" + dir.read(file);
        return text;
    }

    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> game;
    std::string window;
    screen_rect area;
    std::string stored_log, stored_world;
};

TEST_F(ProfileScreens, RestoringAStoredSaveFliesItsPilotWithItsLog) {
    // The save as stored: the stamp behind the signature and the label cut to 31 characters.
    const std::string file = dir.read("save/player0.sg3");
    uint32_t stamp = 0;
    std::memcpy(&stamp, file.data() + kStampAt, 4);
    EXPECT_EQ(stamp, kSaveDataSize);
    EXPECT_EQ(std::string(file.c_str() + kStampAt + 4), "Before the jump to Vega 0123456");

    open_profiles();
    click_at(82 + 180, 160 + 18);
    // Its saves: only save 3 holds a game and shows its label; the others
    // are printed in black, out of reach.
    const auto saves = [&](const screen_image& s) { return name_pixels(s, save_row(3)) > 30; };
    const screen_image list = display.grab_until(saves);
    ASSERT_TRUE(saves(list)) << leftovers();
    test_support::keep_screen(list, "profiles_saves.png");
    EXPECT_EQ(name_pixels(list, save_row(2)), 0);
    // Their black labels stand on the page, not on boxes of black: no row
    // holds a bar, a long run of black across a line.
    for (int row : {0, 2, 9}) EXPECT_LT(longest_black_run(list, save_row(row)), 20) << "save " << row << " is a bar";
    // The names on the profiles' buttons and the stored save's label on its
    // own stand on the button's blue, not on a black box of their own.
    for (int row : {0, 1}) EXPECT_LT(longest_black_run(list, profile_row(row)), 20) << "profile " << row << "'s name is boxed";
    EXPECT_LT(longest_black_run(list, save_row(3)), 20) << "the stored save's label is boxed";
    click_at(512 + 180, 160 + 45 * 3 + 18);
    click_at(kRestoreX, kButtonY);
    confirm_prompt();

    ASSERT_TRUE(wait_until([&] {
        return dir.exists("save/player.log") && dir.read("save/player.log").find("Restore Profile... 0") != std::string::npos;
    })) << leftovers();
    // The save held no world file: none is left in place.
    EXPECT_TRUE(stored_world.empty());
    EXPECT_FALSE(dir.exists("save/player.sav"));
    const std::string log = dir.read("save/player.log");
    EXPECT_EQ(log.substr(0, stored_log.size()), stored_log);
    // Flight replaces the whole page and no page background fills the window
    // any more; loading the scenario's world may take a while on a busy machine.
    const auto in_flight = [&](const screen_image& s) {
        return s.differing_pixels(list, area) * 2 > area.width * area.height &&
               !test_support::shows_page_background(s, area);
    };
    EXPECT_TRUE(in_flight(display.grab_until(in_flight, 90000))) << "still a front-end page\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
    EXPECT_NE(dir.read("game_config.ini").find("\nPlayerProfile=0"), std::string::npos);
}

TEST_F(ProfileScreens, DeletingAProfileTakesItsFilesOnly) {
    open_profiles();
    // Profile 1's row, then DELETE, again while no prompt shows: a loaded
    // machine's slow frame may lose the row's click, and DELETE then finds
    // no profile picked.
    const auto prompt = [&](const screen_image& s) { return prompt_shown(s); };
    display.act_until(
        [&] {
            click_at(82 + 180, 160 + 45 + 18);
            click_at(kDeleteX, kButtonY);
        },
        prompt, 15000);
    confirm_prompt();
    ASSERT_TRUE(wait_until([&] { return !dir.exists("save/player1.sgd"); })) << leftovers();
    // The configured profile was deleted: none is configured.
    EXPECT_TRUE(wait_until([&] { return dir.read("game_config.ini").find("\nPlayerProfile=99") != std::string::npos; }));
    for (const char* kept : {"player10.sgd", "player10.sg1", "player0.sgd", "player0.sg3"})
        EXPECT_TRUE(dir.exists(std::string("save/") + kept)) << kept;
    // The list again, without profile 1.
    const auto relisted = [&](const screen_image& s) { return name_pixels(s, profile_row(1)) == 0; };
    EXPECT_TRUE(relisted(display.grab_until(relisted)));
    EXPECT_GT(name_pixels(display.grab(), profile_row(0)), 30);
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

}  // namespace
