// The screen kit's animations, tool-tip, screenshot and clock.
#include <cstdio>
#include <filesystem>

#include "audio/game_sound.h"
#include "engine/gfx/gfx.h"
#include "frontend/screen_kit.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "shell/message_pump.h"
#include "shell/session_loop.h"

// Runs the slide and wipe animations and keeps the tool-tip, the screenshot numbering and the
// front-end clock. The animations loop and present their own frames, returning only when the
// movement is over. The tool-tip saves the screen under itself and measures its age with the
// clock, which the wipe can also use for pacing; the slide reads milliseconds directly. Tool-tip,
// clock and screenshot number live in file-wide state that screen_kit_reset puts back.
void screen_kit_text_reset();  // screen_kit.cpp
const MenuBitmap* kit_page_background();

namespace {

// The saved picture and its position belong together: hiding draws the picture back at exactly
// that place.
struct tooltip_state {
    MenuBitmap saved;
    int y = 0, x = 0;
    uint32_t shown_at = 0;  // 0: none shown
} g_tooltip;

int g_screenshot_number = 0;

struct clock_state {
    bool started = false;
    uint32_t last_ms = 0;
    uint32_t units = 0;      // 4 ms units
    uint32_t offset = 0;
    uint32_t last_result = 0;
} g_clock;

}  // namespace

void fe_sound(const char* file) { sound_play(file, nullptr, nullptr, 0.0f, 0.5f, 0.0f); }

// Eight units of 4 ms make one tick of 32 ms. The first call only notes the time and returns 0.
uint32_t fe_ticks() {
    const uint32_t now = platform::now_ms();
    if (!g_clock.started) {
        g_clock.started = true;
        g_clock.last_ms = now;
    } else {
        const uint32_t elapsed = now - g_clock.last_ms;  // modulo 2^32: the timer's wrap does not stop the clock
        // Under 4 ms last_ms stays put, so frequent short calls still add up. Otherwise whole
        // units are counted and the rest is dropped: 11 ms adds 2 units.
        if (elapsed >= 4) {
            g_clock.units += elapsed / 4;
            g_clock.last_ms = now;
        }
    }
    const uint32_t quotient = g_clock.units / 8;
    if (quotient + g_clock.offset < g_clock.last_result) g_clock.offset += 0x1800B1;
    g_clock.last_result = quotient + g_clock.offset;
    return g_clock.last_result;
}

// Moves 2 pixels per millisecond, so an image 400 wide takes about 200 ms. A direction of 0 or
// more brings the new image in from the right, a negative one from the left. Both images are cut
// by the old image's size, so they should match.
void fe_slide_bitmaps(const MenuBitmap* old_image, const MenuBitmap* new_image, int y, int x, int direction) {
    fe_sound("fe09.wav");
    MenuBitmap a, b;
    // The page background under the old image clears the work bitmap between frames.
    fe_copy_bitmap_rect(kit_page_background(), &a, y, x, old_image->height, old_image->width);
    // The size comes from a, so the zeros are ignored.
    fe_create_bitmap(&b, &a, 0, 0);
    const int width = old_image->width;
    const bool from_right = direction >= 0;
    const MenuBitmap* leading = from_right ? old_image : new_image;
    const MenuBitmap* other = from_right ? new_image : old_image;
    uint32_t elapsed = 0;
    uint32_t last = platform::now_ms();
    while (int(elapsed * 2) < width) {
        // p is the column where the leading image is cut. At width 300 after 50 ms from the right,
        // p is 100: old columns 100 to 299 go to 0 and new columns 0 to 99 to 200. From the left p
        // is 200: new columns 200 to 299 go to 0 and old columns 0 to 199 to 100.
        const int p = from_right ? int(elapsed * 2) : width - int(elapsed * 2);
        fe_blit_to_bitmap(&b, leading, 0, p, old_image->height, width - p, 0, 0, false);
        fe_blit_to_bitmap(&b, other, 0, 0, old_image->height, p, 0, width - p, false);
        fe_draw_bitmap(&b, y, x, false);
        fe_blit_to_bitmap(&b, &a, 0, 0, a.height, a.width, 0, 0, false);
        const uint32_t now = platform::now_ms();
        elapsed += now != last ? now - last : 1;  // a frame takes at least a millisecond
        last = now;
        present_frame();
    }
    // The last frame is keyed, so the page background copied back into b shows through the new
    // image's key colour.
    fe_blit_to_bitmap(&b, new_image, 0, 0, new_image->height, new_image->width, 0, 0, true);
    fe_draw_bitmap(&b, y, x, false);
    present_frame();
    fe_free_bitmap(&a);
    fe_free_bitmap(&b);
    sound_stop_all();
}

