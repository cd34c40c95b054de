// The in-game menus' gate as the programs draw it: a demo flight, the view
// keys as SDL events; after each change of view the gate has seen the new
// view, so the frame of the change pumps no menu.
#include <gtest/gtest.h>

#include <vector>

#include "display/hud/layouts/lower_frames.h"
#include "scene/view_state.h"
#include "tests/keys/demo_flight.h"

namespace {

using test_support::demo_flight;

constexpr int kSettle = 5;

TEST(MenuGateWiring, EveryViewKeyReachesTheMenuGate) {
    const SDL_Scancode keys[] = {SDL_SCANCODE_F4, SDL_SCANCODE_F2, SDL_SCANCODE_F1};
    std::vector<int> views_shown, views_seen;
    demo_flight().fly("FIGHTER", [&](int call) {
        const int n = call - kSettle;
        if (n < 0) return true;
        if (n % 3 == 0) {
            demo_flight::tap(keys[n / 3]);
        } else if (n % 3 == 2) {  // a frame drawn after the key's
            views_shown.push_back(views().view_slot);
            views_seen.push_back(menu_view_seen);
        }
        return n < 8;
    });
    ASSERT_EQ(views_shown.size(), 3u);
    EXPECT_NE(views_shown[0], views_shown[1]) << "the view keys changed no view";
    EXPECT_EQ(views_seen, views_shown);
}

}  // namespace
