// The contact list is a fixed-length array sorted by gap distance and kept by
// insertion with a shift: building it is one walk over the region, and the
// turrets then choose from this short list instead of the region.
#include "ai/contact_reports.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ai/ai.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/seams.h"
#include "motion/collision.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/posture_codes.h"
#include "world/regions/object_grid.h"
#include "world/regions/region.h"
#include "world/regions/region_pass.h"
#include "world/seams.h"

namespace {

constexpr int16_t kCategoryNoContact = 2;
constexpr int16_t kCategoryMarine = 7;
constexpr int16_t kCategoryFighter = 22;
constexpr int16_t kCategoryCruiser = 23;
constexpr int16_t kCategoryCarrier = 24;
constexpr int16_t kCategoryStation = 26;
constexpr uint32_t kClassWeapon = 0x4000;
constexpr uint8_t kStateHidden = 0x20;
constexpr int kLastWingCraftSlot = 16;
constexpr int kBayOut = 1;
constexpr int kLaunchSystemReady = 10;

bool own_record(const dynamic* d, int slot) {
    return slot >= 0 && slot < kPlayerShipCount && d == &player_ships[slot];
}

// The record of one of the player's craft in slots 0-16 (carrier and
// interceptors), or null.
player_ship* wing_craft_record(dynamic* d) {
    const int slot = d->craft_slot;
    if (slot < 0 || slot > kLastWingCraftSlot || !own_record(d, slot)) return nullptr;
    return &player_ships[slot];
}

bool player_wing(const dynamic* d) {
    const int slot = d->craft_slot;
    return (slot >= 0 && slot <= kLastWingCraftSlot) || slot == kSlotOnFoot;
}

int16_t category(const dynamic* d) { return d->class_record ? d->class_record->category : -1; }

bool considered(const dynamic* d, const dynamic* r, bool sees_cloaked) {
    if (r == d || r->status != kStatusActive) return false;
    if (d->structure && r->structure) return false;
    if (category(r) == kCategoryNoContact || seam_client_gear_state2(r)) return false;
    if (r->is_cloaked() && !sees_cloaked) return false;
    if (r->state_bits & kStateHidden) return false;
    if ((r->is_djp() || r->is_supply_platform()) && !d->is_person()) return false;
    return r->held_by == nullptr;
}

// The list is kept in the order of gap, then place in the region's list: an
// entry gives way to one of smaller gap, or of equal gap found earlier in the
// list. A walk of the list finds the objects in that order; a search by
// place gives their places.
struct contact_list {
    dynamic* list[kMaxTrackedContacts];
    double gaps[kMaxTrackedContacts];
    int places[kMaxTrackedContacts];
    int length;

    bool ahead(double g, int place, int at) const { return gaps[at] > g || (gaps[at] == g && places[at] > place); }
    bool full() const { return gaps[length - 1] < kContactGapNone; }
    void insert(dynamic* r, double g, int place) {
        int at = 0;
        while (at < length && !ahead(g, place, at)) ++at;
        if (at == length) return;
        for (int i = length - 1; i > at; --i) {
            list[i] = list[i - 1];
            gaps[i] = gaps[i - 1];
            places[i] = places[i - 1];
        }
        list[at] = r;
        gaps[at] = g;
        places[at] = place;
    }
};

void choose_turret_targets(dynamic* d) {
    const int turrets = d->class_record->turret_count;
    if (!d->turret_slots || turrets <= 0) return;
    for (int i = 0; i < turrets; ++i) {
        for (int n = 0; n < d->max_tracked; ++n) {
            dynamic* e = d->tracked[n];
            if (!e || !seam_turret_can_engage(d, e, i)) continue;
            for (int j = i; j < turrets; ++j) refer(d, d->turret_slots[j].target, e);
            break;
        }
    }
}

// The object keeps no launch hold of its own yet: a mission script cannot stop
// its launches, only a broken launch system does.
bool can_launch(const dynamic* d) {
    return d->class_record->bay_count > 0 && d->bays && d->bay_count > 0 &&
           d->system_condition[2] >= kLaunchSystemReady;
}

bool in_range(const dynamic* d, const dynamic* e) {
    if (!d->is_hostile_to(e, false)) return false;
    const vec3d& a = d->placement.origin;
    const vec3d& b = e->placement.origin;
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) + d->radius + e->radius <= d->class_record->range_high;
}

