// The first-person heading read-out and map, and the left display's list
// pages' figures: the shown degree, marker offsets, map zoom and filter,
// the time to arrive and the weather kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "display/pages/fp_heading.h"
#include "display/pages/left_display.h"
#include "engine/gfx/math/vec3d.h"
#include "world/fixed_point.h"

namespace {

TEST(Heading, TheSixteenBitHeadingRoundsToTheNearestDegree) {
    struct Case {
        int32_t heading;
        int degrees;
    };
    const Case cases[] = {{0, 0}, {-16, 0}, {-100, 359}, {0x7fff, 180}, {0x4000, 90}, {-0x4000, 270}, {182, 1}};
    for (const Case& c : cases) EXPECT_EQ(heading_degrees(c.heading), c.degrees) << c.heading;
}

TEST(Heading, MarkerOffsetsFollowTheBearingAndABearingBehindIsPinned) {
    sin_table_init();
    EXPECT_EQ(fp_tape_offset(vec3d(100, 0, 0), 32), 0);
    // 45 degrees to the right (negative left axis): 4.5 spacings.
    EXPECT_NEAR(fp_tape_offset(vec3d(100, -100, 0), 32), 144, 2);
    EXPECT_NEAR(fp_tape_offset(vec3d(100, 100, 0), 32), -144, 2);
    // Height does not count.
    EXPECT_EQ(fp_tape_offset(vec3d(100, -100, 900), 32), fp_tape_offset(vec3d(100, -100, 0), 32));
    // Behind: the end of its own side, beyond any line half-width.
    EXPECT_EQ(fp_tape_offset(vec3d(-100, -1, 0), 32), 0x8000 * 32 / 1820);
    EXPECT_EQ(fp_tape_offset(vec3d(-100, 1, 0), 32), -0x8000 * 32 / 1820);
}

TEST(FirstPersonMap, CaretsPointForwardToTheTopOfTheMap) {
    sin_table_init();
    struct Case {
        vec3d direction;
        int bearing;
    };
    const Case cases[] = {
        {{100, 0, 0}, 0xc000},  // ahead: the top
        {{0, -100, 0}, 0},      // to the right
        {{-100, 0, 0}, 0x4000}, // behind: the bottom
        {{0, 100, 0}, 0x8000},  // to the left
    };
    for (const Case& c : cases) {
        const int off = ((fp_caret_bearing(c.direction) - c.bearing) % 0x10000 + 0x18000) % 0x10000 - 0x8000;
        EXPECT_LE(std::abs(off), 32) << c.direction.x << " " << c.direction.y;
    }
    EXPECT_EQ(fp_caret_bearing({0, 0, 50}), -1);
}

TEST(FirstPersonMap, ZoomRangesAndFilters) {
    EXPECT_EQ(fp_map_range(0), 5000);
    EXPECT_EQ(fp_map_range(3), 40);
    EXPECT_EQ(fp_map_range(-1), 5000);
    struct Case {
        int filter, category;
        bool shown;
    };
    const Case cases[] = {{0, 5, true},  {0, 14, false}, {1, 14, true},  {1, 19, false}, {2, 24, true},
                          {3, 36, true}, {3, 2, false},  {-1, 2, true}, {4, 99, true}};
    for (const Case& c : cases) EXPECT_EQ(fp_map_filter_passes(c.filter, c.category), c.shown);
}

TEST(WaypointList, TheTimeToArriveKeepsItsRule) {
    struct Case {
        double distance, speed;
        int32_t eta;
    };
    const Case cases[] = {
        {3000, 1000, -1},     // only above a speed of 1000
        {3000, 2000, 1500},   // distance x 1000 / speed
        {3, 1001, 2},         // truncated
        {7300, 1000.5, -1},   // above 7200 counts as none
        {7200, 1000.0001, 7199},
    };
    for (const Case& c : cases) EXPECT_EQ(nav_eta_seconds(c.distance, c.speed), c.eta) << c.distance;
    char t[32];
    nav_eta_text(3725, t, sizeof t);
    EXPECT_STREQ(t, "ETA: 1:02:05");
}

TEST(LocationPage, WeatherKindsByThreshold) {
    struct Case {
        int value;
        const char* kind;
    };
    const Case cases[] = {{0, "boiling"}, {79, "boiling"}, {80, "hot"}, {155, "overcast"}, {255, "storm"}};
    for (const Case& c : cases) EXPECT_STREQ(weather_kind(c.value), c.kind);
    EXPECT_EQ(weather_kind(-1), nullptr);
}

}  // namespace
