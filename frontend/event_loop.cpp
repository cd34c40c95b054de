#include "frontend/event_loop.h"

#include "frontend/front_end_notice.h"
#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"
#include "frontend/seams.h"
#include "frontend/text_entry.h"
#include "audio/game_sound.h"
#include "engine/gfx/gfx.h"
#include "platform/clock.h"
#include "player/player_state.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"

MenuBitmap menu_bar_strips[12];
void (*fe_refresh_callback)() = nullptr;
void (*fe_page_callback)() = nullptr;
void (*fe_pass_tick_step)(int32_t) = nullptr;
int fe_loop_mouse_x = 0, fe_loop_mouse_y = 0;
unsigned fe_loop_buttons = 0;

namespace {

const int kAllowedScreens[6][12] = {
    {20, 18, 19, 8, 11, 10, 17, -1},
    {20, 18, 19, 9, 8, 10, 17, -1},
    {20, -1},
    {20, 18, 9, 10, 17, -1},
    {20, 10, 17, -1},
    {20, -1},
};

bool g_menu_bar_lock = false;
int g_repeat_count = 0;
uint32_t g_due_tick = 0;
int g_pressed_rect[4] = {-1, -1, -1, -1};
unsigned g_click_reported = 0;

bool same_rect(const HotZone& z) {
    return g_pressed_rect[0] == z.y1 && g_pressed_rect[1] == z.x1 && g_pressed_rect[2] == z.y2 &&
           g_pressed_rect[3] == z.x2;
}

bool zones_equal(const HotZone& a, const HotZone& b) {
    return a.y1 == b.y1 && a.x1 == b.x1 && a.y2 == b.y2 && a.x2 == b.x2 && a.id == b.id &&
           a.callback == b.callback && a.bitmap == b.bitmap && a.user_value == b.user_value && a.flags == b.flags &&
           a.edit == b.edit;
}

// The screen a pressed command asks for, or 0.
int screen_command(int command) {
    switch (command) {
    case 1: return 18;
    case 2: return 19;
    case 3: return 8;
    case 4: return 9;
    case 5: return 10;
    case 6: return 11;
    case 7: return 17;
    case 8: return 7;
    case 11: return 98;
    case 15: return 20;
    default: return 0;
    }
}

bool allowed(int row, int id) {
    for (const int* p = fe_allowed_screens(row); *p != -1; ++p)
        if (*p == id) return true;
    return false;
}

// The front end's 1024 x 768 picture is stretched over the whole window
// (menu_fx), so a window point maps into the picture by the same stretch;
// without a device the picture's offsets in the window are all we know.
void window_to_picture(int window_x, int window_y, int* x, int* y) {
    if (g_gfx && g_gfx->width > 0 && g_gfx->height > 0) {
        *x = window_x * kFeScreenWidth / g_gfx->width;
        *y = window_y * kFeScreenHeight / g_gfx->height;
        return;
    }
    *x = window_x - vbb_offset_x;
    *y = window_y - vbb_offset_y;
}

// The presses since the last look, taken once, with the place in the picture
// where the first went down put in x and y: by a slow frame the pointer may
// have been let go and moved off what was clicked. Without a press x and y
// are left as they are.
unsigned presses_take_at(int* x, int* y) {
    int press_x = 0, press_y = 0;
    const unsigned pressed = mouse_presses_take(&press_x, &press_y);
    if (pressed) window_to_picture(press_x, press_y, x, y);
    return pressed;
}

// Step 5 of a pass: the bound screen commands. Returns a screen that ends the loop, or 0.
int screen_commands() {
    if (!g_player_state || fe_key_down() == 0) return 0;
    int command = g_config.PollDevices();
    if (command == 10) {
        fe_screenshot();
        while (command == 10) {
            pump_messages();
            command = g_config.PollDevices();
        }
    }
    int wanted = screen_command(command);
    if (command == 14 || command == 15)
        if (shell_seams.profile_to_config) shell_seams.profile_to_config();
    if (wanted == 0 || wanted == screen_id) return 0;
    // The screen commands obey the same allowed-screen rows as the menu bar.
    if (wanted != 7 && wanted != 98 && !allowed(fe_allowed_row(), wanted)) return 0;
    return wanted;
}

int fire_callback(const HotZone& zone, int event, bool* ends) {
    HotZone copy = zone;
    copy.event = event;
    const int result = zone.callback(copy);
    *ends = result != 0 && (zone.flags & kZoneResult);
    return result;
}

// Step 6 of a pass: the characters typed since the last pass go to the
// focused field, all of them (a player types several between two slow
// frames, and a key is often up again before a pass looks). Enter or Escape
// moves the focus on; past the last field the entry ends. True when that
// ends the loop, with its result.
bool feed_typed_characters(int* result) {
    for (;;) {
        HotZone* focus = fe_focused_zone();
        if (!focus || !focus->edit) return false;
        const int key = fe_char_get();
        if (key == 0) return false;
        if (fe_edit_zone_key(focus->edit, key) == 0) continue;
        const HotZone done = *focus;
        fe_draw_cursor(focus->edit, false);
        HotZone* next = fe_next_edit();
        fe_set_focus(next);
        if (next) {
            fe_draw_cursor(next->edit, true);
            continue;
        }
        if (!done.callback) {
            *result = done.id;
            return true;
        }
        bool ends = false;
        *result = fire_callback(done, done.event, &ends);
        return ends;
    }
}

void next_due_tick() {
    if (g_repeat_count >= 55) return;
    int add = 0;
    if (g_repeat_count < 5) add = 5;
    else if (g_repeat_count < 10) add = 4;
    else if (g_repeat_count < 20) add = 3;
    else if (g_repeat_count < 30) add = 2;
    else if (g_repeat_count < 40) add = 1;
    g_due_tick = fe_ticks() + add;
}

}  // namespace

