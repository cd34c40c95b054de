// LOGISTIX's systems page: the group panel and the unit row, the unit's
// picture and status, the list of its systems, the engineers' assignments,
// the clearing of a deck's radiation and the service of a whole craft.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/logistix/logistix.h"
#include "computers/tactical/tactical.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/screen_kit.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"
#include "shell/clock_text.h"
#include "shell/msgtree.h"
#include "world/tables/asset_classes.h"
#include "world/tables/items_table.h"
#include "world/tables/market.h"
#include "world/tables/systems_table.h"

namespace {

// Runs the page on which a unit is picked and its systems are listed, selected and serviced.
// Picking a group slides in a row of up to four units, picking a unit draws its picture, header
// and system list, and picking a system shows its repair schedule. These steps share the selected
// group and unit, the scroll and page positions, and the page callback, which each view sets to
// its own redraw. When the player sits in a craft, the page is locked to it and the choice of
// groups and units is skipped. Screen zones of set 2 belong to the unit row, and those of set 3 to
// the lists.
constexpr int kRows = 18;
constexpr int kRadiationCure = 33;
constexpr int kPanelY = 205, kPanelX = 72;

// Owned by the page: filled while logistix_systems_page() runs and freed at its end. The row image
// and the picture are also rebuilt whenever the group or unit changes.
MenuBitmap g_page_panel, g_panel_copy, g_row_image, g_picture, g_decks[4], g_forward, g_forward_off;
// Set while the page is tied to the player's own craft; it turns off the highlighting of the unit
// row and the choice of another unit.
bool g_locked = false;

player_state* ps() { return g_player_state; }

const char* item_name(int item) { return items_table && item >= 0 && item < kItemCount ? items_table[item].name : ""; }

int first_component() { return unit_component_range(selected_group, selected_unit).first; }
int last_component() { return unit_component_range(selected_group, selected_unit).last; }

// Rows 34-49 are the carrier's interceptor bays; those beyond its fighters are not listed.
bool missing_bay(int row) {
    const AssetClass* c = ps() ? ps()->asset_class() : nullptr;
    // With 10 fighters, rows 34 to 43 are kept and 44 to 49 are missing. Without a class the count
    // is 0 and all sixteen are missing.
    return row >= 34 && row <= 49 && row >= 34 + (c ? c->GetFighterCount() : 0);
}

// A row of -1 means the unit has no system at that offset. Such offsets are skipped when drawing
// but still use up an offset number.
bool listable(int offset) {
    const int row = logistix_unit_part_row(selected_group, selected_unit, offset);
    return row != -1 && !missing_bay(row);
}

void unit_picture() {
    // Freed first, so every early return below leaves no picture; callers test the texture before
    // drawing it.
    fe_free_bitmap(&g_picture);
    player_state* p = ps();
    if (!p) return;
    std::string file;
    if (p->career == 0) {
        const AssetClass* c = logistix_unit_class(selected_group, std::max(0, selected_unit));
        if (!c) return;
        file = c->name;  // the fourth ASSET text: the model file
        if (file.size() < 2) return;
        // Drops the last two characters and keeps the dot, so this counts on a two-letter
        // extension: "hull.3d" would become "hull.bmp".
        file = file.substr(0, file.size() - 2) + "bmp";
    } else {
        const std::string name(p->AssetName, strnlen(p->AssetName, sizeof p->AssetName));
        // Here the extension may have any length, as the name is cut after its last dot; a name
        // without one gives no picture.
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) return;
        file = name.substr(0, dot + 1) + "bmp";
    }
    MenuBitmap loaded;
    if (fe_load_bitmap(file.c_str(), &loaded) != 0 || loaded.texture < 0) {
        fe_free_bitmap(&loaded);
        return;
    }
    fe_create_bitmap(&g_picture, &loaded, 438, 583);
    fe_free_bitmap(&loaded);
}