int bays_out(const dynamic* d, bool persons) {
    int n = 0;
    for (int i = 0; i < d->bay_count; ++i) {
        const launch_bay& b = d->bays[i];
        if (b.state == kBayOut && b.craft && b.craft->is_person() == persons) ++n;
    }
    return n;
}

void take_cover(dynamic* d) {
    if (d->is_in_water() || d->movement_state == kMoveAvoidCollision || d->movement_state == kMoveOnSeabed) return;
    const int in_hand = d->item_mgr ? d->item_mgr->GetItemInHand() : -1;
    if (d->disabled || in_hand == 12 || in_hand == 13 || in_hand == 14) {
        seam_set_posture(d, kPostureProne);
        return;
    }
    if (in_hand < 0) seam_select_best_weapon(d);
    seam_set_posture(d, kPostureCrouch);
}

struct response_force {
    int fighters = 0, cruisers = 0, carriers = 0;
};

// The force a station or carrier sends against one attacker or threat.
response_force force_against(const dynamic* d, const dynamic* e) {
    const bool attacks = e->order_target == d || e->target == d;
    const int16_t own = category(d), theirs = category(e);
    response_force f;
    if (attacks && own == kCategoryStation) {
        if (theirs == kCategoryFighter) f.fighters = 2;
        else if (theirs == kCategoryCruiser) f.fighters = 2, f.cruisers = 1;
        else if (theirs == kCategoryCarrier) f.carriers = 1;
    } else if (own == kCategoryCarrier) {
        if (attacks ? theirs == kCategoryCarrier
                    : theirs == kCategoryCruiser || theirs == kCategoryCarrier || theirs == kCategoryStation)
            f.fighters = 2;
    }
    return f;
}

void answer_threats(dynamic* d, bool craft_near, bool persons_near) {
    if (d->is_person()) take_cover(d);
    if (!can_launch(d)) return;
    if (category(d) == kCategoryStation) {
        if (craft_near) {
            const int out = bays_out(d, false);
            if (out < 2) seam_bays_launch(d, nullptr, kCategoryFighter, 0, 2 - out);
        }
        const int16_t crowded = kRegionLoosePersons | kRegionStationPersons;
        if (persons_near && d->region && !(d->region->flags & crowded)) {
            const int out = bays_out(d, true);
            if (out < 2) seam_bays_launch(d, nullptr, kCategoryMarine, 0, 2 - out);
        }
    }
    for (int n = 0; n < d->max_tracked; ++n) {
        dynamic* e = d->tracked[n];
        if (!e || !in_range(d, e)) continue;
        const response_force f = force_against(d, e);
        if (f.fighters || f.cruisers || f.carriers)
            seam_bays_response_force(d, e, 0, 0, 0, f.fighters, f.cruisers, f.carriers, 0, 0);
    }
}

void wing_report(dynamic* d, bool had_craft_contact) {
    int craft = 0, persons = 0;
    for (int n = 0; d->tracked && n < d->max_tracked; ++n) {
        dynamic* e = d->tracked[n];
        if (!e || !d->is_hostile_to(e, false)) continue;
        ++(e->is_person() ? persons : craft);
    }
    player_ship* own = wing_craft_record(d);
    if (craft == 0 && persons == 0) {
        if (own && own->is_fighter && d->is_search_order()) seam_pilot_radio_message(d->craft_slot, "PILOT_SEARCHING");
        // A quiet sky slows the decisions down.
        d->ai_interval += 2 * d->ai_countdown;
        d->ai_countdown *= 3;
        return;
    }
    if (had_craft_contact || !own) return;
    if (own->is_carrier) {
        if (seam_tactical_officer_skill() < 0) return;
        if (!d->tow_partner) own->shield_setting = static_cast<int16_t>(d->shields_max);
        seam_announce_once(d);
    } else if (own->is_fighter) {
        own->shield_setting = static_cast<int16_t>(d->shields_max);
        seam_announce_once(d);
        seam_pilot_radio_message(d->craft_slot, craft == 1 ? "PILOT_ONE_HOSTILE" : "PILOT_MULTIPLE_HOSTILES");
    }
}

