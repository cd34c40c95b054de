/*
 * Ties the cockpit's hot zones to the display, the shell's timers and the menus, and answers other
 * code's questions about the diagnostic switches. The zone functions are assigned directly, while
 * the timer hook is chained so that earlier timers still run each frame. Two menus are registered
 * at the same time.
 */
#include "builds/wiring/drawing/zones_wiring.h"

#include "builds/hook_chain.h"
#include "display/seams.h"
#include "scene/scene_seams.h"
#include "menus/seams.h"
#include "menus/zones/diagnostic_menu.h"
#include "menus/zones/display_pickers.h"
#include "menus/zones/hot_zones.h"
#include "menus/zones/zone_tables.h"
#include "menus/zones/zone_tips.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"

namespace {

void (*timers_before)(int) = nullptr;

void cockpit_timers(int frame_ms) {
    // Unlike a hook that can count on a predecessor, this one accepts an empty chain.
    if (timers_before) timers_before(frame_ms);
    hot_zone_reveal_tick(frame_ms);
}

// The active lower display and its mode, for the menu key.
bool lower_display(int* display, int* mode) {
    const player_ship* c = player_craft;
    // With no craft, or with all three displays off, the outputs are left untouched. One lit
    // display is enough, even if the focus is on another: focus 1 with nid_page 2 gives display 1
    // and mode 2.
    if (!c || !(c->trs_on || c->nid_on || c->vdd_on)) return false;
    *display = c->display_focus;
    *mode = c->display_focus == 0 ? c->trs_page : c->display_focus == 1 ? c->nid_page : c->vdd_page;
    return true;
}

}  // namespace

void install_zones() {
    DisplaySeams& d = display_seams();
    d.hot_zones_update = hot_zones_update;
    d.zone_table = hot_zone_station_table;
    d.zone_hover = [] { return zone_hovered; };
    d.take_detail_request = hot_zone_take_detail;
    d.hot_zone_overlay = hot_zone_draw_overlay;
    shell_seams.hot_zones_translate = hot_zones_translate;
    add_to(shell_seams.cockpit_timers, timers_before, cockpit_timers);
    seam_lower_display = lower_display;

    display_pickers_register();
    diagnostic_menu_register();
    // The diagnostic switches' readers elsewhere: planets (0), dynamics (1)
    // and lasers (2) not drawn, shield animations off.
    scene_seams().rendering_disabled = [](int which) {
        // A number outside 0 to 2 gives false, so that kind is still drawn.
        return which == 0 ? diag_switch_on(kDiagPlanets) : which == 1 ? diag_switch_on(kDiagDynamics)
                            : which == 2 && diag_switch_on(kDiagLasers);
    };
    seam_shield_anims_disabled = [] { return diag_switch_on(kDiagShieldAnims); };
}
