// What guests, prisoners and intruders do: live in their quarters, and once
// hostile attack the people around them, sabotage and roam the ship.
#include "player/crew/crew_branches.h"
#include "player/hostiles.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/random.h"

namespace {

constexpr int16_t kGuestQuarters = 12, kDetentionHold = 19;
constexpr int kFirstMarine = 77, kLastMarine = 116;
constexpr int kEscapeOdds = 50;  // per point of the hold's integrity

}  // namespace

void HOSTILE_CLASS::update() {
    if (!lives(*this)) return;
    if (duty == kDutyEscaped && location && aboard(*location) && !attack_occupants() && !sabotage()) wander();
    PERSON_CLASS::update();
}

int HOSTILE_CLASS::attack_occupants() {
    if (!location) return 0;
    int peaceful = 0;
    for (auto* n = location->occupants.first; n; n = n->next) peaceful += !(n->item->flags() & kPersonHostile);
    if (peaceful == 0) return 0;
    const int pick = static_cast<int>(rand_float(static_cast<float>(peaceful)));
    int number = 0;
    for (auto* n = location->occupants.first; n; n = n->next) {
        PERSON_CLASS* p = n->item;
        if ((p->flags() & kPersonHostile) || number++ != pick) continue;
        const bool marine = p->get_index() >= kFirstMarine && p->get_index() <= kLastMarine;
        p->injure(static_cast<int>(5 + rand_float(marine ? 45 : 25)));
        return 1;
    }
    return 0;  // the draw reached the count itself
}

int HOSTILE_CLASS::wander() {
    if (!has_arrived(*this) || static_cast<int>(rand_float(5)) != 0) return 0;
    move_to_best_link();
    return 1;
}

void HOSTILE_CLASS::assign_kept(int16_t code, int16_t home) {
    if (code != kDutyOnStation && code != kDutyOffDuty) {
        PERSON_CLASS::assign_duty(code);
        return;
    }
    duty = code;
    queued_duty_1 = queued_duty_2 = kDutyNone;
    head_to(home);
}

void GUEST_CLASS::assign_duty(int16_t code) { assign_kept(code, kGuestQuarters); }

void PRISONER_CLASS::assign_duty(int16_t code) { assign_kept(code, kDetentionHold); }

void PRISONER_CLASS::update() {
    if (!lives(*this)) return;
    if (compartment_id == kDetentionHold && duty != kDutyEscaped && location && location->systems.first) {
        // The hold's own system keeps it shut: at full integrity about skill in 5000 a minute.
        const int integrity = location->systems.first->item->integrity;
        if (rand_float(static_cast<float>(kEscapeOdds * integrity)) < skill) {
            assign_duty(kDutyEscaped);
            if (g_player_state) announce_on_station(*g_player_state, kCombatOfficer, 299);
        }
    }
    HOSTILE_CLASS::update();
}
