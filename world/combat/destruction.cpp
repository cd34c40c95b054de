// Destruction: crediting the killer, the explosion (break-up, blast, sound),
// the player's lost craft, pilots and escape pods, and what the destroyed
// object launched; and vanishing without destruction.
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/game_sound.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/combat/kill_scoring.h"
#include "world/random.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

using namespace combat;

namespace {

constexpr uint32_t kPlacedDestroyedMark = 0x02;
constexpr uint32_t kPlacedPresentMark = 0x80;
// As a signed byte this is -127, so an exploding object has a negative status.
constexpr int8_t kStatusExploding = static_cast<int8_t>(0x81);
constexpr int16_t kBayLost = 4;
// Thirty hours of game time.
constexpr int32_t kBayResupplyMinutes = 1800;

void release_group_entry(object_head* o) {
    if (placed_object* p = o->group_entry) {
        // The entry outlives the object: it is marked destroyed, no longer present, and its
        // pointer is cleared so that nothing reaches the object through it. Flags 0x80 become
        // 0x02.
        p->flags = (p->flags | kPlacedDestroyedMark) & ~kPlacedPresentMark;
        p->object = nullptr;
    }
}

// Break-up opacity by category: the first match counts.
float break_up_opacity(int16_t category) {
    static const struct {
        int16_t category;
        float opacity;
    } rows[] = {{26, 0.1f}, {25, 0.1f}, {2, 0.2f},  {3, 0.2f},  {24, 0.2f},  {23, 0.3f},  {21, 0.2f},
                {18, 0.5f}, {11, 0.3f}, {14, 0.5f}, {27, 0.5f}, {28, 0.5f},  {17, 0.2f},  {32, 0.3f},
                {33, 0.5f}, {15, 0.5f}, {19, 0.65f}, {22, 0.65f}, {20, 0.65f}};
    for (const auto& r : rows)
        if (r.category == category) return r.opacity;
    // Categories without a row return a negative value, which tells the break-up to leave the
    // opacity as it is.
    return -1.0f;
}

void play_at(const char* file, dynamic* at) { sound_play(file, nullptr, at, 0.0f, 1.0f, 0.0f); }

// Credit and the player's hearing of a kill.
void credit_kill(object_head* o, dynamic* killer) {
    if (is_full(killer)) {
        const int slot = killer->craft_slot;
        player_ship* ship = ship_of(killer);
        bool credited = false;
        // Slots 1 to 16 are the fighters, and only one in flight state 1 earns its pilot a kill.
        if (slot >= 1 && slot <= 16 && ship && ship->flight_state == 1) {
            if (!on_surface(killer)) seam_pilot_radio_message(slot, "PILOT_KILL");
            const int pilot = seam_fc_pilot_aboard(slot - 1);
            // Pilots 0 to 7 are crew records 9 to 16. The value 255, no pilot, also gets a number
            // here, but the test below rejects it before any record is read.
            const int crew = pilot == 253 ? 0 : pilot + 9;  // the commander, or pilots 0-7
            if (pilot != 255 && seam_crew_health(crew) > 0) {
                seam_crew_add_kill(crew);
                credited = true;
            }
        }
        if (is_flown(killer) && ship && ship->is_on_foot) {
            seam_crew_add_kill(-1);
            credited = true;
        }
        // The player's total rises once per kill, even when both branches above gave credit.
        if (credited) seam_player_add_kill();
        if (is_flown(killer) && ship && (ship->is_carrier || ship->is_fighter)) voice_queue("MOTHER11.WAV", 10000);
    }
    if (is_full(o)) {
        dynamic* d = static_cast<dynamic*>(o);
        // Destroyed weapons are not announced.
        if (!(d->class_record->flags & kClassWeapon)) {
            int n = std::snprintf(relay_text, sizeof relay_text, "%s %s", label_of(d), msgtree_lookup("DESTROYED"));
            // snprintf returns the length it wanted, not what fitted, so the killer's name is
            // appended only if the first part left room.
            if (killer && n > 0 && n < static_cast<int>(sizeof relay_text))
                std::snprintf(relay_text + n, sizeof relay_text - n, " %s %s", msgtree_lookup("BY"), label_of(killer));
            seam_probe_relay_message(d->region, relay_text);
        }
    }
    if (debug_log) debug_log_printf("%s destroyed\n", label_of(o));
}

// Blast of a grenade, a kind-11 weapon or a mine on the objects around it.
void blast(dynamic& o) {
    const dynamic_class& c = *o.class_record;
    const double range = c.weapon_range;
    const double damage = c.damage;
    if (range == 0 || damage <= 0 || !o.region) return;
    // Inside this distance a target takes the full damage; beyond it the hit is damage / d². With
    // range 50 and damage 100 the full hit reaches 5 units, a target at 8 units gets 1.56, and one
    // at 11 gets 0.83, which is dropped as less than 1.
    const double full_range = range / std::sqrt(damage);
    // Targets are gathered first, so the walk along the region's list is over before any hit can
    // change that list.
    std::vector<dynamic*> around;
    for (dynamic* q = o.region->objects; q; q = q->next_dynamic())
        if (q != &o && is_active(q)) around.push_back(q);
    for (dynamic* q : around) {
        const vec3d delta = vec3d_sub(q->position, o.position);
        const double d = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
        if (d > range) continue;
        double hit = damage;
        if (d > full_range) {
            hit = damage / (d * d);
            if (q->item_mgr) {
                // Posture helps only outside the full-damage distance: crouching halves the hit
                // and lying prone cuts it to an eighth. The 1.56 above becomes 0.78 for a crouched
                // person and is dropped.
                const int posture = seam_gear_action_state(q->item_mgr);
                if (posture == 1) hit *= 0.5;
                else if (posture == 2) hit *= 0.125;
            }
            if (hit < 1.0) continue;
        }
        if (!seam_has_clear_shot(&o, q)) continue;
        // The hit is credited to whoever launched the weapon, not to the weapon itself, and its
        // fraction is cut off: 1.56 lands as 1.
        q->take_hit(static_cast<int32_t>(hit), o.launcher, "explosion", false, false);
    }
}

void explosion_sound(dynamic& o) {
    char name[32];
    if (o.is_guided_weapon()) {
        play_at("explode_missile.wav", &o);
        return;
    }
    // The draw picks variant 0 to 5; explode_planet6.wav is outside it and is played for kind-11
    // weapons.
    std::snprintf(name, sizeof name, on_surface(&o) ? "explode_planet%d.wav" : "explode_space%d.wav",
                  game::rand() % 6);
    play_at(name, &o);
}

// The model breaks up, the object sounds and its blast lands.
void start_explosion(dynamic& o) {
    const dynamic_class& c = *o.class_record;
    seam_contrails_off(&o);
    o.status = kStatusExploding;
    // A person has no break-up: the body is merely stopped where it is.
    if (o.is_person()) {
        o.speed = 0.0f;
        o.head_float = 0.0f;
        o.velocity = vec3d();
    } else {
        float gravity = 0.0f;
        // Gravity is 9.8 where surface bit 0x02 is set, 1.6 on any other surface and 0 in space.
        if (o.region && o.region->surface) gravity = (o.region->surface & 0x02) ? 9.8f : 1.6f;
        seam_break_up_start(&o, gravity, break_up_opacity(c.category));
    }
    const bool kind11 = c.is_weapon_kind11();
    const bool grenade = c.is_grenade();
    if (kind11) play_at("explode_planet6.wav", &o);
    if (grenade) play_at("grenade_frag_explode1.wav", &o);
    // Grenades, kind-11 weapons and mines hurt what is around them; everything else only makes a
    // sound.
    if (grenade || kind11 || c.is_mine()) blast(o);
    else explosion_sound(o);
}

void release_towing(dynamic& o) {
    refer(&o, o.tow_partner, nullptr);
    // The holder is reached through held_by, so its link has to be cleared before held_by is
    // dropped. It is left alone if it already tows something else.
    if (o.held_by && o.held_by->tow_partner == &o) refer(o.held_by, o.held_by->tow_partner, nullptr);
    refer(&o, o.held_by, nullptr);
}

void log_destroyed(dynamic& o, dynamic* killer, const char* reason) {
    if (!debug_log) return;
    if (killer && reason) debug_log_printf("%s destroyed by %s (%s)\n", label_of(&o), label_of(killer), reason);
    else if (killer) debug_log_printf("%s destroyed by %s\n", label_of(&o), label_of(killer));
    else if (reason) debug_log_printf("%s destroyed by %s\n", label_of(&o), reason);
    else debug_log_printf("%s destroyed by nothing\n", label_of(&o));
}

void lose_and_watch(dynamic& o, player_ship& ship, craft_kind kind, int bay) {
    seam_clear_slot_waypoints(&o);
    o.velocity = vec3d();
    seam_lose_craft(kind, bay);
    // State 0 takes the slot out of play; the loss camera starts only for the craft the player is
    // flying.
    ship.flight_state = 0;
    if (is_flown(&o)) {
        seam_watch_object(&o);
        seam_start_loss_camera(1);
    }
}

// The player's craft lost: bay records, cameras. Returns the flag byte, which
// a fighter whose pilot had bailed out loses.
int lose_player_craft(dynamic& o, int flag) {
    player_ship* ship = ship_of(&o);
    if (!ship) return flag;
    const int slot = o.craft_slot;
    const uint8_t state = ship->flight_state;
    // Each craft kind owns 16 slots, and the slot less the first of its range is the bay: slot 35
    // is vehicle bay 2, slot 17 shuttle bay 0.
    if (slot >= 33 && slot <= 48 && state == 1) {
        lose_and_watch(o, *ship, craft_kind::vehicle, slot - 33);
    } else if (slot >= 17 && slot <= 32 && (state == 1 || state == 5)) {
        lose_and_watch(o, *ship, craft_kind::shuttle, slot - 17);
    } else if (slot >= 1 && slot <= 16) {
        // A fighter lost in flight is only stopped here. Its state stays unchanged because
        // fighter_lost reads it later to choose between bail-out and write-off.
        if (state == 1 || state == 5) {
            seam_clear_slot_waypoints(&o);
            o.velocity = vec3d();
        } else if (state == 2) {
            seam_fc_crew_lost(slot - 1);
            // State 2 means the pilot has already bailed out, so clearing the flag keeps a second
            // pod from being ejected.
            flag = 0;
        }
    }
    return flag;
}

// A player fighter after its loss: bailed out in a pod, or written off.
void fighter_lost(dynamic& o, dynamic* pod, int flag) {
    player_ship* ship = ship_of(&o);
    if (!ship) return;
    const int slot = o.craft_slot;
    seam_clear_slot_waypoints(&o);
    if (ship->flight_state == 1 || ship->flight_state == 5) {
        ship->loss_words[0] = ship->loss_words[1] = 0;
        // Bailing out needs both a pod that was really ejected and a flag that lose_player_craft
        // left set.
        if (pod && flag) {
            ship->flight_state = 2;
            seam_fc_shot_down(slot - 1);
            seam_pilot_radio_message(slot, "PILOT_BAILOUT");
            // Unless the player commands a capital ship, the crew counts as lost at once, even
            // though the pod exists.
            if (seam_player_asset_kind() != 1) seam_fc_crew_lost(slot - 1);
            // The fighter's record becomes the pilot's pod.
            ship->group = seam_group_find_or_load("EJECTED_PILOT1.3D");
            dynamic::swap_contents(&o, pod);
            // From here on o is the pod, so the launcher, tactic and order set below are the
            // pilot's. On a surface it gets its own tactic and order; in space it is sent home to
            // the carrier.
            refer(&o, o.launcher, &player_ships[kSlotCarrier]);
            ship->autopilot = 3;
            if (on_surface(&o)) {
                o.ai_tactic = 15;
                o.ai_order = 29;
            } else {
                seam_send_home(&o);
            }
        } else {
            // The bay record is written off only in career 0, but the slot is emptied in every
            // career.
            if (seam_player_career() == 0) seam_lose_craft(craft_kind::fighter, slot - 1);
            ship->flight_state = 0;
            if (is_flown(&o)) {
                seam_watch_object(&o);
                seam_start_loss_camera(1);
            }
        }
    } else if (ship->flight_state == 2) {
        seam_fc_crew_lost(slot - 1);
        ship->flight_state = 0;
    }
}

// The launcher's bay entry that held the object waits for resupply.
void free_launcher_bay(dynamic& o) {
    // Only a full launcher with bays is searched, and the search ends at the first bay holding the
    // object. Destroyed at minute 500, the craft is ready again at minute 2300.
    dynamic* l = o.launcher;
    if (!l || !is_full(l) || !l->bays) return;
    for (int b = 0; b < l->bay_count; ++b) {
        launch_bay& bay = l->bays[b];
        if (bay.craft != &o) continue;
        refer(l, bay.craft, nullptr);
        bay.state = kBayLost;
        bay.ready_minute = game_minute_count + kBayResupplyMinutes;
        if (debug_log)
            debug_log_printf("%s fighter %d destroyed (resupply in %d minutes)\n", label_of(l), b, kBayResupplyMinutes);
        return;
    }
}

// What the object launched and still calls home finds another home.
void rehome_launched(dynamic& o) {
    for (int b = 0; o.bays && b < o.bay_count; ++b) {
        dynamic* craft = o.bays[b].craft;
        // Craft that have since been given another launcher keep it.
        if (!craft || craft->launcher != &o) continue;
        if (!craft->is_person()) {
            // Craft pass up the chain to the destroyed object's own launcher, and have none if it
            // had none.
            refer(craft, craft->launcher, o.launcher);
        } else if (o.class_record->respawn_time != 0) {
            seam_send_home(craft);
        } else {
            // Without a respawn time, a person takes over that launcher only when it is in the
            // same region as the destroyed object; otherwise the link is cleared.
            refer(craft, craft->launcher, o.launcher && o.launcher->region == o.region ? o.launcher.get() : nullptr);
        }
    }
}

}  // namespace

