/*
 * Draws framed lists over the current screen and runs a loop of its own until an entry is chosen
 * or the mouse leaves. Both lists follow one path: measure the texts, keep a copy of the screen
 * under the frame, draw, wait for the buttons to be released, track the mouse until there is a
 * result, and put the screen back through close_popup. The first spreads long lists over columns;
 * the second scrolls and can call itself for an entry's own list.
 */
#include "frontend/popup_list.h"

#include <algorithm>
#include <vector>

#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"
#include "frontend/seams.h"
#include "platform/clock.h"
#include "shell/message_pump.h"
#include "shell/window_proc.h"

namespace {

constexpr uint32_t kGrey = 0xffaaaaaa, kYellow = 0xffffff00, kGreen = 0xff55ff55;

// Once the buttons are up, the screen under the list comes back.
void close_popup(MenuBitmap& saved, MenuBitmap& line, int y, int x) {
    // The screen below must not find the choosing button still held.
    fe_wait_buttons_up();
    if (g_gfx) g_gfx->FlushText();
    fe_draw_bitmap(&saved, y, x, false);
    fe_free_bitmap(&saved);
    fe_free_bitmap(&line);
    present_frame();
}

// The buttons a pass acts on: those held and any pressed since the last
// pass, so a short click that is up again before the pass looks still counts.
unsigned pass_buttons() { return (mouse_presses_take() | mouse_buttons) & 3; }

}  // namespace

popup_layout fe_popup_layout(int entries, int y, int line_height, int corner_height) {
    if (entries <= 0 || line_height <= 0) return {0, 0};
    // With y 100, lines of 20 and corners of 16, 30 entries reach 764 and stay in one column; 31
    // reach 784, so they get 30 rows and 31 / 30 + 1 = 2 columns.
    if (y + entries * line_height + 4 * corner_height < 769) return {entries, 1};
    const int rows = std::max(1, (768 - y - 4 * corner_height) / line_height);
    return {rows, entries / rows + 1};
}