// A null or empty text only wipes the line. Nothing is drawn or wiped unless the player's ship is
// a capital ship.
void caption(const char* text) {
    if (!ps() || ps()->capital_ship != 1) return;
    fe_restore_background(24, 30, 20, 583);
    if (text && *text) {
        const fe_text_back_scope no_box;  // on the restored page
        fe_set_text_colour(kValueGreen);
        fe_print_centred(24, 30 + 583 / 2, text);
    }
}

int32_t group_clicked(HotZone zone);
int32_t scroll_units(HotZone zone);
int32_t back_to_groups(HotZone zone);
int32_t page_components(HotZone zone);

// Cuts the panel into four equal parts, one per group, and gives a group without bays no zone. On
// a panel 400 wide, group 1 runs from 172 to 271.
void add_group_zones() {
    const int w = g_page_panel.width, h = g_page_panel.height;
    for (int g = 0; g < 4; ++g)
        if (ship_bay_count(g) > 0)
            if (HotZone* z = fe_add_zone(kPanelY, kPanelX + g * w / 4, kPanelY + h, kPanelX - 1 + (g + 1) * w / 4, 2, g,
                                         group_clicked))
                z->flags |= kZoneHover;
}

// Builds the row image for the current scroll position. With keep set it stops after the image and
// the picture, leaving the group, the zones and the screen alone, which is what the locked page
// needs. Either way the selected unit becomes the first of the row, so a caller that wants another
// must put it back.
void draw_unit_row(bool keep, int group) {
    if (!keep) selected_group = group;
    fe_free_bitmap(&g_row_image);
    const int count = ship_bay_count(selected_group);
    // The last row may be short: 10 craft scrolled by 8 show 2. It can drop below zero when the
    // group is empty, hence the clamp where zones are added.
    const int shown = std::min(4, count - logistix.unit_scroll);
    if (selected_group >= 1 && selected_group <= 3) {
        // The first button sets the size of the whole row, four buttons wide with gaps of 2, even
        // when fewer are shown.
        const MenuBitmap* b0 = craft_button(1, true);
        const int bw = b0 ? b0->width : 0, bh = b0 ? b0->height : 0;
        fe_create_bitmap(&g_row_image, nullptr, bh, 4 * bw + 8);
        for (int k = 0; k < shown; ++k)
            if (const MenuBitmap* b = craft_button(logistix.unit_scroll + k + 1, true))
                fe_blit_to_bitmap(&g_row_image, b, 0, 0, b->height, b->width, 0, k * (bw + 2), false);
    } else {
        const int dw = g_decks[0].width;
        fe_create_bitmap(&g_row_image, nullptr, g_decks[0].height, 4 * (dw + 2));
        for (int k = 0; k < 4; ++k)
            fe_blit_to_bitmap(&g_row_image, &g_decks[k], 0, 0, g_decks[k].height, g_decks[k].width, 0, 1 + k * (dw + 2), false);
    }
    selected_unit = logistix.unit_scroll;
    unit_picture();
    if (keep) return;
    fe_clear_zones(2, false);
    const int quarter = g_row_image.width / 4;
    // Each zone carries the unit's number as its id and the group as its user value;
    // logistix_draw_system_status() reads both back. Group 0 gets four zones, one per deck image.
    for (int k = 0; k < std::max(0, selected_group == 0 ? 4 : shown); ++k)
        if (HotZone* z = fe_add_zone(kPanelY, kPanelX + k * quarter, kPanelY + g_row_image.height,
                                     kPanelX + (k + 1) * quarter - 1, 2, logistix.unit_scroll + k,
                                     logistix_draw_system_status)) {
            z->user_value = selected_group;
            z->flags |= kZoneHover;
        }
    const bool more = logistix.unit_scroll + 4 < count;
    if (more)
        fe_add_bitmap_zone(&g_forward, kPanelY, kPanelX + g_row_image.width, 2, 1, scroll_units);
    else
        fe_draw_bitmap(&g_forward_off, kPanelY, kPanelX + g_row_image.width, true);
    const MenuBitmap* back = logistix_back_arrow();
    // The same arrow serves two purposes: past the first row it scrolls back by four, and on the
    // first row it returns to the groups.
    if (logistix.unit_scroll > 0)
        fe_add_bitmap_zone(back, kPanelY, kPanelX - back->width, 2, -1, scroll_units);
    else
        fe_add_bitmap_zone(back, kPanelY, kPanelX - back->width, 2, 0, back_to_groups);
    fe_slide_bitmaps(&g_page_panel, &g_row_image, kPanelY, kPanelX, 1);
    // The slide spans the group panel, which may reach past a narrower row
    // and over its right arrow: the arrow is drawn again on top.
    fe_draw_bitmap(more ? &g_forward : &g_forward_off, kPanelY, kPanelX + g_row_image.width, true);
    // The picture comes in keyed over the row, which stays where it is black.
    if (g_picture.texture >= 0) fe_wipe_bitmap(&g_picture, 30, 30, true, -8, true);
    caption("");
    logistix_clear_detail();
}

