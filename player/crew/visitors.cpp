// Guests, prisoners and intruders coming aboard and leaving, and the moves of
// persons between compartments.
#include "player/compartments.h"
#include "player/hostiles.h"
#include "player/location.h"
#include "player/player_state.h"

namespace {

constexpr int kFirstGuest = 117, kFirstPrisoner = 157, kFirstIntruder = 197;
constexpr int kVisitorSlots = 40;
constexpr int kFirstPlanetPlace = 1001;
constexpr int16_t kPlanet = 107, kSpace = 108;
constexpr int16_t kDutyDeployed = 859;

// The first slot of a group that can take a newcomer: a vacant one, else a
// dead one. Placeholders hold no one: a visitor put there would be dead on arrival.
int free_slot(const player_state& ps, int first) {
    for (int i = first; i < first + kVisitorSlots; ++i) {
        const PERSON_CLASS* p = ps.crew_member(i);
        if (p->is_real() && (p->flags() & kPersonVacant)) return i;
    }
    for (int i = first; i < first + kVisitorSlots; ++i) {
        const PERSON_CLASS* p = ps.crew_member(i);
        if (p->is_real() && (p->flags() & kPersonDead)) return i;
    }
    return kNoCrew;
}

// A newcomer at a compartment makes it home, with the group's duty there; at
// a planet place it waits deployed in PLANET.
void place_visitor(player_state& ps, PERSON_CLASS& p, int place, int16_t duty_aboard) {
    if (place >= kFirstPlanetPlace) {
        if (LOCATION* planet = compartment_by_id(ps, kPlanet)) p.enter(planet);
        p.duty = kDutyDeployed;
        p.set_away_site(static_cast<int16_t>(place));
        return;
    }
    if (LOCATION* home = compartment_by_id(ps, static_cast<int16_t>(place))) p.enter(home);
    p.duty = duty_aboard;
}

int add_set_up(player_state& ps, int first, int place, int16_t duty_aboard) {
    const int i = free_slot(ps, first);
    if (i == kNoCrew) return kNoCrew;
    PERSON_CLASS* p = ps.crew_member(i);
    p->setup(static_cast<int16_t>(i), false);
    place_visitor(ps, *p, place, duty_aboard);
    return i;
}

// Scripts name persons by number: only a person of the table is touched.
bool crew_index_valid(int i) { return i >= 0 && i < kCrewIndexCount; }

}  // namespace

int player_state::add_guest(const char* guest_name, int place) {
    const int i = free_slot(*this, kFirstGuest);
    if (i == kNoCrew) return kNoCrew;
    auto* guest = dynamic_cast<GUEST_CLASS*>(crew_member(i));
    if (!guest) return kNoCrew;
    guest->recruit(static_cast<int16_t>(i), guest_name);
    place_visitor(*this, *guest, place, kDutyOffDuty);
    return i;
}

int player_state::add_prisoner(int place) { return add_set_up(*this, kFirstPrisoner, place, kDutyOffDuty); }

int player_state::add_intruder(int place) { return add_set_up(*this, kFirstIntruder, place, kDutyEscaped); }

void player_state::release_guest(int i) {
    if (!crew_index_valid(i)) return;
    if (auto* guest = dynamic_cast<GUEST_CLASS*>(crew_member(i))) guest->clear();
}

void player_state::clear_person_a(int i) {
    if (crew_index_valid(i)) crew_member(i)->init();
}

void player_state::clear_person_b(int i) {
    if (crew_index_valid(i)) crew_member(i)->init();
}

void player_state::send_off_duty(int i) {
    if (crew_index_valid(i)) crew_member(i)->assign_duty(kDutyOffDuty);
}

void player_state::place_crew(int i, int compartment) {
    if (!crew_index_valid(i)) return;
    if (LOCATION* c = compartment_by_id(*this, static_cast<int16_t>(compartment))) c->add_occupant(crew_member(i));
}

bool player_state::move_person(PERSON_CLASS* person, int compartment) {
    LOCATION* c = compartment_by_id(*this, static_cast<int16_t>(compartment));
    if (!c) return false;
    if (compartment != kPlanet && compartment != kSpace && !c->has_room()) return false;
    // Listed in the new compartment only: add_occupant takes it out of the old.
    c->add_occupant(person);
    return true;
}

int player_state::nth_on_transporter(int n) const {
    for (int i = 0; i < kCrewIndexCount; ++i)
        if (crew_member(i)->get_duty() == 841 && n-- == 0) return i;
    return kNoCrew;
}
