// The tactical operations map through the programs' wiring: the seams the
// menus, tactics and session loop call open, re-aim and reset it, the world
// redraw draws it on a recording device while it is up, the window's mouse
// and keys drive it, and an order given on the map reaches the craft.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ai/waypoints/waypoint_record.h"
#include "display/targeting/radar_contacts.h"
#include "display/view_state.h"
#include "engine/terrain/pte_records.h"
#include "engine/terrain/pte_state.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/orders/orders_seams.h"
#include "mission/tacops/tacops_draw.h"
#include "mission/tacops/tacops_input.h"
#include "mission/tacops/tacops_panels.h"
#include "mission/tacops/tacops_state.h"
#include "mission/tacops/tacops_units.h"
#include "motion/tactics/tactics_seams.h"
#include "platform/window.h"
#include "shell/game_clocks.h"
#include "shell/input/key_queue.h"
#include "shell/msgtree.h"
#include "shell/redraw.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "tests/support/installed_wiring.h"
#include "world/behaviours/orders/orders.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

constexpr int kScanPad9 = 73, kAltQ = 216;

class TacopsWiring : public testing::Test {
protected:
    void SetUp() override {
        g_gfx = &gfx;
        g2d_set_clip(0, 0, gfx.width - 1, gfx.height - 1);
        g2d_set_screen_size(gfx.width, gfx.height);  // as the device's start-up sets it
        window_event(platform::window_event_type::restored, 0, 0, 0);
        local_player = true;
        tacops_init();
        tacops_region = nullptr;
        space.name = "SPACEZ";
        ground.name = "GROUND";
        ground.surface = 1;
        seam_waypoints_clear();
    }
    void TearDown() override {
        tacops_init();
        tacops_region = nullptr;
        tacops_object = nullptr;
        player_craft = nullptr;
        pte_state.current_planet = nullptr;
        for (int s : {1, 3}) player_ships[s].region = nullptr;
        seam_waypoints_clear();
        window_input_reset();
        key_flush();
        g2d_shutdown();
        g_gfx = nullptr;
    }
    static void window_event(platform::window_event_type type, int x, int y, unsigned buttons, int scan = 0) {
        platform::window_event e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.buttons = buttons;
        e.scan = scan;
        e.width = 640;
        e.height = 480;
        window_proc(e);
    }
    // The window's mouse, one drawn frame that takes it, then the key
    // commands' call of the screen with no key.
    static void mouse(int x, int y, unsigned buttons) {
        window_event(platform::window_event_type::mouse_move, x, y, buttons);
        shell_seams.tacops_draw(20);
        tacops_key(0, 0);
    }
    static void click(int x, int y, unsigned button) {
        mouse(x, y, 0);
        mouse(x, y, button);
        mouse(x, y, 0);
    }
    // The player's fighter (slot 1) flying in a region.
    player_ship* fly_in(region* r, float radius) {
        player_ship& f = player_ships[1];
        f.region = r;
        f.radius = radius;
        f.flags = kDynHeadSet | kDynFull;
        player_craft = &f;
        return &f;
    }

    test_support::installed_wiring wiring;
    RecordingGfx gfx;
    region space{}, ground{};
};

TEST_F(TacopsWiring, OpeningNeedsARegionAndStartsBySpaceOrSurface) {
    tacops_open();
    EXPECT_FALSE(tacops_is_open()) << "no craft and no region";

    fly_in(&space, 30.0f);
    tacops_open();
    ASSERT_EQ(tacops_region, &space);
    EXPECT_TRUE(shell_seams.tacops_watching());
    EXPECT_EQ(views().view_slot, kViewTactical);
    EXPECT_EQ(tacops.zoom, kTacopsZoomMax);
    EXPECT_EQ(tacops.camera.x, 0.0);
    EXPECT_EQ(tacops.tracked, nullptr);
    EXPECT_STREQ(tacops.link_text, msgtree_lookup("TACOPS_TACLINK_LOCAL"));

    seam_tacops_close();
    EXPECT_FALSE(shell_seams.tacops_watching());
    fly_in(&ground, 25.0f);
    tacops_open();
    EXPECT_EQ(tacops.tracked, player_craft) << "on a surface the craft is tracked";
    EXPECT_FLOAT_EQ(tacops.zoom, 100.0f);
}

