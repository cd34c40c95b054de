// LOGISTIX's cargo and craft pages: the item list of one category with the
// quantities the vessel the player is in holds, its bays' free space, the
// cargo pod aboard the carrier, and the craft page's weapon slots.
#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/logistix/logistix.h"
#include "computers/tradcom/tradcom.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/screen_kit.h"
#include "player/player_state.h"
#include "shell/msgtree.h"
#include "world/tables/asset_classes.h"
#include "world/tables/items_table.h"
#include "world/tables/loadouts_table.h"

namespace {

// At 15 pixels a row, 21 rows take 315, which fits the 330 that logistix_draw_craft_inventory()
// restores before drawing.
constexpr int kListRows = 21;
constexpr int kPodVolume = 500;

MenuBitmap g_actions[4];  // "lxrb%d.bmp"

const char* const kDevices[10] = {"HYPERION SUBSPACE DEVICE", "TACYON ANAGRAM SHIELD", "TRANS-MATRIX CLOAKING DEVICE",
                                  "R.A.N.D.O.M. WEAPON",      "R.A.N.D.O.M. DECODER",  "KARANIAN MACH IV REACTOR",
                                  "ENHANCED NAVIGATION MODULE", "CELESTIAL ORB",       "J.A.C.",
                                  "PHASED ARRAY IOD"};

player_state* ps() { return g_player_state; }

// Gives an empty string for an item outside the table or a table not loaded, so callers can print
// the result untested.
const char* item_name(int item) { return items_table && item >= 0 && item < kItemCount ? items_table[item].name : ""; }

struct range {
    int start, end;  // end excluded
};
// The craft page counts rows in craft_list, while the cargo page's rows are item numbers. Reading
// c + 1 means kCategoryStart needs an entry after category 7's start.
range list_range() {
    if (logistix.craft_page) return {0, static_cast<int>(logistix.craft_list.size())};
    const int c = std::clamp<int>(logistix.category, 0, 7);
    return {kCategoryStart[c], kCategoryStart[c + 1]};
}

// Points into the craft's live loadout, so a write through it takes effect at once. Vessels other
// than an interceptor or ATV, and a bad index, give null.
int16_t* craft_slots() {
    player_state* p = ps();
    const int u = p ? p->vessel_index : -1;
    if (!p || u < 0 || u >= kBayCraft) return nullptr;
    if (p->vessel_kind == 1) return p->fc[u].loadout;
    if (p->vessel_kind == 3) return p->oc[u].loadout;
    return nullptr;
}

int used_slots(const int16_t* slots) {
    int n = 0;
    for (int i = 0; slots && i < 10; ++i) n += slots[i] != kEmptySlot;
    return n;
}

void rebuild_craft_list() {
    logistix.craft_list.clear();
    player_state* p = ps();
    const AssetClass* c = p ? p->asset_class() : nullptr;
    if (!c) return;
    // A class with its own loadout offers its ten items. Otherwise fighters and close air craft
    // are offered the items of all the loadout rows, and other kinds get an empty list.
    if (c->HasLoadout()) {
        for (int i = 0; i < 10; ++i) logistix.craft_list.push_back(c->LoadoutItem(i));
    } else if (strcasecmp(c->kind, "fighter") == 0 || strcasecmp(c->kind, "close air") == 0) {
        for (const loadout_row& row : loadouts_table)
            for (int i = 0; i < 10; ++i) logistix.craft_list.push_back(row.items[i]);
    }
    // Sorting has to come first, because std::unique drops just neighbouring duplicates.
    std::sort(logistix.craft_list.begin(), logistix.craft_list.end());
    logistix.craft_list.erase(std::unique(logistix.craft_list.begin(), logistix.craft_list.end()), logistix.craft_list.end());
}

int32_t scroll_items(HotZone zone);
int32_t choose_category(HotZone zone);

void draw_quantity() {
    // The figure is right-aligned at 536, so the 40 pixels ending there are restored first;
    // otherwise a 9 would be drawn over an old 10.
    fe_restore_background(300, 496, 16, 40);
    fe_set_text_colour(kValueGreen);
    char text[16];
    std::snprintf(text, sizeof text, "%d", logistix.quantity);
    const fe_text_back_scope no_box;
    fe_print_right(300, 536, text);
}

// The bays' rows stand 75 apart from y 490; the carrier's four bays and the
// pod would run into the page's tabs (from y 686) and off the screen, so
// more rows than fit close up until the last ends above the tabs.
int bay_row_step(int rows) {
    constexpr int kFirstRow = 490, kStep = 75, kRowHeight = 20;
    // One row needs no squeezing, and returning here keeps the division below from having a zero
    // divisor.
    if (rows <= 1) return kStep;
    // With the tabs at 686 there are 176 pixels to share: three rows would get 88 and are held to
    // 75, while five get 44, which puts the last at 666 and its end at 686.
    return std::min(kStep, (kLogistixTabsTop - kRowHeight - kFirstRow) / (rows - 1));
}

// The row is redrawn in place after every move: its label and figure are
// taken away by restoring the page under them, not by a black text box.
void draw_bay_row(int y, int step, const char* label, int free, int capacity) {
    char text[16];
    const fe_text_back_scope no_box;
    fe_restore_background(y, 340, 16, 112);
    fe_set_text_colour(kLabelGrey);
    fe_print_left(y, 340, label);
    // Restores as far down as the next row's top and no further, so redrawing one row leaves the
    // next intact.
    fe_restore_background(y, 550, step, 40);
    fe_set_text_colour(ratio_colour(free, capacity));
    std::snprintf(text, sizeof text, "%d", free);
    fe_print_right(y, 590, text);
    // A whole percentage of free space: 30 free of 200 gives 15. The capacity must not be zero,
    // which draw_bay_gauges() ensures by skipping bays with no share.
    logistix_gauge(y, 452, free * 100 / capacity);
}

// Capacity follows the selected unit but free space follows the player's vessel, so the figures
// belong together when the selection is the player's own craft, as logistix_select_player_craft()
// sets it.
void draw_bay_gauges() {
    player_state* p = ps();
    if (!p) return;
    static const char* const kLabels[4][4] = {{"CARGO BAY 1:", "CARGO BAY 2:", "WEAPON BAY 1:", "WEAPON BAY 2:"},
                                              {"WEAPON BAY", nullptr, nullptr, nullptr},
                                              {"CARGO BAY", "DRONE", nullptr, nullptr},
                                              {"CARGO BAY", "WEAPON BAY", nullptr, nullptr}};
    const int kind = std::clamp(player_vessel_kind(), 0, 3);
    int shown[4], bays = 0;
    for (int bay = 0; bay < 4 && kLabels[kind][bay]; ++bay)
        if (logistix_bay_share(bay) != 0) shown[bays++] = bay;
    const bool pod = !logistix.craft_page;
    const int step = bay_row_step(bays + (pod ? 1 : 0));
    for (int n = 0; n < bays; ++n)
        draw_bay_row(490 + step * n, step, kLabels[kind][shown[n]], logistix_bay_free(shown[n]),
                     logistix_bay_share(shown[n]));
    if (pod) draw_bay_row(490 + step * bays, step, msgtree_lookup("LOGISTIX_CARGOPOD"), kPodVolume - p->order_volume(),
                          kPodVolume);
}

void free_page_bitmaps() {
    computer_free_buttons();
    for (MenuBitmap& b : g_actions) fe_free_bitmap(&b);
    logistix_page_bitmaps(false);
}

void load_page_bitmaps() {
    computer_load_buttons();
    for (int i = 0; i < 4; ++i) {
        char file[16];
        std::snprintf(file, sizeof file, "lxrb%d.bmp", i);
        // Releases a picture left from an earlier load before its slot is filled again.
        fe_free_bitmap(&g_actions[i]);
        fe_load_bitmap(file, &g_actions[i]);
    }
    logistix_page_bitmaps(true);
}

}  // namespace

