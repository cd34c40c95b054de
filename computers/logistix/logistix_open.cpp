// The LOGISTIX computer's frame: the refusal of a destroyed computer, the
// page tabs (and their covers where the vessel offers fewer), the craft
// page's tab and the page loop; the bitmaps the pages share.
#include <cstdio>
#include <strings.h>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/logistix/logistix.h"
#include "computers/tactical/tactical.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "player/player_state.h"
#include "shell/session_loop.h"
#include "world/tables/asset_classes.h"

// One object holds the selection, paging and docked state shared by the systems, cargo, craft and
// power pages. It outlives a visit: logistix_open refreshes docked but leaves the selections, and
// logistix_reset puts every field back to its default.
logistix_state_t logistix;

namespace {

MenuBitmap g_service_craft, g_craft_tab;
MenuBitmap g_panel[10];  // "lxcbut%d%d.bmp": pair i, j 0 inactive, 1 active
MenuBitmap g_back_arrow;
MenuBitmap g_gauge_frame, g_gauge_fill;

struct tab_rect {
    int y1, x1, y2, x2;
};
constexpr tab_rect kTabs[3] = {{kLogistixTabsTop, 84, 731, 211},
                                {kLogistixTabsTop, 224, 731, 351},
                                {kLogistixTabsTop, 363, 731, 490}};

int32_t tab(HotZone zone) { return ui_highlight_zone(&zone); }

int32_t passive(HotZone zone) {
    ui_highlight_zone(zone.event == 0 ? nullptr : &zone);
    return 0;
}

// The zone ids 1 to 3 are the page numbers that the switch in logistix_open dispatches on, so the
// order of kTabs fixes which page a tab opens. A null from fe_add_zone is skipped.
void add_tabs() {
    fe_clear_zones(1, true);
    if (HotZone* z = fe_add_zone(0, 0, 0, 0, 1, -1, passive)) z->flags |= kZonePassive;
    const int n = logistix_tab_count();
    for (int i = 0; i < n; ++i)
        if (HotZone* z = fe_add_zone(kTabs[i].y1, kTabs[i].x1, kTabs[i].y2, kTabs[i].x2, 1, i + 1, tab))
            z->flags |= kZoneHover | kZoneResult;
    // The craft tab takes the first place the vessel leaves unused and answers with 99. Kind 1 has
    // one tab, so it lands on kTabs[1]; kind 3 has two, so it lands on kTabs[2]. The n < 3 test
    // keeps the index inside the table.
    if (logistix_craft_page_offered() && n < 3) fe_add_bitmap_zone(&g_craft_tab, kTabs[n].y1, kTabs[n].x1, 1, 99, nullptr);
}

}  // namespace

// The bitmaps lie in pairs, inactive before active: pair 2 active is index 5. The pointer leads
// into a static array, which holds pictures only between logistix_page_bitmaps(true) and the next
// freeing.
const MenuBitmap* logistix_panel_button(int pair, bool active) { return &g_panel[pair * 2 + (active ? 1 : 0)]; }
const MenuBitmap* logistix_back_arrow() { return &g_back_arrow; }
void logistix_gauge(int y, int x, int percent) { computer_draw_gauge(&g_gauge_frame, &g_gauge_fill, y, x, percent); }
const MenuBitmap* logistix_service_craft_button() { return &g_service_craft; }

int logistix_tab_count() {
    switch (player_vessel_kind()) {
    case 1: return 1;
    case 2: case 3: return 2;
    default: return 3;
    }
}

// Two vessel kinds can have the page, each through its own upgrade number: 5 for kind 1 and 4 for
// kind 3. A selection without a class gives false.
bool logistix_craft_page_offered() {
    const int kind = player_vessel_kind();
    if (kind != 1 && kind != 3) return false;
    const AssetClass* c = logistix_unit_class(selected_group, selected_unit);
    return c && c->HasUpgrade(kind == 1 ? 5 : 4);
}

