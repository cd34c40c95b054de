// A hostile's sabotage of the systems in its compartment.
#include "player/hostiles.h"
#include "player/player_state.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/random.h"

namespace {

using Sabotage = SystemsFixture;

// A seed whose draws are: a one-in-ten success, any damage, then the top of the range.
uint32_t seed_for_top_pick() {
    for (uint32_t seed = 0;; ++seed) {
        game::srand(seed);
        const int chance = game::rand();
        game::rand();
        if (chance * 10 < 32767 && game::rand() == 32767) return seed;
    }
}

TEST_F(Sabotage, TheTopDrawStillNamesAnInstalledSystem) {
    INTRUDER_CLASS intruder;
    intruder.init();
    intruder.setup(197, false);
    intruder.enter(at(3));  // the bridge holds systems 0-4
    game::srand(seed_for_top_pick());
    EXPECT_EQ(intruder.sabotage(), 1);
    int damaged = 0;
    for (int i = 0; i < 5; ++i) damaged += ps->systems[i].integrity < 100;
    EXPECT_EQ(damaged, 1);
    EXPECT_LT(ptr_list_at(at(3)->systems, int16_t(at(3)->systems.count - 1))->integrity, 100)
        << "the last system of the compartment";
    at(3)->remove_occupant(&intruder);
}

TEST_F(Sabotage, NothingToSabotageInAnEmptyRoom) {
    INTRUDER_CLASS intruder;
    intruder.init();
    intruder.setup(197, false);
    intruder.enter(at(2));
    game::srand(seed_for_top_pick());
    EXPECT_EQ(intruder.sabotage(), 0);
    at(2)->remove_occupant(&intruder);
}

}  // namespace
