// Damage to the player's own craft and persons: it goes into the player
// object's system and crew records instead of the generic split, and the
// ship computer warns the player about the craft being flown.
#include <algorithm>

#include "audio/game_sound.h"
#include "shell/run_mode.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/fixed_point.h"
#include "world/random.h"
#include "world/seams.h"

using namespace combat;

namespace {

// One row of numbers per kind of craft lets hit_craft serve all four. The hull system's integrity
// is read back after each hit to decide whether the craft is lost.
struct craft_rules {
    craft_kind kind;
    // Subtracted from craft_slot to get the bay: a shuttle in slot 19 is bay 19 - 17 = 2.
    int first_slot;
    int armour_share;  // percent of the damage the armour takes
    int systems;       // systems drawn from 0..systems-1
    int hull_system;
    int critical_system;  // -1 none
};

constexpr craft_rules kFighter{craft_kind::fighter, 1, 25, 16, 15, 6};
constexpr craft_rules kShuttle{craft_kind::shuttle, 17, 25, 12, 11, 3};
constexpr craft_rules kVehicle{craft_kind::vehicle, 33, 10, 14, 13, 5};
constexpr craft_rules kCarrier{craft_kind::carrier, 0, 30, 65, 63, -1};

constexpr int kLostBay = 3;

// Covers only the hull, system and health damage; the shields are lowered even while this is true.
bool damage_blocked(dynamic& d) { return d.invincible() || combat_override; }

// A random system the craft's asset class lists; -1 when it lists none
// (drawing would never end).
int draw_system(const craft_rules& k, int bay) {
    bool any = false;
    for (int s = 0; s < k.systems && !any; ++s) any = seam_craft_has_system(k.kind, bay, s);
    if (!any) return -1;
    // An unlisted number is drawn again rather than moved to a neighbour, which would favour
    // systems next to gaps.
    for (;;) {
        const int r = game::rand() % k.systems;
        if (seam_craft_has_system(k.kind, bay, r)) return r;
    }
}

// Damage passes through shields, then armour, and the rest goes to one random system. Returns true
// when the craft is lost; acting on that is left to the caller.
bool hit_craft(dynamic& d, const craft_rules& k, int32_t damage, bool bypass_shields) {
    const int bay = d.craft_slot - k.first_slot;
    const bool fighter = k.kind == craft_kind::fighter;
    player_ship* ship = ship_of(&d);
    // A fighter is measured against its lowest integrity so far, so the integrity alarm sounds
    // only at a new low, not after a repair and a lighter hit.
    const int integrity_before = fighter ? d.lowest_integrity() : d.integrity;
    const int32_t shields_before = d.shields;
    int32_t absorbed = 0;
    if (!bypass_shields && damage > 0) {
        absorbed = std::min(damage, std::max(d.shields, 0));
        damage -= absorbed;
    }
    int32_t armour = 0, systems = 0;
    if (!damage_blocked(d)) {
        // The hull takes its share but no more than it has left. A fighter hit for 80 with hull
        // 15: 25% is 20, capped to 15, and 65 goes on to a system.
        armour = std::min(mul_div(k.armour_share, damage, 100), d.hull);
        systems = damage - armour;
    }
    d.shields = std::max(d.shields - absorbed, 0);
    d.hull = std::max(d.hull - armour, 0);
    if ((fighter || k.kind == craft_kind::carrier) && damage != 0 && ship) seam_player_jitter(ship, damage);

    const int r = draw_system(k, bay);
    const int hull_before = seam_craft_system_integrity(k.kind, bay, k.hull_system);
    // Brings the hull system in line with the hull's percentage: hull 300 of 400 is 75, so a
    // recorded 90 is charged 15 points. Without a maximum there is no percentage, and the division
    // is skipped.
    if (d.hull_max != 0)
        seam_damage_craft_system(k.kind, bay, k.hull_system, hull_before - mul_div(d.hull, 100, d.hull_max));
    systems = std::min(systems, 100);
    if (systems > 0 && r >= 0) {
        seam_damage_craft_system(k.kind, bay, r, systems);
        if (ship) {
            ship->last_hit_system = static_cast<int16_t>(r);
            ship->last_hit_ms = 500;
        }
    }
    // Read again because the random system may have been the hull system itself.
    const int hull_after = seam_craft_system_integrity(k.kind, bay, k.hull_system);
    d.integrity = static_cast<int16_t>(seam_craft_average_integrity(k.kind, bay));
    if (d.integrity < d.lowest_integrity()) d.lowest_integrity() = d.integrity;
    // Sent only on the hit that takes the lowest integrity across 35: 40 to 30 reports, 30 to 20
    // does not.
    if (fighter && integrity_before > 34 && d.lowest_integrity() < 35)
        seam_pilot_radio_message(d.craft_slot, "PILOT_CRITICAL_SYSTEMS");
    // Must follow the updates above, as damage_alarms reads the new shields and integrity from the
    // object.
    d.damage_alarms(hull_before, integrity_before, shields_before, hull_after);

    // Leaves before the critical system is looked up, since the carrier's -1 is not a system
    // number.
    if (k.kind == craft_kind::carrier) return hull_after == 0;
    const bool critical_gone = seam_craft_system_integrity(k.kind, bay, k.critical_system) == 0;
    const bool bay_lost = seam_craft_bay_state(k.kind, bay) == kLostBay;
    if (fighter) return hull_after == 0 || critical_gone || bay_lost;
    // Shuttles and vehicles are lost on the same three conditions as a fighter, but losing only
    // the bay also clears the ship's flight state.
    if (hull_after > 0 && !critical_gone) {
        if (!bay_lost) return false;
        if (ship) ship->flight_state = 0;
        return true;
    }
    return true;
}

}  // namespace

