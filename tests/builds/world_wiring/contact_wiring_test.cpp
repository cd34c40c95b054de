// Contact reports through the programs' own wiring: the AI's decisions in the
// region step rebuild each object's contact list, point its turrets and make
// a station answer a cruiser that attacks it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// Drives a station and an attacking cruiser through the region step and checks the contact list,
// the turret's target and the call for a response force. That call is replaced by a recorder,
// which appends one of these entries per request to a shared list. The rig owns the region,
// classes, bays, turret slot and contact arrays that the objects point into, and a test steps the
// region until the first entry appears.
struct response {
    dynamic* from;
    dynamic* target;
    int fighters, cruisers;
};
// Kept at file scope because the recording lambda captures nothing. Each rig empties it, so
// entries do not carry over between tests.
std::vector<response> responses;

struct contact_rig {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class station{}, cruiser{};
    hardpoint turret{{0, 0, 0}, {1, 0, 0}};
    std::vector<std::unique_ptr<dynamic>> objects;
    std::vector<std::unique_ptr<held_ref[]>> lists;
    std::vector<launch_bay> bays = std::vector<launch_bay>(4);
    turret_mount turret_slot;

    contact_rig() {
        local_player = true;
        engage_table_build();
        station.category = 26;
        station.bay_count = 4;
        station.range_high = 40000.0f;
        station.turret_count = 1;
        station.turrets = &turret;
        station.weapon_range = 20000;
        cruiser.category = 23;
        cruiser.flags = 0x28;
        cruiser.top_speed = 100;
        loaded_regions = &space;
        responses.clear();
        // Launch bays are not built: the response force is recorded.
        seam_bays_response_force = [](dynamic* from, dynamic* t, int, int, int, int f, int c, int, int, int) {
            responses.push_back({from, t, f, c});
        };
        lists.reserve(8);
    }
    // The global points at a member of this rig, so it is reset before that region goes away.
    ~contact_rig() {
        loaded_regions = nullptr;
    }
    dynamic* add(dynamic_class* cls, bool side_a, const vec3d& at) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        d->class_record = cls;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        d->radius = 50.0f;
        d->position = d->placement.origin = d->old_position = d->new_position = at;
        d->race = side_a ? 0 : 1;
        d->caste = side_a ? 7 : 0;
        d->destination_region = -1;
        d->integrity = d->hull = d->hull_max = 100;
        d->ai_order = kOrderSad;
        d->order_param = -1;
        d->ai_tactic = kTacticTargetSearch;
        for (uint8_t& c : d->system_condition) c = 100;
        lists.emplace_back(std::make_unique<held_ref[]>(8));
        d->tracked = lists.back().get();
        // Must match the length of the array allocated above, since it is the limit given for the
        // contact list.
        d->max_tracked = 8;
        // Links the region's list by hand: the first object becomes the head and each later one
        // hangs off its predecessor. With a base and then an attacker, the head is the base, its
        // next is the attacker, and the tail is the attacker.
        if (objects.size() == 1) space.objects = d;
        else objects[objects.size() - 2]->next = d;
        space.objects_tail = d;
        return d;
    }
};

TEST(ContactWiring, AStationListsTheCruiserAimsItsTurretAndAnswersTheAttack) {
    contact_rig rig;
    dynamic* base = rig.add(&rig.station, true, {0, 0, 0});
    base->bays = rig.bays.data();
    base->bay_count = 4;
    base->turret_slots = &rig.turret_slot;
    // At 8000 the cruiser lies well inside the station's weapon range of 20000 and its upper range
    // of 40000.
    dynamic* attacker = rig.add(&rig.cruiser, false, {8000, 0, 0});
    refer(attacker, attacker->order_target, base);
    // Stops at the first recorded request, or after 30 steps of 100 if none comes.
    for (int step = 0; step < 30 && responses.empty(); ++step) shell_seams.world_regions_step(100);
    EXPECT_EQ(base->tracked[0], attacker);
    EXPECT_EQ(rig.turret_slot.target, attacker) << "the turret faces the cruiser";
    // Ends the test on an empty list, because the checks below index its first entry.
    ASSERT_FALSE(responses.empty());
    EXPECT_EQ(responses[0].from, base);
    EXPECT_EQ(responses[0].target, attacker);
    EXPECT_EQ(responses[0].fighters, 2);
    EXPECT_EQ(responses[0].cruisers, 1);
    EXPECT_EQ(seam_transit_report_contacts, seam_report_contacts) << "an object arriving in a region reports too";
}

}  // namespace
