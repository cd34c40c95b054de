// The tactical operations map through the programs' wiring: the seams the
// menus, tactics and session loop call open, re-aim and reset it, the world
// redraw draws it on a recording device while it is up, the window's mouse
// and keys drive it, and an order given on the map reaches the craft.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ai/waypoints/waypoint_record.h"
#include "menus/ingame/ingame_state.h"
#include "display/cockpit/screen_flash.h"
#include "display/hud/instruments/hud_state.h"
#include "display/targeting/radar_contacts.h"
#include "scene/view_state.h"
#include "scene/effects/particle_bursts.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "scene/visuals/weather.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_records.h"
#include "scene/terrain/space/planet_sphere.h"
#include "scene/terrain/pte_state.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/orders/orders_seams.h"
#include "mission/tacops/tacops_draw.h"
#include "mission/tacops/tacops_input.h"
#include "mission/tacops/tacops_panels.h"
#include "mission/tacops/tacops_state.h"
#include "mission/tacops/tacops_units.h"
#include "motion/tactics/tactics_seams.h"
#include "player/career/new_career.h"
#include "player/craft_ops/bay_common.h"
#include "player/player_state.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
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
#include "behaviours/orders/orders.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

constexpr int kScanPad9 = 73, kAltQ = 216, kKeyF1 = 59, kKeyF10 = 68, kKeyPad5 = 76;

// The recording device with the planet pictures it can load.
class MapGfx : public RecordingGfx {
public:
    std::vector<std::string> files;
    int loads = 0;
    int LoadTexture(const char* file, int, unsigned, int, int) override {
        ++loads;
        return std::find(files.begin(), files.end(), file) != files.end() ? 100 + loads : -1;
    }
    int GetTextureWidth(int) override { return 256; }
    int GetTextureHeight(int) override { return 128; }
};

int texts_of(const RecordingGfx& gfx, const std::string& text) {
    return int(std::count_if(gfx.texts.begin(), gfx.texts.end(), [&](const RecordedText& t) { return t.text == text; }));
}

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

    // One drawn frame of the session loop.
    void frame(int ms) {
        gfx.lines3d.clear();
        gfx.texts.clear();
        gfx.draws.clear();
        gfx.clears.clear();
        frame_ms = ms;
        screen_id = kScreenInFlight;
        Redraw_The_World();
        screen_id = 0;
    }

    test_support::installed_wiring wiring;
    MapGfx gfx;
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