int fe_popup_list(const char* const* texts, int count, int y, int x, int alignment, int width) {
    std::vector<int> index;  // list position -> index in texts
    for (int i = 0; i < count; ++i)
        if (texts[i] && texts[i][0]) index.push_back(i);
    if (index.empty()) return -1;
    const MenuBitmap* corners = fe_frame_corners();
    const int corner_h = corners[0].height;
    const int line_h = fe_text_height(texts[index[0]]) + 2;
    if (width == -1) {
        width = 0;
        for (int i : index) width = std::max(width, fe_text_width(texts[i]));
        width += 20;
    }
    const popup_layout layout = fe_popup_layout(int(index.size()), y, line_h, corner_h);
    // The shift is one pixel per column more than the drawn width, so with two columns the list
    // ends two pixels left of x.
    if (alignment == 1) x -= (width + 2) * layout.columns;
    const int height = 2 * corner_h + layout.rows * line_h;
    const int total_width = (width + 1) * layout.columns;
    MenuBitmap saved, line;
    fe_make_target_bitmap(&saved, y, x, height, total_width);
    // Drawn under an entry before its text to wipe the former colour; width - 2 keeps it between
    // the two vertical frame lines.
    fe_create_bitmap(&line, nullptr, line_h, width - 2);

    auto entry_pos = [&](int n, int* ey, int* ex) {
        *ex = x + (width + 1) * (n / layout.rows);
        *ey = y + corner_h + (n % layout.rows) * line_h;
    };
    auto draw_entry = [&](int n, uint32_t colour) {
        int ey = 0, ex = 0;
        entry_pos(n, &ey, &ex);
        fe_draw_bitmap(&line, ey, ex + 1, false);
        fe_set_text_colour(colour);
        fe_print_left(ey, ex + 10, texts[index[n]]);
    };
    for (int column = 0; column < layout.columns; ++column) {
        const int left = x + (width + 1) * column, right = left + width;
        fe_draw_bitmap(&corners[0], y, left, true);
        fe_draw_bitmap(&corners[1], y, right - corners[1].width, true);
        fe_draw_bitmap(&corners[2], y + height - corner_h, left, true);
        fe_draw_bitmap(&corners[3], y + height - corner_h, right - corners[3].width, true);
        if (g_gfx) {
            g_gfx->DrawLine2D(float(left), float(y + corner_h), float(left), float(y + height - corner_h), kGreen);
            g_gfx->DrawLine2D(float(right - 1), float(y + corner_h), float(right - 1), float(y + height - corner_h), kGreen);
            g_gfx->DrawLine2D(float(left + corners[0].width), float(y), float(right - corners[1].width), float(y), kGreen);
            g_gfx->DrawLine2D(float(left + corners[2].width), float(y + height - 1), float(right - corners[3].width),
                              float(y + height - 1), kGreen);
        }
    }
    for (int n = 0; n < int(index.size()); ++n) draw_entry(n, kGrey);
    present_frame();
    // A button still held from opening the list would otherwise choose the entry under the mouse
    // on the first pass.
    fe_wait_buttons_up();

    int current = -1, result = -1;
    for (;;) {
        int mx = 0, my = 0;
        fe_mouse_position(&mx, &my);
        const unsigned buttons = pass_buttons();
        if (fe_refresh_callback) fe_refresh_callback();
        // There is no margin here, so a list opened away from the mouse closes on its first pass
        // with -1.
        if (!fe_point_in_rect(my, mx, y, x, y + height, x + total_width)) break;
        const int column = (mx - x) / (width + 1), row = (my - y - corner_h) / line_h;
        // The sign is tested on the undivided distance, because -5 / 20 is 0 and the top frame
        // would count as row 0. Entries run down a column first: with 30 rows, column 1 and row 0
        // is entry 30.
        int n = my - y - corner_h < 0 || row >= layout.rows ? -1 : column * layout.rows + row;
        // The last column may have fewer entries than rows.
        if (n >= int(index.size())) n = -1;
        if (n != current) {
            if (current >= 0) draw_entry(current, kGrey);
            if (n >= 0) {
                draw_entry(n, kYellow);
                fe_sound("fe01.wav");
            }
            current = n;
        }
        present_frame();
        if (buttons && current >= 0) {
            // Empty texts were left out, so the position is mapped back: for "", "A", "B" a click
            // on "A" returns 1.
            result = index[current];
            break;
        }
        platform::sleep_ms(20);
    }
    close_popup(saved, line, y, x);
    return result;
}