TEST_F(TacopsWiring, ZoomRangesPickTheViewModeAndTheHistoryStaysBounded) {
    seam_tac_tactical_watch(&space);
    struct Case {
        int mode;
        double range;
        int expected;
    } const cases[] = {{1, 30000, 2}, {1, 20000, 3}, {1, 300000, 1}, {2, 25600, 3}, {0, 20000, 0}};
    for (const Case& c : cases) {
        tacops.view_mode = c.mode;
        seam_tacops_set_zoom(c.range);
        EXPECT_EQ(tacops.view_mode, c.expected) << c.mode << " at " << c.range;
        EXPECT_FLOAT_EQ(tacops.zoom, float(c.range));
    }

    // Zooming out pops the history until the zoom is larger than before.
    seam_tacops_reset(1);
    seam_tacops_set_zoom(1000.0);
    seam_tacops_set_zoom(500.0);
    seam_tacops_set_zoom(250.0);
    ASSERT_EQ(tacops_history_depth(), 3);
    seam_tacops_view_back();
    EXPECT_FLOAT_EQ(tacops.zoom, 500.0f);
    // At 2^31 zooming out is a full reset.
    tacops.zoom = kTacopsZoomMax;
    tacops.camera = {5.0, 6.0, 7.0};
    tacops_zoom_out();
    EXPECT_EQ(tacops_history_depth(), 0);
    EXPECT_EQ(tacops.camera.x, 0.0);

    // Pushing twice while tracking one object keeps one node; the object
    // leaving play takes its nodes with it.
    dynamic craft;
    tacops.tracked = &craft;
    tacops_view_push();
    tacops_view_push();
    EXPECT_EQ(tacops_history_depth(), 1);
    seam_deactivate_forget(&craft);
    EXPECT_EQ(tacops_history_depth(), 0);
    EXPECT_EQ(tacops.tracked, nullptr);

    // A long session of zooming keeps only the newest views.
    for (int i = 0; i < 3 * kTacopsHistoryCap; ++i) seam_tacops_set_zoom(1000.0 + i);
    EXPECT_EQ(tacops_history_depth(), kTacopsHistoryCap);
    seam_tacops_view_back();
    // Every view kept is smaller than the present one: back goes to the oldest kept.
    EXPECT_FLOAT_EQ(tacops.zoom, float(1000 + 2 * kTacopsHistoryCap - 1));
}

TEST_F(TacopsWiring, TheRedrawDrawsTheGridGrowingOutFromTheCentre) {
    fly_in(&space, 30.0f);
    tacops_open();
    screen_id = kScreenInFlight;
    // Frames of the session loop: the grid's lines are world lines.
    const auto lines_after = [&](int ms) {
        gfx.lines3d.clear();
        frame_ms = ms;
        Redraw_The_World();
        return gfx.lines3d.size();
    };
    EXPECT_EQ(lines_after(32), 5u * 2u) << "the centre lines and two either side after 32 ms";
    EXPECT_EQ(lines_after(480), 65u * 2u) << "every line at 512 ms";
    screen_id = 0;

    struct Case {
        int j;
        uint32_t t5;
        int palette;
    } const cases[] = {{0, 0, 159}, {1, 0, -1}, {0, 7, 145}, {0, 8, 106}, {20, 16, 147}, {32, 16, 159},
                       {32, 24, 106}, {-32, 24, 106}, {5, 2, -1}};
    for (const Case& c : cases) EXPECT_EQ(tacops_grid_palette(c.j, c.t5), c.palette) << c.j << " at " << c.t5;

    // On a planet surface the zoom picks the map.
    EXPECT_EQ(tacops_surface_view_mode(819200.0f), 2);
    EXPECT_EQ(tacops_surface_view_mode(819201.0f), 1);
    EXPECT_EQ(tacops_surface_view_mode(25600.0f), 3);
}

TEST_F(TacopsWiring, CallSignsByCraftSlot) {
    struct Case {
        int slot;
        const char* text;
    } const cases[] = {{0, "CC"},   {1, "MIRREL 00"}, {2, "FC2"},    {16, "FC16"},    {17, "SC1"},
                       {33, "OC1"}, {48, "OC16"},     {49, "TEAM1"}, {64, "TEAM16"}, {65, ""}};
    for (const Case& c : cases) EXPECT_STREQ(seam_tac_callsign(c.slot), c.text) << c.slot;
    char kept[16] = "kept";
    tacops_callsign(65, kept);
    EXPECT_STREQ(kept, "kept");
}