// A waypoint placed on the map as a person clicks: pressed and let go
// between two slow frames, the pointer moved on before the next. The map
// takes the click all the same, and the waypoint stands where it went down,
// however many times a frame draws before its input step looks; a click held
// over a drawing places it where it was let go. A still click in no order's
// mode zooms in the same way.
TEST_F(TacopsWiring, AClickMadeWholeBetweenTwoFramesIsTheMapsWhereItWentDown) {
    fly_in(&space, 30.0f);
    waypoint_set_selected(3, -1);
    waypoint_insert(3);
    tacops_open();
    ASSERT_TRUE(tacops_is_open());
    tacops_selected_slot = 3;
    tacops_click_mode = kTacopsSetPosition;  // SETPOS on the command bar
    const waypoint_record& rec = waypoint_table()[3];
    ASSERT_GE(rec.selected, 0);
    // The waiting waypoint follows the pointer: where (100, 100) puts it.
    mouse(100, 100, 0);
    const vec3d there = rec.points[rec.selected];
    mouse(300, 300, 0);
    ASSERT_NE(rec.points[rec.selected].x, there.x);

    const auto click_between_frames = [](int x, int y) {
        window_event(platform::window_event_type::mouse_move, x, y, 0);
        window_event(platform::window_event_type::mouse_move, x, y, 1);
        window_event(platform::window_event_type::mouse_move, x, y, 0);
        window_event(platform::window_event_type::mouse_move, 500, 400, 0);  // on to the next thing
    };
    // Frames, each drawn `draws` times to one input step (a frame whose key
    // commands are locked draws all the same).
    const auto passes = [](int n, int draws) {
        for (int i = 0; i < n; ++i) {
            for (int d = 0; d < draws; ++d) shell_seams.tacops_draw(20);
            tacops_key(0, 0);
        }
    };
    // SETPOS's own press was the bar's (its zone latched it in the last
    // drawing) and no input step has looked since.
    tacops_click_latch = true;
    click_between_frames(100, 100);
    passes(3, 2);
    EXPECT_EQ(tacops_click_mode, kTacopsNoOrder) << "the click never reached the map";
    EXPECT_DOUBLE_EQ(rec.points[rec.selected].x, there.x);
    EXPECT_DOUBLE_EQ(rec.points[rec.selected].y, there.y);

    // Held over a drawing that no input step followed, then let go and moved
    // on before the next: the waypoint stands where the button went up.
    tacops_click_mode = kTacopsSetPosition;
    mouse(300, 300, 0);
    window_event(platform::window_event_type::mouse_move, 100, 100, 0);
    window_event(platform::window_event_type::mouse_move, 100, 100, 1);
    shell_seams.tacops_draw(20);
    window_event(platform::window_event_type::mouse_move, 100, 100, 0);
    window_event(platform::window_event_type::mouse_move, 500, 400, 0);
    passes(3, 2);
    EXPECT_EQ(tacops_click_mode, kTacopsNoOrder) << "the held click never reached the map";
    EXPECT_DOUBLE_EQ(rec.points[rec.selected].x, there.x);
    EXPECT_DOUBLE_EQ(rec.points[rec.selected].y, there.y);

    // No order waiting: the hot zones look at the press first and leave it
    // to the map, whose still click zooms in a step.
    seam_tacops_set_zoom(1.0e6);
    const float start = tacops.zoom;
    click_between_frames(200, 200);
    passes(3, 1);
    EXPECT_FLOAT_EQ(tacops.zoom, start / 2);
}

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

