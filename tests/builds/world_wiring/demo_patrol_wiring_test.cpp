// The demo patrol a resumed carrier slot flies, as the programs wire it: the
// player gets time to look round before anything goes for its craft.
#include <gtest/gtest.h>

#include "tests/builds/demo_session.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// The first craft of the player's region that has the player's craft as its
// target and is its enemy (escorts target the craft they fly with), or none.
const dynamic* attacker_of_player() {
    if (!player_craft || !player_craft->region) return nullptr;
    for (const dynamic* d = player_craft->region->objects; d; d = d->next_dynamic())
        if (d->status == kStatusActive && d->target == player_craft && d->is_hostile_to(player_craft, false)) return d;
    return nullptr;
}

// Craft placed beside the player's craft at the start went for it, the
// nearest enemy, within a second and hit it before a player could act.
// For the first ten game seconds (100 ms a frame) no enemy targets or hits it.
TEST(DemoPatrolWiring, NothingGoesForTheResumedPlayersCraftInItsFirstTenSeconds) {
    test_support::demo_session session;
    test_support::demo_session::options o;
    o.title = "patrol";
    o.width = 320;
    o.height = 240;
    o.frame_ms = 100;
    ASSERT_TRUE(session.open(o));
    int attacked_at = 0, hit_at = 0;
    session.fly([&](int call) {
        if (!player_craft) return call < 100;
        if (!attacked_at && attacker_of_player()) attacked_at = call;
        if (!hit_at && player_craft->hull < player_craft->hull_max) hit_at = call;
        return call < 100 && !hit_at;
    });
    EXPECT_EQ(attacked_at, 0) << "an enemy targeted the player's craft at frame " << attacked_at;
    EXPECT_EQ(hit_at, 0) << "the player's craft was hit at frame " << hit_at;
}

}  // namespace
