#include "frontend/start_screen.h"

#include "audio/music.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "engine/gfx/twod/g2d_text.h"
#include "platform/clock.h"
#include "shell/input/key_queue.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"

int (*main_menu_multiplayer)(int picture) = nullptr;

namespace {

constexpr const char* kVersion = "2.11.07";

bool widescreen() { return g_gfx && g_gfx->wide_aspect; }

void status_frame(int picture, const char* key) {
    main_menu_draw(picture, 1, key ? msgtree_lookup(key) : nullptr);
    present_frame();
}

}  // namespace

int main_menu_draw(int picture, int flag, const char* status) {
    if (!g_gfx) return -1;
    g2d_frame_begin();
    const int w = g_gfx->width, h = g_gfx->height;
    if (picture >= 0) g_gfx->Blit(picture, 0, 0, 0, 0, w, h, 0, 1.0f);
    if (flag == 0) {
        char text[32];
        std::snprintf(text, sizeof text, "v %s", kVersion);
        g2d_text(text, w - 16, h - 8, g2d_text_right | g2d_text_bottom, 6, 0xffffff, 0, false, false);
    }
    if (status && *status)
        g2d_text(status, w / 2, h / 2, g2d_text_hcentre | g2d_text_vcentre, 4, 0x00ffffff, 0, false, false);
    g2d_frame_end();
    if (flag != 0) return -1;
    return main_menu_zone_hit(mouse_x, mouse_y, w, h, widescreen());
}

int main_menu_run(int picture) {
    cursor_show(true);
    const int width = g_gfx ? g_gfx->width : 0, height = g_gfx ? g_gfx->height : 0;
    mouse_buttons = 0;
    next_screen_id = kScreenInFlight;
    if (g_gfx) g_gfx->Clear(7);
    for (;;) {
        pump_messages();
        if (g_gfx) g_gfx->Clear(1);
        music_update();
        if (g_gfx && (g_gfx->width != width || g_gfx->height != height)) return 3;
        const int zone = main_menu_draw(picture, 0, nullptr);
        present_frame();
        int choice = 0;
        // A person's short click may be pressed and let go between two slow
        // frames: the press counts as well as the button held.
        if ((mouse_buttons | mouse_presses_take()) & 1)
            choice = zone > 0 ? zone : 0;
        else
            choice = key_get();
        if (choice == 0) {
            platform::sleep_ms(10);
            continue;
        }
        mouse_presses_take();  // the start screen's click is spent: the screen it opens never sees it
        switch (choice % 100) {
        case 1: case 16: case 18: status_frame(picture, nullptr); break;
        case 19: status_frame(picture, "RESTORING_GAME"); break;
        case 24:
            status_frame(picture, "PLEASE_WAIT");
            while (mouse_buttons & 3) pump_messages();
            break;
        case 31: case 49: status_frame(picture, "PLEASE_WAIT"); break;
        default: break;
        }
        // The front end takes the screen left behind as its background, to
        // blur: the start screen is no game screen, and leaves it black.
        if (g_gfx) g_gfx->Clear(1);
        if (choice % 100 == 50 && main_menu_multiplayer) return main_menu_multiplayer(picture);
        const int result = main_menu_choice(choice);
        if (result != 0) return result;
    }
}

int main_menu() {
    player_ship* saved_craft = player_craft;
    player_craft = nullptr;
    int result = 0;
    do {
        const int w = g_gfx ? g_gfx->width : 1024, h = g_gfx ? g_gfx->height : 768;
        const int picture =
            g_gfx ? g_gfx->LoadTexture(widescreen() ? "mmenu_1280x720.png" : "mmenu_1024x768.png", 0, 9, w, h) : -1;
        result = main_menu_run(picture);
        // The next screen must not take the click, but a click that ends the
        // program has no next screen, and its release may never come here:
        // MULTIPLAYER's program opens its window under the held button.
        while (result != 1 && (mouse_buttons & 3)) pump_messages();
        if (g_gfx && picture >= 0) g_gfx->FreeTexture(picture);
        g2d_release_overlay();
    } while (result == 3);
    if (!player_craft) player_craft = saved_craft;
    return result;
}
