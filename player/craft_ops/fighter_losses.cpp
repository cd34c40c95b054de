// A fighter lost, shot down with its crew ejected, its pod crew recovered or
// lost, and damage to one of its systems.
#include <algorithm>

#include "player/craft_ops/bay_common.h"
#include "player/location.h"
#include "player/compartments.h"
#include "player/person.h"

using namespace bay_ops;

namespace {

constexpr int kHull = 15;
constexpr int16_t kModeInstantAction = 2;

int16_t cockpit(int a) { return static_cast<int16_t>(kFirstFighterRoom + a); }

// Crew indexes of the pilots (and the commander) with the duty.
template <class F>
void for_each_flyer_with(player_state& ps, int16_t duty, F f) {
    for (int i : {0, 9, 10, 11, 12, 13, 14, 15, 16})
        if (ps.crew_member(i)->duty == duty) f(i);
}

}  // namespace

void player_state::lose_fc(int a) {
    fc_record& f = fc[a];
    // In this mode only the state changes: no report, no deaths, and the bay entry stays as it
    // was.
    if (mode == kModeInstantAction) {
        f.state = kBayLost;
        return;
    }
    // Has to be read before the state is overwritten below, or a stolen fighter would be reported
    // as lost too.
    if (f.state != kBayStolen) tactical_report(*this, 207);
    f.state = kBayLost;
    kill_everyone_in(*this, cockpit(a));
    free_fc_bay(*this, a);
}

void player_state::fc_shot_down(int a) {
    fc[a].state = kBayShotDown;
    const auto pod = static_cast<int16_t>(kDutyFcPod + a);
    // Seats are found by duty, so both are looked up before assign_duty replaces it. The pod duty
    // contains the fighter number and is how fc_crew_recovered and fc_crew_lost find these people
    // later.
    const int pilot = fc_pilot_aboard(a), copilot = fc_copilot_aboard(a);
    for (int slot : {pilot, copilot})
        if (slot != kNone) pilot_by_slot(slot)->assign_duty(pod);
    tactical_report(*this, 204);
}

void player_state::fc_crew_recovered(int a) {
    LOCATION* deck = compartment_by_id(*this, kFlightDeckRoom);
    for_each_flyer_with(*this, static_cast<int16_t>(kDutyFcPod + a), [&](int i) {
        PERSON_CLASS& p = *crew_member(i);
        // Inactive pilots are passed over and keep the pod duty; the commander is brought back in
        // either case. Without a flight deck the duty still changes but nobody is moved.
        if (i != 0 && !p.is_active()) return;
        if (deck) p.enter(deck);
        p.assign_duty(i == 0 ? kDutyOnStation : kDutyOffDuty);
    });
    fc[a].state = kBayLost;
    tactical_report(*this, 205);
}

void player_state::fc_crew_lost(int a) {
    for_each_flyer_with(*this, static_cast<int16_t>(kDutyFcPod + a), [&](int i) { kill_crew(i); });
    fc[a].state = kBayLost;
}

void player_state::damage_fc_system(int a, int d, int amount) {
    if (d < 0 || d >= kFighterSystems) return;
    // The clamp keeps a negative amount from acting as a repair, and the same limited value
    // injures the occupants when the hull is hit.
    amount = std::clamp(amount, 0, 100);
    fc[a].systems[d].damage(amount);
    if (d == kHull)
        if (LOCATION* l = compartment_by_id(*this, cockpit(a))) l->injure_occupants(amount);
}
