// TRADCOM's screen: the frame with its two tabs, the trade page's market
// list with the buy, sell and hire buttons, the category menu, the detail
// panel and the bay gauges.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/tactical/tactical.h"
#include "computers/tradcom/tradcom.h"
#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/screen_kit.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"
#include "world/tables/asset_classes.h"
#include "world/tables/items_table.h"
#include "world/tables/market.h"

// Runs the trade computer from loading its bitmaps to freeing them; in between, tradcom_open sits
// in fe_wait_event and zone callbacks do the work. Those callbacks share the category, list range
// and detail item below, plus the selected group and unit. A zone's id carries its meaning: a tab,
// a scroll step or a row, which added to the list start gives the item type. Page changes clear
// the zones from 2 and build them anew, while the tabs in 1 stay until the screen closes. Trades
// go through tradcom_buy_one and tradcom_sell_one, and only a successful one redraws row,
// finances, gauges and detail.
int16_t tradcom_category = 0;
int16_t tradcom_list_start = 0;
// Inclusive: the last item type of the list, not one past it.
int16_t tradcom_list_end = 0;
// -1 means the panel shows nothing. It is also set to -1 to force a redraw, since
// tradcom_draw_item_detail skips the item it already holds.
int32_t tradcom_detail_item = -1;

namespace {

MenuFont g_font_a, g_font_b;
MenuBitmap g_gauge_frame, g_gauge_fill;
MenuBitmap g_personnel[2];  // normal, lit
// Indexed as kind * 2 + lit, so the lit sell button is 1 * 2 + 1 = 3.
MenuBitmap g_row_buttons[6];  // (buy, sell, hire) x (dim, lit)

constexpr uint32_t kWhite = 0xffffffff;

player_state* ps() { return g_player_state; }

const MenuBitmap* category_button(int category, bool lit) {
    if (category == kPersonnelCategory) return &g_personnel[lit ? 1 : 0];
    // Category c's pair is the c + 1st of the computers' files
    // ("lxbut%d%d.bmp" with c + 1), as in LOGISTIX and as the personnel
    // category's own "lxbut8" pair shows.
    return computer_button(category, lit);
}

const char* item_name(int item) { return items_table && item >= 0 && item < kItemCount ? items_table[item].name : ""; }

void print_number_right(int y, int x, long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    fe_print_right(y, x, text);
}

void white_line(int y) {
    if (g_gfx) g_gfx->DrawLine2D(55, y, 580, y, kWhite);
}

// The trade page: the starting category by caste.
void show_trade_page() {
    // The old page's zones go first, so none of them stays clickable. The list is drawn in full
    // because only that mode sets the category and its range.
    fe_clear_zones(2, true);
    tradcom_draw_item_list(player_is_caste_0_1_2_6() ? 2 : 0, true);
}

void show_information_page() {
    fe_clear_zones(2, true);
    fe_show_and_wait("tra-info.bmp");
    tradcom_draw_location_info();
}

void message(const char* key) { tradcom_notice(key); }

// The redraws after a trade.
void after_trade(int row, int item) {
    // A partial redraw renews the texts and leaves the row's buttons and zones in place, one of
    // which is the zone being handled.
    tradcom_draw_row(row, true);
    fe_set_text_colour(kLabelGrey);
    fe_select_font(nullptr);
    logistix_draw_finances();
    tradcom_draw_bay_gauges();
    // Without this the detail call would return at once, as the traded item is normally the one
    // already shown.
    tradcom_detail_item = -1;
    tradcom_draw_item_detail(item);
}

// Serves hover and click alike: with no button down it only shows the item's detail, otherwise it
// trades one unit. With the list starting at 83, row 4 is item 87. A refusal shows its message and
// redraws nothing, because nothing changed.
int trade_click(HotZone zone, bool buy) {
    const int item = tradcom_list_start + zone.id;
    if (fe_loop_buttons == 0) {
        tradcom_draw_item_detail(item);
        return 0;
    }
    const char* refusal = buy ? tradcom_buy_one(item) : tradcom_sell_one(item);
    if (refusal)
        message(refusal);
    else
        after_trade(zone.id, item);
    return 0;
}

}  // namespace

