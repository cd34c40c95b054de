// A person's gear from the moment it exists: `fp_attach_gear` picks the
// inventory (crew record, a peer's gear mask, or the class's own lists with
// one weapon set drawn at random) and loads the gear over it.
#include "ai/on_foot/gear_setup.h"

#include <algorithm>
#include <new>

#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/on_foot_seams.h"
#include "engine/model/model.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/tables/items_table.h"

namespace {

// The weapon sets: the weapon first, then its ammunition or grenades.
struct weapon_set {
    int16_t items[4];
    // Entries past count are zero and mean nothing, so searches stop at count; otherwise item 0
    // would seem to belong to the shorter sets.
    int count;
};
constexpr weapon_set kWeaponSets[18] = {
    {{324, 306}, 2},      {{325, 307}, 2},      {{326, 308}, 2},      {{327, 312}, 2},
    {{328, 313}, 2},      {{329, 313}, 2},      {{321, 311, 302}, 3}, {{322, 311, 302}, 3},
    {{323, 302}, 2},      {{341, 305}, 2},      {{342, 305}, 2},      {{343, 304, 311}, 3},
    {{344, 303, 302}, 3}, {{330, 314}, 2},      {{340, 315}, 2},      {{331, 315}, 2},
    {{332, 335, 336, 337}, 4}, {{333, 313}, 2},
};
// Must equal the number of rows in kWeaponSets: the draw and the clearing loop in
// fp_default_inventory index by it.
constexpr int kSetCount = 18;

// Side arms and their ammunition, kept whatever set is drawn.
struct side_arm {
    int16_t weapon, ammunition;
};
constexpr side_arm kSideArms[4] = {{317, 309}, {318, 310}, {319, 311}, {320, 311}};

bool in_set(const weapon_set& s, int item) { return std::find(s.items, s.items + s.count, item) != s.items + s.count; }

bool valid_item(int item) { return item >= 0 && item < kInventoryItems; }

// Out-of-range items and counts of zero or less are ignored, so callers can pass on class data
// unchecked. The sum is made in int and capped: 32760 plus 10 is stored as 32767 instead of
// wrapping negative.
void add_item(int16_t* counts, int item, int n) {
    if (!valid_item(item) || n <= 0) return;
    counts[item] = static_cast<int16_t>(std::min(counts[item] + n, 0x7fff));
}

// The class of a gear list entry: a class reference, or a (count, class) structure.
const class_info* entry_class(const class_variable* e) {
    if (e && e->kind == kVarStruct && e->count > 1) e = e->structure_element(1);
    return e && e->kind == kVarClassRef ? e->value.ref : nullptr;
}
// A bare class reference has no count and yields 0, which add_item then ignores.
int entry_count(const class_variable* e) {
    if (!e || e->kind != kVarStruct || e->count < 1) return 0;
    const class_variable* m = e->structure_element(0);
    return m->kind == kVarInt16 ? m->value.i16 : 0;
}

void log_inventory(const int16_t* counts) {
    for (int i = 0; i < kInventoryItems; ++i)
        if (counts[i] != 0) debug_log_printf("%5d:%s\n", counts[i], items_table ? items_table[i].name : "");
    debug_log_printf("-----------------------------------------\n");
}

// The stock is made zeroed on first use and kept, so later calls return the same array with its
// counts.
int16_t* own_stock(dynamic* d) {
    if (!d->cargo_table) {
        d->cargo_table = new (std::nothrow) int16_t[kInventoryItems]();
        if (!d->cargo_table) fatal_out_of_memory("FPGear", __LINE__);
    }
    return d->cargo_table;
}

// Bit 0 of low is item 290 and bit 31 is 321; high starts at 322, so item 324 is its bit 2. A set
// bit overwrites the count, with 99 for ammunition and throwables, while a clear bit leaves the
// count as it was.
void give_mask(int16_t* counts, uint32_t low, uint32_t high) {
    for (int item = kFirstGearItem; item <= kLastGearItem; ++item) {
        const bool set = item < kFirstMaskHighItem ? (low >> (item - kFirstGearItem)) & 1u
                                                   : (high >> (item - kFirstMaskHighItem)) & 1u;
        if (set) counts[item] = is_ammunition_item(item) || is_throwable_item(item) ? 99 : 1;
    }
}

bool is_player_person(const dynamic* d) { return d->craft_slot == kSlotOnFoot; }

}  // namespace