bool fe_set_menu_bar_lock(bool locked) {
    const bool before = g_menu_bar_lock;
    g_menu_bar_lock = locked;
    return before;
}

const int* fe_allowed_screens(int row) { return kAllowedScreens[row < 0 || row > 5 ? 0 : row]; }

int fe_allowed_row() {
    const player_state* ps = g_player_state;
    if (!ps) return 0;
    if (ps->mode == 2 && !seam_scenario_ended()) return 5;
    const bool docked = ps->DockLocation[0] != '\0';
    switch (ps->vessel_kind) {
    case 0: return docked ? 1 : 0;
    case 1: return docked ? 2 : 4;
    case 2:
    case 3: return docked ? 3 : 2;
    default: return 4;
    }
}

int fe_menu_bar() {
    if (g_menu_bar_lock) return -1;
    const int row = fe_allowed_row();
    const int* ids = fe_allowed_screens(row);
    int count = 0;
    while (count < 11 && ids[count] != -1) ++count;
    const MenuBitmap* strip = &menu_bar_strips[row * 2];
    const int chosen = fe_roll_menu(strip, 110, 630, count, 17, 30, 37, 630, 110 + strip->height, 912);
    if (chosen < 0 || chosen >= count) return -1;
    const int id = ids[chosen];
    if (id == 8 && seam_scenario_ended()) return -1;
    return id;
}

int fe_roll_menu(const MenuBitmap* strip_pair, int y, int x, int count, int first_offset, int entry_height, int area_y1,
                 int area_x1, int area_y2, int area_x2) {
    const MenuBitmap& strip = strip_pair[0];
    const MenuBitmap& lit = strip_pair[1];
    fe_sound("fe04.wav");
    MenuBitmap saved;
    fe_make_target_bitmap(&saved, y, x, strip.height, strip.width);
    int result = 0;
    int mx = 0, my = 0;
    auto inside = [&] {
        fe_mouse_position(&mx, &my);
        return fe_point_in_rect(my, mx, area_y1, area_x1, area_y2, area_x2);
    };
    // A press made before the list opened is not a choice from it; one made
    // since, even if let go before a frame looks, is.
    mouse_presses_take();
    uint32_t last = platform::now_ms();
    for (int unrolled = 4; unrolled < strip.height;) {
        fe_draw_bitmap(&saved, y, x, false);
        fe_draw_bitmap_part(&strip, strip.height - unrolled, 0, unrolled, strip.width, y, x, true);
        const bool in = inside();
        seam_ui_refresh_tick();
        present_frame();
        if (!in) {
            result = -1;
            break;
        }
        const uint32_t now = platform::now_ms();
        unrolled += now != last ? int(now - last) : 1;
        last = now;
    }
    fe_draw_bitmap(&saved, y, x, false);
    if (result != -1) {
        fe_draw_bitmap(&strip, y, x, true);
        sound_stop_all();
        int current = -1;
        result = -1;
        for (;;) {
            bool in = inside();
            present_frame();
            // A press chooses the entry it went down on.
            const unsigned pressed = presses_take_at(&mx, &my);
            if (pressed) in = fe_point_in_rect(my, mx, area_y1, area_x1, area_y2, area_x2);
            const unsigned buttons = mouse_buttons | pressed;
            seam_ui_refresh_tick();
            if (!in) break;
            int entry = (my - y - first_offset) / entry_height;
            if (my - y - first_offset < 0) entry = 0;
            if (entry > count - 1) entry = count - 1;
            if (entry != current) {
                if (current >= 0)
                    fe_draw_bitmap_part(&strip, first_offset + entry_height * current, 0, entry_height, strip.width,
                                        y + first_offset + entry_height * current, x, true);
                fe_sound("fe01.wav");
                fe_draw_bitmap_part(&lit, first_offset + entry_height * entry, 0, entry_height, lit.width,
                                    y + first_offset + entry_height * entry, x, true);
                current = entry;
            }
            if (buttons) {
                result = current;
                break;
            }
            platform::sleep_ms(20);
        }
    }
    sound_stop_all();
    fe_draw_bitmap(&saved, y, x, false);
    fe_free_bitmap(&saved);
    fe_wait_buttons_up();
    return result;
}

