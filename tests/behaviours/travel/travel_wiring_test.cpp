// Travel through the programs' own wiring: a far craft jumps from the world
// step's tactics and its transit runs on the region's clock; going home,
// the default orders of spawned wings and the transit's tow calls reach the
// travel rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "motion/transit/transit_seams.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/behaviours/travel/travel_fixture.h"

using namespace travel_test;

namespace {

struct TravelWiring : testing::Test {
    scene s;
    std::optional<test_support::installed_wiring> wiring;

    void SetUp() override {
        wiring.emplace();
        local_player = true;
        s.space.loaded = 1;
        loaded_regions = &s.space;
        frame_ms = 40;
    }
    void TearDown() override {
        loaded_regions = nullptr;
        wiring.reset();
    }
};

TEST_F(TravelWiring, AFarCraftJumpsFromItsTacticsAndItsTransitRunsOnTheRegionsClock) {
    s.craft.flags |= 0x20;  // mobile
    dynamic* station = s.add(&s.station, {600000, 0, 0});
    dynamic* craft = s.add(&s.craft);
    craft->radius = 400.0f;
    refer(craft, craft->target, station);
    craft->ai_order = kOrderNavigate;
    craft->ai_tactic = kTacticCollide;
    craft->ai_countdown = 1000000;  // no decision overrides the order
    shell_seams.world_regions_step(100);
    ASSERT_NE(craft->hyperspace, nullptr);
    hyperspace_node* node = craft->hyperspace;
    EXPECT_EQ(s.space.hyperspace_nodes, node);
    EXPECT_EQ(node->duration, 8000);

    node->state = 3;  // the transit flight carries it on
    shell_seams.world_regions_step(100);
    EXPECT_EQ(node->progress, 100);
    node->state = 6;
    shell_seams.world_regions_step(100);
    EXPECT_EQ(craft->hyperspace, nullptr);
    EXPECT_EQ(s.space.hyperspace_nodes, nullptr);
    EXPECT_EQ(craft->jump_recharge, 30000);
}

TEST_F(TravelWiring, AHomelessPersonOnASurfaceDiesOfLackOfMedkits) {
    log_capture log;
    seam_object_label = [](const dynamic*) { return "Trooper"; };
    dynamic* p = s.add(&s.person, {}, &s.surface);
    seam_send_home(p);
    EXPECT_NE(log.text().find("Trooper destroyed by Lack of medkits"), std::string::npos) << log.text();
}

TEST_F(TravelWiring, SpawnedWingsTakeTheirCastesOrderAndTransitReleasesTows) {
    dynamic* home = s.add(&s.station, {1000, 0, 0});
    dynamic* f = s.add(&s.craft);
    refer(f, f->launcher, home);
    f->caste = 9;
    EXPECT_TRUE(seam_caste_default_order(f));
    EXPECT_EQ(f->ai_order, kOrderDock);
    EXPECT_EQ(f->dock_target, home);

    dynamic* wreck = s.add(&s.craft, {0, 50, 0});
    refer(f, f->tow_partner, wreck);
    refer(wreck, wreck->held_by, f);
    EXPECT_TRUE(seam_can_deliver_tow(f, wreck, home));
    seam_order_tow_none(f);
    EXPECT_EQ(f->tow_partner, nullptr);
    EXPECT_EQ(wreck->held_by, nullptr);
}

}  // namespace