void dynamic::destroy(dynamic* killer, int flag, const char* reason) {
    // Only an active object can be destroyed. Once start_explosion has changed the status, a
    // repeated call, say from a second hit or from another blast, ends here without a second
    // credit.
    if (status != kStatusActive) return;
    release_group_entry(this);
    const dynamic_class* c = class_of(this);
    if (!(c && c->is_person())) seam_model_reset_base(this);
    // Projectiles earn no kill, and only full objects go on to explode.
    if (!(flags & kDynProjectile)) credit_kill(this, killer);
    if (flags & kDynFull) explode(killer, flag, reason);
}

void dynamic::explode(dynamic* killer, int flag, const char* reason) {
    // The session is told first, before the early return for naval objects, so it also hears of a
    // ship that only begins to list.
    seam_mp_broadcast_destroy(this, killer, 1);
    // A naval object not yet in movement state 12 starts listing instead of exploding. Only a call
    // made in state 12 reaches the steps below.
    if (is_naval() && movement_state != 12) {
        start_listing();
        return;
    }
    // Contacts are copied first because destroying them may change the list being walked. They get
    // flag 0, so none of them ejects a pod.
    std::vector<dynamic*> carried;
    for (contact_node* n = contacts; n; n = n->next)
        if (n->object) carried.push_back(n->object);
    for (dynamic* q : carried) q->destroy(killer, 0, "Support was Destroyed");
    const dynamic_class& c = *class_record;
    if (c.is_grenade()) placement.axes = mat3{}, placement.changed = 0;
    if (group && model) start_explosion(*this);
    release_towing(*this);
    score_kill(this, killer);
    log_destroyed(*this, killer, reason);
    seam_script_fire_destroyed(this, killer);
    seam_script_fire_depart(this);
    if (cloak_state != 0) {
        // The state must be read before cloak_clear; state 2 also needs the radar marks rebuilt.
        if (cloak_state == 2) seam_radar_mark_rebuild();
        cloak_clear();
    }
    if (crew_index >= 0) {
        seam_kill_crew(crew_index);
        seam_crew_waypoint_clear(crew_index);
        if (is_flown(this)) {
            seam_watch_object(this);
            seam_start_loss_camera(2);
        }
    }
    // Has to run before the ejection below, since it can withdraw the flag that allows a pod.
    if (is_player()) flag = lose_player_craft(*this, flag);

    dynamic* pod = nullptr;
    // A multiplayer client ejects no pod of its own, nor does a machine without a local player.
    // The pod then stays null and fighter_lost writes the fighter off.
    if (flag && !mp_client && local_player) pod = combat::eject(*this);
    if (craft_slot >= 1 && craft_slot <= 16) fighter_lost(*this, pod, flag);
    // Losing the carrier closes the tactical screen, if a region is being viewed, and starts the
    // death camera.
    if (craft_slot == kSlotCarrier) {
        seam_clear_slot_waypoints(this);
        if (viewed_region) seam_tacops_close();
        seam_start_death_camera();
    }
    // The launcher's bay is released before the object's own craft are handed on.
    free_launcher_bay(*this);
    rehome_launched(*this);
    if (ai_order != kOrderStandardOrbit) seam_pass_wing_lead(this);
    if (debug_log) debug_log_printf("%s exploded\n", label_of(this));
}

