// Goods are counted by item type, and every owner keeps them its own way: the
// player's carrier inventory, the holds of the player's shuttles and ground
// vehicles, each crew member's counts, a person of the computer's side in its
// own table (`cargo_table`), and any other object in a compact list of
// (item, count) lots (`stock_list`, `cargo_lot_count`). Every move of goods
// goes through the one scratch tally: clear it, add owners into it, adjust it,
// store it back into an owner. Nothing keeps state in the tally between calls.
#pragma once
#include <cstdint>

#include "world/tables/items_table.h"

struct dynamic;

// Item types from here on are people; transfers between craft leave them out.
inline constexpr int kFirstPeopleItem = 445;
inline constexpr int kLastPeopleItem = 461;

extern int16_t cargo_tally[kItemCount];

void dyn_clear_cargo_tally();
// Clears first..last (last capped at the last item); nothing when first is
// negative or above last.
void dyn_clear_cargo_range(int first, int last);

// `dynamic::add_cargo_to_tally`: adds the object's goods into the tally.
void add_cargo_to_tally(const dynamic* d);
// `dynamic::store_cargo_tally`: the object's goods become the tally.
void store_cargo_tally(dynamic* d);
// `dynamic::carried_cargo_tally`: a shuttle or ground vehicle drops its whole
// hold as a floating cargo container; other objects drop nothing.
void carried_cargo_tally(dynamic* d);
// `dynamic::transfer_cargo`: moves the source's goods into the receiver,
// leaving out the items first..last (both non-zero) for the carrier and
// ordinary receivers; a shuttle or vehicle loads up to its free hold space.
void transfer_cargo(dynamic* receiver, dynamic* source, int first, int last);

// All of from's goods, people too, move into to (a docking's cargo hand-over).
void hand_over_cargo(dynamic* from, dynamic* to);

// A person without a crew index (its goods live in `cargo_table`).
bool is_npc_person(const dynamic* d);
// Rebuilds the compact list from the table; the table stays.
void compact_cargo(dynamic* d);
// Makes the table (when absent) equal to the compact list.
void expand_cargo_table(dynamic* d);
// Raised after every change of the object's goods so that peers see it:
// runs 1..255 and skips 0, which only means "never changed".
void bump_cargo_revision(dynamic* d);

// `dynamic::init_class_ordnance`: clears the missile tubes and sets up the
// stock of launchable classes from the class's tag 3.
void init_class_ordnance(dynamic* d);
