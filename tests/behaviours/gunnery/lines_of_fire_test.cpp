// What stands first on a line of fire.
#include "tests/behaviours/gunnery/gunnery_fixture.h"

namespace {

using namespace gunnery_test;

// Sets objects along the x axis, which is also the nose of a one-gun ship, and asks what a line of
// fire meets first. Distance, status and flags decide the result.
enum : int { kShip = 1 };

class LinesOfFire : public GunneryWorld {
protected:
    void SetUp() override {
        GunneryWorld::SetUp();
        cls(kShip).gun_count = 1;
        cls(kShip).guns = &gun_;
        gun_ = {{0, 0, 0}, {1, 0, 0}};
    }
    hardpoint gun_;
};

TEST_F(LinesOfFire, AClearShotIsOneWhoseFirstObjectMetIsTheTarget) {
    dynamic* o = object(kShip);
    dynamic* t = object(kShip, {500, 0, 0});
    EXPECT_TRUE(seam_has_clear_shot(o, t));
    // 5 m off the axis is still inside the 10 m sphere, so the line meets it at about 241 m,
    // before the target's 490 m.
    dynamic* nearer = object(kShip, {250, 5, 0});
    EXPECT_FALSE(seam_has_clear_shot(o, t));
    nearer->status = kStatusHidden;
    EXPECT_TRUE(seam_has_clear_shot(o, t)) << "hidden objects are not met";
    object(kShip, {700, 0, 0});
    EXPECT_TRUE(seam_has_clear_shot(o, t)) << "beyond the target";
}

TEST_F(LinesOfFire, AGunLineReachesFartherInSpaceThanOverASurface) {
    struct row {
        uint8_t surface;
        // The pairs bracket the reach: a million metres in space, 10 km over a surface.
        double x;
        bool met;
    } rows[] = {{0, 900000, true}, {0, 1000100, false}, {1, 9900, true}, {1, 10100, false}};
    for (const row& r : rows) {
        clear_region();
        space.surface = r.surface;
        dynamic* o = object(kShip);
        dynamic* far = object(kShip, {r.x, 0, 0});
        EXPECT_EQ(gun_line_target(o, 0), r.met ? far : nullptr) << r.x;
    }
}

TEST_F(LinesOfFire, SomethingThatIsNoFullObjectInTheLineHidesWhatLiesBehind) {
    dynamic* o = object(kShip);
    object(kShip, {800, 0, 0});
    dynamic* debris = object(kShip, {300, 0, 0});
    // Without kDynFull the object still blocks the line but is not returned, so the answer is null
    // and not the ship at 800 m.
    debris->flags &= ~kDynFull;
    EXPECT_EQ(gun_line_target(o, 0), nullptr);
    EXPECT_EQ(gun_line_target(o, 1), nullptr) << "no such gun";
    debris->flags |= kDynFull;
}

}  // namespace
