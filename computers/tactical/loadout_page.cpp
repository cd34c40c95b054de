// The loadout page: the two-level selection strip at (23, 78), the stock
// list with its load and unload buttons, the bay and slot panel and the
// loss panel of a lost craft.
#include <algorithm>
#include <cstdio>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/tactical/tactical.h"
#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "player/career/item_rules.h"
#include "player/player_state.h"
#include "shell/msgtree.h"

namespace {

// Screen positions are passed as y before x in most calls here, so these are 23 down and 78
// across.
constexpr int kStripY = 23, kStripX = 78;

// Entries 0 to 6 are loaded pictures, 7 is put together from the lit craft buttons, and 8 to 10
// are arrows. The numbers in kStripRows index this array, and they also serve as zone ids.
MenuBitmap g_strip[11];
MenuBitmap g_more;
// Held in pairs, unlit then lit: craft 3 has entries 4 and 5.
MenuBitmap g_craft_buttons[32];
MenuBitmap g_gauge[2];
// The strip on screen and the one before it. Sliding needs both at the same time.
MenuBitmap g_work, g_previous;
// The strip rows: images ended by -1.
const int kStripRows[11][5] = {{6, -1}, {8, 3, 4, -1}, {8, 0, 2, 1, -1}, {8, 7, -1}, {8, 7, -1}, {8, 7, -1},
                               {8, 4, 3, 5, -1}, {8, 0, 4, 3, -1}, {8, 0, -1}, {8, 1, -1}, {8, 2, 1, -1}};
// Screen x of each image in the row composed last. Zones are built from it, so it must be read
// before the next compose.
int g_positions[5];

// Taken from a loaded picture, so it has no use until the strip images are in.
int strip_height() { return g_strip[4].height; }

void line(int x1, int y, int x2, uint32_t colour) {
    if (g_gfx) g_gfx->DrawLine2D(float(x1), float(y), float(x2), float(y), colour);
}

// Strip callbacks draw their hover box over the strip and act only on a held button.
bool strip_hover(const HotZone& zone) {
    // Redrawing the strip removes the hover box of the previous zone before the new one is drawn.
    // Callbacks call this first and stop on false, which means the pointer is merely passing over.
    fe_draw_bitmap(&g_work, kStripY, kStripX, false);
    ui_highlight_zone(&zone);
    ui_highlight_zone(nullptr);
    return (fe_loop_buttons & 1) != 0 && zone.event == 1;
}

// The hover flag makes the callback run without a click too, which is why strip callbacks start
// with strip_hover.
HotZone* strip_zone(int x1, int x2, int id, zone_callback callback) {
    HotZone* z = fe_add_zone(kStripY, x1, kStripY + strip_height(), x2, 2, id, callback);
    if (z) z->flags |= kZoneHover;
    return z;
}

int units_of_kind() { return ship_bay_count(selected_group); }

// Keeps the old strip as g_previous for the slide, builds the chosen row centred in a fresh
// g_work, fills g_positions and returns the number of images.
int compose(int row) {
    if (g_work.texture >= 0) fe_blit_to_bitmap(&g_previous, &g_work, 0, 0, g_work.height, g_work.width, 0, 0, false);
    // The size is read before the bitmap is freed, because the new one must match it.
    const int h = g_work.height, w = g_work.width;
    fe_free_bitmap(&g_work);
    fe_create_bitmap(&g_work, nullptr, h, w);
    int sum = 0, n = 0;
    for (const int* p = kStripRows[row]; *p != -1; ++p) sum += g_strip[*p].width;
    // In a strip 500 wide, a row of 360 starts at 70, so its first image stands at screen x 148. A
    // row wider than the strip starts at 0.
    int start = std::max(0, (w - sum) / 2);
    for (const int* p = kStripRows[row]; *p != -1; ++p, ++n) {
        const MenuBitmap& image = g_strip[*p];
        g_positions[n] = kStripX + start;
        // Image 7 holds sixteen craft buttons side by side, of which at most four are copied. With
        // buttons 30 wide and an offset of 4, the copy starts at 120 and is 120 wide. The centring
        // above still uses the full width.
        if (*p == 7) {
            const int shown = std::min(units_of_kind() - tactical_unit_offset, 4);
            if (shown > 0)
                fe_blit_to_bitmap(&g_work, &image, 0, tactical_unit_offset * image.width / 16, image.height,
                                  shown * image.width / 16, 0, start, false);
        } else {
            fe_blit_to_bitmap(&g_work, &image, 0, 0, image.height, image.width, 0, start, false);
        }
        start += image.width;
    }
    return n;
}

void slide(int direction) { fe_slide_bitmaps(&g_previous, &g_work, kStripY, kStripX, direction); }

// The current choice left of the strip: a region of the first-level image.
void draw_choice(int region) {
    // The first-level picture has five equal regions. With a region width of 40, region 2 is cut
    // from x 80 and drawn from 33 to 73, just left of the strip.
    const int w5 = g_strip[6].width / 5;
    fe_draw_bitmap_part(&g_strip[6], 0, region * w5, g_strip[6].height, w5, kStripY, 73 - w5, false);
}

// Declared early because scrolling calls pick_kind, while pick_kind registers the scroll and unit
// callbacks.
int32_t pick_kind(HotZone zone);
int32_t pick_unit(HotZone zone);

int32_t pick_transporter(HotZone zone) {
    if (!strip_hover(zone)) return 0;
    selected_group = kGroupTp;
    // Region 0 is the transporter, so the other kinds use their group number plus one.
    draw_choice(0);
    const int n = compose(1);
    slide(1);
    fe_clear_zones(2, true);
    // The first image of the row is the way back. The loop below starts at 1 and passes each image
    // number on as the function id.
    strip_zone(g_positions[0], g_positions[0] + g_strip[8].width, -1, tactical_show_kind_strip);
    for (int i = 1; i < n; ++i)
        strip_zone(g_positions[i], g_positions[i] + g_strip[kStripRows[1][i]].width, kStripRows[1][i],
                   tactical_pick_function);
    return 0;
}

int32_t pick_store(HotZone zone) {
    if (!strip_hover(zone)) return 0;
    // For the carrier, the store type doubles as the unit number, so both are set together.
    tactical_store_type = zone.id;
    selected_unit = zone.id;
    fe_sound("fe02.wav");
    // The range must be set first, since the stock list is drawn from it.
    tactical_set_stock_range(zone.id);
    tactical_draw_stock(true);
    tactical_draw_weapon_slots(0, -1);
    return 0;
}

int32_t scroll_units(HotZone zone) {
    if (!strip_hover(zone)) return 0;
    // Units are paged in fours, so the offset takes the values 0, 4, 8 and 12 and sticks at the
    // ends.
    tactical_unit_offset = std::clamp(tactical_unit_offset + (zone.id > 0 ? 4 : -4), 0, 12);
    // A made-up zone without a callback skips the hover test in pick_kind, and id -1 makes it keep
    // the current kind and offset while the row is rebuilt.
    HotZone none{};
    none.id = -1;
    none.event = 1;
    pick_kind(none);
    return 0;
}

// With a kind zone, the back zone of a unit, or none (id -1, event 1 from a scroll).
int32_t pick_kind(HotZone zone) {
    if (zone.event == 1 && zone.callback == pick_kind && !strip_hover(zone)) return 0;
    fe_clear_zones(2, true);
    if (zone.id >= 0) {
        // Another kind starts at its first unit, while the same kind keeps its scroll position. Id
        // -1, from a scroll or from the way back out of a unit, keeps the group and clears the
        // panels instead.
        if (zone.id != selected_group) tactical_unit_offset = 0;
        selected_group = zone.id;
    } else {
        tactical_clear_work_area();
    }
    fe_restore_background(kStripY, 18, strip_height(), 60);
    // Rows 0 and 1 are the kinds and the transporter, so group 1 uses row 3. The carrier's row is
    // decided elsewhere.
    int row = selected_group + 2;
    if (selected_group == kGroupCarrier) row = tactical_carrier_strip_row();
    const int n = compose(row);
    slide(zone.id < 0 ? -1 : 1);
    // The carrier has stores instead of units, and the image number goes to pick_store as the
    // store type.
    if (selected_group == kGroupCarrier) {
        strip_zone(g_positions[0], g_positions[0] + g_strip[8].width, -1, tactical_show_kind_strip);
        for (int i = 1; i < n; ++i)
            strip_zone(g_positions[i], g_positions[i] + g_strip[kStripRows[row][i]].width, kStripRows[row][i],
                       pick_store);
        return 0;
    }
    // Once scrolled, the left arrow goes back four units; at offset 0 it leads back to the kinds.
    if (tactical_unit_offset > 0) {
        if (HotZone* z = fe_add_bitmap_zone(&g_strip[8], kStripY, g_positions[0], 2, -1, scroll_units))
            z->flags |= kZoneHover;
    } else {
        strip_zone(g_positions[0], g_positions[0] + g_strip[8].width, -1, tactical_show_kind_strip);
    }
    const int bw = g_craft_buttons[0].width;
    const int x7 = g_positions[1];
    // With ten units and offset 4, six remain: four are shown and the further arrow is added. At
    // offset 8 two remain and there is no arrow.
    int units = units_of_kind() - tactical_unit_offset;
    if (units > 4) {
        units = 4;
        if (HotZone* z = fe_add_bitmap_zone(&g_more, kStripY, x7 + 5 * bw, 2, 1, scroll_units)) z->flags |= kZoneHover;
    }
    // Zones carry the unit's real number, not its place on the strip, so pick_unit need not know
    // the offset.
    for (int e = 0; e < units; ++e) strip_zone(x7 + e * bw, x7 + (e + 1) * bw, tactical_unit_offset + e, pick_unit);
    return 0;
}

int32_t pick_unit(HotZone zone) {
    if (!strip_hover(zone)) return 0;
    const int row = selected_group == kGroupFc ? 8 : selected_group == kGroupSc ? 6 : 7;
    fe_clear_zones(2, true);
    selected_unit = zone.id;
    draw_choice(selected_group + 1);
    if (const MenuBitmap* b = craft_button(selected_unit + 1, true)) fe_draw_bitmap(b, kStripY, 73 - b->width, true);
    const int n = compose(row);
    slide(1);
    // Id -1 tells pick_kind to rebuild the row of the current kind, which leads one level back.
    strip_zone(g_positions[0], g_positions[0] + g_strip[8].width, -1, pick_kind);
    for (int i = 1; i < n; ++i)
        strip_zone(g_positions[i], g_positions[i] + g_strip[kStripRows[row][i]].width, kStripRows[row][i],
                   tactical_pick_function);
    // Fighters open on their weapons at once. The copied zone keeps its click event, and with the
    // callback replaced it passes for a click on function 0.
    if (selected_group == kGroupFc) {
        HotZone weapons = zone;
        weapons.id = 0;
        weapons.callback = tactical_pick_function;
        tactical_pick_function(weapons);
    }
    return 0;
}

int32_t scroll_stock(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    // There is no range check here; the arrows that lead here are offered only when a page exists
    // in that direction.
    tactical_stock.first_shown += 20 * zone.id;
    tactical_draw_stock(true);
    return 0;
}

int32_t load_item(HotZone zone);
int32_t unload_item(HotZone zone);

// Loaded counts and free slots of the carrier go by store type, not by the selected unit.
int selection_unit() { return selected_group == kGroupCarrier ? tactical_store_type : selected_unit; }

void redraw_after_change(int row) {
    // The rows print the loaded counts, so these are taken again first. The previously highlighted
    // row is redrawn as well; if it has scrolled out of view, the row function ignores it.
    tactical_count_loaded(selected_group, selection_unit());
    const bool editable = logistix_unit_aboard(selected_group, selected_unit);
    if (tactical_highlighted_item >= 0)
        tactical_draw_stock_row(tactical_highlighted_item - tactical_stock.first_shown, editable);
    tactical_draw_stock_row(row, editable);
}

int32_t load_item(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    const int item = tactical_stock.first_shown + zone.id;
    tactical_load_one(item);
    redraw_after_change(zone.id);
    // Set after the redraw, which still needs the old value to repaint the row that loses the
    // highlight.
    tactical_highlighted_item = item;
    tactical_draw_weapon_slots(-1, -1);
    return 0;
}

int32_t unload_item(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    const int item = tactical_stock.first_shown + zone.id;
    tactical_unload_one(item);
    redraw_after_change(zone.id);
    tactical_highlighted_item = item;
    // A first argument other than 0 leaves the panel background alone, so just the gauges are
    // renewed.
    tactical_draw_weapon_slots(-1, item);
    return 0;
}

int32_t replace_craft(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    tactical_replace_selected();
    // The zone id is the function the user first asked for, so its panel opens right after the
    // replacement.
    tactical_pick_function(zone);
    return 0;
}

int32_t replace_drone(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    // Here the id is the drone's unit number, unlike the craft button, where it is a function.
    tactical_replace_drone_unit(zone.id);
    tactical_draw_drone(zone.id);
    return 0;
}

void draw_bay_gauge(int y, const char* label, int free, int capacity, bool background_copy) {
    if (background_copy) fe_restore_background(y, 537, 16, 61);
    fe_set_text_colour(kLabelGrey);
    fe_print_left(y, 444, label);
    char number[16];
    std::snprintf(number, sizeof number, "%d", free);
    fe_set_text_colour(ratio_colour(free, capacity));
    fe_print_right(y, 597, number);
    // 30 free of 40 gives 75. A capacity of 0 gives 0 without dividing, and the clamp keeps odd
    // counts within the gauge.
    const int percent = capacity > 0 ? std::clamp(free * 100 / capacity, 0, 100) : 0;
    computer_draw_gauge(&g_gauge[0], &g_gauge[1], y + 13, 520 - g_gauge[0].width / 2, percent);
}

}  // namespace

