// A jump through hyperspace as the programs run it: the craft physics hands
// the step to the installed jump motion, and the world's transit clock
// carries the craft from its braking to the finished jump.
#include <gtest/gtest.h>

#include "motion/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/behaviours/travel/hyperspace.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"

namespace {

TEST(HyperspaceWiring, ACraftAtAHundredBrakesThirteenStepsThenJumpsUnseen) {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class cls{};
    cls.flags = 0x28;  // flies, moves
    dynamic craft;
    craft.class_record = &cls;
    craft.region = &space;
    craft.status = kStatusActive;
    craft.flags = kDynFull;
    craft.radius = 10.0f;
    craft.jump_wait = -200.0f;
    craft.velocity = vec3d(100, 0, 0);
    craft.cloak_state = 2;  // cloaked: it jumps unseen
    craft.destination_region = -1;
    // The jump heads for a beacon ahead; the world sets the entry and exit up.
    dynamic beacon;
    beacon.class_record = &cls;
    beacon.region = &space;
    beacon.status = kStatusActive;
    beacon.flags = kDynFull;
    beacon.position = vec3d(400000, 0, 0);
    craft.target = &beacon;
    space.objects = &craft;
    craft.next = &beacon;
    hyperspace_node* node = hyperspace_node_create(&space, 1000);
    craft.hyperspace = node;

    auto step = [&] {
        scratch_position = craft.position;
        craft.craft_physics(100);
        craft.position = scratch_position;
        // The per-frame update counts the unseen wait down.
        if (craft.jump_wait >= 0.0f) craft.jump_wait -= 0.1f;
        hyperspace_update(&space, 100);
    };
    for (int i = 0; i < 13; ++i) step();
    EXPECT_EQ(node->state, 0);
    step();
    EXPECT_EQ(node->state, 1);
    const vec3d entry = node->entry_point, exit = node->exit_point;
    EXPECT_GT(entry.x, craft.position.x);
    EXPECT_GT(exit.x, entry.x + 100000.0);

    int steps = 0;
    while (node->state < 4 && steps++ < 200) step();
    ASSERT_EQ(node->state, 4);
    // Carried along the eased curve: the last transit step lies 99.6% of the way.
    EXPECT_NEAR(craft.position.x, entry.x + (exit.x - entry.x) * 0.996, 1.0);
    step();  // unseen: no reappearance; the world frees the finished transit
    EXPECT_EQ(craft.hyperspace, nullptr);
    EXPECT_EQ(space.hyperspace_nodes, nullptr);
    space.objects = nullptr;
}

}  // namespace
