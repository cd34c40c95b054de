#include <gtest/gtest.h>

#include <memory>

#include <SDL.h>

#include <string>

#include "platform/input_devices.h"
#include "shell/config/customized_config.h"
#include "shell/input/controls.h"
#include "shell/input/flight_modes.h"
#include "shell/input/key_queue.h"
#include "shell/message_pump.h"
#include "shell/window_proc.h"
#include "tests/shell/shell_state_guard.h"
#include "tests/support/scratch_dir.h"

namespace {

// SDL's raw value that the device layer reads back as v in +-1000.
Sint16 raw_axis(int v) {
    return static_cast<Sint16>(v >= 0 ? (v * 32767 + 999) / 1000 : -((-v * 32768 + 999) / 1000));
}

// A virtual stick the tests move by hand: SDL reads it like a plugged-in device.
struct virtual_stick {
    int device = -1;
    SDL_Joystick* handle = nullptr;
    virtual_stick(SDL_JoystickType type, int axes, int buttons, int hats) {
        device = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        if (device >= 0) handle = SDL_JoystickOpen(device);
    }
    ~virtual_stick() { unplug(); }
    void unplug() {
        if (!handle) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        handle = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickUpdate();
    }
    void axis(int i, int v) { SDL_JoystickSetVirtualAxis(handle, i, raw_axis(v)); }
    void button(int i, bool down) { SDL_JoystickSetVirtualButton(handle, i, down ? 1 : 0); }
    void hat(int i, Uint8 v) { SDL_JoystickSetVirtualHat(handle, i, v); }
};

void key(int scan, bool down) {
    platform::window_event e;
    e.type = down ? platform::window_event_type::key_down : platform::window_event_type::key_up;
    e.scan = scan;
    window_proc(e);
}

// The program's configuration in a scratch directory with the devices opened.
class InputDevices : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_config.BuildDefaults("game_config.ini"));
        window_input_reset();
        message_pump_reset();
        ASSERT_TRUE(platform::joystick_init()) << SDL_GetError();
    }
    void TearDown() override {
        platform::joystick_close();
        g_config.BuildDefaults("game_config.ini");
        g_config.SetInt("Controller", kControllerMouse);
        key_flush();
        window_input_reset();
        control_settings = {};
        control_state = {};
    }
    void use(int controller) {
        g_config.SetInt("Controller", controller);
        g_config.CreateDevices(false);
        control_open();
    }
    test_support::ScratchDir dir;
    shell_state_guard guard;
};

TEST_F(InputDevices, JoystickAxesAreCentredNegatedAndCurvedInsideTheDeadZone) {
    virtual_stick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 8, 1);
    ASSERT_NE(stick.handle, nullptr) << SDL_GetError();
    use(kControllerJoystick);
    stick.axis(0, 100);
    g_config.ReadDevices();
    joystick_centre();
    EXPECT_EQ(control_settings.axis_centre[0], 100);
    struct {
        int raw, steer;
    } const cases[] = {{100, 0}, {300, -160}, {350, -250}, {-1000, 1100}};
    for (const auto& c : cases) {
        stick.axis(0, c.raw);
        g_config.ReadDevices();
        EXPECT_EQ(control_axis(0), c.steer) << "raw " << c.raw;
    }
}

TEST_F(InputDevices, GamepadAxesHaveASmallDeadZoneAndStopAtHalfDeflection) {
    virtual_stick pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
    ASSERT_NE(pad.handle, nullptr) << SDL_GetError();
    use(kControllerGamepad);
    struct {
        int raw, steer;
    } const cases[] = {{20, -16}, {200, -200}, {700, -500}, {-700, 500}, {0, 0}};
    for (const auto& c : cases) {
        pad.axis(1, c.raw);
        g_config.ReadDevices();
        EXPECT_EQ(control_axis(1), c.steer) << "raw " << c.raw;
    }
    EXPECT_EQ(control_throttle(), 100);  // "Throttle" 0: no throttle axis
}

