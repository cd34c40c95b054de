#include "platform/input_devices.h"

#include <SDL.h>

#include <cstring>

namespace platform {

namespace {

SDL_Joystick* g_joystick = nullptr;
joystick_kind g_wanted = joystick_kind::any;
bool g_joystick_ready = false;
bool g_pad_ready = false;
SDL_GameController* g_pad = nullptr;

int32_t axis_units(Sint16 v) { return v >= 0 ? v * 1000 / 32767 : v * 1000 / 32768; }

uint32_t hat_hundredths(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kHatCentred;
    }
}

void clear(joystick_state* s) {
    *s = joystick_state{};
    for (uint32_t& h : s->hats) h = kHatCentred;
}

}  // namespace

bool joystick_init() {
    if (!g_joystick_ready) g_joystick_ready = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    return g_joystick_ready;
}

bool joystick_open(joystick_kind wanted) {
    joystick_close();
    g_wanted = wanted;
    if (!g_joystick_ready) return false;
    SDL_JoystickUpdate();
    int chosen = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        const bool gamepad = SDL_JoystickGetDeviceType(i) == SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        if (chosen < 0 || (wanted == joystick_kind::joystick && !gamepad) ||
            (wanted == joystick_kind::gamepad && gamepad))
            chosen = i;
    }
    if (chosen >= 0) g_joystick = SDL_JoystickOpen(chosen);
    return g_joystick != nullptr;
}

void joystick_close() {
    if (g_joystick) SDL_JoystickClose(g_joystick);
    g_joystick = nullptr;
}

bool joystick_present() { return g_joystick != nullptr; }

joystick_caps joystick_capabilities() {
    joystick_caps c;
    if (!g_joystick) return c;
    c.axes = SDL_JoystickNumAxes(g_joystick);
    c.buttons = SDL_JoystickNumButtons(g_joystick);
    c.hats = SDL_JoystickNumHats(g_joystick);
    if (c.axes > kJoystickAxisSlots) c.axes = kJoystickAxisSlots;
    if (c.buttons > kJoystickButtonSlots) c.buttons = kJoystickButtonSlots;
    if (c.hats > kJoystickHatSlots) c.hats = kJoystickHatSlots;
    return c;
}

bool joystick_read(joystick_state* out) {
    clear(out);
    if (!g_joystick_ready) return false;
    SDL_JoystickUpdate();
    if (g_joystick && !SDL_JoystickGetAttached(g_joystick)) joystick_close();
    if (!g_joystick && SDL_NumJoysticks() > 0) joystick_open(g_wanted);
    if (!g_joystick) return false;
    const joystick_caps c = joystick_capabilities();
    for (int i = 0; i < c.axes; ++i) out->axes[i] = axis_units(SDL_JoystickGetAxis(g_joystick, i));
    for (int i = 0; i < c.hats; ++i) out->hats[i] = hat_hundredths(SDL_JoystickGetHat(g_joystick, i));
    for (int i = 0; i < c.buttons; ++i) out->buttons[i] = SDL_JoystickGetButton(g_joystick, i) ? 0x80 : 0;
    return true;
}

bool pad_init() {
    if (!g_pad_ready) g_pad_ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return g_pad_ready;
}

bool pad_read(pad_state* out) {
    const uint32_t packet = out->packet;
    *out = pad_state{};
    if (!g_pad_ready) return false;
    SDL_GameControllerUpdate();
    if (g_pad && !SDL_GameControllerGetAttached(g_pad)) {
        SDL_GameControllerClose(g_pad);
        g_pad = nullptr;
    }
    if (!g_pad)
        for (int i = 0; i < SDL_NumJoysticks() && !g_pad; ++i)
            if (SDL_IsGameController(i)) g_pad = SDL_GameControllerOpen(i);
    if (!g_pad) return false;
    static constexpr struct {
        SDL_GameControllerButton button;
        uint16_t bit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
        {SDL_CONTROLLER_BUTTON_START, kPadStart},          {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
        {SDL_CONTROLLER_BUTTON_A, kPadA},                  {SDL_CONTROLLER_BUTTON_B, kPadB},
        {SDL_CONTROLLER_BUTTON_X, kPadX},                  {SDL_CONTROLLER_BUTTON_Y, kPadY},
    };
    for (const auto& b : kButtons)
        if (SDL_GameControllerGetButton(g_pad, b.button)) out->buttons |= b.bit;
    // Triggers run 0..32767 here, 0..255 on the pad record.
    out->left_trigger = static_cast<uint8_t>(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >> 7);
    out->right_trigger = static_cast<uint8_t>(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >> 7);
    // SDL's y axes grow downwards; the pad record's grow upwards.
    auto up = [](Sint16 v) { return static_cast<int16_t>(v == -32768 ? 32767 : -v); };
    out->sticks[0] = SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_LEFTX);
    out->sticks[1] = up(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_LEFTY));
    out->sticks[2] = SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_RIGHTX);
    out->sticks[3] = up(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_RIGHTY));
    out->packet = packet + 1;
    return true;
}

void pad_rumble(int low, int high) {
    if (!g_pad) return;
    auto speed = [](int v) { return static_cast<Uint16>(v < 0 ? 0 : v > 65535 ? 65535 : v); };
    SDL_GameControllerRumble(g_pad, speed(low), speed(high), low || high ? 0xFFFFFFFFu : 0u);
}

}  // namespace platform
