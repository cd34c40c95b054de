// Fixed tables over a class record's category code, flags and weapon kind.
#include "world/class_db.h"

namespace {
// In this file weapon_kind is read only after this bit has tested set, so without the bit its
// value has no effect.
constexpr uint32_t kFlagWeapon = 0x4000;

// Codes 5, 7 to 9 and 34 to 37. Code 6 lies inside the range but is left out: it has its own
// asteroid explosion and impact kind 3.
bool person_category(int c) { return c == 5 || c == 7 || c == 8 || c == 9 || (c >= 34 && c <= 37); }
}  // namespace

// The result is a string literal that the caller must not free, or null for categories without an
// effect, such as 1, 16, 29 and the persons. Category 0 needs the weapon bit as well: with it,
// weapon_kind 10 gives "random.xpl" and weapon_kind 1 gives "missile.xpl".
const char* dynamic_class::explosion_file() const {
    switch (category) {
        case 0:
            if (!(flags & kFlagWeapon)) return nullptr;
            return (weapon_kind == 4 || weapon_kind == 10) ? "random.xpl" : "missile.xpl";
        case 2: return "civil.xpl";
        case 3: case 13: return "milit.xpl";
        case 4: return "cargo.xpl";
        case 6: return "asteroid.xpl";
        case 10: return "mine.xpl";
        case 11: case 28: return "ground3.xpl";
        case 12: return "probe.xpl";
        case 14: return "ground2.xpl";
        case 15: return "ods.xpl";
        case 17: case 32: return "naval1.xpl";
        case 18: return "ground1.xpl";
        case 19: return "closeair.xpl";
        case 20: return "shuttle.xpl";
        case 21: return "transport.xpl";
        case 22: return "fighter.xpl";
        case 23: return "cruiser.xpl";
        case 24: return "carrier.xpl";
        case 25: return "base.xpl";
        case 26: return "station.xpl";
        case 27: return "ground4.xpl";
        case 30: case 39: case 40: return "grenade_frag.xpl";
        case 33: return "naval2.xpl";
        case 38: return "grenade_prox.xpl";
        default: return nullptr;
    }
}

// The person codes appear in neither case list, so they must be caught before the switch or they
// would fall to 0. Categories 0, 28, 32 and 33 do end at 0.
int dynamic_class::impact_kind() const {
    if (person_category(category)) return 1;
    switch (category) {
        case 2: case 3: case 4: case 10: case 11: case 12: case 13: case 14:
        case 18: case 19: case 20: case 22: case 27:
            return 2;
        case 6: case 15: case 17: case 21: case 23: case 24: case 25: case 26:
            return 3;
        default:
            return 0;
    }
}

// Decided by category alone; the record's shields value is not consulted.
bool dynamic_class::has_shield_bubble() const {
    switch (category) {
        case 3: case 13: case 15: case 19: case 20: case 21: case 22:
        case 23: case 24: case 25: case 26: case 28:
            return true;
        default:
            return false;
    }
}

// contrails_on in cloak_fire.cpp spells out this same test to choose smoke trails, so a change to
// the excluded kinds belongs in both places.
bool dynamic_class::is_trail_weapon() const {
    return (flags & kFlagWeapon) && weapon_kind != 5 && weapon_kind != 8 && weapon_kind != 10 && weapon_kind != 11;
}

bool dynamic_class::is_mine() const { return category == 10; }

// Category alone is not enough: a record with respawn_time 0 is refused.
bool dynamic_class::is_wreck_site() const {
    return (category == 2 || category == 3 || category == 25) && respawn_time != 0;
}

// The values are bit sets to be tested with &, not compared: category 20 gives 0x0D, which is bits
// 0, 2 and 3 without bit 1. Unlisted categories, persons among them, have no bits.
uint8_t dynamic_class::system_mask() const {
    switch (category) {
        case 1: return 0x02;
        case 2: case 3: return 0x10;
        case 10: return 0x0A;
        case 11: case 17: case 21: case 24: case 25: case 26: return 0x0F;
        case 12: return 0x0C;
        case 13: return 0x08;
        case 14: case 15: case 18: case 19: case 22: case 23: case 27: case 28: case 32: case 33: return 0x0E;
        case 20: return 0x0D;
        default: return 0;
    }
}

int16_t dynamic_class::target_group() const {
    switch (category) {
        case 5: return 25;
        case 12: return 26;
        case 19: return 11;
        default: return 43;
    }
}

bool dynamic_class::is_transport_class() const {
    return category == 20 || category == 21 || category == 23 || category == 24;
}

bool dynamic_class::is_person() const { return person_category(category); }

// The category wins over the weapon bit, which counts only for unlisted categories. A flagged
// record of category 39 is therefore 0, while one of category 0 with weapon_kind 1 is 2 and with
// weapon_kind 4 is 0.
int dynamic_class::size_grade() const {
    switch (category) {
        case 39: return 0;
        case 4: case 6: case 12: return 1;
        case 2: case 3: case 11: case 17: case 18: case 25: case 32: return 2;
        case 15: case 19: case 20: case 22: case 38: return 3;
        case 10: case 21: case 23: case 24: return 4;
        case 26: case 30: case 40: return 5;
        default:
            if (!(flags & kFlagWeapon)) return 0;
            return (weapon_kind == 4 || weapon_kind == 10) ? 0 : 2;
    }
}

bool dynamic_class::is_grenade() const {
    return category == 29 || category == 30 || category == 38 || category == 39 || category == 40;
}
