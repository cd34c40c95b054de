// Health, stress and hunger of a person on foot: what it needs, the medical
// kit, nutrition pack and armour repair unit, a full restore, and the stress
// that exertion brings.
#include <algorithm>

#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/needs.h"
#include "ai/on_foot/on_foot_seams.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/posture_codes.h"
#include "world/tables/fp_weapons_table.h"

namespace {

constexpr int16_t kInfected = 0x80, kRadiated = 0x100;
constexpr int kHungerMeal = 480;
// Exertion piles up in dynamic::exertion, and passing a threshold moves stress by one point. The
// lower threshold is exactly twice the upper one, so losing a point takes twice the accumulated
// amount of gaining one.
constexpr int32_t kStressUpAt = 1058823;
constexpr int32_t kStressDownAt = -2117646;

bool is_player_person(const dynamic* d) { return d->craft_slot == kSlotOnFoot; }

// Fills crew only when it returns true. Callers must test the result before following the
// pointers, which start out null.
bool crew_of(const dynamic* d, fp_crew_view* crew) { return d->crew_index >= 0 && seam_fp_crew(d, crew); }

// Used both for the health a medical kit gives and for the armour a repair gives.
int care_amount(const dynamic* patient) { return is_player_person(patient) ? 10 : 34; }

// A kit already opened (medkit_in_use 1) counts as well as one in the inventory.
bool has_medkit(const dynamic* user) { return user->medkit_in_use == 1 || fp_item_count(user, kMedkitItem) > 0; }

// Positive points tire and negative ones rest; prone is the only restful posture here.
int posture_points(const dynamic* d, int posture) {
    if (d->is_player_afloat()) return 35;
    switch (posture) {
    case kPostureStand: return 10;
    case kPostureCrouch: return 20;
    case kPostureProne: return -10;
    case kPostureJump:
    case kPostureProneDive: return 60;
    case kPostureWade: return 15;
    case kPostureSwim: return 70;
    case kPostureFly: return 40;
    default: return 0;
    }
}

// fp_stop sets the direction to 255, which falls to the default of -15. A person standing still
// with slot 0 in hand thus scores 10 - 15 + 1 = -4 and recovers.
int step_points(int step) {
    switch (step) {
    case 0: return 1;
    case 2: return 7;
    case 4: return 50;
    case 1:
    case 3: return 5;
    default: return -15;
    }
}

// An empty hand (-1) and slots above 23 add nothing.
int item_points(int slot) {
    if (slot == 0) return 1;
    if (slot >= 1 && slot <= 4) return 2;
    if ((slot >= 5 && slot <= 9) || (slot >= 12 && slot <= 14) || slot == 23) return 3;
    if (slot == 10 || slot == 11) return 5;
    if (slot >= 15 && slot <= 17) return 4;
    if (slot == 18 || slot == 19) return 6;
    if (slot == 20 || slot == 22) return 8;
    if (slot == 21) return 7;
    return 0;
}

// Multiplied by health in fp_exertion, so a higher figure means slower tiring and faster recovery.
int role_points(int role) {
    switch (role) {
    case kCrewMarine: return 100;
    case kCrewPilot: return 80;
    case kCrewOfficer: return 70;
    case kCrewEngineer: return 75;
    case kCrewMedic: return 60;
    default: return 50;
    }
}

}  // namespace

void fp_restore_integrity(dynamic* d) {
    const int16_t integrity = static_cast<int16_t>(d->craft_slot < 0 ? 100 : seam_fp_slot_integrity(d->craft_slot));
    d->integrity = d->integrity_max = integrity;
    d->enable();
}

int fp_ammo_missing(const kvItemMgr& gear, int slot, int mode) {
    if (slot < 0 || slot >= static_cast<int>(gear_items.size()) || mode >= gear_items[slot].mode_count) return 0;
    const int clips = gear.GetRounds(slot, mode);
    if (clips < 0) return 0;  // a mode that never runs dry
    const gear_mode& m = gear_items[slot].modes[mode];
    // Widened to 64 bits so the product cannot overflow. With a capacity of 90, 30 rounds per
    // clip, GetAmmo at 10 and one clip, the total is 40 and 50 rounds are missing.
    const int64_t total = int64_t{gear.GetAmmo(slot, mode)} + int64_t{clips} * m.value_a;
    return total < m.capacity ? static_cast<int>(m.capacity - total) : 0;
}

// Without a crew record only npc_health against the limit decides. The player's person needs
// treatment at the slightest ailment, whatever the limits and whether or not a kit is at hand, so
// that test must stay ahead of the kit test.
bool dynamic::fp_needs_treatment(bool want_item, int health_limit, int stress_limit) const {
    fp_crew_view crew;
    if (!crew_of(this, &crew)) return npc_health < health_limit && (!want_item || has_medkit(this));
    const bool ailing = *crew.flags & (kInfected | kRadiated);
    if (!ailing && *crew.health == 100 && *crew.stress == 0) return false;
    if (is_player_person(this)) return true;
    if (want_item && !has_medkit(this)) return false;
    return *crew.health < health_limit || *crew.stress > stress_limit || ailing;
}

bool dynamic::fp_is_hungry() const {
    fp_crew_view crew;
    // Integer division makes the meal due exactly at 480: 479 * 100 / 480 is 99, while 480 gives
    // 100.
    return is_player_person(this) && crew_of(this, &crew) && *crew.hunger * 100 / kHungerMeal > 99;
}

