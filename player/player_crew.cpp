// The player object's crew table by crew_index.
#include "player/officers.h"
#include "player/person.h"
#include "player/player_state.h"

namespace {

constexpr int16_t kRecoveryPoints = 25;

// Counts the range from first up to but excluding end. Every slot in it must hold an object, since
// the pointers are not tested.
int count_active(const player_state& ps, int first, int end) {
    int n = 0;
    for (int i = first; i < end; ++i) n += (ps.crew_member(i)->flags() & kPersonActive) != 0;
    return n;
}

bool on_errand(const PERSON_CLASS* p) {
    const int16_t f = p->flags();
    return (f & kPersonActive) && (f & kPersonErrand);
}

}  // namespace

// No crew member reads as a vacant slot, and below as off duty, so callers need no test of their
// own.
int16_t player_state::crew_flags(int i) const { return i == kNoCrew ? int16_t{kPersonVacant} : crew_member(i)->flags(); }

int16_t player_state::crew_duty(int i) const { return i == kNoCrew ? int16_t{kDutyOffDuty} : crew_member(i)->get_duty(); }

void player_state::crew_injure(int i, int amount) {
    if (i != kNoCrew) crew_member(i)->injure(amount);
}

void player_state::kill_crew(int i) {
    if (i == kNoCrew) return;
    crew_member(i)->kill();
    // Index 0 is the commander, whose death also changes the player's status.
    if (i == 0) status = 2;
}

void player_state::crew_add_kill(int i) {
    // -1 credits the commander. Other indexes outside the table are ignored, and the cast passes
    // over anyone who is not a pilot.
    if (i == -1) i = 0;
    if (i < 0 || i >= kCrewIndexCount) return;
    if (auto* pilot = dynamic_cast<PILOT_CLASS*>(crew_member(i))) ++pilot->kills;
}

void player_state::crew_recover(int i) {
    if (i != kNoCrew) crew_member(i)->set_recovery(kRecoveryPoints);
}

void player_state::cure_infection(int i) {
    if (i != kNoCrew) crew_member(i)->clear_flags(kPersonInfected);
}

uint32_t player_state::crew_colour(int i) const { return person_condition_colour(*crew_member(i)); }

void player_state::assign_duty(int i, int16_t duty) {
    if (i != kNoCrew) crew_member(i)->assign_duty(duty);
}

void player_state::crew_set_flags(int i, int16_t bits) {
    if (i != kNoCrew) crew_member(i)->set_flags(bits);
}

// These ranges join without gaps from 0 to 196 and must agree with crew_group_start(). The
// officers' range includes the commander at 0.
int player_state::officers_present() const { return count_active(*this, 0, 9); }
int player_state::pilots_present() const { return count_active(*this, 9, 17); }
int player_state::system_engineers_present() const { return count_active(*this, 17, 37); }
int player_state::flight_engineers_present() const { return count_active(*this, 37, 57); }
int player_state::medics_present() const { return count_active(*this, 57, 77); }
int player_state::marines_present() const { return count_active(*this, 77, 117); }
int player_state::guests_present() const { return count_active(*this, 117, 157); }
int player_state::prisoners_present() const { return count_active(*this, 157, 197); }

int player_state::flagged_count() const {
    int n = 0;
    for (int i = 0; i < kCrewIndexCount; ++i) n += on_errand(crew_member(i));
    return n;
}

// n counts from 0 and drops only at members on an errand. With errands at 4, 20 and 61, n = 1
// passes 4 and returns 20; an n past the last match gives kNoCrew.
int player_state::nth_flagged(int n) const {
    for (int i = 0; i < kCrewIndexCount; ++i)
        if (on_errand(crew_member(i)) && n-- == 0) return i;
    return kNoCrew;
}