// The zone reacts to hovering as well as to a click. The plain panel is drawn first to wipe the
// last highlight, and without a button pressed the work ends there.
int32_t group_clicked(HotZone zone) {
    fe_draw_bitmap(&g_page_panel, kPanelY, kPanelX, false);
    ui_highlight_zone(&zone);
    ui_highlight_zone(nullptr);
    if (fe_loop_buttons == 0) return 0;
    logistix.unit_scroll = 0;
    // Kept apart from the selected group so that scrolling can rebuild the row for the group it
    // was opened with.
    logistix.shown_group = zone.id;
    fe_restore_background(kPanelY, kPanelX, g_page_panel.height, g_page_panel.width);
    draw_unit_row(false, zone.id);
    return 0;
}

int32_t scroll_units(HotZone zone) {
    // An id of -1 goes back four units and 1 goes forward four, never below 0.
    logistix.unit_scroll = std::max(0, logistix.unit_scroll + (zone.id < 1 ? -4 : 4));
    fe_restore_background(30, 30, 438, 583);
    caption(nullptr);
    const MenuBitmap* back = logistix_back_arrow();
    fe_restore_background(kPanelY, kPanelX - back->width, back->height, back->width);
    draw_unit_row(false, logistix.shown_group);
    return 0;
}

int32_t back_to_groups(HotZone) {
    fe_restore_background(30, 30, 438, 583);
    caption(nullptr);
    const MenuBitmap* back = logistix_back_arrow();
    fe_restore_background(kPanelY, kPanelX - back->width, back->height, back->width);
    // The right arrow is placed by the width of the row image, so its area must be restored while
    // that image still exists.
    fe_restore_background(kPanelY, kPanelX + g_row_image.width, g_forward.height, g_forward.width);
    // The unit row's zones go before the group zones are added, as both use set 2 and cover the
    // same strip.
    fe_clear_zones(2, true);
    logistix_show_se_page(HotZone{});
    logistix_clear_detail();
    add_group_zones();
    // Slides the opposite way to draw_unit_row(), so the panel returns as the row leaves.
    fe_slide_bitmaps(&g_row_image, &g_page_panel, kPanelY, kPanelX, -1);
    return 0;
}

// The page callback once a unit is shown. It draws the list first and then the selected row on
// top, because the list draws every row unselected.
void list_refresh() {
    logistix_draw_tab_covers();
    if (logistix_unit_alive(selected_group, selected_unit)) {
        logistix_draw_craft_status();
        if (logistix.selected_system >= 0) {
            logistix_draw_component_row(logistix.selected_system, logistix.selected_row, true);
            logistix_draw_repair_schedule(logistix_selected_component(), 0);
        }
    } else {
        logistix_draw_craft_status();
    }
}

