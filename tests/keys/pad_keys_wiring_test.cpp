// The pads and the debug keys as the programs install them: a demo session
// in flight with a virtual game controller plugged in (its hat and motors
// read and driven through SDL's own device layer), keys as SDL events, and
// the debug keys with and without the debug log of the command line.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scene/visuals/weather.h"
#include "platform/input_devices.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "keys/keys_common.h"
#include "shell/window_proc.h"
#include "tests/keys/demo_flight.h"
#include "world/combat/weapon_fire.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

using test_support::demo_flight;

constexpr int kSettle = 5;

std::vector<std::pair<int, int>> g_rumbles;

int SDLCALL record_rumble(void*, Uint16 low, Uint16 high) {
    g_rumbles.emplace_back(low, high);
    return 0;
}

// A game controller plugged in for the test: the pad's buttons, axes and
// motors, and one hat.
struct virtual_controller {
    SDL_Joystick* handle = nullptr;
    virtual_controller() {
        // The test's window need not have the focus for the device to be read.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        platform::joystick_init();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.nhats = 1;
        desc.name = "virtual controller";
        desc.Rumble = record_rumble;
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        if (device >= 0) handle = SDL_JoystickOpen(device);
        g_rumbles.clear();
    }
    ~virtual_controller() {
        if (!handle) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickUpdate();
        g_config.SetInt("Controller", kControllerMouse);
    }
};

// With the "Controller" setting at 3 (a gamepad), the hat held one way moves
// the cursor 6 pixels a frame that way; centred it leaves the cursor alone.
TEST(PadKeysWiring, TheGamepadsHatMovesTheCursorSixPixelsAFrameItsWay) {
    virtual_controller pad;
    ASSERT_NE(pad.handle, nullptr) << SDL_GetError();
    struct hat_case {
        Uint8 hat;
        int dx, dy;
    };
    const std::vector<hat_case> cases = {{SDL_HAT_UP, 0, -6},   {SDL_HAT_RIGHT, 6, 0},  {SDL_HAT_DOWN, 0, 6},
                                         {SDL_HAT_LEFT, -6, 0}, {SDL_HAT_CENTERED, 0, 0}};
    std::vector<std::string> wrong;
    size_t row = 0;
    int x = 0, y = 0;
    demo_flight().fly("CARRIER", [&](int call) {
        if (call < kSettle) return true;
        if (call == kSettle) {
            g_config.SetInt("Controller", kControllerGamepad);
            g_config.OpenJoystick();
        }
        // Each frame checks the last one's move and holds the hat the next way.
        if (call > kSettle) {
            const hat_case& c = cases[row];
            if (mouse_x - x != c.dx || mouse_y - y != c.dy)
                wrong.push_back("hat " + std::to_string(c.hat) + " moved (" + std::to_string(mouse_x - x) + ", " +
                                std::to_string(mouse_y - y) + ")");
            if (++row == cases.size()) return false;
        }
        // The cursor starts from the window's middle.
        mouse_x = 400, mouse_y = 300;
        x = mouse_x, y = mouse_y;
        SDL_JoystickSetVirtualHat(pad.handle, 0, cases[row].hat);
        return call < 100;
    });
    EXPECT_EQ(row, cases.size());
    for (const std::string& w : wrong) ADD_FAILURE() << w;
}

// With the Xbox pad (4), a shot of the gun shakes the craft: the combat code
// starts the motors at half speed, the key commands run them at full speed
// for as long as the shake lasts and stop them once it is over.
TEST(PadKeysWiring, ThePadRumblesAtFullSpeedWhileTheCraftShakesAndStopsAfterIt) {
    virtual_controller pad;
    ASSERT_NE(pad.handle, nullptr) << SDL_GetError();
    std::vector<std::string> wrong;
    int shaking = 0, calm_after = 0;
    bool fired = false;
    demo_flight().fly(
        "Battlecruiser",
        [&](int call) {
            if (call < kSettle) return true;
            if (call == kSettle) g_config.SetInt("Controller", kControllerXbox);
            // RETURN pressed frame after frame, as a player hammers the
            // trigger, until the gun fires.
            if (!fired && !rumble_active) {
                demo_flight::tap(SDL_SCANCODE_RETURN);
                return call < 200;
            }
            if (rumble_active) {
                fired = true;
                ++shaking;
                if (g_rumbles.empty() || g_rumbles.back() != std::make_pair(65535, 65535))
                    wrong.push_back("not at full speed while shaking, frame " + std::to_string(call));
            } else if (fired) {
                ++calm_after;
                if (g_rumbles.empty() || g_rumbles.back() != std::make_pair(0, 0))
                    wrong.push_back("still running after the shake, frame " + std::to_string(call));
            }
            return calm_after < 5 && call < 200;
        },
        "-w");
    ASSERT_TRUE(fired) << "the gun never fired";
    EXPECT_GT(shaking, 1);
    ASSERT_GE(g_rumbles.size(), 3u);
    EXPECT_EQ(g_rumbles[0], std::make_pair(0x7FFF, 0x7FFF)) << "the shot's own start";
    EXPECT_EQ(g_rumbles[1], std::make_pair(65535, 65535));
    EXPECT_EQ(g_rumbles.back(), std::make_pair(0, 0));
    for (const std::string& w : wrong) ADD_FAILURE() << w;
}