// Also called for mere hovering, so the highlight is updated first and the page changes only when
// bit 0 of the buttons is set. Id -1 belongs to the passive zone and never switches pages.
int32_t tradcom_page_switch(HotZone zone) {
    ui_highlight_zone(&zone);
    if (zone.id == -1 || (fe_loop_buttons & 1) == 0) return 0;
    if (zone.id == 1) {
        show_information_page();
    } else {
        fe_show_and_wait("tra-trad.bmp");
        show_trade_page();
    }
    return 0;
}

int tradcom_open() {
    fe_show_and_wait("tra-trad.bmp");
    fe_clear_zones(1, true);
    if (ps()) ps()->recalc_cargo();
    // Runs before the tab zones are added, because the violation box clears the zones from 1 when
    // it closes. It also comes before the first list, whose held counts then already lack the
    // confiscated goods.
    tradcom_customs_inspection();
    fe_create_font(&g_font_a);
    fe_create_font(&g_font_b);
    fe_load_bitmap("slider05.bmp", &g_gauge_frame);
    fe_load_bitmap("slider06.bmp", &g_gauge_fill);
    fe_load_bitmap("lxbut80.bmp", &g_personnel[0]);
    fe_load_bitmap("lxbut81.bmp", &g_personnel[1]);
    computer_load_buttons();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            char file[20];
            std::snprintf(file, sizeof file, "tcbut%d%d.bmp", i, j);
            fe_load_bitmap(file, &g_row_buttons[i * 2 + j]);
        }
    // Two touching tabs: x 53 to 136 is the trade page with id 0, 136 to 220 the information page
    // with id 1.
    for (const auto& [x1, x2, id] : {std::array<int, 3>{53, 136, 0}, std::array<int, 3>{136, 220, 1}})
        if (HotZone* z = fe_add_zone(428, x1, 460, x2, 1, id, tradcom_page_switch)) z->flags |= kZoneHover;
    if (HotZone* z = fe_add_zone(0, 0, 0, 0, 1, -1, tradcom_page_switch)) z->flags |= kZonePassive;
    // The first page without a zone: the trade page as it stands.
    show_trade_page();
    // Everything the player does on the screen happens inside this call; what follows is teardown.
    const int result = fe_wait_event();
    // The zones were made from the bitmaps freed below, so they are removed first.
    fe_clear_zones(1, true);
    computer_free_buttons();
    fe_release_font(&g_font_a);
    fe_release_font(&g_font_b);
    fe_select_font(nullptr);
    next_screen_id = screen_id;
    fe_free_page();
    for (MenuBitmap* b : {&g_gauge_frame, &g_gauge_fill, &g_personnel[0], &g_personnel[1]}) fe_free_bitmap(b);
    for (MenuBitmap& b : g_row_buttons) fe_free_bitmap(&b);
    return result;
}

