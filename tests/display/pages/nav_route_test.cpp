// The carrier's WRS page: its route from the route cache, the hop shown and
// its word, the fallback to the waypoint list, and the cache's upkeep.
#include <gtest/gtest.h>

#include "display/pages/left_display.h"
#include "display/pages/nav_route.h"
#include "tests/display/hud/hud_fixture.h"
#include "world/regions/routes.h"

namespace {

class NavRoute : public hud_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        const char* names[] = {"NULSPACEZ", "EARTHZ", "MARSZ", "TITANZ"};
        for (int i = 0; i < 4; ++i) regions[i].index = int16_t(i), regions[i].name = names[i];
        region_table = regions;
        region_count = 4;
        carrier = &fly(kSlotCarrier);
        carrier->is_carrier = 1;
        carrier->region = &regions[1];
        // Earth to Titan through Mars.
        auto* r = new region_route;
        r->use_count = 1;  // the cache's own hold
        r->from_index = 1, r->to_index = 3;
        r->hops[0] = {5, 1, 2};
        r->hops[1] = {6, 2, 3};
        route_cache = r;
    }
    void TearDown() override {
        hud_route_release();
        route_cache_clear();
        region_table = nullptr;
        region_count = 0;
        HudFixture::TearDown();
    }
    region regions[4];
    player_ship* carrier = nullptr;
};

TEST_F(NavRoute, TheRouteShowsTheNextJumpAndTheDestination) {
    carrier->destination_region = 3;
    nav_route_page(2, 197, 344, 477);
    EXPECT_EQ(nav_route_hops, 2);
    EXPECT_TRUE(shows("HUD_W_WAYPOINT 1 HUD_W_OF 2"));
    EXPECT_TRUE(shows("HUD_W_NEXT HUD_W_JUMP:"));
    EXPECT_TRUE(shows("MARS")) << "the region the hop leads to, trimmed";
    EXPECT_TRUE(shows("TITAN")) << "the destination";

    // A hop after the carrier's is upcoming; stepping past the last hop
    // wraps to the first.
    gfx.texts.clear();
    nav_route_shown = 1;
    nav_route_page(2, 197, 344, 477);
    EXPECT_TRUE(shows("HUD_W_UPCOMING HUD_W_JUMP:"));
    gfx.texts.clear();
    nav_route_shown = 2;
    nav_route_page(2, 197, 344, 477);
    EXPECT_EQ(nav_route_shown, 0);

    // After the jump to Mars the shown hop follows the carrier.
    carrier->region = &regions[2];
    hud_sync_list_index();
    EXPECT_EQ(nav_route_shown, 1);
}

TEST_F(NavRoute, WithoutADestinationTheWaypointListShows) {
    carrier->destination_region = -1;
    nav_route_page(2, 197, 344, 477);
    EXPECT_EQ(nav_route, nullptr);
    EXPECT_TRUE(shows("HUD_NO_WAY1"));
}

TEST_F(NavRoute, AClearedCacheLeavesNoRouteBehind) {
    carrier->destination_region = 3;
    nav_route_page(2, 197, 344, 477);
    ASSERT_NE(nav_route, nullptr);
    route_cache_clear();  // a world load
    hud_route_release();  // must not touch the freed route
    EXPECT_EQ(nav_route, nullptr);
    EXPECT_FALSE(nav_route_has_carrier());
}

}  // namespace