// In the single-player program the debug keys act only while the debug log
// is open ("-d1" on its command line) or the cheats are on ("-use_cheats");
// without either the same keys leave everything as it was. One session a
// case: each command line is a start of the program.
struct debug_gate {
    const char* name;
    const char* command_line;
    bool open;
};
void PrintTo(const debug_gate& g, std::ostream* out) { *out << g.command_line; }

class DebugKeysWiring : public testing::TestWithParam<debug_gate> {};

TEST_P(DebugKeysWiring, TheDebugKeysActOnlyWithTheDebugLogOrTheCheatsOn) {
    struct debug_row {
        const char* name;
        std::vector<SDL_Scancode> held;
        SDL_Scancode key;
        std::function<void()> before;
        std::function<bool()> acted;
    };
    dynamic* chosen = nullptr;
    const auto some_target = [&] {
        player_ship& c = *player_craft;
        chosen = nullptr;
        for (dynamic* d = c.region->objects; d; d = d->next_dynamic())
            if (d != &c && keys::is_full(d) && d->craft_slot < 0 && d->race != 10) chosen = d;
        c.target = chosen;
    };
    const std::vector<debug_row> rows = {
        {"Alt+Shift+H", {SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_H, [] { player_craft->target = nullptr; },
         [] { return player_craft->target && player_craft->target->race == 17; }},
        {"Alt+/", {SDL_SCANCODE_LALT}, SDL_SCANCODE_SLASH, some_target,
         [&] { return chosen && chosen->race == 10 && chosen->leader == player_craft; }},
        {"Alt+Shift+S", {SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_S, [] { game_paused = false; },
         [] { return game_paused; }},
        {"Ctrl+L", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L,
         [] {
             key_state.weather_type = 0;
             weather().row_wanted = -1;
         },
         [] { return key_state.weather_type == 1 && weather().row_wanted == 1; }},
    };
    const debug_gate gate = GetParam();
    std::vector<std::string> wrong;
    size_t row = 0;
    int phase = 0;
    demo_flight flight;
    flight.single_player = true;
    flight.fly(
        "CARRIER",
        [&](int call) {
            if (call < kSettle) return true;
            const debug_row& r = rows[row];
            switch (phase++) {
                case 0:
                    r.before();
                    for (SDL_Scancode m : r.held) demo_flight::key(m, true);
                    break;
                case 1: demo_flight::tap(r.key); break;
                case 3:
                    if (r.acted() != gate.open)
                        wrong.push_back(std::string(r.name) + (gate.open ? " did nothing" : " acted without the gate"));
                    for (SDL_Scancode m : r.held) demo_flight::key(m, false);
                    game_paused = false;
                    break;
                case 4:
                    phase = 0;
                    if (++row == rows.size()) return false;
                    break;
                default: break;
            }
            return call < 200;
        },
        gate.command_line);
    EXPECT_EQ(row, rows.size());
    for (const std::string& w : wrong) ADD_FAILURE() << w;
}

INSTANTIATE_TEST_SUITE_P(Gates, DebugKeysWiring,
                         testing::Values(debug_gate{"Closed", "-w", false}, debug_gate{"DebugLog", "-w -d1", true},
                                         debug_gate{"Cheats", "-w -use_cheats", true}),
                         [](const testing::TestParamInfo<debug_gate>& info) { return std::string(info.param.name); });

}  // namespace

