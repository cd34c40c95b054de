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

void clear_if(projectile* holder, held_ref& field, const void* object) {
    if (field == object) refer(holder, field, nullptr);
}

void forget_in(dynamic* q, dynamic* o, bool forget, bool respawns) {
    for (alliance_node** link = &q->alliances; *link;) {
        if ((*link)->other == o) {
            alliance_node* dead = *link;
            *link = dead->next;
            refer(q, dead->other, nullptr);
            delete dead;
        } else {
            link = &(*link)->next;
        }
    }
    for (int i = 0; q->tracked && i < q->max_tracked; ++i) clear_if(q, q->tracked[i], o);
    clear_if(q, q->order_target, o);
    if (q->target == o) {
        q->set_target(nullptr);
        if (q == player_craft) player_craft->target = nullptr;
    }
    if (!forget) return;
    clear_if(q, q->source, o);
    clear_if(q, q->leader, o);
    clear_if(q, q->defended, o);
    // A home that will come back stays the home of its persons.
    if (!respawns || !(q->class_record && q->class_record->is_person())) clear_if(q, q->launcher, o);
    clear_if(q, q->tow_partner, o);
    clear_if(q, q->held_by, o);
    clear_if(q, q->tow_destination, o);
    clear_if(q, q->dock_target, o);
    for (held_ref& link : q->links) clear_if(q, link, o);
    for (int b = 0; q->bays && b < q->bay_count; ++b) {
        launch_bay& bay = q->bays[b];
        if (bay.craft != o) continue;
        refer(q, bay.craft, nullptr);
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
        for (int i = 0; i < q->class_record->turret_count; ++i) clear_if(q, q->turret_slots[i].target, o);
    for (contact_node* c = q->contacts; c; c = c->next) clear_if(q, c->object, o);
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

// The place of a loaded region in the walk of the loaded regions (-1: not loaded).
int loaded_rank(const region* r) {
    int rank = 0;
    for (const region* lr = loaded_regions; lr; lr = lr->next_loaded, ++rank)
        if (lr == r) return rank;
    return -1;
}

struct walk_place {
    int rank;
    int64_t place;
    dynamic* q;
};

// Those of the walk over the loaded regions' lists that may refer to o, in
// the order of that walk: the shots (whose launcher it may be) and the objects.
void referrers_in_walk(const void* o, std::vector<projectile*>& shots, std::vector<walk_place>& objects) {
    static thread_local std::vector<projectile*> filed;
    referrers_of(o, filed);
    shots.clear();
    objects.clear();
    for (projectile* h : filed) {
        if (!h->full_record) {
            if (h->shot_listed_in && loaded_rank(h->shot_listed_in) >= 0) shots.push_back(h);
            continue;
        }
        dynamic* q = static_cast<dynamic*>(h);
        if (!q->listed_in) continue;
        const int rank = loaded_rank(q->listed_in);
        if (rank >= 0) objects.push_back({rank, q->list_place, q});
    }
    std::sort(objects.begin(), objects.end(), [](const walk_place& a, const walk_place& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.place < b.place;
    });
}

void forget_by_walk(dynamic* o, int forget, bool respawns) {
    for (region* lr = loaded_regions; lr; lr = lr->next_loaded) {
        for (object_head* s = lr->projectiles; s; s = s->next) {
            projectile* shot = static_cast<projectile*>(s);
            if (shot->launcher == o) refer(shot, shot->launcher, nullptr);
        }
        for (dynamic* q = lr->objects; q; q = q->next_dynamic()) {
            forget_in(q, o, forget != 0, respawns);
            forget_in_mounts_and_contacts(q, o);
        }
    }
}

void forget_by_index(dynamic* o, int forget, bool respawns) {
    static thread_local std::vector<projectile*> shots;
    static thread_local std::vector<walk_place> objects;
    referrers_in_walk(o, shots, objects);
    for (projectile* shot : shots)
        if (shot->launcher == o) refer(shot, shot->launcher, nullptr);
    for (const walk_place& w : objects) {
        forget_in(w.q, o, forget != 0, respawns);
        forget_in_mounts_and_contacts(w.q, o);
    }
}

}  // namespace

bool forget_by_walking = false;

void dyn_detach_region(dynamic* o, int forget) {
    forget_outside_lists(o, forget);
    const bool respawns = will_respawn(o);
    if (forget_by_walking) forget_by_walk(o, forget, respawns);
    else forget_by_index(o, forget, respawns);
    if (o->flags & kDynFull) events_remove_for(&event_queue, o);
}

void dyn_detach_all(const std::vector<dynamic*>& departing, int forget) {
    if (departing.empty()) return;
    std::vector<bool> respawns;
    for (dynamic* o : departing) {
        forget_outside_lists(o, forget);
        respawns.push_back(will_respawn(o));
    }
    // Forgetting only drops references, so each object is forgotten by those
    // that name it alone, in the order of the walk, as a walk for each would.
    for (size_t k = 0; k < departing.size(); ++k) {
        dynamic* o = departing[k];
        if (forget_by_walking) forget_by_walk(o, forget, respawns[k]);
        else forget_by_index(o, forget, respawns[k]);
        if (o->flags & kDynFull) events_remove_for(&event_queue, o);
    }
}