// On the cargo page the row is the item number and comes back unchecked, so callers must test its
// range. On the craft page a row outside the list gives -1.
int logistix_item_at(int row) {
    if (!logistix.craft_page) return row;
    return row >= 0 && row < static_cast<int>(logistix.craft_list.size()) ? logistix.craft_list[row] : -1;
}

// What counts as held depends on the player's vessel: stock on the carrier, slots on an
// interceptor, hold plus slots on an ATV.
int logistix_item_count(int item) {
    player_state* p = ps();
    if (!p || item < 0 || item >= kItemTypes) return 0;
    const int u = p->vessel_index;
    const bool unit_ok = u >= 0 && u < kBayCraft;
    auto in_slots = [&](const int16_t* slots) {
        int n = 0;
        for (int i = 0; i < 10; ++i) n += slots[i] == item;
        return n;
    };
    switch (p->vessel_kind) {
    case 0: return p->item_count(item);
    case 1: return unit_ok ? in_slots(p->fc[u].loadout) : 0;
    case 2: {
        if (!unit_ok) return 0;
        int n = p->sc[u].cargo[item];
        const int d = p->sc[u].drone;
        // A drone that is out or lost adds nothing. Otherwise its matching entries join the
        // shuttle's hold: 3 in the hold and entries of 2 and 1 make 6.
        if (d != kNoCarriedCraft && d < kBayCraft && p->drones[d].state != kBayOut && p->drones[d].state != kBayLost)
            for (int i = 0; i < 10; ++i)
                if (p->drones[d].cargo_item[i] == item) n += p->drones[d].cargo_count[i];
        return n;
    }
    case 3: return unit_ok ? p->oc[u].cargo[item] + in_slots(p->oc[u].loadout) : 0;
    default: return 0;
    }
}