// The player's person counts as low below the maximum, others only below half of it. A repair unit
// already begun (repair_uses not 0) satisfies want_item too.
bool dynamic::fp_armor_low(bool want_item) const {
    const int most = fp_max_armor();
    if (is_player_person(this)) return hull < most;
    return hull < most / 2 && (!want_item || repair_uses != 0 || fp_item_count(this, kArmorRepairItem) > 0);
}

bool dynamic::fp_apply_medkit(dynamic* user) {
    fp_crew_view crew;
    const bool has_crew = crew_of(this, &crew);
    if ((crew_index >= 0 && !has_crew) || !has_medkit(user)) return false;
    // A kit lasts two uses. The first finds 0 and leaves 1; the second finds 1, resets the counter
    // and takes the kit from the user's inventory.
    if (user->medkit_in_use++ == 1) {
        user->medkit_in_use = 0;
        fp_take_item(user, kMedkitItem);
    }
    if (has_crew) {
        *crew.flags = static_cast<int16_t>(*crew.flags & ~(kInfected | kRadiated));
        *crew.health = static_cast<int8_t>(std::min(*crew.health + care_amount(this), 100));
        *crew.stress = static_cast<int8_t>(*crew.stress <= 14 ? 0 : *crew.stress - 15);
    } else {
        npc_health = static_cast<uint8_t>(std::min(npc_health + care_amount(this), 100));
    }
    // Dropping the accumulated exertion keeps effort made before the treatment from adding a
    // stress point soon after it.
    exertion = 0;
    choke_timer = 0;
    fp_restore_integrity(this);
    return true;
}

bool dynamic::fp_eat_nutripak(dynamic* user) {
    if (fp_item_count(user, kNutripakItem) <= 0) return false;
    fp_crew_view crew;
    // The counter is unsigned: a meal never takes it below empty.
    if (crew_of(this, &crew)) *crew.hunger = static_cast<uint16_t>(std::max(*crew.hunger - kHungerMeal, 0));
    fp_take_item(user, kNutripakItem);
    return true;
}

bool dynamic::fp_repair_armor(dynamic* user) {
    if (fp_item_count(user, kArmorRepairItem) <= 0) return true;
    // A unit lasts four uses: the counter is compared before it is raised, so the fourth use finds
    // 3, resets it and takes the unit.
    if (user->repair_uses++ == 3) {
        user->repair_uses = 0;
        fp_take_item(user, kArmorRepairItem);
    }
    hull = std::min(hull + care_amount(this), fp_max_armor());
    return true;
}

void dynamic::fp_heal_full() {
    hull = fp_max_armor();
    fp_crew_view crew;
    if (crew_index > 0 && crew_of(this, &crew)) {
        *crew.flags = static_cast<int16_t>(*crew.flags & ~(kInfected | kRadiated));
        *crew.health = 100;
        *crew.stress = 0;
    }
    integrity = integrity_max = 100;
    npc_health = 100;
    exertion = 0;
    choke_timer = 0;
    enable();
    // Tops up each mode of the gear held in slots 1 to 23 by exactly what fp_ammo_missing reports.
    // Slot 1, mode 1 is left out, as it is in the station's rearming.
    if (item_mgr)
        for (int slot = 1; slot <= 23; ++slot) {
            if (!item_mgr->Has(slot)) continue;
            for (int mode = 0; mode < kGearModes; ++mode)
                if (!(slot == 1 && mode == 1))
                    if (const int n = fp_ammo_missing(*item_mgr, slot, mode)) item_mgr->AddAmmo(slot, mode, n);
        }
    // Clearing the part-used counters gives the kits and the repair unit set below their full
    // number of uses.
    medkit_in_use = 0;
    repair_uses = 0;
    int16_t* counts = fp_inventory(this);
    // The trailing () zeroes the new table, so the person starts with none of the other items.
    if (!counts) counts = cargo_table = new int16_t[kInventoryItems]();
    counts[kMedkitItem] = 2;
    counts[kArmorRepairItem] = 1;
}

void dynamic::fp_exertion(int32_t dt) {
    fp_crew_view crew;
    if (!crew_of(this, &crew)) return;
    const int fitness = role_points(crew.role) * *crew.health;
    // A fitness of 0, as with health at 0, would be a zero divisor below.
    if (fitness == 0) return;
    const int posture = item_mgr ? item_mgr->GetPosture() : kPostureStand;
    const int in_hand = item_mgr ? item_mgr->GetItemInHand() : -1;
    const int h = posture_points(this, posture) + step_points(step_direction) + item_points(in_hand);
    // Fitness divides strain but multiplies rest, with 10000 (role 100, health 100) as the neutral
    // value. A fit marine walking ahead with slot 0 in hand scores 10 + 1 + 1 = 12 per ms and
    // gains a stress point after about 88 seconds; a pilot at health 50 has fitness 4000, so
    // strain counts 2.5 times and rest 0.4 times.
    exertion += h >= 1 ? mul_div(dt * h, 10000, fitness) : mul_div(dt * h, fitness, 10000);
    if (exertion > kStressUpAt) {
        // Subtracting the threshold instead of clearing carries the remainder over. One call moves
        // stress by at most one point, and it stops at 100.
        exertion -= kStressUpAt;
        if (*crew.stress <= 99) ++*crew.stress;
    } else if (exertion < kStressDownAt) {
        exertion -= kStressDownAt;
        // Recovery stops one above min_stress: with a minimum of 10, stress goes from 12 to 11 and
        // stays there.
        if (min_stress < *crew.stress - 1) --*crew.stress;
    }
}

bool dynamic::fp_is_stressed() const {
    fp_crew_view crew;
    return crew_of(this, &crew) && crew.real && *crew.stress > 85;
}
