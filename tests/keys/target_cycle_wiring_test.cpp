// Target cycling with "." as both programs install it: a demo flight in the
// fighter, the key tapped round the whole contact list and on; the craft
// flown is never its own target, and the cycle still reaches other objects.
#include <gtest/gtest.h>

#include <set>

#include "tests/keys/demo_flight.h"
#include "world/player_ship.h"

namespace {

using test_support::demo_flight;

constexpr int kSettle = 5;
constexpr int kTaps = 40;

void cycle_never_picks_the_craft_flown(bool single_player) {
    std::set<const dynamic*> picked;
    int self_picks = 0;
    demo_flight flight;
    flight.single_player = single_player;
    flight.fly("FIGHTER", [&](int call) {
        const int n = call - kSettle;
        if (n < 0) return true;
        if (n % 2 == 1) {  // the frame after a tap
            const dynamic* t = player_craft->target;
            if (t == player_craft) ++self_picks;
            if (t) picked.insert(t);
        } else {
            demo_flight::tap(SDL_SCANCODE_PERIOD);
        }
        return n < 2 * kTaps;
    });
    EXPECT_EQ(self_picks, 0) << "\".\" picked the craft flown";
    EXPECT_GE(picked.size(), 2u) << "the cycle reached no other objects";
}

TEST(TargetCycleWiring, PeriodNeverPicksTheCraftFlownInEitherProgram) {
    {
        SCOPED_TRACE("multiplayer program");
        cycle_never_picks_the_craft_flown(false);
    }
    SCOPED_TRACE("single-player program");
    cycle_never_picks_the_craft_flown(true);
}

}  // namespace