int logistix_bay_share(int bay) {
    player_state* p = ps();
    const AssetClass* carrier = p ? p->asset_class() : nullptr;
    if (!carrier) return 0;
    const bool capital = strcasecmp(carrier->kind, "cruiser") == 0 || strcasecmp(carrier->kind, "carrier") == 0 ||
                         strcasecmp(carrier->kind, "transport") == 0;
    switch (selected_group) {
    case kGroupCarrier:
        // Bays 0-1 are cargo and 2-3 weapons, with the capacity split evenly: 900 over two bays is
        // 450 each. Testing the bay against the count also keeps a count of zero out of the
        // division.
        if (bay < 2) return bay < carrier->cargo_bays ? carrier->cargo_capacity / carrier->cargo_bays : 0;
        return bay - 2 < carrier->weapon_bays ? carrier->weapon_capacity / carrier->weapon_bays : 0;
    case kGroupSc: case kGroupOc: {
        if (bay == 0) {
            // Aboard a capital ship the craft's class comes from the ship's lists; otherwise the
            // player's own class is the craft.
            const AssetClass* craft = capital ? logistix_unit_class(selected_group, selected_unit) : carrier;
            return craft ? craft->cargo_capacity : 0;
        }
        if (bay != 1) return 0;
        // An ATV's weapon bay is measured in slots rather than volume, matching the 10 that
        // logistix_bay_free() subtracts from.
        if (selected_group == kGroupOc) return 10;
        const int u = selected_unit;
        return u >= 0 && u < kBayCraft && p->sc[u].drone != kNoCarriedCraft ? 1000 : 0;
    }
    default: return 0;
    }
}