bool dynamic::hit_player_fighter(int32_t damage, bool bypass) { return hit_craft(*this, kFighter, damage, bypass); }
bool dynamic::hit_player_shuttle(int32_t damage, bool bypass) { return hit_craft(*this, kShuttle, damage, bypass); }
bool dynamic::hit_player_vehicle(int32_t damage, bool bypass) { return hit_craft(*this, kVehicle, damage, bypass); }
bool dynamic::hit_player_carrier(int32_t damage, bool bypass) { return hit_craft(*this, kCarrier, damage, bypass); }

bool dynamic::hit_player_person(int32_t damage, bool bypass_shields) {
    const int32_t absorbed = bypass_shields || damage <= 0 ? 0 : std::min(damage, std::max(shields, 0));
    int32_t armour = 0;
    if (damage_blocked(*this)) {
        damage = 0;
    } else {
        // With hull to spare, a hit of 50 costs 45 hull and 5 health; with hull 30 it costs 30 and
        // 20.
        armour = std::min(mul_div(90, damage, 100), hull);
        damage -= armour;
    }
    shields = std::max(shields - absorbed, 0);
    hull = std::max(hull - armour, 0);
    damage = std::min(damage, 100);
    // Without a crew record there is no health to take.
    const int health = crew_index >= 0 ? seam_crew_health(crew_index) : -1;
    // Shields and hull have already been charged here, but the person is not reported killed.
    if (health < 0) return false;
    if (health < damage) return true;
    const int left = health - damage;
    seam_crew_set_health(crew_index, left);
    integrity = static_cast<int16_t>(left);
    if (integrity < lowest_integrity()) lowest_integrity() = integrity;
    return left < 1;
}

// The hull arguments are the hull system's integrity, not hull points. Voices are for the craft
// being flown; the shield gauge is set for whatever ship_of finds.
void dynamic::damage_alarms(int hull_before, int integrity_before, int32_t shields_before, int hull_after) {
    if (is_flown(this)) {
        const auto say = [](const char* first, int32_t first_window, const char* second, int32_t second_window) {
            voice_queue(first, first_window);
            voice_queue(second, second_window);
        };
        if (hull_before > 24 && hull_after < 25) say("MOTHER15.WAV", 1000, "MOTHER18.WAV", 10000);
        if (integrity < integrity_before) say("klaxxon.wav", 2000, "MOTHER04.WAV", 2000);
        // Not a crossing test: it repeats on each hit while integrity stays at 10 or below.
        if (integrity <= 10) say("klaxxon.wav", 2000, "MOTHER27.WAV", 2000);
        if (shields <= 10 && shields_before != 0) say("MOTHER15.WAV", 1000, "MOTHER20.WAV", 10000);
        if (shields == 0 && shields_before != 0) say("MOTHER15.WAV", 1000, "MOTHER29.WAV", 10000);
        if (shields == 0 && shields_before != 0 && hull_after == 0 && hull_before != 0)
            say("klaxxon.wav", 2000, "MOTHER09.WAV", 10000);
    }
    if (player_ship* ship = ship_of(this)) {
        // Scales the shields to 0..50000: 30 of 120 gives 12500. A craft without shields shows 0.
        const int32_t gauge = shields_max != 0 ? mul_div(shields, 50000, shields_max) : 0;
        ship->shield_gauge = std::max(gauge, 0);
    }
}
