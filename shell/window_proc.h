// The window procedure's logic: the key ring, the character ring, the mouse,
// modifier, focus and activity state, fed from the platform's window events.
// The input layer reads the rings; the pump feeds them.
#pragma once
#include <cstdint>

#include "platform/window.h"

inline constexpr int kInputRingSize = 16;

// A ring of 16 entries: empty when the positions are equal; 15 unread entries
// at most. A key that finds it full is dropped, so it never wipes the queue.
struct input_ring {
    uint32_t entries[kInputRingSize] = {};
    int read = 0;
    int write = 0;
    void clear() { read = write = 0; }
    bool push(uint32_t v);
    uint32_t pop();  // 0 when empty
    int count() const { return (write - read + kInputRingSize) % kInputRingSize; }
};

// A key entry: bits 0-7 character, 8-15 scan code, then the modifiers held as
// it went down and whether it is a held key's auto-repeat.
constexpr uint32_t kKeyEntryShift = 1u << 16, kKeyEntryAlt = 1u << 17, kKeyEntryCtrl = 1u << 18;
constexpr uint32_t kKeyEntryRepeat = 1u << 19;
extern input_ring key_ring;
extern input_ring char_ring;  // typed characters
extern int mouse_x, mouse_y;
// Mouse movement and wheel steps since the input devices last took them.
extern int mouse_motion_x, mouse_motion_y, mouse_wheel_steps;
extern unsigned mouse_buttons, mouse_buttons_previous;
extern int shift_down;   // 1 or 0
extern int alt_down;     // 8 or 0
// A key went down during the current (or last) press of Alt, as the events
// came: a key pressed and released between two frames still makes Alt a
// modifier.
extern bool alt_used_as_modifier;
extern bool suppress_char;
extern int last_char;
extern bool app_active;
extern bool focus_lost;
extern bool device_lost;
extern int client_width, client_height;
extern bool cursor_wanted;  // the device's cursor is shown

// Empties both rings (window class registration) and forgets the key state.
void window_input_reset();
// Handles one window event as the window procedure does.
void window_proc(const platform::window_event& e);
// Shows or hides the device's cursor when the wish changes.
void cursor_show(bool wanted);
// Puts the system's pointer on the game's mouse position.
void cursor_sync();
// What a device reset shows while it reloads: one frame with the reload text
// (fraction 0 or less), else the loading screen with the fraction.
void device_reset_progress(float fraction);
// The keys by the game's scan code, extended keys apart: 1 for a key held or
// struck since the last call (a tap between two slow frames still counts,
// and counts once).
void key_state_read(uint8_t out[256]);
// The mouse buttons pressed since the last call, held or let go since: a
// click between two slow frames still counts, and counts once. With the
// places asked, where the first of them went down (window pixels; the mouse's
// place when there was none): the pointer may have left it by the next frame.
unsigned mouse_presses_take(int* press_x = nullptr, int* press_y = nullptr);
// The mouse buttons let go since the last call, and where the last of them
// went up: a click's end is judged where it ended, not where the pointer is
// by the next frame.
unsigned mouse_releases_take(int* release_x, int* release_y);
// Non-zero while the key with that scan code is down (as the events told).
int scan_code_held(int scan);
// A key whose press a text entry or a menu took: it reads as up to the
// flight's held-key checks until it is let go, so the key that answers a
// prompt does not also fly the craft while it is still down.
void scan_code_take(int scan);
bool scan_code_taken(int scan);
// Num Lock is held, or went down since the last call. Num Lock and Pause
// reach the key queue with the same scan code; this tells them apart.
bool num_lock_touched();
