// Phase 3 of the player tick: guests, prisoners and intruders on the run make
// for the craft bays, and steal a fighter or a shuttle (with what cargo they
// can grab) when they reach one.
#include "motion/transit/transit_seams.h"
#include "player/career/item_rules.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/announcements.h"
#include "world/random.h"

namespace {

// Moves escaped visitors towards the craft and lets them steal one. Each call scans crew slots 117
// to 236 for active people on the escaped duty; one standing in a craft's cabin tries to launch
// it, the others now and then pick a cabin at random. The first theft decides the return value, 6
// + fighter or 1 + shuttle, and 0 means that nothing was taken.
constexpr int kFirstVisitor = 117;
constexpr int kLastVisitor = 236;
constexpr int16_t kFighterCabin0 = 59;
constexpr int16_t kShuttleCabin0 = 75;
constexpr int kGrabs = 50;
constexpr int kLastGrabbedItem = 444;

int16_t steal_fighter(player_state& ps, int fighter) {
    seam_launch_fc(fighter);
    // The bay's state after the launch call tells whether the craft really left; otherwise there
    // is no theft.
    if (ps.fc[fighter].state != kBayOut) return 0;
    ps.fc[fighter].state = kBayStolen;
    return static_cast<int16_t>(6 + fighter);
}

int16_t steal_shuttle(player_state& ps, int shuttle) {
    int room = seam_shuttle_free_capacity(shuttle);
    if (room >= 0) {
        // Fifty tries, not fifty items: a type out of stock or too bulky wastes its try. With room
        // for 10, a unit of volume 4 leaves 6 for the later tries.
        for (int i = 0; i < kGrabs; ++i) {
            const int type = static_cast<int>(rand_float(kLastGrabbedItem));
            const int volume = item_volume(type);
            if (ps.item_count(type) <= 0 || volume > room) continue;
            ps.add_item(type, -1);
            ++ps.sc[shuttle].cargo[type];
            room -= volume;
        }
    }
    seam_launch_sc(shuttle);
    if (ps.sc[shuttle].state != kBayOut) return 0;
    ps.sc[shuttle].state = kBayStolen;
    return static_cast<int16_t>(1 + shuttle);
}

}  // namespace

int16_t player_state::escapes_update() {
    int16_t result = 0;
    for (int i = kFirstVisitor; i <= kLastVisitor; ++i) {
        PERSON_CLASS* p = crew_member(i);
        if (!p->is_active() || !p->get_location() || p->get_duty() != kDutyEscaped) continue;
        const int16_t c = p->current_compartment();
        int16_t stolen = 0;
        if (c >= kFighterCabin0 && c < kFighterCabin0 + kBayCraft) {
            stolen = steal_fighter(*this, c - kFighterCabin0);
        } else if (c >= kShuttleCabin0 && c < kShuttleCabin0 + kBayCraft) {
            stolen = steal_shuttle(*this, c - kShuttleCabin0);
        } else {
            // Two separate one-in-ten draws; when both succeed, the fighter cabin wins because the
            // second head_to replaces the first target.
            if (static_cast<int>(rand_float(10)) == 0) p->head_to(static_cast<int16_t>(kShuttleCabin0 + game::rand() % 16));
            if (static_cast<int>(rand_float(10)) == 0) p->head_to(static_cast<int16_t>(kFighterCabin0 + game::rand() % 16));
        }
        // A later theft in the same call still marks its craft as stolen, but is neither returned
        // nor announced.
        if (!stolen || result) continue;
        result = stolen;
        if (crew_duty(kCombatOfficer) == kDutyOnStation) comms_add(kCombatOfficer, 307);
        if (crew_duty(kTacticalOfficer) == kDutyOnStation) comms_add(kTacticalOfficer, 269);
    }
    return result;
}
