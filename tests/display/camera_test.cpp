/*
 * Checks how the camera's mode, subject and position follow from the calls that set them. The mode
 * setter and the view presets write their results into one shared view state, which the tests fill
 * beforehand and read back afterwards. A preset also looks at the craft's current target and its
 * scan before choosing whom to show. The last test works without the fixture and so prepares and
 * resets that shared state itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "display/camera.h"
#include "tests/display/view_fixture.h"
#include "world/vec_math.h"

namespace {

class Camera : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        station(1);
        craft->position = vec3d(100, 200, 300);
        target->flags = kDynFull;
        target->radius = 4.0f;
        target->position = vec3d(100, 1200, 300);
    }
    // The test owns the target; craft->target only borrows it as a raw pointer.
    std::unique_ptr<dynamic> target = std::make_unique<dynamic>();
};

TEST_F(Camera, CycleKeyStepsLockedTacticalFloatingInverseInsideTheExternalView) {
    views().view_slot = kViewExternal;
    views().camera_mode = kCameraLocked;
    // Starting from locked, four steps close the ring, so the last entry is the starting mode
    // again.
    const int order[] = {kCameraTactical, kCameraFloating, kCameraInverseTactical, kCameraLocked};
    for (int want : order) {
        camera_set_mode(kCameraCycle);
        EXPECT_EQ(views().camera_mode, want);
    }
}

TEST_F(Camera, CycleKeyOutsideTheExternalViewLeavesTheCycledKindsAndResetsTheOthers) {
    views().view_slot = 6;
    for (int kind : {kCameraLocked, kCameraFloating, kCameraTactical, kCameraInverseTactical}) {
        views().camera_mode = kind;
        camera_set_mode(kCameraCycle);
        EXPECT_EQ(views().camera_mode, kind);
    }
    // Static is not one of the four cycled kinds, so the key falls back to locked.
    views().camera_mode = kCameraStatic;
    camera_set_mode(kCameraCycle);
    EXPECT_EQ(views().camera_mode, kCameraLocked);
    camera_set_mode(kCameraSpectator);  // any other kind is stored as it is
    EXPECT_EQ(views().camera_mode, kCameraSpectator);
}

TEST_F(Camera, PresetPlacesTheCameraOnTheCraftAtItsRadiusTimesTheDistanceSquared) {
    camera_set_view(3, kCameraLocked, 2.0f);
    const view_state& v = views();
    EXPECT_TRUE(v.camera_external);
    EXPECT_EQ(v.view_slot, kViewExternal);
    EXPECT_EQ(v.camera_subject, craft.get());
    // Angles are fractions of a full turn of 2^32: 0x80000000 is 180 degrees, and 0xFC000000 is
    // 1/64 turn below zero, or -5.625 degrees. The small pitch leaves about 39.8 of the 40 units
    // of distance along x.
    EXPECT_EQ(v.camera_yaw, 0x80000000u);
    EXPECT_EQ(v.camera_pitch, 0xFC000000u);
    const vec3d gap = vec3d_sub(v.camera_fixed_position, craft->position);
    EXPECT_NEAR(std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z), 10.0 * 2.0 * 2.0, 0.05);  // the sine table's precision
    EXPECT_GT(gap.x, 39.0);  // turned half round: ahead of the craft's nose, looking back
}

TEST_F(Camera, RadarTargetPresetShowsTheTargetOnlyOnceFullyScanned) {
    struct scan_case {
        bool has_target;
        int32_t progress;
        bool shows_target;
    } cases[] = {{false, 0, false}, {true, 0, false}, {true, kScanFullyKnown, true}};
    for (const scan_case& c : cases) {
        craft->target = c.has_target ? target.get() : nullptr;
        target->scan_progress = c.progress;
        camera_set_view(5, kCameraLocked, 2.0f);
        EXPECT_EQ(views().camera_subject, c.shows_target ? target.get() : static_cast<dynamic*>(craft.get()));
    }
    // The player record's scan answers when it is installed: 99 % is not enough.
    display_seams().scan_percent = [](dynamic*) { return 99; };
    craft->target = target.get();
    camera_set_view(5, kCameraLocked, 2.0f);
    EXPECT_EQ(views().camera_subject, craft.get());
}

// The per-frame orbits (locked, tactical, a target in another region) are
// tested as the programs' frame draws them: CameraWiring.

TEST(CameraWorldPosition, IsTheFocusLessTheUnrotatedTranslation) {
    sin_table_init();
    views() = view_state{};
    views().view_focus = vec3d(1e7, 0, 0);
    matrix3_rotate_z(&views().view_placement, 0x40000000u);
    // Undoing the quarter turn makes this offset (-5, 0, 0), and subtracting that from the focus
    // adds 5 to x.
    views().view_placement.origin = vec3d(0, 5, 0);
    const vec3d p = camera_world_position();
    EXPECT_NEAR(p.x, 1e7 + 5.0, 1e-6);  // a quarter turn brings the y offset onto x
    EXPECT_NEAR(p.y, 0.0, 1e-6);
    // The view state is global, so it is cleared for whichever test runs next.
    views() = view_state{};
}

}  // namespace
