// Hostility and friendship between two objects, and the race and caste
// pick codes applied to an object.
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"

namespace {

// Decides whether one object treats another as hostile or friendly. Respawning, grudges, SOS,
// ignore and held states are settled first, and race and caste codes decide what is left. The two
// answers are not opposites: a respawning object is neither.
bool holds_grudge(const dynamic* o, const dynamic* other) {
    for (const alliance_node* n = o->alliances; n; n = n->next)
        if (n->other == other && n->grudge) return true;
    return false;
}

bool is_full(const dynamic* d) { return d->flags & kDynFull; }
bool sos_set(const dynamic* d) { return d->sos & 1; }

}  // namespace

bool dynamic::is_person() const { return is_full(this) && class_record && class_record->is_person(); }

bool dynamic::race_matches(int code) const { return race_code_matches(code, race); }
bool dynamic::caste_matches(int code) const { return caste_code_matches(code, caste); }

bool dynamic::is_hostile_to_codes(int r, int k) const { return codes_hostile_to(race, caste, r, k); }
bool dynamic::is_friendly_to_codes(int r, int k) const { return codes_friendly_to(race, caste, r, k); }

bool dynamic::is_hostile_to(const dynamic* other, bool ignore_sos) const {
    if (!other || respawn_timer != 0) return false;
    // Tested before SOS and ignore, so a grudge makes even an ignored target hostile.
    if (holds_grudge(this, other)) return true;
    if (sos_set(this)) return false;
    // Only a full dynamic carries the SOS, ignore, tractor and respawn fields.
    if (is_full(other)) {
        if (other->ignore && !is_player()) return false;
        // ignore_sos waives only the other object's SOS; this object's own has already ended the
        // test above.
        if (!ignore_sos && sos_set(other)) return false;
        if (other->held_by || other->respawn_timer != 0) return false;
    }
    return is_hostile_to_codes(other->race, other->caste);
}

bool dynamic::is_friendly_to(const dynamic* other) const {
    if (!other || respawn_timer != 0 || sos_set(this)) return false;
    if (holds_grudge(this, other)) return false;
    if (is_full(other)) {
        if (other->ignore && !is_player()) return false;
        if (sos_set(other) || other->held_by || other->respawn_timer != 0) return false;
    }
    return is_friendly_to_codes(other->race, other->caste);
}

void race_caste_pick(dynamic* d, int race_code, int caste_code) {
    // Caste 4 is accepted only with race 1, so both are drawn again until the pair fits. The codes
    // must allow such a pair, or the loop does not end.
    do {
        d->caste = static_cast<uint8_t>(caste_pick(caste_code));
        d->race = static_cast<uint8_t>(race_pick(race_code));
    } while (d->caste == 4 && d->race != 1);
}
