// Life aboard the player's carrier: the player tick that simulates the crew,
// the bays, cloning and escapes one game minute per five calls.
#pragma once
#include <cstdint>

struct player_state;

// The phase (0-4) the next player tick runs; phase 0 starts a game minute.
extern int tick_phase;
inline constexpr int kPlayerTickPhases = 5;

// One tick of the player object: 0, 5 when the reactor core is lost while
// the reactor still delivers power, 1 + shuttle or 6 + fighter on a hijack.
int16_t player_tick();
// Phase 0: suspended repairs, the chief engineer's reports, the reactor core,
// the leaking cargo bay and the tactical officer's reloads; 5 as above.
int16_t player_systems_update(player_state& ps);