TEST_F(InputDevices, ThrottleAndHatsFollowTheStick) {
    virtual_stick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 4, 2);
    ASSERT_NE(stick.handle, nullptr);
    g_config.SetInt("Throttle", 1);
    use(kControllerJoystick);
    EXPECT_TRUE(joystick_has_throttle());
    EXPECT_FALSE(joystick_has_rudder());
    EXPECT_TRUE(joystick_has_two_hats());
    stick.axis(2, -1000);
    stick.hat(0, SDL_HAT_LEFT);
    stick.hat(1, SDL_HAT_RIGHTUP);  // between two directions
    g_config.ReadDevices();
    EXPECT_EQ(control_throttle(), 100);
    control_hats_update();
    EXPECT_EQ(control_state.hat_direction[0], kHatLeft);
    EXPECT_EQ(control_state.hat_direction[1], kHatCentred);
    stick.axis(2, 1000);
    stick.hat(0, SDL_HAT_UP);
    g_config.ReadDevices();
    EXPECT_EQ(control_throttle(), 0);
    control_hats_update();
    EXPECT_EQ(control_state.hat_direction[0], kHatUp);
}

// The hat as a fraction of a turn for the gamepad's cursor: read afresh from
// the device, -1 while centred and once the device is gone.
TEST_F(InputDevices, TheHatTurnIsAFractionOfATurnOrMinusOne) {
    auto stick = std::make_unique<virtual_stick>(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_NE(stick->handle, nullptr);
    use(kControllerGamepad);
    const struct {
        Uint8 hat;
        float turn;
    } cases[] = {{SDL_HAT_UP, 0.0f},      {SDL_HAT_RIGHT, 0.25f},    {SDL_HAT_DOWN, 0.5f},
                 {SDL_HAT_LEFT, 0.75f},   {SDL_HAT_RIGHTUP, 0.125f}, {SDL_HAT_CENTERED, -1.0f}};
    for (const auto& c : cases) {
        stick->hat(0, c.hat);
        EXPECT_FLOAT_EQ(g_config.JoystickHatTurn(), c.turn) << int(c.hat);
    }
    stick->hat(0, SDL_HAT_LEFT);
    stick.reset();
    EXPECT_FLOAT_EQ(g_config.JoystickHatTurn(), -1.0f) << "unplugged";
}

// Each bound control that is down comes once per poll; a binding to a button
// the device lacks does nothing; keys answer by their modifier combination.
TEST_F(InputDevices, NextCommandHandsOutEachBoundControlOncePerPoll) {
    virtual_stick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 4, 4, 0);
    ASSERT_NE(stick.handle, nullptr);
    use(kControllerJoystick);
    g_config.ParseBinding(16, "BUTTON 2");
    g_config.ParseBinding(17, "BUTTON 20");
    g_config.ParseBinding(1001, "SHIFT+A");
    g_config.ParseBinding(1002, "A");
    stick.button(1, true);
    key(42, true);          // left Shift alone gives nothing
    EXPECT_EQ(g_config.PollDevices(), 16);
    EXPECT_EQ(g_config.NextCommand(), 0);

    key(30, true);
    EXPECT_EQ(g_config.PollDevices(), 16);  // still held: again in the next frame
    EXPECT_EQ(g_config.NextCommand(), 1001);
    EXPECT_EQ(g_config.NextCommand(), 0);
    key(42, false);
    EXPECT_EQ(g_config.PollDevices(), 16);
    EXPECT_EQ(g_config.NextCommand(), 1002);
    EXPECT_EQ(g_config.NextCommand(), 0);

    std::string name;
    ASSERT_TRUE(g_config.PressedControlName(&name));
    EXPECT_EQ(name, "BUTTON 2");
}

// A key struck and let go between two polls (a tap within one slow frame)
// gives its command at the next poll, once; a held key gives it every poll.
TEST_F(InputDevices, AKeyTappedBetweenTwoPollsGivesItsCommandOnce) {
    use(kControllerMouse);
    g_config.ParseBinding(1002, "A");
    EXPECT_EQ(g_config.PollDevices(), 0);
    key(30, true);
    key(30, false);
    EXPECT_EQ(g_config.PollDevices(), 1002);
    EXPECT_EQ(g_config.NextCommand(), 0);
    EXPECT_EQ(g_config.PollDevices(), 0);
    key(30, true);
    EXPECT_EQ(g_config.PollDevices(), 1002);
    EXPECT_EQ(g_config.PollDevices(), 1002);
    key(30, false);
    EXPECT_EQ(g_config.PollDevices(), 0);
}