// With full false, the category argument is not used: headings, category and range stay, and only
// the rows, arrows and zones are renewed. The installed units are counted first because each row
// prints them.
void tradcom_draw_item_list(int category, bool full) {
    tradcom_count_installed();
    fe_select_font(nullptr);
    logistix_draw_finances();
    tradcom_draw_bay_gauges();
    tradcom_detail_item = -1;
    if (full) {
        tradcom_category = static_cast<int16_t>(category);
        if (category == kPersonnelCategory) {
            // Hiring lists 455 to 458 only, a part of the category's own range of 445 to 460.
            tradcom_list_start = kFirstHire;
            tradcom_list_end = kLastHire;
        } else {
            tradcom_list_start = static_cast<int16_t>(kCategoryStart[category]);
            // The next category's start less one: category 2 runs from 83 to 94. This needs the
            // closing entry of kCategoryStart for the last category.
            tradcom_list_end = static_cast<int16_t>(kCategoryStart[category + 1] - 1);
        }
        fe_restore_background(40, 55, 310, 555);
        fe_set_text_colour(kWhite);
        fe_select_font(&g_font_b);
        // The headings stand on the page just restored, not on text boxes.
        const fe_text_back_scope no_box;
        fe_print_left(86, 55, msgtree_lookup("TRADCOM_IDESCRIPTION"));
        fe_print_right(86, 284, msgtree_lookup("TRADCOM_IPRICE"));
        if (category == kPersonnelCategory) {
            fe_print_right(72, 390, msgtree_lookup("TRADCOM_CURRENT"));
            fe_print_right(86, 390, msgtree_lookup("TRADCOM_PERSONNEL"));
        } else {
            // The carrier has no unit number and uses -1. Set before the rows are drawn, since
            // tradcom_draw_row counts the held units of this selection.
            selected_unit = ps() && selected_group != kGroupCarrier ? ps()->vessel_index : -1;
            fe_print_right(72, 390, logistix_unit_label(selected_group, selected_unit));
            fe_print_right(86, 390, msgtree_lookup("TRADCOM_IQTY"));
        }
        fe_print_right(72, 580, msgtree_lookup("TRADCOM_STATION"));
        fe_print_right(86, 580, msgtree_lookup("TRADCOM_IQTY"));
        white_line(100);
        white_line(102);
    } else {
        // Clears the whole row area, because tradcom_draw_row leaves rows past the end untouched
        // and a short last page would otherwise keep old ones.
        fe_restore_background(110, 55, 240, 545);
    }
    fe_clear_zones(2, true);
    if (const MenuBitmap* b = category_button(tradcom_category, true)) {
        if (HotZone* z = fe_add_bitmap_zone(b, 40, 230, 2, 0, tradcom_pick_category)) z->flags |= kZoneHover;
    }
    // The list starts here and moves only in steps of 15, so a start above it is at least 15 above
    // and one step up cannot pass it.
    const int first = tradcom_category == kPersonnelCategory ? kFirstHire : kCategoryStart[tradcom_category];
    if (tradcom_list_start > first)
        fe_add_bitmap_zone(&fe_arrows[1], 105, 30, 3, -15, tradcom_scroll);
    else
        fe_draw_bitmap(&fe_arrows[0], 105, 30, true);
    // Contraband starts at 416 and ends at 434: 431 < 434 gives an active arrow, and after one
    // step 446 does not. An inactive arrow is only drawn and gets no zone.
    if (tradcom_list_start + 15 < tradcom_list_end)
        fe_add_bitmap_zone(&fe_arrows[3], 121, 30, 3, 15, tradcom_scroll);
    else
        fe_draw_bitmap(&fe_arrows[2], 121, 30, true);
    for (int r = 0; r < 15; ++r) tradcom_draw_row(r, false);
    if (HotZone* z = fe_add_zone(0, 0, 0, 0, 3, -1, tradcom_row_hover)) z->flags |= kZonePassive;
}

// The zone id is the step itself, -15 or 15. No range check is made here; the arrows exist only
// where a step stays inside the list.
int32_t tradcom_scroll(HotZone zone) {
    tradcom_list_start = static_cast<int16_t>(tradcom_list_start + zone.id);
    tradcom_draw_item_list(tradcom_category, false);
    return 0;
}

// Rows past the end of the list return without drawing, so the caller can ask for all 15. partial
// keeps the buttons and their zones and renews only the texts.
void tradcom_draw_row(int row, bool partial) {
    const int item = tradcom_list_start + row;
    if (item > tradcom_list_end) return;
    const int y = 110 + 15 * row;
    const int stock = market_stock(item);
    const int held = cargo_held_count(selected_group, selected_unit, item);
    // A row counts as live if the item can be found on either side: in stock at the market or held
    // by the selected unit.
    const bool lively = stock != 0 || held != 0;
    const bool personnel = tradcom_category == kPersonnelCategory;
    if (partial) {
        // Restores the strips on both sides of the buttons: x 55 to 390, and from the right edge
        // of the sell button to 580.
        fe_restore_background(y, 55, 15, 336);
        const int x = 461 + g_row_buttons[3].width;
        fe_restore_background(y, x, 15, 580 - x);
    } else {
        fe_restore_background(y, 55, 15, 526);
        const int lit = lively ? 1 : 0;
        auto add = [&](int button, int x, zone_callback cb) {
            // Dim buttons get a zone too, so a click on one still reaches the trade call and its
            // refusal text.
            if (HotZone* z = fe_add_bitmap_zone(&g_row_buttons[button * 2 + lit], y, x, 3, row, cb)) z->flags |= kZoneHover;
        };
        if (personnel) {
            add(2, 412, tradcom_buy);
        } else {
            add(0, 412, tradcom_buy);
            add(1, 460, tradcom_sell);
        }
    }
    fe_select_font(nullptr);
    fe_set_text_colour(lively ? kLabelGrey : kDarkGrey);
    // The row's text areas were restored above: its texts need no box to
    // take old ones away, and one would stand black over the page.
    const fe_text_back_scope no_box;
    print_number_right(y + 2, 580, stock);
    fe_print_left(y + 2, 55, item_name(item));
    print_number_right(y + 2, 284, market_price(item));
    char text[32];
    // Installed units stand before the held ones: 2 built in and 5 in the hold print as "2/5",
    // none built in as "5". The bound 462 is the size of tradcom_installed.
    if (item >= 0 && item < 462 && tradcom_installed[item] >= 1)
        std::snprintf(text, sizeof text, "%d/%d", tradcom_installed[item], held);
    else
        std::snprintf(text, sizeof text, "%d", held);
    fe_print_right(y + 2, 390, text);
}

