// A restart's world load as the programs install it: the current profile's
// world file comes back with the view it was flown from; without a file, or
// on a multiplayer client, a new world starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ai/on_foot/item_mgr.h"
#include "menus/orders/recent_lists.h"
#include "mission/mission_phases.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/player_state.h"
#include "player/save/world_file.h"
#include "player/texts/crew_speech.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/player/save_world_fixture.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/seams.h"
#include "world/session/restart.h"
#include "world/session/spawning.h"

namespace {

// A zeroed pilot's record as the local player's, on save slot 0; gone with
// the player's craft records at the end of the test.
struct local_pilot {
    player_state* record = static_cast<player_state*>(::operator new(sizeof(player_state)));
    local_pilot() {
        std::memset(static_cast<void*>(record), 0, sizeof *record);
        g_player_state = record;
        local_player = true;
        save_slot_current = 0;
    }
    ~local_pilot() {
        for (player_ship& s : player_ships) player_ship_reset(&s);
        g_player_state = nullptr;
        ::operator delete(record);
        save_slot_current = -1;
    }
    local_pilot(const local_pilot&) = delete;
    local_pilot& operator=(const local_pilot&) = delete;
};


TEST(WorldSaveWiring, TheRestartsWorldLoadRestoresTheSavedWorld) {
    test_support::ScratchDir dir;
    test_support::installed_wiring wiring;
    save_fixture::World world(2);
    world.populate(5);
    world.carrier(1);
    auto* record = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    g_player_state = record;
    local_player = true;

    EXPECT_EQ(seam_world_load(), 0) << "no saved world yet";
    EXPECT_EQ(save_slot_current, 0) << "the profile's slot is taken";
    views().view_slot = 6;  // the fighter's cockpit
    ASSERT_TRUE(world_save_file());
    for (int i = 0; i < 2; ++i) region_free_objects(&world.at(i));
    views().view_slot = -1;  // a program started again has chosen no view
    ASSERT_EQ(seam_world_load(), 1);
    EXPECT_EQ(views().view_slot, 6) << "the cockpit view (and with it the HUD) comes back";
    int objects = 0;
    for (int i = 0; i < 2; ++i)
        for (dynamic* d = world.at(i).objects; d; d = d->next_dynamic()) ++objects;
    EXPECT_EQ(objects, 6);
    EXPECT_EQ(player_craft, &player_ships[kSlotCarrier]);

    mp_client = true;
    EXPECT_EQ(seam_world_load(), 0) << "a multiplayer client loads nothing";

    g_player_state = nullptr;
    ::operator delete(record);
    save_slot_current = -1;
}


// The raw block of a craft record carries the craft's own state (fuel,
// engines, probes, the away team, the displays): a restart's reset loses
// it otherwise. The block is as long as a craft record and keeps the state
// at its place there; a crew id out of range refuses the file.
TEST(WorldSaveWiring, APlayerCraftsOwnStateComesBackFromItsRawBlock) {
    test_support::ScratchDir dir;
    test_support::installed_wiring wiring;
    save_fixture::World world(2);
    world.populate(3);
    player_ship* carrier = world.carrier(1);
    const local_pilot pilot;

    carrier->fuel = 4321;
    carrier->flight_state = 1;
    carrier->engine_on = carrier->reactor_on = 1;
    carrier->radar_zoom = 20;
    carrier->probes[2].item_type = 197;
    carrier->probes[2].state = 3;
    carrier->probes[2].region = 1;
    carrier->probes[2].stored_value = 900;
    carrier->crew_ids[0] = 12;
    carrier->second_placement.origin = vec3d(1, 2, 3);
    carrier->tail[99] = 7;
    comms_delay_factor = 2;  // as the comms menu sets it; a load resets the start-up value
    const std::vector<uint8_t> bytes = world_save_bytes();
    ASSERT_TRUE(world_save_file());

    const std::string marker = "\n==== CRAFT ====";
    const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(at, bytes.end());
    const size_t block = static_cast<size_t>(at - bytes.begin()) + marker.size() + 1 + 2;
    const size_t extension = block + 4578;
    ASSERT_LT(block + 5656 + 2, bytes.size());
    int16_t class_after = 0;
    std::memcpy(&class_after, &bytes[block + 5656], 2);
    EXPECT_EQ(class_after, carrier->class_index) << "the class index follows the 5656-byte block";
    int32_t fuel = 0;
    std::memcpy(&fuel, &bytes[extension + 682], 4);
    EXPECT_EQ(fuel, 4321);
    EXPECT_EQ(bytes[extension + 890], 12) << "the away team";

    // What the world reset between sessions does to the regions and the records.
    for (int i = 0; i < 2; ++i) region_free_objects(&world.at(i));
    for (player_ship& s : player_ships) player_ship_reset(&s);
    EXPECT_EQ(carrier->fuel, 10000);
    ASSERT_EQ(seam_world_load(), 1);
    EXPECT_EQ(carrier->fuel, 4321);
    EXPECT_EQ(carrier->flight_state, 1);
    EXPECT_EQ(carrier->engine_on, 1);
    EXPECT_EQ(carrier->reactor_on, 1);
    EXPECT_EQ(carrier->radar_zoom, 20);
    EXPECT_EQ(carrier->probes[2].item_type, 197);
    EXPECT_EQ(carrier->probes[2].state, 3);
    EXPECT_EQ(carrier->probes[2].region, 1);
    EXPECT_EQ(carrier->probes[2].stored_value, 900);
    EXPECT_EQ(carrier->crew_ids[0], 12);
    EXPECT_EQ(carrier->crew_ids[1], 255);
    EXPECT_EQ(carrier->second_placement.origin.z, 3.0);
    EXPECT_EQ(carrier->tail[99], 7);
    EXPECT_EQ(carrier->is_carrier, 1);
    EXPECT_EQ(world_save_bytes(), bytes) << "save, load, save gives the same bytes";

    std::vector<uint8_t> damaged = bytes;
    damaged[extension + 890] = 240;
    ag_wings_enabled = 1;  // as the restart sets it before the load
    EXPECT_EQ(world_load_bytes(damaged.data(), damaged.size()), "Save file Corrupt, invalid craft record");
    EXPECT_EQ(carrier->crew_ids[0], 12) << "a refused file leaves the record";
    EXPECT_EQ(ag_wings_enabled, 1) << "and the settings the new world starts with";

}

TEST(WorldSaveWiring, APersonsGearComesBackThroughTheInstalledGearSetUp) {
    test_support::installed_wiring wiring;
    save_fixture::World world(1);
    world.carrier(0);
    dynamic* p = world.add(0, world_classes::kPerson, vec3d(1, 2, 3));
    seam_fp_attach_gear(p);
    ASSERT_NE(p->item_mgr, nullptr);
    p->item_mgr->SetReserve(3, 0, 40);
    p->item_mgr->SetReserve(24, 1, 5);
    comms_delay_factor = 2;  // as the comms menu sets it; a load resets the start-up value

    const std::vector<uint8_t> first = world_save_bytes();
    ASSERT_EQ(world_load_bytes(first.data(), first.size()), "");
    dynamic* loaded = world.at(0).objects_tail;
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->item_mgr, nullptr) << "the gear is made on loading";
    EXPECT_EQ(loaded->item_mgr->Reserve(3, 0), 40);
    EXPECT_EQ(loaded->item_mgr->Reserve(24, 1), 5);
    EXPECT_EQ(world_save_bytes(), first);
}

