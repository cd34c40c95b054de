// On foot the frame's mouse wheel is the gear's zoom wheel, 120 a notch, and
// nothing while the right or middle button is held: the devices read as the
// frame's input step reads them, then the on-foot key commands.
#include <gtest/gtest.h>

#include "scene/view_state.h"
#include "shell/config/customized_config.h"
#include "shell/input/flight_modes.h"
#include "keys/foot_keys.h"
#include "keys/keys_common.h"
#include "shell/window_proc.h"
#include "tests/support/scratch_dir.h"
#include "world/player_ship.h"

namespace {

TEST(FootWheel, TheWheelOfTheFrameTurnsTheGearsZoomUnlessTheRightOrMiddleButtonIsDown) {
    test_support::ScratchDir dir;
    ASSERT_TRUE(g_config.BuildDefaults("game_config.ini"));
    g_config.CreateDevices(false);
    player_ship& walker = player_ships[kSlotOnFoot];
    walker.is_on_foot = 1;
    player_craft = &walker;
    views().view_slot = 6;
    struct wheel_case {
        int notches, buttons, wheel;
    };
    const wheel_case cases[] = {{1, 0, 120}, {-2, 0, -240}, {1, 2, 0}, {1, 4, 0}, {0, 0, 0}};
    for (const wheel_case& c : cases) {
        mouse_wheel_steps = c.notches;
        mouse_buttons = c.buttons;
        flight_input_step();
        process_keys_fp();
        EXPECT_EQ(flight_modes.gear_wheel, c.wheel) << c.notches << " notches, buttons " << c.buttons;
    }
    mouse_buttons = 0;
    player_craft = nullptr;
    walker.is_on_foot = 0;
    views() = view_state{};
    key_state_reset();
}

}  // namespace
