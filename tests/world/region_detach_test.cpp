// What an object leaving its region takes with it: turret aims, contacts,
// deployed drones, and the transit records freed with the region's objects.
#include <gtest/gtest.h>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/timed_events.h"

namespace {

// Puts one region on the global list of loaded regions and offers a class with two turrets. An
// object made here belongs to the region once it is added; a test that removes one has to delete
// it.
class RegionDetach : public testing::Test {
protected:
    void SetUp() override {
        seams_reset();
        area.name = "ALPHA";
        loaded_regions = &area;
        turret_class.turret_count = 2;
    }
    void TearDown() override {
        // The player ship records outlive the fixture, so their drone slots are emptied before the
        // region frees the objects they may point to.
        for (player_ship& ship : player_ships)
            for (dynamic*& drone : ship.drone_slots) drone = nullptr;
        region_free_objects(&area);
        events_free(&event_queue);
        loaded_regions = nullptr;
        seams_reset();
    }
    dynamic* object(int8_t status = kStatusActive) {
        auto* d = new dynamic;
        d->flags = kDynHeadSet | kDynFull;
        d->status = status;
        region_add_dynamic(&area, d, nullptr);
        return d;
    }
    region area;
    dynamic_class turret_class;
};

TEST_F(RegionDetach, TurretAimsAndContactsLetGoEvenWithoutForgetting) {
    dynamic* gone = object();
    dynamic* gunner = object();
    gunner->class_record = &turret_class;
    gunner->turret_slots = new turret_mount[2];
    // The first turret aims at the gunner itself, which shows that only aims at the leaving object
    // are dropped.
    refer(gunner, gunner->turret_slots[0].target, gunner);
    refer(gunner, gunner->turret_slots[1].target, gone);
    contact_node rider;
    refer(gunner, rider.object, gone);
    gunner->contacts = &rider;
    refer(gunner, gunner->leader, gone);

    // The last argument 0 asks for a detach without forgetting. Turret aims and contacts are let
    // go even so, while the leader link stays.
    region_remove_dynamic(&area, gone, 0);
    EXPECT_EQ(gunner->turret_slots[0].target, gunner);
    EXPECT_EQ(gunner->turret_slots[1].target, nullptr);
    EXPECT_EQ(rider.object, nullptr);
    EXPECT_EQ(gunner->leader, gone);  // links that only a forgetting detach drops
    // The contact node lives on the stack and must be off the list before the region frees the
    // gunner. The leader link goes before its object is deleted.
    gunner->contacts = nullptr;
    refer(gunner, gunner->leader, nullptr);
    delete gone;
}

TEST_F(RegionDetach, OnlyTheCarriersDronesThatAreNoLongerActiveAreCleared) {
    struct Case {
        const char* what;
        int slot;
        int8_t status;
        bool cleared;
    };
    const Case cases[] = {
        {"carrier, drone destroyed", kSlotCarrier, kStatusGone, true},
        {"carrier, drone still active", kSlotCarrier, kStatusActive, false},
        {"a fighter's slot", 3, kStatusGone, false},
    };
    for (const Case& c : cases) {
        dynamic* drone = object(c.status);
        player_ships[c.slot].drone_slots[5] = drone;
        region_remove_dynamic(&area, drone, 1);
        EXPECT_EQ(player_ships[c.slot].drone_slots[5] == nullptr, c.cleared) << c.what;
        // Slots that the detach kept are emptied by hand, since the drone is deleted next.
        player_ships[c.slot].drone_slots[5] = nullptr;
        delete drone;
    }
}

TEST_F(RegionDetach, FreeingTheObjectsFreesTheTransitRecords) {
    auto* first = new hyperspace_node;
    first->next = new hyperspace_node;
    area.hyperspace_nodes = first;
    player_ship& carrier = player_ships[kSlotCarrier];
    // The carrier record is global, so its flags and slot are saved here and put back at the end,
    // together with its region pointer.
    const uint32_t flags = carrier.flags;
    const int16_t slot = carrier.craft_slot;
    carrier.flags = kDynHeadSet | kDynFull;
    carrier.craft_slot = kSlotCarrier;
    region_add_dynamic(&area, &carrier, nullptr);
    // The carrier uses the second record, so its link must be cleared for a record further down
    // the list and not just for the head.
    carrier.hyperspace = first->next;

    region_free_objects(&area);
    EXPECT_EQ(area.hyperspace_nodes, nullptr);
    EXPECT_EQ(carrier.hyperspace, nullptr);  // the record stays, its transit does not
    carrier.region = nullptr;
    carrier.flags = flags;
    carrier.craft_slot = slot;
}

}  // namespace
