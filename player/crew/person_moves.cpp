// Duties and walking: where a duty sends a person, the queue of interrupted
// duties, and the steps along the compartments' link tree.
#include "player/systems/ship_systems.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"

namespace {

// Decides where a duty sends a person and walks him there. assign_duty replaces the duty and
// forgets the interrupted ones, while push_duty keeps up to two of them for resume_duty. Both set
// the target through head_to, and each walk_step then moves him one link closer. target_location
// and target_compartment have to change together, as head_to does it, because walk_step compares
// the one and routes by the other.
constexpr int16_t kTransporterDuty = 841;
constexpr int16_t kTransporterRoom = 5;
constexpr int16_t kSysTransporterRoom = 6;
constexpr int kTransporterDamaged = 352;
constexpr int kBlockedStepsToGiveUp = 10;
constexpr int kLeaveUnusable = 6;
constexpr int16_t kEatingList[] = {8, 17};
constexpr int kCommsReady = 200;
constexpr int kNavigationsReady = 183;

// The compartment a duty code sends a person to; -1 when it does not move him.
int16_t duty_target(int16_t code) {
    // Each range maps onto a run of sixteen compartments: 745 to 760 onto 59 to 74, 842 to 857
    // onto 75 to 90, and 883 to 898 onto 91 to 106.
    if (code >= 745 && code <= 760) return static_cast<int16_t>(code - 686);  // fighters
    if (code == kTransporterDuty) return kTransporterRoom;
    if (code >= 842 && code <= 857) return static_cast<int16_t>(code - 767);  // shuttles
    if (code == kDutyMedibay) return 17;
    if (code == kDutyDetention) return 19;
    if (code >= 883 && code <= 898) return static_cast<int16_t>(code - 792);  // ground vehicles
    return -1;
}

}  // namespace

void PERSON_CLASS::assign_duty(int16_t code) {
    duty = code;
    queued_duty_1 = queued_duty_2 = kDutyNone;
    const int16_t target = duty_target(code);
    if (target != -1) head_to(target);
    if (code != kTransporterDuty || !g_player_state) return;
    // Only a warning: he has already been sent to the transporter room.
    if (g_player_state->systems[kSysTransporterRoom].integrity < 90)
        announce_on_station(*g_player_state, kMedicalOfficer, kTransporterDamaged);
}

void PERSON_CLASS::head_to(int16_t id) {
    blocked_steps = -1;
    if (!location) return;
    // With -1 the old target number is looked up again from the present location, which renews
    // target_location.
    if (id == -1) id = target_compartment;
    LOCATION* found = location->find_by_id(id);
    // An id that cannot be found makes him stay where he is, so the target is never null here.
    target_location = found ? found : location;
    target_compartment = target_location->get_id();
}

void PERSON_CLASS::push_duty(int16_t code, int16_t id) {
    // The queue holds two duties and the oldest falls out: on duty A with B and C queued, pushing
    // D leaves A and B.
    queued_duty_2 = queued_duty_1;
    queued_duty_1 = duty;
    duty = code;
    head_to(id);
}

void PERSON_CLASS::resume_duty() {
    if (queued_duty_1 == kDutyNone) {
        assign_duty(kDutyOffDuty);
        return;
    }
    // Copied out first, because the queue moves up and assign_duty may empty it.
    const int16_t code = queued_duty_1;
    queued_duty_1 = queued_duty_2;
    queued_duty_2 = kDutyNone;
    assign_duty(code);
}

void PERSON_CLASS::drop_duty(int16_t code) {
    // Slot 2 is cleaned before slot 1 moves up, so a code held in both slots disappears from both.
    if (queued_duty_2 == code) queued_duty_2 = kDutyNone;
    if (queued_duty_1 == code) {
        queued_duty_1 = queued_duty_2;
        queued_duty_2 = kDutyNone;
    }
    if (duty != code) return;
    if (queued_duty_1 == kDutyNone)
        assign_duty(kDutyOffDuty);
    else
        resume_duty();
}

LOCATION* PERSON_CLASS::find_compartment(int kind) {
    if (!location) return nullptr;
    switch (kind) {
    case kLocLivable:
    case kLocSickBay:
    case kLocHostile: return location->find_by_status(static_cast<int16_t>(kind));
    case kLocQuarters:
        // The list of a person's own compartments ends at -1; the first one that can be found
        // wins.
        for (int i = 0; duty_compartment(i) != -1; ++i)
            if (LOCATION* l = location->find_by_id(duty_compartment(i))) return l;
        return nullptr;
    case kLocMeals:
        for (int16_t id : kEatingList)
            if (LOCATION* l = location->find_by_id(id)) return l;
        return nullptr;
    default: return nullptr;
    }
}

int PERSON_CLASS::on_event(int event) {
    if (event == kLeaveUnusable && !can_use(location)) move_to_best_link();
    return 0;
}

void PERSON_CLASS::move_to_best_link() {
    if (!location) return;
    if (LOCATION* better = location->best_link()) {
        // Bypasses can_use and leaves the target alone, so a walk goes on from the new
        // compartment.
        location->remove_occupant(this);
        better->add_occupant(this);
    }
}

void PERSON_CLASS::walk_step() {
    if (location && location != target_location) {
        LOCATION* next = location->next_hop(target_compartment);
        // With no route he waits, and this does not count as a blocked step.
        if (!next) return;
        if (can_use(next)) {
            // Leaving takes the person off the old compartment's list before
            // the next one lists him: he is never counted in two places.
            location->remove_occupant(this);
            next->add_occupant(this);
            blocked_steps = -1;
        } else if (++blocked_steps >= kBlockedStepsToGiveUp) {
            head_to(location->get_id());
        }
        return;
    }
    // Reached when there is no walk left to make, so an officer reports ready at his station and
    // not on the way.
    if (duty != kDutyOnStation || !g_player_state) return;
    if (crew_index == kCommsOfficer) announce_on_station(*g_player_state, kCommsOfficer, kCommsReady);
    if (crew_index == kNavigationsOfficer) announce_on_station(*g_player_state, kNavigationsOfficer, kNavigationsReady);
}

// Adds the checks that walk_step does not make itself: that the person is active and that his
// location is in the right state.
void PERSON_CLASS::walk_if_aboard() {
    if (is_active() && location && location->state_code() == 4) walk_step();
}
