// The tests' fixed frame step: with GAME_FRAME_STEP_MS set (1 to 500 ms),
// the game's millisecond clock stands still within a frame of the local
// game's flight and moves on by exactly the step from one such frame to the
// next, however long the frame took: the world, its effects and its timers
// then move the same frame by frame on a busy machine as on a quiet one.
// Outside flight (the front end, a world being loaded) the clock follows the
// real one. Off unless the setting is there; never set for players.
#pragma once
#include <cstdint>
#include <functional>

// The step a setting's text asks for; 0 (off) when there is none or it is
// not a whole number of 1 to 500 ms.
int32_t frame_step_from_setting(const char* text);

// Installs the stepped clock as the game's when GAME_FRAME_STEP_MS asks for
// one (once; later calls do nothing). `real` stands in for the real clock
// in tests.
void frame_step_clock_install(const std::function<uint32_t()>& real = {});
// Takes the clock off again (tests).
void frame_step_clock_remove();
bool frame_step_clock_active();

// The end of a flight frame: the clock moves on by the step, and stands
// there until the next.
void frame_step_clock_tick();
// Leaving flight's frames: the clock follows the real one from here.
void frame_step_clock_follow_real_time();
