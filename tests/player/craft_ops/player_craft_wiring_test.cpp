// The player's craft as the programs install it: a launch takes each craft's
// fuel from its bay record, the player object records the craft flown, the
// reload of an armed craft runs at the efficiency of its fire control, a
// launch starts out of any transit sequence and hover, and one on a planet
// surface settles on the object below.
#include <optional>

#include "motion/seams.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_state.h"
#include "player/craft_ops/craft_checks.h"
#include "tests/player/craft_ops/craft_checks_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/restart.h"

namespace {

class PlayerCraftWiring : public CraftFixture {
protected:
    void SetUp() override {
        wiring_.emplace();
        CraftFixture::SetUp();
    }
    void TearDown() override {
        player_craft = nullptr;
        transit_mode_set(0, 0);
        CraftFixture::TearDown();
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(PlayerCraftWiring, ALaunchTakesEachCraftsFuelFromItsBayRecordInMillions) {
    ps->fc[2].charge = 40;
    ps->sc[1].fuel = 37;
    ps->oc[4].fuel = 25;
    struct case_t {
        int slot;
        int32_t fuel;
    };
    for (const case_t& c : {case_t{3, 40000000}, case_t{18, 37000000}, case_t{37, 25000000}}) {
        player_ship& craft = player_ships[c.slot];
        restart_player_craft_setup(&craft, nullptr);
        EXPECT_EQ(craft.fuel, c.fuel) << "slot " << c.slot;
    }

    // What docking stows (in millions) comes back at the next launch.
    player_ship& shuttle = player_ships[18];
    seam_bay_fuel_set(18, 12);
    restart_player_craft_setup(&shuttle, nullptr);
    EXPECT_EQ(shuttle.fuel, 12000000);
}

TEST_F(PlayerCraftWiring, ThePlayerObjectRecordsTheCraftFlown) {
    struct case_t {
        int slot;
        uint32_t group;
        int16_t index;
    };
    const case_t cases[] = {{kSlotCarrier, 0, 0}, {5, 1, 4}, {20, 2, 3}, {40, 3, 7}, {kSlotOnFoot, 4, 0}};
    for (const case_t& c : cases) {
        seam_player_craft_slot(c.slot);
        EXPECT_EQ(ps->vessel_kind, c.group) << "slot " << c.slot;
        EXPECT_EQ(ps->vessel_index, c.index) << "slot " << c.slot;
    }
}

TEST_F(PlayerCraftWiring, AnArmedCraftReloadsAtTheEfficiencyOfItsFireControl) {
    for (player_ship* s : {&carrier(), &fighter(0), &shuttle(0), &vehicle(0)}) {
        s->status = kStatusActive;
        s->integrity = 100;
    }
    ps->systems[kSysWeaponsComputer].integrity = 80;
    ps->systems[kSysTacticalComputer].integrity = 40;
    ps->fc[0].systems[kFcDisruptor].integrity = 70;
    ps->oc[0].systems[kOcGun].integrity = 55;
    EXPECT_EQ(carrier().weapons_efficiency(), 60);
    EXPECT_EQ(fighter(0).weapons_efficiency(), 70);
    EXPECT_EQ(vehicle(0).weapons_efficiency(), 55) << "its gun stands for a fire control";
    EXPECT_EQ(shuttle(0).weapons_efficiency(), 0);

    fighter(0).cloak_state = 1;
    EXPECT_EQ(fighter(0).weapons_efficiency(), 0) << "a craft that may not fire reloads nothing";
    fighter(0).cloak_state = 0;
}

TEST_F(PlayerCraftWiring, ALaunchStartsOutOfAnySequenceAndHover) {
    player_craft = &fighter(0);
    fighter(0).vtol_mode = 1;
    transit_mode_set(5, 3000);
    seam_launch_motion_reset();
    EXPECT_EQ(fighter(0).vtol_mode, 0);
    EXPECT_EQ(transit_mode, 0);
    EXPECT_EQ(transit_timer, 0);
}

dynamic* g_below = nullptr;

TEST_F(PlayerCraftWiring, ALaunchOnASurfaceSettlesOnTheObjectBelow) {
    region surface{};
    surface.surface = 1;
    dynamic pad;
    pad.radius = 10.0f;
    player_ship& craft = fighter(0);
    craft.region = &surface;
    craft.placement.reset();
    craft.position = craft.placement.origin = vec3d(50, 60, 300);
    craft.speed = 100.0f;
    craft.landed = 0;

    // The terrain's pick of the object below is not built: nothing below
    // leaves the craft where the launch put it.
    g_below = nullptr;
    seam_surface_pick_object = [](region*, const vec3d&, float) { return g_below; };
    seam_settle_on_ground(&craft);
    EXPECT_EQ(craft.position.z, 300.0);
    EXPECT_EQ(craft.landed, 0);

    g_below = &pad;
    seam_settle_on_ground(&craft);
    EXPECT_EQ(craft.position.x, 50.0);
    EXPECT_EQ(craft.position.y, 60.0);
    EXPECT_EQ(craft.position.z, 0.0) << "on the flat ground under the pad, the class sitting at its origin";
    EXPECT_EQ(craft.landed, 1);
    EXPECT_EQ(craft.speed, 0.0f);
    EXPECT_EQ(craft.template_bits & 0x01, 0x01);
    EXPECT_NEAR(craft.placement.axes.column(0).x, 1.0, 1e-9) << "facing as before";
    craft.region = nullptr;
}

}  // namespace