void craft_buttons_load(int flag) {
    for (int k = 0; k < 16; ++k)
        for (int s = 0; s < 2; ++s) {
            MenuBitmap& b = g_craft_buttons[2 * k + s];
            // Freed before each load, so loading twice does not leave the old images behind. Any
            // flag other than 1 ends here and just unloads.
            fe_free_bitmap(&b);
            if (flag != 1) continue;
            char file[20];
            std::snprintf(file, sizeof file, "crabut%02d%d.bmp", k + 1, s);
            fe_load_bitmap(file, &b);
        }
}

const MenuBitmap* craft_button(int craft, bool lit) {
    if (craft < 1 || craft > 16) return nullptr;
    // Craft are numbered from 1: number 3 lit is entry 5. The pointer refers to the shared array,
    // so it is useful only between loading and unloading the buttons.
    return &g_craft_buttons[2 * (craft - 1) + (lit ? 1 : 0)];
}

void tactical_clear_work_area() {
    fe_clear_zones(3, true);
    fe_restore_background(60, 20, 390, 620);
}

int32_t tactical_show_kind_strip(HotZone zone) {
    // The page itself calls this with an empty zone, and the missing callback marks the first
    // entry. That is when both strip bitmaps are created, before compose relies on their size.
    const bool entry = zone.callback == nullptr;
    if (entry) {
        fe_free_bitmap(&g_work);
        fe_free_bitmap(&g_previous);
        fe_create_bitmap(&g_work, nullptr, strip_height(), g_strip[6].width);
        fe_create_bitmap(&g_previous, nullptr, strip_height(), g_strip[6].width);
    } else if (!strip_hover(zone)) {
        return 0;
    }
    fe_restore_background(kStripY, 18, strip_height(), 60);
    compose(0);
    slide(entry ? 1 : -1);
    fe_clear_zones(2, true);
    tactical_clear_work_area();
    const int w = g_strip[6].width, x0 = g_positions[0];
    strip_zone(x0, x0 + w / 5, 1, pick_transporter);
    // The picture is split into five equal parts. At width 500, the second part spans 100 to 200
    // and carries group 0. Kinds without any craft get no zone.
    for (int i = 1; i < 5; ++i)
        if (ship_bay_count(i - 1) > 0) strip_zone(x0 + i * w / 5, x0 + (i + 1) * w / 5, i - 1, pick_kind);
    return 0;
}