void fe_show_and_wait(const char* overlay) {
    fe_tooltip_hide(true, false);
    fe_show_page_default(overlay);
    fe_select_font(nullptr);
    const int s = screen_id;
    const bool aboard = !g_player_state || g_player_state->vessel_kind == 0;
    if (s != 7 && s != 10 && s != 17 && s != 11 && s != 8 && aboard) seam_logistix_draw_condition(700, 790);
}

int fe_event_loop(int flags) {
    for (;;) {
        const int32_t pass_start = game_time_ms();
        if (fe_refresh_callback) fe_refresh_callback();
        int mx = 0, my = 0;
        fe_mouse_position(&mx, &my);
        // A click is its press, taken once, judged where it went down: at a
        // few frames a second a short click is often up again, and the
        // pointer gone on, before the pass looks; a long one is seen held by
        // several passes.
        unsigned pressed = presses_take_at(&mx, &my) & 3;
        unsigned buttons = mouse_buttons & 3;

        // A box over the page holds the pass: what the player presses or
        // types while it stands is for the box, not for the page under it.
        if (fe_notice_pass(mx, my, pressed)) {
            fe_flush_chars();
            present_frame();
            platform::sleep_ms(20);
            if (flags & kLoopOnePass) return -1;
            continue;
        }

        if ((flags & kLoopMenuBar) && fe_point_in_rect(my, mx, 37, 628, 86, 912)) {
            const int chosen = fe_menu_bar();
            if (chosen > 0 && chosen != screen_id) return chosen;
            fe_mouse_position(&mx, &my);
            pressed = presses_take_at(&mx, &my) & 3;
            buttons = mouse_buttons & 3;
        }
        fe_loop_mouse_x = mx;
        fe_loop_mouse_y = my;
        fe_loop_buttons = buttons | pressed;

        if (const int wanted = screen_commands()) return wanted;

        if (int ended = 0; feed_typed_characters(&ended)) return ended;

        HotZone* hit = fe_hit_zone(my, mx, zone_layers, kZoneLayers, 0);
        if (!hit) fe_hit_zone(my, mx, zone_layers, kZoneLayers, 1);

        HotZone& hover = fe_hover_record();
        if (!hit || !hit->bitmap) {
            if (hover.id != -1 || hover.bitmap) {
                // The highlight is taken away as a move to another zone takes
                // it (a zone of id -1 highlights nothing): a reset alone left
                // it lit round a keyed button, the list that an arrow opens
                // brought back over it when it closed.
                HotZone none = hover;
                none.id = -1;
                seam_ui_highlight_zone(&none);
                seam_ui_highlight_zone(nullptr);
                if (hover.bitmap) fe_draw_bitmap(hover.bitmap, hover.y1, hover.x1, true);
                hover = HotZone{};
                hover.id = -1;
            }
        } else if (!zones_equal(*hit, hover)) {
            HotZone shown = *hit;
            shown.id = 0;
            seam_ui_highlight_zone(&shown);
            if (hover.bitmap) fe_draw_bitmap(hover.bitmap, hover.y1, hover.x1, false);
            hover = *hit;
        }

        if (hit && fe_loop_buttons == 0 && (hit->flags & kZoneHover) && hit->callback) {
            HotZone copy = *hit;
            copy.event = 1;
            hit->callback(copy);
            hit = fe_hit_zone(my, mx, zone_layers, kZoneLayers, 0);  // the callback may have cleared it
        }

        if (hit && fe_loop_buttons && (hit->flags & kZoneEdit)) {
            if (HotZone* focus = fe_focused_zone(); focus && focus->edit) fe_draw_cursor(focus->edit, false);
            fe_set_focus(hit);
            if (hit->edit) fe_draw_cursor(hit->edit, true);
        } else if (hit && fe_loop_buttons) {
            // A new press acts at once; a button held since repeats by the clock alone.
            if (pressed || !same_rect(*hit)) {
                g_repeat_count = 0;
                g_due_tick = fe_ticks() + 2;
                g_pressed_rect[0] = hit->y1;
                g_pressed_rect[1] = hit->x1;
                g_pressed_rect[2] = hit->y2;
                g_pressed_rect[3] = hit->x2;
            }
            sound_stop_all();
            if (g_repeat_count == 0) fe_sound("fe03.wav");
            if (g_repeat_count == 0 || (buttons && fe_ticks() > g_due_tick)) {
                ++g_repeat_count;
                const HotZone fired = *hit;
                next_due_tick();
                if (!fired.callback) return fired.id;
                bool ends = false;
                const int result = fire_callback(fired, 1, &ends);
                if (ends) return result;
            }
        } else {
            g_repeat_count = 0;
            g_due_tick = fe_ticks() + 2;
        }

        present_frame();
        platform::sleep_ms(20);

        if (fe_pass_tick_step) {
            fe_pass_tick_step(pass_start);
        } else if (screen_id == 29) {
            // The multiplayer screen's refresh every 2 s, on the world step's countdown.
            tick_left_ms -= game_time_ms() - pass_start;
            if (tick_left_ms < 0) {
                tick_left_ms += 2000;
                if (fe_page_callback) fe_page_callback();
            }
        } else if (tick_fired) {
            tick_fired = 0;
            if (fe_page_callback && g_player_state) fe_page_callback();
            if (screen_id == 18 || screen_id == 9 || screen_id == 19) {
                fe_select_font(nullptr);
                seam_logistix_draw_condition(450, 470);
            }
        }
        if (flags & kLoopOnePass) return -1;
    }
}

