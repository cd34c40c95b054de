// A person's gear as it comes into being: the inventory it draws its gear
// from (its crew record's, its own stock, or a peer's gear mask), the items
// its class lists, its armour rating and the role that decides whether its
// weapon sits in the hand node.
#pragma once
#include <cstdint>

struct class_info;
struct dynamic;

// Person-gear items.
inline constexpr int kFirstGearItem = 290;
inline constexpr int kLastGearItem = 344;
inline constexpr int kFirstMaskHighItem = 322;
inline constexpr int kMedkitItem = 25;
inline constexpr int kNutripakItem = 26;
inline constexpr int kArmorRepairItem = 96;

constexpr bool is_ammunition_item(int item) { return item >= 302 && item <= 315; }
constexpr bool is_throwable_item(int item) { return item >= 335 && item <= 339; }

// 0-2 from the class category: selects the jetpack model and the death animations.
int fp_body_kind(int category);

// The counts the person keeps its gear in: its crew record's kit, else its
// own stock (`cargo_table`, null until made).
int16_t* fp_inventory(const dynamic* d);
int fp_item_count(const dynamic* d, int item);
// Takes one of the item (never below 0).
void fp_take_item(dynamic* d, int item);

// Adds the items of the class's gear tags (25 once each, 28, 27 and 26 by
// count) to the 462 counts.
void fp_add_class_items(const class_info* c, int16_t* counts);
// A peer's gear mask cut to what the class may carry: the items its gear
// tags list, with the ammunition and grenades of the weapon sets and side
// arms among them.
void fp_mask_for_class(const class_info* c, uint32_t* mask_low, uint32_t* mask_high);

struct region;
// The player steps out of the current craft onto foot into the region
// (whose planet-surface flag matters); keep_order lets a craft that is not
// grounded be left.
void fp_exit_craft(region* r, bool keep_order);
