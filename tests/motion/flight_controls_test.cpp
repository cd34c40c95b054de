/*
 * Drives the player's control step with synthetic key presses and SDL virtual joysticks, then
 * checks the craft's inputs, throttle, hover mode, queued keys and look placement. The fixture's
 * frame() polls the devices before it runs flight_controls, so a test sets keys or axes first,
 * calls frame(), and reads the craft afterwards. Tests with a stick attach it before calling
 * use(), which brings up the joystick layer, selects the controller and creates the devices. Keys
 * and settings outlive a single frame, so a test that reuses them has to release or overwrite them
 * itself.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "motion/controls/player_controls.h"
#include "platform/input_devices.h"
#include "shell/seams.h"
#include "tests/motion/player_craft_fixture.h"

namespace {

constexpr int kQ = 16, kW = 17, kA = 30, kLeftShift = 42;
constexpr int kPad8 = 72, kPad4 = 75, kPad0 = 82;

Sint16 raw_axis(int v) {
    // Rounds away from zero so both ends reach the full Sint16 range: 1000 gives 32767, -1000
    // gives -32768, and 1 gives 33 where truncation would give 32. Inputs outside -1000..1000
    // would not fit.
    return static_cast<Sint16>(v >= 0 ? (v * 32767 + 999) / 1000 : -((-v * 32768 + 999) / 1000));
}

// A stick SDL reads like a plugged-in device.
struct virtual_stick {
    SDL_Joystick* handle = nullptr;
    virtual_stick(SDL_JoystickType type, int axes, int buttons, int hats) {
        const int device = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        // A negative index means the attach failed; handle then stays null, which the tests assert
        // on before going further.
        if (device >= 0) handle = SDL_JoystickOpen(device);
    }
    ~virtual_stick() { unplug(); }
    void unplug() {
        // Lets the destructor run after a test has already unplugged the stick.
        if (!handle) return;
        // The id has to be read before the close, which ends the handle's life. It is also what
        // finds the device again, since SDL's device indices shift as devices come and go.
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        handle = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickUpdate();
    }
    void axis(int i, int v) { SDL_JoystickSetVirtualAxis(handle, i, raw_axis(v)); }
    void hat(int i, Uint8 v) { SDL_JoystickSetVirtualHat(handle, i, v); }
};

class FlightControls : public testing::Test {
protected:
    void TearDown() override {
        // TearDown runs after the test body's locals are gone, so a virtual stick has been
        // detached by the time the joystick layer closes.
        platform::joystick_close();
        shell_seams.view_slot = nullptr;
    }
    void use(int controller) {
        // A failed ASSERT returns from use() only; the calling test carries on with its remaining
        // lines.
        ASSERT_TRUE(platform::joystick_init()) << SDL_GetError();
        g_config.SetInt("Controller", controller);
        g_config.CreateDevices(false);
        control_open();
    }
    // One frame: the key commands' poll of the devices, then the controls.
    void frame(int ms = 100) {
        g_config.ReadDevices();
        p.flight_controls(ms);
    }
    player_craft_rig rig;
    // Refers into rig, so rig must stay declared before it.
    player_ship& p = rig.ship;
};

TEST_F(FlightControls, AHeldThrustKeyThrustsAndLettingGoKeepsTheSpeedReached) {
    p.velocity = vec3d(100, 0, 0);  // too fast to hover
    press(kW);
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(p.thrust_up, 1) << "frame " << i;
        EXPECT_GT(p.speed, 0.0f);
    }
    // Changed before the release so that the expected 300 can only come from the speed at that
    // moment, not from the 100 the test began with.
    p.velocity = vec3d(300, 0, 0);
    press(kW, false);
    frame();
    EXPECT_EQ(p.thrust_up, 0);
    EXPECT_EQ(p.requested_speed, 300);

    p.engine_on = 0;  // an engine that is off takes no thrust
    press(kW);
    frame();
    EXPECT_EQ(p.thrust_up, 0);
}

TEST_F(FlightControls, SteeringKeysFollowTheRollYawSetting) {
    // The setting swaps keypad 4 and keypad 0 between yaw and roll, while Q yaws either way. With
    // shift held, A rolls and W pitches instead of thrusting.
    struct {
        bool default_roll_yaw;
        int key;
        bool shift;
        int16_t pitch, roll, yaw;
    } const cases[] = {
        {false, kPad4, false, 0, 0, 500}, {false, kQ, false, 0, 0, 500},  {false, kPad0, false, 0, -500, 0},
        {true, kPad4, false, 0, -500, 0}, {true, kQ, false, 0, 0, 500},   {true, kPad0, false, 0, 0, 500},
        {true, kA, true, 0, -500, 0},     {true, kPad8, false, -500, 0, 0}, {false, kW, true, -500, 0, 0},
    };
    for (const auto& c : cases) {
        g_config.SetBool("DefaultRollYaw", c.default_roll_yaw);
        p.pitch_input = p.roll_input = p.yaw_input = 0;
        if (c.shift) press(kLeftShift);
        press(c.key);
        // A frame of 0 ms is enough because a key's deflection of 500 does not build up with time.
        frame(0);
        press(c.key, false);
        // Released even if this row did not press it, so that no later row inherits a shift.
        press(kLeftShift, false);
        EXPECT_EQ(p.pitch_input, c.pitch) << "key " << c.key << " setting " << c.default_roll_yaw;
        EXPECT_EQ(p.roll_input, c.roll) << "key " << c.key << " setting " << c.default_roll_yaw;
        EXPECT_EQ(p.yaw_input, c.yaw) << "key " << c.key << " setting " << c.default_roll_yaw;
    }
}

TEST_F(FlightControls, AJoystickSteersBeyondKeyDeflectionAndIsCentredWhenUnplugged) {
    virtual_stick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_NE(stick.handle, nullptr) << SDL_GetError();
    use(kControllerJoystick);
    stick.axis(0, 1000);
    stick.axis(1, 1000);
    frame(0);
    // Full axis travel gives 1000, twice the 500 of a key. The sign flips for yaw but not for
    // pitch.
    EXPECT_EQ(p.yaw_input, -1000) << "no rudder: the stick yaws";
    EXPECT_EQ(p.pitch_input, 1000);
    EXPECT_EQ(p.throttle_percent(), 100);

    stick.unplug();
    frame(0);
    EXPECT_EQ(p.yaw_input, 0);
    EXPECT_EQ(p.pitch_input, 0);
}

TEST_F(FlightControls, AGamepadAlwaysGivesFullThrottle) {
    virtual_stick pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
    ASSERT_NE(pad.handle, nullptr) << SDL_GetError();
    // Set before use() creates the devices. Together with the centred axis below, it gives the
    // throttle a reason to read less than 100 if the gamepad rule were lost.
    g_config.SetInt("Throttle", 1);
    use(kControllerGamepad);
    pad.axis(2, 0);  // a throttle axis at half
    frame(0);
    EXPECT_EQ(p.throttle_percent(), 100);
}

TEST_F(FlightControls, SlowFlightHoversAndOnlyFasterFlightLeavesIt) {
    // The thresholds leave a gap so the mode does not flicker: hovering starts below 40 but ends
    // only above 50, in either direction, so -51 leaves it too. Mode 2 stays as it is even at
    // rest.
    struct {
        uint8_t mode_before;
        double forward;
        uint8_t mode_after;
    } const cases[] = {{0, 39, 1}, {0, 40, 0}, {1, 50, 1}, {1, 51, 0}, {1, -51, 0}, {2, 0, 2}};
    for (const auto& c : cases) {
        p.vtol_mode = c.mode_before;
        p.velocity = vec3d(c.forward, 0, 0);
        frame(0);
        EXPECT_EQ(p.vtol_mode, c.mode_after) << int(c.mode_before) << " at " << c.forward;
    }
}

TEST_F(FlightControls, ThePrimaryHatPushesFunctionKeysOncePerDirection) {
    virtual_stick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 2);
    ASSERT_NE(stick.handle, nullptr) << SDL_GetError();
    use(kControllerJoystick);
    control_state.hat_mode = 0;
    // Empties the queue so that the first key read below is one the hat pushed.
    key_flush();
    stick.hat(0, SDL_HAT_UP);
    frame(0);
    frame(0);  // still held: nothing new
    stick.hat(0, SDL_HAT_LEFT);
    frame(0);
    EXPECT_EQ(key_get(), 59);
    EXPECT_EQ(key_get(), 60);
    // Zero means the queue is empty: up gave one 59 and left one 60, although up was held for two
    // frames.
    EXPECT_EQ(key_get(), 0);

    // The HatMode command: mode 1 pages the VDD and, in a cockpit view, shows F1.
    shell_seams.view_slot = [] { return 1; };
    hat_mode_step();
    EXPECT_EQ(control_state.hat_mode, 1);
    EXPECT_EQ(p.vdd_page, 1);
    EXPECT_EQ(key_get(), 59);
    // Stepping back to mode 0 returns the page to 0 and queues no key, even with the cockpit view
    // still reported.
    hat_mode_step();
    EXPECT_EQ(control_state.hat_mode, 0);
    EXPECT_EQ(p.vdd_page, 0);
    EXPECT_EQ(key_get(), 0);
}

TEST_F(FlightControls, InGunModeTheLookFollowsTheInputsAndSteersTheCraft) {
    p.gun_mode = 1;
    press(kPad8);
    frame(100);
    // The look pitch moves a fifth of the way to -500 x 2^20 and hands the
    // craft a fraction of it back.
    EXPECT_EQ(p.pitch_input, -50);
    // The nose of the look placement has left the horizontal, so its z is no longer zero.
    EXPECT_NE(p.second_placement.axes.column(0).z, 0.0f);
    press(kPad8, false);
    p.gun_mode = 0;
    frame(100);
    EXPECT_EQ(p.second_placement.axes.column(0).z, 0.0f) << "the look placement resets";
}

}  // namespace
