/*
 * Holds the game's shared timers and moves them on by one step at a time. The world step runs the
 * hooks that are set, in a fixed order: begin hooks, world regions, minute and sound events, then
 * the local player's tick and end hook. Game time is separate: it reads the platform clock and
 * counts from its first reading after a reset. The blink values derive from what is left of the
 * game minute, so they move only when that does.
 */
#include "shell/game_clocks.h"

#include "platform/clock.h"
#include "shell/run_mode.h"
#include "shell/seams.h"

int32_t frame_ms = 100;
int32_t step_ms = 100;
int32_t mp_step_ms = kServerStepMs;
int32_t sim_target = 0;
int32_t sim_clock = 0;
int32_t sound_queue_clock = 0;
int32_t minute_left_ms = kGameMinuteMs;
int32_t game_minute_count = 0;
int32_t tick_left_ms = kGameTickMs;
uint8_t tick_fired = 0;
int32_t tenth_seconds = 0;
int32_t clock_slowdown_ms = 0;
int32_t phase_timers[kPhaseTimerCount] = {};
int32_t phase_timer_fast = 0;
float step_fade = 0.0f;
int32_t display_countdown_ms = 0;
uint32_t blink_phase = 1;
int32_t blink_on = 0;
bool game_paused = false;

namespace {
bool g_time_started = false;
uint32_t g_time_origin = 0;
}  // namespace

int32_t game_time_ms() {
    const uint32_t now = platform::now_ms();
    if (!g_time_started) {
        g_time_started = true;
        g_time_origin = now;
    }
    return static_cast<int32_t>(now - g_time_origin);
}

void game_clocks_reset() {
    frame_ms = step_ms = 100;
    mp_step_ms = kServerStepMs;
    sim_target = sim_clock = 0;
    sound_queue_clock = 0;
    minute_left_ms = kGameMinuteMs;
    game_minute_count = 0;
    tick_left_ms = kGameTickMs;
    tick_fired = 0;
    tenth_seconds = 0;
    clock_slowdown_ms = 0;
    for (int32_t& t : phase_timers) t = 0;
    phase_timer_fast = 0;
    step_fade = 0.0f;
    display_countdown_ms = 0;
    blink_phase = 1;
    blink_on = 0;
    game_paused = false;
    // The next game_time_ms call takes a new origin and returns 0.
    g_time_started = false;
}

void world_step() {
    const shell_seams_t& s = shell_seams;
    if (s.step_begin) s.step_begin();
    if (local_player && s.local_step_begin) s.local_step_begin();

    for (int32_t& t : phase_timers) t += step_ms;
    // Runs a sixteenth faster in whole milliseconds: a step of 100 adds 106.
    phase_timer_fast += step_ms + step_ms / 16;

    if (s.world_regions_step) s.world_regions_step(step_ms);

    for (int i = 0; i < 8; ++i)
        if (phase_timers[i] > kPhasePeriods[i]) phase_timers[i] -= kPhasePeriods[i];
    step_fade = step_fade + 0.01f > 1.0f ? 1.0f : step_fade + 0.01f;

    // A time debt slows the game clock to three quarters until it is paid.
    int32_t dt = step_ms;
    if (clock_slowdown_ms != 0) {
        // Each slowed step pays off the quarter it withholds. With a step of 100 and a debt of 60,
        // dt is 75 and 35 remains; the next step finds 35 below 50, drops the rest and runs at
        // full speed.
        if (clock_slowdown_ms < step_ms / 2) {
            clock_slowdown_ms = 0;
        } else {
            clock_slowdown_ms -= step_ms / 4;
            dt = step_ms - step_ms / 4;
        }
    }

    sound_queue_clock += dt;
    minute_left_ms -= dt;
    // A long step may cross several minutes, and each gets its own event call with its own number.
    while (minute_left_ms < 0) {
        ++game_minute_count;
        minute_left_ms += kGameMinuteMs;
        if (s.events_process_main) s.events_process_main(game_minute_count);
    }
    if (s.events_process_sound) s.events_process_sound(sound_queue_clock);

    if (!local_player) return;
    display_countdown_ms = display_countdown_ms > step_ms ? display_countdown_ms - step_ms : 0;
    tick_left_ms -= step_ms;
    if (tick_left_ms < 0) {
        // Set even when the game tick below is held back because the world has not started or the
        // player's craft is waiting.
        tick_fired = 1;
        tick_left_ms += kGameTickMs;
        const bool started = s.world_started && s.world_started();
        const bool waiting = s.player_craft_waiting && s.player_craft_waiting();
        if (started && !waiting && s.game_tick) s.game_tick();
    }
    if (s.local_step_end) s.local_step_end(step_ms);
}

void blink_update() {
    // The minute's remainder is not negative after a world step, which keeps the shift within 0 to
    // 15. At 1400 ms left the phase is bit 14, and 1400 % 750 = 650 turns the blink on.
    blink_phase = 1u << ((minute_left_ms / 100) % 16);
    blink_on = (minute_left_ms % 750) > 600 ? 1 : 0;
}

int craft_slot_group(int slot) {
    if (slot < 1) return 0;
    if (slot <= 16) return 1;
    if (slot <= 32) return 2;
    if (slot <= 48) return 3;
    return 4;
}

int craft_slot_index(int slot) {
    static const int kFirst[5] = {0, 1, 17, 33, 49};
    const int group = craft_slot_group(slot);
    // Counts from 0 within the group: slot 20 is in group 2, so its index is 20 - 17 = 3. Slots
    // below 1 also give 0, so only the group tells them from a group's first slot.
    return group == 0 ? 0 : slot - kFirst[group];
}
