// Drawing of the menu chain: each panel whole, or collapsed into its strip
// with its submenu placed beside it; items, check boxes, arrows and the
// scroll bar, with the text batches flushed after each panel so that later
// panels cover earlier ones.
#include <algorithm>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "menus/menu_panel.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00u, kDarkGreen = 0xFF003F00u, kBarFill = 0xFF007F00u;
constexpr int kPaletteFill = 20, kPaletteTitle = 15, kPaletteText = 10, kPaletteAnchor = 2;

enum class pointing { left, right, up, down };

// A filled triangle of size lines with its tip at (x, y).
void arrow(int x, int y, pointing way, int colour, int size) {
    // Line i lies i pixels from the tip and reaches i pixels to either side of it, so size 4 gives
    // a point and a base reaching 3 pixels each way.
    g2d_poly p;
    p.set_palette_colour(colour, 255);
    p.set_clip(true);
    for (int i = 0; i < size; ++i) {
        switch (way) {
            case pointing::left: p.line(x + i, y - i, x + i, y + i); break;
            case pointing::right: p.line(x - i, y - i, x - i, y + i); break;
            case pointing::up: p.line(x - i, y + i, x + i, y + i); break;
            case pointing::down: p.line(x - i, y - i, x + i, y - i); break;
        }
    }
}

void outline(int left, int top, int right, int bottom, uint32_t argb) {
    g2d_line_argb(left - 1, top, right, top, argb, true);
    g2d_line_argb(right, top, right, bottom, argb, true);
    g2d_line_argb(left, bottom, right, bottom, argb, true);
    g2d_line_argb(left, top, left, bottom, argb, true);
}

void bevel_box(int left, int top, int right, int bottom, uint32_t outline_argb) {
    g2d_fill_box(left, top, right, bottom, outline_argb, true);
    g2d_fill_box(left + 1, top + 1, right - 1, bottom - 1, kBarFill, true);
}

void flush_text() {
    if (g_gfx) g_gfx->FlushText();
}

int arrow_size() { return menu_scaled(4, menu_screen_width(), 640); }

// The collapsed strip's width of a panel: its selected item (or the column shown).
int strip_width(const menu_panel& p) {
    const menu_item* s = p.selected;
    if (!s) return p.right - p.left;
    if (p.strip_column >= 0 && p.strip_column < s->column_count)
        return g2d_text_width(s->font, s->columns[p.strip_column].c_str()) + 24;
    return g2d_text_width(s->font, s->text.c_str()) + 24;
}

// Remembers the text-off switch and clears it while the menus draw their texts.
class texts_on {
public:
    // Draws nest down the chain: an inner object saves the 0 already set and puts that back, so
    // the outermost one restores the caller's value.
    texts_on() : saved_(diag_disable_font_display) { diag_disable_font_display = 0; }
    ~texts_on() { diag_disable_font_display = saved_; }

private:
    uint8_t saved_;
};

}  // namespace

void menu_panel::draw_item(menu_item& item) {
    const int W = menu_screen_width(), H = menu_screen_height();
    const int scroll_bar = scrolling ? W * 14 / 640 : 0;
    g2d_fill_box(item.left, item.top, item.right, item.bottom, g2d_palette_argb(kPaletteFill, 0xA0), true);
    outline(item.left, item.top, item.right, item.bottom, kGreen);
    if (keyboard && &item == selected) outline(item.left - 1, item.top - 1, item.right + 1, item.bottom + 1, kGreen);
    g2d_fill_box(item.left, item.top, item.right, item.bottom, g2d_palette_argb(kPaletteFill, 0x8C), true);

    const uint32_t colour = item.kind == menu_item_title ? kPaletteTitle : kPaletteText;
    const int text_x = item.left + (menu_open_right ? 6 : 12);
    const int text_y = (item.top + item.bottom) / 2 + 1;
    if (item.column_count == 0) {
        g2d_text_pal(item.text.c_str(), text_x, text_y, g2d_text_vcentre, item.font, colour, true);
    } else if (collapsed && strip_column >= 0) {
        if (strip_column < item.column_count)
            g2d_text_pal(item.columns[strip_column].c_str(), text_x, text_y, g2d_text_vcentre, item.font, colour,
                         true);
    } else {
        // The stops come from layout(); the second bound keeps an item with more columns than
        // there are stops inside the vector.
        for (int c = 0; c < item.column_count && c < int(column_stops.size()); ++c)
            g2d_text_pal(item.columns[c].c_str(), item.left + column_stops[c], text_y, g2d_text_vcentre, item.font,
                         colour, true);
    }

    if (item.submenu_mark && !collapsed) {
        const int y = item.top - 3 + W * 18 / 1280;
        if (menu_open_right) arrow(item.right - 2 - scroll_bar, y, pointing::right, kPaletteText, arrow_size());
        else arrow(item.left + 2, y, pointing::left, kPaletteText, arrow_size());
    }
    if (item.check_item()) {
        // On a 13-pixel line at 640 x 480, m is 2 and side is 9, so the box spans right - 13 to
        // right - 4, and lies 14 pixels further left beside a scroll bar.
        const int h = item.bottom - item.top, m = menu_scaled(2, H, 480);
        const int side = h - 2 * m;
        const int x0 = item.right - h - 2 - scroll_bar;
        const int bl = x0 + m, bt = item.top + m, br = bl + side, bb = bt + side;
        g2d_rect(bl, bt, br, bb, kPaletteText, true);
        if (item.checked) {
            g2d_line(bl, bt, br, bb, kPaletteText, true);
            g2d_line(bl, bb, br, bt, kPaletteText, true);
        }
    }
}

