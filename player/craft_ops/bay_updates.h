// The minute-by-minute life of the craft aboard, run by the player tick
// (phase 2): fighters readying (`player_state::fc_update`), shuttles and ATVs
// waiting for repairs (`sc_update`, `oc_update`) and the drones below.
#pragma once
#include <cstdint>

struct drone_record;
struct fc_record;

// Readying begins: waiting for repairs (8) while a system is under repair,
// offline (9) with a vital system down or the charge below 10, else
// readying (7) for the minutes given, or ready (6) at once with none.
void fc_record_begin_readying(fc_record& fighter, int minutes);

// A drone out at a site collects cargo; a damaged one mends itself slowly.
void drone_update(drone_record& drone);