int fp_body_kind(int category) {
    if (category == 7) return 2;
    if (category == 8 || category == 9 || (category >= 34 && category <= 37)) return 1;
    return 0;
}

// A crew index whose lookup fails falls back to cargo_table, which may still be null, so callers
// test the result.
int16_t* fp_inventory(const dynamic* d) {
    fp_crew_view crew;
    if (d->crew_index >= 0 && seam_fp_crew(d, &crew)) return crew.kit;
    return d->cargo_table;
}

int fp_item_count(const dynamic* d, int item) {
    const int16_t* counts = fp_inventory(d);
    return counts && valid_item(item) ? counts[item] : 0;
}

void fp_take_item(dynamic* d, int item) {
    int16_t* counts = fp_inventory(d);
    if (counts && valid_item(item) && counts[item] > 0) --counts[item];
}

// Adds to counts without clearing them, so the array must be initialised beforehand and a second
// call adds the items again. A null class adds nothing.
void fp_add_class_items(const class_info* c, int16_t* counts) {
    if (!c) return;
    if (const class_variable_node* tag = c->find_tag(25); tag && tag->value->kind == kVarList)
        for (int i = 0; i < tag->value->count; ++i)
            if (const class_info* item_class = entry_class(tag->value->list_element(i)))
                add_item(counts, item_class->jetpack_value(), 1);
    for (int16_t t : {28, 27, 26}) {
        const class_variable_node* tag = c->find_tag(t);
        if (!tag || tag->value->kind != kVarList) continue;
        for (int i = 0; i < tag->value->count; ++i) {
            const class_variable* e = tag->value->list_element(i);
            if (const class_info* item_class = entry_class(e))
                add_item(counts, item_class->jetpack_value(), entry_count(e));
        }
    }
}

// Bits are cleared here but not set, so an item the peer did not name is not added. If the class
// lists 324, its set also lets 306 through, which is bit 16 of the low mask. A null class lists
// nothing, so every gear bit is cleared.
void fp_mask_for_class(const class_info* c, uint32_t* mask_low, uint32_t* mask_high) {
    int16_t listed[kInventoryItems] = {};
    fp_add_class_items(c, listed);
    bool allowed[kInventoryItems] = {};
    for (int i = 0; i < kInventoryItems; ++i) allowed[i] = listed[i] > 0;
    for (const weapon_set& s : kWeaponSets)
        if (listed[s.items[0]] > 0)
            for (int k = 0; k < s.count; ++k) allowed[s.items[k]] = true;
    for (const side_arm& a : kSideArms)
        if (listed[a.weapon] > 0) allowed[a.ammunition] = true;
    for (int item = kFirstGearItem; item <= kLastGearItem; ++item) {
        if (allowed[item]) continue;
        if (item < kFirstMaskHighItem) *mask_low &= ~(1u << (item - kFirstGearItem));
        else *mask_high &= ~(1u << (item - kFirstMaskHighItem));
    }
}

void dynamic::fp_default_inventory() {
    int16_t* stock = own_stock(this);
    fp_add_class_items(class_node, stock);
    auto holds = [&](int item) { return stock[item] > 0; };
    // Without this exit the draw below would never end, since it repeats until it hits a set whose
    // weapon is held.
    if (std::none_of(std::begin(kWeaponSets), std::end(kWeaponSets),
                     [&](const weapon_set& s) { return holds(s.items[0]); }))
        return;
    int k;
    do k = game::rand() % kSetCount;
    while (!holds(kWeaponSets[k].items[0]));
    for (int j = 0; j < kSetCount; ++j) {
        if (j == k) continue;
        for (int n = 0; n < kWeaponSets[j].count; ++n) {
            const int item = kWeaponSets[j].items[n];
            // An item stays if the drawn set shares it or if it is a throwable. With the 328 set
            // drawn, 329 goes but 313 stays, because both sets use it.
            if (in_set(kWeaponSets[k], item) || is_throwable_item(item)) continue;
            // Side arms can share ammunition with a weapon set: 311 belongs to the 321 set, but
            // must stay while 319 or 320 is held.
            const bool side_arm_ammunition = std::any_of(std::begin(kSideArms), std::end(kSideArms), [&](const side_arm& a) {
                return a.ammunition == item && holds(a.weapon);
            });
            if (!side_arm_ammunition) stock[item] = 0;
        }
    }
}