// Serves as a strip callback and is also called directly by pick_unit and replace_craft. Function
// ids are the image numbers of the strip: 0, 3, 4 and 5 are acted on here.
int32_t tactical_pick_function(HotZone zone) {
    if (zone.callback == tactical_pick_function && zone.event == 1 && !(fe_loop_buttons & 1)) {
        strip_hover(zone);
        return 0;
    }
    tactical_clear_work_area();
    fe_sound("fe02.wav");
    // A nonzero result means the message for a lost or absent craft is on screen, so no function
    // panel may be drawn over it.
    if (tactical_replace_unit(selected_group, selected_unit, zone.id) != 0) return 0;
    switch (zone.id) {
    case 0:
        tactical_store_type = 0;
        tactical_draw_weapon_slots(0, -1);
        tactical_set_stock_range(0);
        tactical_draw_stock(true);
        break;
    case 3:
        // The list is drawn from what this collects, so the two calls must stay in this order.
        tactical_collect_unit_crew(selected_group, selected_unit);
        tactical_draw_crew_list(0, true);
        break;
    case 4: tactical_draw_cargo(0, true); break;
    case 5: {
        const player_state* ps = g_player_state;
        // A shuttle that carries no drone shows drone 0. Without a player state or with an invalid
        // unit, 99 is passed on.
        const int carried = ps && selected_unit >= 0 && selected_unit < kBayCraft ? ps->sc[selected_unit].drone : 99;
        tactical_draw_drone(carried == kNoCarriedCraft ? 0 : carried);
        break;
    }
    default: break;
    }
    return 0;
}

