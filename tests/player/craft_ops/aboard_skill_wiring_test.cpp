// An interceptor's scan as the programs install it: the skill of the pilot
// and copilot aboard counts while each is fit.
#include <optional>

#include "motion/transit/transit_moves_seams.h"
#include "tests/player/craft_ops/bay_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/player_ship.h"

namespace {

class AboardSkillWiring : public BayFixture {
protected:
    void SetUp() override {
        wiring_.emplace();
        BayFixture::SetUp();
        player_ships_start_up();
    }
    void TearDown() override {
        player_ships_free_launch_records();
        BayFixture::TearDown();
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(AboardSkillWiring, TheCrewAboardAnInterceptorLendsItsSkillWhileFit) {
    player_ship& fighter = player_ships[3];  // fighter 2
    EXPECT_EQ(seam_transit_aboard_skill(&fighter, false), -1) << "nobody aboard";

    seat(9, 745 + 2, 61);   // pilot slot 0 flies fighter 2
    seat(10, 761 + 2, 61);  // pilot slot 1 is its copilot
    crew(9).skill = 70;
    crew(10).skill = 40;
    crew(9).set_health(31);
    crew(10).set_health(30);
    EXPECT_EQ(seam_transit_aboard_skill(&fighter, false), 70);
    EXPECT_EQ(seam_transit_aboard_skill(&fighter, true), -1) << "a copilot at 30 health is no help";
    crew(10).set_health(80);
    EXPECT_EQ(seam_transit_aboard_skill(&fighter, true), 40);

    place(9, 3);  // the pilot walked off to the bridge
    EXPECT_EQ(seam_transit_aboard_skill(&fighter, false), -1);
    EXPECT_EQ(seam_transit_aboard_skill(&player_ships[kSlotCarrier], false), -1) << "only interceptors";
}

}  // namespace