// The unit of the answer changes with the bay: loadouts return free slots out of 10, holds and
// drones return volume.
int logistix_bay_free(int bay) {
    player_state* p = ps();
    if (!p) return 0;
    const int u = p->vessel_index;
    const bool unit_ok = u >= 0 && u < kBayCraft;
    switch (p->vessel_kind) {
    case 0: return bay >= 0 && bay < 4 ? p->cargo_bay_space(bay) : 0;
    case 1: return unit_ok ? 10 - used_slots(p->fc[u].loadout) : 0;
    case 2: {
        if (!unit_ok) return 0;
        if (bay == 0) return p->sc_free_capacity(u);
        const int d = p->sc[u].drone;
        if (d == kNoCarriedCraft || d >= kBayCraft || p->drones[d].state == kBayOut || p->drones[d].state == kBayLost)
            return 0;
        int volume = 0;
        for (int i = 0; i < 10; ++i) {
            const int item = p->drones[d].cargo_item[i];
            // The item number is checked before it indexes items_table, so an entry outside the
            // range takes up no volume.
            if (item >= 0 && item < 462 && items_table) volume += p->drones[d].cargo_count[i] * items_table[item].cargo_size();
        }
        return 1000 - volume;
    }
    case 3: {
        if (!unit_ok) return 0;
        if (bay == 1) return 10 - used_slots(p->oc[u].loadout);
        int volume = 0;
        for (int item = 0; item < kItemTypes && items_table; ++item) volume += p->oc[u].cargo[item] * items_table[item].cargo_size();
        // The hold's size is read through the selection, so the selected group must be the ATV for
        // this difference to hold.
        return logistix_bay_share(0) - volume;
    }
    default: return 0;
    }
}

void logistix_draw_cargo_pods() { draw_bay_gauges(); }

// A zone without a callback stands for opening the page and picks category 0, whatever its id. A
// caller with a real choice must therefore set the callback, as choose_category() does.
int32_t logistix_select_category(HotZone zone) {
    player_state* p = ps();
    if (!logistix.craft_page) {
        logistix.category = static_cast<int16_t>(zone.callback ? zone.id : 0);
        logistix.first_row = static_cast<int16_t>(kCategoryStart[std::clamp<int>(logistix.category, 0, 7)]);
    } else {
        logistix.category = 4;
        logistix.first_row = static_cast<int16_t>(p && p->vessel_kind == 1 ? 257 : 283);
        if (p) {
            const char* name = p->AssetClass;
            if (strcasecmp(name, "shadow") == 0 || strcasecmp(name, "intruder") == 0 || strcasecmp(name, "phantom") == 0 ||
                strcasecmp(name, "marauder") == 0)
                logistix.first_row = 283;
            else if (strcasecmp(name, "blackghost") == 0)
                logistix.first_row = 267;
        }
    }
    logistix_draw_craft_inventory(1, -1);
    return 0;
}

