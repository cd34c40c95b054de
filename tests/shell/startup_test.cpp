/*
 * Drives start, shutdown, the main menu and the outer game loop through shell_seams, a global
 * table of hooks. A test puts lambdas without captures into the hooks it wants to watch; these
 * record into static variables, and the test then checks those records, the files left in a
 * scratch directory or the text of server_debug.log. The Startup fixture clears the table and the
 * run mode before a test and puts them back after it. Tests that go through init() or run_game()
 * call fs_shutdown() themselves, as the fixture does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/language_writer.h"
#include "tests/support/scratch_dir.h"

using test_support::ScratchDir;

namespace {

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Keeps the process-wide state of one test from reaching the next. The scratch directory is a
// member, so it outlives TearDown and is still there when the log is reset.
class Startup : public testing::Test {
protected:
    void SetUp() override {
        // The copy has to be taken before the table is cleared, or TearDown would put back an
        // empty one.
        saved_ = shell_seams;
        shell_seams = shell_seams_t{};
        run_mode_reset();
        debug_log_reset_for_tests();
    }
    void TearDown() override {
        debug_log_reset_for_tests();
        shell_seams = saved_;
        run_mode_reset();
        // game_shutdown remembers that it has run. Without this reset a shutdown in a later test
        // would skip most of its steps.
        game_shutdown_reset_for_tests();
    }
    ScratchDir dir;
    shell_seams_t saved_;
};

}  // namespace

TEST_F(Startup, InitRunsItsStepsInOrderAndNamesTheMissingSubsystems) {
    g_config.BuildDefaults("game_configMP.ini");
    // Static, so that lambdas without captures can reach it. It is cleared by hand because a
    // static keeps its content when the test is repeated in one process. One list shared by three
    // hooks also shows their order relative to each other.
    static std::vector<std::string> calls;
    calls.clear();
    shell_seams.class_load = [](const char* f) { calls.push_back(f); };
    shell_seams.connect_load = [](const char* f) { calls.push_back(f); };
    shell_seams.sound_init = [] { calls.push_back("sound"); };
    // A server with no local player, though with a console device: the device alone must not bring
    // in the interface steps checked at the end.
    server_mode = true;
    local_player = false;
    console_device = true;
    debug_log_open();
    init();
    fs_shutdown();
    // Closed before it is read, so that the file holds every line written.
    debug_log_close();
    EXPECT_EQ(calls, (std::vector<std::string>{"objclass.dat", "connect.dat", "sound"}));

    const std::string log = dir.read("server_debug.log");
    const char* order[] = {"FSMgr loaded ok\n", "assets.ini parsed ok\n", "objclass.dat loaded ok\n",
                           "objdefs.dat loaded ok\n", "classes verified ok\n", "connect.dat loaded ok\n",
                           "randomising\n", "Misc allocations\n", "Setup sin() table\n", "System files loaded ok\n",
                           "Race/Caste alliances loaded ok\n", "WindowResize()\n", "palette_load()\n",
                           "Initialize Commlink\n", "Initializing PTE4\n", "sound_init()\n", "keyboard_open()\n",
                           "Initialize stars\n", "Initialize planet\n", "control_open()\n", "init() completed\n"};
    // Each search starts where the last line was found, so a line that is present but too early
    // counts as not found. The assertion ends the test at the first gap, and the trace names the
    // line.
    size_t at = 0;
    for (const char* line : order) {
        SCOPED_TRACE(line);
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    // A hook left empty is reported in the log as "not built" and init() still runs to its end.
    // class_load was given a hook above, so it must not be reported.
    EXPECT_NE(log.find("objdefs_load: not built\n"), std::string::npos);
    EXPECT_NE(log.find("graphics_kernel_init: not built\n"), std::string::npos);
    EXPECT_EQ(log.find("class_load: not built"), std::string::npos);
    // No local player, no console interface: those steps are skipped, not missing.
    EXPECT_EQ(log.find("Allocate mtd states"), std::string::npos);
    EXPECT_EQ(log.find("Initialize interface"), std::string::npos);

    int missing = 0;
    const char* const* names = shell_seams_missing(&missing);
    EXPECT_GT(missing, 0);
    EXPECT_STREQ(names[0], "base_dir_init");
}

TEST_F(Startup, GameShutdownRunsOnceAndDeletesTemporarySaves) {
    server_mode = true;
    debug_log_open();
    dir.write("save/player.sav", "x");
    dir.write("save/player.log", "x");
    dir.write("save/player0.sg0", "x");
    // Set to zero apart from the definition, since a static is initialised just once per process.
    static int sound_off;
    sound_off = 0;
    shell_seams.sound_shutdown = [] { ++sound_off; };
    static int cockpit_releases;
    cockpit_releases = 0;
    shell_seams.graphics_device = [] { return true; };
    shell_seams.cockpit_release = [] { ++cockpit_releases; };
    game_shutdown();
    // Read before the log is opened again, because opening empties the file.
    EXPECT_EQ(count_of(dir.read("server_debug.log"), "-- Game shutting down --\n"), 1u);
    debug_log_open();  // reopened empty: the second call must not write again
    game_shutdown();
    debug_log_close();
    EXPECT_EQ(sound_off, 1);
    EXPECT_EQ(cockpit_releases, 2);  // the one step that runs again
    EXPECT_FALSE(dir.exists("save/player.sav"));
    EXPECT_FALSE(dir.exists("save/player.log"));
    EXPECT_TRUE(dir.exists("save/player0.sg0"));
    EXPECT_EQ(count_of(dir.read("server_debug.log"), "-- Game shutting down --"), 0u);
}

TEST_F(Startup, ConnectAddressIsSavedInTheClientConfiguration) {
    // The quotes keep the password one argument and are stripped from it. With -c the settings go
    // to game_config.ini, and the other configuration file must not appear as a side effect.
    program_configure("-c +connect host:2400 +password \"two words\"");
    EXPECT_STREQ(config_file_name, "game_config.ini");
    EXPECT_FALSE(dir.exists("game_configMP.ini"));
    // Read back from disk, which shows that the address was written out and not just held in
    // memory.
    const std::string ini = dir.read("game_config.ini");
    EXPECT_NE(ini.find("MPLastServerAddress=host:2400"), std::string::npos) << ini;
    EXPECT_STREQ(connect_password, "two words");

    // A local game opens the other file and leaves the address alone.
    program_configure("-w");
    EXPECT_STREQ(config_file_name, "game_configMP.ini");
    EXPECT_TRUE(dir.exists("game_configMP.ini"));
    EXPECT_EQ(dir.read("game_configMP.ini").find("host:2400"), std::string::npos);
}

TEST_F(Startup, OldFatalErrorLogIsDeletedAndTheWindowSizeComesFromResolution) {
    dir.write("FatalError.log", "old");
    dir.write("game_configMP.ini", "[config]\nResolution=800x600\n");
    program_configure("");
    EXPECT_FALSE(dir.exists("FatalError.log"));
    struct size_case {
        const char* text;
        int width, height;
    };
    // Either case of the separator is taken. An empty text, a word, a width without a height and
    // negative numbers all fall back to 1024x768.
    const size_case cases[] = {{"800x600", 800, 600}, {"1280X720", 1280, 720}, {"", 1024, 768},
                               {"junk", 1024, 768}, {"640", 1024, 768}, {"-5x-5", 1024, 768}};
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.text);
        g_config.SetString("Resolution", c.text);
        // Zero is no expected result, so a size that is left unset fails the check.
        int w = 0, h = 0;
        program_window_size(&w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(StartScreen, ZonesScaleToTheScreenAndChoicesIgnoreModifiers) {
    struct hit_case {
        int x, y, w, h;
        bool wide;
        int zone;
    };
    // Points are scaled to a 640x480 layout before the lookup: (1100, 720) on 1280x960 halves to
    // (550, 360), the point of the first row, and gives the same zone 49. The neighbour at x = 549
    // is already outside. The bottom edge of that zone lies between y = 375 and y = 377.
    const hit_case hits[] = {
        {550, 360, 640, 480, false, 49}, {639, 375, 640, 480, false, 49}, {549, 360, 640, 480, false, 0},
        {600, 400, 640, 480, false, 31}, {1100, 720, 1280, 960, false, 49}, {1200, 500, 1280, 720, true, 49},
        {1279, 700, 1280, 720, true, 16}, {10, 10, 1024, 768, false, 0}, {600, 377, 640, 480, false, 0},
    };
    for (const hit_case& c : hits) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(main_menu_zone_hit(c.x, c.y, c.w, c.h, c.wide), c.zone);
    }
    // Modifiers add whole hundreds to a code, so 149 chooses the same as 49. Zones from the table
    // above serve as codes here: 16 gives 1, 49 gives 2, and 431, which is 31 with 400 added,
    // gives 4.
    const int choices[][2] = {{1, 1}, {16, 1}, {18, 1}, {149, 2}, {49, 2}, {24, 3}, {50, 0}, {2, 0}, {431, 4}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(main_menu_choice(c[0]), c[1]);
    }
    EXPECT_EQ(next_screen_id, kScreenProfiles);
}

TEST_F(Startup, ResumeHonoursThePilotsStatusAndOptionsAreApplied) {
    g_config.BuildDefaults("game_configMP.ini");
    static int status;
    static std::vector<std::string> log;
    static std::vector<int> applied;
    log.clear();
    applied.clear();
    shell_seams.player_status = [] { return status; };
    shell_seams.player_log_write = [](const char* title, const char* text) { log.push_back(std::string(title) + ": " + text); };
    shell_seams.options_apply = [](int how) { applied.push_back(how); };
    struct resume_case {
        int status, result, next_screen;
        size_t log_lines;
    };
    // -1: no player object, nothing to write the line to.
    const resume_case cases[] = {{-1, 4, kScreenInFlight, 0}, {0, 4, kScreenInFlight, 1}, {1, 4, kScreenInFlight, 1},
                                 {2, 2, 0, 1}, {5, 2, 0, 1}, {6, 4, kScreenInFlight, 1}};
    for (const resume_case& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        log.clear();
        // Both start at values that the choice has to change, so nothing left by the previous case
        // can pass for a result.
        next_screen_id = 0;
        start_screen_flag = 1;
        EXPECT_EQ(main_menu_choice(119), c.result);  // Shift+R
        EXPECT_EQ(next_screen_id, c.next_screen);
        EXPECT_EQ(start_screen_flag, 0);
        EXPECT_EQ(log.size(), c.log_lines);
    }
    // The last case has status 6, so the 0 at the end of the line is not the pilot's status.
    EXPECT_EQ(log.back(), "System: Resume Profile... 0");

    // The opposite of resuming: the options choice raises the flag, so it starts lowered.
    start_screen_flag = 0;
    EXPECT_EQ(main_menu_choice(24), 3);
    EXPECT_EQ(applied, std::vector<int>{1});
    EXPECT_EQ(start_screen_flag, 1);
}

TEST_F(Startup, EveryPassOfTheOuterLoopSetsTheDeviceOptions) {
    test_support::LanguageWriter().entry("HELLO", "Hello").write(dir.path() / "LANGUAGE.LNG");
    g_config.BuildDefaults("game_configMP.ini");
    static int options, menus;
    options = menus = 0;
    shell_seams.graphics_device = [] { return true; };
    shell_seams.device_session_options = [] { ++options; };
    // Two visits to the menu make two passes of the loop, hence the two calls of the options hook
    // expected below.
    shell_seams.main_menu = [] { return ++menus == 1 ? 2 : 1; };  // a new game, then quit
    shell_seams.front_end_dispatch = [] { return 2; };             // the new game goes back to the menu
    run_game();
    fs_shutdown();
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(options, 2);
}

TEST_F(Startup, SessionIsSavedUnlessLeftWithoutSavingOrTheCareerIsOver) {
    test_support::LanguageWriter().entry("HELLO", "Hello").write(dir.path() / "LANGUAGE.LNG");
    g_config.BuildDefaults("game_configMP.ini");
    struct save_case {
        int session_result, career;
        bool player, client, saved;
    };
    // The first row is the one that saves. Each row after it changes a single value: the session
    // result, the career state, the player object or the client flag, and each change alone must
    // stop the save.
    const save_case cases[] = {{1, 0, true, false, true},  {3, 0, true, false, false}, {1, 2, true, false, false},
                               {1, 0, false, false, false}, {1, 0, true, true, false}};
    static int saves, menus, result, career;
    static bool player;
    for (const save_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.session_result << " " << c.career << " " << c.player << c.client);
        // Clears the record of an earlier shutdown, so that each case starts alike.
        game_shutdown_reset_for_tests();
        saves = menus = 0;
        // The hooks cannot capture the loop variable, so the case is copied into statics that they
        // read.
        result = c.session_result;
        career = c.career;
        player = c.player;
        mp_client = c.client;
        shell_seams.player_object_exists = [] { return player; };
        shell_seams.career_state = [] { return career; };
        shell_seams.world_save_and_profile = [] { ++saves; };
        shell_seams.main_menu = [] { return ++menus == 1 ? 2 : 1; };
        shell_seams.front_end_dispatch = [] { return result; };
        run_game();
        fs_shutdown();
        EXPECT_EQ(saves, c.saved ? 1 : 0);
    }
}
