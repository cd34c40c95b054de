// The game controller (an Xbox-style pad) through SDL's game controller
// layer: its own file, so that a program without pad support links none of it.
#include "platform/input_pad.h"

#include <SDL.h>

namespace platform {

namespace {

// Both variables are shared by the functions below: nothing is opened until the flag is set, and
// g_pad is null whenever no controller is held.
bool g_pad_ready = false;
SDL_GameController* g_pad = nullptr;

}  // namespace

bool pad_init() {
    if (!g_pad_ready) g_pad_ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return g_pad_ready;
}

bool pad_read(pad_state* out) {
    // The counter lives in the caller's record, so it is saved across the reset. Only a successful
    // read puts it back, one higher; a failed read leaves it at 0.
    const uint32_t packet = out->packet;
    *out = pad_state{};
    if (!g_pad_ready) return false;
    SDL_GameControllerUpdate();
    // A lost pad is closed before the search below, so another one can take its place in the same
    // call.
    if (g_pad && !SDL_GameControllerGetAttached(g_pad)) {
        SDL_GameControllerClose(g_pad);
        g_pad = nullptr;
    }
    if (!g_pad)
        for (int i = 0; i < SDL_NumJoysticks() && !g_pad; ++i)
            if (SDL_IsGameController(i)) g_pad = SDL_GameControllerOpen(i);
    if (!g_pad) return false;
    // Ties SDL's button numbers to the bits of the record. A button without a row here never
    // reaches the word.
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
    // Shifting by 7 takes 32767 to 255 and 16384 to 128; values below 128 become 0.
    out->right_trigger = static_cast<uint8_t>(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >> 7);
    // SDL's y axes grow downwards; the pad record's grow upwards.
    auto up = [](Sint16 v) { return static_cast<int16_t>(v == -32768 ? 32767 : -v); };
    out->sticks[0] = SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_LEFTX);
    // Negating -32768 gives 32768, which an int16_t cannot hold, so up() turns it into 32767.
    out->sticks[1] = up(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_LEFTY));
    out->sticks[2] = SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_RIGHTX);
    out->sticks[3] = up(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_RIGHTY));
    out->packet = packet + 1;
    return true;
}

void pad_rumble(int low, int high) {
    if (!g_pad) return;
    // Clamping comes before the cast, which would otherwise wrap: 70000 would become 4464 instead
    // of 65535.
    auto speed = [](int v) { return static_cast<Uint16>(v < 0 ? 0 : v > 65535 ? 65535 : v); };
    // Each call replaces the effect before it. Two zeros stop the motors; otherwise the longest
    // duration the parameter can hold is asked for.
    SDL_GameControllerRumble(g_pad, speed(low), speed(high), low || high ? 0xFFFFFFFFu : 0u);
}

}  // namespace platform
