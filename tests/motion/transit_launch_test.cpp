/*
 * Checks how craft and crew leave their carrier: the launch from a bay, its refusals, the player's
 * self-destruct and the disembarking of a vehicle's crew. Each test adjusts the fakes' answers,
 * calls a transit function and reads the outcome from the craft's fields, the rig's messages and
 * the fakes' recordings. The rig is built before SetUp runs, so the fakes installed there add to
 * or replace the rig's own. The carrier starts as the player's craft, turned a quarter so that
 * unrotated bay offsets show up.
 */
#include <gtest/gtest.h>

#include <string>

#include "motion/transit/transit_launch.h"
#include "tests/motion/transit_classes.h"
#include "tests/motion/transit_fixture.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

using namespace transit_classes;

// Holds both the answers the fakes give and what they record. The defaults let a launch through:
// bay state 6 is accepted and a null refusal raises no objection. A status of -1 means that none
// was set.
struct launch_fakes {
    int bay_state = 6;
    const char* refusal = nullptr;
    std::string destroyed_reason;
    int status = -1;
    std::vector<std::pair<dynamic*, dynamic*>> escorts;
};
// The route by which the captureless seam lambdas reach the running test's fakes; valid from SetUp
// to TearDown.
launch_fakes* fakes = nullptr;

class TransitLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        load();
        fakes = &f;
        // The table is copied whole because player_status_set is replaced below; TearDown writes
        // the copy back.
        saved_shell = shell_seams;
        rig.carrier.position = vec3d(1000, 2000, 0);
        matrix3_rotate_z(&rig.carrier.placement, 0x40000000u);  // heading turned a quarter
        rig.carrier.placement.origin = rig.carrier.position;
        player_craft = &rig.carrier;
        // The rig's constructor left the fighter flying in space. Setting it up again without a
        // region puts it back to flight state 0, from which a launch starts, and clears the kind
        // flag, which is why that is set again.
        rig.set_up(rig.fighter, 1, nullptr);
        rig.fighter.is_fighter = 1;
        seam_bay_state = [](int) { return fakes->bay_state; };
        seam_bay_asset_name = [](int slot) { return slot < 17 ? "FIGHTER_A" : slot < 33 ? "SHUTTLE_A" : "ATV_A"; };
        seam_station_manned = [](int) { return true; };
        seam_bay_launch = [](int) { return fakes->refusal; };
        seam_launch_crew = [](int) { return launch_crew{253, 80, 0, 3, true, 60, 2}; };
        seam_craft_hull_integrity = [](int) { return 50; };
        seam_bay_fuel = [](int) { return 7; };
        seam_crew_model_file = [](int) { return "officer_mcmdr.3d"; };
        seam_destroy = [](dynamic*, dynamic*, int, const char* reason) { fakes->destroyed_reason = reason; };
        seam_set_escort = [](dynamic* d, dynamic* leader) { fakes->escorts.push_back({d, leader}); };
        shell_seams.player_status_set = [](int status) { fakes->status = status; };
    }
    void TearDown() override {
        // Must come before unload() and before the rig's destructor, while the classes and the
        // slots' contents are still in place.
        for (player_ship* s : rig.touched) s->free_members(false);
        shell_seams = saved_shell;
        unload();
        fakes = nullptr;
    }
    transit_rig rig;
    launch_fakes f;
    shell_seams_t saved_shell;
};

TEST_F(TransitLaunch, AFighterLeavesItsBayWithTheBaysFiguresAndTheCommanderAboard) {
    ASSERT_TRUE(transit_launch(&rig.fighter, &rig.carrier, nullptr));
    player_ship& f = rig.fighter;
    EXPECT_EQ(f.class_record, &objdefs[kFighterA]);
    EXPECT_EQ(f.flight_state, 1);
    EXPECT_EQ(f.craft_slot, 1);
    EXPECT_EQ(f.script_id, 4100);
    EXPECT_EQ(f.region, &rig.space);
    // The fakes' figures are scaled on the way in: an integrity of 50 becomes a hull of 500, and 7
    // units of fuel become 7,000,000.
    EXPECT_EQ(f.hull, 500);
    EXPECT_EQ(f.fuel, 7000000);
    EXPECT_EQ(f.pilot_health, 80);
    EXPECT_EQ(f.copilot_health, 60);
    // Integer arithmetic: 301 / 181 gives 1.
    EXPECT_EQ(f.launch_crew_skill, (5 * 4 + 281) / 181);
    EXPECT_EQ(f.shield_setting, 400);
    // The bay exit is turned with the carrier; the fighter faces the world's +x.
    vec3d offset;
    vec3d_rotate(&offset, vec3d(-1280, 640, 0), rig.carrier.placement.axes);
    EXPECT_NEAR(f.position.x, 1000 + offset.x, 1e-3);
    EXPECT_NEAR(f.position.y, 2000 + offset.y, 1e-3);
    // Guards the two checks above: had the carrier's axes not been turned, the offset would still
    // be -1280 and they could not tell a rotated exit from an unrotated one.
    EXPECT_GT(std::fabs(offset.x - -1280.0), 1.0);
    EXPECT_NEAR(f.placement.axes.column(0).x, 1.0, 1e-6);
    // The commander pilots it: the view follows.
    EXPECT_EQ(player_craft, &rig.fighter);
    EXPECT_EQ(view().view_slot, 6);
}

