// The player's craft as the programs fly it: the session loop hands each
// frame to the installed flight controls, which read the keys, the mouse and
// a (virtual) joystick through the window and devices, and the world step
// moves the craft on with the thrust and turns they set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "player/bay_records.h"
#include "player/player_state.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/input/controls.h"
#include "shell/input/flight_modes.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/sdl_key_events.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/restart.h"

namespace {

int g_frames_left = 0;
platform::ManualClock* g_clock = nullptr;

class FlightWiring : public testing::Test {
protected:
    void SetUp() override {
        dir_.write("game_configMP.ini", "[config]\nResolution=800x600\n");
        program_configure("-w");
        std::string reason;
        ASSERT_TRUE(platform::window_create("flight", 800, 600, false, true, &reason)) << reason;
        platform::window_client_size(&client_width, &client_height);
        message_pump_reset();
        pump_messages();
        window_input_reset();
        wiring_.emplace();
        shell_seams.sin_table_init();
        g_config.SetInt("Controller", kControllerNone);
        // The fighter's crew flies with the skill its bay record gives.
        shell_seams.player_state_reset();
        fc_record_init(g_player_state->fc[0], 0);

        cls_.category = 1;
        cls_.flags = 0x28;  // flies, moves
        cls_.max_yaw_rate = cls_.max_roll_rate = cls_.max_pitch_rate = 60.0f;
        cls_.top_speed = cls_.cruise_speed = 400;
        cls_.acceleration = 1.0f;
        player_ships_set_roles();
        ship_.class_record = &cls_;
        ship_.region = &space_;
        ship_.status = kStatusActive;
        ship_.flags = kDynHeadSet | kDynFull;
        ship_.engine_on = 1;
        ship_.movement_state = kMoveFollow;
        ship_.integrity = ship_.hull = ship_.hull_max = 100;  // sound: a wreck is disabled
        ship_.radius = 5.0f;
        ship_.velocity = ship_.heading = vec3d(100, 0, 0);  // too fast to hover
        ship_.flight_state = 1;
        space_.objects = &ship_;
        loaded_regions = &space_;
        player_craft = &ship_;
        screen_id = kScreenInFlight;
        save_slot_current = 0;  // a world under way: no restart
        g_clock = &clock_;
    }
    void TearDown() override {
        platform::joystick_close();
        player_craft = nullptr;
        loaded_regions = nullptr;
        save_slot_current = -1;
        ship_.class_record = nullptr;
        ship_.region = nullptr;
        ship_.flags = 0;
        ship_.integrity = ship_.hull = ship_.hull_max = 0;
        ship_.disabled = 0;
        ship_.velocity = vec3d();
        ship_.position = vec3d();
        ship_.placement.reset();
        ship_.pitch_input = ship_.roll_input = ship_.yaw_input = 0;
        ship_.pitch_turn = ship_.roll_turn = ship_.yaw_turn = {};
        ship_.thrust_up = ship_.thrust_down = ship_.vtol_mode = 0;
        ship_.requested_speed = 0;
        space_.objects = nullptr;
        flight_modes = {};
        control_state = {};
        control_settings = {};
        g_clock = nullptr;
        window_cleanup();
        platform::window_destroy();
        window_input_reset();
        game_shutdown_reset_for_tests();
        game_clocks_reset();
        shell_seams.player_object_delete();
        wiring_.reset();
        g_config.BuildDefaults("game_config.ini");
    }
    // Runs the session for some frames of 50 ms. The key commands are not
    // built: a stand-in ends the session.
    void fly(int frames) {
        g_frames_left = frames;
        shell_seams.key_commands = [] {
            g_clock->advance(50);
            if (--g_frames_left == 0) session_result = 1;
        };
        EXPECT_EQ(session_loop(), 1);
    }
    void key(Uint32 type, SDL_Scancode sc) { test_support::push_key_event(sc, type == SDL_KEYDOWN); }

