// The craft checks as the programs install them: what the world's weapons,
// movement, combat and the player's own craft steps see through their seams.
#include <optional>

#include "ai/seams.h"
#include "audio/seams.h"
#include "enginemp/seams.h"
#include "frontend/seams.h"
#include "mission/seams.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/craft_ops/personnel_scanner.h"
#include "player/seams.h"
#include "player/texts/texts_seams.h"
#include "shell/seams.h"
#include "tests/player/craft_ops/craft_checks_fixture.h"
#include "tests/support/installed_wiring.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "behaviours/travel/travel_seams.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"
#include "world/tables/tables_seams.h"

namespace {

// Repeats key craft checks through the seams that weapons, movement and combat call, with results
// picked so that a missing or crossed connection would give another number. The wiring is
// installed before the craft are set up and removed after they are put back, since both steps may
// reach a seam.
class CraftChecksWiring : public CraftFixture {
protected:
    void SetUp() override {
        wiring_.emplace();
        CraftFixture::SetUp();
    }
    void TearDown() override {
        CraftFixture::TearDown();
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(CraftChecksWiring, TheWeaponsAskThePlayerObject) {
    ps->power[0] = 10;
    carrier().gun_charge = 22500;
    EXPECT_EQ(seam_craft_gun_ready(&carrier()), 22500) << "rating 5";
    // Takes exactly the 22500 that a burst at rating 5 needs, leaving 0, so the next readiness
    // check has to refuse.
    seam_craft_gun_spend(&carrier(), 22500);
    EXPECT_EQ(seam_craft_gun_ready(&carrier()), 0);
    // Stays off for the rest of the test. The fitting, integrity and turret checks below still
    // answer, because they do not ask for power distribution.
    carrier().power_distribution = 0;
    EXPECT_FALSE(seam_craft_need_power(&carrier(), 5, 2)) << "comms without power";

    EXPECT_TRUE(seam_craft_has_gun(&carrier()));
    // System 24 is the carrier's gun. Excluding it makes the gun's integrity read 0 although its
    // record was not damaged.
    exclude(carrier_, {24});
    EXPECT_FALSE(seam_craft_has_gun(&carrier()));
    EXPECT_FALSE(seam_craft_has_system(craft_kind::carrier, 0, 24)) << "combat draws no hits on a missing system";
    EXPECT_EQ(seam_craft_gun_integrity(&carrier()), 0);

    ps->fc[0].systems[11].integrity = 64;
    EXPECT_EQ(seam_craft_gun_integrity(&fighter(0)), 64);
    EXPECT_STREQ(seam_bay_asset_name(1), "ZIDOZEDUR") << "the launch sets up the bay's class";
    // A half-intact primary array at power 10 gives 10 * 50 / 5 = 100. Both numbers are needed:
    // the strength is the channel's power scaled by the array's integrity.
    ps->systems[27].integrity = 50;
    ps->power[1] = 10;
    player_craft = &carrier();
    EXPECT_EQ(seam_carrier_turret_strength(0), 100);
    EXPECT_EQ(seam_carrier_module_bonus(), 55) << "first choices of both modules";
}

TEST_F(CraftChecksWiring, TheCraftStepsFireFromTheLoadout) {
    for (int16_t& s : ps->weapon_slots) s = kEmptySlot;
    ps->mine_slots[1] = 0x120;
    // The first byte of a launch record names the loadout slot. On the carrier slots from 20 up
    // are mines, so 21 leads to mine slot 21 - 20 = 1, filled just above.
    carrier().launch_records[0] = 21;
    EXPECT_EQ(seam_hardpoint_slot_kind(&carrier(), 0), 8) << "a mine";
    EXPECT_TRUE(seam_craft_loadout_empty(&carrier(), 1, 0)) << "no weapons; mines not asked";
    EXPECT_FALSE(seam_craft_loadout_empty(&carrier(), 1, 1));
    // A reload takes the same item from the stores. With none there the slot is emptied, otherwise
    // the hardpoint would go on firing a mine that is gone.
    seam_reload_hardpoint(&carrier(), 0);
    EXPECT_EQ(ps->mine_slots[1], kEmptySlot) << "no mines in the stores to reload from";
    seam_loadout_view_build(&carrier());
    EXPECT_EQ(carrier().weapon_view_count, 20);
    EXPECT_EQ(seam_hardpoint_class(&carrier(), 0), -1) << "no model for the item";
}

TEST_F(CraftChecksWiring, AWorldResetClosesTheScanner) {
    personnel_scanner_open();
    // The scroll position is global and outlives a world, so the reset has to clear it along with
    // the open flag. The title must still be there afterwards.
    personnel_groups[5].first_visible = 3;
    seam_session_tables_reset();
    EXPECT_FALSE(personnel_scanner.open);
    EXPECT_EQ(personnel_groups[5].first_visible, 0);
    EXPECT_STREQ(personnel_groups[5].title, "MARINES");
}

}  // namespace
