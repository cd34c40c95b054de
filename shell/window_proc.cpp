#include "shell/window_proc.h"

#include <cctype>

#include "platform/cursor.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/seams.h"

input_ring key_ring;
input_ring char_ring;
int mouse_x = 0, mouse_y = 0;
int mouse_motion_x = 0, mouse_motion_y = 0, mouse_wheel_steps = 0;
unsigned mouse_buttons = 0, mouse_buttons_previous = 0;
int shift_down = 0;
int alt_down = 0;
bool alt_used_as_modifier = false;
bool suppress_char = false;
int last_char = 0;
bool app_active = true;
bool focus_lost = false;
bool device_lost = false;
int client_width = 0, client_height = 0;
bool cursor_wanted = true;

namespace {

bool g_held[256] = {};
bool g_struck[256] = {};  // went down since the bound commands last read the keys
bool g_taken[128] = {};   // by the scan code without the extended bit
bool g_num_lock_pressed = false;
unsigned g_mouse_presses = 0;
int g_press_x = 0, g_press_y = 0;  // where the first of those presses went down
unsigned g_mouse_releases = 0;
int g_release_x = 0, g_release_y = 0;  // where the last of those releases went up

bool has_device() { return shell_seams.graphics_device && shell_seams.graphics_device(); }

constexpr int kScanLeftShift = 0x2A, kScanRightShift = 0x36, kScanAlt = 0x38, kScanF10 = 0x44, kScanEsc = 0x01;
constexpr int kScanNumLock = 0x45;  // Pause is the same code with the extended bit
constexpr int kScanCtrl = 0x1D;

// The modifiers go into the entry as they are when the key goes down: a slow
// frame reads the queue after a quick Ctrl+V has long been let go.
// (Either key of a pair: the extended codes are the right-hand Ctrl and Alt.
// `shift_down` would not do: a Shift pressed while Alt is held goes the
// system keys' way and never sets it.)
uint32_t key_entry(int scan, int character, bool repeat = false) {
    const auto held = [](int code) { return g_held[code] || g_held[code | 0x80]; };
    const bool shift = held(kScanLeftShift) || held(kScanRightShift), alt = held(kScanAlt), ctrl = held(kScanCtrl);
    return static_cast<uint32_t>(static_cast<uint8_t>(character)) | static_cast<uint32_t>(scan & 0xFF) << 8 |
           (shift ? kKeyEntryShift : 0u) | (alt ? kKeyEntryAlt : 0u) | (ctrl ? kKeyEntryCtrl : 0u) |
           (repeat ? kKeyEntryRepeat : 0u);
}

// A keypad key's character is typed here; the following character event is its echo.
bool suppresses_char(int scan) {
    return (scan >= 0x3B && scan <= 0x43) || (scan >= 0x47 && scan <= 0x49) || (scan >= 0x4B && scan <= 0x4D) ||
           (scan >= 0x4F && scan <= 0x53) || scan == 0x57 || scan == 0x58;
}

void key_down(const platform::window_event& e) {
    const int scan = e.scan & 0x7F;  // the window's scan code carries no extended bit
    if (e.scan == kScanAlt || e.scan == (kScanAlt | 0x80)) {
        if (!alt_down) alt_used_as_modifier = false;
        alt_down = 8;
        return;
    }
    if (scan == kScanF10 && e.scan == kScanF10) {
        key_ring.push(key_entry(kScanF10, 0));
        return;
    }
    if (alt_down) {  // a system key: queued, never handed to the system (Alt+F4, Alt+Space do nothing)
        alt_used_as_modifier = true;
        int c = e.key_char & 0xFF;
        if (!shift_down) c = std::tolower(c);
        key_ring.push(key_entry(scan, c, e.repeat));
        return;
    }
    if (scan == kScanLeftShift || scan == kScanRightShift) {
        shift_down = 1;
        return;
    }
    int c = e.key_char & 0xFF;
    if (!shift_down) c = std::tolower(c);
    key_ring.push(key_entry(scan, c, e.repeat));
    suppress_char = false;
    if (e.keypad_digit >= 0) {
        char_ring.push('0' + e.keypad_digit);
        suppress_char = true;
    } else if (suppresses_char(scan)) {
        suppress_char = true;
    }
}

}  // namespace

bool input_ring::push(uint32_t v) {
    const int next = (write + 1) % kInputRingSize;
    if (next == read) return false;
    entries[write] = v;
    write = next;
    return true;
}

uint32_t input_ring::pop() {
    if (read == write) return 0;
    const uint32_t v = entries[read];
    read = (read + 1) % kInputRingSize;
    return v;
}

void window_input_reset() {
    key_ring.clear();
    char_ring.clear();
    for (bool& h : g_held) h = false;
    for (bool& h : g_struck) h = false;
    for (bool& h : g_taken) h = false;
    g_num_lock_pressed = false;
    shift_down = alt_down = 0;
    alt_used_as_modifier = false;
    suppress_char = false;
    last_char = 0;
    mouse_buttons = mouse_buttons_previous = 0;
    g_mouse_presses = 0;
    g_mouse_releases = 0;
}