// Removes the object without killer, credit, explosion or blast. Scripts hear only of a departure,
// not of a destruction, and a crew member loses the waypoint but is not killed.
void dynamic::vanish() {
    seam_mp_broadcast_destroy(this, nullptr, 0);
    release_group_entry(this);
    seam_contrails_off(this);
    if (debug_log && debug_level > 1) debug_log_printf("%s vanished\n", label_of(this));
    if (has_script_id()) seam_script_fire_depart(this);
    ai_tactic = 14;
    status = kStatusGone;
    lifetime = -1;
    // Only craft in flight state 5 are written off here; the slot ranges and bay numbers are those
    // of lose_player_craft.
    if (player_ship* ship = ship_of(this); ship && ship->flight_state == 5) {
        const int slot = craft_slot;
        if (slot >= 1 && slot <= 16) seam_lose_craft(craft_kind::fighter, slot - 1);
        else if (slot >= 17 && slot <= 32) seam_lose_craft(craft_kind::shuttle, slot - 17);
        else if (slot >= 33 && slot <= 48) seam_lose_craft(craft_kind::vehicle, slot - 33);
        if (slot >= 1 && slot <= 48) ship->flight_state = 0;
    }
    // Deployed drones are found by pointer in the carrier's 16 slots. The record is marked lost
    // and the slot cleared, so it does not keep pointing at the vanished object.
    for (int i = 0; i < 16; ++i)
        if (player_ships[kSlotCarrier].drone_slots[i] == this) {
            seam_drone_lost(i);
            player_ships[kSlotCarrier].drone_slots[i] = nullptr;
        }
    if (crew_index >= 0) seam_crew_waypoint_clear(crew_index);
}