bool hostile_craft_listed(dynamic* d) {
    for (int n = 0; d->tracked && n < d->max_tracked; ++n) {
        dynamic* e = d->tracked[n];
        if (e && !e->is_person() && d->is_hostile_to(e, false)) return true;
    }
    return false;
}

}  // namespace

void assign_turret_targets(dynamic* d) {
    if (!d->class_record || !can_target(d) || (dyn_type_code(d) & 1)) return;
    const int length = d->tracked ? std::min<int>(d->max_tracked, kMaxTrackedContacts) : 0;
    // The list is made aside and then entered, reference by reference.
    contact_list contacts{{}, {}, {}, length};
    for (int n = 0; n < length; ++n) {
        contacts.list[n] = nullptr;
        contacts.gaps[n] = kContactGapNone;
        contacts.places[n] = -1;  // an empty entry gives way to no equal gap
    }
    if (length > 0 && d->region) {
        const bool sees_cloaked = seam_carrier_device_437_ready(d);
        const bool person = d->is_person();
        const vec3d& at = d->position;
        // Whether r at place enters the list.
        const auto consider = [&](dynamic* r, int place) {
            // The distance test comes first and reads only the object's head:
            // once the list is full most objects are too far to enter it.
            const double dx = r->position.x - at.x, dy = r->position.y - at.y, dz = r->position.z - at.z;
            const double d2 = dx * dx + dy * dy + dz * dz;
            const double reach = contacts.gaps[length - 1] + d->radius + r->radius;
            if (contacts.full() && d2 > reach * reach * (1.0 + 1e-9)) return;
            if (!considered(d, r, sees_cloaked)) return;
            const double g = std::max(0.0, std::sqrt(d2) - d->radius - r->radius);
            if (!contacts.ahead(g, place, length - 1)) return;  // could not enter the list
            if (person || can_attack(d, r, g)) contacts.insert(r, g, place);
        };
        object_grid* grid = object_grid_for(d->region);
        if (grid && vec3d_finite(at) && std::isfinite(d->radius)) {
            // Ring by ring outwards from the craft: once the list is full,
            // no farther object can enter it.
            static thread_local std::vector<std::pair<dynamic*, int>> odd;
            grid->odd_objects(odd);
            for (const auto& [r, place] : odd) consider(r, place);
            grid->search(at, HUGE_VAL, [&](dynamic* r, int place) {
                if (std::isfinite(r->radius)) consider(r, place);
                if (!contacts.full()) return HUGE_VAL;
                return (contacts.gaps[length - 1] + d->radius + grid->max_radius()) * (1.0 + 1e-9);
            });
        } else {
            int place = 0;
            for (dynamic* r = d->region->objects; r; r = r->next_dynamic()) consider(r, place++);
        }
    }
    for (int n = 0; n < length; ++n) refer(d, d->tracked[n], contacts.list[n]);
    choose_turret_targets(d);
}

void report_contacts(dynamic* d) {
    if (!d->class_record || (d->class_record->flags & kClassWeapon) || (dyn_type_code(d) & 1)) return;
    const bool had_craft_contact = wing_craft_record(d) && hostile_craft_listed(d);
    assign_turret_targets(d);
    if (player_wing(d)) {
        wing_report(d, had_craft_contact);
    } else if ((can_launch(d) || d->is_person()) && d->tracked) {
        bool craft_near = false, persons_near = false;
        for (int n = 0; n < d->max_tracked && !(craft_near && persons_near); ++n) {
            dynamic* e = d->tracked[n];
            if (!e || !in_range(d, e)) continue;
            (e->is_person() ? persons_near : craft_near) = true;
        }
        if ((craft_near || persons_near) && !mp_client) answer_threats(d, craft_near, persons_near);
    }
    seam_script_detect_contacts(d);
}