// Builds the menu from the categories open to this player. Category 5, the contraband, is left out
// for castes 0, 2 and 6 with a career other than 0; personnel is added only for career 0 with
// vessel kind 0.
int32_t tradcom_pick_category(HotZone) {
    player_state* p = ps();
    int offered[8], count = 0;
    const bool restricted = p && (p->caste == 0 || p->caste == 2 || p->caste == 6) && p->career != 0;
    for (int c = 0; c <= 6; ++c)
        if (!(restricted && c == 5)) offered[count++] = c;
    if (p && p->career == 0 && player_vessel_kind() == 0) offered[count++] = kPersonnelCategory;
    const MenuBitmap* first = category_button(offered[0], true);
    // One pixel of gap between entries. A missing first bitmap gives 1, which the test below turns
    // into no menu at all.
    const int entry = (first ? first->height : 0) + 1;
    int width = 0;
    for (int c = 0; c < 7; ++c)
        if (const MenuBitmap* b = category_button(c, true)) width = std::max(width, b->width);
    if (entry <= 1 || width <= 0) return 0;
    // The plain and the lit strip share one layout, so an entry sits at the same height in both:
    // with buttons 20 high, entry 2 starts at 42.
    MenuBitmap strips[2];
    for (int s = 0; s < 2; ++s) {
        fe_create_bitmap(&strips[s], nullptr, entry * (count + 1), width);
        for (int i = 0; i < count; ++i) {
            const MenuBitmap* b = category_button(offered[i], s == 1);
            if (b) fe_blit_to_bitmap(&strips[s], b, 0, 0, b->height, b->width, i * entry, 0, false);
        }
    }
    const int chosen = fe_roll_menu(strips, 40, 230, count, 0, entry, 35, 225, strips[0].height + 50, width + 240);
    fe_free_bitmap(&strips[0]);
    fe_free_bitmap(&strips[1]);
    // The menu returns a position, not a category: with contraband left out, position 5 is
    // category 6. A value out of range or the current category changes nothing.
    if (chosen >= 0 && chosen < count && offered[chosen] != tradcom_category) tradcom_draw_item_list(offered[chosen], true);
    return 0;
}

int32_t tradcom_buy(HotZone zone) { return trade_click(zone, true); }
int32_t tradcom_sell(HotZone zone) { return trade_click(zone, false); }

// An event of 0 passes -1, which empties the detail panel.
int32_t tradcom_row_hover(HotZone zone) {
    tradcom_draw_item_detail(zone.event ? tradcom_list_start + zone.id : -1);
    return 0;
}

// Returns early for the item already shown, so hovering over one row does not redraw it
// repeatedly. Any other value first clears the panel, and one outside the table leaves it blank.
void tradcom_draw_item_detail(int item) {
    if (item == tradcom_detail_item) return;
    tradcom_detail_item = item;
    fe_restore_background(350, 340, 100, 290);
    if (item < 0 || !items_table || item >= kItemCount) return;
    const item_record& row = items_table[item];
    const bool personnel = tradcom_category == kPersonnelCategory;
    fe_select_font(&g_font_b);
    fe_set_text_colour(kLabelGrey);
    int y = 350;
    // The detail area was restored above: its lines need no box.
    auto line = [&](const char* key, const char* value) {
        const fe_text_back_scope no_box;
        fe_print_left(y, 340, msgtree_lookup(key));
        fe_print_right(y, 580, value);
        y += 14;
    };
    line(personnel ? "TRADCOM_CREWTYPE" : "TRADCOM_IITEM", row.name);
    char text[48];
    const int32_t price = market_price(item);
    // Sale price before purchase price, with the sale truncated to whole units: a price of 75 at a
    // factor of 0.5 shows "37/75".
    std::snprintf(text, sizeof text, "%ld/%ld", static_cast<long>(std::trunc(price * tradcom_sell_factor(item))),
                  static_cast<long>(price));
    line(personnel ? "TRADCOM_CREWHIREFEE" : "TRADCOM_ITEMPRICE", text);
    line(personnel ? "TRADCOM_CREWASSIGNMENT" : "TRADCOM_ISTORAGELOC", msgtree_lookup(tradcom_storage_key(item)));
    if (!personnel) {
        std::snprintf(text, sizeof text, "%d", row.cargo_size());
        line("TRADCOM_IDISP", text);
    }
    if (row.item_type[0]) line("TRADCOM_ITECH", row.item_type);
    if (row.sys_component[0]) line("TRADCOM_ISYSTEM", row.sys_component);
}