TEST_F(TacopsWiring, PanelsListUnitsAndReadTheMouseInKilometres) {
    // Thirty units under the mouse: 26 lines and one that says more are there.
    seam_tac_tactical_watch(&space);
    static dynamic units[30];
    for (int i = 0; i < 30; ++i) {
        radar_contacts[i].object = &units[i];
        tacops_add_marker(100, 100, i, 0, kMarkContact, {});
    }
    radar_contact_count = 30;
    tacops.mouse.x = tacops.mouse.y = 101;
    const std::vector<std::string> lines = tacops_unit_list_lines();
    ASSERT_EQ(lines.size(), 1u + 26u + 1u);
    EXPECT_EQ(lines.front(), msgtree_lookup("TACOPS_ZOOM_TO"));
    EXPECT_EQ(lines.back(), msgtree_lookup("TACOPS_MORE_NOT_SHOWN"));
    for (radar_contact& c : radar_contacts) c.object = nullptr;
    radar_contact_count = -1;

    // On a planet 4 MZONE cells wide: 1500 m north and 2500 m west of its centre.
    planet_def planet;
    planet.size = 4;
    pte_state.current_planet = &planet;
    seam_tac_tactical_watch(&ground);
    tacops.mouse.world_point = {1500.0, -2500.0, 0.0};
    EXPECT_EQ(tacops_mouse_coordinates_line(), std::string("00000001 ") + msgtree_lookup("HUD_L_NORTH") +
                                                   " 00000002 " + msgtree_lookup("HUD_L_WEST") + " ");
    tacops.mouse.world_point = {-1e9, 0.0, 0.0};
    EXPECT_EQ(tacops_mouse_coordinates_line(), "") << "off the planet";
}

TEST_F(TacopsWiring, ClicksZoomAndHeldKeysTurnTheZoom) {
    fly_in(&space, 30.0f);
    tacops_open();
    seam_tacops_set_zoom(1.0e6);
    const float start = tacops.zoom;
    // A still left click on empty space zooms in one step; a right click
    // zooms back out (through the history).
    click(200, 200, 1);
    EXPECT_FLOAT_EQ(tacops.zoom, start / 2);
    EXPECT_NE(tacops.camera.y, 0.0) << "the camera moved to the point clicked";
    click(200, 200, 2);
    EXPECT_FLOAT_EQ(tacops.zoom, start);

    // NUM9 held for one second of 20 ms frames.
    seam_tacops_reset(1);
    tacops.zoom = 1000.0f;
    window_event(platform::window_event_type::key_down, 0, 0, 0, kScanPad9);
    for (int i = 0; i < 50; ++i) shell_seams.tacops_draw(20);
    EXPECT_NEAR(tacops.zoom, 1000.0 * std::pow(1.1, 50), 1000.0 * std::pow(1.1, 50) * 1e-4);
    // In the scene view the key never zooms past 25600.
    tacops.view_mode = kTacopsScene;
    tacops_camera_keys(20);
    EXPECT_FLOAT_EQ(tacops.zoom, 25600.0f);
    window_event(platform::window_event_type::key_up, 0, 0, 0, kScanPad9);

    // Alt+Q: a player closes the screen; a dedicated server's key step hands
    // the key back and ends its session.
    EXPECT_EQ(tacops_key(kAltQ, 0), 0);
    EXPECT_FALSE(tacops_is_open());
    local_player = false;
    seam_tac_tactical_watch(&space);
    key_push(kAltQ);
    EXPECT_TRUE(shell_seams.tacops_key_step());
    local_player = true;
}

