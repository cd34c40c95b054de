// Small object accessors that belong with the region code, and the player's
// side written into every object it owns.
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

uint8_t player_race = 0;
uint8_t player_caste = 0;

void dynamic::enable() {
    if (flags & kDynFull)
        set_disabled(false);
    else
        disabled = 0;
}

void apply_player_side() {
    for (player_ship& ship : player_ships) {
        ship.race = player_race;
        ship.caste = player_caste;
    }
    seam_player_state_side(player_race, player_caste);
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
            if (d->crew_index < 0) continue;
            d->race = player_race;
            d->caste = player_caste;
        }
    }
}
