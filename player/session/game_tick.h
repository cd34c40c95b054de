// The game tick: every 12,000 ms of game time the career-level simulation of
// the player's carrier and crew (the player object's ticks for the minutes
// that passed, queued launches, the carrier's figures from its upgrades).
#pragma once
#include <cstdint>

// The commander's compartment at the start of the tick.
extern int16_t tick_commander_compartment;
// 0, or the player's game minute + 1 once status 1 has been announced.
extern int32_t status1_marker;

void elapse_time_begin();
void kvf_elapse_time();
void elapse_time_end();
// The three steps in order.
void game_tick();
