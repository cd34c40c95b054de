// The carrier's inventory: counts per item type stored in four storage bays
// (two for cargo, two for weapons, merged when the asset class has fewer),
// people who join the crew, craft goods against a fixed capacity, and the
// separate cargo hold.
#include <algorithm>

#include "player/career/item_rules.h"
#include "player/career/recruit.h"
#include "player/person.h"
#include "player/player_state.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kBayCount = 4;

// Craft goods counted against the asset class's craft capacity of their kind
// (1 fighters, 2 shuttles, 3 ground vehicles).
int craft_goods_capacity(const AssetClass* asset, int type) {
    switch (type) {
    case 58: return asset ? asset->GetShuttleCount() : 0;
    case 67: return asset ? asset->GetVehicleCount() : 0;
    case 71: return asset ? asset->GetFighterCount() : 0;
    default: return 1;
    }
}

// Crew group of people types 455-460 in the asset class's crew list, -1 for
// the other people types.
int crew_group_of(int type) { return type >= 455 && type <= 460 ? type - 455 + 2 : -1; }

int group_present(const player_state& ps, int type) {
    switch (type) {
    case 455: return ps.system_engineers_present();
    case 456: return ps.flight_engineers_present();
    case 457: return ps.medics_present();
    case 458: return ps.marines_present();
    case 459: return ps.guests_present();
    case 460: return ps.prisoners_present();
    default: return 0;
    }
}

// The rest of an addition never exceeds what was asked: an overfull bay
// refuses the goods rather than taking some away.
int16_t bounded_rest(int rest, int count) { return static_cast<int16_t>(std::clamp(rest, 0, count)); }

// Recruits up to count vacant places of the people type's group, in slot order.
void recruit_people(player_state& ps, int type, int count) {
    struct group {
        int first, size;
    };
    group g{};
    if (type <= 453) g = {type - 445, 1};
    else if (type == 454) g = {9, 8};
    else if (type == 455) g = {17, 20};
    else if (type == 456) g = {37, 20};
    else if (type == 457) g = {57, 20};
    else if (type == 458) g = {77, 40};
    else g = {117 + (type - 459) * 40, 40};  // guests, prisoners, intruders
    for (int j = 0; j < g.size && count > 0; ++j) {
        PERSON_CLASS* p = ps.crew_member(g.first + j);
        if (p->flags() & kPersonActive) continue;
        // Prisoners and intruders are set up, not recruited.
        if (type >= 460) p->setup(static_cast<int16_t>(g.first + j), false);
        else recruit_person(p, static_cast<int16_t>(g.first + j));
        --count;
    }
}

// The removal rule shared by the inventory and the hold: what cannot be
// taken because fewer are held, as a negative number.
int16_t removal_rest(int count, int held) { return count + held < 0 ? static_cast<int16_t>(count + held) : 0; }

// Units of volume that do not fit into free space, rounded up to whole units.
int16_t space_rest(int free_space, int count, int volume) {
    if (volume <= 0) return 0;
    const int need = count * volume;
    if (free_space >= need) return 0;
    return bounded_rest((need - free_space + volume - 1) / volume, count);
}

}  // namespace

int player_state::bay_of(int code) {
    const ::AssetClass* asset = asset_class();
    const int cargo_bays = asset ? asset->cargo_bays : 0;
    const int weapon_bays = asset ? asset->weapon_bays : 0;
    if ((code == 0 || code == 1) && cargo_bays < 2) return 0;
    if ((code == 2 || code == 3) && weapon_bays <= 1) return 2;
    return code;
}

int16_t player_state::cargo_bay_space(int bay) {
    if (bay < 0 || bay >= kBayCount) return 0;
    return bay_space[bay_of(bay)];
}

void player_state::bay_take(int type, int count) {
    const int bay = bay_of(item_bay_code(type));
    if (item_type_valid(type) && bay >= 0 && bay < kBayCount)
        bay_space[bay] = static_cast<int16_t>(bay_space[bay] - count * item_volume(type));
}

int16_t player_state::inventory_fit(int type, int16_t count) {
    if (!item_type_valid(type)) return count > 0 ? count : 0;
    if (count <= 0) return removal_rest(count, inventory[type]);
    const int bay = bay_of(item_bay_code(type));
    if (bay < kBayCount) return space_rest(bay_space[bay], count, item_volume(type));
    if (bay == kBayPeople) {
        const ::AssetClass* asset = asset_class();
        const int group = crew_group_of(type);
        const int places = group >= 0 && asset ? asset->crew[group].count - group_present(*this, type) : 0;
        // More asked than there are places: the part that finds no place.
        return bounded_rest(count - std::max(places, 0), count);
    }
    return bounded_rest(count + inventory[type] - craft_goods_capacity(asset_class(), type), count);
}

int16_t player_state::add_item(int type, int16_t count) {
    const int16_t rest = inventory_fit(type, count);
    if (!item_type_valid(type)) return rest;
    if (type >= kFirstPeopleType) {
        recruit_people(*this, type, count);
        return rest;
    }
    const int stored = count - rest;
    inventory[type] = static_cast<int16_t>(inventory[type] + stored);
    bay_take(type, stored);
    return rest;
}

int16_t player_state::item_count(int type) const {
    if (type >= 445 && type <= 453) return 1;
    switch (type) {
    case 454: return 8;
    case 455: return static_cast<int16_t>(system_engineers_present());
    case 456: return static_cast<int16_t>(flight_engineers_present());
    case 457: return static_cast<int16_t>(medics_present());
    case 458: return static_cast<int16_t>(marines_present());
    case 459: return static_cast<int16_t>(guests_present());
    case 460: return static_cast<int16_t>(prisoners_present());
    default: return item_type_valid(type) ? inventory[type] : 0;
    }
}

void player_state::recalc_cargo() {
    for (int16_t& space : bay_space) space = 0;
    const ::AssetClass* asset = asset_class();
    if (!asset) return;
    // The counts come from the data file: bays beyond the four that exist are ignored.
    for (int i = 0; i < asset->cargo_bays && i < kBayCount; ++i)
        bay_space[i] = static_cast<int16_t>(asset->cargo_capacity / asset->cargo_bays);
    for (int i = 2; i <= 1 + asset->weapon_bays && i < kBayCount; ++i)
        bay_space[i] = static_cast<int16_t>(asset->weapon_capacity / asset->weapon_bays);
    for (int type = 0; type < kItemTypes; ++type) bay_take(type, inventory[type]);
    int space = kHoldCapacity;
    for (int type = 0; type < kItemTypes; ++type) space -= hold[type] * item_volume(type);
    hold_space = static_cast<int16_t>(space);
}

int16_t player_state::hold_fit(int type, int16_t count) const {
    if (!item_type_valid(type)) return count > 0 ? count : 0;
    if (count <= 0) return removal_rest(count, hold[type]);
    return space_rest(hold_space, count, item_volume(type));
}

int16_t player_state::hold_add(int type, int16_t count) {
    const int16_t rest = hold_fit(type, count);
    if (!item_type_valid(type)) return rest;
    const int stored = count - rest;
    hold[type] = static_cast<int16_t>(hold[type] + stored);
    hold_take(type, stored);
    return rest;
}

void player_state::hold_take(int type, int count) {
    hold_space = static_cast<int16_t>(hold_space - count * item_volume(type));
}

int16_t player_state::hold_count(int type) const { return item_type_valid(type) ? hold[type] : 0; }