// The mission phases and the order menus keep their settings in the world
// file through the programs' wiring; a phase record the loaded mission does
// not have leaves none current.
TEST(WorldSaveWiring, TheMissionPhasesRecentListsAndFleetSwitchComeBack) {
    test_support::ScratchDir dir;
    test_support::installed_wiring wiring;
    save_fixture::World world(2);
    world.populate(4);
    world.carrier(1);
    const local_pilot pilot;

    acm.records.resize(3);
    acm.current = 2;
    acm.deadline = 4321;
    acm.state = 3;
    recent_lists_clear();
    dynamic* ordered = world.at(0).objects;
    dynamic* target = world.at(1).objects;
    recent_list_touch(kRecentOrdered, ordered);
    recent_list_touch(kPriorityTargets, target);
    fleet_cc_enabled = 1;
    recent_messages_restore(nullptr, 0);
    recent_messages_add("CARRIER UNDER ATTACK");
    ASSERT_TRUE(world_save_file());

    acm.current = -1;
    acm.deadline = acm.state = 0;
    recent_lists_clear();
    fleet_cc_enabled = 0;
    recent_messages_restore(nullptr, 0);
    for (int i = 0; i < 2; ++i) region_free_objects(&world.at(i));
    ASSERT_EQ(seam_world_load(), 1);
    EXPECT_EQ(acm.current, 2);
    EXPECT_EQ(acm.deadline, 4321);
    EXPECT_EQ(acm.state, 3);
    EXPECT_EQ(recent_ordered[0], world.at(0).objects);
    EXPECT_EQ(priority_targets[0], world.at(1).objects);
    EXPECT_EQ(fleet_cc_enabled, 1);
    EXPECT_STREQ(recent_message(0), "CARRIER UNDER ATTACK");

    acm.records.resize(2);
    for (int i = 0; i < 2; ++i) region_free_objects(&world.at(i));
    ASSERT_EQ(seam_world_load(), 1);
    EXPECT_EQ(acm.current, -1) << "no record 2 in this mission";

    acm.records.clear();
    acm.current = -1;
    recent_lists_clear();
    fleet_cc_enabled = 0;
    recent_messages_restore(nullptr, 0);
}

}  // namespace

namespace {

// The carrier's target, in its region or in another, is the same object
// after the load: the HUD labels it on the resumed bridge.
TEST(WorldSaveWiring, TheCarriersTargetComesBack) {
    test_support::ScratchDir dir;
    test_support::installed_wiring wiring;
    save_fixture::World world(2);
    world.populate(3);
    player_ship* carrier = world.carrier(1);
    const local_pilot pilot;

    for (int region_index : {1, 0}) {
        dynamic* target = nullptr;
        for (dynamic* d = world.at(region_index).objects; d; d = d->next_dynamic())
            if (d != carrier) target = d;
        ASSERT_NE(target, nullptr);
        const vec3d at = target->position;
        carrier->set_target(target);
        carrier->selected_target() = target;
        ASSERT_TRUE(world_save_file());
        for (int i = 0; i < 2; ++i) region_free_objects(&world.at(i));
        for (player_ship& s : player_ships) player_ship_reset(&s);
        ASSERT_EQ(seam_world_load(), 1);
        ASSERT_NE(carrier->selected_target(), nullptr) << "the target in region " << region_index << " was lost";
        EXPECT_EQ(carrier->selected_target()->position.x, at.x);
        EXPECT_EQ(carrier->selected_target()->region, &world.at(region_index));
    }

}

}  // namespace
