// Hits and damage: who gets the credit, the split between shields, hull and
// systems, and what damage makes an object do (break off, announce the
// attack, become disabled, call for help, die).
#include "world/combat/hits.h"

#include <algorithm>
#include <cstdio>

#include "audio/game_sound.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/random.h"
#include "world/seams.h"

namespace combat {
// One shared buffer for the attack messages, overwritten by each new announcement. Text longer
// than 511 characters is cut off by snprintf.
char relay_text[512];
}  // namespace combat

using namespace combat;

namespace {

constexpr uint32_t kCulpritIsLauncher = 0x0800 | 0x2000 | kClassWeapon;
constexpr int kMedkitItem = 25;
constexpr int kGestureTreat = 13;

// Who gets the credit for a hit by this attacker.
dynamic* culprit_of(dynamic* attacker) {
    // A shot passes its credit to its launcher when its class has one of the mask's bits or is of
    // category 10. With no launcher, or for other attackers, the attacker itself is credited if it
    // is a full record; otherwise nobody is.
    if (!attacker) return nullptr;
    dynamic* culprit = nullptr;
    if (is_shot(attacker)) {
        const dynamic_class* c = attacker->class_record;
        if (c && ((c->flags & kCulpritIsLauncher) || c->category == 10)) culprit = attacker->launcher;
    }
    if (!culprit && is_full(attacker)) culprit = attacker;
    return culprit;
}

int drone_index(const dynamic* d) {
    // Matching is by pointer, so a slot must be cleared once its drone is destroyed; take_hit does
    // that. The result is 0 to 15, or -1 for an object that is no drone.
    for (int i = 0; i < 16; ++i)
        if (player_ships[kSlotCarrier].drone_slots[i] == d) return i;
    return -1;
}

// The shield/hull/system split of an object that is not the player's; true
// when the object is lost.
bool take_damage(dynamic& d, int32_t damage, bool bypass_shields) {
    // What the shields take is only noted here and deducted near the end, so an invincible object
    // still loses shields. A negative shield value counts as zero.
    int32_t absorbed = 0;
    if (!bypass_shields && damage > 0) {
        absorbed = std::min(damage, std::max(d.shields, 0));
        damage -= absorbed;
    }
    bool dead = false;
    // Whatever the shields let through splits between hull and systems; the
    // split draws rand() % damage, so only damage left over takes part.
    if (damage > 0 && !d.invincible()) {
        const int32_t hull = d.hull;
        const int32_t strength = std::max(hull, 200);
        // The roll is scaled by 200 over the hull, with the hull counted as at least 200, so a
        // strong hull passes less on to the systems. For damage 100 and a roll of 60, a hull of
        // 1000 gives 12 to systems and 88 to hull. A hull of 20 can take only 20, and the other 80
        // go to systems.
        int32_t systems = (game::rand() % damage) * 200 / strength;
        const int32_t hull_part = std::min(damage - systems, hull);
        systems = damage - hull_part;
        if (d.class_record && d.class_record->is_person()) {
            d.hull = std::max(d.hull - hull_part, 0);
            // A person's third condition byte is its health, and only that reaching zero kills; an
            // empty hull does not.
            uint8_t& health = d.system_condition[2];
            health = static_cast<uint8_t>(std::max<int32_t>(health - systems, 0));
            dead = health == 0;
        } else {
            d.hull -= hull_part;
            if (d.hull < 0) {
                systems -= d.hull;
                d.hull = 0;
            }
            // Each call drains one randomly picked system, so the loop runs until the points are
            // spent. If points remain when all four systems are at zero, the object is lost.
            while (systems > 0)
                if (!d.damage_random_system(&systems)) {
                    dead = true;
                    break;
                }
            // The class mask picks what the object can't live without: the fourth system, the
            // first system, or failing both, the hull.
            const uint8_t mask = d.class_record ? d.class_record->system_mask() : 0;
            if (mask & (0x08 | 0x10)) dead = dead || d.system_condition[3] == 0;
            else if (mask & 0x04) dead = dead || d.system_condition[0] == 0;
            else dead = dead || d.hull == 0;
        }
    }
    d.shields = std::max(d.shields - absorbed, 0);
    const int16_t before = d.integrity;
    d.update_integrity();
    if (d.integrity != before) seam_radar_colour(&d);
    return dead;
}

// A badly hurt object with orders breaks off, unless a person can treat itself.
void maybe_break_off(dynamic& d) {
    if (d.ai_order == 0) return;
    // An object whose launcher is in the same region holds out longer: at a lowest integrity of 22
    // it stays, while one without its launcher there breaks off.
    const int threshold = d.launcher && d.launcher->region == d.region ? 20 : 25;
    if (d.lowest_integrity() >= threshold) return;
    if (d.is_person()) {
        // Treatment starts only from an idle gesture with a medkit in use or in stock. Gestures 13
        // to 15 are left to run, and in any other case the person breaks off too.
        if (d.gesture == 0 && (d.medkit_in_use == 1 || seam_stock_count(&d, kMedkitItem) > 0)) {
            seam_fp_gesture(&d, kGestureTreat);
            return;
        }
        if (d.gesture >= 13 && d.gesture <= 15) return;
    }
    seam_break_off(&d);
}

// Announces an attack once: the mark set here silences later hits for as long as it stays set. The
// object must regard the culprit as hostile.
void announce_attack(dynamic& d, dynamic* culprit) {
    const int16_t category = culprit->class_record ? culprit->class_record->category : 0;
    if (!d.is_hostile_to(culprit, false) || category == 12 || category == 20 || d.under_attack_announced() != 0) return;
    d.under_attack_announced() = 1;
    seam_script_fire_attacked(&d);
    std::snprintf(relay_text, sizeof relay_text, "%s %s %s %s", label_of(&d), msgtree_lookup("DYNAMIC_UNDER_ATTACK"),
                  msgtree_lookup("BY"), label_of(culprit));
    seam_probe_relay_message(d.region, relay_text);
}

// The pain sound of a hit person that survives, and its reaction.
void pain(dynamic& d, bool body_hit) {
    if (!d.item_mgr || seam_gear_anim_locked(d.item_mgr)) return;
    char sound[32];
    std::snprintf(sound, sizeof sound, "player_pain%d.wav", game::rand() % 3 + 1);
    // A body hit on a flown person sounds at once, whatever the cooldown; other hits sound only
    // when the cooldown is zero. The reaction below follows either way.
    if (body_hit && is_flown(&d)) sound_play("player_bodyhit.wav", sound, &d, 0.0f, 1.0f, 0.0f);
    else if (d.pain_cooldown == 0) sound_play(sound, nullptr, &d, 0.0f, 1.0f, 0.0f);
    d.pain_reaction(false);
    if (is_flown(&d)) seam_hit_flash(250);
}

// Sends the hit to the handler for the craft's slot range and returns whether the craft is lost.
// Persons are tested first, so their slot number doesn't matter. A slot outside the ranges returns
// false with no damage applied.
bool hit_player_kind(dynamic& d, int32_t damage, bool bypass_shields) {
    const int slot = d.craft_slot;
    if (d.is_person()) return d.hit_player_person(damage, bypass_shields);
    if (slot >= 1 && slot <= 16) return d.hit_player_fighter(damage, bypass_shields);
    if (slot >= 17 && slot <= 32) return d.hit_player_shuttle(damage, bypass_shields);
    if (slot >= 33 && slot <= 48) return d.hit_player_vehicle(damage, bypass_shields);
    if (slot == 0) return d.hit_player_carrier(damage, bypass_shields);
    return false;
}

}  // namespace