// Shows four bays for the carrier, cargo and crew for a shuttle and one bay for other groups. Bar
// and figure both give the free space, not the used space.
void tradcom_draw_bay_gauges() {
    player_state* p = ps();
    if (!p) return;
    static const char* const kCarrierLabels[4] = {"CARGO BAY 1:", "CARGO BAY 2:", "WEAPON BAY 1:", "WEAPON BAY 2:"};
    static const char* const kShuttleLabels[2] = {"CARGO BAY", "CREW"};
    const int group = selected_group;
    const int entries = group == kGroupCarrier ? 4 : group == kGroupSc ? 2 : 1;
    const AssetClass* carrier = p->asset_class();
    const int u = selected_unit;
    for (int i = 0; i < entries; ++i) {
        // Two entries to a line: entry 3 lands at y 375, x 175. A single entry is placed between
        // the two columns.
        const int y = 350 + 25 * (i / 2);
        const int x = entries == 1 ? 105 : (i % 2 == 0 ? 35 : 175);
        // Redrawn in place after every trade: the label's and the figure's
        // old selves are taken away by restoring the page, not by a box. The
        // line's whole width is restored at once (short of the next entry at
        // x + 140), since a long label reaches past the figure's cell.
        const fe_text_back_scope no_box;
        fe_restore_background(y, x, 14, 135);
        fe_set_text_colour(kLabelGrey);
        const char* label = group == kGroupCarrier ? kCarrierLabels[i] : group == kGroupSc ? kShuttleLabels[i] : "CARGO BAY";
        fe_print_left(y, x, label);
        int capacity = 0, free = 0;
        if (group == kGroupCarrier) {
            capacity = carrier_bay_capacity(i);
            free = p->cargo_bay_space(i);
        } else if ((group == kGroupSc || group == kGroupOc) && u >= 0 && u < kBayCraft) {
            if (group == kGroupSc && i == 1) {
                capacity = 20;
                int aboard = 0;
                // 255 marks an empty seat, so each other value adds 1: three people aboard leave
                // 17 of 20 free.
                for (int n = 0; n < 20; ++n) aboard += p->nth_on_sc(u, n) != 255;
                free = 20 - aboard;
            } else {
                const AssetClass* craft = logistix_unit_class(group, u);
                capacity = craft ? craft->cargo_capacity : 0;
                free = group == kGroupSc ? p->sc_free_capacity(u) : p->oc_free_capacity(u);
            }
        } else if (group == kGroupTp) {
            // This group has a fixed capacity, and its free space is read straight from the player
            // state.
            capacity = 1500;
            free = p->hold_space;
        }
        (void)carrier;
        // The test avoids a division by zero when no craft class or bay is found. Multiplying
        // first keeps the integer percentage: 5 free of 20 gives 25, where dividing first would
        // give 0.
        if (capacity > 0) computer_draw_gauge(&g_gauge_frame, &g_gauge_fill, y + 14, x + 30, free * 100 / capacity);
        // The figure ends at x + 115, or further right by what it needs to
        // stand a space clear of its label ("WEAPON BAY 1:" and four digits
        // are wider than the 115 pixels).
        char figure[24];
        std::snprintf(figure, sizeof figure, "%d", free);
        const int right = std::max(x + 115, x + fe_text_width(label) + fe_text_width(" ") + fe_text_width(figure));
        fe_set_text_colour(ratio_colour(free, capacity));
        fe_print_right(y, right, figure);
    }
}

// Touches only the page state; the fonts and bitmaps are loaded and freed by tradcom_open.
void tradcom_reset() {
    tradcom_category = 0;
    tradcom_list_start = 0;
    tradcom_list_end = 0;
    tradcom_detail_item = -1;
}
