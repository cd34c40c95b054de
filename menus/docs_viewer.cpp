/*
 * Shows numbered page images full screen and holds the caller in its own loop until H is pressed.
 * docs_viewer_open fills the shared docs_viewer state, then alternates between drawing a frame and
 * handling a key. Drawing loads the page image when none is held, and the key handler frees it on
 * a page key or on closing, so one page at most is held at a time.
 */
#include "menus/docs_viewer.h"

#include <cstdio>

#include "audio/game_sound.h"
#include "audio/music.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_text.h"
#include "menus/menu_panel.h"
#include "shell/input/key_queue.h"

docs_viewer_state docs_viewer;

namespace {

constexpr int kKeyUp = 72, kKeyDown = 80, kKeyH = 35;
constexpr int kPaletteBlack = 0, kPaletteWhite = 15;
constexpr int kBlendCopy = 4;
constexpr const char* kHelpLine = "PRESS UP AND DOWN TO CHANGE PAGES; PRESS H TO QUIT";

void free_page() {
    if (docs_viewer.page_bitmap) bitmap_free(docs_viewer.page_bitmap);
    docs_viewer.page_bitmap = nullptr;
}

}  // namespace

// Page 7 of the manual gives "game_manual_07.jpg".
std::string docs_page_file(int page) {
    char number[16];
    std::snprintf(number, sizeof number, "%.2i", page);
    return docs_viewer.prefix + number + docs_viewer.suffix;
}

void docs_viewer_open(const char* prefix, const char* suffix, int pages, int page_height) {
    docs_viewer.page = 1;
    docs_viewer.last_page = pages;
    docs_viewer.page_height = page_height;
    docs_viewer.prefix = prefix ? prefix : "";
    docs_viewer.suffix = suffix ? suffix : "";
    docs_viewer.open = true;
    // Empties the queue first, so that an H pressed earlier does not close the viewer at once.
    while (key_get() != 0) {
    }
    sound_mute_all();
    music_mute();
    while (docs_viewer.open) {
        docs_viewer_draw();
        if (const int key = key_get()) docs_viewer_key(key);
    }
    music_restore_volume();
}

void docs_viewer_draw() {
    if (!docs_viewer.open || !g_gfx) return;
    const int W = g_gfx->width, H = g_gfx->height;
    g_gfx->FlushText();
    g_gfx->Clear(1);
    g_gfx->BeginScene();
    if (!docs_viewer.page_bitmap) {
        const std::string file = docs_page_file(docs_viewer.page);
        docs_viewer.page_bitmap = bitmap_load(file.c_str(), bitmap_from_device, bitmap_format_8888, 0);
    }
    // The page is centred: with a screen height of 1080 and a page height of 768 it runs from 156
    // to 924.
    if (bitmap* b = docs_viewer.page_bitmap) {
        const int w = b->width, h = docs_viewer.page_height;
        // Texel -1 to size - 1 spans the whole texture in the 2D layer's texel rectangles.
        g2d_draw_texture_uv(H / 2 - h / 2, H / 2 + h / 2, W / 2 - w / 2, W / 2 + w / 2, b, -1.0f,
                            float(b->height - 1), -1.0f, float(w - 1), kBlendCopy, 0xFFFFFFFFu);
    }
    // The help line is black on pages whose bitmap is 1024 high and white otherwise, also when no
    // bitmap is held.
    const bool dark_page = docs_viewer.page_bitmap && docs_viewer.page_bitmap->height == 1024;
    g2d_text_pal(kHelpLine, menu_scaled(320, W, 640), menu_scaled(10, H, 480), g2d_text_hcentre, 0,
                 dark_page ? kPaletteBlack : kPaletteWhite, false);
    g_gfx->FlushText();
    g_gfx->EndScene();
    g_gfx->Flip(-1, 0, 0);
}

void docs_viewer_key(int key) {
    switch (key) {
        case kKeyUp:
            if (docs_viewer.page > 1) --docs_viewer.page;
            // Freed even on page 1, where the next draw loads the same page again.
            free_page();
            break;
        case kKeyDown:
            if (docs_viewer.page < docs_viewer.last_page) ++docs_viewer.page;
            free_page();
            break;
        case kKeyH:
        case kKeyH + kKeyShift:
            docs_viewer.open = false;
            break;
        default:
            break;
    }
    if (!docs_viewer.open) {
        docs_viewer.page = 1;
        free_page();
    }
}