void dynamic::take_hit(int32_t damage, dynamic* attacker, const char* reason, bool bypass_shields, bool body_hit) {
    // Only the machine that drives an object applies damage to it.
    if (flags & kDynRemote) {
        seam_mp_send_damage(this, damage, attacker, bypass_shields, body_hit);
        return;
    }
    // An inactive attacker is dropped before the credit is worked out, so it earns nothing and the
    // log falls back on the reason text.
    if (!is_active(attacker)) attacker = nullptr;
    if (!is_active(this)) return;
    dynamic* culprit = culprit_of(attacker);
    const char* name = attacker ? label_of(attacker) : (reason ? reason : "");
    if (debug_log) debug_log_printf("%d unit hit on %s by %s\n", damage, label_of(this), name);

    const int drone = drone_index(this);
    if (drone >= 0) {
        // A drone in state 3 ignores further hits. The hit that brings it to state 3 destroys the
        // object and frees its slot, and no drone reaches the shield and hull handling below.
        if (seam_drone_state(drone) == 3) return;
        if (damage > 0) seam_damage_drone(drone, damage & 0xff);
        if (seam_drone_state(drone) == 3) {
            destroy(culprit, 1, "Excessive Damage");
            player_ships[kSlotCarrier].drone_slots[drone] = nullptr;
        }
        return;
    }

    cloak_on_fire();
    // Damage by a flown culprit to an object not hostile to the player is added to the object's
    // alliance record. It is the full amount, before shields take their share.
    if (damage != 0 && culprit && is_flown(culprit) && !is_hostile_to(player_craft, false))
        add_alliance(player_craft, false)->damage += damage;

    bool dead = false;
    if (craft_slot < 0 || craft_slot > 66) {
        // Taken before the damage so that the steps below can tell a crossing from a state that
        // already held. A hit of zero damage still gets as far as the break-off check and the
        // announcement.
        const int16_t lowest_before = lowest_integrity();
        if (damage != 0) dead = take_damage(*this, damage, bypass_shields);
        if (!dead) maybe_break_off(*this);
        if (culprit) announce_attack(*this, culprit);
        if (lowest_integrity() != lowest_before) seam_script_fire_damage_band(this, lowest_before, lowest_integrity());
        const dynamic_class& c = *class_record;
        const bool weapon = c.flags & kClassWeapon;
        // Fires only on the hit that crosses the limit: 14 to 8 disables the object, 8 to 5 does
        // nothing more. Weapons are exempt, except category 10.
        if (lowest_before > 10 && lowest_integrity() <= 10 && (!weapon || c.category == 10)) {
            set_disabled(true);
            seam_contrails_off(this);
            arm_sos_timeout();
            seam_script_fire_disabled(this);
        }
        const int16_t cat = c.category;
        const int sos_level = cat == 26 ? 25 : 15;
        // Unlike the disabling above, this looks at the level and not at a crossing, so each
        // further hit arms the timeout again. At an integrity of 20, category 26 calls for help
        // and other categories don't yet.
        if (capture_grace_ms() == 0 && lowest_integrity() <= sos_level && cat != 4 && cat != 6 && cat != 10 &&
            cat != 12 && !weapon && !group_entry) {
            arm_sos_timeout();
            if (!is_person()) sos_mark() = 1;
        }
    } else {
        if (is_flown(this) && !combat::on_surface(this) && seam_view_mode() != 31) seam_screen_flash(0);
        dead = hit_player_kind(*this, damage, bypass_shields);
    }

    if (dead) {
        // Death can come from a lost system while hull remains, so the hull is zeroed before the
        // object is destroyed.
        hull = 0;
        destroy(culprit, craft_slot < 0 ? 1 : 0, "Excessive Damage");
    } else if (class_record && class_record->is_person()) {
        pain(*this, body_hit);
    }
    if (crew_index >= 0) seam_crew_set_health(crew_index, integrity & 0xff);
}

