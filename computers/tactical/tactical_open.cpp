// The TACTICAL computer's frame: the refusal of a destroyed computer, the
// page tabs and the page loop.
#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/tactical/tactical.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "player/player_state.h"
#include "shell/session_loop.h"
#include "world/tables/asset_classes.h"

namespace {

// Sets up the page tabs, then hands control from one page to the next until an event arrives that
// names no page. A tab's zone id is the page number the loop switches on, and a page's return
// value names the next page, or is 0 to wait for an event. The one font kept here is created on
// entry and released on the way out, so the accessor's pointer is of use to pages only in between.
MenuFont g_font;

int32_t tab(HotZone zone) { return ui_highlight_zone(&zone); }

HotZone* add_tab(int x1, int x2, int page) {
    HotZone* z = fe_add_zone(429, x1, 459, x2, 1, page, tab);
    if (z) z->flags |= kZoneHover | kZoneResult;
    return z;
}

int32_t passive(HotZone zone) {
    ui_highlight_zone(zone.event == 0 ? nullptr : &zone);
    return 0;
}

bool carries_pilots() {
    player_state* ps = g_player_state;
    const AssetClass* c = ps ? ps->asset_class() : nullptr;
    return c && c->crew[1].count != 0;
}

}  // namespace

const MenuFont* tactical_font() { return &g_font; }

int tactical_open() {
    fe_show_and_wait("tac-on.bmp");
    fe_clear_zones(1, true);
    ui_highlight_zone(nullptr);
    fe_create_font(&g_font);
    int result = 0;
    if (computer_refused(kSysTacticalComputer)) {
        fe_show_error_text("Tactical computer is destroyed");
        result = fe_wait_event();
    } else {
        if (HotZone* z = fe_add_zone(0, 0, 0, 0, 1, -1, passive)) z->flags |= kZonePassive;
        add_tab(52, 108, 3);
        // The other tabs have fixed places, so without this one the strip from 108 to 164 stays
        // empty.
        if (carries_pilots()) add_tab(108, 164, 2);
        add_tab(164, 220, 1);
        add_tab(220, 275, 4);
        int next = 0;
        // A page that returns 4 opens page 4 at once; 0 waits for the next event. An id outside 1
        // to 4 leaves the loop and becomes the result.
        for (;;) {
            const int id = next != 0 ? next : fe_wait_event();
            switch (id) {
            case 1: next = tactical_loadout_page(); continue;
            case 2: next = tactical_launch_page(); continue;
            case 3: next = tactical_crew_page(); continue;
            case 4: next = tactical_medibay_page(); continue;
            default: break;
            }
            result = id;
            break;
        }
    }
    fe_clear_zones(1, true);
    fe_release_font(&g_font);
    fe_select_font(nullptr);
    next_screen_id = screen_id;
    return result;
}

void tactical_reset() {
    tactical_store_type = 0;
    tactical_unit_offset = 0;
    tactical_stock = stock_range{};
    tactical_highlighted_item = -1;
    crew_station_page_shown = 1;
    crew_column_mode = 0;
    tactical_drone_shown = 0;
    medibay_patient_count = 0;
}
