// The player's assets through the programs' own wiring, on classes and an
// "assets.ini" from the test writers, with the real player object and the
// real world step after each command: a shuttle's drone put down and taken
// back, a leader beaming with its followers, and craft taken over on foot
// by career with their bay records.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/bay_records.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "shell/files/vfs.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"
#include "tests/behaviours/assets/assets_fixture.h"
#include "world/regions/object_group.h"

using namespace assets_test;

namespace {

// The wiring and the rig sit in optionals so that SetUp and TearDown choose when each is built and
// destroyed, which plain members would leave to the test object's own lifetime. Tests give a
// command through a seam, run one world step and then read the player state, the slot records and
// the region lists.
struct AssetsWiring : testing::Test {
    std::optional<test_support::installed_wiring> wiring;
    std::optional<rig> r;
    player_state* ps = nullptr;

    void SetUp() override {
        wiring.emplace();
        // No data tree: every class shares one model group.
        static object_group group;
        group.radius = 5.0f;
        // Set once the wiring is in place and before the rig makes any object, so each group asked
        // for from here on is the shared one, whatever its name. The group is static, so the
        // lambda needs no capture and the pointer stays valid after SetUp returns.
        seam_group_find_or_load = [](const char*) { return &group; };
        r.emplace();
        local_player = true;
        r->ground.loaded = 1;
        r->space.loaded = 1;
        // Both regions hang from loaded_regions, ground first.
        r->ground.next_loaded = &r->space;
        loaded_regions = &r->ground;
        g_player_state = ps = player_state_create();
        // Crew record 0 is where the last test puts the commander's compartment, so it has to
        // exist before a test body runs.
        ps->crew[0] = new ALTER_EGO_CLASS;
    }
    void TearDown() override {
        // The list head is cleared before the rig goes, because it points at a region of the rig.
        // The wiring was installed first and is removed last.
        loaded_regions = nullptr;
        r.reset();
        player_state_delete();
        wiring.reset();
    }
    // Whether the region's list holds an active object of the class.
    static dynamic* active_of(region& where, int16_t cls) {
        // The player's craft stand in the same list as ordinary objects. Skipping the slot records
        // means a shuttle flown by the player is not mistaken for a shuttle object left in the
        // world.
        for (dynamic* d = where.objects; d; d = d->next_dynamic())
            if (d->class_index == cls && d->status == kStatusActive && !rig::is_record(d)) return d;
        return nullptr;
    }
};

TEST_F(AssetsWiring, AShuttlesDroneGoesDownAndComesBackAboardWithItsRecord) {
    // Slot 18 is shuttle index 1, the slot less 17, so its bay record is sc[1]. In the same way
    // slot 32 is sc[15] in the career test.
    player_ship* shuttle = r->craft(18, kShuttle, r->ground);
    shuttle->landed = 1;
    ps->sc[1].drone = 4;
    ps->drones[4].state = kBayReady;
    // Strength and cargo are set to values a reset record would be unlikely to hold, so the checks
    // at the end can tell a kept record from a rebuilt one.
    ps->drones[4].strength = 77;
    ps->drones[4].cargo_item[0] = 12;
    ps->drones[4].cargo_count[0] = 3;

    seam_tac_deploy_drone(shuttle);
    shell_seams.world_regions_step(100);
    dynamic* drone = active_of(r->ground, kDrone);
    ASSERT_NE(drone, nullptr) << "the drone stands in the shuttle's region";
    // Deployed drones are kept on the carrier's record by drone number, not on the shuttle that
    // put them down. The shuttle's own entry is emptied at the same time, so drone 4 is either
    // aboard or out.
    EXPECT_EQ(player_ships[kSlotCarrier].drone_slots[4], drone);
    EXPECT_EQ(ps->drones[4].state, kBayOut);
    EXPECT_EQ(ps->sc[1].drone, kNoCarriedCraft);

    // With -1 no drone is named, and the shuttle takes the lowest-numbered one in its region, here
    // number 4.
    seam_tac_retrieve_drone(shuttle, -1);
    shell_seams.world_regions_step(100);
    EXPECT_EQ(active_of(r->ground, kDrone), nullptr) << "the drone object left the world";
    EXPECT_EQ(player_ships[kSlotCarrier].drone_slots[4], nullptr);
    EXPECT_EQ(ps->sc[1].drone, 4);
    EXPECT_EQ(ps->drones[4].state, kBayReady);
    EXPECT_EQ(ps->drones[4].strength, 77) << "the drone's record is kept";
    EXPECT_EQ(ps->drones[4].cargo_count[0], 3);
}

TEST_F(AssetsWiring, ABeamedLeadersFollowersCountDownToTheirOwnBeams) {
    r->craft(18, kShuttle, r->ground);  // a craft of the player's keeps the region live
    dynamic* leader = r->add(kPerson, r->ground);
    dynamic* portal = r->add(kStation, r->ground, {300, 0, 0});
    dynamic* first = r->add(kPerson, r->ground, {2, 0, 0});
    dynamic* second = r->add(kPerson, r->ground, {4, 0, 0});
    refer(first, first->leader, leader);
    refer(second, second->leader, leader);
    for (dynamic* p : std::initializer_list<dynamic*>{leader, first, second}) p->ai_countdown = 600000;  // no new decisions

    // The vector is a place in the region and not an offset from the portal: the leader ends near
    // x = 47, close to the 50 asked for and far from 350.
    seam_tac_beam_to(leader, portal, vec3d(50, 0, 0));
    shell_seams.world_regions_step(100);
    EXPECT_NEAR(leader->position.x, 47.0, 0.5);
    // The followers leave two seconds apart, and the step of 100 has already been counted: 2000 -
    // 100 = 1900 for the first and 4000 - 100 = 3900 for the second. The second one's break point
    // has the portal's x of 300.
    EXPECT_EQ(first->beam_timer, 1900);
    EXPECT_EQ(second->beam_timer, 3900);
    EXPECT_DOUBLE_EQ(second->break_point.x, 300.0);
}

TEST_F(AssetsWiring, ACareerNinePilotTakesOnlyAShuttleAndItsFreshRecord) {
    test_support::ScratchDir dir;
    // The later checks read these texts back: "SHUTTLE.3D" and "RALIX" as the career texts, and
    // the ten loadout numbers in the fresh fighter's record.
    test_support::write_table(
        dir.path(), "assets.ini",
        test_support::assets_class_block("shuttle", "t", "RALIX", "SHUTTLE.3D", {}) +
            test_support::assets_class_block("fighter", "t", "LYNX", "FIGHTER.3D",
                                             {"LOADOUT {101, 102, 103, 104, 105, 106, 107, 108, 109, 110}"}));
    fs_init();
    ASSERT_EQ(assets_ini_load("assets.ini"), 0);
    player_ship* self = r->craft(kSlotOnFoot, kPerson, r->ground);
    // A takeover works only while the player's craft is the on-foot slot.
    player_craft = self;
    ps->career = 9;
    // A leftover drone number in the record of slot 32, so that the check for an empty shuttle
    // proves the record was made afresh.
    ps->sc[15].drone = 7;

    dynamic* fighter = r->add(kFighter, r->ground, {30, 0, 0});
    seam_take_over_craft(fighter);
    EXPECT_EQ(player_ships[16].flight_state, 0) << "career 9 flies no fighter";
    dynamic* shuttle = r->add(kShuttle, r->ground, {60, 0, 0});
    seam_take_over_craft(shuttle);
    shell_seams.world_regions_step(100);

    // Slot 32 is the last shuttle slot. The craft's state now lives in this record, and the object
    // it came from is out of play.
    player_ship& q = player_ships[32];
    EXPECT_EQ(q.flight_state, 1);
    EXPECT_EQ(q.listed_in, &r->ground);
    EXPECT_EQ(q.status, kStatusActive);
    EXPECT_EQ(q.class_index, kShuttle);
    EXPECT_EQ(self->launcher, &q);
    EXPECT_EQ(ps->sc[15].drone, kNoCarriedCraft) << "a fresh shuttle record carries nothing";
    EXPECT_EQ(ps->sc[15].atv, kNoCarriedCraft);
    EXPECT_STREQ(ps->AssetModel, "SHUTTLE.3D");
    EXPECT_STREQ(ps->AssetClass, "RALIX");
    EXPECT_EQ(active_of(r->ground, kShuttle), nullptr) << "the object taken over left the world";

    // A commander in space: a fresh fighter flies mission 1 with its class's loadout.
    ps->career = 0;
    // The player leaves the ground list before he joins the one in space, so he is never listed in
    // two regions.
    region_remove_dynamic(&r->ground, self, 0);
    region_add_dynamic(&r->space, self, nullptr);
    seam_take_over_craft(r->add(kFighter, r->space));
    EXPECT_EQ(player_ships[16].flight_state, 1);
    EXPECT_EQ(ps->fc[15].mission, 1);
    EXPECT_EQ(ps->fc[15].loadout[0], 101);
    EXPECT_EQ(ps->fc[15].loadout[9], 110);
    EXPECT_STREQ(ps->AssetModel, "SHUTTLE.3D") << "a commander's career texts stay";
    // The asset classes are global and would otherwise still be there for the next test.
    asset_manager.Clear();
    fs_shutdown();
}

// The orders check reads the fleet command state, and the commander's place
// comes from his crew record.
TEST_F(AssetsWiring, OrdersAndTheCommandersPlaceComeFromThePlayerObject) {
    player_ship* carrier = r->craft(kSlotCarrier, kFighter, r->space);
    player_craft = carrier;
    dynamic* wingman = r->add(kFighter, r->space);
    // With fleet command at 1 only craft of the player's own caste take orders, so race and caste
    // are copied from the carrier. That leaves the fleet state as the one thing that changes
    // between the two checks.
    wingman->race = carrier->race;
    wingman->caste = carrier->caste;
    const int32_t fleet_before = fleet_cc_state;
    fleet_cc_state = 1;
    EXPECT_TRUE(seam_accepts_orders(wingman));
    fleet_cc_state = 0;
    EXPECT_FALSE(seam_accepts_orders(wingman));
    fleet_cc_state = fleet_before;

    player_ship* fighter3 = r->craft(3, kFighter, r->space);
    ps->crew[0]->compartment_id = 61;  // the cockpit of fighter 3
    // Compartment 61 is slot 3 plus 58. He counts as aboard the fighter, and not the carrier, for
    // as long as the fighter is flying.
    EXPECT_TRUE(seam_tac_commander_aboard(fighter3));
    EXPECT_FALSE(seam_tac_commander_aboard(carrier)) << "fighter 3 is out";
    player_craft = nullptr;
}

}  // namespace
