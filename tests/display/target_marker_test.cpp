/*
 * Exercises the target marker in three stages: whether a camera-space point is in view, how large
 * the marker gets, and which texts appear round it. The plain tests call the calculations
 * directly. The label tests go through a fixture that puts a recording device and fixed label
 * texts into global state, issues one marker request per drawn() call and compares the strings the
 * device received. Because that state is global, the fixture's teardown has to put it back before
 * another test runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/seams.h"
#include "display/targeting/target_marker.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

TEST(TargetMarker, OnlyPointsInFrontOfTheCameraAndInsideTheViewPyramidShow) {
    // The upward limit depends on the screen's shape, so the size must be set before any point is
    // tested.
    g2d_set_screen_size(800, 600);
    struct Case {
        const char* what;
        vec3d point;
        bool shown;
    };
    // At depth 100 the sideways limit is 100, which 99 and 101 straddle. Upward it is 100 * 800 /
    // 600 = 133.3, straddled by 132 and 134.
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
    // The sizes fit 600 * radius / distance: 600 * 10 / 1000 = 6 here and 600 * 10 / 20 = 300
    // below. At 100000 the same ratio is 0.06, which the floor lifts to 2.
    EXPECT_EQ(cals_marker_size(&ship, vec3d(0, 0, 1000)), 6);
    EXPECT_EQ(cals_marker_size(&ship, vec3d(0, 0, 20)), 300) << "very close (the drawing then outlines it at 2)";
}

TEST(TargetMarker, TheRequestIsKeptUntilDrawn) {
    dynamic ship;
    // The final false leaves the request pending until hud_cals_draw; the fixture below passes
    // true and gets its texts without that call.
    hud_cals_set(&ship, vec3d(1, 2, 3), vec3d(0, 0, -5), 79, kMarkerSquare | kMarkerBoxedLabels, 0, 0, 4, false);
    EXPECT_EQ(hud_cals.object, &ship);
    EXPECT_EQ(hud_cals.pending, 1);
    EXPECT_EQ(hud_cals.mode & 0xff, kMarkerSquare);
    hud_cals_draw();  // behind the camera: nothing is drawn
    EXPECT_EQ(hud_marker_colour, 79);
}

// The labels round a marked object and the name-and-range read-out, on a
// recording device.
class MarkerLabels : public testing::Test {
protected:
    void SetUp() override {
        g_gfx = &gfx;
        g2d_set_screen_size(gfx.width, gfx.height);
        g2d_set_clip(0, 0, gfx.width - 1, gfx.height - 1);
        display_seams().object_label = [](const dynamic*, bool) { return "Vega Runner"; };
        display_seams().race_code = [](int) { return "TER"; };
        display_seams().caste_code = [](int) { return "MIL"; };
        ship.flags = kDynFull;
        ship.radius = 10.0f;
        // The three numbers differ so that a recorded text identifies the field it came from.
        ship.shields = 40;
        ship.hull = 75;
        ship.integrity = 93;
        ship.scan_progress = kScanFullyKnown;
        ship.region = &space;
        ship.position = vec3d(5000, 0, 0);
    }
    // The device is a member of the fixture, so g_gfx must not outlive the test. The hide setting
    // returns to race and caste, the default that the first label test relies on.
    void TearDown() override {
        display_seams() = DisplaySeams{};
        hud_label_hide = kHideRaceCaste;
        g2d_shutdown();
        g_gfx = nullptr;
    }
    // Only neighbouring repeats are merged, so two different labels with equal text drawn one
    // after the other would count as one.
    std::vector<std::string> drawn(int mode) {
        gfx.texts.clear();
        hud_cals_set(&ship, vec3d(0, 0, 0), vec3d(0, 0, 5000), 10, mode, 0, 0, 0, true);
        g_gfx->FlushText();
        std::vector<std::string> texts;
        for (const RecordedText& t : gfx.texts)
            if (texts.empty() || texts.back() != t.text) texts.push_back(t.text);  // the shadow, then the text
        return texts;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text) {
        for (const std::string& t : texts)
            if (t == text) return true;
        return false;
    }
    RecordingGfx gfx;
    region space;
    dynamic ship;
};

TEST_F(MarkerLabels, AScannedObjectShowsItsNameAndNumbersAndHidesRaceAndCasteByDefault) {
    const std::vector<std::string> texts = drawn(kMarkerSquare);
    EXPECT_TRUE(has(texts, "Vega Runner"));
    EXPECT_TRUE(has(texts, "40"));  // shields
    EXPECT_TRUE(has(texts, "75"));  // hull
    EXPECT_TRUE(has(texts, "93"));  // integrity
    EXPECT_FALSE(has(texts, "TER/MIL"));
    // This replaces the default instead of adding to it, so the name disappears and the codes
    // appear in the same step.
    hud_label_hide = kHideNames;
    const std::vector<std::string> coded = drawn(kMarkerSquare);
    EXPECT_TRUE(has(coded, "TER/MIL"));
    EXPECT_FALSE(has(coded, "Vega Runner"));
    // Not yet scanned: its range above the marker instead of the numbers.
    hud_label_hide = kHideRaceCaste;
    ship.scan_progress = 0;
    const std::vector<std::string> unknown = drawn(kMarkerBox);
    EXPECT_FALSE(has(unknown, "40"));
    EXPECT_EQ(unknown.size(), 2u);  // the name and the range
}

TEST_F(MarkerLabels, TheNameAndRangeReadOutShowsOnlyWithinItsBand) {
    const std::vector<std::string> texts = drawn(kMarkerNameRange);
    ASSERT_EQ(texts.size(), 1u);
    // A result of 0 from rfind with start 0 means the text begins with the prefix; the range after
    // it is left unchecked.
    EXPECT_EQ(texts[0].rfind("Vega Runner : ", 0), 0u) << texts[0];
    ship.position = vec3d(500, 0, 0);  // in space a craft's read-out needs more than 1,000 m
    EXPECT_TRUE(drawn(kMarkerNameRange).empty());
    // The craft is still at 500 m, so only the change of region kind brings the read-out back.
    space.surface = 1;  // on a surface 25-50,000 m
    EXPECT_EQ(drawn(kMarkerNameRange).size(), 1u);
}

TEST_F(MarkerLabels, TheDestinationReadOutGivesThePlayerCraftsSteeringDistance) {
    player_ship& craft = player_ships[0];
    player_craft = &craft;
    // Shown in thousands with one decimal: 12345 becomes 12.3, while zero below prints as a bare
    // 0.
    craft.dist_to_goal = 12345.0f;
    EXPECT_TRUE(has(drawn(kMarkerDestination), "CALS : 12.3"));
    craft.dist_to_goal = 0.0f;  // no steering point
    EXPECT_TRUE(has(drawn(kMarkerDestination), "CALS : 0"));
    // The fixture's teardown does not clear this pointer, so the test does it itself.
    player_craft = nullptr;
}

}  // namespace
