/*
 * Launches, tracks and clears the carrier's probe slots. A launch fires an object of the probe
 * class through the weapon code and ties it to its slot. From then on probe_works judges by the
 * slot's state and object whether the probe counts for relayed messages and for its region's
 * detection bonus. probe_slots_reset rebuilds the slots from the player's inventory, and
 * probe_forget drops the pointers to an object that leaves play.
 */
#include "scene/terrain/bridge/probes.h"

#include <cstdio>

#include "player/craft_ops/craft_checks.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "platform/paths.h"

char probe_relay_text[256] = {};

namespace {

constexpr int kPowerChannel = 5;
constexpr int kLaunchPower = 2;
constexpr int kColourWhite = 15;
constexpr uint8_t kProbeAiOrder = 7;
constexpr int16_t kStateInStock = 1;
constexpr int16_t kStateLaunched = 2;
constexpr int16_t kStateWorking = 3;
constexpr int16_t kInventoryLaunched = 10;

player_ship& carrier() { return player_ships[kSlotCarrier]; }

// An item without a case here adds 0, though its probe can still launch and relay messages.
int item_bonus(int item) {
    switch (item) {
    case 196: return 100;
    case 197: return 75;
    case 198: return 50;
    default: return 0;
    }
}

// Every probe item flies as the class of the probe model.
int probe_class() {
    // The first class whose model file matches wins, in any letter case; 0 when the names are not
    // loaded or none matches.
    for (int i = 0; objdef_names && i < objdefs_count; ++i)
        if (objdef_names[i].model_file && platform::iequals(objdef_names[i].model_file, "PROBE.3D")) return i;
    return 0;
}

void say(int speaker, const char* key, const char* voice, int delay_ms, int flags) {
    seam_crew_message_post(speaker, msgtree_lookup(key), voice, delay_ms, kColourWhite, flags);
}

// Only the object goes: state and item stay as they were, and a slot without an object is left
// alone, so a second call does no harm.
void detach_probe(probe_slot& slot) {
    if (slot.object) slot.object->destroy(nullptr, 0, "Probe Detachment");
    slot.object = nullptr;
}

}  // namespace

// The object test is needed because detach_probe and probe_forget null the pointer but leave the
// state at launched.
bool probe_works(const probe_slot& slot) {
    return (slot.state == kStateLaunched || slot.state == kStateWorking) && !slot.detached && slot.object;
}

// A null player or a slot outside 0 to 9 reads as holding no item, so callers need only test the
// item.
int16_t player_probe_item(const player_state* ps, int slot) {
    return ps && slot >= 0 && slot < kProbeSlots ? ps->probe_slots[slot] : kProbeNoItem;
}

dynamic* probe_launch(int i) {
    player_ship& c = carrier();
    if (i < 0 || i >= kProbeSlots || c.hyperspace) return nullptr;
    // Power is tested before the slot's item, so a failed test posts this message even for an
    // empty slot.
    if (!craft_need_power(&c, kPowerChannel, kLaunchPower)) {
        say(3, "KVV83KCM", "KVV83KCM.WAV", 1000, 4);
        return nullptr;
    }
    const int16_t item = player_probe_item(g_player_state, i);
    if (item == 0 || item == kProbeNoItem || item == kProbeUnusable) return nullptr;
    object_head* fired = dyn_fire_mount(c.region, kFirePodObject, 0, nullptr, &c, probe_class(), nullptr, 0.0f, -1);
    // The slot is written only once the object exists, so a failed launch leaves it as it was.
    if (!fired) return nullptr;
    auto* probe = static_cast<dynamic*>(fired);
    probe->region = c.region;
    probe_slot& slot = c.probes[i];
    slot.object = probe;
    slot.slot_index = static_cast<int16_t>(i);
    slot.state = kStateLaunched;
    slot.detached = 0;
    slot.launch_clock = g_player_state ? g_player_state->game_minute : 0;
    slot.stored_value = 0;
    probe->set_target(nullptr);
    probe->ai_order = kProbeAiOrder;
    if (g_player_state) g_player_state->probe_launched(i);
    say(4, "KVV82JNO", "KVV82JNO.WAV", 500, 0);
    return probe;
}

void probe_relay_message(int, region* r) {
    player_ship& c = carrier();
    if (!r || c.flight_state != 1) return;
    for (const probe_slot& slot : c.probes) {
        if (!probe_works(slot) || slot.object->region != r) continue;
        seam_crew_message_post(0, probe_relay_text, nullptr, 500, kColourWhite, 0);
        // The first working probe ends the search: several in one region still give one message.
        return;
    }
}

int32_t probe_detection_bonus(region* r) {
    if (!r) return 0;
    // The cached sum belongs to one value of list_changes; when the region's count has moved on,
    // the sum is dropped and counted again below.
    if (r->probe_bonus_changes != r->list_changes) {
        r->probe_bonus = 0;
        r->probe_bonus_changes = r->list_changes;
    }
    // Working probes of items 196 and 198 sum to 150, which is returned from here until the list
    // changes. A sum of 0 does not count as cached, so such a region is searched again at each
    // call.
    if (r->probe_bonus != 0) return r->probe_bonus;
    player_ship& c = carrier();
    if (c.flight_state != 1) return 0;
    for (const probe_slot& slot : c.probes)
        if (probe_works(slot) && slot.object->region == r) r->probe_bonus += item_bonus(slot.item_type);
    return r->probe_bonus;
}

// Does not destroy the object, so a probe that should leave play must go through detach_probe
// first.
void probe_slot_clear(probe_slot& slot) {
    slot.object = nullptr;
    slot.launch_clock = 0;
    slot.state = 0;
    slot.detached = 0;
    slot.stored_value = 0;
    slot.slot_index = 0;
    slot.item_type = kProbeNoItem;
}

void probe_slots_reset() {
    player_state* ps = g_player_state;
    if (!ps || !player_craft) return;
    player_ship& c = carrier();
    for (int i = 0; i < kProbeSlots; ++i) {
        probe_slot& slot = c.probes[i];
        const int16_t item = ps->probe_slots[i];
        if (i == 0) {
            debug_log_printf("probe 0 status is %d\n", ps->probe_state[0]);
            debug_log_printf("probe 0 itm is %d\n", item);
        }
        // A slot whose item is gone loses its probe; nothing keeps the destroyed object.
        if (item == kProbeNoItem) detach_probe(slot);
        // A slot the inventory marks as launched keeps its state and launch clock, and its object
        // too unless its item is gone. Any other slot is emptied and filled afresh.
        if (ps->probe_state[i] == kInventoryLaunched) continue;
        detach_probe(slot);
        probe_slot_clear(slot);
        slot.slot_index = static_cast<int16_t>(i);
        slot.item_type = item;
        // A slot without an item stays at state 0.
        if (item != kProbeNoItem) slot.state = kStateInStock;
    }
}

void probe_forget(const dynamic* d) {
    if (!d) return;
    for (probe_slot& slot : carrier().probes)
        if (slot.object == d) slot.object = nullptr;
}
