// The player's craft as the programs install it: a launch takes each craft's
// fuel from its bay record, the player object records the craft flown, the
// reload of an armed craft runs at the efficiency of its fire control, and a
// launch starts out of any transit sequence and hover.
#include <optional>

#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_state.h"
#include "player/craft_ops/craft_checks.h"
#include "tests/player/craft_ops/craft_checks_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/player_ship.h"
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

}  // namespace
