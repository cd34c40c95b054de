// The camera keys as a person presses them: a demo flight, F9 as SDL events
// held down over many frames, as a slow machine draws a person's 300 ms
// press. A key steps the camera kind once per press, whatever the number of
// frames it is held.
#include <gtest/gtest.h>

#include <vector>

#include "scene/view_state.h"
#include "tests/keys/demo_flight.h"

namespace {

using test_support::demo_flight;

constexpr int kSettle = 5;
constexpr int kHeldFrames = 12;

TEST(CameraKeysWiring, F9HeldOverManyFramesStepsTheCameraKindOnce) {
    std::vector<int> kinds;  // the camera kind at the end of each frame of the second press
    int outside = -1;
    demo_flight().fly("FIGHTER", [&](int call) {
        const int n = call - kSettle;
        if (n < 0) return true;
        if (n == 0) demo_flight::tap(SDL_SCANCODE_F9);  // out of the cockpit: the outside view
        if (n == 2) {
            outside = views().view_slot == kViewExternal ? views().camera_mode : -1;
            demo_flight::key(SDL_SCANCODE_F9, true);
        }
        if (n >= 3) kinds.push_back(views().camera_mode);
        if (n == 2 + kHeldFrames) demo_flight::key(SDL_SCANCODE_F9, false);
        return n < 5 + kHeldFrames;
    });
    ASSERT_NE(outside, -1) << "F9 did not leave the cockpit";
    ASSERT_FALSE(kinds.empty());
    int steps = 0;
    for (size_t i = 0; i < kinds.size(); ++i) steps += kinds[i] != (i ? kinds[i - 1] : outside);
    EXPECT_EQ(steps, 1) << "camera kind " << outside << " then, frame by frame, " << testing::PrintToString(kinds);
}

}  // namespace
