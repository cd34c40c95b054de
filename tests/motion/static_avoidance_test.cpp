#include <gtest/gtest.h>

#include <limits>

#include "physics_fixture.h"

namespace {

// A planet of radius 990 at the origin; the object (radius 10) on the x axis.
struct shell_rig : physics_rig {
    dynamic planet;
    region_entry entries[2];

    shell_rig() {
        planet.radius = 990.0f;
        entries[0].kind = 4;  // a region link: never a body
        entries[0].static_object = &planet;
        entries[1].kind = 2;
        entries[1].static_object = &planet;
        space.entries = entries;
        space.entry_count = 2;
        step_ms = 1000;
    }
    double shelled_x(double x, const vec3d& velocity = vec3d()) {
        obj.position = vec3d(x, 0, 0);
        obj.velocity = velocity;
        scratch_position = obj.position;
        obj.avoid_static_objects();
        return scratch_position.x;
    }
};

TEST(KeepOutShells, ObjectsGatherAtTheMiddleShell) {
    // R = 1000; shells at R + 55 km, R + 100 km and R + 200 km.
    struct Case {
        double x;
        double expected;
    };
    const Case cases[] = {
        {1000 + 250000, 1000 + 250000},                // outside: ignored
        {1000 + 200000, 1000 + 200000 - 50},           // outer edge: drawn in, 1000 * 0.05 a second
        {1000 + 150000, 1000 + 150000 - 25},           // half way: half as much
        {1000 + 100000, 1000 + 100000},                // the middle shell: no push either way
        {1000 + 77500, 1000 + 77500 + 250},            // half way in: pushed out, 10000 * 0.5 * 0.05
        {1000 + 55000, 1000 + 55000 + 500},            // inner edge: pushed hardest
        {1000 + 1000, (1000 + 55000) * 1.01},          // inside: put out beyond the inner shell
    };
    for (const Case& c : cases) {
        shell_rig rig;
        EXPECT_NEAR(rig.shelled_x(c.x), c.expected, 0.01) << c.x;
    }
    // Speed adds to the push.
    shell_rig rig;
    EXPECT_NEAR(rig.shelled_x(1000 + 200000, vec3d(0, 1000, 0)), 1000 + 200000 - 100, 1e-3);
}

TEST(KeepOutShells, WhoIsLeftAlone) {
    enum Who { kNextHop, kPlayerCraft, kOrbiting, kOnDeck, kInJump, kTowed };
    for (Who who : {kNextHop, kPlayerCraft, kOrbiting, kOnDeck, kInJump, kTowed}) {
        shell_rig rig;
        dynamic other;
        switch (who) {
            case kNextHop:
                refer(&rig.obj, rig.obj.target, &rig.planet);
                rig.planet.region = &rig.space;
                rig.planet.status = kStatusActive;
                break;
            case kPlayerCraft: player_craft = reinterpret_cast<player_ship*>(&rig.obj); break;
            case kOrbiting: rig.obj.orbit_body = &rig.planet; break;
            case kOnDeck: rig.obj.carrier = &other; break;
            case kInJump: rig.obj.hyperspace = reinterpret_cast<hyperspace_node*>(&other); break;
            case kTowed: refer(&rig.obj, rig.obj.held_by, &other); refer(&other, other.tow_partner, &rig.obj); break;
        }
        EXPECT_DOUBLE_EQ(rig.shelled_x(2000), 2000) << who;
        player_craft = nullptr;
    }
}

TEST(KeepOutShells, NumbersThatAreNotFiniteMoveNothing) {
    shell_rig rig;
    rig.obj.velocity = vec3d(std::numeric_limits<double>::infinity(), 0, 0);
    rig.obj.position = vec3d(1000 + 200000, 0, 0);
    scratch_position = rig.obj.position;
    rig.obj.avoid_static_objects();
    EXPECT_DOUBLE_EQ(scratch_position.x, 1000 + 200000);
}

}  // namespace
