// The message strip: the current line of each queue as a row of text at the
// top of the screen, with the speakers' portraits below it.
#include <cstdint>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "player/seams.h"
#include "player/texts/crew_identity.h"
#include "player/texts/crew_speech.h"
#include "player/texts/layout.h"
#include "shell/msgtree.h"
#include "shell/redraw.h"
#include "shell/session_loop.h"
#include "world/combat/combat_seams.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"

namespace {

constexpr int kPortraitPitch = 68;  // layout units between portrait positions
constexpr int kTextRowHeight = 12;
constexpr uint32_t kPortraitBox = 0xb0101018u;
constexpr int kCommsPower = 5;


bool comms_work() { return player_craft && seam_craft_need_power(player_craft, kCommsPower, 2); }

// The lowest position no queued line holds; the count when all are taken,
// so the line never shows.
int16_t free_row(int16_t crew_message::*row, int count) {
    for (int16_t r = 0; r < count; ++r) {
        bool taken = false;
        for (const std::list<crew_message>& queue : message_queues)
            for (const crew_message& line : queue) taken = taken || line.*row == r;
        if (!taken) return r;
    }
    return static_cast<int16_t>(count);
}

bool holds_row(crew_message& line, int16_t crew_message::*row, int count) {
    if (line.*row < 0) line.*row = free_row(row, count);
    return line.*row < count;
}


void draw_portrait(crew_message& line) {
    if (!holds_row(line, &crew_message::portrait_row, comms_portrait_count)) return;
    const char* file = crew_portrait_file(line.speaker);
    if (!file) return;
    message_portrait_draw(bitmap_load(file, bitmap_from_bmp, bitmap_format_8888, 0), line.portrait_row * kPortraitPitch);
}

bool empty_rect(int left, int right, int top, int bottom) { return !left && !right && !top && !bottom; }

// The portraits, and with a rectangle the text of each current line.
void draw_queue(std::list<crew_message>& queue, bool works, int left, int right, int top, int bottom) {
    const bool rect = !empty_rect(left, right, top, bottom);
    if (!works && !pending_question) {
        if (rect)
            g2d_text_pal(msgtree_lookup("MALFUNCTION"), (left + right) / 2, (top + bottom) / 2, 9, 1, 4, true);
        return;
    }
    if (queue.empty()) return;
    crew_message& line = queue.front();
    draw_portrait(line);
    if (!rect || !((line.countdown != 0 && works) || pending_question)) return;
    // A blinking line (a question) shows half the time, on the fast blink.
    if ((line.colour & 0x100) && line.phase == 0 && !hud_blink) return;
    if (!holds_row(line, &crew_message::text_row, comms_text_rows)) return;
    const int y = (top + bottom) / 2 + sy(line.text_row * kTextRowHeight);
    g2d_text_pal(line.text.c_str(), (left + right) / 2, y, line.question ? 265 : 9, 0, uint32_t(line.colour & 0xff), true);
}

}  // namespace

void message_portrait_draw(bitmap* b, int x_offset) {
    if (portrait_panel_drawn || !b || !g_gfx) return;
    const int left = sx(x_offset + 1), right = sx(x_offset + 65), top = sy(40), bottom = sy(104);
    g2d_fill_box(left, top, right, bottom, kPortraitBox, false);
    g2d_draw_bitmap(top, bottom, left, right, b, 0, 0xffffffffu);
}

void crew_messages_draw(int left, int right, int top, int bottom) {
    const int transit = seam_transit_sequence();
    if (transit != 0 && transit != 6) return;
    if (empty_rect(left, right, top, bottom)) crew_messages_step();
    if (screen_id == kScreenInFlight) {
        const g2d_clip_t saved = g2d_clip;
        if (g_gfx) g2d_set_clip(0, 0, g_gfx->width - 1, g_gfx->height - 1);
        const bool works = comms_work();
        for (std::list<crew_message>& queue : message_queues) {
            if (!empty_rect(left, right, top, bottom)) g2d_set_clip(left, top, right, bottom);
            draw_queue(queue, works, left, right, top, bottom);
        }
        g2d_clip = saved;
    }
    portrait_panel_drawn = false;
}
