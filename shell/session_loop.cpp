#include "shell/session_loop.h"

#include <cstring>

#include "shell/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/seams.h"

int16_t screen_id = 0;
int16_t next_screen_id = 0;
char debrief_reason[32] = "";
int session_result = 0;

void set_game_state(int state, const char* reason, int next) {
    std::strncpy(debrief_reason, reason ? reason : "", sizeof debrief_reason - 1);
    debrief_reason[sizeof debrief_reason - 1] = '\0';
    screen_id = static_cast<int16_t>(state);
    next_screen_id = static_cast<int16_t>(next);
}

int session_simulate() {
    int steps = 0;
    if (!local_player) {
        while (sim_clock + mp_step_ms < sim_target && steps < kMaxServerStepsPerFrame) {
            sim_clock += mp_step_ms;
            world_step();
            ++steps;
        }
        // A slow server loses time rather than falling further behind.
        if (steps == kMaxServerStepsPerFrame) sim_clock = sim_target;
        return steps;
    }
    mp_step_ms = sim_target - sim_clock;
    sim_clock = sim_target;
    world_step();
    return 1;
}

namespace {
int32_t g_last_keepalive = 0;
}  // namespace

void mp_keepalive_step() {
    const shell_seams_t& s = shell_seams;
    if (!mp_client || !(s.mp_session_active && s.mp_session_active())) return;
    const int32_t elapsed = game_time_ms() - g_last_keepalive;
    if (elapsed <= mp_step_ms) return;
    sim_clock += mp_step_ms;
    if (s.player_object_exists && s.player_object_exists() && s.player_craft_exists && s.player_craft_exists())
        world_step();
    if (s.mp_update) s.mp_update(mp_step_ms);
    g_last_keepalive += elapsed;
}

void pump_and_tick() {
    pump_messages();
    mp_keepalive_step();
}

namespace {

bool leaving(int result, bool with_quit) { return (with_quit && result == 1) || result == 2 || result == 3 || result == 4; }

int menu_result() { return mp_client ? 4 : 2; }

struct frame_guard {
    bool open = false;
    void begin() {
        if (open) return;
        if (shell_seams.frame_begin) shell_seams.frame_begin();
        open = true;
    }
    // Ends the scene, pumps the window and presents.
    void end() {
        if (!open) return;
        open = false;
        if (shell_seams.frame_end) shell_seams.frame_end();
        pump_messages();
        present_frame();
    }
};

}  // namespace

int session_loop() {
    const shell_seams_t& s = shell_seams;
    sim_clock = 0;
    sim_target = 0;
    int tenth_counter = 0;
    session_result = 0;
    int32_t frame_start = game_time_ms();
    step_ms = 100;
    frame_ms = 100;
    bool debrief_t = false;
    if (s.planet_texture_cache_reset) s.planet_texture_cache_reset();

    frame_guard frame;
    for (;;) {
        if (screen_id != kScreenInFlight && !console_device && s.fe_create_screen_target) s.fe_create_screen_target();
        frame.begin();
        if (leaving(session_result, false)) break;
        session_simulate();

        if (local_player) {
            if (screen_id != kScreenInFlight) {
                if (screen_id == kScreenDebriefing && std::strcmp(debrief_reason, "T") == 0) debrief_t = true;
                if (!s.front_end_dispatch) {
                    // Without the front end nothing could bring the session back into flight.
                    seam_not_built("front_end_dispatch");
                    session_result = 1;
                    break;
                }
                session_result = s.front_end_dispatch();
            }
            if (leaving(session_result, true)) break;
            const bool restart_due = s.restart_due && s.restart_due();
            if (restart_due) {
                if (screen_id != kScreenInFlight) continue;
                frame.end();
                const bool craft = s.restart && s.restart();
                frame.begin();
                if (!craft) {
                    debrief_t = false;
                    session_result = menu_result();
                    break;
                }
            }
            const int32_t exit_option = g_config.GetExitOption();
            if (exit_option & 3) {
                g_config.SetExitOption(exit_option & ~3);
                if (s.restart_launch) s.restart_launch();
            }
            if (session_result != 0) break;
            if (screen_id != kScreenInFlight) continue;
            if (debrief_t) {
                debrief_t = false;
                screen_id = 1;
                next_screen_id = kScreenInFlight;
            }
        }
        if (mp_client) {
            if (s.mp_update) s.mp_update(frame_ms);
            if (s.player_craft_exists && !s.player_craft_exists()) break;
        }

        const bool device = s.graphics_device && s.graphics_device();
        if (!device)
            pump_messages();
        else if (!console_device) {
            if (s.redraw_the_world) s.redraw_the_world();
            if (!local_player && s.tacops_key_step && s.tacops_key_step()) break;
        }

        if (local_player) {
            if (screen_id == kScreenInFlight && game_paused) {
                // The session time stands still while paused.
                if (s.flight_frame) s.flight_frame(frame_ms);
                frame.end();
                continue;
            }
            if (s.flight_frame) s.flight_frame(frame_ms);
            if (leaving(session_result, true)) break;
        }

        if (!game_paused) {
            tenth_counter -= frame_ms;
            if (tenth_counter <= 0) {
                tenth_counter += 100;
                ++tenth_seconds;
            }
        }
        if (local_player && s.end_of_flight_checks) s.end_of_flight_checks(frame_ms);

        // The world step of a frame covers the frame before last.
        const int32_t now = game_time_ms();
        frame_ms = now - frame_start;
        frame_start = now;
        sim_target += frame_ms;
        step_ms = mp_step_ms;
        blink_update();

        if (local_player && s.frame_upkeep) s.frame_upkeep(frame_ms);
        if (!local_player && s.mp_update) s.mp_update(frame_ms);
        frame.end();
    }
    frame.end();
    return session_result;
}
