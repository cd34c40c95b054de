/*
 * Lets the game tick drive the player tick and lets combat reach the crew's health by index. An
 * index without a crew member reads as -1, and writes to it are ignored.
 */
#include "builds/wiring/ships/crew_life_wiring.h"

#include "player/crew/crew_life.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "world/combat/combat_seams.h"

namespace {

// The crew member of a crew_index 0-236 while a crew exists; null otherwise.
PERSON_CLASS* crew_at(int crew_index) {
    if (!g_player_state || !g_player_state->crew[0] || crew_index < 0 || crew_index >= kCrewIndexCount)
        return nullptr;
    return g_player_state->crew_member(crew_index);
}

}  // namespace

void install_crew_life() {
    seam_player_tick = [] { return static_cast<int>(player_tick()); };
    seam_crew_health = [](int i) {
        const PERSON_CLASS* p = crew_at(i);
        return p ? p->get_health() : -1;
    };
    seam_crew_set_health = [](int i, int health) {
        if (PERSON_CLASS* p = crew_at(i)) p->set_health(health);
    };
    // Death goes through the player object, not through setting the person's health to zero.
    seam_kill_crew = [](int i) {
        if (crew_at(i)) g_player_state->kill_crew(i);
    };
}
