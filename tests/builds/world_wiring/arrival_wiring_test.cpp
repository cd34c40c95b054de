// Arrival actions through the programs' own wiring: a craft ordered to
// capture a disabled ship that calls for help reaches it in the region step,
// takes it over and stays docked with it for a quarter of an hour.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "motion/seams.h"
#include "motion/tactics/tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

struct arrival_rig {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class fighter{};
    std::vector<std::unique_ptr<dynamic>> objects;

    arrival_rig() {
        local_player = true;
        engage_table_build();
        fighter.category = 22;
        fighter.flags = 0x28;
        fighter.top_speed = 400;
        fighter.cruise_speed = 300;
        fighter.max_yaw_rate = fighter.max_roll_rate = fighter.max_pitch_rate = 90.0f;
        loaded_regions = &space;
    }
    ~arrival_rig() {
        while (dynamic* d = space.objects) region_remove_dynamic(&space, d, 0);
        loaded_regions = nullptr;
    }
    dynamic* add(bool side_a, const vec3d& at) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        d->class_record = &fighter;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        d->radius = 10.0f;
        d->position = d->placement.origin = d->old_position = d->new_position = at;
        d->race = side_a ? 0 : 1;
        d->caste = side_a ? 7 : 0;
        d->destination_region = -1;
        d->integrity = d->hull = d->hull_max = 100;
        for (uint8_t& c : d->system_condition) c = 100;
        region_add_dynamic(&space, d, nullptr);
        return d;
    }
};

TEST(ArrivalWiring, ACaptorReachesTheDisabledShipTakesItOverAndDocks) {
    arrival_rig rig;
    EXPECT_EQ(seam_tac_arrive, dyn_tac_arrive);
    EXPECT_EQ(seam_tac_enter_planet, dyn_tac_enter_planet);
    dynamic* captor = rig.add(true, {0, 0, 0});
    dynamic* prize = rig.add(false, {25, 0, 0});
    prize->disabled = 1;
    prize->sos = 1;
    prize->ai_order = kOrderHold;
    captor->ai_order = kOrderCapture;
    captor->ai_tactic = kTacticPursue;
    captor->ai_countdown = 60000;  // no new decision during the run
    refer(captor, captor->order_target, prize);
    refer(captor, captor->target, prize);
    for (int step = 0; step < 50 && prize->race != captor->race; ++step) shell_seams.world_regions_step(100);
    EXPECT_EQ(prize->race, captor->race) << "the prize changed sides";
    EXPECT_EQ(prize->caste, captor->caste);
    EXPECT_EQ(captor->status, kStatusHidden) << "docked with its prize";
    EXPECT_GT(captor->wreck_timer(), 899000) << "for a quarter of an hour";
    EXPECT_LE(captor->wreck_timer(), 900000);
}

}  // namespace

namespace {

// A shuttle towing a foreign wreck may not bring it into the carrier's bay:
// the hand-over at the carrier stops short, while a station takes it.
TEST(ArrivalWiring, AShuttleTowingAWreckMayNotDockWithTheCarrier) {
    arrival_rig rig;
    dynamic* carrier = rig.add(true, {0, 0, 0});
    carrier->craft_slot = kSlotCarrier;
    dynamic* station = rig.add(true, {500, 0, 0});
    dynamic* shuttle = rig.add(true, {0, 100, 0});
    shuttle->craft_slot = 19;
    dynamic* wreck = rig.add(false, {0, 120, 0});
    refer(shuttle, shuttle->tow_partner, wreck);
    refer(wreck, wreck->held_by, shuttle);
    EXPECT_FALSE(seam_tac_tow_dock_check(shuttle, carrier));
    EXPECT_TRUE(seam_tac_tow_dock_check(shuttle, station));
    EXPECT_EQ(shuttle->tow_partner, wreck) << "the tow is kept";
}

}  // namespace