TEST_F(TacopsWiring, AnOrderGivenOnTheMapReachesTheCraft) {
    // Fighter 3 follows a beacon; the player picks the waypoint on the map,
    // which selects the waypoint's own target, then clicks the map to give it.
    player_ship* fighter = &player_ships[3];
    fighter->region = &space;
    fighter->flags = kDynHeadSet | kDynFull;
    fighter->craft_slot = 3;
    dynamic beacon;
    beacon.flags = kDynHeadSet | kDynFull;
    beacon.region = &space;
    beacon.radius = 10.0f;
    fly_in(&space, 30.0f);
    waypoint_set_selected(3, -1);
    waypoint_insert(3);
    waypoint_set_target(&space, 3, &beacon);
    tacops_open();
    ASSERT_TRUE(tacops_is_open());

    // The waypoint is drawn at the screen centre (the beacon at the origin).
    mouse(320, 240, 0);
    ASSERT_EQ(tacops.pick_count, 1) << "no route marker";
    EXPECT_EQ(tacops.picks[0].kind, kMarkWaypointTarget);
    mouse(320, 240, 1);
    EXPECT_EQ(tacops_selected_slot, 3);
    EXPECT_EQ(tacops_object, &beacon) << "the waypoint's own target, not the contact at its slot's index";
    EXPECT_EQ(tacops_click_mode, kTacopsPickTarget);
    mouse(320, 240, 0);
    mouse(100, 100, 0);
    mouse(100, 100, 1);  // a press on the empty map gives the order
    mouse(100, 100, 0);
    EXPECT_EQ(tacops_click_mode, kTacopsNoOrder);
    const waypoint_record& rec = waypoint_table()[3];
    EXPECT_EQ(rec.kind[0], kWaypointKindTarget);
    EXPECT_EQ(rec.targets[0], &beacon);

    // The craft takes its route at its next step (the halted craft's step
    // follows its waypoints).
    dynamic* craft = fighter;
    follow_waypoints(craft);
    EXPECT_EQ(craft->target, &beacon);
    EXPECT_EQ(craft->ai_tactic, kTacticWayfollow);
    craft->set_target(nullptr);
}

}  // namespace

namespace {

TEST_F(TacopsWiring, PlanetViewsCentreOnMzonesAndScenes) {
    // A planet four MZONE cells wide (half width H = 409600).
    planet_def planet;
    planet.size = 4;
    mzone_record& zone = planet.mzones.emplace_back();
    zone.id = 7;
    zone.column = 1;
    zone.row = 2;
    pte_state.current_planet = &planet;
    seam_tac_tactical_watch(&ground);

    // The menus' zoom to an MZONE by its id: selected, 204800 wide, centred.
    tacops.view_mode = kTacopsPlanetMap;
    seam_tacops_zoom_to_mzone(7);
    EXPECT_EQ(tacops.mzone, &zone);
    EXPECT_EQ(tacops.view_mode, kTacopsMzoneMap);
    EXPECT_FLOAT_EQ(tacops.zoom, kMzoneZoom);
    EXPECT_DOUBLE_EQ(tacops.camera.x, -102400.0);
    EXPECT_DOUBLE_EQ(tacops.camera.y, -102400.0);
    EXPECT_EQ(tacops_mzone_by_index(0), &zone);
    EXPECT_EQ(tacops_mzone_by_index(1), nullptr);

    // Zooming in on the planet map goes down to the MZONE map there, with
    // the map's half-scale x doubled.
    seam_tacops_reset(1);
    tacops.view_mode = kTacopsPlanetMap;
    tacops.mouse.world_point = {1000.0, 2000.0, 0.0};
    tacops_zoom_in();
    EXPECT_EQ(tacops.view_mode, kTacopsMzoneMap);
    EXPECT_DOUBLE_EQ(tacops.camera.x, 2000.0);
    EXPECT_DOUBLE_EQ(tacops.camera.y, 2000.0);
    // Off the planet's square nothing happens.
    tacops.mouse.world_point = {0.0, 500000.0, 0.0};
    tacops_zoom_in();
    EXPECT_EQ(tacops.view_mode, kTacopsMzoneMap);

    struct Case {
        double x, y;
        bool map_mode, inside;
    } const cases[] = {{204799, 0, true, true},   {204800, 0, true, false}, {204800, 0, false, true},
                       {0, 409599, false, true}, {0, -409600, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(tacops_inside_planet_map(c.x, c.y, c.map_mode), c.inside) << c.x << ", " << c.y;

    // A scene: 1600 m across, centred.
    seam_tacops_zoom_to_scene({300.0, 400.0, 0.0}, 50.0);
    EXPECT_FLOAT_EQ(tacops.zoom, kSceneZoom);
    EXPECT_EQ(tacops.view_mode, kTacopsScene);
    EXPECT_DOUBLE_EQ(tacops.camera.y, 400.0);
    pte_state.current_planet = nullptr;
    EXPECT_FALSE(tacops_inside_planet_map(0, 0, false)) << "no planet loaded";
}

}  // namespace