void tactical_draw_stock(bool with_header) {
    const stock_range& r = tactical_stock;
    if (with_header) {
        fe_restore_background(75, 23, 355, 378);
        fe_select_font(nullptr);
        fe_set_text_colour(kLabelGrey);
        fe_print_left(75, 23, msgtree_lookup("TACTICAL_INSTOCK"));
        fe_print_left(75, 110, tactical_store_type == 1 ? "PROBES" : tactical_store_type == 2 ? "MINES" : "WEAPONS");
        fe_print_right(75, 340, msgtree_lookup("TACTICAL_LOADED"));
        line(23, 89, 340, kLabelGrey);
        line(23, 91, 340, kLabelGrey);
    }
    fe_clear_zones(4, true);
    // Counted before the rows are drawn, since every row prints its loaded figure from this
    // result.
    tactical_count_loaded(selected_group, selection_unit());
    const bool editable = logistix_unit_aboard(selected_group, selected_unit);
    // The last item belongs to the range, hence the + 1: items 40 to 52 make 13 rows, and longer
    // lists are cut at 20.
    const int rows = std::min(20, r.last - r.first_shown + 1);
    for (int i = 0; i < rows; ++i) tactical_draw_stock_row(i, editable);
    if (r.first_shown > r.first)
        fe_add_bitmap_zone(&fe_arrows[1], 100, 385, 4, -1, scroll_stock);
    else
        fe_draw_bitmap(&fe_arrows[0], 100, 385, true);
    // An arrow becomes a button if a 21st item follows: with first_shown 0, that takes a last item
    // of 20 or more. Otherwise a plain picture fills the spot.
    if (r.last >= r.first_shown + 20)
        fe_add_bitmap_zone(&fe_arrows[3], 120, 385, 4, 1, scroll_stock);
    else
        fe_draw_bitmap(&fe_arrows[2], 120, 385, true);
}

