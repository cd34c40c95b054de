// Game time goes on in the single-player program's front end: one game tick
// whenever the time to the next tick runs out while a screen waits.
#pragma once
#include <cstdint>

// The step after each pass of the front end's event loop.
void talvor_front_end_tick(int32_t pass_start_ms);