void header() {
    std::string text = logistix_unit_label(selected_group, selected_unit);
    if (logistix_unit_deployed(selected_group, selected_unit)) text += "  - DEPLOYED";
    if (logistix_unit_destroyed(selected_group, selected_unit)) text += "  - DESTROYED";
    // Only in group 0 is the unit number a deck, so only there can it be used to ask about
    // contamination.
    if (selected_group == 0 && ps() && ps()->zone_contaminated(selected_unit)) text += "  - HIGH RADIATION";
    caption(text.c_str());
}

int32_t page_components(HotZone zone) {
    logistix.component_page = std::max(0, logistix.component_page + (zone.id < 0 ? -1 : 1));
    logistix_clear_detail();
    // The selection is an offset and a screen row; after a page change that row would show another
    // system, so both are cleared.
    logistix.selected_system = logistix.selected_row = -1;
    logistix_draw_craft_status();
    return 0;
}

// Draws charge and weapons for the craft the player sits in, and only while it is docked. Kind 1
// has both figures, kind 3 has a loadout but keeps a charge of 0, and kind 2 shows no weapons
// line.
void draw_status_of_craft() {
    player_state* p = ps();
    const int kind = player_vessel_kind();
    if (!p || kind == 0 || p->DockLocation[0] == '\0') return;
    const int u = p->vessel_index;
    if (u < 0 || u >= kBayCraft) return;
    int power = 0, weapons = 0;
    const int16_t* slots = nullptr;
    if (kind == 1) power = p->fc[u].charge, slots = p->fc[u].loadout;
    else if (kind == 3) slots = p->oc[u].loadout;
    if (slots)
        for (int i = 0; i < 10; ++i) weapons += slots[i] != kEmptySlot;
    const uint32_t colour = ratio_colour(power, 100);
    char text[16];
    // Drawn again over itself with every status: the page comes back under
    // the figures first, so they stand on it, not on boxes.
    fe_restore_background(125, 645, 35, 330);
    const fe_text_back_scope no_box;
    fe_set_text_colour(colour);
    fe_print_left(125, 645, msgtree_lookup("LOGISTIX_POWERCHG"));
    std::snprintf(text, sizeof text, "%d", power);
    fe_print_left(125, 925, text);
    logistix_gauge(125, 805, power);
    if (kind != 2) {
        fe_print_left(145, 645, msgtree_lookup("LOGISTIX_WEAPONSLOAD"));
        std::snprintf(text, sizeof text, "%d", weapons);
        fe_print_left(145, 925, text);
        // There are ten slots, so each filled one is worth 10 on the gauge: 7 filled slots give
        // 70.
        logistix_gauge(145, 805, weapons * 10);
    }
    fe_add_bitmap_zone(logistix_service_craft_button(), 600, 715, 3, 0, logistix_service_craft);
}

}  // namespace

// Turns the offset within the unit into a component number by adding the unit's first component;
// -1 when nothing is selected.
int logistix_selected_component() {
    return logistix.selected_system < 0 ? -1 : first_component() + logistix.selected_system;
}

// The text lives in one static buffer, so a result must be used before the next call overwrites
// it.
const char* logistix_component_name(int component, int row) {
    static char text[64];
    if (row < 0 || row >= kSystemRowCount) return "absent detail";
    const char* name = systems_table ? systems_table[row].name : kSystemNames[row];
    // These four rows hold the upgrade modules of lists 0 to 3; the installed item's name is added
    // in brackets when the level is a valid index.
    const int k = row == 51 ? 0 : row == 52 ? 1 : row == 63 ? 2 : row == 64 ? 3 : -1;
    const AssetClass* c = ps() ? ps()->asset_class() : nullptr;
    if (k >= 0 && c && ps()) {
        const auto& list = c->upgrades[k];
        const int i = ps()->module_level[k];
        if (i >= 0 && i < static_cast<int>(list.size())) {
            std::snprintf(text, sizeof text, "%s [%s]", name, item_name(list[i]));
            return text;
        }
    }
    (void)component;
    std::snprintf(text, sizeof text, "%s", name);
    return text;
}