void window_proc(const platform::window_event& e) {
    using T = platform::window_event_type;
    switch (e.type) {
    case T::key_down:
        if (e.scan > 0 && e.scan < 256) g_held[e.scan] = g_struck[e.scan] = true;
        if (e.scan == kScanNumLock) g_num_lock_pressed = true;
        // Esc always stops a playing cut-scene, whatever the window mode.
        if (e.scan == kScanEsc && shell_seams.cutscene_stop) shell_seams.cutscene_stop();
        key_down(e);
        break;
    case T::key_up:
        if (e.scan > 0 && e.scan < 256) {
            g_held[e.scan] = false;
            const int plain = e.scan & 0x7F;
            if (!g_held[plain] && !g_held[plain | 0x80]) g_taken[plain] = false;
        }
        if (e.scan == kScanEsc && shell_seams.cutscene_stop) shell_seams.cutscene_stop();
        if (e.scan == kScanLeftShift || e.scan == kScanRightShift) shift_down = 0;
        if (e.scan == kScanAlt || e.scan == (kScanAlt | 0x80)) alt_down = 0;
        break;
    case T::character:
        if (alt_down) break;  // system characters are swallowed
        if (suppress_char) {
            suppress_char = false;
            break;
        }
        last_char = e.character & 0xFF;
        if (last_char) char_ring.push(last_char);
        break;
    case T::mouse_move:
        mouse_buttons_previous = mouse_buttons;
        mouse_buttons = e.buttons;
        if (e.buttons & ~mouse_buttons_previous) {
            if (!g_mouse_presses) {
                g_press_x = e.x & 0xFFFF;
                g_press_y = e.y & 0xFFFF;
            }
            g_mouse_presses |= e.buttons & ~mouse_buttons_previous;
        }
        if (mouse_buttons_previous & ~e.buttons) {
            g_release_x = e.x & 0xFFFF;
            g_release_y = e.y & 0xFFFF;
            g_mouse_releases |= mouse_buttons_previous & ~e.buttons;
        }
        mouse_motion_x += (e.x & 0xFFFF) - mouse_x;
        mouse_motion_y += (e.y & 0xFFFF) - mouse_y;
        mouse_x = e.x & 0xFFFF;
        mouse_y = e.y & 0xFFFF;
        if (full_screen && has_device() && shell_seams.device_cursor_pos) shell_seams.device_cursor_pos(mouse_x, mouse_y);
        break;
    case T::mouse_wheel:
        mouse_wheel_steps += e.y;
        break;
    case T::mouse_leave:
        if (mouse_buttons == 0) mouse_x = mouse_y = -1;
        break;
    case T::focus_gained:
        app_active = true;
        if (window_mode != 0) focus_lost = false;
        if (has_device() && shell_seams.present) shell_seams.present(0, 0);
        break;
    case T::focus_lost:
        app_active = false;
        if (window_mode != 0) focus_lost = true;
        // Keys released while the focus was elsewhere never report their release.
        shift_down = alt_down = 0;
        for (bool& h : g_held) h = false;
        break;
    case T::minimised:
        if (shell_seams.cutscene_resize) shell_seams.cutscene_resize();
        if (has_device() && !console_device) device_lost = true;
        break;
    case T::restored:
        if (shell_seams.cutscene_resize) shell_seams.cutscene_resize();
        client_width = e.width;
        client_height = e.height;
        if (device_lost) {
            device_lost = false;
            if (shell_seams.device_reset) shell_seams.device_reset();
        }
        break;
    case T::close:
        break;  // the pump turns it into the window's destruction
    }
}

void cursor_show(bool wanted) {
    if (wanted == cursor_wanted) return;
    cursor_wanted = wanted;
    if (shell_seams.device_show_cursor) shell_seams.device_show_cursor(wanted);
}

void cursor_sync() { platform::cursor_warp(platform::window_handle(), mouse_x, mouse_y); }

void device_reset_progress(float fraction) {
    const shell_seams_t& s = shell_seams;
    if (fraction <= 0.0f) {
        if (s.status_text_frame) s.status_text_frame(msgtree_lookup("RELOAD_RESOURCES"));
    } else if (s.loading_screen) {
        s.loading_screen(fraction, msgtree_lookup("RELOAD_RESOURCES"), msgtree_lookup("PLEASE_WAIT"));
    }
}

unsigned mouse_presses_take(int* press_x, int* press_y) {
    const unsigned presses = g_mouse_presses;
    if (press_x) *press_x = presses ? g_press_x : mouse_x;
    if (press_y) *press_y = presses ? g_press_y : mouse_y;
    g_mouse_presses = 0;
    return presses;
}

unsigned mouse_releases_take(int* release_x, int* release_y) {
    const unsigned releases = g_mouse_releases;
    *release_x = releases ? g_release_x : mouse_x;
    *release_y = releases ? g_release_y : mouse_y;
    g_mouse_releases = 0;
    return releases;
}

void key_state_read(uint8_t out[256]) {
    for (int i = 0; i < 256; ++i) {
        out[i] = g_held[i] || g_struck[i] ? 1 : 0;
        g_struck[i] = false;
    }
}

int scan_code_held(int scan) {
    if (scan <= 0 || scan >= 256) return 0;
    return g_held[scan] || (scan < 0x80 && g_held[scan | 0x80]) ? 1 : 0;
}

void scan_code_take(int scan) {
    // The modifiers read as held during an entry as well: they stay.
    const bool modifier = scan == kScanCtrl || scan == kScanLeftShift || scan == kScanRightShift || scan == kScanAlt;
    if (scan > 0 && scan < 128 && !modifier && scan_code_held(scan)) g_taken[scan] = true;
}

bool scan_code_taken(int scan) { return scan > 0 && scan < 128 && g_taken[scan]; }

bool num_lock_touched() {
    const bool touched = g_held[kScanNumLock] || g_num_lock_pressed;
    g_num_lock_pressed = false;
    return touched;
}
