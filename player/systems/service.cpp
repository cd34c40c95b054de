// The service the logistics computer orders for a system: a repair with
// spare parts, the replacement of the whole unit or the installation of a
// special module, taken from the inventory or from the market's stock.
#include <algorithm>

#include "player/person.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "shell/run_mode.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"
#include "world/tables/market.h"
#include "world/tables/systems_table.h"

// A level index into the upgrade list of a module slot; an install copies it into module_level.
uint8_t chosen_module = 0;

namespace {

constexpr int kFirstModuleSlot = 990, kLastModuleSlot = 993;
// The first number of each craft range. craft_waits subtracts it and divides by the systems per
// craft to find the craft.
constexpr int kFirstFighterComponent = 65, kFirstShuttleComponent = 321, kFirstVehicleComponent = 513;

bool is_item(int type) { return type >= 0 && type < kItemTypes; }

int held(player_state& ps, int type, bool from_market) {
    // A type outside the item table, such as the -1 of module_item, counts as none held.
    if (!is_item(type)) return 0;
    return from_market ? market_stock(type) : ps.inventory[type];
}

void take(player_state& ps, int type, int count, bool from_market) {
    if (!is_item(type) || count == 0) return;
    if (from_market)
        market_adjust_stock(type, -count);
    else
        ps.add_item(type, static_cast<int16_t>(-count));
}

// The item of module slot 990-993 at a level of the asset class's list; -1 none.
int module_item(player_state& ps, int slot, int level) {
    // The slot becomes a list index without a check of its own, so callers test module_slot first.
    // Slot 992 at level 1 reads upgrades[2][1].
    const AssetClass* a = ps.asset_class();
    const int list = slot - kFirstModuleSlot;
    if (!a || level < 0 || level >= static_cast<int>(a->upgrades[list].size())) return -1;
    return a->upgrades[list][size_t(level)];
}

bool module_slot(int part) { return part >= kFirstModuleSlot && part <= kLastModuleSlot; }

void clear_parts(::system_record& s) {
    for (uint8_t& n : s.worn_parts) n = 0;
}

// Engineering's own damage, and a chief engineer who is not there to lead it,
// lengthen every service.
void add_engineering_delay(player_state& ps, ::system_record& s) {
    // Engineering at integrity 70 adds 30 to the repair time.
    s.add_repair_time(100 - ps.systems[kSysEngineering].integrity);
    const int16_t chief = ps.crew_flags(kChiefEngineer);
    if (!(chief & kPersonActive) || ps.crew_duty(kChiefEngineer) != kDutyOnStation)
        s.add_repair_time(5 + static_cast<int>(rand_float(21.0f)));
}

// The craft that a component belongs to waits for its repairs.
void craft_waits(player_state& ps, int component) {
    // The ranges are tested from the highest down, so each needs only its lower bound. Components
    // below 65 belong to the carrier and hold no craft back.
    if (component >= kFirstVehicleComponent) {
        int16_t& state = ps.oc[(component - kFirstVehicleComponent) / kVehicleSystems].state;
        // Spoken only when the state changes, so a second service on the same craft stays silent.
        if (state != kBayEngineering) announce_on_station(ps, kCombatOfficer, 295);
        state = kBayEngineering;
    } else if (component >= kFirstShuttleComponent) {
        int16_t& state = ps.sc[(component - kFirstShuttleComponent) / kShuttleSystems].state;
        if (state != kBayEngineering) announce_on_station(ps, kCombatOfficer, 291);
        state = kBayEngineering;
    } else if (component >= kFirstFighterComponent) {
        ps.fc[(component - kFirstFighterComponent) / kFighterSystems].state = kBayEngineering;
    }
}

}  // namespace

void player_state::service_system(int component, bool from_market) {
    if (component < 0 || component >= kComponentCount) return;
    ::system_record& s = *system_record(component);
    if (!systems_table || s.systems_row < 0 || s.systems_row >= kSystemRowCount) return;
    const system_def& def = systems_table[s.systems_row];
    // Entry 0 is the whole unit and the later ones its spare parts; worn_parts uses the same
    // indexes. A unit of 990-993 stands for a module slot, not an item.
    const int unit = def.parts[0];

    switch (s.service_kind) {
    case kServiceRepair: {
        int taken_total = 0, shortfall = 0;
        // Starts at 1 because a repair uses spare parts and never the unit itself.
        for (int i = 1; i < def.part_count && i < kSystemPartSlots; ++i) {
            const int needed = s.worn_parts[i];
            const int taken = std::min(needed, held(*this, def.parts[i], from_market));
            take(*this, def.parts[i], taken, from_market);
            // With 5 needed and 3 held, 3 are taken, 2 stay worn and the shortfall grows by 2, so
            // a later repair can fetch the rest.
            s.worn_parts[i] = static_cast<uint8_t>(needed - taken);
            shortfall += needed - taken;
            taken_total += taken;
        }
        // The unit's own count is cleared only once no part is missing.
        if (shortfall == 0) s.worn_parts[0] = 0;
        s.start_repair(taken_total, shortfall);
        if (taken_total > 0) {
            add_engineering_delay(*this, s);
            // Adding the difference to the time now left aims at 5, or 1 from the market, in place
            // of the delays just added.
            if (mp_client) s.add_repair_time((from_market ? 1 : 5) - s.repair_left);
        }
        break;
    }
    case kServiceReplace: {
        // The item for a module slot depends on the level installed there now.
        const int item = module_slot(unit) ? module_item(*this, unit, module_level[unit - kFirstModuleSlot]) : unit;
        take(*this, item, s.worn_parts[0], from_market);
        clear_parts(s);
        s.start_repair(1, 0);
        add_engineering_delay(*this, s);
        break;
    }
    case kServiceInstall: {
        // Returns instead of breaking, so the status, the time and the craft's state all stay
        // untouched.
        if (!module_slot(unit)) return;
        const int slot = unit - kFirstModuleSlot;
        // The old module goes back to the inventory only at integrity 90 or more; below that it is
        // lost. This must come before module_level is overwritten, since the old level names the
        // item.
        if (s.integrity >= 90) {
            const int installed = module_item(*this, unit, module_level[slot]);
            if (is_item(installed)) add_item(installed, 1);
        }
        // Modules come from the inventory even when from_market is set.
        take(*this, module_item(*this, unit, chosen_module), 1, false);
        module_level[slot] = chosen_module;
        clear_parts(s);
        // A new module starts at 50 at most; a slot already at 30 stays at 30.
        if (s.integrity > 50) s.integrity = 50;
        s.start_repair(1, 0);
        add_engineering_delay(*this, s);
        break;
    }
    default:
        break;
    }

    if (s.status != kSystemUnderRepair && s.status != kSystemSuspended) s.status = kSystemNone;
    // Comes after all the delays so that the market halves the whole time: 40 left becomes 20.
    if (from_market) s.add_repair_time(-(s.repair_left / 2));
    craft_waits(*this, component);
}
