// The hardware mouse cursor of the game's window: a colour image with a hot
// spot, shown or hidden, and moved by the game. Video drivers without cursors
// (the headless ones) make no cursor; every call is harmless then.
#pragma once
#include <cstdint>

namespace platform {

// True when the video driver draws a mouse cursor.
bool cursor_supported();
// A cursor from RGBA rows (top to bottom); null when the driver has no
// cursors or the hot spot lies outside the image.
void* cursor_create(int width, int height, const uint8_t* rgba, int hot_x, int hot_y);
// Makes the cursor current (null leaves the current one) and frees cursors.
void cursor_set(void* cursor);
void cursor_free(void* cursor);
void cursor_show(bool visible);
// Moves the pointer to client pixel (x, y) of the window (an SDL_Window*); no
// window, no move.
void cursor_warp(void* window, int x, int y);

}  // namespace platform
