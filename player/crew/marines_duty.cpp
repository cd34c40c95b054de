// What marines do aboard: fight boarders, search for them, prepare for combat
// at the troop deployment bay and hand their kits back when they stand down.
#include "player/crew/crew_branches.h"
#include "player/marines.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/random.h"

namespace {

// Runs a marine's time aboard: he fights hostiles in his compartment, searches for them, and draws
// or returns a kit at the troop bay. assign_duty sets the duty and where it leads, update carries
// it forward, and on_event reads or shortens the preparation. Three fields tie these together:
// deploy_countdown for the preparation, kPersonReady for having drawn the kit, and team_token for
// what is left of it.
constexpr int16_t kOperations = 6, kTroopQuarters = 10, kTroopBay = 54;
constexpr int16_t kDutyDeployed = 859, kDutyPreparing = 879, kDutyReadyToDeploy = 880;
// deploy_countdown is -1 while he is ordered to prepare but has not begun in the bay, then runs
// down from 15; 0 means that no countdown is running.
constexpr int8_t kPreparationStart = -1, kPreparationMinutes = 15;
constexpr int kHandOut = 1, kTakeBack = 2;
constexpr int kEventCountdown = 1, kEventHurry = 7;
constexpr int kMealDue = 480;
constexpr int kPreparingSkill = 35;
constexpr int kPrisonerTaken = 5;  // one kill in five

// The four deck groups whose intruder alerts the combat officer gives.
int deck_group(int16_t id) { return id <= 11 ? 0 : id <= 23 ? 1 : id <= 55 ? 2 : 3; }

void set_duty(PERSON_CLASS& p, int16_t code) {
    p.duty = code;
    p.queued_duty_1 = p.queued_duty_2 = kDutyNone;
}

}  // namespace

void MARINE_CLASS::assign_duty(int16_t code) {
    switch (code) {
    case kDutyOffDuty:
        // Standing down keeps the interrupted duties.
        duty = code;
        head_to(kTroopQuarters);
        return;
    case kDutyOnStation:
    case kDutyReadyToDeploy:
        set_duty(*this, code);
        head_to(kOperations);
        return;
    case kDutySearching:
        set_duty(*this, code);
        // One still walking finishes his way first; update takes up the search when he arrives.
        if (has_arrived(*this)) search_onward(*this, kLocHostile);
        return;
    case kDutyPreparing:
        set_duty(*this, code);
        head_to(kTroopBay);
        // A repeated order must not restart a countdown that is already running.
        if (deploy_countdown == 0) deploy_countdown = kPreparationStart;
        return;
    default: PERSON_CLASS::assign_duty(code);
    }
}

void MARINE_CLASS::update() {
    if (!lives(*this)) return;
    if (!location) {
        PERSON_CLASS::update();
        return;
    }
    LOCATION& here = *location;
    // Hostiles in the compartment come before the duty, so a preparation does not advance during a
    // fight.
    if ((here.status_flags() & kLocHostile) && aboard(here)) {
        fight_intruders();
        PERSON_CLASS::update();
        return;
    }
    switch (duty) {
    case kDutySearching:
        if (has_arrived(*this)) search_onward(*this, kLocHostile);
        break;
    case kDutyDeployed:
        // Away from the galley, a token stands in for a meal. Once none is left, hunger keeps
        // growing and PERSON_CLASS::update makes him suffer for it.
        if (hunger >= kMealDue && team_token > 0) {
            hunger = static_cast<uint16_t>(hunger - kMealDue);
            --team_token;
        }
        break;
    case kDutyMedibay:
    case kDutyDetention:
    case kDutyOffDuty:
        deploy_countdown = 0;
        // A marine still holding his kit must pass through the troop bay before he follows his new
        // duty.
        if (stored_flags & kPersonReady) {
            if (here.get_id() == kTroopBay) {
                here.use(kTakeBack);
                return_team_kit();
                // The detour replaced his target, so the same duty is assigned again to send him
                // on to where it leads.
                assign_duty(duty);
            } else if (target_compartment != kTroopBay) {
                // Not repeated while he is on his way, since head_to also resets the count of
                // blocked steps.
                head_to(kTroopBay);
            }
        }
        break;
    case kDutyPreparing:
        if (!(here.status_flags() & kLocTroopBay)) break;
        // The first update in the bay sets 15 and takes one off at once, so the kit is drawn on
        // the fifteenth update there.
        if (deploy_countdown == kPreparationStart) deploy_countdown = kPreparationMinutes;
        if (deploy_countdown > 0) --deploy_countdown;
        // A countdown already at 0 passes too, as after a hurry event or when the duty was pushed
        // without starting one.
        if (deploy_countdown == 0 && (here.status_flags() & kLocTroopBay)) {
            here.use(kHandOut);
            take_team_kit();
            // A queued duty means that the preparation interrupted something, which he now
            // resumes; a direct order had emptied the queue and leaves him ready to deploy.
            if (queued_duty_1 != kDutyNone) resume_duty();
            else assign_duty(kDutyReadyToDeploy);
        }
        break;
    default: {
        // A skilled combat officer has idle marines draw their kits.
        const player_state* ps = g_player_state;
        if ((stored_flags & (kPersonReady | kPersonErrand)) || !ps || ps->crew_duty(kCombatOfficer) != kDutyOnStation ||
            ps->crew_member(kCombatOfficer)->skill < kPreparingSkill)
            break;
        // Pushed, not assigned, so that the present duty waits in the queue until the kit is
        // drawn.
        if (const LOCATION* bay = here.find_by_status(kLocTroopBay)) push_duty(kDutyPreparing, bay->get_id());
        break;
    }
    }
    PERSON_CLASS::update();
}