void logistix_draw_craft_inventory(int extra, int highlighted) {
    fe_restore_background(150, 62, 330, 243);
    fe_clear_zones(2, true);
    if (!logistix.craft_page)
        if (const MenuBitmap* b = computer_button(logistix.category, true))
            if (HotZone* z = fe_add_bitmap_zone(b, 60, 170 - b->width / 2, 3, 0, choose_category)) z->flags = kZoneHover;
    if (logistix.craft_page) {
        // Rebuilt at each draw, before list_range() takes the list's size.
        rebuild_craft_list();
        logistix.first_row = 0;
    }
    const range r = list_range();
    // Moves a first row left over from a lower category up to this one's start. The last row is
    // capped by the category: items 100 to 109 show ten rows, and an empty range shows none.
    if (logistix.first_row < r.start) logistix.first_row = static_cast<int16_t>(r.start);
    const int last = std::min(logistix.first_row + kListRows - 1, r.end - 1);
    // At the top of the list the arrow is a plain picture; otherwise it is a zone that scrolls
    // back.
    if (logistix.first_row <= r.start)
        fe_draw_bitmap(&fe_arrows[0], 150, 400, true);
    else
        fe_add_bitmap_zone(&fe_arrows[1], 150, 400, 3, -1, scroll_items);
    int y = 150;
    char text[16];
    for (int k = logistix.first_row; k <= last; ++k, y += 15) {
        const int item = logistix_item_at(k);
        const int count = logistix_item_count(item);
        // Devices not held are left out, but y still advances in the loop header, so their rows
        // stay blank and the others keep their places.
        if (logistix.category == 6 && !logistix.craft_page && count <= 0) continue;
        uint32_t colour = count <= 0 ? kValueGreen : kLabelGrey;
        if (k == highlighted) {
            g2d_fill_rect_bevel(62, y, 299, y + 15, 0, kValueGreen);
            colour = 0xff000000;
        }
        fe_set_text_colour(colour);
        // The list's background was restored above: the rows need no box
        // to take old text away, and one would stand black over the page.
        const fe_text_back_scope no_box;
        const char* name = logistix.category == 6 && !logistix.craft_page ? kDevices[std::clamp(k - kCategoryStart[6], 0, 9)]
                                                                           : item_name(item);
        fe_print_left(y, 64, name);
        std::snprintf(text, sizeof text, "%5d ", count);
        fe_print_right(y, 297, text);
        // A cargo row with nothing held can't be clicked. The craft page makes its rows clickable
        // at zero too, since a weapon not yet fitted has to be picked before it can be loaded.
        if (count > 0 || logistix.craft_page)
            if (HotZone* z = fe_add_zone(y, 64, y + 16, 235, 3, k, logistix_item_clicked)) z->user_value = extra;
    }
    const MenuBitmap& up = fe_arrows[1];
    if (last + 1 < r.end)
        fe_add_bitmap_zone(&fe_arrows[3], 150 + up.height, 400, 3, 1, scroll_items);
    else
        fe_draw_bitmap(&fe_arrows[2], 150 + up.height, 400, true);
}

namespace {

int32_t scroll_items(HotZone zone) {
    const range r = list_range();
    // Moves by a whole page. In a category of items 100 to 149 the first row goes 100, 121, 142
    // and stops, as 163 is past the end.
    if (zone.id < 0 && logistix.first_row > r.start) logistix.first_row = static_cast<int16_t>(logistix.first_row - kListRows);
    else if (zone.id > 0 && logistix.first_row + kListRows < r.end)
        logistix.first_row = static_cast<int16_t>(logistix.first_row + kListRows);
    // Clears the chosen item's panel, because the redraw that follows highlights no row.
    fe_restore_background(275, 340, 150, 300);
    logistix_draw_craft_inventory(1, -1);
    return 0;
}

// Builds two tall pictures, one of plain and one of lit buttons, and lets fe_roll_menu() pick
// between them. The eighth category is offered in a shuttle and not in the other vessels.
int32_t choose_category(HotZone) {
    const int n = player_vessel_kind() == 2 ? 8 : 7;
    const MenuBitmap* plain[8];
    const MenuBitmap* lit[8];
    int width = 0;
    for (int c = 0; c < n; ++c) {
        plain[c] = computer_button(c, false);
        lit[c] = computer_button(c, true);
        width = std::max(width, lit[c]->width);
    }
    // Entries are one pixel taller than a button, which also makes the height 1 when the button
    // has none, and the menu is then given up.
    const int entry = lit[0]->height + 1;
    if (entry <= 1 || width <= 0) return 0;
    MenuBitmap strips[2];
    for (int s = 0; s < 2; ++s) {
        fe_create_bitmap(&strips[s], nullptr, entry * n, width);
        for (int c = 0; c < n; ++c) {
            const MenuBitmap* b = s ? lit[c] : plain[c];
            fe_blit_to_bitmap(&strips[s], b, 0, 0, b->height, b->width, c * entry, 0, false);
        }
    }
    const int y = 60, x = 170 - width / 2;
    const int chosen = fe_roll_menu(strips, y, x, n, 0, entry, y - 5, x - 5, y + strips[0].height + 10, x + width + 10);
    fe_free_bitmap(&strips[0]);
    fe_free_bitmap(&strips[1]);
    // A result outside the list, or the category already shown, leaves the page as it was.
    if (chosen >= 0 && chosen < n && chosen != logistix.category) {
        fe_restore_background(275, 340, 150, 300);
        HotZone z;
        z.id = chosen;
        // Without a callback logistix_select_category() would ignore the id and go back to
        // category 0.
        z.callback = choose_category;
        logistix_select_category(z);
    }
    return 0;
}

}  // namespace