    test_support::ScratchDir dir_;
    std::optional<test_support::installed_wiring> wiring_;
    platform::ManualClock clock_{1000};
    dynamic_class cls_{};
    region space_{};
    player_ship& ship_ = player_ships[1];
};

TEST_F(FlightWiring, HeldKeysThrustAndTurnTheFighterThroughTheSessionLoop) {
    ASSERT_TRUE(ship_.is_fighter);
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    key(SDL_KEYDOWN, SDL_SCANCODE_Q);
    fly(6);
    EXPECT_EQ(ship_.thrust_up, 1);
    EXPECT_EQ(ship_.yaw_input, 500);
    EXPECT_GT(ship_.yaw_turn.accumulator, 0.0);
    EXPECT_GT(ship_.placement.axes.column(0).y, 0.05f) << "the nose swung left";
    EXPECT_GT(vec3d_length(ship_.velocity), 100.0f) << "the thrust sped it up";
    EXPECT_GT(ship_.position.x, 20.0) << "the world step moved it";

    key(SDL_KEYUP, SDL_SCANCODE_W);
    key(SDL_KEYUP, SDL_SCANCODE_Q);
    fly(2);
    EXPECT_EQ(ship_.thrust_up, 0);
    EXPECT_NEAR(ship_.requested_speed, vec3d_length(ship_.velocity), 50.0) << "keeps the speed reached";
}

TEST_F(FlightWiring, TheFighterThrustsOnlyWithACrewItsRecordGivesSkill) {
    g_player_state->fc[0].systems[0].integrity = 0;  // nobody fit to fly it
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    fly(6);
    EXPECT_LT(vec3d_length(ship_.velocity), 100.5f) << "no skill, no thrust";

    g_player_state->fc[0].systems[0].integrity = 100;
    fly(6);
    EXPECT_GT(vec3d_length(ship_.velocity), 100.0f) << "the record's crew sped it up";
}

TEST_F(FlightWiring, MouseFlightSteersWithThePointer) {
    g_config.SetInt("Controller", kControllerMouse);
    flight_modes.mouse_flight = true;
    EXPECT_TRUE(shell_seams.mouse_flight());
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::window_handle()));
    e.motion.x = 700;
    e.motion.y = 300;
    SDL_PushEvent(&e);
    fly(2);
    EXPECT_EQ(ship_.yaw_input, -(700 - 400) * 1000 / 800) << "right of centre yaws right";

    flight_modes.mouse_flight = false;  // the pointer no longer steers
    fly(1);
    EXPECT_EQ(ship_.yaw_input, 0);
}

TEST_F(FlightWiring, TappingAltAloneSwitchesMouseFlight) {
    g_config.SetInt("Controller", kControllerMouse);
    const auto tap = [&](SDL_Scancode with) {
        key(SDL_KEYDOWN, SDL_SCANCODE_LALT);
        if (with != SDL_SCANCODE_UNKNOWN) key(SDL_KEYDOWN, with);
        fly(1);
        if (with != SDL_SCANCODE_UNKNOWN) key(SDL_KEYUP, with);
        key(SDL_KEYUP, SDL_SCANCODE_LALT);
        fly(2);  // a frame's events reach the next frame
    };
    tap(SDL_SCANCODE_UNKNOWN);
    EXPECT_TRUE(flight_modes.mouse_flight);
    tap(SDL_SCANCODE_J);
    EXPECT_TRUE(flight_modes.mouse_flight) << "Alt as a modifier switches nothing";
    tap(SDL_SCANCODE_UNKNOWN);
    EXPECT_FALSE(flight_modes.mouse_flight);

    tap(SDL_SCANCODE_UNKNOWN);
    g_config.SetInt("Controller", kControllerJoystick);
    fly(1);
    EXPECT_FALSE(flight_modes.mouse_flight) << "only the mouse controller flies by mouse";
}

// A virtual stick as the player plugs it in and out.
SDL_Joystick* plug_stick() {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 4, 0);
    return device >= 0 ? SDL_JoystickOpen(device) : nullptr;
}

void unplug_stick(SDL_Joystick* stick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
    SDL_JoystickClose(stick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

// A stick plugged in and chosen as the controller, its devices opened as the
// programs open them. The offscreen window never has the keyboard focus,
// without which SDL drops a stick's movements.
SDL_Joystick* stick_as_the_controller() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EXPECT_TRUE(platform::joystick_init()) << SDL_GetError();
    SDL_Joystick* stick = plug_stick();
    if (!stick) ADD_FAILURE() << SDL_GetError();
    g_config.SetInt("Controller", kControllerJoystick);
    shell_seams.create_devices();
    shell_seams.control_open();
    return stick;
}

TEST_F(FlightWiring, AVirtualJoystickRollsAndYawsWithItsRudder) {
    SDL_Joystick* stick = stick_as_the_controller();
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, 0, 32767);  // stick right
    SDL_JoystickSetVirtualAxis(stick, 5, -32768);  // rudder (z rotation) left
    fly(2);
    EXPECT_EQ(ship_.roll_input, 1000) << "with a rudder the stick rolls, beyond the keys' 500";
    EXPECT_EQ(ship_.yaw_input, 1000);
    EXPECT_GT(std::fabs(ship_.placement.axes.column(1).z), 0.01f) << "rolled";

    unplug_stick(stick);
    fly(1);
    EXPECT_EQ(ship_.yaw_input, 0) << "unplugged mid-flight: centred";
    // The session's first frame is taken as 100 ms long: two halvings.
    EXPECT_EQ(ship_.roll_input, 250) << "no longer held: it dies away by half each 50 ms";
}

TEST_F(FlightWiring, AStickUnpluggedForAMomentSteersAgainWhenPluggedBackIn) {
    SDL_Joystick* stick = stick_as_the_controller();
    ASSERT_NE(stick, nullptr);
    unplug_stick(stick);
    fly(2);
    EXPECT_EQ(g_config.GetController(), kControllerJoystick) << "the player's choice outlives the unplugging";

    stick = plug_stick();
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);  // stick left
    fly(2);
    EXPECT_EQ(ship_.roll_input, -1000) << "the stick that came back steers";
    unplug_stick(stick);
}

}  // namespace
