// The left display's dispatcher: the pages each craft kind may show, the
// multiplayer client's carrier kept off the route and probe pages, and the
// map's empty read-out without a target; the space map's contacts shaded by
// height with their direction ticks, the target's blinking dot and the grid
// across the line to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "display/pages/left_display.h"
#include "display/pages/surface_radar.h"
#include "display/targeting/radar_contacts.h"
#include "scene/terrain/pte_state.h"
#include "shell/run_mode.h"
#include "shell/window_proc.h"
#include "tests/display/hud/hud_fixture.h"

namespace {

class LeftDisplay : public hud_test::HudFixture {
protected:
    void TearDown() override {
        mp_client = false;
        HudFixture::TearDown();
    }
};

// A beacon whose class is a navigation object, the kind every map shows; the
// class names it installs go with it.
struct navigation_beacon {
    object_def_name names[2] = {};
    dynamic object;
    navigation_beacon() {
        names[1].type_code = kCodeNavigation;
        objdef_names = names;
        objdefs_count = 2;
        object.flags = kDynHeadSet;
        object.class_index = 1;
    }
    ~navigation_beacon() {
        objdef_names = nullptr;
        objdefs_count = 0;
    }
    navigation_beacon(const navigation_beacon&) = delete;
    navigation_beacon& operator=(const navigation_beacon&) = delete;
};

TEST_F(LeftDisplay, PagesByCraftKind) {
    struct Case {
        int slot;
        bool client;
        int page, page_after;
        const char* label;  // null: the display stays empty this frame
    };
    const Case cases[] = {
        {1, false, 3, 0, nullptr},                 // no probe page on a fighter
        {1, false, 7, 0, "MAP"},                   // out of range
        {1, false, 2, 2, "LOC"},
        {kSlotCarrier, false, 3, 3, "PRS"},
        {kSlotCarrier, true, 3, 2, "LOC"},         // a client's carrier has no probe page
        {kSlotCarrier, true, 1, 2, "LOC"},         // nor route page
        {kSlotCarrier, false, 1, 1, "WRS"},
    };
    for (const Case& c : cases) {
        player_ship& p = fly(c.slot);
        p.is_carrier = c.slot == kSlotCarrier;
        p.nid_on = 1;
        p.nid_page = uint8_t(c.page);
        mp_client = c.client;
        gfx.texts.clear();
        hud_left_display(2, 197, 344, 477, views().view_placement);
        EXPECT_EQ(p.nid_page, c.page_after) << c.slot << " " << c.page;
        for (const char* l : {"MAP", "WRS", "LOC", "PRS"})
            EXPECT_EQ(shows(l), c.label && std::string(c.label) == l) << c.slot << " " << c.page << " " << l;
    }
}

TEST_F(LeftDisplay, TheMapWithoutATargetReadsNoRangeAndNoClosing) {
    player_ship& p = *player_craft;
    p.nid_on = 1;
    p.nid_page = 0;
    p.radar_zoom = 26;
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_TRUE(shows("R 0"));
    EXPECT_TRUE(shows("C 0"));
    EXPECT_TRUE(shows("x1"));  // the scale at zoom 26
}

TEST_F(LeftDisplay, ASwitchedOffDisplayDrawsNothing) {
    player_craft->nid_on = 0;
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_TRUE(gfx.texts.empty());
    EXPECT_TRUE(gfx.draws.empty());
}

TEST(LocationPage, ThePositionRowsCountFromThePlanetsMiddle) {
    // A planet of 10 zone cells has its middle at 1024 km both ways.
    struct Case {
        int z, x;
        const char *ns, *ew;
    };
    const Case cases[] = {{1030, 1024, "6 S", "0 W"}, {1025, 1000, "1 S", "24 W"}, {1000, 1100, "24 N", "76 E"}};
    for (const Case& c : cases) {
        char ns[32], ew[32];
        surface_position_rows(c.z, c.x, 10, ns, ew);
        EXPECT_STREQ(ns, c.ns);
        EXPECT_STREQ(ew, c.ew);
    }
}

// On a planet surface the location page adds the place names, the position,
// the local time and the weather; without a weather kind the forecast reads
// overcast.
TEST_F(LeftDisplay, TheLocationPageOnAPlanetSurface) {
    player_ship& p = *player_craft;
    static region ground;
    ground.surface = 1;
    p.region = &ground;
    p.nid_on = 1;
    p.nid_page = 2;
    DisplaySeams& s = display_seams();
    s.surface_place_names = [](region*, const vec3d&, const char** r, const char** z, const char** sc) {
        *r = "NORTHLANDS", *z = "ZONE 4", *sc = "BASE";
    };
    static int forecast = 170;
    s.surface_location = [](const vec3d&, surface_location* out) {
        out->planet = true;
        out->planet_size = 10;
        out->origin_z_km = 1030, out->origin_x_km = 1000;
        out->weather = 130, out->forecast = forecast, out->cloud_base = 900;
        std::snprintf(out->local_time, sizeof out->local_time, "12:30 LOCAL");
        return true;
    };
    hud_left_display(2, 197, 344, 477, views().view_placement);
    for (const char* t : {"PLANET: ", "NORTHLANDS", "ZONE 4", "BASE", "POS: ", "6 S", "24 W", "12:30 LOCAL",
                          "WTHER: ", "NORMAL", "RAIN 900m"})
        EXPECT_TRUE(shows(t)) << t;
    forecast = -1;
    gfx.texts.clear();
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_TRUE(shows("OVERCAST 99m"));
    p.region = &space;
}

// The probe page of a launched probe in orbit, and of an empty slot.
TEST_F(LeftDisplay, TheProbePageNamesTheProbesStateRegionAndLaunch) {
    player_ship& p = fly(kSlotCarrier);
    p.is_carrier = 1;
    p.nid_on = 1;
    p.nid_page = 3;
    DisplaySeams& s = display_seams();
    s.probe_label = [](char* out, int size, int slot) { std::snprintf(out, size_t(size), "PROBE-%d", slot + 1); };
    s.probe_state_text = [](int state) { return state == 3 ? "IN ORBIT" : "READY"; };
    s.short_label = [](dynamic*) { return "TERRA"; };
    dynamic probe, planet;
    probe.region = &space;
    probe.orbit_body = &planet;
    refer(&probe, probe.next_hop(), &planet);
    probe_slot& slot = p.probes[2];
    slot.object = &probe;
    slot.state = 3;
    slot.mode = 1;
    slot.jumps = 2;
    slot.item_type = 197;
    slot.launch_clock = 61;
    p.nid_list_cursor[0] = 2;
    hud_left_display(2, 197, 344, 477, views().view_placement);
    for (const char* t : {"PROBE-3", "HUD_P_STATUS: IN ORBIT", "HUD_P_PLANET2: HUD_P_PLANET1",
                          "HUD_P_DATE: 01/01/3000", "HUD_P_TIME: 01:01", "HUD_P_PROGRAM: HUD_P_SILENT",
                          "HUD_P_TARGET: TERRA", "HUD_P_JUMPS: 2/6"})
        EXPECT_TRUE(shows(t)) << t;
    slot = probe_slot{};
    gfx.texts.clear();
    hud_left_display(2, 197, 344, 477, views().view_placement);
    for (const char* t : {"HUD_P_REGION: ---", "HUD_P_PLANET2: ---", "HUD_P_DATE: ---", "HUD_P_TARGET: ---"})
        EXPECT_TRUE(shows(t)) << t;
}

TEST(SurfaceRadar, TheSweepLineTurnsOnceIn2000MsAndThePulseGrowsInTheFirst500) {
    sin_table_init();
    // At the cycle's start the line points along world x; a quarter turn
    // later (the clock counting down to 1500) along y.
    EXPECT_TRUE(sweep_catches(vec3d(100, 0, 0), 2000));
    EXPECT_TRUE(sweep_catches(vec3d(100, 20, 50), 2000));  // height does not count
    EXPECT_FALSE(sweep_catches(vec3d(100, 40, 0), 2000));  // about 22 degrees off
    EXPECT_TRUE(sweep_catches(vec3d(0, 100, 0), 1500));
    EXPECT_FALSE(sweep_catches(vec3d(0, -100, 0), 1500));
    EXPECT_FALSE(sweep_catches(vec3d(0, 0, 100), 2000));   // straight overhead
    struct Case {
        int sweep_ms, radius;
    };
    for (const Case& c : {Case{2000, 0}, Case{1995, 0}, Case{1990, 2}, Case{1900, 20}, Case{1501, 99}, Case{1500, 0},
                          Case{100, 0}})
        EXPECT_EQ(pulse_radius(100, c.sweep_ms), c.radius) << c.sweep_ms;
}

TEST(SurfaceRadar, BlipsAgeByTheFrameAndGoPast255OrWithTheirRegion) {
    region r;
    dynamic a, b;
    r.objects = &a;
    a.next = &b;
    blip_ages_clear();
    blip_catch(&a);
    blip_catch(&b);
    blip_ages_step(&r, 80, 2);  // the pulse: 80 / 8 + 1
    EXPECT_EQ(blip_age(&a), 12);
    blip_ages_step(&r, 60, 1);  // the sweep: 60 / 6 + 1
    EXPECT_EQ(blip_age(&a), 23);
    a.next = nullptr;            // b left the region
    blip_ages_step(&r, 0, 1);
    EXPECT_EQ(blip_age(&b), 0);
    for (int i = 0; i < 40; ++i) blip_ages_step(&r, 60, 1);
    EXPECT_EQ(blip_age(&a), 0) << "faded out past 255";
    blip_ages_clear();
}

// The sweep on a planet surface: a contact shows once the line has passed
// over it, and then fades; the scale reads 2^(19 - zoom).
TEST_F(LeftDisplay, TheSurfaceSweepShowsTheContactsItPassed) {
    player_ship& p = *player_craft;
    static region ground;
    ground.surface = 1;
    p.region = &ground;
    p.position = vec3d();
    p.nid_on = 1;
    p.nid_page = 0;
    p.radar_zoom = 14;  // 640 pixels for 16 km: 25 m a pixel
    p.radar_mode = 1;
    // A navigation object by its class's type code.
    navigation_beacon navigation;
    dynamic& beacon = navigation.object;
    radar_contacts[0].object = &beacon;
    radar_contacts[0].colour = 10;
    radar_contacts[0].position = vec3d(1000, 0, 0);  // 40 pixels up the map
    radar_contact_count = 1;
    radar_region = hud_view_region();
    display_seams() = DisplaySeams{};
    blip_ages_clear();
    const auto boxes_near = [&](int x, int y) {
        int n = 0;
        for (const RecordedDraw& d : gfx.draws)
            for (const GFXVERTEXT& v : d.screen) n += std::abs(v.x - x) <= 3 && std::abs(v.y - y) <= 3;
        return n;
    };
    const int cx = (4 + 195) / 2, cy = (346 + 475) / 2;
    radar_sweep_ms = 500;  // the line points along -y, away from the beacon ahead
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_EQ(blip_age(&beacon), 0);
    EXPECT_TRUE(shows("x32"));
    gfx.draws.clear();
    radar_sweep_ms = 2000;  // over it
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_EQ(blip_age(&beacon), 1);
    EXPECT_GT(boxes_near(cx, cy - 40), 0) << "the caught beacon's dot";
    radar_contact_count = -1;
    blip_ages_clear();
    p.region = &space;
}

// On a planet surface the map outlines the planet's map zones in pale
// yellow and, inside them, each scene's site in white, dark while the slow
// blink is off; a zone off the display draws nothing.
TEST_F(LeftDisplay, TheSurfaceMapOutlinesTheZonesAndTheirScenesSites) {
    player_ship& p = *player_craft;
    static region ground;
    ground.surface = 1;
    p.region = &ground;
    p.nid_on = 1;
    p.nid_page = 0;
    p.radar_zoom = 19;  // 640 pixels for 524288 m: a zone is 250 pixels
    scene_template site;
    site.x_min = site.z_min = -400;
    site.x_max = site.z_max = 400;
    planet_def planet;
    planet.size = 8;  // half the width: 819200 m
    mzone_record& zone = planet.mzones.emplace_back();
    zone.column = zone.row = 4;
    scene_record& scene = zone.scenes.emplace_back();
    scene.x = scene.z = 4 * 204800 + 20000;
    scene.templ = &site;
    zone.scenes.emplace_back();  // a scene without a site
    pte_state.current_planet = &planet;
    // 10000 m into the zone from its north-west corner: u = half + y, v = half - x.
    p.position = vec3d(-10000, 10000, 0);
    radar_contact_count = 0;
    radar_region = hud_view_region();
    const int cx = (4 + 195) / 2, cy = (346 + 475) / 2;
    const int corner = int(640.0 / 524288 * -10000);  // -12
    const auto lines_in = [&](uint32_t colour) {
        std::vector<seg> out;
        for (const RecordedDraw& d : gfx.draws)
            if (d.type == g2d_lines && !d.screen.empty() && d.screen[0].colour == colour)
                for (size_t i = 0; i + 1 < d.screen.size(); i += 2)
                    out.push_back({int(d.screen[i].x + 0.5f), int(d.screen[i].y + 0.5f),
                                   int(d.screen[i + 1].x + 0.5f), int(d.screen[i + 1].y + 0.5f)});
        return out;
    };
    const auto starts_at = [](const std::vector<seg>& v, int x, int y) {
        for (const seg& s : v)
            if ((s.x1 == x && s.y1 == y) || (s.x2 == x && s.y2 == y)) return true;
        return false;
    };
    const uint32_t outline = g2d_palette_argb(kPalPaleYellow, 255), white = g2d_palette_argb(kPalWhite, 255),
                   black = g2d_palette_argb(0, 255);
    // The site, 800 m across, 10000 m beyond the player's place: 11 to 12 pixels.
    const int site0 = int(640.0 / 524288 * 9600), site1 = int(640.0 / 524288 * 10400);
    for (int blink_off : {0, 1}) {
        blink_on = blink_off;
        gfx.draws.clear();
        hud_left_display(2, 197, 344, 477, views().view_placement);
        EXPECT_TRUE(starts_at(lines_in(outline), cx + corner, cy + corner)) << "the zone's corner up and left";
        const std::vector<seg> sites = lines_in(blink_off ? black : white);
        EXPECT_TRUE(starts_at(sites, cx + site0, cy + site0)) << "blink off " << blink_off;
        EXPECT_TRUE(starts_at(sites, cx + site1, cy + site1)) << "blink off " << blink_off;
    }
    blink_on = 0;
    // A zone away from the player: off the display, nothing.
    p.position = vec3d(-400000, 10000, 0);
    gfx.draws.clear();
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_TRUE(lines_in(outline).empty());
    pte_state.current_planet = nullptr;
    radar_contact_count = -1;
    p.region = &space;
}

}  // namespace

