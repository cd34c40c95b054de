/*
 * Drives the window's events and the showing of frames. Each pump updates sound, hands the events
 * to the window procedure and then acts on a quit request, so a call that pumps may not return.
 * The key and character readers pump before they pop, which lets input arrive even in a loop that
 * does nothing else. Presenting is limited by the time since the last shown frame.
 */
#include "shell/message_pump.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/window.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/window_proc.h"

int vbb_offset_x = 0, vbb_offset_y = 0;

namespace {

bool g_quit_posted = false;
int g_quit_code = 0;
bool g_destroyed = false;
bool g_presented_once = false;
uint32_t g_last_present = 0;
void (*g_destroy_handler)() = nullptr;

void on_event(const platform::window_event& e) {
    window_proc(e);
    // Closing the window destroys it; the destruction posts the quit message.
    if (e.type == platform::window_event_type::close && !g_destroyed) {
        // Set before the handler runs, so a second close event cannot run the destruction again.
        g_destroyed = true;
        debug_log_printf("Received WM_DESTROY\n");
        if (g_destroy_handler) g_destroy_handler();
        post_quit_message(0);
    }
}

}  // namespace

void post_quit_message(int code) {
    g_quit_posted = true;
    g_quit_code = code;
}

void set_window_destroy_handler(void (*handler)()) { g_destroy_handler = handler; }

int pump_messages() {
    if (shell_seams.sound_update) shell_seams.sound_update();
    platform::window_pump(on_event);
    // Checked after the events are drained, so a close handled in this pump ends the process at
    // once, with the multiplayer shutdown called first.
    if (g_quit_posted) {
        debug_log_printf("Received WM_QUIT\n");
        if (shell_seams.mp_shutdown) shell_seams.mp_shutdown();
        std::exit(g_quit_code);
    }
    return 1;
}

void pump_messages_twice() {
    if (!extra_pump && !debug_log) {
        pump_messages();
        pump_messages();
    }
}

void frame_end_and_present() {
    if (shell_seams.frame_end) shell_seams.frame_end();
    pump_messages();
    present_frame();
}

void present_frame() {
    if (!shell_seams.graphics_device || !shell_seams.graphics_device()) return;
    const uint32_t now = platform::now_ms();
    // Unsigned subtraction stays right when the millisecond counter wraps. A frame that comes too
    // early is dropped, not delayed, and does not move the last present time.
    const uint32_t since = now - g_last_present;
    if (g_presented_once) {
        if (!app_active && since < kPresentInactiveMs) return;
        if (since < kPresentMinMs) return;
    }
    const shell_seams_t& s = shell_seams;
    if (s.front_end_mode && s.front_end_mode()) {
        // The front end's frame lies in the virtual back buffer: drawn over the screen, then shown.
        // Its screens draw only what changes, so the scene goes on without a clear.
        if (s.scene_end) s.scene_end();
        if (s.fe_menu_blur_draw) s.fe_menu_blur_draw();
        if (s.present) s.present(0, 0);
        if (s.scene_begin) s.scene_begin();
    } else if (s.present) {
        s.present(vbb_offset_x, vbb_offset_y);
    }
    g_last_present = now;
    g_presented_once = true;
}

uint32_t key_ring_pop() {
    pump_messages();
    return key_ring.pop();
}

int window_char_pop() {
    pump_messages();
    return static_cast<int>(char_ring.pop());
}

void vbb_offsets_update() {
    int w = 0, h = 0;
    platform::window_client_size(&w, &h);
    // Centres the image and never goes negative: a client width of 1280 gives 128, a width of 800
    // gives 0.
    vbb_offset_x = (w - 1024) / 2 > 0 ? (w - 1024) / 2 : 0;
    vbb_offset_y = (h - 768) / 2 > 0 ? (h - 768) / 2 : 0;
}

void message_pump_reset() {
    g_quit_posted = false;
    g_quit_code = 0;
    g_destroyed = false;
    g_presented_once = false;
    g_last_present = 0;
}