bool logistix_lock_to_craft() {
    player_state* p = ps();
    if (!p || p->vessel_kind == 0) return false;
    // The unit and the cleared selection are set before the kind is checked, so they change even
    // when a kind outside 1 to 3 makes this return false.
    selected_unit = p->vessel_index;
    logistix.selected_system = logistix.selected_row = -1;
    if (p->vessel_kind >= 1 && p->vessel_kind <= 3) {
        selected_group = static_cast<int>(p->vessel_kind);
        return true;
    }
    return false;
}

// Loads the images, draws either the locked view or the group panel, then waits for an event and
// frees everything. The event's result is handed back to the caller.
int logistix_systems_page() {
    logistix_page_bitmaps(true);
    fe_load_bitmap("ar51.bmp", &g_forward);
    fe_load_bitmap("ar50.bmp", &g_forward_off);
    for (int k = 0; k < 4; ++k) {
        char file[20];
        std::snprintf(file, sizeof file, "lx-deck%d.bmp", k + 1);
        fe_load_bitmap(file, &g_decks[k]);
    }
    fe_clear_zones(2, true);
    fe_show_and_wait("lx-cra.bmp");
    logistix_draw_tab_covers();
    g_locked = logistix_lock_to_craft();
    if (!g_locked) logistix_show_se_page(HotZone{});
    // Until a unit is chosen, a redraw shows the engineers' assignments again from their first
    // page.
    fe_page_callback = [] { logistix_show_se_page(HotZone{}); };
    logistix_clear_detail();
    if (g_locked) {
        // Rounds down to the start of the unit's row of four: unit 6 gives a scroll of 4.
        logistix.unit_scroll = selected_unit - selected_unit % 4;
        // draw_unit_row() sets the selected unit to the start of the row, so the player's craft is
        // saved here and put back afterwards.
        const int unit = selected_unit;
        draw_unit_row(true, selected_group);
        selected_unit = unit;
        logistix_show_unit_status();
    } else {
        fe_load_bitmap("lx-but.bmp", &g_page_panel);
        fe_make_target_bitmap(&g_panel_copy, kPanelY, kPanelX, g_page_panel.height, g_page_panel.width);
        add_group_zones();
        fe_slide_bitmaps(&g_panel_copy, &g_page_panel, kPanelY, kPanelX, 1);
    }
    const int result = fe_wait_event();
    // Cleared before the images are freed, so no later redraw can call back into this page.
    fe_page_callback = nullptr;
    for (MenuBitmap* b : {&g_page_panel, &g_panel_copy, &g_row_image, &g_picture, &g_forward, &g_forward_off})
        fe_free_bitmap(b);
    for (MenuBitmap& b : g_decks) fe_free_bitmap(&b);
    fe_free_page();
    logistix_page_bitmaps(false);
    fe_clear_zones(2, true);
    return result;
}

void logistix_show_unit_status() {
    HotZone none;
    // -2 marks a call that came from no zone: the group and unit already selected are kept, and no
    // highlight or button test is made.
    none.id = -2;
    logistix_draw_system_status(none);
}

int32_t logistix_draw_system_status(HotZone zone) {
    const bool from_zone = zone.id != -2;
    if (!g_locked && from_zone) {
        fe_draw_bitmap(&g_row_image, kPanelY, kPanelX, false);
        ui_highlight_zone(&zone);
        ui_highlight_zone(nullptr);
        if (fe_loop_buttons == 0) return 0;
    }
    // From here a redraw brings back the system list instead of the engineers' assignments.
    fe_page_callback = list_refresh;
    logistix.selected_system = logistix.selected_row = -1;
    logistix.component_page = 0;
    if (from_zone) {
        selected_group = zone.user_value;
        selected_unit = zone.id;
    }
    unit_picture();
    // The zones of the old list or of the assignments must go first, since the calls below add new
    // ones to the same set.
    fe_clear_zones(3, true);
    if (!g_locked) logistix_clear_detail();
    fe_restore_background(30, 30, 438, 583);
    if (g_picture.texture >= 0) fe_draw_bitmap(&g_picture, 30, 30, true);
    draw_status_of_craft();
    header();
    logistix_draw_craft_status();
    return 1;
}