// The sign of step picks the way: negative draws rows straight to the screen, positive adds
// columns to a copy of the screen, and 0 draws nothing.
int fe_wipe_bitmap(const MenuBitmap* bitmap, int y, int x, bool keyed, int step, bool wait_for_clock) {
    auto wait_tick = [] {
        const uint32_t start = fe_ticks();
        // The guard ends the wait after 1000 sleeps, about a second or more, should the clock not
        // advance.
        for (int guard = 0; fe_ticks() == start && guard < 1000; ++guard) platform::sleep_ms(1);
    };
    if (step < 0) {
        const int s = -step;
        for (int pass = 0; pass <= s; ++pass) {
            // With step -4 and height 10, pass 0 draws rows 0, 4 and 8, pass 1 rows 1, 5 and 9,
            // and pass 4 goes over 4 and 8 again.
            for (int row = pass; row < bitmap->height; row += s)
                fe_draw_bitmap_part(bitmap, row, 0, 1, bitmap->width, y + row, x, keyed);
            if (wait_for_clock) wait_tick();
            present_frame();
        }
    } else if (step > 0) {
        MenuBitmap copy;
        // The copy starts as the present screen, so columns not yet reached keep showing what was
        // there.
        fe_make_target_bitmap(&copy, y, x, bitmap->height, bitmap->width);
        for (int pass = 0; pass < step; ++pass) {
            for (int column = pass; column < bitmap->width; column += step)
                fe_blit_to_bitmap(&copy, bitmap, 0, column, bitmap->height, 1, 0, column, keyed);
            fe_draw_bitmap(&copy, y, x, false);
            present_frame();
            if (wait_for_clock) wait_tick();
        }
        fe_free_bitmap(&copy);
        pump_and_tick();
        present_frame();
    }
    return 0;
}

void fe_tooltip_hide(bool force, bool restore) {
    if (g_tooltip.shown_at == 0) return;
    // Unforced, the tip stays up for 90 ticks, about 2.9 seconds, and goes on the first call after
    // that.
    if (!force && fe_ticks() <= g_tooltip.shown_at + 90) return;
    if (restore) fe_draw_bitmap(&g_tooltip.saved, g_tooltip.y, g_tooltip.x, false);
    fe_free_bitmap(&g_tooltip.saved);
    g_tooltip.shown_at = 0;
}

// Whole-screen redraws drop the tool-tip without restoring what was under it.
void kit_tooltip_drop() { fe_tooltip_hide(true, false); }

void fe_tooltip_show(int y, int x, const char* text) {
    // The earlier tip is removed with its background first; otherwise the new saved picture could
    // contain it. Null or empty text therefore just hides the tip.
    fe_tooltip_hide(true, true);
    if (!text || !*text) return;
    fe_free_bitmap(&g_tooltip.saved);
    g_tooltip.saved.init();
    // Must come before the text is printed, or the saved picture would hold the tip itself. The
    // emptied record makes this create a texture fitting the new text.
    fe_make_target_bitmap(&g_tooltip.saved, y, x, 14, fe_text_width(text));
    fe_print_left(y, x, text);
    g_tooltip.y = y;
    g_tooltip.x = x;
    g_tooltip.shown_at = fe_ticks();
    if (g_tooltip.shown_at == 0) g_tooltip.shown_at = 1;  // 0 means none shown
}

// The folder is the one flight makes as "Shots": names are looked up without
// regard to case, so both kinds of screenshot share it and its numbers.
void fe_screenshot() {
    if (!g_gfx) return;
    // Queued text would otherwise be absent from the picture.
    g_gfx->FlushText();
    for (int n = g_screenshot_number; n <= 998; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.png", n);
        const std::string path = platform::path_resolve(name);
        std::error_code ec;
        // With PHOTO000 and PHOTO001 present the picture becomes PHOTO002. A failed lookup counts
        // as not existing, and when every number up to 998 is taken nothing is saved.
        if (std::filesystem::exists(path, ec)) continue;
        g_gfx->SaveScreenshot(path.c_str());
        // Keeps the number just used, not the next: if the file was not written, the next call
        // tries it again.
        g_screenshot_number = n;
        return;
    }
}

void screen_kit_reset() {
    // Freed before the state is overwritten, since the texture id would be lost with it.
    fe_free_bitmap(&g_tooltip.saved);
    g_tooltip = tooltip_state{};
    g_screenshot_number = 0;
    g_clock = clock_state{};
    screen_kit_text_reset();
}
