/*
 * Wraps SDL's colour cursors behind untyped pointers, so callers need no SDL types. Calls check
 * that the video subsystem is up, except cursor_free(), which checks only for null. A created
 * cursor belongs to the caller until it is passed to cursor_free().
 */
#include "platform/cursor.h"

#include <SDL.h>

namespace platform {

bool cursor_supported() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDefaultCursor() != nullptr; }

void* cursor_create(int width, int height, const uint8_t* rgba, int hot_x, int hot_y) {
    if (!rgba || width <= 0 || height <= 0 || hot_x < 0 || hot_y < 0 || hot_x >= width || hot_y >= height)
        return nullptr;
    if (!cursor_supported()) return nullptr;
    // ABGR8888 is R, G, B, A in memory order on little-endian machines.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) return nullptr;
    SDL_Cursor* c = SDL_CreateColorCursor(s, hot_x, hot_y);
    // Frees only the surface, on success and failure alike; rgba stays the caller's.
    SDL_FreeSurface(s);
    return c;
}

void cursor_set(void* cursor) {
    if (cursor && cursor_supported()) SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

void cursor_free(void* cursor) {
    if (cursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

void cursor_show(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void cursor_warp(void* window, int x, int y) {
    if (window && SDL_WasInit(SDL_INIT_VIDEO)) SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window), x, y);
}

}  // namespace platform
