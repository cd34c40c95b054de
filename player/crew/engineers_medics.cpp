// What system engineers, flight engineers and medics do with their duties.
#include "player/crew/crew_branches.h"
#include "player/crew_hands.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/random.h"

namespace {

// Gives system engineers, flight engineers and medics their own reading of duty codes, and the
// first and last of them work of their own. assign_duty turns a code into a duty and a compartment
// to head to, and passes the codes it has no rule for to PERSON_CLASS. update then does the work
// and ends in PERSON_CLASS::update, which handles the general needs. Orders to go on station or
// off duty empty the queue of interrupted duties.
constexpr int16_t kDecontaminateFirst = 738, kDecontaminateLast = 742;
constexpr int16_t kRepairLast = 737;
constexpr int16_t kFirstNonRepairDuty = 743;
constexpr int16_t kZoneCompartments[4] = {1, 16, 31, 52};
constexpr int16_t kEngineering = 30, kEngineersQuarters = 11, kFlightDeck = 32, kShuttleLaunchBay = 53;
constexpr int16_t kMedibay = 17, kMedicsQuarters = 9;
constexpr int16_t kFirstFighterReadying = 793, kLastFighterReadying = 808, kLastCraftReadying = 840;
constexpr int16_t kFighterCompartmentOffset = 734;  // duty 793 + n readies FC n + 1 in compartment 59 + n
constexpr int kHealthyFull = 100;

// Covers codes 0 to 742, repairs and decontamination alike; negative codes are neither.
bool repairing_or_decontaminating(int16_t duty) { return duty >= 0 && duty < kFirstNonRepairDuty; }

void set_duty(PERSON_CLASS& p, int16_t code) {
    p.duty = code;
    p.queued_duty_1 = p.queued_duty_2 = kDutyNone;
}

}  // namespace

void SYSTEM_ENGINEER_CLASS::assign_duty(int16_t code) {
    // The dead bit alone decides: a person being cloned passes lives() but still takes no orders
    // here.
    if (flags() & kPersonDead) return;
    if (code >= kFirstNonRepairDuty) {
        if (code == kDutyOnStation) set_duty(*this, code), head_to(kEngineering);
        else if (code == kDutyOffDuty) set_duty(*this, code), head_to(kEngineersQuarters);
        else PERSON_CLASS::assign_duty(code);
        return;
    }
    set_duty(*this, code);
    if (code >= 0 && code <= kRepairLast) {
        const LOCATION* holder = location ? location->find_system_holder(code) : nullptr;
        // When no compartment holds the system, the target becomes the one he is in, so an earlier
        // destination does not keep him walking.
        head_to(holder ? holder->get_id() : compartment_id);
    } else if (code >= kDecontaminateFirst && code < kDecontaminateLast) {
        // Codes 738 to 741 index the four zones, so 740 leads to compartment 31. Code 742 would
        // run past the table: it sets the duty and leaves the target as it was.
        head_to(kZoneCompartments[code - kDecontaminateFirst]);
    }
}

void SYSTEM_ENGINEER_CLASS::update() {
    if (!lives(*this)) return;
    if (location && has_arrived(*this)) {
        if (duty >= 0 && duty < kDecontaminateFirst) {
            if (location->repair_tick(duty)) assign_duty(kDutyOnStation);
        } else if (duty >= kDecontaminateFirst && duty <= kDecontaminateLast) {
            // Cleared before the search, so that this compartment no longer matches it. The duty
            // stays, which takes him from one contaminated compartment to the next.
            location->clear_flags(kLocContaminated);
            // This compartment is clean now: the next contaminated one, if any.
            if (const LOCATION* next = location->find_by_status(kLocContaminated)) head_to(next->get_id());
        }
    }
    PERSON_CLASS::update();
}

bool SYSTEM_ENGINEER_CLASS::can_use(const LOCATION* compartment) const {
    // The exception holds for the destination alone; compartments on the way there still have to
    // pass the general rule.
    if (compartment && compartment == target_location && repairing_or_decontaminating(duty)) return true;
    return PERSON_CLASS::can_use(compartment);
}

// Codes 793 to 808 lead to compartments 59 to 74, for example 800 to 66; 809 to 840 all lead to
// the shuttle launch bay.
void FLIGHT_ENGINEER_CLASS::assign_duty(int16_t code) {
    if (code == kDutyOnStation) set_duty(*this, code), head_to(kFlightDeck);
    else if (code == kDutyOffDuty) set_duty(*this, code), head_to(kEngineersQuarters);
    else if (code >= kFirstFighterReadying && code <= kLastFighterReadying)
        set_duty(*this, code), head_to(static_cast<int16_t>(code - kFighterCompartmentOffset));
    else if (code > kLastFighterReadying && code <= kLastCraftReadying) set_duty(*this, code), head_to(kShuttleLaunchBay);
    else PERSON_CLASS::assign_duty(code);
}

void MEDIC_CLASS::assign_duty(int16_t code) {
    if (code == kDutyOnStation) set_duty(*this, code), head_to(kMedibay);
    else if (code == kDutyOffDuty) set_duty(*this, code), head_to(kMedicsQuarters);
    else PERSON_CLASS::assign_duty(code);
}

void MEDIC_CLASS::update() {
    if (!lives(*this)) return;
    if (location) {
        // Hurt people around the medic come first whatever his duty, even while he is passing
        // through; a search moves on when there is nobody to treat here.
        if ((location->status_flags() & kLocHurt) && aboard(*location)) {
            treat_patients();
        } else if (duty == kDutySearching && has_arrived(*this)) {
            search_onward(*this, kLocHurt);
        }
    }
    PERSON_CLASS::update();
}

void MEDIC_CLASS::treat_patients() {
    if (g_player_state) announce_on_station(*g_player_state, kMedicalOfficer, 342);
    if (!location) return;
    int hurt = 0;
    // Counts whoever is listed below 100 health, hostiles included.
    for (auto* n = location->occupants.first; n; n = n->next) hurt += n->item->get_health() < kHealthyFull;
    if (hurt == 0) return;
    // From a random patient to the last; a draw of the count itself treats nobody.
    const int first = static_cast<int>(rand_float(static_cast<float>(hurt)));
    int number = 0;
    for (auto* n = location->occupants.first; n; n = n->next) {
        PERSON_CLASS* p = n->item;
        if (p->get_health() >= kHealthyFull) continue;
        // number counts just the hurt, in step with first: with three hurt and first at 1, the
        // second and third get a recovery of at least 5, which PERSON_CLASS::update turns into
        // health.
        if (number++ >= first) p->set_recovery(static_cast<int16_t>(5 + rand_float(10)));
    }
}