TEST_F(InputDevices, UnpluggingTheStickCentresItsAxesAndPluggingInPicksItUp) {
    use(kControllerJoystick);
    {
        virtual_stick stick(SDL_JOYSTICK_TYPE_UNKNOWN, 4, 4, 1);
        ASSERT_NE(stick.handle, nullptr);
        g_config.ParseBinding(16, "BUTTON 1");
        stick.axis(0, 800);
        stick.button(0, true);
        EXPECT_TRUE(g_config.ReadDevices());
        EXPECT_EQ(g_config.JoystickAxisCount(), 4);
        EXPECT_EQ(control_axis(0), -800);
        stick.unplug();
        g_config.ReadDevices();
        EXPECT_EQ(g_config.Axis(0), 0);
        EXPECT_EQ(g_config.HatValue(0), -1);
        EXPECT_EQ(g_config.PollDevices(), 0);
    }
    // With no stick left nothing steers, and the player's choice stays for
    // the stick's return.
    EXPECT_EQ(control_axis(0), 0);
    EXPECT_EQ(g_config.GetController(), kControllerJoystick);
    virtual_stick again(SDL_JOYSTICK_TYPE_UNKNOWN, 4, 4, 1);
    ASSERT_NE(again.handle, nullptr);
    again.axis(0, -800);
    g_config.ReadDevices();
    EXPECT_EQ(control_axis(0), 800);
}

// Key codes carry their modifiers, as held when the key went down; pushed
// codes come before the window's keys; the queue holds ten.
TEST_F(InputDevices, KeyQueueAddsModifiersAndHoldsTenPushedCodes) {
    struct {
        int modifiers[2];
        int scan, code;
    } const cases[] = {{{56, 0}, 16, 216}, {{42, 0}, 21, 121}, {{29, 42}, 59, 559}, {{56, 42}, 35, 335}, {{0, 0}, 30, 30}};
    for (const auto& c : cases) {
        for (int m : c.modifiers)
            if (m) key(m, true);
        key_flush();  // Ctrl comes as a key of its own
        key(c.scan, true);
        EXPECT_EQ(key_push(7), 1);
        EXPECT_EQ(key_get(), 7);  // pushed codes first
        EXPECT_EQ(key_get(), c.code);
        EXPECT_EQ(key_get(), 0);
        key(c.scan, false);
        for (int m : c.modifiers)
            if (m) key(m, false);
    }
    // A slow frame reads the queue after the whole combination was let go:
    // the code still carries the modifiers held when the key went down.
    for (const auto& c : cases) {
        for (int m : c.modifiers)
            if (m) key(m, true);
        key_flush();
        key(c.scan, true);
        key(c.scan, false);
        for (int m : c.modifiers)
            if (m) key(m, false);
        EXPECT_EQ(key_get(), c.code) << "scan " << c.scan << " read after its modifiers were let go";
        key_flush();
    }

    for (int i = 1; i <= kKeyQueueSize; ++i) EXPECT_EQ(key_push(i), i);
    EXPECT_EQ(key_push(99), 0);
    for (int i = 1; i <= kKeyQueueSize; ++i) EXPECT_EQ(key_get(), i);
    EXPECT_EQ(key_get(), 0);
}

TEST_F(InputDevices, KeyHeldReadsTheWindowsKeysUnlessSomethingElseOwnsThem) {
    key(72, true);
    EXPECT_TRUE(key_down(72));
    shell_seams.menu_open = [] { return true; };
    EXPECT_FALSE(key_down(72));
    shell_seams.menu_open = nullptr;
    text_entry_state = 1;
    key(42, true);
    EXPECT_FALSE(key_down(72));
    EXPECT_TRUE(key_down(42));
    text_entry_state = 0;
}

// Left Alt tapped alone switches mouse flight; Alt as the modifier of a key
// does not, however the key's press and release fall between the frames.
// Scripts: A/a Alt down/up, C/c the key C down/up, | a flight frame.
TEST_F(InputDevices, OnlyALoneAltTapSwitchesMouseFlight) {
    use(kControllerMouse);
    struct {
        const char* script;
        bool switched;
    } const cases[] = {
        {"A|a|", true},      // a tap seen over two frames
        {"A|C|c|a|", false}, // Alt+C with C held over a frame
        {"A|Cc|a|", false},  // C pressed and released between two frames
        {"ACc|a|", false},   // Alt and C in the frame where Alt is first seen
        {"ACca|", false},
    };
    for (const auto& c : cases) {
        flight_modes = {};
        for (const char* p = c.script; *p; ++p) {
            switch (*p) {
                case 'A': key(56, true); break;
                case 'a': key(56, false); break;
                case 'C': key(46, true); break;
                case 'c': key(46, false); break;
                default: flight_input_step(); break;
            }
        }
        EXPECT_EQ(flight_modes.mouse_flight, c.switched) << c.script;
    }
    flight_modes = {};
}

}  // namespace