// Draws one page of the unit's systems with their zones and paging arrows. A unit that isn't alive
// gets a red message instead, and no zones.
void logistix_draw_craft_status() {
    fe_restore_background(160, 620, 355, 310);
    player_state* p = ps();
    if (!p) return;
    if (!logistix_unit_alive(selected_group, selected_unit)) {
        logistix_clear_detail();
        std::string text = logistix_unit_label(selected_group, selected_unit);
        if (logistix_unit_deployed(selected_group, selected_unit)) text += msgtree_lookup("LOGISTIX_CRAFTDEPLOYED");
        if (logistix_unit_destroyed(selected_group, selected_unit)) text += msgtree_lookup("LOGISTIX_CRAFTDESTROYED");
        fe_set_text_colour(kBadRed);
        const fe_text_back_scope no_box;  // on the cleared detail
        fe_print_centred(505, 242, text.c_str());
        return;
    }
    const int first = first_component(), last = last_component();
    // The page skip counts every component that is not a missing bay.
    int offset = 0;
    for (int passed = 0; offset <= last - first && passed < logistix.component_page * kRows; ++offset) {
        const system_record* r = p->system_record(first + offset);
        if (!(r && missing_bay(r->component))) ++passed;
    }
    // Starting one before the page's first offset lets the search for further systems begin in the
    // right place even if no row is drawn.
    int drawn = 0, y = 175, last_drawn = offset - 1;
    for (; offset <= last - first && drawn < kRows; ++offset) {
        if (!listable(offset)) continue;
        logistix_draw_component_row(offset, drawn, false);
        // The id is the offset within the unit and the user value is the row on screen. They
        // differ as soon as a system is skipped or the page is turned.
        if (HotZone* z = fe_add_zone(y - 2, 622, y + 19, 962, 3, offset, logistix_select_component)) z->user_value = drawn;
        last_drawn = offset;
        ++drawn;
        y += 20;
    }
    if (logistix.component_page > 0) fe_add_bitmap_zone(&fe_arrows[1], 381, 603, 3, -1, page_components);
    bool more = false;
    // Looks for a system that would really be listed, so a tail of missing bays doesn't bring up
    // the forward arrow.
    for (int o = last_drawn + 1; o <= last - first; ++o) more = more || listable(o);
    if (more) fe_add_bitmap_zone(&fe_arrows[3], 396, 603, 3, 1, page_components);
    const int deck = selected_unit;
    // Clearing is offered only for a contaminated deck, and only with a cure among the player's
    // items or, where service is free, in the market.
    if (selected_group == 0 && deck >= 0 && deck < 4 && p->zone_contaminated(deck) &&
        (p->item_count(kRadiationCure) > 0 || (logistix_free_service() && market_stock(kRadiationCure) > 0))) {
        fe_set_text_colour(kBadRed);
        fe_add_text_zone(y, 350, msgtree_lookup("LOGISTIX_CLEARRADIATION"), 3, deck, logistix_clear_radiation);
        fe_add_bitmap_zone(&fe_arrows[7], y, 330, 3, deck, logistix_clear_radiation);
    }
}