namespace {

TEST_F(TacopsWiring, AViewWithoutALinkFallsBackToTheCraftsRegion) {
    // The player flies in space; the map shows a surface that is neither
    // the craft's region nor its parent, nor one a menu opened.
    static region far{};
    far.name = "FAR";
    fly_in(&space, 30.0f);
    tacops_open();
    dynamic probe;
    probe.flags = kDynHeadSet | kDynFull;
    probe_slot& slot = player_ships[kSlotCarrier].probes[4];
    struct Case {
        const char* what;
        bool parent_of_craft;
        int16_t flags;
        bool probe_there, holds;
    } const cases[] = {{"no link", false, 0, false, false},
                       {"the parent of the craft's region", true, 0, false, true},
                       {"watched", false, kRegionWatched, false, true},
                       {"a probe is there", false, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        space.parent = c.parent_of_craft ? &far : nullptr;
        far.flags = c.flags;
        probe.region = &far;
        slot.object = c.probe_there ? &probe : nullptr;
        tacops_region = &far;
        tacops.camera = {5.0, 6.0, 7.0};
        tacops_object = &probe;
        screen_flash(0);
        frame(20);
        if (c.holds) {
            EXPECT_EQ(tacops_region, &far);
            continue;
        }
        EXPECT_EQ(tacops_region, &space) << "back to the craft's region";
        EXPECT_EQ(tacops.camera.x, 0.0) << "reset";
        EXPECT_EQ(tacops_object, nullptr);
        EXPECT_EQ(screen_flash_ms, 0);
        EXPECT_TRUE(gfx.lines3d.empty()) << "the noise frame draws no map";
        EXPECT_EQ(gfx.texts.size(), 0u) << "nor its panels";
    }
    slot.object = nullptr;
    space.parent = nullptr;

    // The noise follows the word stream's bits: none for zero words, and
    // every point it sets is one the device draws.
    const uint16_t zeros[3] = {}, ones[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    gfx.draws.clear();
    EXPECT_EQ(tacops_noise(zeros, 3, 640, 480), 0);
    const int points = tacops_noise(ones, 3, 640, 480);
    EXPECT_GT(points, 640) << "about a quarter of the rows, half of each";
    EXPECT_LT(points, 640 * 480 / 2);
    int drawn = 0;
    for (const RecordedDraw& d : gfx.draws)
        if (d.type == 1) drawn += d.primitives;
    EXPECT_EQ(drawn, points);
    EXPECT_EQ(tacops_noise(nullptr, 0, 640, 480), 0) << "no table before start-up";
}

TEST_F(TacopsWiring, ThePlanetMapDrawsItsPictureClimatesAndHours) {
    // A planet 16 MZONE cells wide with three climates, its picture "TERRA".
    planet_type type;
    type.climate_count = 3;
    const struct {
        const char* name;
        uint8_t low, high;
    } climates[] = {{"POLAR", 0, 60}, {"TEMPERATE", 70, 150}, {"TROPICAL", 160, 255}};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(type.climates[i].name, climates[i].name);
        type.climates[i].range_low = climates[i].low;
        type.climates[i].range_high = climates[i].high;
    }
    planet_def planet;
    std::strcpy(planet.name, "GROUND");
    planet.size = 16;
    planet.type = &type;
    pte_state.current_planet = &planet;
    region_entry entry;
    entry.label = "TERRA";
    entry.body_value = 1440;
    ground.link_entry = &entry;
    gfx.files = {"TERRA.dds"};
    pte2SetTimeOfDay(0);

    // On the ground, NUM5 shows the whole planet.
    fly_in(&ground, 25.0f);
    tacops_open();
    EXPECT_EQ(tacops_key(kKeyPad5, 0), 0);
    frame(20);
    ASSERT_EQ(tacops.view_mode, kTacopsPlanetMap);
    EXPECT_EQ(gfx.loads, 1);

    // The picture: north (+x) at the top, west (-y) at the left.
    const RecordedDraw* picture = nullptr;
    for (const RecordedDraw& d : gfx.draws)
        if (d.textured.size() == 6) picture = &d;
    ASSERT_NE(picture, nullptr) << "no planet picture";
    const GFXVERTEXTM& north_west = picture->textured[0];
    const GFXVERTEXTM& south_east = picture->textured[2];
    EXPECT_EQ(north_west.u, 0.0f);
    EXPECT_EQ(north_west.v, 0.0f);
    EXPECT_LT(north_west.x, south_east.x);
    EXPECT_LT(north_west.y, south_east.y);
    EXPECT_GT(south_east.x - north_west.x, south_east.y - north_west.y) << "x at half scale";

    // Two boundary lines between each pair of climates, one meridian an hour.
    EXPECT_EQ(gfx.lines3d.size(), 2u * 2u + 24u);
    EXPECT_GT(texts_of(gfx, "POLAR"), 0);
    EXPECT_EQ(texts_of(gfx, "POLAR"), texts_of(gfx, "TEMPERATE")) << "both hemispheres";
    EXPECT_EQ(texts_of(gfx, "POLAR"), 2 * texts_of(gfx, "TROPICAL")) << "the equator's once";
    for (const char* hour : {"00", "06", "12", "23"}) EXPECT_GT(texts_of(gfx, hour), 0) << hour;

    // The picture stays in the cache's first slot while the map is up and
    // is entered again after the MZONE map (seen as a server sees it: no
    // terrain of its own here), which pushes the older entry down a slot.
    bitmap* const shown = planet_texture_bitmaps[0];
    bitmap* const second = planet_texture_bitmaps[1];
    frame(20);
    EXPECT_EQ(planet_texture_bitmaps[1], second);
    tacops.zoom = 100000.0f;
    local_player = false;
    frame(20);
    local_player = true;
    EXPECT_EQ(tacops.view_mode, kTacopsMzoneMap);
    EXPECT_EQ(tacops_key(kKeyPad5, 0), 0);
    frame(20);
    EXPECT_EQ(planet_texture_bitmaps[0], shown);
    EXPECT_EQ(planet_texture_bitmaps[1], shown) << "loaded again";

    ground.link_entry = nullptr;
    planet_texture_cache_reset();
}

TEST_F(TacopsWiring, TheTargetViewDrawsTheSelectedObject) {
    fly_in(&space, 30.0f);
    tacops_open();
    static object_group group{};
    dynamic unit;
    unit.flags = kDynHeadSet | kDynFull;
    unit.region = &space;
    unit.radius = 40.0f;
    tacops_object = &unit;
    tacops_display_flags |= kShowTargetView;  // the options menu's target view
    const auto view_clears = [&] { return std::count(gfx.clears.begin(), gfx.clears.end(), 6u); };
    const std::string none = msgtree_lookup("HUD_NO_TARGET");
    // Without its model group the window says there is nothing to show.
    frame(20);
    EXPECT_EQ(texts_of(gfx, none), 1);
    EXPECT_EQ(view_clears(), 0);
    unit.group = &group;
    frame(20);
    EXPECT_EQ(texts_of(gfx, none), 0);
    EXPECT_EQ(view_clears(), 1) << "the object's own viewport";
    EXPECT_GT(texts_of(gfx, "--- --- --- ---"), 0) << "what is known of its systems";
    tacops_object = nullptr;
}

TEST_F(TacopsWiring, TheCommandBarCountsThePeopleAboard) {
    player_state* ps = player_state_create();
    ASSERT_NE(ps, nullptr);
    career_setup(*ps, 0);
    g_player_state = ps;
    // Fighter 1's pilot and co-pilot; shuttle 1's crew, one of them still
    // on the carrier.
    using namespace bay_ops;
    crew_move_to(*ps, 9, kFirstFighterRoom, kDutyFcPilot);
    crew_move_to(*ps, 10, kFirstFighterRoom, kDutyFcCopilot);
    crew_move_to(*ps, 37, kFirstShuttleRoom, kDutyScCrew);
    crew_move_to(*ps, 38, kFirstShuttleRoom, kDutyScCrew);
    crew_move_to(*ps, 39, kShuttleBayRoom, kDutyScCrew);
    fly_in(&space, 30.0f);
    tacops_open();
    tacops_panel_page = 2;
    struct Case {
        int slot;
        const char* count;
    } const cases[] = {{1, "2"}, {2, "0"}, {17, "2"}, {33, "0"}};
    for (const Case& c : cases) {
        tacops_selected_slot = c.slot;
        frame(20);
        char sign[32] = "";
        tacops_callsign(c.slot, sign);
        ASSERT_EQ(texts_of(gfx, sign), 1) << c.slot << ": the craft row";
        // The crew row stands right of the craft row at the bar's height.
        const auto row = std::find_if(gfx.texts.begin(), gfx.texts.end(),
                                      [&](const RecordedText& t) { return t.text == sign; });
        const auto crew = std::find_if(gfx.texts.begin(), gfx.texts.end(), [&](const RecordedText& t) {
            return t.y == row->y && t.x > row->x && t.x < row->x + 80 && t.text != sign;
        });
        ASSERT_NE(crew, gfx.texts.end()) << c.slot;
        EXPECT_EQ(crew->text, c.count) << c.slot;
    }
    tacops_panel_page = 0;
    tacops_selected_slot = 0;
    player_state_delete();  // the record itself as well as what it holds
}

TEST_F(TacopsWiring, StatusSquaresColourTheProbesBySlot) {
    dynamic probe, relay;
    probe.flags = relay.flags = kDynHeadSet | kDynFull;
    probe_slot p;
    EXPECT_EQ(tacops_probe_square_palette(p), 4) << "empty";
    p.state = 1;
    EXPECT_EQ(tacops_probe_square_palette(p), 10) << "ready";
    p.state = 2;
    p.object = &probe;
    EXPECT_EQ(tacops_probe_square_palette(p), 15) << "out, going nowhere";
    refer(&probe, probe.links[1], &relay);
    EXPECT_EQ(tacops_probe_square_palette(p), 14) << "under way to its next hop";
}

TEST_F(TacopsWiring, AServerTracksWithItsDpsLineAndTheChatLogShows) {
    local_player = false;
    seam_tac_tactical_watch(&space);
    dynamic unit;
    unit.flags = kDynHeadSet | kDynFull;
    unit.region = &space;
    tacops.tracked = &unit;
    chat_log_on = 1;
    frame(20);
    const auto dps = std::find_if(gfx.texts.begin(), gfx.texts.end(), [](const RecordedText& t) {
        return t.text.size() > 6 && t.text.compare(t.text.size() - 6, 6, " 0 dps") == 0;
    });
    ASSERT_NE(dps, gfx.texts.end()) << "no dps line";
    EXPECT_EQ(dps->text.rfind(msgtree_lookup("TACOPS_TRACKING"), 0), 0u);
    EXPECT_GT(texts_of(gfx, msgtree_lookup("MP_CHATLOG_EMPTY")), 0) << "the chat log";
    chat_log_on = 0;
    tacops.tracked = nullptr;
    local_player = true;
}

TEST_F(TacopsWiring, HoverColumnsNameRaceCasteOrderTargetAndCondition) {
    dynamic unit, target;
    unit.flags = target.flags = kDynHeadSet | kDynFull;
    unit.race = 1;
    unit.caste = 2;
    unit.shields = 30;
    unit.hull = 40;
    unit.integrity = 50;
    const std::string columns = tacops_unit_columns(&unit);
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t tab; (tab = columns.find('\t', from)) != std::string::npos; from = tab + 1)
        cells.push_back(columns.substr(from, tab - from));
    cells.push_back(columns.substr(from));
    ASSERT_EQ(cells.size(), 9u) << columns;
    EXPECT_EQ(cells[0], race_code(1));
    EXPECT_EQ(cells[1], caste_code(2));
    EXPECT_EQ(cells[4], "") << "no target";
    EXPECT_EQ(cells[6], "SHE:30");
    EXPECT_EQ(cells[7], "HUL:40");
    EXPECT_EQ(cells[8], "INT:50");
    refer(&unit, unit.target, &target);
    EXPECT_NE(tacops_unit_columns(&unit).find(std::string(dyn_full_label(&target)) + "\t"), std::string::npos);
    refer(&unit, unit.target, &unit);
    EXPECT_EQ(tacops_unit_columns(&unit), columns) << "itself is no target";
    refer(&unit, unit.target, nullptr);
}

TEST_F(TacopsWiring, FunctionKeysCloseTheMapUnlessAViewWasJustSwitched) {
    fly_in(&space, 30.0f);
    dynamic unit;
    unit.flags = kDynHeadSet | kDynFull;
    unit.region = &space;
    tacops_open();
    tacops_object = &unit;
    // F10 puts the external camera on the selection; the next F1 only
    // re-aims the map, the one after closes it.
    EXPECT_EQ(tacops_key(kKeyF10, 0), 0);
    EXPECT_TRUE(views().camera_external);
    tacops.zoom = 1000.0f;
    EXPECT_EQ(tacops_key(kKeyF1, 0), 0);
    EXPECT_TRUE(tacops_is_open());
    EXPECT_EQ(tacops.zoom, kTacopsZoomMax);
    EXPECT_EQ(views().watched_object, nullptr);
    EXPECT_EQ(tacops_key(kKeyF1, 0), 0);
    EXPECT_FALSE(tacops_is_open());
    tacops_object = nullptr;
}

TEST_F(TacopsWiring, ResetsStopTheFlashAndOpeningHidesTheWeather) {
    fly_in(&space, 30.0f);
    kvFastWeatherFX rain(8, 0);
    rain.Show();
    weather().effect = &rain;
    tacops_open();
    EXPECT_TRUE(rain.hidden);
    screen_flash(1);
    ASSERT_GT(screen_flash_ms, 0);
    seam_tacops_reset(1);
    EXPECT_EQ(screen_flash_ms, 0);
    weather().effect = nullptr;
}

}  // namespace
