#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "motion/transit/region_move.h"
#include "tests/motion/transit_moves_fixture.h"

using moves_test::rec;

namespace {

double length(const vec3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// Space to space relays both texts and recharges the jump drive; a move to or
// from a surface relays neither, and leaving a surface gives no recharge.
TEST_F(MovesFixture, RelaysAndJumpRechargeFollowTheKindsOfRegion) {
    struct move_case {
        int from, to;
        size_t relays;
        int32_t recharge;
    };
    const move_case cases[] = {{0, 1, 2, 3500}, {0, 2, 0, 3500}, {2, 0, 0, 0}};
    for (const move_case& c : cases) {
        rec = {};
        dynamic* d = object_in(regions[c.from]);
        transit_move_to_region(d, vec3d(1, 2, 3), vec3d(11, 2, 3), &regions[c.from], &regions[c.to]);
        EXPECT_EQ(d->region, &regions[c.to]);
        EXPECT_EQ(d->listed_in, &regions[c.to]);
        EXPECT_EQ(d->region_changed, 1);
        EXPECT_EQ(rec.relays.size(), c.relays) << c.from << "->" << c.to;
        EXPECT_EQ(d->jump_recharge, c.recharge) << c.from << "->" << c.to;
    }
    EXPECT_EQ(alpha().object_count + beta().object_count + surface().object_count, 3);
}

TEST_F(MovesFixture, RelayTextsNameTheObjectAndTheTrimmedRegions) {
    seam_object_label = [](const dynamic*) { return "Hawk"; };
    dynamic* d = object_in(surface());
    transit_move_to_region(d, vec3d(), vec3d(1, 0, 0), &surface(), &alpha());
    EXPECT_EQ(std::string(transit_trim_name(&surface())), "ALPHA");
    dynamic* e = object_in(alpha());
    transit_move_to_region(e, vec3d(), vec3d(1, 0, 0), &alpha(), &beta());
    ASSERT_EQ(rec.relays.size(), 2u);
    EXPECT_EQ(rec.relays[0], "4 ALPHA: Hawk has left ALPHA");
    EXPECT_EQ(rec.relays[1], "5 BETA: Hawk has entered BETA");
}

// The object faces the look point and keeps its speed along it; what it
// aimed at in the region it left stays behind.
TEST_F(MovesFixture, ArrivalPlacesTurnsTheVelocityAndDropsTargetsLeftBehind) {
    dynamic* d = object_in(alpha());
    dynamic* station = object_in(alpha());
    station->flags = kDynHeadSet;  // a static of the region's group
    dynamic* craft = object_in(alpha());
    refer(d, d->target, station);
    refer(d, d->order_target, craft);  // a full object: kept
    refer(d, d->defended, craft);
    d->velocity = vec3d(30, 40, 0);
    d->orbit_body = station;
    transit_move_to_region(d, vec3d(100, 0, 0), vec3d(100, 200, 0), &alpha(), &beta());
    EXPECT_EQ(d->position.x, 100.0);
    EXPECT_NEAR(d->placement.axes.column(0).y, 1.0, 1e-6);
    EXPECT_NEAR(d->velocity.y, 50.0, 1e-3);
    EXPECT_NEAR(length(d->velocity), 50.0, 1e-3);
    EXPECT_EQ(d->target, nullptr);
    EXPECT_EQ(d->order_target, craft);
    EXPECT_EQ(d->defended, nullptr);
    EXPECT_EQ(d->orbit_body, nullptr);
}

TEST_F(MovesFixture, ATowedObjectArrivesBehindItsTowerAndStaysInTow) {
    dynamic* tug = object_in(alpha(), vec3d(5, 5, 5));
    dynamic* towed = object_in(alpha(), vec3d(-20, 5, 5));
    refer(tug, tug->tow_partner, towed);
    refer(towed, towed->held_by, tug);
    transit_move_to_region(tug, vec3d(1000, 0, 0), vec3d(2000, 0, 0), &alpha(), &beta());
    EXPECT_EQ(towed->region, &beta());
    EXPECT_EQ(tug->tow_partner, towed);
    EXPECT_EQ(towed->held_by, tug);
    // Behind and below the tower: 0.866 and 0.5 of the two radii.
    EXPECT_NEAR(towed->position.x, 1000.0 - 0.866 * 20.0, 1e-3);
    EXPECT_NEAR(towed->position.z, -10.0, 1e-3);
    EXPECT_TRUE(towed->is_towed());
}

TEST_F(MovesFixture, PlayerRecordsShowTheirNewRegionAndFightersCallSpacebound) {
    struct craft_case {
        int slot;
        int from, to;
        uint8_t radar_page;
        uint32_t env_bit;
        bool spacebound;
    };
    const craft_case cases[] = {
        {1, 2, 0, 2, 0x1000, true},    // fighter up from the surface
        {1, 0, 1, 2, 0x1000, false},   // fighter between sectors
        {17, 2, 0, 2, 0x1000, false},  // a shuttle makes no such call
        {1, 0, 2, 0, 0x800, false},    // fighter down to the surface
        {33, 0, 2, 1, 0x400, false},   // ground vehicle down
    };
    for (const craft_case& c : cases) {
        rec = {};
        player_ship& s = ship(c.slot, regions[c.from]);
        s.selected_target() = object_in(regions[c.from]);
        s.view_mode_bits = 0x1801;
        s.hud_mode = 0;
        transit_move_to_region(&s, vec3d(), vec3d(1, 0, 0), &regions[c.from], &regions[c.to]);
        // The radar the player reads there: its page and the filter's environment.
        EXPECT_EQ(s.trs_page, c.radar_page) << c.slot;
        EXPECT_EQ(uint32_t(s.view_mode_bits), 0x7F0001u | c.env_bit) << c.slot;
        EXPECT_EQ(s.selected_target(), nullptr);
        EXPECT_EQ(s.hud_mode, c.to == 2 ? 0 : 3);
        EXPECT_EQ(!rec.radio.empty() && rec.radio[0] == "PILOT_SPACEBOUND", c.spacebound) << c.slot;
        region_remove_dynamic(&regions[c.to], &s, 0);
    }
}

TEST_F(MovesFixture, AltitudeLimitIsEightyFivePercentOfAHighCeiling) {
    struct limit_case {
        int16_t category;
        float ceiling;
        float limit;
    };
    const limit_case cases[] = {
        {22, 5000.0f, 4250.0f}, {22, 3000.0f, 3657.6f}, {20, 10000.0f, 8500.0f},
        {24, 4000.0f, 3400.0f}, {1, 5000.0f, 3657.6f},
    };
    for (const limit_case& c : cases) {
        dynamic_class k{};
        k.category = c.category;
        k.ceiling = c.ceiling;
        dynamic d;
        d.class_record_full = &k;
        EXPECT_FLOAT_EQ(transit_altitude_limit(&d), c.limit) << c.category << " " << c.ceiling;
    }
}

// The cache first, then the region's own planet, then a body linking down
// from the parent or any loaded region; none when nothing links.
TEST_F(MovesFixture, PlanetRecordSearchesFromTheCacheToEveryLoadedRegion) {
    entries(beta(), {{1, 0, vec3d(), 100.0f, &surface()}});
    player_ship& s = ship(1, surface());
    EXPECT_EQ(transit_planet_record(&s), &beta().entries[0]);  // no parent link: any loaded region
    entries(alpha(), {{2, 0, vec3d(), 50.0f, &surface()}});
    EXPECT_EQ(transit_planet_record(&s), &alpha().entries[0]);  // the parent first
    region_entry own{};
    surface().link_entry = &own;
    EXPECT_EQ(transit_planet_record(&s), &own);
    region_entry cached{};
    transit_set_planet_record(&s, &cached);
    EXPECT_EQ(transit_planet_record(&s), &cached);
    transit_set_planet_record(&s, nullptr);
    surface().link_entry = nullptr;
    region_remove_dynamic(&surface(), &s, 0);
    player_ship& far = ship(2, nulspace());
    EXPECT_EQ(transit_planet_record(&far), nullptr);
}

TEST(TransitBounds, PeerPointsMustBeFiniteAndInsideTheRegion) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(transit_point_in_bounds(vec3d(1e9, -1e9, 5)));
    EXPECT_TRUE(transit_point_in_bounds(vec3d(kRegionBound, 0, 0)));
    EXPECT_FALSE(transit_point_in_bounds(vec3d(kRegionBound * 1.001, 0, 0)));
    EXPECT_FALSE(transit_point_in_bounds(vec3d(nan, 0, 0)));
    EXPECT_FALSE(transit_point_in_bounds(vec3d(0, inf, 0)));
    EXPECT_FALSE(transit_point_in_bounds(vec3d(0, 0, -inf)));
}
