/*
 * Moves goods between owners that store them differently, with a shared array of counts per item
 * as the common form. The add functions sum an owner's goods into that array and the store
 * functions overwrite an owner with it, so a move adds both sides, stores into the receiver,
 * clears, then stores the empty array into the source. Loading a shuttle or vehicle bypasses the
 * array and goes unit by unit, because hold space can run out part-way. Since the array is global,
 * one clear, add and store sequence must finish before another begins.
 */
#include "ai/cargo_tally.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "ai/seams.h"
#include "shell/fatal_error.h"
#include "shell/msgtree.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/combat/combat_common.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"

int16_t cargo_tally[kItemCount];

namespace {

constexpr int kCategoryContainer = 4;
constexpr int kMaxLots = 255;  // the lot count is one byte
constexpr int kCrewColour = 15;
constexpr int kMessageDelayMs = 1000;
constexpr int kOrdnanceTag = 3;

// The trailing () zero-initialises the array, which table and list users rely on. A failed
// allocation is reported through fatal_out_of_memory with the caller's line.
template <typename T>
T* cargo_alloc(int count, int line) {
    T* p = new (std::nothrow) T[count]();
    if (!p) fatal_out_of_memory("Dyn_ai", line);
    return p;
}

bool is_hold_craft(const dynamic* d) { return d->is_carrier_shuttle() || d->is_carrier_atv(); }

int nonzero_entries(const int16_t* counts) {
    int n = 0;
    for (int i = 0; i < kItemCount; ++i) n += counts[i] != 0;
    return n;
}

// Replaces the compact list by the non-zero entries of counts, in item order.
// More item types than a list can hold keep the first 255 (the rest would be
// lost to a wrapped lot count otherwise, and a list never claims more lots
// than it holds).
void rebuild_lots(dynamic* d, const int16_t* counts) {
    // The old list is freed before counts is read, so counts must never point into stock_list.
    // Counts of 5 for item 2 and 3 for item 4 give two lots, stored as 2, 5, 4, 3.
    delete[] d->stock_list;
    d->stock_list = nullptr;
    int lots = nonzero_entries(counts);
    if (lots > kMaxLots) lots = kMaxLots;
    // Set before the early return, so an owner without goods ends with a null list and a lot count
    // of 0.
    d->cargo_lot_count = static_cast<uint8_t>(lots);
    if (!lots) return;
    d->stock_list = cargo_alloc<int16_t>(2 * lots, __LINE__);
    int n = 0;
    for (int i = 0; i < kItemCount && n < lots; ++i) {
        if (!counts[i]) continue;
        d->stock_list[2 * n] = static_cast<int16_t>(i);
        d->stock_list[2 * n + 1] = counts[i];
        ++n;
    }
}

void add_lots(const dynamic* d) {
    if (!d->stock_list) return;
    for (int i = 0; i < d->cargo_lot_count; ++i) {
        const int item = d->stock_list[2 * i];
        // Items outside the table are skipped, since the number comes from the list and would
        // index past the tally.
        if (item >= 0 && item < kItemCount)
            cargo_tally[item] = static_cast<int16_t>(cargo_tally[item] + d->stock_list[2 * i + 1]);
    }
}

// A crew member's counts, or a player shuttle's or vehicle's hold.
void add_player_store(const dynamic* d) {
    for (int i = 0; i < kItemCount; ++i)
        if (const int16_t* slot = seam_cargo_store_slot(d, i)) cargo_tally[i] = static_cast<int16_t>(cargo_tally[i] + *slot);
}

// Overwrites rather than adds: the receiver's own goods must already be in the tally or they are
// lost. Items for which the owner has no slot are passed over.
void store_player_store(const dynamic* d) {
    for (int i = 0; i < kItemCount; ++i)
        if (int16_t* slot = seam_cargo_store_slot(d, i)) *slot = cargo_tally[i];
}

void post_hold_message(const dynamic* receiver, const char* key) {
    const bool shuttle = receiver->is_carrier_shuttle();
    // Shuttle slots are numbered from 17 and vehicle slots from 33, so slot 18 is announced as
    // SC-2 and slot 33 as OV-1.
    const int n = receiver->craft_slot - (shuttle ? 17 : 33);
    char text[256];
    std::snprintf(text, sizeof text, shuttle ? "SC-%d: %s" : "OV-%d: %s", n + 1, msgtree_lookup(key));
    seam_crew_message_post(0, text, nullptr, kMessageDelayMs, kCrewColour, 0);
}

// Loads the source's lots unit by unit while the hold has room; false when
// the hold filled up part-way.
bool load_into_hold(dynamic* receiver, dynamic* source) {
    int free = seam_hold_free_capacity(receiver->craft_slot);
    if (!source->cargo_lot_count) {
        post_hold_message(receiver, "DYN_AI_EMPTY");
        return true;
    }
    // A computer-side person keeps its goods in the table, so they are first turned into lots that
    // the loop below can take from.
    const bool npc = is_npc_person(source);
    if (npc) compact_cargo(source);
    bool loaded = true;
    bool moved = false;
    for (int i = 0; loaded && source->stock_list && i < source->cargo_lot_count; ++i) {
        const int item = source->stock_list[2 * i];
        // A reference into the source's list, so each unit loaded leaves the source at once. Lots
        // that reach zero stay in the list and add nothing later.
        int16_t& count = source->stock_list[2 * i + 1];
        int16_t* hold = item >= 0 && item < kItemCount ? seam_cargo_store_slot(receiver, item) : nullptr;
        if (!hold) continue;
        const int size = items_table ? items_table[item].cargo_size() : 0;
        while (count > 0) {
            // An exact fit is allowed. With 10 free and size 4, two units go in, leaving 2, and
            // the third ends the loading, even if later lots hold smaller items.
            if (free - size < 0) {
                loaded = false;
                break;
            }
            --count;
            moved = true;
            free -= size;
            ++*hold;
        }
    }
    if (loaded) {
        post_hold_message(receiver, "DYN_AI_LOADED");
    } else {
        post_hold_message(receiver, "DYN_AI_FULL");
        if (receiver != player_craft) seam_send_home(receiver);
    }
    // Writes what is left in the lots back to the table; without this the person would still own
    // the units just loaded.
    if (npc) expand_cargo_table(source);
    // Revisions change only when at least one unit moved, so a hold that was already full
    // announces no change.
    if (moved) {
        bump_cargo_revision(receiver);
        bump_cargo_revision(source);
    }
    return loaded;
}

}  // namespace

