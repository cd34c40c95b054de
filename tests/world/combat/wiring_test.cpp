// Combat through the programs' own wiring: the per-frame update's endings,
// gas damage and the per-draw refresh reach the combat rules.
#include <gtest/gtest.h>

#include <optional>

#include "engine/model/model.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/world/combat/damage_fixture.h"
#include "world/regions/region_pass.h"

using namespace combat_test;

namespace {

object_group* const kSomeGroup = reinterpret_cast<object_group*>(alignof(std::max_align_t));

class CombatWiring : public testing::Test {
protected:
    void SetUp() override {
        wiring_.emplace();
        seam_model_delete = [](kvModel*) {};  // the fixture owns its model
        seam_group_find_or_load = [](const char*) -> object_group* { return nullptr; };  // no model files
        local_player = true;
        loaded_regions = &rig.space;
        frame_ms = 40;
    }
    void TearDown() override {
        for (auto& d : rig.made) d->model = nullptr, d->group = nullptr;
        rig.free_world_made();
        loaded_regions = nullptr;
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
    kvModel model;  // breaks up through the installed model seams
    combat_rig rig;
};

TEST_F(CombatWiring, ExpiredObjectExplodesBreaksUpAndLeavesPlay) {
    dynamic* d = rig.make(kFighter);
    d->model = &model;
    d->group = kSomeGroup;
    d->lifetime = 50;
    shell_seams.world_regions_step(100);  // the update destroys it: "Self-Detonation"
    EXPECT_EQ(d->status, static_cast<int8_t>(0x81));
    region_refresh_objects(&rig.space, frame_ms);  // the per-draw refresh runs the explosion step
    EXPECT_EQ(rig.shots(), 30) << "size grade 3";
    for (int frame = 0; frame < 400 && d->status != kStatusGone; ++frame) region_refresh_objects(&rig.space, frame_ms);
    EXPECT_EQ(d->status, kStatusGone);
}

// A console server draws nothing: its world step runs the refresh that the
// drawing runs elsewhere, and the wreck leaves play through the purge.
TEST_F(CombatWiring, OnAConsoleServerADestroyedObjectLeavesPlay) {
    local_player = false;
    server_mode = true;
    console_device = true;
    static region* connected_players_region;
    connected_players_region = &rig.space;
    seam_mp_player_region_marks = [] { connected_players_region->flags |= kRegionLive; };
    dynamic* d = rig.make(kStation);  // no lifetime: only the count to gone ends it
    rig.made.back().release();        // the region's purge frees it
    rig.made.pop_back();
    d->model = &model;
    d->group = kSomeGroup;
    dynamic* bystander = rig.make(kFighter, {0, 0, 50000});
    auto listed = [&] {
        for (dynamic* o = rig.space.objects; o; o = o->next_dynamic())
            if (o == d) return true;
        return false;
    };
    seam_destroy(d, nullptr, 0, "test");
    shell_seams.world_regions_step(100);
    ASSERT_TRUE(listed());
    EXPECT_EQ(rig.shots(), 50) << "the end of the break-up threw a station's debris";
    int steps = 1;
    while (listed() && steps < 300) {
        shell_seams.world_regions_step(100);
        ++steps;
    }
    EXPECT_FALSE(listed());
    EXPECT_GE(steps, 126) << "the count to gone takes its 12.6 s";
    EXPECT_EQ(bystander->status, kStatusActive);
}

TEST_F(CombatWiring, GasDamageBypassesShieldsAndDisablesOnce) {
    dynamic* d = rig.make(kStation);
    d->hull = 0;
    for (uint8_t& h : d->system_condition) h = 12;
    d->update_integrity();
    seam_take_hit(d, 12, nullptr, "Damage while in gaseous atmosphere", true, false);
    EXPECT_EQ(d->shields, 100);
    EXPECT_LE(d->lowest_integrity(), 10);
    EXPECT_TRUE(d->disabled);
    EXPECT_EQ(d->sos_timeout(), 300000);
    EXPECT_EQ(d->sos_mark(), 1) << "a station calls for help at 25";
}

TEST_F(CombatWiring, RemotePlayerCraftIsNotDamagedHere) {
    player_ship& carrier = rig.ship(kSlotCarrier, kFrigate);
    carrier.flags |= kDynRemote;
    static int forwarded;
    forwarded = 0;
    seam_mp_send_damage = [](dynamic*, int32_t damage, dynamic*, bool, bool) { forwarded += damage; };
    seam_hit_player_craft(&carrier, 5);
    EXPECT_EQ(forwarded, 5);
    EXPECT_EQ(carrier.hull, 500);
}

}  // namespace
