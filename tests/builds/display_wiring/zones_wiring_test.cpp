// The cockpit hot zones as the programs wire them: a windowed local game on
// the demo tree flies the demo carrier's fighter; the HUD's zone pass reads
// the mouse the window's event pump delivers, the fighter station's table
// answers with its comms button, whose menu the wiring registered, and the
// diagnostic zone stays shut without the debug keys. The diagnostic switches
// reach the drawing's readers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>

#include "display/seams.h"
#include "scene/scene_seams.h"
#include "menus/menu_functions.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/zones/diagnostic_menu.h"
#include "menus/zones/hot_zones.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "tests/support/sdl_key_events.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo/demo_career.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/player_ship.h"

namespace {

int frames_left = 0;

class ZonesWiring : public testing::Test {
protected:
    void SetUp() override {
        test_support::write_demo_data(dir.path());
        test_support::write_server_setup(dir.path(), 0);
        dir.write("game_configMP.ini", "[config]\nResolution=640x480\n");
        program_configure("-w");
        std::string reason;
        ASSERT_TRUE(platform::window_create("zones", 640, 480, false, true, &reason)) << reason;
        platform::window_client_size(&client_width, &client_height);
        message_pump_reset();
        window_ready = true;
        wiring.emplace();
        msgtree_init();  // the language table first, as the programs start
        init();
        ASSERT_NE(g_player_state, nullptr);
        test_support::set_demo_carrier_career(*g_player_state);
        screen_id = kScreenInFlight;
        frames_left = 3;
        shell_seams.key_commands = [] {
            if (--frames_left <= 0) session_result = 1;
        };
        ASSERT_EQ(session_loop(), 1);
        ASSERT_NE(player_craft, nullptr);
    }
    void TearDown() override {
        menus_close_all();
        shell_seams.world_reset();
        game_shutdown();
        window_cleanup();
        platform::window_destroy();
        game_shutdown_reset_for_tests();
        game_clocks_reset();
        cockpit_zones_reset();
        diagnostic_reset();
        wiring.reset();
        msgtree_reset();
    }
    // Real window events: the mouse at (x, y) with the left button as given,
    // pumped into the game's mouse state, then one zone pass of the HUD.
    static void mouse(int x, int y, bool down) {
        const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(platform::window_handle()));
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        if (down != ((mouse_buttons & 1) != 0)) push_left_button(x, y, down);
        pump_messages();
        display_seams().hot_zones_update();
    }
    // A person's short click read by a slow frame: the press and the release
    // both reach the window before the next zone pass.
    static void click_between_passes(int x, int y) {
        push_left_button(x, y, true);
        push_left_button(x, y, false);
        pump_messages();
        display_seams().hot_zones_update();
    }
    // Frames of the running game: each pumps the window's events, then draws
    // the HUD, whose zone pass hands the mouse to the menus and whose menu
    // pump delivers a choice.
    static void frames(int count) {
        frames_left = count;
        session_result = 0;
        ASSERT_EQ(session_loop(), 1);
    }
    static void push_left_button(int x, int y, bool down) {
        SDL_Event b{};
        b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        b.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::window_handle()));
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
    test_support::ScratchDir dir;
    std::optional<test_support::installed_wiring> wiring;
};

TEST_F(ZonesWiring, TheFightersCommsButtonOpensItsMenuAtAnyFrameRateAndTheCheatsStayShut) {
    player_ship& fighter = *player_craft;
    ASSERT_TRUE(fighter.is_fighter) << "the demo career flies the carrier's fighter";
    const cockpit_zone* table = display_seams().zone_table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].id, 153) << "the fighter station's table";

    // The comms button: 70 pixels left of the right edge, 187-199 units down.
    mouse(600, 193, false);
    EXPECT_EQ(display_seams().zone_hover(), &table[2]);
    mouse(600, 193, true);
    ASSERT_NE(menu_root, nullptr) << "the press opened the comms menu";
    EXPECT_EQ(menu_root->callback, &menu_comms);
    EXPECT_LT(menu_root->right, 639 - 70) << "left of the zone";
    mouse(600, 193, false);
    mouse(600, 193, true);
    EXPECT_EQ(menu_root, nullptr) << "a press outside the menu closes it";

    // A click whose press and release fall between two passes opens the menu
    // once; a second such click outside it closes it.
    mouse(600, 193, false);
    click_between_passes(600, 193);
    ASSERT_NE(menu_root, nullptr) << "a click between two slow frames opened the comms menu";
    EXPECT_EQ(menu_root->callback, &menu_comms);
    display_seams().hot_zones_update();
    EXPECT_NE(menu_root, nullptr) << "the same click acted once";
    click_between_passes(600, 193);
    EXPECT_EQ(menu_root, nullptr);

    // The cheats button of the fighter station: no debug keys, no zone.
    mouse(600, 159, false);
    mouse(600, 159, true);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(hot_zone_at(table, 600, 159), nullptr);
}

TEST_F(ZonesWiring, AShortClickOnAMenuLineBetweenTwoFramesChoosesIt) {
    // The comms menu opened by a click on its button in the running game.
    test_support::push_mouse_motion(600, 193);
    frames(1);
    push_left_button(600, 193, true);
    push_left_button(600, 193, false);
    ASSERT_NO_FATAL_FAILURE(frames(2));
    ASSERT_NE(menu_root, nullptr) << "the comms menu";
    ASSERT_EQ(menu_root->callback, &menu_comms);
    const menu_item* commlink = menu_root->choosable_at(3);
    ASSERT_NE(commlink, nullptr);
    const int x = (commlink->left + commlink->right) / 2, y = (commlink->top + commlink->bottom) / 2;
    test_support::push_mouse_motion(x, y);
    ASSERT_NO_FATAL_FAILURE(frames(2));
    ASSERT_EQ(menu_root->submenu, nullptr);

    // Pressed and let go before the next frame: the line is chosen all the same.
    push_left_button(x, y, true);
    push_left_button(x, y, false);
    ASSERT_NO_FATAL_FAILURE(frames(2));
    ASSERT_NE(menu_root, nullptr);
    ASSERT_NE(menu_root->submenu, nullptr) << "the short click on COMMLINK opened its menu";
    EXPECT_EQ(menu_root->submenu->callback, &menu_commlink);
}

TEST_F(ZonesWiring, TheDiagnosticSwitchesReachTheDrawing) {
    ASSERT_NE(scene_seams().rendering_disabled, nullptr);
    EXPECT_FALSE(scene_seams().rendering_disabled(0));
    debug_keys = true;
    menu_diagnostic(nullptr, 0);
    menu_diagnostic(menu_root, 14);  // Disable Planet Rendering
    debug_keys = false;
    EXPECT_TRUE(scene_seams().rendering_disabled(0)) << "planets";
    EXPECT_FALSE(scene_seams().rendering_disabled(1));
}

}  // namespace
