// Layout of a panel: column stops, size, item rectangles and the shift that
// brings the panel's bottom up to the given point, on screen.
#include <algorithm>

#include "engine/gfx/twod/g2d_text.h"
#include "menus/menu_panel.h"
#include "menus/menu_text.h"

int menu_item::width() const {
    if (kind == menu_item_separator || kind == menu_item_empty) return 0;
    const int W = menu_screen_width();
    return g2d_text_width(font, text.c_str()) + menu_scaled(check_item() ? 24 : 12, W, 640);
}

int menu_item::height() const {
    if (kind == menu_item_empty) return 0;
    const int L = menu_line_height();
    return font == 3 && owner && owner->style == kMenuStyleMessageBox ? 2 * L : L;
}

void menu_panel::layout(int x, int y, int max_height) {
    const int W = menu_screen_width(), H = menu_screen_height(), L = menu_line_height();
    // The root's side of the screen settles the opening direction for the whole chain.
    if (this == menu_root) menu_open_right = x < W / 2;

    column_count = 0;
    for (int i = 0; i < count; ++i) column_count = std::max(column_count, items[i].column_count);
    if (column_count > 0) {
        column_stops.assign(size_t(column_count) + 1, 0);
        column_stops[0] = menu_open_right ? 6 : 12;
        for (int c = 0; c < column_count; ++c) {
            for (int i = 0; i < count; ++i) {
                menu_item& item = items[i];
                if (c >= item.column_count) continue;
                // Done before measuring, since the case can change the width.
                if (!(style & kMenuStyleKeepCase)) menu_upper_case(item.columns[c]);
                int w = g2d_text_width(item.font, item.columns[c].c_str()) + 8;
                if (c == item.column_count - 1 && item.check_item()) w += W * 18 / 640 - menu_scaled(4, H, 480);
                // Each stop is the widest end of the column before it, so column c must be
                // finished before c + 1 begins. With a first stop of 6 and texts 40 and 60 wide,
                // the next stop is 74.
                column_stops[c + 1] = std::max(column_stops[c + 1], column_stops[c] + w);
            }
        }
    }

    int width = 0;
    for (int i = 0; i < count; ++i)
        width = std::max(width, items[i].column_count > 0 ? column_stops[column_count] : items[i].width());
    int height = 0;
    for (int i = 0; i < count; ++i) {
        const int h = items[i].height();
        if (height + h > max_height) {
            // first_hidden is also the number of items that fit. It is kept from the layout that
            // first overflowed, and scrolling is not cleared here by a later one.
            if (!scrolling) first_hidden = i;
            scrolling = 1;
            break;
        }
        height += h;
    }
    if (scrolling) width += W * 14 / 640;

    left = x;
    top = y;
    right = x + width;
    bottom = y + height + 2;
    int item_top = y + 1;
    // Items past the bottom get rectangles too, so that scrolling only has to shift them.
    for (int i = 0; i < count; ++i) {
        menu_item& item = items[i];
        const int h = item.height();
        item.left = x + 1;
        item.right = x + width;
        item.top = item_top;
        item.bottom = item_top + h;
        item_top += h;
    }

    // With 5 one-line items, L 13 and y 200 the shift is 65, and the bottom lands at 202.
    int dy = count * L;
    int dx = menu_open_right ? 1 : width + 1;
    const int margin = 2 * (W * 18 / 640);
    // The order matters: the bottom test comes last, so in a conflict the panel's bottom ends at H
    // - 6 and the top margin gives way.
    if (top - dy < margin) dy = top - margin;
    if (left - dx < 0) dx = left;
    if (right - dx > W - 9) dx = right - (W - 6);
    if (bottom - dy > H - 9) dy = bottom - (H - 6);
    move(-dx, -dy);
}

void menu_panel::center(bool keep_x, bool keep_y) {
    anchor_mark = false;
    const int W = menu_screen_width(), H = menu_screen_height();
    // Shifts the midpoint to the screen's: a panel from 100 to 300 on a 640-wide screen moves by
    // 120, to 220 and 420.
    move(keep_x ? 0 : (W - right - left) / 2, keep_y ? 0 : (H - bottom - top) / 2);
}

// The scroll bar's rectangles are left alone, as draw_scroll_bar() sets them anew at each draw.
void menu_panel::move(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    for (int i = 0; i < count; ++i) {
        items[i].left += dx;
        items[i].right += dx;
        items[i].top += dy;
        items[i].bottom += dy;
    }
}
