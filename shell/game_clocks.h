// The game's clocks and the world step: frame and step lengths, the session's
// wall and simulation time, the game minute, the game tick every 12,000 ms of
// game time, phase accumulators and blink masks.
#pragma once
#include <cstdint>

inline constexpr int kServerStepMs = 100;
inline constexpr int kMaxServerStepsPerFrame = 5;
inline constexpr int kLongestLocalStepMs = 500;
inline constexpr int kGameTickMs = 12000;
inline constexpr int kGameMinuteMs = 60000;
inline constexpr int kPhaseTimerCount = 10;
inline constexpr int kPhasePeriods[8] = {750, 500, 250, 150, 350, 300, 400, 2500};

// Milliseconds since the first call, from the platform clock.
int32_t game_time_ms();

extern int32_t frame_ms;
extern int32_t step_ms;
extern int32_t mp_step_ms;
extern int32_t sim_target;
extern int32_t sim_clock;
extern int32_t sound_queue_clock;
extern int32_t minute_left_ms;
extern int32_t game_minute_count;
extern int32_t tick_left_ms;
extern uint8_t tick_fired;
extern int32_t tenth_seconds;
extern int32_t clock_slowdown_ms;
extern int32_t phase_timers[kPhaseTimerCount];
extern int32_t phase_timer_fast;  // gains step_ms + step_ms / 16
extern float step_fade;           // grows by 0.01 per step up to 1.0
extern int32_t display_countdown_ms;
extern uint32_t blink_phase;
extern int32_t blink_on;
extern bool game_paused;

// One simulation step of step_ms.
void world_step();

// Puts every clock back to its start (a new run; tests).
void game_clocks_reset();

// blink_phase and blink_on from minute_left_ms.
void blink_update();

// Craft slot groups: 0 the carrier, 1 fighters, 2 shuttles, 3 ground vehicles, 4 the rest.
int craft_slot_group(int slot);
int craft_slot_index(int slot);
