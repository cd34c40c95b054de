// What the crew branches' rules share: where people are and whether they live.
#pragma once
#include <cstdint>

#include "player/location.h"
#include "player/person.h"

inline constexpr int16_t kPlanetCompartment = 107, kSpaceCompartment = 108;
inline constexpr int16_t kDutySearching = 858;

inline bool has_arrived(const PERSON_CLASS& p) { return p.compartment_id == p.target_compartment; }

// Fights, treatment and sabotage happen aboard, never on a planet or in space.
inline bool aboard(const LOCATION& l) { return l.get_id() != kPlanetCompartment && l.get_id() != kSpaceCompartment; }

// The updates of the branches stop here for an empty slot and for the dead
// that are not being cloned.
inline bool lives(const PERSON_CLASS& p) {
    const int16_t f = p.flags();
    if (f & kPersonVacant) return false;
    return !(f & kPersonDead) || (f & (kPersonCloning | kPersonCloningSuspended));
}

// A searcher who has arrived moves on towards a compartment with the status
// bits, or else through a random link, when it may enter.
inline void search_onward(PERSON_CLASS& p, int16_t bits) {
    if (!p.location) return;
    LOCATION* next = p.location->find_by_status(bits);
    if (!next) next = p.location->random_link();
    if (next && p.can_use(next)) p.head_to(next->get_id());
}