namespace {

// The space map shades each contact by its height and ticks the way to it;
// with a target it lays the grid across the line to it and blinks its dot.
TEST_F(LeftDisplay, TheSpaceMapShadesItsContactsTicksTheirWayAndGridsTheLineToTheTarget) {
    player_ship& p = *player_craft;
    p.position = vec3d();
    p.region = &space;
    p.nid_on = 1;
    p.nid_page = 0;
    p.radar_zoom = 4;  // 16 m a pixel
    navigation_beacon navigation;
    dynamic& beacon = navigation.object;
    beacon.position = vec3d(1000, 0, 0);
    const int cx = (4 + 195) / 2, cy = (346 + 475) / 2;
    // Light green (84, 252, 84) lifted by 40 - 32 x the height share of the
    // way to the contact (0 to 63), on every channel.
    const struct {
        double height;
        uint32_t colour;
    } heights[] = {{0, 0xff7cff7c}, {100000, 0xff5cff5c}, {-100000, 0xff93ff93}};
    for (const auto& h : heights) {
        radar_contacts[0] = radar_contact{};
        radar_contacts[0].object = &beacon;
        radar_contacts[0].colour = 10;
        radar_contacts[0].position = vec3d(1000, h.height, 0);
        radar_contact_count = 1;
        radar_region = hud_view_region();
        gfx.draws.clear();
        hud_left_display(2, 197, 344, 477, views().view_placement);
        EXPECT_TRUE(gfx.drew_in(g2d_triangles, h.colour)) << "the dot at height " << h.height;
        EXPECT_TRUE(gfx.drew_in(g2d_lines, h.colour)) << "the tick at height " << h.height;
        if (h.height == 0) {
            EXPECT_TRUE(has_line(cx + 62, cy, cx + 72, cy)) << "the tick: ten pixels along the way to it";
        }
    }

    // The beacon as the target: its dot only while the fast blink is on, and
    // the grid in dim steel blue, one of its lines straight across the middle.
    p.target = &beacon;
    radar_contacts[0].position = vec3d(1000, 0, 0);
    const uint32_t grid = g2d_palette_argb(106, 255);
    for (int blink : {0, 1}) {
        hud_blink = blink;
        gfx.draws.clear();
        hud_left_display(2, 197, 344, 477, views().view_placement);
        EXPECT_EQ(gfx.drew_in(g2d_triangles, 0xff7cff7c), blink == 1) << "blink " << blink;
        EXPECT_TRUE(gfx.drew_in(g2d_lines, grid));
        EXPECT_TRUE(has_line(cx - 95, cy, cx + 95, cy));
    }
    // A target that is no navigation object: the grid toward it, but neither
    // its dot nor its range.
    dynamic raider;
    raider.flags = kDynHeadSet | kDynFull;
    radar_contacts[0].object = &raider;
    radar_contact_count = 1;
    radar_region = hud_view_region();
    p.target = &raider;
    hud_blink = 1;
    gfx.draws.clear();
    gfx.texts.clear();
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_TRUE(gfx.drew_in(g2d_lines, grid));
    EXPECT_FALSE(gfx.drew_in(g2d_triangles, 0xff7cff7c));
    EXPECT_TRUE(shows("R 0"));

    p.target = nullptr;
    hud_blink = 0;
    gfx.draws.clear();
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_FALSE(gfx.drew_in(g2d_lines, grid)) << "no grid without a target";
    radar_contact_count = -1;
}

// A map keeps where it drew each contact, for a click or a tool tip, only
// while it is on the screen and the mouse is over it.
TEST_F(LeftDisplay, TheMapsKeepTheContactsScreenPointsOnlyUnderTheMouse) {
    player_ship& p = *player_craft;
    static region ground;
    ground.surface = 1;
    p.position = vec3d();
    p.nid_on = 1;
    p.nid_page = 0;
    p.radar_mode = 1;
    radar_sweep_ms = 2000;  // the surface sweep passes over the beacon ahead
    navigation_beacon navigation;
    dynamic& beacon = navigation.object;
    const int cx = (4 + 195) / 2, cy = (346 + 475) / 2;
    struct map_case {
        bool surface;
        int zoom, x, y;  // 1000 m ahead: 39 pixels up the surface map, 62 right on the space map
    } maps[] = {{true, 14, cx, cy - 39}, {false, 4, cx + 62, cy}};
    const struct {
        int host, mouse_x, mouse_y;
        bool kept;
    } hosts[] = {{kHudHostAlternate, 100, 400, true}, {kHudHostAlternate, 300, 400, false},
                 {kHudHostCockpitTexture, 100, 400, false}};
    for (const map_case& m : maps) {
        p.region = m.surface ? &ground : &space;
        p.radar_zoom = m.zoom;
        for (const auto& h : hosts) {
            radar_contacts[0] = radar_contact{};
            radar_contacts[0].object = &beacon;
            radar_contacts[0].colour = 10;
            radar_contacts[0].position = vec3d(1000, 0, 0);
            radar_contact_count = 1;
            radar_region = hud_view_region();
            blip_ages_clear();
            hud_draw_context = h.host;
            mouse_x = h.mouse_x, mouse_y = h.mouse_y;
            hud_left_display(2, 197, 344, 477, views().view_placement);
            const radar_contact& c = radar_contacts[0];
            const std::string where = std::string(m.surface ? "surface" : "space") + " map, host " +
                                      std::to_string(h.host) + ", mouse x " + std::to_string(h.mouse_x);
            EXPECT_EQ(c.screen_x, h.kept ? m.x : -1) << where;
            EXPECT_EQ(c.screen_y, h.kept ? m.y : -1) << where;
        }
    }
    hud_draw_context = kHudHostCockpitTexture;
    mouse_x = mouse_y = 0;
    radar_contact_count = -1;
    blip_ages_clear();
    p.region = &space;
}

}  // namespace
