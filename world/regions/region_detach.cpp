// dyn_detach_region: every reference the world keeps to an object that leaves
// its region is dropped, so nothing points at a freed or moved object.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/game_sound.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/timed_events.h"
#include "shell/game_clocks.h"

namespace {

inline constexpr int16_t kBayLost = 4;
inline constexpr int32_t kBayResupplyMinutes = 1800;

bool will_respawn(const dynamic* o) {
    if (!(o->flags & kDynFull) || !o->class_record || o->class_record->respawn_time == 0) return false;
    const placed_object* p = o->group_entry;
    return !p || !(p->flags & (kPlacedDestroyed | kPlacedPresent));
}

template <typename T>
void clear_if(T*& field, const void* object) {
    if (field == object) field = nullptr;
}

void forget_in(dynamic* q, dynamic* o, bool forget, bool respawns) {
    for (alliance_node** link = &q->alliances; *link;) {
        if ((*link)->other == o) {
            alliance_node* dead = *link;
            *link = dead->next;
            delete dead;
        } else {
            link = &(*link)->next;
        }
    }
    for (int i = 0; q->tracked && i < q->max_tracked; ++i) clear_if(q->tracked[i], o);
    clear_if(q->order_target, o);
    if (q->target == o) {
        q->set_target(nullptr);
        if (q == player_craft) player_craft->target = nullptr;
    }
    if (!forget) return;
    clear_if(q->source, o);
    clear_if(q->leader, o);
    clear_if(q->defended, o);
    // A home that will come back stays the home of its persons.
    if (!respawns || !(q->class_record && q->class_record->is_person())) clear_if(q->launcher, o);
    clear_if(q->tow_partner, o);
    clear_if(q->held_by, o);
    clear_if(q->tow_destination, o);
    clear_if(q->dock_target, o);
    for (dynamic*& link : q->links) clear_if(link, o);
    for (int b = 0; q->bays && b < q->bay_count; ++b) {
        launch_bay& bay = q->bays[b];
        if (bay.craft != o) continue;
        bay.craft = nullptr;
        bay.state = kBayLost;
        bay.ready_minute = game_minute_count + kBayResupplyMinutes;
        const char* label = seam_object_label(q);
        debug_log_printf("%s fighter %d destroyed (resupply in %d minutes)\n", label ? label : "", b,
                         kBayResupplyMinutes);
    }
}

// Turret targets and contacts are dropped whether or not the object is forgotten.
void forget_in_mounts_and_contacts(dynamic* q, const dynamic* o) {
    if (q->turret_slots && q->class_record)
        for (int i = 0; i < q->class_record->turret_count; ++i) clear_if(q->turret_slots[i].target, o);
    for (contact_node* c = q->contacts; c; c = c->next) clear_if(c->object, o);
}

// The pilot's own selection (record 0) keeps its weapon and loses the lock;
// the carrier's further groups are cleared.
void forget_in_weapon_selection(player_ship& ship, const dynamic* o) {
    if (!ship.launch_records) return;
    const int slot = static_cast<int>(&ship - player_ships);
    for (int i = 0; i < launch_record_count(slot); ++i) {
        uint8_t* record = ship.launch_records + i * kLaunchRecordSize;
        if (launch_record_target(record) != o) continue;
        if (i == 0) {
            launch_record_set_target(record, nullptr);
            launch_record_state(record) = 0;
        } else {
            seam_radar_mark_rebuild();
            launch_record_clear(record);
        }
    }
}

// What the world keeps of an object outside the lists of objects and shots.
void forget_outside_lists(dynamic* o, int forget) {
    sound_forget_source(o);
    seam_forget_object(o, forget != 0);
    region* r = o->region;
    if (forget && r) {
        for (placed_object* p = r->placed_objects; p; p = p->link) {
            if (p->object != o) continue;
            if (p->flags & kPlacedDestroyed) p->object = nullptr;
            p->flags = (p->flags | kPlacedGone) & ~kPlacedPresent;
        }
    }
    for (player_ship& ship : player_ships) {
        clear_if(ship.target, o);
        clear_if(ship.designated_target, o);
        forget_in_weapon_selection(ship, o);
    }
    // Only the carrier deploys drones, and an active drone stays deployed.
    if (o->status != kStatusActive)
        for (dynamic*& drone : player_ships[kSlotCarrier].drone_slots) clear_if(drone, o);
}

// The departing objects, looked up by address: a bitmap of address hashes
// turns most other addresses away before the sorted list is searched.
class departing_set {
public:
    explicit departing_set(const std::vector<dynamic*>& objects) : sorted_(objects.begin(), objects.end()) {
        std::sort(sorted_.begin(), sorted_.end());
        for (const void* p : sorted_) bits_[bit(p) / 64] |= uint64_t{1} << (bit(p) % 64);
    }
    bool holds(const void* p) const {
        if (!p || !(bits_[bit(p) / 64] >> (bit(p) % 64) & 1)) return false;
        return std::binary_search(sorted_.begin(), sorted_.end(), p);
    }

private:
    static size_t bit(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 52; }
    std::vector<const void*> sorted_;
    uint64_t bits_[4096 / 64] = {};
};

// Whether q holds any reference `forget_in` or `forget_in_mounts_and_contacts` may drop.
bool refers_to_any(const dynamic* q, const departing_set& gone) {
    for (const alliance_node* a = q->alliances; a; a = a->next)
        if (gone.holds(a->other)) return true;
    for (int i = 0; q->tracked && i < q->max_tracked; ++i)
        if (gone.holds(q->tracked[i])) return true;
    for (const void* p : {static_cast<const void*>(q->order_target), static_cast<const void*>(q->target),
                          static_cast<const void*>(q->source), static_cast<const void*>(q->leader),
                          static_cast<const void*>(q->defended), static_cast<const void*>(q->launcher),
                          static_cast<const void*>(q->tow_partner), static_cast<const void*>(q->held_by),
                          static_cast<const void*>(q->tow_destination), static_cast<const void*>(q->dock_target)})
        if (gone.holds(p)) return true;
    for (const dynamic* link : q->links)
        if (gone.holds(link)) return true;
    for (int b = 0; q->bays && b < q->bay_count; ++b)
        if (gone.holds(q->bays[b].craft)) return true;
    if (q->turret_slots && q->class_record)
        for (int i = 0; i < q->class_record->turret_count; ++i)
            if (gone.holds(q->turret_slots[i].target)) return true;
    for (const contact_node* c = q->contacts; c; c = c->next)
        if (gone.holds(c->object)) return true;
    return false;
}

}  // namespace

