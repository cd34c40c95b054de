// TRADCOM's rules of trade: where bought units go and sold ones come from
// (the carrier's inventory, or the cargo of the shuttle or ATV the player is
// in), the room test, the sale price and the units built into the systems.
#include <algorithm>
#include <cmath>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/tradcom/tradcom.h"
#include "player/person.h"
#include "player/player_state.h"
#include "world/tables/asset_classes.h"
#include "world/tables/items_table.h"
#include "world/tables/market.h"
#include "world/tables/systems_table.h"

uint16_t tradcom_installed[462];

namespace {

player_state* ps() { return g_player_state; }

int craft_unit() { return ps() ? ps()->vessel_index : -1; }
bool unit_ok(int u) { return u >= 0 && u < kBayCraft; }

const item_record* item_row(int item) {
    return items_table && item >= 0 && item < kItemCount ? &items_table[item] : nullptr;
}

// The crew group a hire item stands for: its first crew_index and its size.
struct hire_group {
    int first = 0, size = 0;
};
// The groups lie end to end: item 455 covers crew indexes 17 to 36, and 458 ends at 116. Other
// items get a size of 0, so the placing loop in tradcom_store does nothing for them.
hire_group hired_group(int item) {
    switch (item) {
    case 455: return {17, 20};
    case 456: return {37, 20};
    case 457: return {57, 20};
    case 458: return {77, 40};
    default: return {};
    }
}

// Free places of a person's group in the crew quarters.
int group_places(int item) {
    // The player state is used unchecked, so the caller must have tested it first.
    player_state& p = *ps();
    switch (item) {
    case 455: return 20 - p.system_engineers_present();
    case 456: return 20 - p.flight_engineers_present();
    case 457: return 20 - p.medics_present();
    case 458: return 40 - p.marines_present();
    case 459: return 40 - p.guests_present();
    case 460: return 40 - p.prisoners_present();
    default: return 0;
    }
}

int16_t& craft_cargo(int kind, int u, int item) { return kind == 2 ? ps()->sc[u].cargo[item] : ps()->oc[u].cargo[item]; }

}  // namespace

// Answers how many of count units do not fit: 0 means there is room. A case it cannot judge, such
// as another vessel kind or a bad unit, reports the whole count as short.
int tradcom_room_short(int item, int16_t count) {
    player_state* p = ps();
    if (!p) return count;
    const int kind = player_vessel_kind();
    if (kind == 0) return p->inventory_fit(item, count);
    if (kind != 2 && kind != 3) return count;
    const int u = craft_unit();
    const item_record* row = item_row(item);
    if (!unit_ok(u) || !row) return count;
    // A count of zero or less is a removal, tested against what the craft holds: with 3 in the
    // cargo and a count of -5 the answer is -2, with enough held it is 0.
    if (count <= 0) {
        const int sum = craft_cargo(kind, u, item) + count;
        return sum < 0 ? sum : 0;
    }
    if (row->cargo_bay == 4) {
        const int seats = kind == 2 ? 20 : 4;
        // The walk over the occupants starts at position seats - free and stops at the first 255.
        // With 20 seats, 20 places in the group and 6 people aboard, free drops from 20 to 14;
        // with 10 places in the group it starts at position 10, finds nobody and keeps 10.
        int free = std::min(group_places(item), seats);
        while (free > 0 && (kind == 2 ? p->nth_on_sc(u, seats - free) : p->nth_on_oc(u, seats - free)) != 255) --free;
        return count > free ? free - count : 0;
    }
    const int volume = row->cargo_size();
    const int need = static_cast<int16_t>(volume * count);
    const int free = kind == 2 ? p->sc_free_capacity(u) : p->oc_free_capacity(u);
    // The test on volume keeps a size of 0 from dividing by zero; the whole count is then short.
    if (need > free) return volume > 0 ? (need - free) / volume + 1 : count;
    return 0;
}

int tradcom_held_for_sale(int item) {
    player_state* p = ps();
    if (!p || item < 0 || item >= kItemTypes) return 0;
    const int kind = player_vessel_kind();
    if (kind == 0) return p->item_count(item);
    if (kind != 2 && kind != 3) return 0;
    if (tradcom_category == kPersonnelCategory) return p->item_count(item);
    const int u = craft_unit();
    return unit_ok(u) ? craft_cargo(kind, u, item) : 0;
}

// Takes a signed count, so a sale passes -1. Room, credits and stock are not tested here; the
// buying and selling functions do that before they call.
void tradcom_store(int item, int count) {
    player_state* p = ps();
    if (!p || item < 0 || item >= kItemTypes) return;
    const int kind = player_vessel_kind();
    const bool personnel = tradcom_category == kPersonnelCategory;
    const int u = craft_unit();
    if (kind == 0 || personnel) {
        if (kind != 0 && kind != 2 && kind != 3) return;
        p->add_item(item, static_cast<int16_t>(count));
        if (!personnel) return;
        // The new hands step aboard: into their quarters on the carrier, or
        // into the craft's cabin with the craft's duty.
        const hire_group g = hired_group(item);
        // Goes by state, not by count: active members of the group whose compartment is -1 are
        // placed, so this follows add_item and leaves people already aboard where they are.
        for (int i = g.first; i < g.first + g.size; ++i) {
            PERSON_CLASS* person = p->crew_member(i);
            if (!person || !person->is_active() || person->current_compartment() != -1) continue;
            if (kind == 0) {
                p->place_crew(i, person->duty_compartment(0));
                p->assign_duty(i, kDutyOffDuty);
            } else if (unit_ok(u)) {
                p->place_crew(i, kind == 2 ? u + 75 : u + 91);
                person->assign_duty(static_cast<int16_t>(kind == 2 ? u + 842 : u + 883));
            }
        }
        return;
    }
    if ((kind == 2 || kind == 3) && unit_ok(u)) {
        int16_t& cargo = craft_cargo(kind, u, item);
        cargo = static_cast<int16_t>(std::max(0, cargo + count));
    }
}