// Without a target the fighter searches and destroys: any craft will do,
// whatever category its record held.
TEST_F(TransitLaunch, AFighterLaunchedWithoutATargetSearchesForCraftOfAnyCategory) {
    // Stale values from an earlier order. The launch has to overwrite both, or the search would
    // stay limited by them.
    rig.fighter.order_param = 0;
    rig.fighter.order_mode = 3;
    // The argument counts fighters from 0, so 0 launches the craft in slot 1.
    transit_launch_fighter(0);
    ASSERT_EQ(rig.fighter.flight_state, 1);
    EXPECT_EQ(rig.fighter.ai_order, kOrderSad);
    EXPECT_EQ(rig.fighter.order_param, -1);
    EXPECT_EQ(rig.fighter.order_mode, 0);
}

TEST_F(TransitLaunch, TheBayRefusesWithItsTextOrSilently) {
    struct {
        const char* what;
        int bay_state;
        const char* refusal;
        bool hyperspace;
        const char* message;  // null: none posted
    } const cases[] = {
        {"bay not ready", 7, nullptr, false, "FC-1 (FIGHTER_A) TRANSIT_LAUNCH_NOT_READY"},
        {"bay's own refusal", 6, "FC-1 NO FUEL", false, "FC-1 NO FUEL"},
        {"carrier in hyperspace", 6, nullptr, true, nullptr},
    };
    for (const auto& c : cases) {
        // The rows share one rig, so the messages and both answers are set afresh for each.
        rig.messages.clear();
        f.bay_state = c.bay_state;
        f.refusal = c.refusal;
        // Any non-null pointer counts as being in hyperspace. This one does not point to a real
        // node, so the launch code may test it but must not read through it.
        rig.carrier.hyperspace = c.hyperspace ? reinterpret_cast<hyperspace_node*>(&rig.space) : nullptr;
        EXPECT_FALSE(transit_launch(&rig.fighter, &rig.carrier, nullptr)) << c.what;
        EXPECT_EQ(rig.fighter.flight_state, 0) << c.what;
        if (c.message) {
            ASSERT_EQ(rig.messages.size(), 1u) << c.what;
            EXPECT_EQ(rig.messages[0].text, c.message);
            EXPECT_EQ(rig.messages[0].speaker, 5);
        } else {
            EXPECT_TRUE(rig.messages.empty()) << c.what;
        }
    }
    rig.carrier.hyperspace = nullptr;
}

TEST_F(TransitLaunch, AStolenCraftLaunchedInHyperspaceIsDestroyed) {
    // With this flight state the launch goes ahead although bay state 16 is not the ready one. In
    // hyperspace the craft is then destroyed, where an ordinary launch is refused and the craft
    // stays in its bay.
    rig.fighter.flight_state = 4;
    f.bay_state = 16;  // stolen
    rig.carrier.hyperspace = reinterpret_cast<hyperspace_node*>(&rig.space);
    transit_launch_fighter(0);
    rig.carrier.hyperspace = nullptr;
    EXPECT_EQ(rig.fighter.flight_state, 5);
    EXPECT_EQ(rig.fighter.launcher, nullptr);
    EXPECT_EQ(f.destroyed_reason, "Launch in Hyperspace");
}

TEST_F(TransitLaunch, AGroundVehicleAlwaysChecksItsBay) {
    player_ship& vehicle = player_ships[33];
    rig.set_up(vehicle, 33, nullptr);
    vehicle.is_vehicle = 1;
    // The same pair of values that lets the stolen fighter out; a vehicle is still turned away by
    // its bay.
    vehicle.flight_state = 4;  // no use to a vehicle
    f.bay_state = 16;
    EXPECT_FALSE(transit_launch(&vehicle, &rig.carrier, nullptr));
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text, "OV-1 TRANSIT_LAUNCH_NOT_READY");
}