void logistix_draw_component_row(int offset, int row, bool selected) {
    // A negative offset or row is ignored, so callers may pass the selection without first testing
    // that there is one.
    if (offset < 0 || row < 0 || !ps()) return;
    // Rows are 20 apart from 175 down, so row 3 is at 235; the list's zones use the same spacing.
    const int y = row * 20 + 175;
    const int c = first_component() + offset;
    const system_record* r = ps()->system_record(c);
    const int systems_row = logistix_unit_part_row(selected_group, selected_unit, offset);
    const char* name = logistix_component_name(c, systems_row);
    const uint32_t colour = r ? logistix_status_colour(r->status, r->integrity) : kLabelGrey;
    char integrity[16];
    std::snprintf(integrity, sizeof integrity, "%d%%", r ? r->integrity : 0);
    if (selected) {
        // The selected row is a bar in the status colour with black text. An unselected one
        // restores the page first, which also removes that bar.
        g2d_fill_rect_bevel(622, y - 2, 962, y + 20, 0, colour);
        fe_set_text_colour(0xff000000);
        const fe_text_back_scope no_box;
        fe_print_left(y + 1, 624, name);
        fe_print_right(y + 1, 960, integrity);
    } else {
        fe_restore_background(y - 2, 622, 22, 340);
        const fe_text_back_scope no_box;  // on the restored page
        fe_set_text_colour(colour);
        fe_print_left(y + 1, 624, name);
        fe_print_right(y + 1, 960, integrity);
    }
}

int32_t logistix_select_component(HotZone zone) {
    fe_page_callback = list_refresh;
    // Choosing the system already selected does nothing.
    if (zone.id == logistix.selected_system && (logistix.selected_system == -1 || zone.id != -1)) return 0;
    // The old row is drawn unselected before the selection moves; afterwards its offset and row
    // would be lost.
    logistix_draw_component_row(logistix.selected_system, logistix.selected_row, false);
    if (zone.id >= 0) {
        logistix.selected_system = zone.id;
        logistix.selected_row = zone.user_value;
    }
    logistix_draw_component_row(logistix.selected_system, logistix.selected_row, true);
    if (logistix.selected_system >= 0) logistix_draw_repair_schedule(logistix_selected_component(), 0);
    return 0;
}

int32_t logistix_show_se_page(HotZone zone) {
    fe_page_callback = [] { logistix_show_se_page(HotZone{}); };
    // A zone without a callback is a direct call and shows the first page; from an arrow, the id
    // is the first engineer's index.
    logistix.engineer_page = zone.callback ? zone.id : 0;
    // At a dock the list starts at 20, which picks the ten crew entries from 37 on in
    // logistix_draw_se_assignments().
    if (logistix.docked) logistix.engineer_page = 20;
    logistix_draw_se_assignments();
    return 0;
}

void logistix_draw_se_assignments() {
    player_state* p = ps();
    fe_clear_zones(3, true);
    fe_restore_background(60, 330, 380, 310);
    // Every line below lies in the restored area: they stand on the page.
    const fe_text_back_scope no_box;
    fe_set_text_colour(kLabelGrey);
    fe_print_centred(75, 470, msgtree_lookup("LOGISTIX_SEASSIGNMENTS"));
    if (!p) return;
    int y = 103;
    char text[96];
    for (int i = 0; i < 10; ++i, y += 32) {
        const int e = logistix.engineer_page + i;
        const PERSON_CLASS* person = e < 20 ? p->crew_member(17 + e) : p->crew[37 + e - 20];
        if (!person || !person->is_real()) continue;
        fe_set_text_colour(kLabelGrey);
        // Numbers run 1 to 20 over the two normal pages, while the docked list counts from 1
        // again.
        std::snprintf(text, sizeof text, "%d)", e > 19 ? i + 1 : e + 1);
        fe_print_right(y, 371, text);
        if (!person->is_active()) {
            fe_print_left(y, 375, person_condition_text(*person));
        } else if (person_available(*person)) {
            fe_print_left(y, 375, msgtree_lookup("LOGISTIX_SEAVAILABLE"));
        } else {
            const int d = person->get_duty();
            fe_set_text_colour(kValueGreen);
            // The duty number tells the job: above 741 the crew status line is shown, 738 to 741
            // is clearing radiation, and 0 to 737 is a component under repair. The ranges are
            // tested from the top down, so their order matters.
            if (d > 741) {
                std::snprintf(text, sizeof text, "%s %s", msgtree_lookup("LOGISTIX_SELOCATION"),
                              p->crew_status_line(17 + e));
                fe_print_left(y, 375, text);
            } else if (d >= 738) {
                std::snprintf(text, sizeof text, "%s %s", msgtree_lookup("LOGISTIX_SECLEARRADIATION"),
                              logistix_location_name(d));
                fe_print_left(y, 375, text);
            } else if (d >= 0) {
                fe_print_left(y, 375, logistix_location_name(d));
                const system_record* r = p->system_record(d);
                fe_print_left(y, 450, logistix_component_name(d, r ? r->systems_row : -1));
                fe_set_text_colour(kCautionYellow);
                std::snprintf(text, sizeof text, "%s%s", format_minutes_datetime(static_cast<int32_t>(p->repair_done_time(d))),
                              r && r->restart_service ? " (p)" : "");
                // The finish time goes 13 below the location; engineers are 32 apart, which leaves
                // room for both lines.
                fe_print_left(y + 13, 375, text);
            }
        }
    }
    // The docked list is a single page and needs no arrows.
    if (logistix.docked) return;
    const PERSON_CLASS* eleventh = p->crew_member(17 + 10);
    // The forward arrow works only from the first page and only if there is an eleventh engineer.
    // Otherwise the working arrow leads to page 0.
    if (logistix.engineer_page == 0 && eleventh && eleventh->is_real()) {
        fe_draw_bitmap(&fe_arrows[0], 378, 336, true);
        fe_add_bitmap_zone(&fe_arrows[3], 390, 336, 3, 10, logistix_show_se_page);
    } else {
        fe_add_bitmap_zone(&fe_arrows[1], 378, 336, 3, 0, logistix_show_se_page);
        fe_draw_bitmap(&fe_arrows[2], 390, 336, true);
    }
}

