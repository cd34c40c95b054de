/*
 * Asks SDL for each display's name, desktop mode and mode list and copies them into plain structs,
 * starting the video subsystem first if it is not running.
 */
#include "platform/gl_displays.h"

#include <SDL.h>

namespace platform {
namespace {
DisplayModeInfo from_sdl(const SDL_DisplayMode& m) {
    return DisplayModeInfo{m.w, m.h, int(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
}
}  // namespace

std::vector<DisplayInfo> list_displays() {
    std::vector<DisplayInfo> out;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return out;
    const int count = SDL_GetNumVideoDisplays();
    for (int d = 0; d < count; ++d) {
        DisplayInfo info;
        const char* name = SDL_GetDisplayName(d);
        info.name = name ? name : "Display";
        SDL_DisplayMode m{};
        // On failure the desktop size stays 0, which also keeps it out of the fallback below.
        if (SDL_GetDesktopDisplayMode(d, &m) == 0) info.desktop = from_sdl(m);
        // SDL returns a negative count on error; the loop then does not run.
        const int modes = SDL_GetNumDisplayModes(d);
        for (int i = 0; i < modes; ++i)
            if (SDL_GetDisplayMode(d, i, &m) == 0 && m.w > 0 && m.h > 0) info.modes.push_back(from_sdl(m));
        // Drivers without a mode list (offscreen, some X servers) offer the desktop only.
        if (info.modes.empty() && info.desktop.width > 0) info.modes.push_back(info.desktop);
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace platform
