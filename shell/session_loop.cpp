#include "shell/session_loop.h"

#include <algorithm>
#include <cstring>

#include "shell/config/customized_config.h"
#include "shell/frame_step_clock.h"
#include "shell/game_clocks.h"
#include "shell/input/flight_modes.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/redraw.h"
#include "shell/seams.h"
#include "shell/window_proc.h"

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
    // A frame that hung (a slow first draw, a busy machine) loses the time
    // past the longest step, as the server drops its backlog: the flight's
    // damping and hover are only stable for steps below a second.
    mp_step_ms = std::min(sim_target - sim_clock, kLongestLocalStepMs);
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
        frame_end_and_present();
    }
};

}  // namespace

namespace {

bool seam_true(bool (*fn)()) { return fn && fn(); }

int player_status() { return shell_seams.player_status ? shell_seams.player_status() : -1; }

int flight_state() {
    return shell_seams.player_craft_flight_state ? shell_seams.player_craft_flight_state() : -1;
}

void key_commands_unless_locked() {
    const shell_seams_t& s = shell_seams;
    if (seam_true(s.player_controls_locked)) return;
    flight_input_step();
    if (s.key_commands)
        s.key_commands();
    else
        seam_not_built("key_commands", false);
}

// After a restart in flight: the pilot's settings and region come back.
void after_restart() {
    const shell_seams_t& s = shell_seams;
    if (s.profile_to_config) s.profile_to_config();
    if (s.player_restore_region) s.player_restore_region();
}

void debriefing(const char* reason, int status, bool save) {
    const shell_seams_t& s = shell_seams;
    if (status >= 0 && s.player_status_set) s.player_status_set(status);
    set_game_state(kScreenDebriefing, reason, kScreenInFlight);
    if (save && !mp_client && s.profile_save) s.profile_save(0);
}

}  // namespace

void time_skip_keys() {
    const shell_seams_t& s = shell_seams;
    if (!scan_code_held(kScanT) || !scan_code_held(kScanLeftShift)) return;
    int n = 5;
    if (scan_code_held(kScanCtrl)) n *= 10;
    if (scan_code_held(kScanAlt)) {
        game_minute_count += n;
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (seam_true(s.world_started) && s.game_tick) s.game_tick();
        minute_left_ms -= kGameTickMs;
    }
    const int64_t minutes = int64_t{n} * kGameTickMs / kGameMinuteMs;
    if (s.objects_age) s.objects_age(static_cast<int>(minutes * kGameMinuteMs));
}

void end_of_flight_checks() {
    const shell_seams_t& s = shell_seams;
    if (s.transit_update) s.transit_update();
    const bool transit = seam_true(s.transit_running);
    const bool commander_dead = s.commander_health && s.commander_health() <= 0;
    // A commander lost with the craft is debriefed once its loss sequence has
    // played: cut short, the page that follows would show the hit's frame.
    if ((flight_state() == 0 || commander_dead) && !transit)
        debriefing(seam_true(s.carrier_flying) ? "K" : "D", 2, true);
    if (s.player_situation && s.player_situation() == 0 && !seam_true(s.carrier_flying) && !transit)
        debriefing("D", 4, true);
    if (seam_true(s.mission_ended)) debriefing("R", -1, !(s.career_state && s.career_state() == 2));
    if (!transit && s.transit_check_hazards) s.transit_check_hazards();
    if (s.craft_frame_flags_clear) s.craft_frame_flags_clear();
    if (s.radar_ping) s.radar_ping(frame_ms);
}