void dyn_clear_cargo_tally() { std::memset(cargo_tally, 0, sizeof cargo_tally); }

void dyn_clear_cargo_range(int first, int last) {
    if (last > kItemCount - 1) last = kItemCount - 1;
    if (first < 0 || first > last) return;
    for (int i = first; i <= last; ++i) cargo_tally[i] = 0;
}

bool is_npc_person(const dynamic* d) { return d->class_record && d->class_record->is_person() && d->crew_index < 0; }

// The storage form is chosen by slot and crew index: carrier inventory, hold, lots or own table,
// and last the crew member's counts. A person without a table simply adds nothing.
void add_cargo_to_tally(const dynamic* d) {
    if (d->craft_slot == kSlotCarrier) {
        for (int i = 0; i < kItemCount; ++i)
            cargo_tally[i] = static_cast<int16_t>(cargo_tally[i] + seam_cargo_carrier_count(i));
        return;
    }
    if (is_hold_craft(d)) {
        add_player_store(d);
        return;
    }
    if (d->crew_index < 0) {
        if (!is_npc_person(d)) {
            add_lots(d);
        } else if (d->cargo_table) {
            for (int i = 0; i < kItemCount; ++i) cargo_tally[i] = static_cast<int16_t>(cargo_tally[i] + d->cargo_table[i]);
        }
        return;
    }
    add_player_store(d);
}

void store_cargo_tally(dynamic* d) {
    if (d->crew_index >= 0) {
        store_player_store(d);
        return;
    }
    if (d->craft_slot == kSlotCarrier) {
        for (int i = 0; i < kItemCount; ++i) {
            // The carrier's inventory is changed by differences, not set. With 10 in stock and 7
            // in the tally, -3 is added.
            const int change = cargo_tally[i] - seam_cargo_carrier_count(i);
            if (change) seam_cargo_carrier_add(i, change);
        }
        return;
    }
    if (is_hold_craft(d)) {
        store_player_store(d);
        return;
    }
    if (is_npc_person(d)) {
        int lots = nonzero_entries(cargo_tally);
        // The table keeps all counts, but the lot count is capped at 255 because a byte would
        // wrap. load_into_hold reads it to tell whether the person has goods.
        d->cargo_lot_count = static_cast<uint8_t>(lots > kMaxLots ? kMaxLots : lots);
        if (!d->cargo_table) {
            // An empty tally needs no table when none exists; an existing table is still
            // overwritten with zeros below.
            if (!lots) return;
            d->cargo_table = cargo_alloc<int16_t>(kItemCount, __LINE__);
        }
        std::memcpy(d->cargo_table, cargo_tally, sizeof cargo_tally);
        return;
    }
    rebuild_lots(d, cargo_tally);
}

void compact_cargo(dynamic* d) {
    if (d->cargo_table) {
        rebuild_lots(d, d->cargo_table);
        return;
    }
    // Without a table the person owns nothing, so a leftover list is dropped too.
    delete[] d->stock_list;
    d->stock_list = nullptr;
    d->cargo_lot_count = 0;
}

