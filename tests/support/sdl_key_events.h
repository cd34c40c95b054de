// A key pressed or let go on the game's own window, as SDL delivers it:
// in-process tests drive the programs' keys through these events.
#pragma once
#include <SDL.h>

#include "platform/window.h"

namespace test_support {

inline void push_key_event(SDL_Scancode sc, bool down, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::window_handle()));
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

}  // namespace test_support
