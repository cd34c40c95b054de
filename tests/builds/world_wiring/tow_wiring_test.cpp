// Towing as the programs run it: the object update of the tower takes the
// lock at the end of its step and carries the partner from then on; a beam
// never takes a person, and a launched player craft with its crew's nerve
// gone is scuttled rather than taken.
#include <gtest/gtest.h>

#include "motion/motion_state.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_pass.h"
#include "world/state_codes.h"

namespace {

struct tow_world {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class cls{};
    dynamic_class person_cls{};
    dynamic tower;

    tow_world() {
        cls.flags = 0x28 | 0x200000;  // flies, moves, towable
        cls.category = 22;
        person_cls = cls;
        person_cls.category = 5;
        setup(tower, cls);
        tower.order_mode = 2;  // no destination: nothing further to do
        space.objects = &tower;
    }
    ~tow_world() { space.objects = nullptr; }
    void setup(dynamic& d, dynamic_class& c) {
        d.class_record = &c;
        d.region = &space;
        d.status = kStatusActive;
        d.flags = kDynFull;
        d.radius = 10.0f;
        d.integrity = 100;
        d.destination_region = -1;
    }
    // Puts the partner at a distance from the tower's carrying place for it.
    void take(dynamic& partner, double distance) {
        tower.next = &partner;
        refer(&tower, tower.tow_partner, &partner);
        vec3d carry;
        tower.formation_position(carry);
        partner.position = vec3d_add(carry, vec3d(distance, 0, 0));
    }
    void step() {
        scratch_position = tower.position;
        tower.update(100);
    }
};

TEST(TowWiring, TheTowersUpdateLocksThenCarriesItsPartner) {
    tow_world w;
    dynamic wreck;
    w.setup(wreck, w.cls);
    w.take(wreck, 999.0);
    w.step();
    ASSERT_EQ(wreck.held_by, &w.tower);
    w.step();
    EXPECT_EQ(w.tower.tow_time, 100);
    EXPECT_EQ(wreck.status, kStatusActive);
}

TEST(TowWiring, TheRegionPassReleasesALockWhoseTowHasEnded) {
    tow_world w;
    dynamic wreck;
    w.setup(wreck, w.cls);
    w.take(wreck, 999.0);
    w.step();
    ASSERT_EQ(wreck.held_by, &w.tower);
    region_update_dynamics(100, &w.space, true);
    EXPECT_EQ(wreck.held_by, &w.tower) << "still towed";

    refer(&w.tower, w.tower.tow_partner, nullptr);  // the tower lets go
    region_update_dynamics(100, &w.space, true);
    EXPECT_EQ(wreck.held_by, nullptr);
}

TEST(TowWiring, APersonIsRefusedAndARefusingCrewScuttlesItsCraft) {
    tow_world w;
    dynamic person;
    w.setup(person, w.person_cls);
    w.take(person, 500.0);
    w.step();
    EXPECT_EQ(person.held_by, nullptr);
    EXPECT_EQ(w.tower.tow_partner, nullptr);
    EXPECT_EQ(person.status, kStatusActive);

    player_ship& interceptor = player_ships[1];
    w.setup(interceptor, w.cls);
    interceptor.craft_slot = 1;
    interceptor.flight_state = 5;
    interceptor.integrity = 80;
    w.take(interceptor, 500.0);
    w.step();
    EXPECT_EQ(interceptor.held_by, nullptr);
    EXPECT_EQ(w.tower.tow_partner, nullptr);
    EXPECT_NE(interceptor.flight_state, 5);  // lost: bailed out or written off
    player_ship_reset(&interceptor);
}

}  // namespace
