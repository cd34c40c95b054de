// The chain's mouse and keys: presses select items and expand strips, the
// scroll bar answers presses, auto-repeat and thumb drags, and an item is
// chosen on the press of the left button, once per press.
#include <algorithm>
#include <utility>

#include "menus/menu_panel.h"
#include "shell/game_clocks.h"

namespace {

constexpr unsigned kLeftButton = 1;
constexpr int kRepeatFirstMs = 500, kRepeatNextMs = 50;
constexpr int kScanEnter = 28, kScanSpace = 57, kScanUp = 72, kScanDown = 80;

bool inside(int x, int y, int l, int t, int r, int b) { return x >= l && x <= r && y >= t && y <= b; }

}  // namespace

// up_top marks where the scrolled area begins, so a row that has been shifted up behind the head
// cannot be hit through it.
bool menu_panel::point_in_item(const menu_item& item, int x, int y) const {
    if (!inside(x, y, item.left, item.top, item.right, item.bottom)) return false;
    // A scrolled item counts only inside the scrolled area.
    return !(scrolling && item.in_scroll_area && (y <= up_top - 1 || y > bottom));
}

// Asks the deepest panel first. False means a left press outside, upon which the parent deletes
// that panel and tries the same press on itself, so one press can close several submenus. True
// keeps the panel open.
bool menu_panel::mouse(int x, int y, unsigned buttons, unsigned previous_buttons) {
    if (submenu) {
        if (submenu->mouse(x, y, buttons, previous_buttons)) return true;
        menu_panel_delete(submenu);
    }
    const bool changed = buttons != previous_buttons;
    const bool press = changed && (buttons & kLeftButton);
    const bool in_area = collapsed ? inside(x, y, strip_left, strip_top, strip_right, strip_bottom)
                                   : inside(x, y, left, top, right, bottom);
    if (!in_area) {
        // Moves outside are ignored and a left press outside closes. A release falls through to
        // scroll_mouse(), which in a scrolling panel lets go of the pressed part.
        if (!changed) return true;
        if (press) return false;
    } else if (press) {
        repeat_timer = kRepeatFirstMs;
        press_unchosen = true;
        const bool bar_took = !collapsed && scroll_mouse(x, y, buttons, previous_buttons);
        menu_current = this;
        if (bar_took) return true;
        if (collapsed) {
            collapsed = false;
            return true;
        }
        for (int i = 0; i < count; ++i) {
            menu_item& item = items[i];
            if (!item.choosable() || !point_in_item(item, x, y)) continue;
            selected = &item;
            if (item.number != 0) hit_number = item.number;
            break;
        }
        return true;
    }
    // After the first 500 ms a held button scrolls again every 50 ms. While the thumb is held the
    // timer stays at 0, so the drag is followed on each call.
    if ((buttons & kLeftButton) && pressed_part != menu_part_thumb) repeat_timer -= frame_ms;
    else repeat_timer = 0;
    if (repeat_timer <= 0) {
        repeat_timer = kRepeatNextMs;
        if (!collapsed) scroll_mouse(x, y, buttons, previous_buttons);
    }
    return true;
}

// Positive pixels move the items down, back towards the start of the list, so the offset falls by
// the same amount. The head stays where it is.
void menu_panel::scroll_by(int pixels) {
    for (int i = head_count; i < count; ++i) {
        items[i].top += pixels;
        items[i].bottom += pixels;
    }
    scroll_offset -= pixels;
}

