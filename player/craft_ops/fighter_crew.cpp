// Who flies and services a fighter: its pilot and copilot, whether they are
// aboard, hostiles in its cockpit and the flight engineers readying it.
#include "player/craft_ops/bay_common.h"
#include "player/person.h"

using namespace bay_ops;

namespace {

// Pilots first, then the commander; pilot slot, 253 or 255.
int find_seat(const player_state& ps, int16_t duty) {
    for (int slot = 0; slot < kPilots; ++slot)
        if (assigned_to(*ps.crew_member(kFirstPilot + slot), duty)) return slot;
    return assigned_to(*ps.crew_member(0), duty) ? kCommanderPilot : kNone;
}

int aboard(const player_state& ps, int slot, int fighter) {
    const PERSON_CLASS* p = slot == kNone ? nullptr : ps.pilot_by_slot(slot);
    return p && in_room(*p, static_cast<int16_t>(kFirstFighterRoom + fighter)) ? slot : kNone;
}

}  // namespace

int player_state::find_fc_pilot(int a) const { return find_seat(*this, static_cast<int16_t>(kDutyFcPilot + a)); }

int player_state::find_fc_copilot(int a) const {
    const int slot = find_seat(*this, static_cast<int16_t>(kDutyFcCopilot + a));
    return slot == kCommanderPilot ? kNone : slot;
}

int player_state::fc_pilot_aboard(int a) const { return aboard(*this, find_fc_pilot(a), a); }

int player_state::fc_copilot_aboard(int a) const { return aboard(*this, find_fc_copilot(a), a); }

bool player_state::fc_has_hostile(int a) const {
    for (int i = 0; i < kCrewIndexCount; ++i) {
        const PERSON_CLASS& p = *crew_member(i);
        if (in_room(p, static_cast<int16_t>(kFirstFighterRoom + a)) && (p.flags() & kPersonHostile)) return true;
    }
    return false;
}

int player_state::nth_fe_on_fc(int a, int n) const {
    for (int slot = 0; slot < kFlightEngineers; ++slot)
        if (crew_member(kFirstFlightEngineer + slot)->duty == kDutyFcReadying + a && n-- == 0) return slot;
    return kNone;
}