double tradcom_sell_factor(int item) {
    static const int kRanges[8][2] = {{2, 5}, {5, 10}, {5, 10}, {5, 15}, {5, 15}, {10, 15}, {10, 15}, {0, 0}};
    const item_record* row = item_row(item);
    const int k = row ? row->index_number : 7;
    const int low = k < 8 ? kRanges[k][0] : 0, high = k < 8 ? kRanges[k][1] : 0;
    const double draw = ps() && ps()->market ? ps()->market->fraction : 0.0;
    // The market's fraction picks a point between the two percentages: an index_number of 3 spans
    // 5 to 15, so a fraction of 0.5 gives a discount of 10 and a factor of 0.90. A missing item is
    // sold at the full price, and without a market the low end applies.
    const double discount = low + (high - low) * draw;
    return 1.0 - discount * 0.01;
}

// Returns a message key for a refusal and null for a purchase, but also null without a player
// state. The tests come before the first change, so a refusal leaves credits and stock untouched.
const char* tradcom_buy_one(int item) {
    player_state* p = ps();
    if (!p) return nullptr;
    const bool personnel = tradcom_category == kPersonnelCategory;
    const int32_t price = market_price(item);
    // Compared as unsigned 64-bit values: a negative price becomes a number near 2^64, so an
    // ordinary balance fails the test instead of growing by the purchase.
    if (static_cast<uint64_t>(p->credits) < static_cast<uint64_t>(static_cast<int64_t>(price)))
        return personnel ? "TRADCOM_MSG8" : "TRADCOM_MSG9";
    if (tradcom_room_short(item, 1) != 0) return personnel ? "TRADCOM_MSG10" : "TRADCOM_MSG11";
    if (market_stock(item) < 1) return personnel ? "TRADCOM_MSG12" : "TRADCOM_MSG13";
    market_adjust_stock(item, -1);
    p->credits -= price;
    tradcom_store(item, 1);
    return nullptr;
}

const char* tradcom_sell_one(int item) {
    player_state* p = ps();
    if (!p) return nullptr;
    if (tradcom_category == kPersonnelCategory) return "TRADCOM_MSG14";
    if (tradcom_held_for_sale(item) < 1) return "TRADCOM_MSG15";
    market_adjust_stock(item, 1);
    // The price is read after the stock has gone up, and the fraction is cut off: 1999 at a factor
    // of 0.965 is 1929.035, so 1929 credits are paid.
    p->add_credits(static_cast<int64_t>(std::trunc(market_price(item) * tradcom_sell_factor(item))));
    tradcom_store(item, -1);
    return nullptr;
}

void tradcom_count_installed() {
    std::fill(std::begin(tradcom_installed), std::end(tradcom_installed), 0);
    player_state* p = ps();
    if (!p || !systems_table) return;
    // worn_parts[j] holds the units present of parts[j]; a part used in several systems adds up
    // across the calls.
    auto add = [](const system_record& r, int row) {
        if (row < 0 || row >= kSystemRowCount) return;
        const system_def& def = systems_table[row];
        for (int j = 0; j < def.part_count && j < kSystemPartSlots; ++j) {
            const int part = def.parts[j];
            if (r.worn_parts[j] > 0 && part >= 0 && part < kItemTypes) tradcom_installed[part] += r.worn_parts[j];
        }
    };
    for (int s = 0; s < kCarrierSystems; ++s) add(p->systems[s], s);
    const AssetClass* c = p->asset_class();
    // The cap keeps the loops below inside the bay arrays. Without an asset class the counts are 0
    // and the carrier's own systems alone are tallied.
    const int fighters = c ? std::min(c->GetFighterCount(), kBayCraft) : 0;
    const int shuttles = c ? std::min(c->GetShuttleCount(), kBayCraft) : 0;
    const int vehicles = c ? std::min(c->GetVehicleCount(), kBayCraft) : 0;
    // Each craft type has its own run of rows in systems_table, starting at 65, 81 and 93, so
    // system 4 of a shuttle reads row 85. Lost craft are left out.
    for (int f = 0; f < fighters; ++f)
        if (p->fc[f].state != kBayLost)
            for (int s = 0; s < kFighterSystems; ++s) add(p->fc[f].systems[s], 65 + s);
    for (int u = 0; u < shuttles; ++u)
        if (p->sc[u].state != kBayLost)
            for (int s = 0; s < kShuttleSystems; ++s) add(p->sc[u].systems[s], 81 + s);
    for (int u = 0; u < vehicles; ++u)
        if (p->oc[u].state != kBayLost)
            for (int s = 0; s < kVehicleSystems; ++s) add(p->oc[u].systems[s], 93 + s);
}

const char* tradcom_storage_key(int item) {
    const item_record* row = item_row(item);
    switch (row ? row->cargo_bay : 255) {
    case 0: return "TRADCOM_CBAY1";
    case 1: return "TRADCOM_CBAY2";
    case 2: return "TRADCOM_WBAY1";
    case 3: return "TRADCOM_WBAY2";
    case 4: return "TRADCOM_CREWQTRS";
    case 5: return item == 168 ? "TRADCOM_FCBAY" : item == 225 ? "TRADCOM_SCBAY" : "TRADCOM_FTANK";
    default: return "TRADCOM_FTANK";
    }
}
