// The pending trade order and the selected market, the commander's personal
// gear, the value of everything carried, and what is written off when the
// carrier is lost.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "player/career/item_rules.h"
#include "player/compartments.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "world/tables/fp_gear_table.h"
#include "world/tables/items_table.h"
#include "world/tables/market.h"

namespace {

constexpr int kOrderVolumeLimit = 500;
constexpr int kLastCarrierGoods = 434;
constexpr int16_t kBridge = 3;
// kill_occupants spreads unless told -1; no compartment has this id.
constexpr int16_t kSpreadEverywhere = -2;

bool one_of(int16_t state, std::initializer_list<int16_t> states) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// The flag chooses which of a shuttle's two load fields is compared with n. The shuttle's state is
// not looked at, so the load of one in any state counts.
bool carried_by_a_shuttle(const player_state& ps, bool drone, int n) {
    for (const sc_record& s : ps.sc)
        if ((drone ? s.drone : s.atv) == n) return true;
    return false;
}

}  // namespace

// Returns the change really made, which may be smaller than asked. A withdrawal stops at what is
// ordered: -5 against 3 ordered gives -3, and the entry ends at 0.
int16_t player_state::order_add(int type, int16_t count) {
    if (type < 0 || count == 0 || !item_type_valid(type)) return 0;
    int change = count;
    if (change < 0) {
        change = std::max(change, -std::max<int>(trade_order[type], 0));
    } else {
        // An addition is cut to what still fits: with 450 ordered and a volume of 20, asking for 5
        // would reach 550, so (500 - 450) / 20 = 2 are added. A full order gives 0. Items without
        // volume skip both the limit and the division.
        const int volume = item_volume(type);
        const int ordered = order_volume();
        if (volume > 0 && ordered + change * volume > kOrderVolumeLimit)
            change = std::max((kOrderVolumeLimit - ordered) / volume, 0);
    }
    trade_order[type] = static_cast<int16_t>(trade_order[type] + change);
    return static_cast<int16_t>(change);
}

int player_state::order_volume() const {
    int volume = 0;
    for (int type = 0; type < kItemTypes; ++type)
        if (trade_order[type] > 0) volume += trade_order[type] * item_volume(type);
    return volume;
}

// An entry of 7 goes through order_add as -7, which its lower bound lets pass in full; empty
// entries return there at once.
void player_state::order_clear() {
    for (int type = 0; type < kItemTypes; ++type) order_add(type, static_cast<int16_t>(-trade_order[type]));
}

// What add_item returns replaces the entry, so an order line is empty afterwards only where that
// is 0.
void player_state::order_deliver() {
    for (int type = 0; type < kItemTypes; ++type)
        if (trade_order[type] != 0) trade_order[type] = add_item(type, trade_order[type]);
}

// An index out of range keeps the current market but still refreshes market_value from it. The
// pointer leads into markets, so moving that container's elements would leave it dangling.
void player_state::select_market(int index) {
    if (index >= 0 && index < static_cast<int>(markets.size())) {
        market = &markets[static_cast<size_t>(index)];
        market_reprice(*market);
    }
    // Without any market chosen yet there is no value to take.
    if (market) market_value = static_cast<int32_t>(market->price_index);
}

// Each lookup may fail; with an unknown set or variant, or no commander object, the present kit
// stays as it is.
void player_state::apply_fp_gear(const char* gear_set, int variant) {
    const fp_gear_career* set = gear_set ? fp_gear_find(gear_set) : nullptr;
    const fp_gear_set* kit = set ? fp_gear_profile(*set, variant) : nullptr;
    if (kit && crew[0]) fp_gear_apply(*kit, crew[0]->kit, kKitRows);
}

// Adds up in 64 bits, so only the final clamp narrows the sum. The inventory counts up to row 434
// only, craft cargo and the hold over all item types, and lost craft not at all.
int player_state::net_worth() const {
    int64_t worth = 0;
    auto add = [&worth](int type, int count) { worth += int64_t{item_price(type)} * count; };
    for (int type = 0; type <= kLastCarrierGoods; ++type) add(type, inventory[type]);
    for (const sc_record& s : sc)
        if (s.state != kBayLost)
            for (int type = 0; type < kItemTypes; ++type) add(type, s.cargo[type]);
    for (const oc_record& o : oc)
        if (o.state != kBayLost)
            for (int type = 0; type < kItemTypes; ++type) add(type, o.cargo[type]);
    // A drone's cargo is ten pairs of item and count rather than a count per type, so empty pairs
    // have to be skipped.
    for (const drone_record& d : drones)
        if (d.state != kBayLost)
            for (int i = 0; i < 10; ++i)
                if (d.cargo_item[i] != kEmptySlot) add(d.cargo_item[i], d.cargo_count[i]);
    for (int type = 0; type < kItemTypes; ++type) add(type, hold[type]);
    // A fortune beyond the result's range reads as the largest value.
    return static_cast<int>(std::clamp<int64_t>(worth, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The steps depend on each other: deaths come before the commander's status is read, and shuttles
// are dealt with before the loads they may carry.
void player_state::lose_carrier_contents() {
    if (LOCATION* bridge = compartments ? compartment_by_id(*this, kBridge) : nullptr)
        bridge->kill_occupants(kSpreadEverywhere);
    // Craft that are out, or already lost or stolen, are not on board and keep their state.
    for (int a = 0; a < kBayCraft; ++a)
        if (!one_of(fc[a].state, {kBayLost, kBayOut, kBayShotDown, kBayOut2, kBayLost2, kBayStolen})) seam_lose_fc(a);
    for (int a = 0; a < kBayCraft; ++a)
        if (!one_of(sc[a].state, {kBayLost, kBayOffline, kBayOut, kBayOut2, kBayLost2, kBayStolen})) seam_lose_sc(a);
    // A vehicle inside a shuttle is spared here. The shuttle loop has run by now, so the load
    // fields are read as seam_lose_sc left them.
    for (int a = 0; a < kBayCraft; ++a)
        if (oc[a].state == kBayReady && !carried_by_a_shuttle(*this, false, a)) seam_lose_oc(a);
    for (int a = 0; a < kBayCraft; ++a)
        if (drones[a].state == kBayReady && !carried_by_a_shuttle(*this, true, a)) drones[a].state = kBayLost;
    std::fill(std::begin(inventory), std::end(inventory), int16_t{0});
    std::fill(std::begin(hold), std::end(hold), int16_t{0});
    // Read after kill_occupants, so a commander who died on the bridge just now is included.
    // Status 2 is the one profile_to_config writes as "KIA".
    if (crew[0] && (crew[0]->flags() & kPersonDead)) status = 2;
    DockLocation[0] = '\0';
    Currentloc[0] = '\0';
    carrier_state = kBayLost;
}