void dyn_detach_region(dynamic* o, int forget) {
    forget_outside_lists(o, forget);
    const bool respawns = will_respawn(o);
    for (region* lr = loaded_regions; lr; lr = lr->next_loaded) {
        for (object_head* s = lr->projectiles; s; s = s->next) clear_if(static_cast<projectile*>(s)->launcher, o);
        for (dynamic* q = lr->objects; q; q = q->next_dynamic()) {
            forget_in(q, o, forget != 0, respawns);
            forget_in_mounts_and_contacts(q, o);
        }
    }
    if (o->flags & kDynFull) events_remove_for(&event_queue, o);
}

void dyn_detach_all(const std::vector<dynamic*>& departing, int forget) {
    if (departing.empty()) return;
    std::vector<bool> respawns;
    for (dynamic* o : departing) {
        forget_outside_lists(o, forget);
        respawns.push_back(will_respawn(o));
    }
    // One walk finds whoever refers to any of them; forgetting only drops
    // references, so each object is then forgotten by those alone, in the
    // order of the walk, as a walk for each would forget it.
    const departing_set gone(departing);
    std::vector<dynamic*> referring;
    for (region* lr = loaded_regions; lr; lr = lr->next_loaded) {
        for (object_head* s = lr->projectiles; s; s = s->next) {
            projectile* shot = static_cast<projectile*>(s);
            if (gone.holds(shot->launcher)) shot->launcher = nullptr;
        }
        for (dynamic* q = lr->objects; q; q = q->next_dynamic())
            if (refers_to_any(q, gone)) referring.push_back(q);
    }
    for (size_t k = 0; k < departing.size(); ++k) {
        dynamic* o = departing[k];
        for (dynamic* q : referring) {
            forget_in(q, o, forget != 0, respawns[k]);
            forget_in_mounts_and_contacts(q, o);
        }
        if (o->flags & kDynFull) events_remove_for(&event_queue, o);
    }
}
