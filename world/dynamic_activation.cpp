// Taking objects out of play and back, dropping a cloaked object from
// everybody's sights, and disabling. The world keeps plain pointers to
// dynamics in many places; these are the complete lists of what is cleaned.
#include <algorithm>
#include <climits>
#include <vector>

#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/posture_codes.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

constexpr uint8_t kStateFiringBits = 0x04 | 0x08;

template <typename T>
void clear_if(T*& field, const void* object) {
    if (field == object) field = nullptr;
}

void clear_if(dynamic* holder, held_ref& field, const void* object) {
    if (field == object) refer(holder, field, nullptr);
}

const char* label_of(const dynamic* d) {
    const char* label = seam_object_label(d);
    return label ? label : "";
}

void free_alliances_naming(dynamic* holder, const dynamic* o) {
    for (alliance_node** link = &holder->alliances; *link;) {
        if ((*link)->other == o) {
            alliance_node* dead = *link;
            *link = dead->next;
            refer(holder, dead->other, nullptr);
            delete dead;
        } else {
            link = &(*link)->next;
        }
    }
}

void clear_tracked(dynamic* holder, const dynamic* o) {
    for (int i = 0; holder->tracked && i < holder->max_tracked; ++i) clear_if(holder, holder->tracked[i], o);
}

// A holder whose current target goes loses it; the player's craft also
// forgets it as its own target.
void drop_target(dynamic* holder, const dynamic* o) {
    if (holder->target != o) return;
    holder->set_target(nullptr);
    if (holder == player_craft) player_craft->target = nullptr;
}

void clear_weapon_targets(dynamic* holder, const dynamic* o) {
    const dynamic_class* c = holder->class_record;
    if (!c) return;
    for (int i = 0; holder->turret_slots && i < c->turret_count; ++i) clear_if(holder, holder->turret_slots[i].target, o);
    for (int i = 0; holder->tubes && i < c->tube_count; ++i) clear_if(holder->tubes[i].target, o);
}

// Everything an object of a loaded region holds of `o`.
void forget_everywhere(const dynamic* o) {
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        for (dynamic* q = r->objects; q; q = q->next_dynamic()) {
            free_alliances_naming(q, o);
            clear_tracked(q, o);
            clear_if(q, q->order_target, o);
            drop_target(q, o);
            clear_if(q, q->leader, o);
            clear_if(q, q->defended, o);
            clear_if(q, q->tow_partner, o);
            for (int i = 1; i < 5; ++i) clear_if(q, q->links[i], o);  // the next hop is the second
            clear_if(q, q->held_by, o);
            clear_if(q, q->tow_destination, o);
            clear_weapon_targets(q, o);
            for (contact_node* c = q->contacts; c; c = c->next) clear_if(q, c->object, o);
        }
    }
}

void forget_in_player_ships(const dynamic* o, bool drones) {
    for (player_ship& ship : player_ships) {
        clear_if(&ship, ship.launcher, o);  // the craft's home
        if (drones)
            for (dynamic*& drone : ship.drone_slots) clear_if(drone, o);
    }
}

}  // namespace

void dynamic::deactivate() {
    if (respawn_timer != 0) {
        debug_log_printf("deactivate vanishing %s\n", label_of(this));
        seam_vanish(this);
        return;
    }
    debug_log_printf("deactivate hiding %s\n", label_of(this));
    respawn_timer = INT32_MAX;
    status = kStatusHidden;
    seam_deactivate_forget(this);
    forget_in_player_ships(this, true);
    forget_everywhere(this);
}

void dynamic::activate() {
    if (respawn_timer == 0) return;
    debug_log_printf("activate %s\n", label_of(this));
    respawn_timer = 1;  // the next update restores it at full strength
}

void dynamic::lose_contact() {
    seam_lose_contact_forget(this);
    forget_in_player_ships(this, false);
    if (!region) return;
    const auto lose = [this](dynamic* q) {
        clear_tracked(q, this);
        // Guided weapons keep chasing a cloaked target.
        if (!q->is_guided_weapon()) drop_target(q, this);
    };
    if (forget_by_walking) {
        for (dynamic* q = region->objects; q; q = q->next_dynamic()) lose(q);
        return;
    }
    // Only those that track or target it can lose it: the index names them,
    // and they lose it in the order of the region's list.
    static thread_local std::vector<projectile*> filed;
    referrers_of(this, filed);
    std::vector<dynamic*> holders;
    for (projectile* h : filed)
        if (h->full_record && static_cast<dynamic*>(h)->listed_in == region) holders.push_back(static_cast<dynamic*>(h));
    std::sort(holders.begin(), holders.end(), [](const dynamic* a, const dynamic* b) { return a->list_place < b->list_place; });
    for (dynamic* q : holders) lose(q);
}

void dynamic::set_disabled(bool flag) {
    disabled = flag ? 1 : 0;
    const bool person = class_record && class_record->is_person();
    if (!flag) {
        if (person) seam_set_posture(this, kPostureStand);
        return;
    }
    if (person) seam_set_posture(this, kPostureProne);
    state_bits &= static_cast<uint8_t>(~kStateFiringBits);
    set_target(nullptr);
    refer(this, tow_partner, nullptr);
    sos = 0;
    while (alliances) {
        alliance_node* dead = alliances;
        alliances = dead->next;
        refer(this, dead->other, nullptr);
        delete dead;
    }
    for (int i = 0; tracked && i < max_tracked; ++i) refer(this, tracked[i], nullptr);
    const dynamic_class* c = class_record;
    for (int i = 0; c && turret_slots && i < c->turret_count; ++i) refer(this, turret_slots[i].target, nullptr);
    for (int i = 0; c && tubes && i < c->tube_count; ++i) tubes[i].target = nullptr;
}