void tactical_draw_stock_row(int i, bool editable) {
    const stock_range& r = tactical_stock;
    // Callers may pass a row computed from an item on another page; it falls outside the window
    // and is dropped here.
    if (i < 0 || i >= 20 || i > r.last - r.first_shown || !g_player_state) return;
    const int y = 100 + 15 * i;
    fe_restore_background(y - 2, 23, 17, 318);
    const int item = r.first_shown + i;
    const int stock = g_player_state->item_count(item);
    // Loaded counts are indexed from the start of the range, not from the page, and cover 30
    // items. Beyond that the row shows 0.
    const int k = item - r.first;
    const int loaded = k >= 0 && k < 30 ? tactical_loaded_counts[k] : 0;
    fe_select_font(nullptr);
    fe_set_text_colour(stock || loaded ? kLabelGrey : kDarkGrey);
    char number[16];
    std::snprintf(number, sizeof number, " %d", stock);
    fe_print_left(y, 23, number);
    fe_print_left(y, 110, item_name(item));
    std::snprintf(number, sizeof number, " %d", loaded);
    fe_print_right(y, 340, number);
    // The buttons need a unit that is aboard and an item that is either in stock or loaded.
    if (editable && (stock || loaded)) {
        fe_add_bitmap_zone(&fe_arrows[1], y - 1, 343, 5, i, load_item);
        fe_add_bitmap_zone(&fe_arrows[3], y - 1, 360, 5, i, unload_item);
    }
}