int32_t logistix_clear_radiation(HotZone zone) {
    player_state* p = ps();
    const int deck = zone.id;
    if (!p || deck < 0 || deck > 3) return 0;
    // Where service is free the cure comes out of the market; elsewhere it is one of the player's
    // own.
    if (logistix_free_service())
        market_adjust_stock(kRadiationCure, -1);
    else
        p->add_item(kRadiationCure, -1);
    p->decon_team[deck] = 0;
    p->decontaminate_zone(deck);
    announce_once(1, 435);
    // Drawn after the deck has been changed, so that the header and the offer to clear it follow
    // its new state.
    logistix_show_unit_status();
    logistix_draw_condition(700, 790);
    return 0;
}

int32_t logistix_service_craft(HotZone) {
    MenuBitmap saved;
    // Keeps a copy of this area, because each component's detail is drawn during the loop; the
    // copy is put back at the end.
    fe_make_target_bitmap(&saved, 475, 55, 180, 395);
    logistix_draw_component_row(logistix.selected_system, logistix.selected_row, false);
    const int first = first_component(), last = last_component();
    for (int o = 0; o <= last - first; ++o) {
        logistix.selected_system = o;
        logistix_draw_component_detail(first + o);
        // The result is ignored: a system refused for lack of credits or parts is left as it was,
        // and the loop goes on, so a cheaper one further down can still be repaired.
        logistix_perform_service(first + o, 2);
    }
    fe_clear_zones(3, true);
    logistix_clear_detail();
    logistix.selected_system = logistix.selected_row = -1;
    logistix_draw_craft_status();
    fe_draw_bitmap(&saved, 475, 55, false);
    fe_free_bitmap(&saved);
    player_state* p = ps();
    const int u = p ? p->vessel_index : -1;
    // Only kind 1 has a charge to fill. It is filled at no cost, whatever became of the repairs.
    if (p && u >= 0 && u < kBayCraft && player_vessel_kind() == 1) p->fc[u].charge = 100;
    // Built again from its first step, as when it is entered.
    logistix_page_bitmaps(true);
    fe_show_and_wait("lx-cra.bmp");
    logistix_draw_tab_covers();
    // Locked again before the status is drawn, since that call relies on the selected group and
    // unit.
    g_locked = logistix_lock_to_craft();
    logistix_show_unit_status();
    return 0;
}