// Called on the root it draws the whole chain: each draw_collapsed() ends in the submenu's draw(),
// and the last panel is the one drawn whole.
void menu_panel::draw() {
    texts_on keep;
    if (submenu) draw_collapsed();
    else draw_whole();
}

void menu_panel::draw_whole() {
    const int L = menu_line_height();
    int separator = -1;
    for (int i = 0; i < count; ++i)
        if (items[i].kind == menu_item_separator) {
            separator = i;
            break;
        }
    // Items up to and including the first separator form the head, which stays put while the rest
    // scroll. A separator close to first_hidden would leave few rows to scroll, so then the head
    // is the first item alone: with first_hidden 10, a separator at 6 gives a head of 7, one at 7
    // a head of 1.
    int head = separator < 0 ? count : separator + 1;
    if (scrolling && separator > first_hidden - 4) head = std::min(count, 1);
    int head_height = 0;
    for (int i = 0; i < head; ++i) {
        draw_item(items[i]);
        head_height += items[i].height();
    }
    // scroll_by() and scroll_mouse() read these counts and the visible_count set below, so a panel
    // has to be drawn before its scroll bar can answer the mouse.
    head_count = head;
    scroll_count = count - head;

    if (scrolling) {
        // A thumb drag can leave scroll_offset between two lines, so the first and last rows may
        // stick out of the scrolled area. The clip cuts them there and is put back afterwards.
        const g2d_clip_t saved = g2d_clip;
        g2d_set_clip(left, top + 1 + head_height, right, bottom);
        visible_count = 0;
        int drawn = head;
        const int limit = first_hidden + 1;
        // The items' rectangles already carry the scroll offset, so the index just skips the whole
        // lines scrolled away. One row past first_hidden is drawn but not counted: with a head of
        // 3 and first_hidden 10, up to 8 rows are drawn and visible_count reaches 7.
        for (int i = head + scroll_offset / L; i < count && drawn <= limit - 1; ++i, ++drawn) {
            // point_in_item() relies on this mark to ignore scrolled items outside the area.
            items[i].in_scroll_area = true;
            draw_item(items[i]);
            if (drawn < first_hidden) ++visible_count;
        }
        g2d_clip = saved;
        draw_scroll_bar(head_height);
    } else {
        for (int i = head; i < count; ++i) draw_item(items[i]);
        visible_count = scroll_count;
    }
    flush_text();

    if (!parent && anchor_mark && count > 0) {
        const int y = bottom - items[count - 1].height() / 2 - 1;
        if (menu_open_right) arrow(left - 2, y, pointing::right, kPaletteAnchor, arrow_size());
        else arrow(right + 2, y, pointing::left, kPaletteAnchor, arrow_size());
    }
}

// Sets the part rectangles that scroll_mouse() later tests, then paints them from back to front.
// The head's height puts the up button just below the fixed items.
void menu_panel::draw_scroll_bar(int head_height) {
    const int W = menu_screen_width(), L = menu_line_height();
    const int bar = W * 14 / 640;
    bar_left = right - bar + 1;
    bar_right = right - 3;
    up_top = top + 1 + head_height;
    up_bottom = top + head_height - 1 + bar;
    down_top = bottom - 1 - bar;
    down_bottom = bottom - 3;
    const int track = down_top - up_bottom - 2;
    // The thumb is to the track as the visible rows are to the scrolled ones. With a track of 100,
    // 20 rows and 10 of them visible it is 50 long, and after 5 lines its top lies 25 into the 50
    // left free. With no scrolled rows it fills the track, and with none hidden it stays at the
    // top; both tests also avoid a division by zero.
    const int thumb = scroll_count > 0 ? track * visible_count / scroll_count : track;
    const int hidden = scroll_count - visible_count;
    thumb_top = up_bottom + 1 + (hidden > 0 ? (track - thumb) * (scroll_offset / L) / hidden : 0);
    thumb_bottom = thumb_top + 1 + thumb;

    bevel_box(bar_left - 1, up_top - 1, bar_right + 1, down_bottom + 1, kDarkGreen);
    if (pressed_part == menu_part_page_up) bevel_box(bar_left, up_bottom + 1, bar_right, thumb_top - 1, kDarkGreen);
    if (pressed_part == menu_part_page_down)
        bevel_box(bar_left, thumb_bottom + 1, bar_right, down_top - 1, kDarkGreen);
    const auto part_outline = [&](int part) { return pressed_part == part ? kDarkGreen : kGreen; };
    bevel_box(bar_left, up_top, bar_right, up_bottom, part_outline(menu_part_up));
    bevel_box(bar_left, thumb_top, bar_right, thumb_bottom, part_outline(menu_part_thumb));
    bevel_box(bar_left, down_top, bar_right, down_bottom, part_outline(menu_part_down));
    // arrow() takes the tip, so at a width of 640 lift moves it 2 pixels outwards, which centres
    // the 4-line triangle in its button.
    const int x = (bar_left + bar_right) / 2, lift = 4 * W / 640;
    arrow(x, (up_top + up_bottom - lift) / 2, pointing::up, pressed_part == menu_part_up ? 7 : 0, arrow_size());
    arrow(x, (lift + down_top + down_bottom) / 2, pointing::down, pressed_part == menu_part_down ? 7 : 0,
          arrow_size());
}