// With keep at 0 the whole panel is wiped first; other values redraw the gauges over their own
// backgrounds. The second argument is unused.
void tactical_draw_weapon_slots(int keep, int) {
    if (keep == 0) fe_restore_background(185, 444, 265, 154);
    fe_select_font(nullptr);
    player_state* ps = g_player_state;
    if (!ps) return;
    int y = 185;
    static const char* const kBayLabels[2] = {"WEAPON BAY 1:", "WEAPON BAY 2:"};
    for (int bay = 2; bay < 4; ++bay) {
        const int capacity = carrier_bay_capacity(bay);
        // A bay without capacity is left out, and the next one moves up into its place. Bays 2 and
        // 3 carry the labels 1 and 2.
        if (capacity == 0) continue;
        draw_bay_gauge(y, kBayLabels[bay - 2], ps->cargo_bay_space(bay), capacity, true);
        y += 30;
    }
    const int unit = selection_unit();
    // The carrier's weapon store has 20 slots; its other stores and all other units are measured
    // against 10.
    const int total = selected_group == kGroupCarrier && tactical_store_type == 0 ? 20 : 10;
    char label[64];
    if (selected_group == kGroupCarrier) {
        static const char* const kStores[3] = {"WEAPON", "PROBE", "MINE"};
        std::snprintf(label, sizeof label, "CC %s SLOTS", kStores[std::clamp(tactical_store_type, 0, 2)]);
    } else {
        std::snprintf(label, sizeof label, "%s %s", logistix_unit_code(selected_group, selected_unit),
                      msgtree_lookup("TACTICAL_WEAPONSLOT"));
    }
    draw_bay_gauge(350, label, tactical_free_slot_count(selected_group, unit), total, true);
}