void expand_cargo_table(dynamic* d) {
    if (!d->cargo_table) d->cargo_table = cargo_alloc<int16_t>(kItemCount, __LINE__);
    // Cleared first because the list names only the items present; the others must not keep old
    // counts.
    std::memset(d->cargo_table, 0, kItemCount * sizeof(int16_t));
    if (!d->stock_list) return;
    for (int i = 0; i < d->cargo_lot_count; ++i) {
        const int item = d->stock_list[2 * i];
        if (item >= 0 && item < kItemCount) d->cargo_table[item] = d->stock_list[2 * i + 1];
    }
}

void bump_cargo_revision(dynamic* d) {
    const int next = (d->cargo_counter & 0xff) + 1;
    // The mask keeps the counter within a byte, so 254 becomes 255 and 255 becomes 1.
    d->cargo_counter = static_cast<int16_t>(next > 255 ? 1 : next);
}

void transfer_cargo(dynamic* receiver, dynamic* source, int first, int last) {
    if (!receiver || !source || source->status != kStatusActive) return;
    bool emptied = true;
    if (receiver->craft_slot < 1) {
        dyn_clear_cargo_tally();
        add_cargo_to_tally(source);
        // The range is cleared while the tally holds only the source's goods, so the receiver,
        // added next, keeps its own items of that range.
        if (first && last) dyn_clear_cargo_range(first, last);
        add_cargo_to_tally(receiver);
        store_cargo_tally(receiver);
        bump_cargo_revision(receiver);
        // Storing an empty tally is what takes the goods from the source; it must come after the
        // receiver has been stored.
        dyn_clear_cargo_tally();
        store_cargo_tally(source);
        bump_cargo_revision(source);
    } else if (is_hold_craft(receiver)) {
        emptied = load_into_hold(receiver, source);
    }
    // A container that load_into_hold could not empty stays in the region with its remaining lots.
    if (emptied && source->class_record && source->class_record->category == kCategoryContainer) source->vanish();
}

void hand_over_cargo(dynamic* from, dynamic* to) {
    if (!from || !to) return;
    dyn_clear_cargo_tally();
    add_cargo_to_tally(to);
    add_cargo_to_tally(from);
    store_cargo_tally(to);
    bump_cargo_revision(to);
    dyn_clear_cargo_tally();
    store_cargo_tally(from);
    bump_cargo_revision(from);
}

void carried_cargo_tally(dynamic* d) {
    dyn_clear_cargo_tally();
    if (!is_hold_craft(d)) return;
    int lots = 0;
    for (int i = 0; i < kItemCount; ++i) {
        int16_t* slot = seam_cargo_store_slot(d, i);
        if (!slot || !*slot) continue;
        // Each slot is zeroed as it is counted, so the goods exist only in the tally until the
        // container, or the same hold again, takes them.
        cargo_tally[i] = *slot;
        *slot = 0;
        ++lots;
    }
    if (!lots) return;
    object_head* made = dyn_fire_mount(d->region, kFireBesideBack, 0, nullptr, d, 0, "CARGO.3D", 1.0f, -1);
    // Only a full object can hold cargo, so the result is checked before the downcast.
    dynamic* container = combat::is_full(made) ? static_cast<dynamic*>(made) : nullptr;
    if (!container) {
        // Nothing may be stored into a missing container: the load goes back aboard.
        store_player_store(d);
        return;
    }
    seam_halt(container);
    store_cargo_tally(container);
    bump_cargo_revision(container);
}

// Tubes are reset even if the class has no tag 3; in that case the stock and its count stay as
// they were.
void init_class_ordnance(dynamic* d) {
    if (!d->class_record || !d->class_node) return;
    if (d->tubes)
        for (int i = 0; i < d->class_record->tube_count; ++i) d->tubes[i] = missile_tube{};
    const class_variable_node* tag = d->class_node->find_tag(kOrdnanceTag);
    if (!tag || !tag->value || tag->value->kind != kVarList) return;
    const int n = tag->value->count;
    d->n_missiles = static_cast<int16_t>(n);
    // An existing array is reused, so calling this again for the same class allocates nothing new.
    if (!d->ordnance && n > 0) d->ordnance = cargo_alloc<missile_loadout>(n, __LINE__);
    for (int i = 0; i < n; ++i) {
        const class_variable* entry = tag->value->list_element(i);
        missile_loadout& slot = d->ordnance[i];
        // Every entry starts from defaults, so one of the wrong kind keeps its place in the list
        // but names no count or class from the tag.
        slot = missile_loadout{};
        if (entry->kind != kVarStruct) continue;
        const class_variable* count = entry->structure_element(0);
        const class_variable* cls = entry->structure_element(1);
        if (count->kind == kVarInt16) slot.count = count->value.i16;
        if (cls->kind == kVarClassRef && cls->value.ref) slot.class_index = cls->value.ref->concrete_index;
    }
}
