// The officers' and pilots' life aboard: their stations, the return to duty
// when fully rested, the copilot's seat, and cloning after death.
#include "player/systems/ship_systems.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"

namespace {

// Sends officers and pilots to their stations, quarters or craft, returns rested officers to duty,
// and clones the dead. Living officers advance through update, which ends in PERSON_CLASS::update;
// the dead are skipped there and advance through the cloning events of on_event. Start, suspend
// and resume switch the flags that the tick event looks at.
enum : int { kCloneStart = 2, kCloneSuspend = 3, kCloneResume = 4, kCloneTick = 5 };
constexpr int kCloningReport = 333;
constexpr int kCopilotUnfitReport = 335;  // + the pilot's crew_index
constexpr int kCloneHealthStep = 15;

void announce_medical(int row) {
    if (g_player_state) announce_on_station(*g_player_state, kMedicalOfficer, row);
}

}  // namespace

void OFFICER_CLASS::assign_duty(int16_t code) {
    if (code != kDutyOnStation && code != kDutyOffDuty) {
        PERSON_CLASS::assign_duty(code);
        return;
    }
    duty = code;
    queued_duty_1 = queued_duty_2 = kDutyNone;
    const int16_t target = code == kDutyOnStation ? places().station : places().quarters;
    // A place of -1 means that the officer has none: the duty changes but the target stays.
    if (target != -1) head_to(target);
}

void PILOT_CLASS::assign_duty(int16_t code) {
    // Codes 761 to 776 seat him in compartments 59 to 74, for example 765 in 63.
    if (code < 761 || code > 776) {
        OFFICER_CLASS::assign_duty(code);
        return;
    }
    duty = code;
    queued_duty_1 = queued_duty_2 = kDutyNone;
    head_to(static_cast<int16_t>(code - 702));
    // A warning, not a refusal: the pilot is already on his way, and the row depends on who he is.
    if (stress > 25 && health < 75) announce_medical(kCopilotUnfitReport + crew_index);
}

void OFFICER_CLASS::update() {
    if (stored_flags & (kPersonVacant | kPersonDead)) return;
    // Needs full health and no stress at all; an errand holds him back until it is over.
    if (duty == kDutyOffDuty && health == 100 && stress == 0 && !(flags() & kPersonErrand))
        assign_duty(kDutyOnStation);
    PERSON_CLASS::update();
}

void ALTER_EGO_CLASS::update() {
    OFFICER_CLASS::update();
    // Reset after the general update, so that what it added cannot build up from one update to the
    // next.
    stress = 0;
    hunger = 0;
}

int OFFICER_CLASS::on_event(int event) {
    switch (event) {
    case kCloneStart:
        // A plain assignment, not set_flags: whatever else was set, such as an infection, is
        // dropped with the old body.
        stored_flags = kPersonDead | kPersonCloning;
        regen_points = 0;
        duty = kDutyMedibay;
        announce_medical(kCloningReport);
        return 0;
    case kCloneSuspend:
        // Health and regen_points are left alone, so a resumed cloning goes on from where it
        // stopped.
        clear_flags(kPersonCloning);
        set_flags(kPersonCloningSuspended);
        return 0;
    case kCloneResume:
        clear_flags(kPersonCloningSuspended);
        set_flags(kPersonCloning);
        announce_medical(kCloningReport);
        return 0;
    case kCloneTick:
        if (!(flags() & kPersonCloning)) return 0;
        // Each second tick adds 15 health: starting from 0, fourteen ticks reach 105, which ends
        // the cloning and returns 1.
        if (++regen_points > 1) {
            health = static_cast<int8_t>(health + kCloneHealthStep);
            regen_points = static_cast<uint8_t>(regen_points - 2);
        }
        if (health < 100) return 0;
        return_to_duty();
        return 1;
    default: return PERSON_CLASS::on_event(event);
    }
}
