// The drones the shuttles carry: put out at a site and loaded back, hits
// that can destroy them, and their minute-by-minute cargo collection.
#include <algorithm>
#include <iterator>

#include "player/craft_ops/bay_common.h"
#include "player/craft_ops/bay_updates.h"
#include "player/texts/announcements.h"
#include "world/random.h"
#include "world/tables/items_table.h"

using namespace bay_ops;

namespace {

constexpr int kCarriedDroneItem = 188;
constexpr int kSurvivesAbove = 14;
constexpr int kFullLoad = 1000;
// One below the first weighted type, because draw_yield_type adds the number of weights it has
// summed: stopping after the first weight gives 42.
constexpr int kFirstYieldType = 41;

// Chances of the item types 42-94 turning up at a site.
constexpr float kYieldWeights[] = {85,   35, 45, 40, 35, 30, 25,   20,   15,   10, 5, 1,  1,  1, 1, 15, 1, 1,
                                   22,   15, 45, 35, 10, 5,  8,    4,    12,   15, 20, 2, 1,  5, 2, 2.5f, 1.5f,
                                   15.5f, 20.5f, 22, 10.5f, 2, 25, 10, 4, 1, 2, 5, 5, 10, 1, 2, 2, 1, 1};
constexpr int kYieldTypes = static_cast<int>(std::size(kYieldWeights));

// Walks the running sum until it reaches the random value, so a type's chance is its weight over
// the total. A value of 100 passes 85 and stops at 120 with k = 2, giving type 43. The bound on k
// ends the walk at the last weight.
int draw_yield_type() {
    float total = 0;
    for (float w : kYieldWeights) total += w;
    const float r = rand_float(total);
    float sum = 0;
    int k = 0;
    while (sum < r && k < kYieldTypes) sum += kYieldWeights[k++];
    return kFirstYieldType + k;
}

// A slot already holding the type wins over an empty one, so a type adds to its existing stack.
// With neither, -1 makes collect draw again.
int slot_for(const drone_record& d, int type) {
    for (int i = 9; i >= 0; --i)
        if (d.cargo_item[i] == type) return i;
    for (int i = 0; i < 10; ++i)
        if (d.cargo_item[i] == kEmptySlot) return i;
    return -1;
}

// Whether some draw can find a slot: one is empty or holds a type drawn here.
// A saved drone full of other goods would otherwise draw for ever.
bool can_take_yield(const drone_record& d) {
    for (int16_t item : d.cargo_item)
        if (item == kEmptySlot || (item >= kFirstYieldType && item <= kFirstYieldType + kYieldTypes)) return true;
    return false;
}

void collect(drone_record& d) {
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        if (d.cargo_item[i] != kEmptySlot) sum += d.cargo_count[i];
    if (sum >= kFullLoad || !can_take_yield(d)) return;
    // The yield is cut to the room left: with 995 aboard at most 5 are added, so the load never
    // passes kFullLoad here.
    const int yield = std::min(static_cast<int>(rand_float(9)) + 1, kFullLoad - sum);
    int type = 0, slot = -1;
    while (slot < 0) {
        type = draw_yield_type();
        slot = slot_for(d, type);
    }
    // An emptied slot may still hold an old count, which the sum above ignored; it has to be
    // cleared before the yield is added.
    if (d.cargo_item[slot] == kEmptySlot) d.cargo_count[slot] = 0;
    d.cargo_item[slot] = static_cast<int16_t>(type);
    d.cargo_count[slot] = static_cast<int16_t>(d.cargo_count[slot] + yield);
}

int item_size(int type) { return items_table ? items_table[type].cargo_size() : 0; }

}  // namespace

void drone_update(drone_record& d) {
    // Site 0 means no site, the value can_load_drone stores when the drone comes back aboard.
    if (d.state == kBayOut && d.site != 0) collect(d);
    if (d.strength < 100 && static_cast<int>(rand_float(3)) == 0) ++d.strength;
}

void player_state::deploy_drone(int a, int16_t site) {
    sc_record& s = sc[a];
    // A value from kBayCraft up is not a drone index, so the shuttle carries none and nothing
    // happens.
    if (s.drone >= kBayCraft) return;
    announce_once(kChiefEngineer, 445);
    drones[s.drone].state = kBayOut;
    drones[s.drone].site = site;
    s.drone = kNoCarriedCraft;
}

// Returns 0 when the drone was loaded and 1 when refused, so the result must not be read as a yes.
// All conditions are tested before any field changes.
int player_state::can_load_drone(int drone, int b) {
    drone_record& d = drones[drone];
    if (d.state != kBayOut || sc[b].drone != kNoCarriedCraft || sc_free_capacity(b) < item_size(kCarriedDroneItem))
        return 1;
    d.site = 0;
    sc[b].drone = static_cast<uint8_t>(drone);
    d.state = kBayReady;
    announce_once(kChiefEngineer, 446);
    return 0;
}

void player_state::damage_drone(int i, int amount) {
    drone_record& d = drones[i];
    amount = std::clamp(amount, 0, 100);
    if (d.state == kBayLost) return;
    // The hit must leave at least 15: from strength 50, an amount of 35 leaves 15 and the drone
    // survives, while 36 leaves 14 and it is lost.
    if (d.strength - amount > kSurvivesAbove) {
        d.strength = static_cast<uint8_t>(d.strength - amount);
        return;
    }
    announce_once(kChiefEngineer, 447);
    d.state = kBayLost;
    // Shuttles refer to drones by number, so a lost drone is also taken off the shuttle carrying
    // it.
    for (sc_record& s : sc)
        if (s.drone == i) s.drone = kNoCarriedCraft;
}
