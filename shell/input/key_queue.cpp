/*
 * Merges two key sources into one stream: codes pushed by game code come first, then the window's
 * key ring. Reading the ring also pumps the window's messages, so draining it in keyboard_open or
 * key_flush can run event handling. key_get remembers the last window key, and the prompt
 * functions use that to tell a hold that began in a prompt from a fresh press.
 */
#include "shell/input/key_queue.h"

#include "shell/message_pump.h"
#include "shell/seams.h"
#include "shell/window_proc.h"

int text_entry_state = 0;

namespace {

struct key_queue_t {
    int codes[kKeyQueueSize] = {};
    int count = 0;
    int read = 0;
    int write = 0;
} g_queue;

// The key key_get gave last, and which keys' holds went to a prompt.
int g_last_scan = 0;
bool g_last_repeat = false;
bool g_prompt_hold[256] = {};

constexpr int kScanLeftCtrl = 29, kScanLeftShift = 42, kScanLeftAlt = 56;
constexpr int kScanEnter = 28, kScanSpace = 57, kScanUp = 72, kScanDown = 80;

// While a menu is open these four keys read as not held, so flying controls do not react to menu
// navigation.
bool menu_owns(int scan) {
    return (scan == kScanEnter || scan == kScanSpace || scan == kScanUp || scan == kScanDown) && shell_seams.menu_open &&
           shell_seams.menu_open();
}

}  // namespace

void keyboard_open() {
    g_queue = key_queue_t{};
    for (bool& h : g_prompt_hold) h = false;
    while (key_get() != 0) {
    }
}

bool key_down(int scan) {
    if (menu_owns(scan)) return false;
    if (text_entry_state != 0 && scan != kScanLeftCtrl && scan != kScanLeftShift && scan != kScanLeftAlt) return false;
    if (!app_active) return false;
    if (scan_code_taken(scan)) return false;
    // Keypad keys arrive by their own scan codes whatever Num Lock says.
    return scan_code_held(scan) != 0;
}

int key_get() {
    if (g_queue.count > 0) {
        const int code = g_queue.codes[g_queue.read];
        g_queue.read = (g_queue.read + 1) % kKeyQueueSize;
        --g_queue.count;
        // A pushed key has no physical hold, so key_hold_for_prompt must not mark the key read
        // before it.
        g_last_scan = 0;
        g_last_repeat = false;
        return code;
    }
    const uint32_t entry = key_ring_pop();
    if (entry == 0) return 0;
    int code = static_cast<int>(entry >> 8 & 0xFF);
    // A fresh press begins a new hold: whose it is, the caller says.
    g_last_scan = code;
    g_last_repeat = (entry & kKeyEntryRepeat) != 0;
    if (!g_last_repeat) g_prompt_hold[code] = false;
    if (entry & kKeyEntryCtrl) code += kKeyCtrl;
    if (entry & kKeyEntryShift) code += kKeyShift;
    if (entry & kKeyEntryAlt) code += kKeyAlt;
    return code;
}

void key_hold_for_prompt() {
    if (g_last_scan != 0) g_prompt_hold[g_last_scan] = true;
}

bool key_repeats_prompt_hold() { return g_last_repeat && g_prompt_hold[g_last_scan]; }

int char_get() {
    return window_char_pop();
}

int key_push(int code) {
    if (g_queue.count >= kKeyQueueSize) return 0;
    g_queue.codes[g_queue.write] = code;
    g_queue.write = (g_queue.write + 1) % kKeyQueueSize;
    return ++g_queue.count;
}

void key_flush() {
    while (key_get() != 0) {
    }
}