int32_t logistix_item_clicked(HotZone zone) {
    player_state* p = ps();
    if (!p) return 0;
    logistix.item_row = zone.id;
    // The list is redrawn before the level 4 zones are cleared and added again, so the highlight
    // is in place under both forms of the panel.
    logistix_draw_craft_inventory(1, zone.id);
    const int item = logistix_item_at(zone.id);
    char text[64];
    fe_clear_zones(4, true);
    if (logistix.craft_page) {
        logistix.quantity = static_cast<int16_t>(logistix_item_count(item));
        // An interceptor's slots are its bay 0 and an ATV's are bay 1.
        const int free = logistix_bay_free(p->vessel_kind == 1 ? 0 : 1);
        fe_set_text_colour(kValueGreen);
        fe_restore_background(275, 340, 20, 200);
        fe_restore_background(300, 340, 16, 156);
        {
            const fe_text_back_scope no_box;
            fe_print_left(275, 340, item_name(item));
            std::snprintf(text, sizeof text, "%d", logistix.quantity);
            fe_print_right(275, 536, text);
            fe_print_left(300, 340, msgtree_lookup("LOGISTIX_CARGO1"));
        }
        draw_quantity();
        fe_add_bitmap_zone(&fe_arrows[logistix.quantity > 1 ? 3 : 2], 297, 550, 4, -1, logistix_load_weapon);
        // The picture shows whether a slot is free, but the zone is added in both cases;
        // logistix_load_weapon() does the refusing.
        fe_add_bitmap_zone(&fe_arrows[free > 0 ? 1 : 0], 297, 569, 4, 1, logistix_load_weapon);
        return 0;
    }
    // Outside the carrier the click just highlights the row, since cargo is moved to the pod from
    // the carrier's stock.
    if (p->vessel_kind != 0) return 0;
    fe_restore_background(275, 340, 150, 300);
    // On this page the quantity is what the order holds, while the figure beside the name is the
    // ship's stock.
    logistix.quantity = item >= 0 && item < kItemTypes ? p->trade_order[item] : 0;
    fe_set_text_colour(kValueGreen);
    const char* name = logistix.category == 6 ? kDevices[std::clamp(item - kCategoryStart[6], 0, 9)] : item_name(item);
    std::snprintf(text, sizeof text, "%s  %d", name, p->item_count(item));
    {
        const fe_text_back_scope no_box;
        fe_print_left(275, 340, text);
        fe_print_left(300, 340, msgtree_lookup("LOGISTIX_CARGO2"));
    }
    draw_quantity();
    // These two ids are read by logistix_order_clicked(): 1 clears the order and 0 delivers it.
    fe_add_bitmap_zone(&g_actions[2], 335, 340, 4, 1, logistix_order_clicked);
    fe_add_bitmap_zone(&g_actions[3], 335, 427, 4, 0, logistix_order_clicked);
    fe_add_bitmap_zone(&fe_arrows[3], 297, 550, 4, -1, logistix_move_item);
    fe_add_bitmap_zone(&fe_arrows[1], 297, 569, 4, 1, logistix_move_item);
    fe_add_bitmap_zone(&g_actions[1], 315, 536, 4, 0, logistix_move_item);
    draw_bay_gauges();
    return 0;
}

