#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mission/mission_file.h"
#include "mission/nav_orders.h"
#include "mission/start_placement.h"
#include "motion/seams.h"
#include "scene/terrain/pte_state.h"
#include "tests/mission/action_fixture.h"
#include "world/seams.h"
#include "world/state_codes.h"

using test_support::ScriptAsm;

TEST_F(ActionFixture, NavigationOrdersStepThroughTheListToItsEnd) {
    dynamic* port = object(0, 2200);
    ScriptAsm s;
    s.start_spawn_point();
    s.u8(18).i16(region_count);         // hyperjump to "own region": no order
    s.u8(17).i16(2200).i32(0);          // dock
    s.u8(6);
    s.u8(14).i16(2200);                 // after the end: never reached
    dynamic* d = scripted(0, 2100, s.bytes());
    give_class(d, 0);
    script_place_object(&regions[0], d);
    d->ai_order = kOrderNone;
    d->destination_region = -1;
    script_next_nav_order(d);
    EXPECT_EQ(d->ai_order, kOrderNone);
    EXPECT_EQ(d->destination_region, -1);
    ASSERT_NE(d->nav_cursor, nullptr);
    script_next_nav_order(d);
    EXPECT_EQ(d->ai_order, kOrderDock);
    EXPECT_EQ(d->dock_target, port);
    script_next_nav_order(d);  // the end record
    EXPECT_EQ(d->nav_cursor, nullptr);
    d->ai_order = kOrderNone;
    script_next_nav_order(d);
    EXPECT_EQ(d->ai_order, kOrderNone);
}

// An order list without its end record ends where the triggers begin: a
// trigger body's dock is no navigation order.
TEST_F(ActionFixture, TheOrderListEndsAtTheTriggerSection) {
    object(0, 2200);
    ScriptAsm s;
    s.start_spawn_point();
    const size_t b = s.block(0);
    const size_t t = s.trigger(21, {1});
    s.u8(17).i16(2200).i32(0);
    s.end_trigger(t);
    s.end_block(b);
    dynamic* d = scripted(0, 2100, s.bytes());
    give_class(d, 0);
    script_place_object(&regions[0], d);
    d->ai_order = kOrderNone;
    for (int i = 0; i < 4; ++i) script_next_nav_order(d);
    EXPECT_EQ(d->ai_order, kOrderNone);
    EXPECT_EQ(d->dock_target, nullptr);
}

// An order cut off by the script's end is never read.
TEST_F(ActionFixture, AnOrderCutOffByTheScriptsEndIsNoOrder) {
    object(0, 2200);
    ScriptAsm s;
    s.start_spawn_point();
    s.u8(17).i16(2200);  // a dock without its stay
    dynamic* d = scripted(0, 2100, s.bytes());
    give_class(d, 0);
    script_place_object(&regions[0], d);
    d->ai_order = kOrderNone;
    script_next_nav_order(d);
    EXPECT_EQ(d->ai_order, kOrderNone);
    EXPECT_EQ(d->nav_cursor, nullptr);
}

TEST_F(ActionFixture, MoveNearOrbitsTheAnchorAndKeepsTheOrder) {
    dynamic* anchor = object(0, 2200);
    anchor->position = vec3d(0, 1000, 0);
    anchor->radius = 250;
    ScriptAsm s;
    s.start_spawn_point();
    s.u8(10).i16(2200).i32(750).i32(40).i16(3).i16(4);
    dynamic* d = scripted(0, 2100, s.bytes());
    give_class(d, 0);
    script_place_object(&regions[0], d);
    d->ai_order = kOrderPatrol;
    script_next_nav_order(d);
    EXPECT_EQ(d->orbit_body, anchor);
    EXPECT_EQ(d->orbit_radius, 1000);
    EXPECT_EQ(d->orbit_point.y, 2000.0);
    EXPECT_EQ(d->speed, 40.0f);
    EXPECT_EQ(d->movement_state, kMoveFixedOrbit);
    EXPECT_EQ(d->ai_tactic, kTacticOrbit);
    EXPECT_EQ(d->ai_order, kOrderPatrol);
}

// A planet start places the object in its grid cell, starts its first order
// (a navigation point in another cell) and then sets it searching.
TEST_F(ActionFixture, PlanetStartStartsTheFirstOrderAndSearches) {
    const std::string texts = test_support::mission_text_bytes({"", "ALPHA", "BETA"});
    mission_text_from(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    seam_terrain_planet_mzone = [](const char*, const char* name, int32_t* column, int32_t* row, double* half) {
        *column = std::string(name) == "ALPHA" ? 0 : 1;
        *row = std::string(name) == "ALPHA" ? 0 : 1;
        *half = 204800.0;  // 409600 units wide
        return true;
    };
    // The navigation point's cell is looked up on the mover's own planet,
    // among the terrain's planets (none of them loaded).
    pte2InitState();
    for (const char* name : {"OTHER", "VEGA PRIME"}) {
        planet_def& planet = pte_state.planet_defs.emplace_back();
        std::strncpy(planet.name, name, sizeof planet.name - 1);
        planet.size = 2;
        mzone_record& beta = planet.mzones.emplace_back();
        std::strcpy(beta.name, "BETA");
        beta.column = beta.row = std::string(name) == "OTHER" ? 0 : 1;
    }
    regions[0].surface = 1;
    regions[0].name = "Vega Prime";
    ScriptAsm s;
    s.start_planet(0, 1, 100.0f, 200.0f, 0, 0);
    s.u8(16).i16(kIdSelf).i16(0).i16(2).f32(10.0f).f32(20.0f).i32(1000).i16(7).u8(1);
    dynamic* d = scripted(0, 2100, s.bytes());
    give_class(d, 0);
    d->destination_region = -1;
    script_place_object(&regions[0], d);
    // ALPHA is the cell at the planet's x = +half, y = -half corner.
    EXPECT_EQ(d->position.x, 204800.0 - 200.0);
    EXPECT_EQ(d->position.y, -204800.0 + 100.0);
    ASSERT_EQ(d->pp_count, 1);
    EXPECT_EQ(d->pp_list[0].position.x, 204800.0 - (204800.0 + 20.0));
    EXPECT_EQ(d->pp_list[0].position.y, 204800.0 + 10.0 - 204800.0);
    EXPECT_FLOAT_EQ(static_cast<float>(d->pp_list[0].position.z), 304.8f);
    EXPECT_EQ(d->pp_list[0].value, 7);
    EXPECT_EQ(d->pp_list[0].flag, 1);
    EXPECT_EQ(d->ai_order, kOrderSad);
    EXPECT_EQ(d->destination_region, -1);
    regions[0].name = "";
    pte2InitState();
    mission_text_free();
    seams_reset();
    motion_seams_reset();
}
