// The career as the programs install it: the shell, the kill scoring, the
// markets and the transit code reach the player record through their seams.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "motion/transit/transit_seams.h"
#include "shell/config/customized_config.h"
#include "shell/seams.h"
#include "tests/player/career/career_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"

namespace {

class CareerWiring : public CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        // Installed after the base set-up, which puts in its own location_id and creates the
        // record, and before start_career, so that the career is set up with the programs' seams
        // in place.
        wiring_.emplace();
        start_career();
        ps->race = 1;
        ps->caste = 2;
    }
    void TearDown() override {
        // Undone in reverse order: the wiring goes while the record and tables still exist, then
        // the base clears them and restores location_id.
        wiring_.reset();
        CareerTest::TearDown();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(CareerWiring, KillsViolationsAndLossesReachTheRecord) {
    ps->career_points = 1000;
    seam_add_career_points(24000);
    // 1000 + 24000 = 25000 points, enough for rank 1.
    EXPECT_EQ(ps->update_rank(), 1);
    shell_seams.player_add_violations(10);
    EXPECT_EQ(ps->violations, 10);
    // The 10 violations cost 1000 of the 25000 points, 100 each.
    EXPECT_EQ(ps->career_points, 24000);

    ps->credits = 100;
    seam_add_credits(2500);
    // Taking far more than the 2600 held must stop at 0 and not leave a debt.
    seam_add_credits(-std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ps->credits, 0);

    EXPECT_EQ(seam_player_career(), 0);
    EXPECT_EQ(seam_player_asset_kind(), ps->capital_ship);
    EXPECT_EQ(shell_seams.career_state(), 0);

    ASSERT_FALSE(markets.empty());
    ps->select_market(0);
    EXPECT_EQ(tables_seams::current_market(), &markets[0]);

    seam_lose_carrier_contents();
    EXPECT_EQ(ps->carrier_state, kBayLost);
    EXPECT_EQ(ps->status, 2);
}

TEST_F(CareerWiring, ProfileIsCopiedIntoTheConfigurationFile) {
    ASSERT_TRUE(g_config.BuildDefaults("game_config.ini"));
    std::strcpy(ps->name, "Kara Voss");
    ps->sex = 1;
    ps->rank = 1;
    ps->mode = 1;
    std::strcpy(ps->Setnavpoint, "VEGA");
    shell_seams.profile_to_config();
    const std::string file = dir_.read("game_config.ini");
    // The codes come out as words: race 1 and caste 2 from SetUp give TERRAN and MILITARY. Lines
    // are looked for anywhere in the file, so their section and order are not checked.
    for (const char* line : {"Name=Kara Voss", "Sex=FEMALE", "Age=60", "Race=TERRAN", "Rank=FLEET COMMANDER",
                             "Status=ACTIVE", "Caste=MILITARY", "Career=COMMANDER", "ScenarioFile=cmdr_R0000",
                             "Setnavpoint=VEGA", "Assignment=CAMPAIGN", "AssetModel=TestCarrier"})
        EXPECT_NE(file.find(line), std::string::npos) << line;

    // Another mode leaves the assignment as it was.
    ps->mode = 5;
    // The change to KIA shows that the second call did rewrite the file, so the kept assignment is
    // not just a stale copy.
    ps->status = 2;
    shell_seams.profile_to_config();
    const std::string again = dir_.read("game_config.ini");
    EXPECT_NE(again.find("Assignment=CAMPAIGN"), std::string::npos);
    EXPECT_NE(again.find("Status=KIA"), std::string::npos);
    EXPECT_EQ(shell_seams.career_state(), 5);
}

}  // namespace