// Returns 0 when the caller may open the function, 1 when a loss message was drawn, and 2 when the
// unit is invalid or away.
int tactical_replace_unit(int group, int unit, int function_id) {
    player_state* ps = g_player_state;
    if (group == kGroupCarrier || group == kGroupTp || !ps) return 0;
    if (unit < 0 || unit >= kBayCraft) return 2;
    const char* first = nullptr;
    const char* second = nullptr;
    zone_callback button = nullptr;
    // By default the button carries the function id, so that replace_craft can reopen that
    // function afterwards. Drones override it with the unit number.
    int button_id = function_id;
    const int16_t state = group == kGroupFc   ? ps->fc[unit].state
                          : group == kGroupSc ? ps->sc[unit].state
                          : group == kGroupOc ? ps->oc[unit].state
                                              : ps->drones[unit].state;
    if (state == kBayLost) {
        first = "TACTICAL_UNITDESTROYED";
        switch (group) {
        case kGroupFc:
            // The spare is checked first, then the bay, and the replace button is set only if both
            // allow it.
            if (ps->item_count(kSpareFighter) < 1) second = "TACTICAL_NOSPAREUNIT";
            else if (!fc_bay_available()) second = "TACTICAL_NOFCBAY";
            else second = "TACTICAL_REPLACEFC", button = replace_craft;
            break;
        case kGroupSc:
            if (ps->item_count(kSpareShuttle) < 1) second = "TACTICAL_NOSPAREUNIT";
            else if (carrier_system_down(kSysShuttleLaunchBay)) second = "TACTICAL_SCBAYDAMAGED";
            else second = "TACTICAL_REPLACESC", button = replace_craft;
            break;
        case kGroupOc:
            if (ps->item_count(kSpareAtv) < 1) second = "TACTICAL_NOSPAREUNIT";
            else if (carrier_system_down(kSysShuttleLaunchBay)) second = "TACTICAL_SCBAYDESTROYED";
            else second = "TACTICAL_USEINVENTORY", button = replace_craft;
            break;
        default:
            if (ps->item_count(kSpareDrone) > 0) second = "TACTICAL_USEINVENTORY", button = replace_drone;
            else second = "TACTICAL_NOSPAREUNIT";
            button_id = unit;
            break;
        }
    } else if (group == kGroupFc && state == kBayShotDown) {
        // A shot-down fighter gets no button, just the message, with a second line if a spare
        // fighter is in stock.
        first = "TACTICAL_CREWEJECTED";
        if (ps->item_count(kSpareFighter) > 0) second = "TACTICAL_RECOVERPOD";
    }
    fe_select_font(nullptr);
    if (first) {
        fe_clear_zones(3, true);
        fe_set_text_colour(kBadRed);
        char text[128];
        std::snprintf(text, sizeof text, "%s %s", logistix_unit_label(group, unit), msgtree_lookup(first));
        fe_print_left(150, 50, text);
        if (second) fe_print_left(170, 50, msgtree_lookup(second));
        if (button) fe_add_bitmap_zone(&fe_arrows[7], 170, 30, 3, button_id, button);
        return 1;
    }
    // The craft exists but is not aboard, so the function stays closed and a notice takes its
    // place.
    if (logistix_unit_aboard(group, unit)) return 0;
    fe_set_text_colour(kBadRed);
    char text[128];
    std::snprintf(text, sizeof text, "%s %s", logistix_unit_label(group, unit), msgtree_lookup("LOGISTIX_REPAIRSTAT19"));
    fe_print_centred(400, 470, text);
    return 2;
}

int tactical_loadout_page() {
    fe_show_and_wait("tac-loa.bmp");
    for (int i = 0; i <= 6; ++i) {
        char file[16];
        std::snprintf(file, sizeof file, "tlob%d.bmp", i);
        fe_load_bitmap(file, &g_strip[i]);
    }
    // The same picture is loaded three times, so each entry owns its bitmap and the common release
    // at the end applies to all eleven.
    for (int i = 8; i <= 10; ++i) fe_load_bitmap("ar41.bmp", &g_strip[i]);
    fe_load_bitmap("ar51.bmp", &g_more);
    craft_buttons_load(1);
    const MenuBitmap& b1 = g_craft_buttons[0];
    // The craft buttons must be loaded by now, since the strip takes its size from the first. The
    // minimums keep it from being empty if that image has no size.
    fe_create_bitmap(&g_strip[7], nullptr, std::max(b1.height, 1), std::max(b1.width * 16, 16));
    for (int k = 0; k < 16; ++k)
        fe_blit_to_bitmap(&g_strip[7], &g_craft_buttons[2 * k + 1], 0, 0, b1.height, b1.width, 0, k * b1.width, false);
    tactical_panel_images(true);
    computer_load_buttons();
    fe_load_bitmap("slider05.bmp", &g_gauge[0]);
    fe_load_bitmap("slider06.bmp", &g_gauge[1]);
    // Must follow the image loading, because the strip's height and width come from those
    // pictures.
    tactical_show_kind_strip(HotZone{});
    const int result = fe_wait_event();
    craft_buttons_load(0);
    // The zones go before the bitmaps they were built from are freed.
    fe_clear_zones(2, true);
    for (MenuBitmap& b : g_strip) fe_free_bitmap(&b);
    tactical_panel_images(false);
    computer_free_buttons();
    for (MenuBitmap* b : {&g_work, &g_previous, &g_more, &g_gauge[0], &g_gauge[1]}) fe_free_bitmap(b);
    fe_select_font(nullptr);
    return result;
}