bool menu_panel::scroll_mouse(int x, int y, unsigned buttons, unsigned previous_buttons) {
    if (!scrolling) return false;
    const int L = menu_line_height();
    const int hidden = std::max(0, scroll_count - visible_count);
    const int track = down_top - up_bottom - 2;
    const int thumb = thumb_bottom - thumb_top - 1;
    const bool held = buttons & kLeftButton;
    // Tested before the bar's bounds, so a drag goes on when the pointer slips off the bar but
    // stays in the panel.
    if (pressed_part == menu_part_thumb && held && buttons == previous_buttons) {
        const int dy = y - drag_y;
        if (dy != 0 && track - thumb > 0) {
            // Scales the pointer's way along the free track to the height of the hidden rows. With
            // L 13, 10 hidden lines and 50 pixels free, 5 pixels down give a wanted of -13, so the
            // offset grows by one line; the clamp holds it between 0 and 130.
            const int wanted = -(L * dy * hidden) / (track - thumb);
            const int offset = std::clamp(scroll_offset - wanted, 0, hidden * L);
            scroll_by(scroll_offset - offset);
            drag_y = y;
        }
        return true;
    }
    if (!inside(x, y, bar_left - 1, up_top - 1, bar_right + 1, down_bottom + 1)) {
        pressed_part = menu_part_none;
        return false;
    }
    if (!held) {
        pressed_part = menu_part_none;
        return true;
    }
    const int lines = scroll_offset / L;
    const int below = hidden - lines;
    if (y <= up_bottom) {
        pressed_part = menu_part_up;
        if (lines > 0) scroll_by(L);
    } else if (y < thumb_top) {
        pressed_part = menu_part_page_up;
        scroll_by(std::min(visible_count, lines) * L);
    } else if (y <= thumb_bottom) {
        pressed_part = menu_part_thumb;
        if (buttons != previous_buttons) drag_y = y;
    } else if (y < down_top) {
        pressed_part = menu_part_page_down;
        // With 10 hidden lines and 3 already scrolled away, 7 remain below, so a page of 10 moves
        // by 7.
        scroll_by(-std::min(visible_count, std::max(below, 0)) * L);
    } else {
        pressed_part = menu_part_down;
        if (below > 0) scroll_by(-L);
    }
    return true;
}

void menu_panel::choose(menu_item* item, menu_panel* reported) {
    const int position = position_of(item);
    // Disarmed before the callback, so the button still held cannot choose again, here or in a
    // panel the callback opens.
    menu_click_armed = false;
    if (result) *result = position;
    // The callback may close the chain, this panel with it.
    if (callback) callback(reported, sorted ? item->number : position);
}

void menu_panel::mouse_release(unsigned buttons) {
    // The press this panel took counts as held for the choice even when the
    // button is already up: a person's short click falls between two slow
    // frames, and the mouse pass took it from the window's record of presses.
    const bool pressed = std::exchange(press_unchosen, false);
    if (!(buttons & kLeftButton) && !pressed) {
        // A pass with the button up arms the next choice. A new panel disarms it, so the press
        // that opened a menu cannot also choose in it.
        menu_click_armed = true;
        hit_number = 0;
        return;
    }
    if (!menu_click_armed || hit_number == 0) return;
    for (int i = 0; i < count; ++i) {
        menu_item& item = items[i];
        if (!item.choosable() || item.number != hit_number) continue;
        selected = &item;
        menu_next_x = menu_open_right ? right + 5 : left - 5;
        menu_next_y = bottom;
        choose(&item, menu_current ? menu_current : this);
        return;
    }
}

bool menu_panel::key(int scan_code) {
    if (!keyboard) return false;
    std::vector<menu_item*> choices;
    for (int i = 0; i < count; ++i)
        if (items[i].choosable()) choices.push_back(&items[i]);
    // This is end() when nothing choosable is selected; Up then takes the last choice and Down the
    // first, just as when wrapping round.
    const auto at = std::find(choices.begin(), choices.end(), selected);
    switch (scan_code) {
        case kScanEnter: {
            if (selected && selected->check_item()) {
                // Enter does not choose a check item. It moves the selection to the first
                // choosable item without a check box, and if there is none it chooses nothing and
                // returns false.
                const auto plain = std::find_if(choices.begin(), choices.end(),
                                                [](const menu_item* c) { return !c->check_item(); });
                selected = plain == choices.end() ? nullptr : *plain;
            }
            if (!selected || !callback) return false;
            choose(selected, menu_current ? menu_current : this);
            return true;
        }
        case kScanSpace:
            if (!selected) return false;
            // Space reports a check item without storing a result or disarming the mouse, and the
            // panel stays open unless the callback closes it.
            if (selected->check_item() && callback) {
                const int position = position_of(selected);
                callback(this, sorted ? selected->number : position);
            }
            return true;
        case kScanUp:
            if (!choices.empty())
                selected = (at == choices.end() || at == choices.begin()) ? choices.back() : *(at - 1);
            return true;
        case kScanDown:
            if (!choices.empty())
                selected = (at == choices.end() || at + 1 == choices.end()) ? choices.front() : *(at + 1);
            return true;
        default:
            return false;
    }
}