// Has to run after the page's background is shown, because the background would paint over the
// covers.
void logistix_draw_tab_covers() {
    const int n = logistix_tab_count();
    for (int i = n; i < 3; ++i) {
        // The blank starts a column before the tab, as the highlight's erase
        // does, so it is one wider than the tab: as wide, it left the tab's
        // right edge standing beside it.
        MenuBitmap blank;
        // For the second tab this gives 351 - 224 + 2 = 129 columns starting at 223, and 731 - 686
        // + 1 = 46 rows.
        fe_create_bitmap(&blank, nullptr, kTabs[i].y2 - kTabs[i].y1 + 1, kTabs[i].x2 - kTabs[i].x1 + 2);
        fe_draw_bitmap(&blank, kTabs[i].y1, kTabs[i].x1 - 1, false);
        fe_free_bitmap(&blank);
    }
    // Drawn after the blanks, since it stands on the first of the places they have just covered.
    if (n < 3 && logistix_craft_page_offered()) fe_draw_bitmap(&g_craft_tab, kTabs[n].y1, kTabs[n].x1, false);
}

// Frees before it loads, so a second call with true replaces the set instead of loading over
// bitmaps still held.
void logistix_page_bitmaps(bool load) {
    for (MenuBitmap& b : g_panel) fe_free_bitmap(&b);
    for (MenuBitmap* b : {&g_back_arrow, &g_gauge_frame, &g_gauge_fill}) fe_free_bitmap(b);
    if (!load) return;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j) {
            char file[20];
            std::snprintf(file, sizeof file, "lxcbut%d%d.bmp", i, j);
            fe_load_bitmap(file, &g_panel[i * 2 + j]);
        }
    fe_load_bitmap("ar41.bmp", &g_back_arrow);
    fe_load_bitmap("slider05.bmp", &g_gauge_frame);
    fe_load_bitmap("slider06.bmp", &g_gauge_fill);
}

// Returns 4 at once, with nothing loaded, when another screen is current. Otherwise it runs pages
// until an id that is not a page arrives, and that id is the result; a page that returns 0 ends
// the loop with result 0.
int logistix_open() {
    if (screen_id != 18) return 4;
    craft_buttons_load(1);
    fe_load_bitmap("lxcrb0.bmp", &g_service_craft);
    fe_load_bitmap("lxcrb1.bmp", &g_craft_tab);
    logistix.docked = fe_docked_kind() != 0;
    ui_highlight_zone(nullptr);
    fe_show_and_wait(player_vessel_kind() != 0 ? "lx-on2.bmp" : "lx-on.bmp");
    logistix_draw_tab_covers();
    int result = 0;
    if (computer_refused(kSysLogistixComputer)) {
        fe_show_error_text("Logistix computer is destroyed");
        result = fe_wait_event();
    } else {
        add_tabs();
        int next = 0;
        for (;;) {
            // A page returns the id that ended it, so a tab clicked there leads straight to the
            // next page without another wait here. The first round has no such id and waits.
            const int id = next != 0 ? next : fe_wait_event();
            switch (id) {
            case 1: next = logistix_systems_page(); break;
            case 2:
                // With no unit selected, the cargo page starts on group 0.
                if (selected_unit == -1) selected_group = 0;
                next = logistix_cargo_page(false);
                break;
            case 3: next = logistix_power_page(); break;
            case 99: next = logistix_craft_page(); break;
            default: result = id; break;
            }
            if (id != 1 && id != 2 && id != 3 && id != 99) break;
            if (next == 0) break;
        }
    }
    fe_free_bitmap(&g_service_craft);
    fe_free_bitmap(&g_craft_tab);
    fe_clear_zones(1, true);
    next_screen_id = screen_id;
    fe_free_page();
    craft_buttons_load(0);
    return result;
}

void logistix_reset() {
    logistix = logistix_state_t{};
    logistix_page_bitmaps(false);
}
