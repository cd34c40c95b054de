/*
 * Starts a flash by setting the shared colour and countdown, so a new flash replaces a running
 * one; unknown kinds are ignored.
 */
#include "display/cockpit/screen_flash.h"

#include <cstdint>

#include "engine/gfx/twod/g2d_shapes.h"

namespace {
constexpr uint32_t kFlashColours[4] = {0xFF0000FFu, 0xFFFFFFFFu, 0x00FFFFFFu, 0xA65338FFu};
}  // namespace

void screen_flash(int kind) {
    if (kind < 0 || kind > 3) return;
    screen_flash_colour = kFlashColours[kind];
    screen_flash_ms = kScreenFlashMs;
}

void screen_flash_tick(int frame_ms) {
    // The last step may go below zero.
    if (screen_flash_ms > 0) screen_flash_ms -= frame_ms;
}
