/*
 * Runs Redraw_The_World against fake seams that record, in order, what a frame asked of the
 * display, the sound and the player. The fixture starts a test in flight with the cursor wanted;
 * the test changes the fake world or the shell's globals, draws a frame and compares the log. The
 * last tests request screenshots, through the same frame or by calling screenshot directly, with
 * real files in a scratch folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/redraw.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "tests/support/scratch_dir.h"
#include "tests/shell/shell_state_guard.h"

using test_support::ScratchDir;

namespace {

// The display, tactical screen and player as the drawing of a frame meets them.
struct frame_world {
    bool tacops = false;
    int view_slot = 0;
    bool mouse_flight = false;
    bool hud_look = false;
    bool menu_open = false;
    // Pending until rules_violation_take reads it, which clears it, so a test must set it again
    // for each charge.
    bool violation = false;
    std::vector<std::string> calls;
    // Each value handed to the device, 1 to show and 0 to hide; empty when a frame left the cursor
    // alone.
    std::vector<int> cursor;
    int violations = 0;
};
// The seam lambdas capture nothing and reach the running test's world through this pointer, which
// is set only between SetUp and TearDown.
frame_world* f = nullptr;

class Redraw : public testing::Test {
protected:
    void SetUp() override {
        screenshot_reset_for_tests();
        f = &world;
        shell_seams_t& s = shell_seams;
        s.frame_switches_reset = [] { f->calls.push_back("switches"); };
        s.view_slot = [] { return f->view_slot; };
        s.view_mode_set = [](int mode) { f->calls.push_back("view_mode " + std::to_string(mode)); };
        s.rules_violation_take = [] {
            const bool v = f->violation;
            f->violation = false;
            return v;
        };
        s.player_add_violations = [](int points) { f->violations += points; };
        s.tacops_watching = [] { return f->tacops; };
        s.tacops_draw = [](int) { f->calls.push_back("tacops_draw"); };
        s.radar_contacts_refresh = [] { f->calls.push_back("radar"); };
        s.camera_view_key = [](int) { f->calls.push_back("camera_view_key"); };
        s.mouse_flight = [] { return f->mouse_flight; };
        s.view_flags_clear = [] { f->calls.push_back("view_flags_clear"); };
        s.hud_look = [] { return f->hud_look; };
        s.menu_open = [] { return f->menu_open; };
        s.draw_all = [] { f->calls.push_back("draw_all"); };
        s.device_show_cursor = [](bool v) { f->cursor.push_back(v); };
        s.player_craft_exists = [] { return true; };
        s.sound_craft_loops = [] { f->calls.push_back("craft_loops"); };
        s.sound_listener_update = [] { f->calls.push_back("listener"); };
        cursor_wanted = true;
        screen_id = kScreenInFlight;
    }
    void TearDown() override {
        f = nullptr;
        screenshot_reset_for_tests();
        set_game_state(0, nullptr, 0);
        debug_log_reset_for_tests();
    }
    // Declared first, so it is built before SetUp replaces the seams and destroyed after the other
    // members.
    shell_state_guard state_;
    ScratchDir dir;
    frame_world world;
};

}  // namespace

TEST_F(Redraw, OutOfFlightOnlyTheSwitchesReset) {
    screen_id = 7;
    Redraw_The_World();
    EXPECT_EQ(world.calls, std::vector<std::string>{"switches"});
}

TEST_F(Redraw, FlightFrameDrawsThenSoundsInOrder) {
    world.violation = true;
    tenth_seconds = 5;
    Redraw_The_World();
    EXPECT_EQ(world.calls, (std::vector<std::string>{"switches", "view_mode 2", "radar", "draw_all", "craft_loops",
                                                     "listener"}));
    EXPECT_EQ(world.violations, 10);
    EXPECT_EQ(hud_blink, 1);  // 5 mod 4 is 1: the first half of the cycle
    tenth_seconds = 6;
    Redraw_The_World();
    EXPECT_EQ(hud_blink, 0);  // 6 mod 4 is 2
    game_paused = true;
    tenth_seconds = 5;
    Redraw_The_World();
    EXPECT_EQ(hud_blink, 0);  // paused: the blink stands
    EXPECT_EQ(world.violations, 10);  // taken once

    // The tactical screen's own view keeps its mode and forgives nothing.
    world.calls.clear();
    world.view_slot = 31;
    world.violation = true;
    Redraw_The_World();
    EXPECT_EQ(world.violations, 10);
    // In the first frame this place held view_mode 2; radar here shows that the mode was not set.
    EXPECT_EQ(world.calls[1], "radar");
}

// The penalty does not depend on the debug log, which a dedicated server
// always opens, nor on the debug keys: every game plays by the same rules.
TEST_F(Redraw, AViolationCostsTheSameWithOrWithoutTheDebugLogAndKeys) {
    struct debug_case {
        bool log, keys;
        int points;
    };
    const debug_case cases[] = {{false, false, 10}, {true, false, 10}, {true, true, 10}, {false, true, 10}};
    for (const debug_case& c : cases) {
        // Reads as two bits: 2 is the log without the keys, 3 is both.
        SCOPED_TRACE(c.log * 2 + c.keys);
        debug_log_reset_for_tests();
        if (c.log) debug_log_open();
        debug_keys = c.keys;
        // Without this the total would run on, 10 then 20, and hide what one case cost.
        world.violations = 0;
        world.violation = true;
        Redraw_The_World();
        EXPECT_EQ(world.violations, c.points);
    }
}

TEST_F(Redraw, CursorFollowsTheViewAndTheMenus) {
    struct cursor_case {
        const char* name;
        bool tacops;
        int view_slot;
        bool mouse_flight, hud_look, menu_open;
        bool shown;
        const char* extra_call;
    };
    // Mouse flight and view 24 hide the cursor; an open menu or the tactical screen brings it back
    // even over mouse flight. View 32 keeps it shown and adds a camera call.
    const cursor_case cases[] = {
        {"plain flight", false, 0, false, false, false, true, nullptr},
        {"mouse flight", false, 0, true, false, false, false, nullptr},
        {"mouse look view", false, 24, false, false, false, false, "view_flags_clear"},
        {"menu over mouse flight", false, 0, true, false, true, true, nullptr},
        {"camera view", false, 32, false, false, false, true, "camera_view_key"},
        {"tactical screen", true, 0, true, false, false, true, "tacops_draw"},
    };
    for (const cursor_case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor_wanted = !c.shown;  // every case must change the device's cursor
        // Replaces the contents, not the object, so f stays valid and the last case's calls are
        // gone.
        world = frame_world{};
        world.tacops = c.tacops;
        world.view_slot = c.view_slot;
        world.mouse_flight = c.mouse_flight;
        world.hud_look = c.hud_look;
        world.menu_open = c.menu_open;
        Redraw_The_World();
        EXPECT_EQ(cursor_wanted, c.shown);
        ASSERT_FALSE(world.cursor.empty());
        EXPECT_EQ(world.cursor.back(), c.shown ? 1 : 0);
        if (c.extra_call) {
            EXPECT_NE(std::find(world.calls.begin(), world.calls.end(), c.extra_call), world.calls.end());
        }
        // The tactical screen draws instead of the world.
        EXPECT_EQ(std::find(world.calls.begin(), world.calls.end(), "draw_all") != world.calls.end(), !c.tacops);
    }
    // Looking around the HUD leaves the cursor as it was.
    for (bool before : {false, true}) {
        // Both starting values are tried, since one alone would also pass if this view forced the
        // cursor to that value.
        world = frame_world{};
        world.hud_look = true;
        cursor_wanted = before;
        Redraw_The_World();
        EXPECT_EQ(cursor_wanted, before);
        EXPECT_TRUE(world.cursor.empty());
    }
}

TEST_F(Redraw, ScreenshotTakesTheFirstFreeNameInTheShotsFolder) {
    // Static because the seam lambda captures nothing; cleared next since it keeps its contents if
    // the test runs again in the same process.
    static std::vector<std::string> saved;
    saved.clear();
    shell_seams.screen_save = [](const char* file) {
        saved.push_back(file);
        // The file must really appear, as the next search goes by what is in the folder.
        test_support::write_file(file, "png");
        return true;
    };
    dir.write("shots/PHOTO000.PNG", "older");
    dir.write("shots/photo002.png", "older");

    Redraw_The_World();  // nothing requested
    EXPECT_TRUE(saved.empty());
    // 000 is taken, so the first shot gets 001; the second passes 001 and 002 and gets 003. The
    // lower-case photo002.png counts as taken too.
    for (int i = 0; i < 2; ++i) {
        screenshot_request();
        Redraw_The_World();
    }
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], "shots/PHOTO001.PNG");
    EXPECT_EQ(saved[1], "shots/PHOTO003.PNG");
    EXPECT_FALSE(dir.exists("Shots"));  // the folder of another case is the same folder
}

TEST_F(Redraw, ScreenshotFolderIsMadeWhenMissingAndNothingIsSavedPastTheLastName) {
    shell_seams.screen_save = [](const char* file) {
        test_support::write_file(file, "png");
        return true;
    };
    screenshot_request();
    EXPECT_TRUE(screenshot());
    EXPECT_TRUE(dir.exists("Shots/PHOTO000.PNG"));

    // PHOTO000 came from the shot above, so filling 1 up to the limit leaves no name free.
    for (int i = 1; i < kScreenshotLimit; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Shots/PHOTO%03d.PNG", i);
        dir.write(name, "");
    }
    screenshot_request();
    EXPECT_FALSE(screenshot());
    // Holds only while kScreenshotLimit is below 1000, since the loop above would otherwise have
    // made this file itself.
    EXPECT_FALSE(dir.exists("Shots/PHOTO999.PNG"));
}