int MARINE_CLASS::on_event(int event) {
    if (event == kEventCountdown) return deploy_countdown;
    if (event == kEventHurry) {
        if (location && (location->status_flags() & kLocTroopBay)) {
            // Takes four minutes off: 15 becomes 11, and 3 or less becomes 0. A countdown of -1
            // stays as it is, and the kit itself is handed out by the next update.
            if (deploy_countdown > 3) deploy_countdown = static_cast<int8_t>(deploy_countdown - 4);
            else if (deploy_countdown >= 1) deploy_countdown = 0;
        }
        return 0;
    }
    return PERSON_CLASS::on_event(event);
}

void MARINE_CLASS::injure(int amount) {
    // About one hit in 25 costs him the token. kPersonReady stays set, so he still reports to the
    // troop bay when he stands down.
    if (static_cast<int>(rand_float(25)) == 0) team_token = 0;
    PERSON_CLASS::injure(amount);
}

void MARINE_CLASS::take_team_kit() {
    set_flags(kPersonReady);
    team_token = 1;
}

bool MARINE_CLASS::return_team_kit() {
    clear_flags(kPersonReady);
    // Read before the token is cleared, since the caller learns from it whether anything was left
    // to return.
    const bool carried = team_token != 0;
    team_token = 0;
    return carried;
}

int MARINE_CLASS::fight_intruders() {
    if (!location) return 0;
    LOCATION& here = *location;
    int hostiles = 0;
    for (auto* n = here.occupants.first; n; n = n->next) hostiles += (n->item->flags() & kPersonHostile) != 0;
    if (hostiles == 0) return 0;

    player_state* ps = g_player_state;
    if (ps) {
        // One alert per deck group: the flag stays set here, so later fights on the same decks are
        // not announced again. Compartment 20 is in group 1 and gives row 304.
        uint8_t& alert = ps->intruder_alert[deck_group(here.get_id())];
        if (alert == 0) {
            alert = 1;
            announce_on_station(*ps, kCombatOfficer, 303 + deck_group(here.get_id()));
        }
    }
    const int pick = static_cast<int>(rand_float(static_cast<float>(hostiles)));
    PERSON_CLASS* foe = nullptr;
    int number = 0;
    // number advances on hostiles alone, because the flag test comes first in the condition.
    for (auto* n = here.occupants.first; n && !foe; n = n->next)
        if ((n->item->flags() & kPersonHostile) && number++ == pick) foe = n->item;
    if (!foe) return 0;  // the draw reached the count itself
    foe->injure(static_cast<int>(5 + rand_float(25)));
    if (!(foe->flags() & kPersonDead)) return 1;
    // Without a player state the fight still counts, but no prisoner can be taken.
    if (ps && game::rand() % kPrisonerTaken == 0) {
        const int taken = ps->add_prisoner(here.get_id());
        // kNoCrew means that no prisoner was added; the kill stands either way.
        if (taken != kNoCrew) {
            PERSON_CLASS* prisoner = ps->crew_member(taken);
            prisoner->injure(static_cast<int>(30 + rand_float(30)));
            prisoner->assign_duty(kDutyDetention);
        }
    }
    return 1;
}