int dynamic::fp_max_armor() const {
    const int16_t* counts = fp_inventory(this);
    if (!counts) return 0;
    // Tested from the highest rating down, so a person with several armours gets the best one, not
    // a sum.
    if (counts[291] > 0) return 100;
    if (counts[292] > 0) return 75;
    if (counts[293] > 0) return 50;
    if (counts[290] > 0) return 25;
    return 0;
}

// May be called again: the first call makes the item manager and chooses one inventory, a mask
// going before a crew record and that before the class lists. Later calls ignore the mask, load
// nothing and go straight to finish. in_space is set for a region that is not a surface, but is
// not cleared for one that is.
void dynamic::fp_attach_gear(bool from_mask, uint32_t mask_low, uint32_t mask_high) {
    fp_crew_view crew;
    const bool has_crew = crew_index >= 0 && seam_fp_crew(this, &crew);
    if (region && !region->surface) in_space = 1;
    air_supply = dynamic_full_air_supply();
    const bool person = class_record && class_record->is_person();
    auto finish = [&] {
        if (person && !item_mgr->GetAnimController()) item_mgr->SetAnimController(model);
        // The inventory must be filled before this runs, as the cap is read from it. With item 293
        // as the best armour the cap is 50, so a hull of 80 drops to 50 and one of 30 stays.
        hull = std::min(hull, fp_max_armor());
        if (person) item_mgr->UpdateAttachments();
    };
    if (item_mgr) {
        finish();
        return;
    }
    item_mgr = new (std::nothrow) kvItemMgr;
    if (!item_mgr) fatal_out_of_memory("FPGear", __LINE__);
    const int body_kind = fp_body_kind(class_record ? class_record->category : 0);
    if (from_mask) {
        int16_t* stock = own_stock(this);
        // A peer names the gear; it gets only what its class may carry.
        fp_mask_for_class(class_node, &mask_low, &mask_high);
        give_mask(stock, mask_low, mask_high);
        item_mgr->LoadGear(stock, false, body_kind, this);
    } else if (has_crew) {
        if (debug_log && debug_level > 1) {
            debug_log_printf("--------- Inventory for person id: %2d --\n", crew_index);
            log_inventory(crew.kit);
        }
        // The crew kit is loaded as it stands; no weapon set is drawn from it.
        item_mgr->LoadGear(crew.kit, crew_index == 0, body_kind, this);
    } else {
        fp_default_inventory();
        if (items_table && debug_log && debug_level > 1) {
            debug_log_printf("--------- Inventory for NPC Person %s ------\n", class_node && class_node->name ? class_node->name : "");
            log_inventory(cargo_table);
        }
        item_mgr->LoadGear(cargo_table, false, body_kind, this);
    }
    finish();
}

// Being in space overrides everything else. After that the player's person goes by situation, crew
// by role and corps, and others by class category, with 13 for whatever matches no case.
int dynamic::fp_role_code() const {
    if (in_space) return 6;
    if (is_player_person(this)) {
        const int situation = shell_seams.player_situation ? shell_seams.player_situation() : 0;
        // Indexed by the situation, so 3 gives 5. Entry 0 is not read, because situation 0 is
        // settled by the sub-situation on the next line.
        static constexpr int kBySituation[10] = {1, 3, 3, 5, 4, 7, 8, 9, 10, 6};
        if (situation == 0) return seam_player_situation_sub() == 1 ? 0 : 1;
        return situation > 0 && situation <= 9 ? kBySituation[situation] : 13;
    }
    fp_crew_view crew;
    if (crew_index < 0 || !seam_fp_crew(this, &crew)) {
        switch (class_record ? class_record->category : 0) {
        case 7: return 6;
        case 8: return 5;
        case 9: return 4;
        case 34: return 7;
        case 35: return 8;
        case 36: return 9;
        case 37: return 10;
        default: return 13;
        }
    }
    switch (crew.role) {
    case kCrewOfficer: return 2;
    case kCrewPilot: return 3;
    case kCrewMedic: return 11;
    case kCrewEngineer: return 12;
    case kCrewMarine:
        // Unlisted corps, 2 among them, give 5, while an unlisted role gives 13.
        switch (crew.corps) {
        case 1: return 4;
        case 3: return 6;
        case 4: return 7;
        case 5: return 8;
        case 6: return 9;
        case 7: return 10;
        default: return 5;
        }
    default: return 13;
    }
}
