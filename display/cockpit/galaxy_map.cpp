/*
 * Runs the map as a loop of its own inside the caller. Each pass draws the picture at the shared
 * scroll offset and handles one key, until the open flag is cleared or the session has a result.
 * The offset is kept when the map closes, so it opens again at the same place.
 */
#include "display/cockpit/galaxy_map.h"

#include "audio/game_sound.h"
#include "audio/music.h"
#include "display/hud/hud_conventions.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/input/key_queue.h"
#include "shell/message_pump.h"
#include "shell/session_loop.h"

uint8_t galaxy_map_open_flag = 0;
galaxy_scroll galaxy_map_scroll;

namespace {

constexpr int kKeyUp = 72, kKeyLeft = 75, kKeyDown = 80, kKeyRight = 77;

bitmap* g_picture = nullptr;
// Keeps a picture that failed to load from being tried again every frame.
bool g_picture_tried = false;

}  // namespace

void galaxy_map_key(int key, int w, int h) {
    galaxy_scroll& s = galaxy_map_scroll;
    switch (key) {
        case kKeyGalaxyMapClose: galaxy_map_open_flag = 0; break;
        case kKeyUp:
            // Starting from 0 in steps of 8, the offset comes back to exactly 0 and never goes
            // below it.
            if (s.y > 0) s.y -= kGalaxyMapStep;
            break;
        case kKeyLeft:
            if (s.x > 0) s.x -= kGalaxyMapStep;
            break;
        case kKeyDown:
            if (s.y <= kGalaxyMapSize - h) s.y += kGalaxyMapStep;
            break;
        case kKeyRight:
            if (s.x <= kGalaxyMapSize - w) s.x += kGalaxyMapStep;
            break;
        default: break;
    }
}

void galaxy_map_draw() {
    if (!galaxy_map_open_flag || !g_gfx) return;
    g_gfx->FlushText();
    g_gfx->Clear(1);
    g_gfx->BeginScene();
    if (!g_picture && !g_picture_tried) {
        g_picture_tried = true;
        g_picture = bitmap_load("GAME_GALAXY_MAP.JPG", bitmap_from_device, bitmap_format_8888, 0);
        bitmap_watch_slots(&g_picture, 1);
    }
    const galaxy_scroll& s = galaxy_map_scroll;
    // The edges are given as top, bottom, left, right. With x at 16 the picture runs from -16 to
    // 2032.
    if (g_picture) g2d_draw_bitmap(-s.y, kGalaxyMapSize - s.y, -s.x, kGalaxyMapSize - s.x, g_picture, 0, 0xFFFFFFFF);
    g2d_text_pal("PRESS ARROW KEYS TO SCROLL MAP; PRESS G TO QUIT", 320 * g_gfx->width / 640,
                 10 * g_gfx->height / 480, g2d_text_hcentre, 0, hud_text_colours(kPalWhite), false);
    g_gfx->FlushText();
    g_gfx->EndScene();
    // Presented as the session loop presents, at its pace.
    present_frame();
}

void galaxy_map_loop() {
    sound_mute_all();
    music_mute();
    // Quit (the window's close ends the program in the pump) and a session
    // that ends close the map too.
    while (galaxy_map_open_flag && session_result == 0) {
        galaxy_map_draw();
        galaxy_map_key(key_get(), g_gfx ? g_gfx->width : 640, g_gfx ? g_gfx->height : 480);
        // Without a device the draw returns before it presents, so the messages are pumped here.
        if (!g_gfx) pump_messages();
    }
    // Needed when the session's result ended the loop with the flag still up.
    galaxy_map_open_flag = 0;
    music_restore_volume();
}

void galaxy_map_open() {
    galaxy_map_open_flag = 1;
    // Empties the key queue, where a G still waiting would close the map on the first pass.
    while (key_get() != 0) {
    }
    galaxy_map_loop();
}

void galaxy_map_reset() {
    galaxy_map_open_flag = 0;
    galaxy_map_scroll = {};
    g_picture = nullptr;
    g_picture_tried = false;
}
