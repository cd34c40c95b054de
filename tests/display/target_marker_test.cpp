#include <gtest/gtest.h>

#include "display/targeting/target_marker.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "world/dynamic.h"

namespace {

TEST(TargetMarker, OnlyPointsInFrontOfTheCameraAndInsideTheViewPyramidShow) {
    g2d_set_screen_size(800, 600);
    struct Case {
        const char* what;
        vec3d point;
        bool shown;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 100}, true},
        {"behind the camera", {0, 0, -100}, false},
        {"at the camera", {0, 0, 0}, false},
        {"beyond the right edge of the pyramid", {101, 0, 100}, false},
        {"inside it on the right", {99, 0, 100}, true},
        {"above it: the height is scaled by the screen's shape", {0, 134, 100}, false},
        {"inside it upward", {0, 132, 100}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(cals_in_view(c.point), c.shown) << c.what;
}

TEST(TargetMarker, TheMarkersSizeFollowsTheObjectsApparentSize) {
    dynamic ship;
    ship.radius = 10.0f;
    EXPECT_EQ(cals_marker_size(nullptr, vec3d(0, 0, 10)), 2) << "a bare point";
    EXPECT_EQ(cals_marker_size(&ship, vec3d(0, 0, 100000)), 2) << "far away: never below 2";
    EXPECT_EQ(cals_marker_size(&ship, vec3d(0, 0, 1000)), 6);
    EXPECT_EQ(cals_marker_size(&ship, vec3d(0, 0, 20)), 300) << "very close (the drawing then outlines it at 2)";
}

TEST(TargetMarker, TheRequestIsKeptUntilDrawn) {
    dynamic ship;
    hud_cals_set(&ship, vec3d(1, 2, 3), vec3d(0, 0, -5), 79, kMarkerSquare | kMarkerBoxedLabels, 0, 0, 4, false);
    EXPECT_EQ(hud_cals.object, &ship);
    EXPECT_EQ(hud_cals.pending, 1);
    EXPECT_EQ(hud_cals.mode & 0xff, kMarkerSquare);
    hud_cals_draw();  // behind the camera: nothing is drawn
    EXPECT_EQ(hud_marker_colour, 79);
}

}  // namespace
