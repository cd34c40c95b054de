/*
 * Lets reports, boarders and transit code change shifts, add intruders, move crew and list who is
 * in a compartment. All of it works on the one player object and does nothing, or reports nobody,
 * when there is none.
 */
#include "builds/wiring/ships/crew_visitors_wiring.h"

#include "motion/transit/transit_seams.h"
#include "player/compartments.h"
#include "player/crew/shift_rotation.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/texts_seams.h"
#include "world/seams.h"

namespace {

bool crew_index_valid(int i) { return i >= 0 && i < kCrewIndexCount; }

void rotate(int group) {
    if (!g_player_state) return;
    switch (group) {
    case kRotationMarines: crew_rotation(*g_player_state, rotation_crew::marines); break;
    case kRotationMedics: crew_rotation(*g_player_state, rotation_crew::medics); break;
    case kRotationEngineers: crew_rotation(*g_player_state, rotation_crew::system_engineers); break;
    default: break;
    }
}

// The duty is assigned after the move succeeds, so a refused move leaves the person's duty as it
// was and returns false.
bool crew_enter(int crew_index, int compartment, int duty) {
    player_state* ps = g_player_state;
    if (!ps || !crew_index_valid(crew_index)) return false;
    PERSON_CLASS* p = ps->crew_member(crew_index);
    if (!ps->move_person(p, compartment)) return false;
    p->assign_duty(static_cast<int16_t>(duty));
    return true;
}

// Writes at most max indexes to out and returns how many. Occupants with an invalid index are
// skipped without using up a place; valid ones end at 236 and fit in a byte.
int crew_in_compartment(int compartment, uint8_t* out, int max) {
    const player_state* ps = g_player_state;
    const LOCATION* c = ps ? compartment_by_id(*ps, static_cast<int16_t>(compartment)) : nullptr;
    int n = 0;
    for (const ptr_list_node<PERSON_CLASS>* o = c ? c->occupants.first : nullptr; o && n < max; o = o->next) {
        const int16_t i = o->item->get_index();
        if (crew_index_valid(i)) out[n++] = static_cast<uint8_t>(i);
    }
    return n;
}

}  // namespace

void install_crew_visitors() {
    seam_crew_rotation = rotate;
    seam_player_add_intruder = [](int place) { return g_player_state ? g_player_state->add_intruder(place) : int{kNoCrew}; };
    seam_crew_enter = crew_enter;
    seam_crew_in_compartment = crew_in_compartment;
}
