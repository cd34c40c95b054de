// The start screen's hot zones on the device, driven by injected SDL events.
#include "frontend/start_screen.h"
#include "shell/input/key_queue.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

using StartScreen = FrontEnd;

// A person's short click pressed and let go between two slow frames picks
// the zone under it: PILOTS opens the profiles. The Escape queued behind it
// would quit, so a lost click shows as the program's end.
TEST_F(StartScreen, AClickMadeWholeBetweenTwoFramesPicksItsZone) {
    pump_messages();
    key_flush();
    const int pilots_x = 600 * 1024 / 640, pilots_y = 400 * 768 / 480;
    push_mouse(pilots_x, pilots_y, true);
    push_mouse(pilots_x, pilots_y, false);
    key_push(1);  // Escape
    next_screen_id = 0;
    EXPECT_EQ(main_menu_run(-1), 4) << "the click was lost";
    EXPECT_EQ(next_screen_id, kScreenProfiles);
    key_flush();
}

}  // namespace
