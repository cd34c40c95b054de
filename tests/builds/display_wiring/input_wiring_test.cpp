// The input devices as the programs install them: a game controller (a
// virtual one) read through the start-up steps, rumbled by the combat code,
// stopped by the session loop and dropped when it is unplugged.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/input_devices.h"
#include "platform/input_pad.h"
#include "shell/config/customized_config.h"
#include "shell/input/controls.h"
#include "shell/input/pad_link.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/combat/combat_seams.h"

namespace {

std::vector<std::pair<int, int>> g_rumbles;

int SDLCALL record_rumble(void*, Uint16 low, Uint16 high) {
    g_rumbles.emplace_back(low, high);
    return 0;
}

// A virtual game controller with the standard buttons and axes and motors.
struct virtual_pad {
    int device = -1;
    SDL_Joystick* handle = nullptr;
    virtual_pad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        desc.Rumble = record_rumble;
        device = SDL_JoystickAttachVirtualEx(&desc);
        if (device >= 0) handle = SDL_JoystickOpen(device);
    }
    ~virtual_pad() { unplug(); }
    void unplug() {
        if (!handle) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        handle = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickUpdate();
    }
};

class InputWiring : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_config.BuildDefaults("game_config.ini"));
        wiring_.emplace();
        ASSERT_TRUE(platform::joystick_init());
        ASSERT_TRUE(platform::pad_init());
        g_rumbles.clear();
    }
    void TearDown() override {
        wiring_.reset();
        pad_link = pad_link_t{};
        game_controller_support = true;
        platform::joystick_close();
        g_config.BuildDefaults("game_config.ini");
        g_config.SetInt("Controller", kControllerMouse);
    }
    void start(int controller) {
        g_config.SetInt("Controller", controller);
        shell_seams.create_devices();
        shell_seams.keyboard_open();
        shell_seams.control_open();
    }
    test_support::ScratchDir dir_;
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(InputWiring, ThePadSteersRumblesAndIsCentredWhenUnplugged) {
    virtual_pad pad;
    ASSERT_NE(pad.handle, nullptr) << SDL_GetError();
    start(kControllerXbox);
    SDL_JoystickSetVirtualAxis(pad.handle, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualButton(pad.handle, SDL_CONTROLLER_BUTTON_A, 1);
    g_config.ParseBinding(4001, "XBOX A");
    EXPECT_EQ(g_config.PollDevices(), 4001);
    EXPECT_EQ(g_config.Axis(0), 500);
    EXPECT_EQ(control_axis(0), -500);

    seam_pad_motors(0x7FFF, 0x7FFF);
    shell_seams.controller_vibration_stop();
    ASSERT_GE(g_rumbles.size(), 2u);
    EXPECT_EQ(g_rumbles.front(), std::make_pair(0x7FFF, 0x7FFF));
    EXPECT_EQ(g_rumbles.back(), std::make_pair(0, 0));

    pad.unplug();
    EXPECT_EQ(g_config.PollDevices(), 0);
    EXPECT_EQ(g_config.Axis(0), 0);
}

TEST_F(InputWiring, WithoutGameControllerSupportThePadIsNeverRead) {
    virtual_pad pad;
    ASSERT_NE(pad.handle, nullptr);
    game_controller_support = false;
    start(kControllerXbox);
    SDL_JoystickSetVirtualButton(pad.handle, SDL_CONTROLLER_BUTTON_A, 1);
    g_config.ParseBinding(4001, "XBOX A");
    EXPECT_EQ(g_config.PollDevices(), 0);
}

// A plain joystick with buttons and axes (no game controller mapping).
struct virtual_joystick {
    SDL_Joystick* handle = nullptr;
    virtual_joystick() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
        desc.naxes = 6;
        desc.nbuttons = 8;
        desc.name = "virtual stick";
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        if (device >= 0) handle = SDL_JoystickOpen(device);
    }
    ~virtual_joystick() {
        if (!handle) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickUpdate();
    }
};

// The console build installs no game controller: the pad link stays empty
// (pellowar carries no pad code at all, see Programs.ConsoleBuildCarriesNoGameController).
// With "Controller" still 4, the joystick's buttons are not named for a
// rebinding, its axes read as the joystick's, and the rumble stop does nothing.
TEST_F(InputWiring, TheConsoleBuildsBindingsWithoutThePad) {
    pad_link = pad_link_t{};
    virtual_pad pad;  // a pad attached all the same is never read or rumbled
    virtual_joystick stick;
    ASSERT_NE(stick.handle, nullptr) << SDL_GetError();
    start(kControllerXbox);
    SDL_JoystickSetVirtualButton(stick.handle, 2, 1);
    SDL_JoystickSetVirtualAxis(stick.handle, 0, 32767);
    SDL_JoystickSetVirtualAxis(stick.handle, 4, 32767);
    SDL_JoystickSetVirtualButton(pad.handle, SDL_CONTROLLER_BUTTON_A, 1);

    std::string name;
    const bool named = g_config.PressedControlName(&name);
    EXPECT_EQ(name.find("BUTTON"), std::string::npos) << name;
    EXPECT_EQ(name.find("XBOX"), std::string::npos) << name;
    EXPECT_FALSE(named && name.empty());
    EXPECT_EQ(g_config.Axis(4), 0);
    EXPECT_EQ(g_config.Axis(5), 0);

    g_rumbles.clear();
    shell_seams.controller_vibration_stop();
    EXPECT_TRUE(g_rumbles.empty());

    // The same stick under "Controller" 1 is named as the console build names it.
    g_config.SetInt("Controller", kControllerJoystick);
    ASSERT_TRUE(g_config.PressedControlName(&name));
    EXPECT_EQ(name.rfind("BUTTON ", 0), 0u) << name;
}

}  // namespace