int fe_wait_event() { return fe_event_loop(kLoopMenuBar); }

int fe_key_down() {
    for (int scan = 1; scan < 256; ++scan) {
        switch (scan) {
        case 29: case 42: case 54: case 56: case 157: case 184: continue;  // Shift, Ctrl, Alt
        default: break;
        }
        if (scan_code_held(scan)) return scan;
    }
    return 0;
}

int fe_char_get() { return window_char_pop(); }

void fe_flush_chars() { char_ring.clear(); }

bool fe_shift_down() { return scan_code_held(42) || scan_code_held(54); }
bool fe_alt_down() { return scan_code_held(56) || scan_code_held(184); }
bool fe_ctrl_down() { return scan_code_held(29) || scan_code_held(157); }

int fe_read_key() {
    int c = fe_char_get();
    if (c == 0) {
        if (mouse_buttons & 3) return fe_mouse_click();
        return 0;
    }
    if (c >= 'a' && c <= 'z') c -= 32;
    if (fe_shift_down()) c |= 0x100;
    if (fe_alt_down()) c |= 0x200;
    if (fe_ctrl_down()) c |= 0x400;
    return c;
}

int fe_mouse_click() {
    pump_messages();
    const unsigned buttons = mouse_buttons & 3;
    if (buttons == g_click_reported) return 0;
    g_click_reported = buttons;
    if (buttons & 1) return 13;
    if (buttons & 2) return 32;
    return 0;
}

void fe_mouse_position(int* x, int* y) {
    // Every screen loop reads the pointer each pass: a multiplayer client's
    // session and world go on meanwhile, so the server keeps the player.
    pump_and_tick();
    if (!app_active) {
        *x = 0;
        *y = 0;
        return;
    }
    window_to_picture(mouse_x, mouse_y, x, y);
}

void fe_wait_buttons_up() {
    for (int guard = 0; (mouse_buttons & 3) && guard < 100000; ++guard) {
        pump_messages();
        platform::sleep_ms(1);
    }
    mouse_presses_take();  // the click waited out is spent
}

void event_loop_reset() {
    g_menu_bar_lock = false;
    g_repeat_count = 0;
    g_due_tick = 0;
    for (int& v : g_pressed_rect) v = -1;
    g_click_reported = 0;
    fe_refresh_callback = nullptr;
    fe_page_callback = nullptr;
    fe_notice_reset();
}