void menu_panel::draw_collapsed() {
    // The strip's place is worked out once, on the first draw after a submenu appears; later
    // frames reuse it until mouse() clears collapsed.
    if (!collapsed) {
        menu_current = this;
        int w = strip_width(*this);
        for (const menu_panel* a = parent; a; a = a->parent) w = std::max(w, a->strip_right - a->strip_left);
        // Every ancestor's strip grows to the same width on its inner side.
        for (menu_panel* a = parent; a; a = a->parent) {
            if (menu_open_right) a->strip_right = a->strip_left + w;
            else a->strip_left = a->strip_right - w;
        }
        const menu_item* shown = selected ? selected : (count > 0 ? &items[0] : nullptr);
        const int first_height = count > 0 ? items[0].height() : 0;
        // Strips stack upwards from the root. With 13-pixel items and a root bottom of 300, the
        // root's strip spans 285 to 300 and the next panel's strip 266 to 280.
        if (!parent) {
            strip_bottom = bottom;
            strip_top = bottom - 2 - (shown ? shown->height() : 0);
            if (menu_open_right) strip_left = left, strip_right = left + w;
            else strip_right = right, strip_left = right - w;
        } else {
            strip_bottom = parent->strip_top - 5;
            strip_top = strip_bottom - first_height - 1;
            if (menu_open_right) strip_left = parent->strip_left, strip_right = strip_left + w;
            else strip_right = parent->strip_right, strip_left = strip_right - w;
        }
        collapsed = true;
    }

    if (selected) {
        menu_item& s = *selected;
        const int l = s.left, t = s.top, r = s.right, b = s.bottom;
        // draw_item() paints at the item's own rectangle, so the item borrows the strip's and gets
        // its own back for when the panel is whole again.
        s.left = strip_left, s.top = strip_top, s.right = strip_right, s.bottom = strip_bottom;
        draw_item(s);
        s.left = l, s.top = t, s.right = r, s.bottom = b;
    }
    const int size = arrow_size();
    if (!parent) {
        const int y = (strip_top + strip_bottom) / 2;
        if (menu_open_right) arrow(strip_left - 2, y, pointing::right, kPaletteAnchor, size);
        else arrow(strip_right + 2, y, pointing::left, kPaletteAnchor, size);
    } else {
        arrow((strip_left + strip_right) / 2, strip_bottom, pointing::up, kPaletteAnchor, size);
    }
    flush_text();
    // A submenu that is itself a strip already has its place from its own collapse. A whole one is
    // placed again each frame, which also redraws the arrow pointing to it.
    if (!submenu->collapsed) place_submenu();
    submenu->draw();
}

void menu_panel::place_submenu() {
    const int W = menu_screen_width(), L = menu_line_height();
    menu_panel& sub = *submenu;
    const int size = arrow_size();
    const int mid_y = (strip_top + strip_bottom) / 2;
    // First choice: 8 pixels beside the strip with the bottoms level. A panel too tall for that is
    // moved down until its top is at 0.
    int dy = strip_bottom - sub.bottom;
    if (sub.top + dy < 0) dy = -sub.top;
    int dx = menu_open_right ? strip_right + 8 - sub.left : strip_left - 8 - sub.right;
    if (sub.left + dx >= 3 && sub.right + dx <= W - 4) {
        sub.move(dx, dy);
        if (menu_open_right) arrow(strip_right + 6, mid_y, pointing::right, kPaletteAnchor, size);
        else arrow(strip_left - 6, mid_y, pointing::left, kPaletteAnchor, size);
        return;
    }
    // No room beside the strip: above it, aligned with the strip's outer edge.
    const int above = strip_bottom - L - 7;
    dy = above - sub.bottom;
    dx = menu_open_right ? std::max(strip_left, 4) - sub.left : std::min(strip_right, W - 5) - sub.right;
    sub.move(dx, dy);
    arrow((strip_left + strip_right) / 2, strip_top - 6, pointing::up, kPaletteAnchor, size);
    if (sub.top < 1) {
        const int edge = menu_open_right ? sub.left : sub.right;
        const int keep_bottom = sub.bottom;
        // Too tall for the space above, so it is laid out again with its bottom as the height
        // limit, and the items that do not fit scroll. layout() also shifts the panel by its own
        // rules, hence the move back to the edge and bottom chosen here.
        sub.layout(edge, keep_bottom, keep_bottom);
        sub.move(menu_open_right ? edge - sub.left : edge - sub.right, above - sub.bottom);
    }
}
