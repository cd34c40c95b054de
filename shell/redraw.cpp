/*
 * Runs one flight frame through the hooks in shell_seams, passing over those left empty.
 * Redraw_The_World settles the view mode, violations and blink, then flight_cursor_and_draw sets
 * the cursor and draws. The screenshot follows the drawing so that it catches this frame, and the
 * sound hooks come last. screenshot_request only raises a flag, which the next screenshot call
 * consumes.
 */
#include "shell/redraw.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"

int hud_blink = 0;

namespace {

constexpr int kViewSlotTacops = 31;
constexpr int kViewSlotCamera = 32;
constexpr int kViewSlotMouseLook = 24;

bool g_screenshot_requested = false;
int g_screenshot_counter = 0;  // lives for the whole run

// An empty hook counts as a no, so callers need no null test of their own.
bool seam_true(bool (*fn)()) { return fn && fn(); }

void flight_cursor_and_draw() {
    const shell_seams_t& s = shell_seams;
    if (seam_true(s.tacops_watching)) {
        cursor_show(true);
        if (s.tacops_draw) s.tacops_draw(frame_ms);
        return;
    }
    if (s.radar_contacts_refresh) s.radar_contacts_refresh();
    const int slot = s.view_slot ? s.view_slot() : 0;
    if (slot == kViewSlotCamera) {
        cursor_show(true);
        if (s.camera_view_key) s.camera_view_key(1);
    }
    // Later cursor calls override earlier ones: slot 32 shows it, mouse flight hides it again, and
    // an open menu has the last word. With hud_look on, this step leaves it alone.
    if (seam_true(s.mouse_flight) || slot == kViewSlotMouseLook) {
        if (slot == kViewSlotMouseLook && s.view_flags_clear) s.view_flags_clear();
        cursor_show(false);
    } else if (!seam_true(s.hud_look)) {
        cursor_show(true);
    }
    if (seam_true(s.menu_open)) cursor_show(true);
    if (s.draw_all)
        s.draw_all();
    else
        seam_not_built("draw_all", false);
}

}  // namespace

void Redraw_The_World() {
    const shell_seams_t& s = shell_seams;
    if (s.frame_switches_reset) s.frame_switches_reset();
    if (screen_id != kScreenInFlight) return;

    // In slot 31 a pending violation is not taken, so it waits for a frame in another view.
    if (!s.view_slot || s.view_slot() != kViewSlotTacops) {
        if (s.view_mode_set) s.view_mode_set(2);
        // The rules are the same with the debug log open or closed: a
        // dedicated server always opens it, and its clients must play by
        // the server's rules.
        if (seam_true(s.rules_violation_take) && s.player_add_violations) s.player_add_violations(10);
    }
    // Tenths 120 and 121 give 1, 122 and 123 give 0; a pause holds the last value.
    if (!game_paused) hud_blink = tenth_seconds % 4 < 2 ? 1 : 0;

    flight_cursor_and_draw();
    screenshot();
    if (seam_true(s.player_craft_exists) && s.sound_craft_loops) s.sound_craft_loops();
    if (local_player && s.sound_listener_update) s.sound_listener_update();
}

void screenshot_request() { g_screenshot_requested = true; }

bool screenshot() {
    if (!g_screenshot_requested) return false;
    // Cleared before anything can fail, so a failed shot is not tried again on each frame.
    g_screenshot_requested = false;
    if (!shell_seams.screen_save) {
        seam_not_built("screen_save", false);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directory(platform::path_resolve("Shots"), ec);
    // The counter stays on the name just used, and the next shot finds that file and steps past
    // it. With PHOTO000 and PHOTO001 on disk, a fresh run writes PHOTO002.
    for (; g_screenshot_counter < kScreenshotLimit; ++g_screenshot_counter) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.%s", g_screenshot_counter, "PNG");
        const std::filesystem::path path = platform::path_resolve(name);
        if (std::filesystem::exists(path, ec)) continue;
        return shell_seams.screen_save(path.string().c_str());
    }
    return false;
}

void screenshot_reset_for_tests() {
    g_screenshot_requested = false;
    g_screenshot_counter = 0;
}