int32_t logistix_move_item(HotZone zone) {
    player_state* p = ps();
    const int item = logistix_item_at(logistix.item_row);
    if (!p || item < 0 || item >= kItemTypes) return 0;
    // The id gives the direction: 1 puts one in the pod, -1 takes one back to the ship, and 0
    // sends the whole stock.
    int v = zone.id == -1 ? -1 : zone.id == 0 ? p->item_count(item) : 1;
    if (v > 0 && p->item_count(item) <= 0) v = 0;
    // The sign is turned because the ship gains what the order loses; a result other than 0 stops
    // the move before either side changes.
    if (p->inventory_fit(item, static_cast<int16_t>(-v)) != 0) return 0;
    // Both sides use the amount order_add() returns, not the amount asked for. If 5 were asked and
    // 3 returned, the order's figure would rise by 3 and the ship would lose 3.
    const int e = p->order_add(item, static_cast<int16_t>(v));
    logistix.quantity = static_cast<int16_t>(logistix.quantity + e);
    p->add_item(item, static_cast<int16_t>(-e));
    draw_quantity();
    draw_bay_gauges();
    return 0;
}

int32_t logistix_order_clicked(HotZone zone) {
    player_state* p = ps();
    fe_clear_zones(4, true);
    fe_restore_background(275, 340, 150, 300);
    if (!p) return 0;
    // A zone without a callback just closes the panel and redraws the gauges; the order is left
    // alone.
    if (zone.callback) {
        if (zone.id == 1) p->order_clear();
        else p->order_deliver();
        logistix_draw_craft_inventory(1, -1);
    }
    if (!logistix.craft_page) draw_bay_gauges();
    return 0;
}

// Changes one slot per click. The refusals come before the slot is written, so a refused click
// leaves both the loadout and the quantity as they were.
int32_t logistix_load_weapon(HotZone zone) {
    int16_t* slots = craft_slots();
    const int item = logistix_item_at(logistix.item_row);
    if (!slots || item < 0) return 0;
    int i = 0;
    while (i < 10 && slots[i] != kEmptySlot) ++i;
    // A full loadout blocks adding but still lets an item be removed.
    if (i == 10 && zone.id >= 1) return 0;
    const int d = logistix.quantity + zone.id;
    if (d < 0 || d > 10) return 0;
    if (zone.id < 0) {
        int j = 0;
        while (j < 10 && slots[j] != item) ++j;
        if (j == 10) return 0;
        // The slot is emptied in place and the others don't shift. With the item in slots 0 and 1,
        // removal frees slot 0, and the next weapon loaded goes there.
        slots[j] = kEmptySlot;
    } else {
        slots[i] = static_cast<int16_t>(item);
    }
    logistix.quantity = static_cast<int16_t>(d);
    draw_quantity();
    logistix_draw_craft_inventory(1, logistix.item_row);
    draw_bay_gauges();
    return 0;
}

int logistix_cargo_page(bool redraw_only) {
    // The totals are brought up to date before the gauges read the free space.
    if (ps()) ps()->recalc_cargo();
    if (!redraw_only) {
        fe_show_and_wait("lx-car.bmp");
        logistix_draw_tab_covers();
        // The buttons must be loaded before logistix_select_category(), which uses their width to
        // centre the category button.
        load_page_bitmaps();
    }
    logistix_select_category(HotZone{});
    draw_bay_gauges();
    // A redraw loaded nothing, so it leaves without waiting or freeing; the call that opened the
    // page still owns the bitmaps.
    if (redraw_only) return 0;
    const int result = fe_wait_event();
    free_page_bitmaps();
    fe_free_page();
    return result;
}

int logistix_craft_page() {
    fe_clear_zones(2, true);
    fe_show_and_wait("lx-on.bmp");
    logistix_draw_tab_covers();
    // Set before the list is drawn and held through the wait, because the click handlers test it.
    // It is cleared afterwards so that the cargo page reads rows as item numbers again.
    logistix.craft_page = true;
    load_page_bitmaps();
    logistix_select_category(HotZone{});
    draw_bay_gauges();
    const int result = fe_wait_event();
    free_page_bitmaps();
    logistix.craft_page = false;
    fe_clear_zones(2, true);
    fe_free_page();
    return result;
}
