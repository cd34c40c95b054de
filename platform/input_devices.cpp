/*
 * Keeps at most one SDL joystick open in file-level state and copies its inputs into a fixed-size
 * record on request. joystick_init has to succeed first, as opening and reading both give up
 * without it. joystick_open stores the preferred kind, and joystick_read uses that to open a
 * device by itself later.
 */
#include "platform/input_devices.h"

#include <SDL.h>

#include <cstring>

namespace platform {

namespace {

SDL_Joystick* g_joystick = nullptr;
joystick_kind g_wanted = joystick_kind::any;
bool g_joystick_ready = false;

// The two sides divide differently because a Sint16 reaches one step further down than up: 32767
// gives 1000, -32768 gives -1000 and 16384 gives 500.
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
    // Zero is a real direction here (up), so a zeroed record would report every hat as pushed.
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
        // The first device is only a fallback that a matching one replaces. With a gamepad at 0
        // and joysticks at 1 and 2, asking for a joystick ends at 2, while any stays at 0.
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
    // joystick_read loops up to these counts, so the limits keep it inside the record's arrays.
    if (c.axes > kJoystickAxisSlots) c.axes = kJoystickAxisSlots;
    if (c.buttons > kJoystickButtonSlots) c.buttons = kJoystickButtonSlots;
    if (c.hats > kJoystickHatSlots) c.hats = kJoystickHatSlots;
    return c;
}

bool joystick_read(joystick_state* out) {
    clear(out);
    if (!g_joystick_ready) return false;
    SDL_JoystickUpdate();
    // Dropping a lost device before the next test lets a replacement be opened within the same
    // read.
    if (g_joystick && !SDL_JoystickGetAttached(g_joystick)) joystick_close();
    if (!g_joystick && SDL_NumJoysticks() > 0) joystick_open(g_wanted);
    if (!g_joystick) return false;
    const joystick_caps c = joystick_capabilities();
    for (int i = 0; i < c.axes; ++i) out->axes[i] = axis_units(SDL_JoystickGetAxis(g_joystick, i));
    for (int i = 0; i < c.hats; ++i) out->hats[i] = hat_hundredths(SDL_JoystickGetHat(g_joystick, i));
    for (int i = 0; i < c.buttons; ++i) out->buttons[i] = SDL_JoystickGetButton(g_joystick, i) ? 0x80 : 0;
    return true;
}

}  // namespace platform