// Full records go to take_hit, which does its own crediting and damage split. Simple objects have
// just a health byte, and their attacker is passed to destroy as it is, without looking up a
// launcher.
void dyn_hit(dynamic* o, int32_t damage, dynamic* attacker, const char* reason, bool bypass_shields, bool body_hit) {
    if (!is_active(attacker)) attacker = nullptr;
    if (!is_active(o)) return;
    if (is_full(o)) {
        o->take_hit(damage, attacker, reason, bypass_shields, body_hit);
        if (!o->is_person() && is_flown(o)) {
            sound_play("hit_no_shield.wav", nullptr, o, 0.0f, 1.0f, 0.0f);
            seam_impact_shake(1.0f);
        }
        return;
    }
    if (seam_type_code(o) & 0x1000000) return;
    if (debug_log)
        debug_log_printf("%d unit hit on %s by %s\n", damage, label_of(o),
                         attacker ? label_of(attacker) : (reason ? reason : ""));
    // Damage equal to the health leaves the object standing at zero: with health 30, a hit of 30
    // spares it and 31 destroys it.
    if (o->health - damage < 0) {
        o->health = 0;
        if (attacker && debug_log) debug_log_printf("exploding culprit %s %d\n", label_of(attacker), attacker->status);
        o->destroy(attacker, 1, "Excessive Damage");
    } else {
        o->health = static_cast<uint8_t>(o->health - damage);
    }
}

bool dynamic::damage_random_system(int32_t* points) {
    uint8_t* h = system_condition;
    if (h[0] == 0 && h[1] == 0 && h[2] == 0 && h[3] == 0) return false;
    static const int kByte[4] = {1, 3, 0, 2};  // second, fourth, first, third
    uint8_t& byte = h[kByte[game::rand() % 4]];
    // Takes no more than the picked system has and leaves the rest in points: 50 against a system
    // at 30 leaves 20. An empty system takes nothing yet still returns true, so the caller must
    // loop.
    const int32_t taken = std::min<int32_t>(byte, *points);
    byte = static_cast<uint8_t>(byte - taken);
    *points -= taken;
    return true;
}

void dynamic::shield_hit_effect(vec3d point, vec3d direction) {
    if (seam_shield_anims_disabled()) return;
    if (status != kStatusActive && status != kStatusGone) return;
    // The effect is shown only in the region being viewed, which falls back to the region of the
    // player's craft.
    const ::region* viewed = viewed_region ? viewed_region : (player_craft ? player_craft->region : nullptr);
    if (region != viewed) return;
    vec3d local;
    vec3d_unrotate(&local, vec3d_sub(point, position), placement.axes);
    const vec3d at(-local.y, local.z, local.x);
    const vec3d incoming(-direction.y, direction.z, -direction.x);
    if (shields != 0 && shields_max != 0) {
        if (!class_record->has_shield_bubble()) return;
        // Zero strength below 100 shields or a quarter of the maximum: with a maximum of 1000, 249
        // gives 0 and 250 gives 1. The 64-bit product can't overflow.
        const float strength = shields < 100 || int64_t{shields} * 4 < shields_max ? 0.0f : 1.0f;
        seam_shield_hit(this, at, incoming, strength);
        return;
    }
    const int kind = class_record->impact_kind();
    if (kind == 2 || kind == 3) seam_armour_impact(this, at, incoming);
}