TEST_F(TransitLaunch, ThePersonWearsTheMarineClassInSpaceAndTheCommandersOnASurface) {
    player_ship& person = player_ships[kSlotOnFoot];
    struct {
        region* where;
        int16_t expected;
    } const cases[] = {{&rig.space, kMarine}, {&rig.surface, kCommander}};
    for (const auto& c : cases) {
        rig.set_up(person, kSlotOnFoot, nullptr);
        person.is_on_foot = person.is_other = 1;
        // The person's class follows the region of the carrier being left, not one of the person's
        // own, which is null before the launch.
        rig.carrier.region = c.where;
        ASSERT_TRUE(transit_launch(&person, &rig.carrier, nullptr));
        EXPECT_EQ(person.class_record, &objdefs[c.expected]);
        EXPECT_EQ(person.script_id, 4098);
        EXPECT_DOUBLE_EQ(person.eye_offset.x, -0.1);
        EXPECT_EQ(player_craft, &person);
        EXPECT_EQ(view().view_slot, 24);
        person.free_members(false);
        // The launch made the person the player's craft, so the carrier is put back before the
        // next row.
        player_craft = &rig.carrier;
    }
    rig.carrier.region = &rig.space;
}

TEST_F(TransitLaunch, SelfDestructByKindAndPlace) {
    struct {
        const char* what;
        // A pointer to the kind flag, so that one loop can set a different flag for each row.
        uint8_t player_ship::*kind;
        bool confirm;
        bool answer;
        const char* reason;
        int status;
    } const cases[] = {
        {"fighter", &player_ship::is_fighter, true, true, "Self Destruct", 2},
        {"shuttle", &player_ship::is_shuttle, true, true, "Self Destruct", 4},
        {"ground vehicle in space", &player_ship::is_vehicle, true, false, "", -1},
        {"unconfirmed", &player_ship::is_shuttle, false, true, "", -1},
    };
    for (const auto& c : cases) {
        player_ship& s = player_ships[20];
        rig.set_up(s, 20, &rig.space);
        s.*c.kind = 1;
        player_craft = &s;
        f.destroyed_reason.clear();
        f.status = -1;
        EXPECT_EQ(transit_self_destruct(c.confirm), c.answer) << c.what;
        EXPECT_EQ(f.destroyed_reason, c.reason) << c.what;
        EXPECT_EQ(f.status, c.status) << c.what;
    }
    // While a transit sequence runs, even a confirmed request is refused. The player's craft is
    // still the last row's shuttle, which could otherwise be destroyed.
    transit_mode_set(1, 1000);
    EXPECT_FALSE(transit_self_destruct(true));
    EXPECT_EQ(f.destroyed_reason, "");
}

TEST_F(TransitLaunch, CrewPutDownWhereTheGroundIsUnderwaterFloatAtSeaLevel) {
    player_ship& vehicle = player_ships[33];
    rig.set_up(vehicle, 33, &rig.surface);
    vehicle.is_vehicle = 1;
    vehicle.position = vec3d(100, 100, -40);
    // 255 marks an empty seat. The two occupied seats, 0 and 3, are not neighbours, so the code
    // has to skip the gap between them.
    for (uint8_t& id : vehicle.crew_ids) id = 255;
    vehicle.crew_ids[0] = 5;
    vehicle.crew_ids[3] = 6;
    static dynamic persons[2];
    static dynamic_class person_class{};
    person_class.category = 5;
    for (dynamic& p : persons) {
        p.class_record = &person_class;
        p.radius = 1.0f;
    }
    seam_crew_put_down = [](int, int, int) { return true; };
    // Crew ids 5 and 6 map to persons[0] and persons[1]; another id would index outside the array.
    seam_spawn_crew_person = [](dynamic*, int crew) -> dynamic* { return &persons[crew - 5]; };
    // The ground is at -30 and under water, so the crew must end up at height 0 and not on the sea
    // bed.
    seam_terrain_height = [](const region*, double, double) { return terrain_height_result{-30.0f, true, false}; };
    transit_disembark_crew(1, &vehicle);
    for (dynamic& p : persons) {
        EXPECT_DOUBLE_EQ(p.position.z, 0.0);
        EXPECT_EQ(p.movement_state, kMoveFloating);
        EXPECT_EQ(p.landed, 0);
    }
    // Places are handed out by the order of leaving, not by seat: the person from seat 3 stands
    // right next to the first, 3 away.
    EXPECT_NEAR(persons[1].position.x - persons[0].position.x, 3.0, 1e-9);  // rows of three
    EXPECT_EQ(vehicle.crew_ids[0], 255);
    EXPECT_EQ(vehicle.crew_ids[3], 255);
    // The first person out leads and has no escort order; the second is told to follow.
    ASSERT_EQ(f.escorts.size(), 1u);
    EXPECT_EQ(f.escorts[0].second, &persons[0]);
}

}  // namespace
