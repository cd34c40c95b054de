/*
 * Chooses between no HUD, the alternate layout and the standard one, and draws the standard one in
 * a fixed order. The cockpit is selected and its display pages rendered first, then come the
 * instruments and status groups, and last the portrait, messages and mouse steering. If no cockpit
 * can be loaded, hud_style itself is changed, so later frames go straight to the alternate layout
 * until something sets it back.
 */
#include "display/cockpit/standard_layout.h"

#include "display/cockpit/cockpit_model.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/instruments/instrument_group.h"
#include "display/hud/instruments/pointers.h"
#include "display/hud/instruments/targeting_overlays.h"
#include "display/hud/layouts/alternate_layout.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "shell/input/flight_modes.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"

namespace {

// The one strip that hud_draw uses; standard_hand_strip gives out a reference to it, not a copy.
hand_strip strip;

// (fighter system, icon cell) left to right.
constexpr int kFighterRow[14][2] = {{0, 24}, {6, 0},  {9, 8},  {12, 20}, {1, 29},  {4, 22},  {7, 3},
                                    {10, 17}, {2, 16}, {5, 11}, {8, 4},   {11, 12}, {14, 19}, {15, 5}};
constexpr int kRowSystem = 10;  // its integrity keeps the row alive
constexpr int kIconStep = 34;

}  // namespace

hand_strip& standard_hand_strip() { return strip; }

void hud_draw_fc_systems(int left, int right, int top, int bottom) {
    clip_record saved;
    // The caller's clip is put back at the end, and textures are turned on again, whether or not
    // the row was drawn.
    clip_rect_save(&saved);
    g2d_set_clip(left, top, right, bottom);
    g2d_textures_off();
    bitmap_icons(2);
    const player_ship* craft = player_craft;
    const DisplaySeams& s = display_seams();
    if (craft && craft->is_fighter) {
        const int integrity = s.fighter_system_integrity ? s.fighter_system_integrity(kRowSystem) : 100;
        // The threshold is drawn anew at each call, from 10 to 24, so a damaged row flickers. At
        // 24 or more it always shows, below 10 never, and at 17 it passes eight of the fifteen
        // thresholds.
        if (integrity >= game::rand() % 15 + 10 && s.fc_system_icon) {
            // Fourteen icons 34 apart span 476, so starting seven steps, or 238, left of the
            // middle centres the row.
            const int x0 = (left + right) / 2 - 7 * kIconStep, y = (top + bottom) / 2 - 32;
            for (int i = 0; i < 14; ++i) s.fc_system_icon(kFighterRow[i][0], kFighterRow[i][1], x0 + i * kIconStep, y);
        }
    }
    g2d_textures_on();
    clip_rect_restore(saved);
}

void hud_draw(const placement& camera, region* r) {
    view_state& v = views();
    player_ship* craft = player_craft;
    // Tested before anything is loaded, so a hidden HUD does not load a cockpit.
    if (v.hud_style == kHudOff || v.hud_hidden || !craft || !g_gfx) return;
    // Over a surface only fighters keep the standard layout.
    if (v.hud_style == kHudAlternate || (r && r->surface && !craft->is_fighter)) {
        hud_draw_alternate(camera, r);
        return;
    }
    cockpit_select();
    if (!cockpit.model) {
        v.hud_style = kHudAlternate;
        hud_draw_alternate(camera, r);
        return;
    }
    const DisplaySeams& s = display_seams();
    g2d_poly_alpha batch;
    cockpit_render_displays(camera, r);
    clip_full_screen();
    const hud_craft_switches& sw = hud_switches(craft);
    // On foot the contacts are marked except in vision kind 1.
    if (craft->is_on_foot && !(sw.vision_on && sw.vision_kind == 1)) hud_mark_contacts(camera);
    // A turret seat goes without the hot zones, the instrument group and the pod slots, and gets
    // the gun charge instead.
    const bool turret = hud_in_turret_seat(*craft);
    if (!turret) {
        if (!(flight_modes.mouse_flight && v.view_slot != kViewNone) && s.hot_zones_update) s.hot_zones_update();
        // The instrument group is held to the HUD viewport; the full screen is restored for what
        // follows.
        clip_hud_viewport();
        hud_draw_instrument_group(camera, r);
        clip_full_screen();
    }
    hud_draw_fc_systems(hud_sx(200), hud_sx(440), hud_sy(435), hud_sy(523));
    if (hud_status_group_shown(craft)) {
        if (craft->is_on_foot) hud_draw_onfoot_status(strip);
        if (!turret) {
            if (s.carrier_pods_or_mines && s.carrier_pods_or_mines()) hud_draw_mine_pod_slots(50, 268, 36);
            if (s.has_weapon_pods && s.has_weapon_pods(craft) && !craft->is_fighter)
                hud_draw_weapon_pod_slots(50, 305, 36);
        }
    }
    if (turret) hud_draw_gun_charge();
    if (chat_log_on) hud_draw_chat_log();
    // Draws the text queued so far before the portrait and the messages are added.
    g_gfx->FlushText();
    g2d_textures_on();
    clip_full_screen();
    if (craft->is_on_foot && s.crew_portrait) s.crew_portrait(0, hud_sx(460), hud_sy(377));
    if (s.crew_messages) s.crew_messages(hud_sy(12));
    if (!craft->is_on_foot) hud_draw_mouse_steer();
}