int session_loop() {
    const shell_seams_t& s = shell_seams;
    sim_clock = 0;
    sim_target = 0;
    int tenth_counter = 0;
    session_result = 0;
    int32_t frame_start = game_time_ms();
    // Time the flight did not live through (a menu, a world being loaded, a
    // pause) is dropped rather than simulated in one step on the way back:
    // a step of seconds drops a hovering craft through the ground.
    const auto skip_frame_time = [&frame_start] { frame_start = game_time_ms(); };
    step_ms = 100;
    frame_ms = 100;
    frame_step_clock_install();
    bool debrief_t = false;
    if (s.planet_texture_cache_reset) s.planet_texture_cache_reset();

    frame_guard frame;
    for (;;) {
        if (screen_id != kScreenInFlight && !console_device && !seam_true(s.front_end_mode) && s.fe_create_screen_target)
            s.fe_create_screen_target();
        frame.begin();
        if (leaving(session_result, false)) break;
        session_simulate();

        if (local_player) {
            if (seam_true(s.player_craft_exists) && s.crew_messages_draw) s.crew_messages_draw();
            if (screen_id != kScreenInFlight) {
                if (screen_id == kScreenDebriefing && std::strcmp(debrief_reason, "T") == 0) debrief_t = true;
                if (!s.front_end_dispatch) {
                    // Without the front end nothing could bring the session back into flight.
                    seam_not_built("front_end_dispatch");
                    session_result = 1;
                    break;
                }
                frame_step_clock_follow_real_time();
                session_result = s.front_end_dispatch();
                skip_frame_time();
                // A pilot out of play (dead, captured, retired) goes back to the menu.
                const int status = player_status();
                if (session_result == 0 && screen_id == kScreenInFlight && status > 1) session_result = menu_result();
            }
            if (leaving(session_result, true)) break;
            if (seam_true(s.restart_due)) {
                if (screen_id != kScreenInFlight) {
                    skip_frame_time();
                    continue;
                }
                frame.end();
                frame_step_clock_follow_real_time();
                if (s.restart)
                    s.restart();
                else
                    seam_not_built("restart", false);
                frame.begin();
                skip_frame_time();
                after_restart();
                if (!seam_true(s.player_craft_exists) || flight_state() == 0) {
                    debrief_t = false;
                    session_result = menu_result();
                    break;
                }
            }
            const int32_t exit_option = g_config.GetExitOption();
            if (exit_option & 3) {
                g_config.SetExitOption(exit_option & ~3);
                if (s.mp_unfreeze_player_craft) s.mp_unfreeze_player_craft();
                if (s.restart_launch) s.restart_launch();
            }
            if (session_result != 0) break;
            if (screen_id != kScreenInFlight) {
                skip_frame_time();
                continue;
            }
            if (debrief_t && player_status() == 0) {
                debrief_t = false;
                screen_id = 1;
                next_screen_id = kScreenInFlight;
            }
            if (s.crew_station_tally) s.crew_station_tally();
            if (s.fleet_cc_update) s.fleet_cc_update();
        }
        if (mp_client) {
            if (s.mp_own_slot_update) s.mp_own_slot_update();
            if (s.mp_update) s.mp_update(frame_ms);
            if (!seam_true(s.player_craft_exists)) break;
        }

        if (!seam_true(s.graphics_device))
            pump_messages();
        else if (!console_device) {
            Redraw_The_World();
            if (!local_player && seam_true(s.tacops_key_step)) break;
        }

        if (local_player) {
            if (s.cockpit_timers) s.cockpit_timers(frame_ms);
            if (screen_id == kScreenInFlight) {
                if (game_paused) {
                    // The session time stands still while paused.
                    key_commands_unless_locked();
                    frame.end();
                    skip_frame_time();
                    continue;
                }
                if (debug_keys) time_skip_keys();
                if (s.tow_arrival_messages) s.tow_arrival_messages();
                key_commands_unless_locked();
                // The controls step as far as the world step: a frame that
                // hung (a slow first draw of a surface) would otherwise feed
                // seconds into the hover's drag and lift, which overshoot and
                // fling a hovering craft across its landing zone.
                if (seam_true(s.player_craft_exists) && !seam_true(s.player_controls_locked) && s.flight_controls)
                    s.flight_controls(std::min(frame_ms, kLongestLocalStepMs));
            }
            if (leaving(session_result, true)) {
                if (s.controller_vibration_stop) s.controller_vibration_stop();
                break;
            }
            if (s.commander_off_station) s.commander_off_station();
            if (s.transit_tick_launch_timers) s.transit_tick_launch_timers();
            if (s.screen_flash_tick) s.screen_flash_tick(frame_ms);
            if (s.radar_sweep) s.radar_sweep(frame_ms);
        }

        if (!game_paused) {
            tenth_counter -= frame_ms;
            if (tenth_counter <= 0) {
                tenth_counter += 100;
                ++tenth_seconds;
            }
        }
        if (local_player) end_of_flight_checks();

        // The world step of a frame covers the frame before last.
        if (local_player && screen_id == kScreenInFlight) frame_step_clock_tick();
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
    frame_step_clock_follow_real_time();  // the start screen and the front end keep the real clock
    return session_result;
}