int fe_popup_list_columns(std::vector<popup_entry>& entries, int rows, int y, int x, int alignment, int width) {
    const int n = int(entries.size());
    if (n == 0) return -1;
    const MenuBitmap* corners = fe_frame_corners();
    const MenuBitmap& up = fe_arrows[0 * 2 + 1];
    const MenuBitmap& down = fe_arrows[1 * 2 + 1];
    const int corner_h = corners[0].height;
    const int line_h = fe_text_height(entries[0].label.c_str()) + 2;
    const int arrow_h = std::max({up.height, down.height, line_h});
    if (width == -1) {
        width = 0;
        for (const popup_entry& e : entries) width = std::max(width, fe_text_width(e.label.c_str()));
        width += 20;
    }
    const int fit = (768 - y - 2 * corner_h - 2 * arrow_h) / line_h;
    // The smallest of the wish, the entries and the room wins: rows 10 with 4 entries shows 4.
    // Staying at or below n is what keeps the drawing loop and the hover index inside entries.
    const int visible = std::max(1, std::min({rows, n, fit}));
    if (alignment == 1) x -= width + 2;
    const int list_top = y + corner_h + arrow_h;
    const int height = 2 * corner_h + 2 * arrow_h + visible * line_h;
    MenuBitmap saved, line;
    fe_make_target_bitmap(&saved, y, x, height, width + 1);
    fe_create_bitmap(&line, nullptr, line_h, width - 2);

    // Index of the top visible entry; the scroll tests keep it between 0 and n - visible.
    int first = 0;
    auto draw_entry = [&](int i, uint32_t colour) {
        const int ey = list_top + (i - first) * line_h;
        fe_draw_bitmap(&line, ey, x + 1, false);
        fe_set_text_colour(colour);
        fe_print_left(ey, x + 10, entries[i].label.c_str());
    };
    auto draw_list = [&] {
        fe_draw_bitmap(&corners[0], y, x, true);
        fe_draw_bitmap(&corners[1], y, x + width - corners[1].width, true);
        fe_draw_bitmap(&corners[2], y + height - corner_h, x, true);
        fe_draw_bitmap(&corners[3], y + height - corner_h, x + width - corners[3].width, true);
        // draw_list runs again after a scroll step, so the arrow strips are restored before the
        // arrows go on top.
        fe_restore_background(y + corner_h, x + 1, arrow_h, width - 2);
        fe_restore_background(list_top + visible * line_h, x + 1, arrow_h, width - 2);
        fe_draw_bitmap(&up, y + corner_h, x + (width - up.width) / 2, true);
        fe_draw_bitmap(&down, list_top + visible * line_h, x + (width - down.width) / 2, true);
        if (g_gfx) {
            g_gfx->DrawLine2D(float(x), float(y + corner_h), float(x), float(y + height - corner_h), kGreen);
            g_gfx->DrawLine2D(float(x + width - 1), float(y + corner_h), float(x + width - 1), float(y + height - corner_h), kGreen);
            g_gfx->DrawLine2D(float(x + corners[0].width), float(y), float(x + width - corners[1].width), float(y), kGreen);
            g_gfx->DrawLine2D(float(x + corners[2].width), float(y + height - 1), float(x + width - corners[3].width),
                              float(y + height - 1), kGreen);
        }
        for (int i = first; i < first + visible; ++i) draw_entry(i, kGrey);
    };
    draw_list();
    present_frame();
    fe_wait_buttons_up();

    int current = -1, result = -1, pause = 0;
    for (;;) {
        int mx = 0, my = 0;
        fe_mouse_position(&mx, &my);
        const unsigned buttons = pass_buttons();
        if (fe_refresh_callback) fe_refresh_callback();
        if (!fe_point_in_rect(my, mx, y - 10, x - 10, y + height + 10, x + width + 10)) break;
        const bool over_up = my >= y + corner_h && my < list_top;
        const bool over_down = my >= list_top + visible * line_h && my < list_top + visible * line_h + arrow_h;
        // One pass is skipped after a scroll step, so a mouse resting on an arrow scrolls on every
        // second pass until the end is reached.
        if (pause > 0) {
            --pause;
        } else if (over_up && first > 0) {
            --first;
            // The redraw left the entries grey, and the old index may now lie outside the visible
            // rows, where draw_entry would paint over an arrow.
            current = -1;
            draw_list();
            pause = 1;
        } else if (over_down && first + visible < n) {
            ++first;
            current = -1;
            draw_list();
            pause = 1;
        }
        int hovered = -1;
        if (my >= list_top && my < list_top + visible * line_h) hovered = first + (my - list_top) / line_h;
        if (hovered != current) {
            if (current >= 0) draw_entry(current, kGrey);
            if (hovered >= 0) {
                draw_entry(hovered, kYellow);
                fe_sound("fe01.wav");
            }
            current = hovered;
            // Tested only when the hovered entry changes, so an inner list left without a choice
            // does not open again until the mouse has moved to something else.
            if (current >= 0 && entries[current].has_sub && !entries[current].sub.empty()) {
                fe_wait_buttons_up();
                const int chosen = fe_popup_list_columns(entries[current].sub, 10, list_top + (current - first) * line_h,
                                                         x + 10, 0, -1);
                if (chosen >= 0) {
                    // A choice in the inner list closes this one too: the caller gets the outer
                    // index and reads the inner one from chosen_sub.
                    entries[current].chosen_sub = chosen;
                    result = current;
                    break;
                }
            }
        }
        present_frame();
        // An entry with its own list can also be clicked itself; chosen_sub then keeps its former
        // value.
        if (buttons && current >= 0) {
            result = current;
            break;
        }
        platform::sleep_ms(20);
    }
    close_popup(saved, line, y, x);
    return result;
}
