/*
 * Turns the zone under the mouse into what the player sees: a highlight, a trial display mode, a
 * live tip, a status panel or a plain tool tip. hot_zone_tooltip_text highlights the zone, then
 * fills zone_live_tip or builds tooltip_panel; hot_zone_draw_overlay draws the live tip or,
 * failing that, contact labels or the resting tip. A trial mode saves the real one first, so it
 * ends either by a restore when the mouse moves on or by a forget when the player clicks. Reveals
 * of hidden HUD groups last until hot_zone_reveal_tick runs them down.
 */
#include "menus/zones/zone_tips.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/targeting/radar_contacts.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "menus/menu_functions.h"
#include "menus/zones/display_pickers.h"
#include "menus/zones/hot_zones.h"
#include "motion/transit/gate_jump.h"
#include "player/craft_ops/craft_checks.h"
#include "player/player_state.h"
#include "player/texts/info_texts.h"
#include "shell/debug_log.h"
#include "world/tables/asset_classes.h"
#include "shell/fatal_error.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"
#include "world/class_db.h"
#include "world/regions/region.h"

// An empty text means no tip is waiting. The overlay clears it after drawing, so it has to be set
// again for each frame it should show.
zone_tip zone_live_tip;

namespace {

// The callers in zone_actions.cpp pass these bits under other names; both sets must keep the same
// values.
enum : int { kPreviewNid = 1, kPreviewTrs = 2, kPreviewVdd = 4 };
// The modes to go back to when a preview ends; -1 means that display has no preview running.
int saved_nid = -1, saved_trs = -1, saved_vdd = -1;
// Indexed by zone id. A hover sets an entry and hot_zone_take_detail clears it, so the array must
// be longer than the highest id in the tables, 154.
bool detail_requests[160] = {};
int reveal_ms[3] = {};  // the craft group (1), the status group (2), the instruments (4)

int sx(int v) { return menu_scaled(v, menu_screen_width(), 640); }
int sy(int v) { return menu_scaled(v, menu_screen_height(), 480); }

bool on_surface() { return player_craft && player_craft->region && player_craft->region->surface != 0; }

bool target_flagged() {
    const player_ship* c = player_craft;
    return c && c->target && (c->target->flags & 0x20000000u);
}

// Gives an empty string for a null object, an absent seam or a missing label, so callers can print
// the result without a test.
const char* label_of(const dynamic* d) {
    const DisplaySeams& s = display_seams();
    const char* t = d && s.object_label ? s.object_label(d, false) : nullptr;
    return t ? t : "";
}

// Fixes the tip at the mouse position of this moment, not of the later drawing.
void set_tip(const std::string& text, int box_colour) {
    zone_live_tip.text = text;
    zone_live_tip.x = mouse_x;
    zone_live_tip.y = mouse_y;
    zone_live_tip.box_colour = box_colour;
}

// A one-frame panel that is no part of the chain; the pump draws and frees it.
void build_tooltip_panel(const std::string& text, int x, int y) {
    // One panel at a time: a second request is dropped while the first has not been taken.
    if (tooltip_panel) return;
    // Constructing a panel links it into the open menu chain and makes it current. Both globals
    // are saved so the real chain can be put back; otherwise a hover would pass for an open menu.
    menu_panel* root = menu_root;
    menu_panel* current = menu_current;
    auto* panel = new (std::nothrow) menu_panel(kMenuStyleGame);
    if (!panel) fatal_out_of_memory(".\\interface_menus.cpp", __LINE__);
    // The constructor linked it into the chain: take it out again.
    if (panel->parent) panel->parent->submenu = nullptr;
    panel->parent = nullptr;
    menu_root = root;
    menu_current = current;
    // Shown only after it is out of the chain, then handed to tooltip_panel, which owns it from
    // here.
    panel->show(nullptr, text.c_str(), x, y, false);
    tooltip_panel = panel;
}

// Drawn in one blink phase of two, so the cross flashes.
void cross(const cockpit_zone& z) {
    if (blink_phase) return;
    // Half the cross's size, from the smaller side. For the button at 201-219, top 352 and height
    // 13, that is min(10, 18) / 2 = 5, around the centre (210, 357).
    const int s = std::min(z.height - 3, z.right - z.left) / 2;
    const int cx = (z.left + z.right) / 2, cy = (2 * z.top + z.height - 3) / 2;
    // Three copies side by side give a stroke three pixels wide at any resolution, as the offset
    // is added after scaling.
    for (int d = -1; d <= 1; ++d) {
        g2d_line_argb(sx(cx - s) + d, sy(cy - s), sx(cx + s) + d, sy(cy + s), 0xFFFF0000u, false);
        g2d_line_argb(sx(cx - s) + d, sy(cy + s), sx(cx + s) + d, sy(cy - s), 0xFFFF0000u, false);
    }
}

// The mode is saved by the first preview alone. Sliding from one button to the next would
// otherwise save a preview as the real mode. The other two displays follow the same rule.
void preview_trs(player_ship& c, int mode) {
    if (saved_trs < 0) saved_trs = c.trs_page;
    craft_set_trs_mode(&c, mode);
}

void preview_nid(player_ship& c, int mode) {
    if (saved_nid < 0) saved_nid = c.nid_page;
    c.nid_page = static_cast<uint8_t>(mode);
}

void preview_vdd(player_ship& c, int mode) {
    if (saved_vdd < 0) saved_vdd = c.vdd_page;
    c.vdd_page = static_cast<uint8_t>(mode);
}

// Shows a mode button's mode at once; a button that cannot apply restores
// its display's mode and is crossed out.
void mode_preview(const cockpit_zone& z) {
    // Kinds 14-17 belong to the TRS, 18-21 to the NID and 22-29 to the VDD; other kinds have no
    // mode to try.
    player_ship* c = player_craft;
    if (!c || z.kind < 14 || z.kind > 29) return;
    bool holds = true;
    if (z.kind <= 17) {
        // Indexed by kind - 14, and equal to the modes hot_zone_action sets: kind 14 is mode 2, 15
        // is 0, 16 is 1 and 17 is 3.
        const int modes[] = {2, 0, 1, 3};
        // Kind 17 works everywhere, 14 off a surface, 15 and 16 on one. A craft without a region
        // counts as off the surface.
        holds = z.kind == 17 || (z.kind == 14 ? !on_surface() : on_surface());
        if (holds) preview_trs(*c, modes[z.kind - 14]);
        else hot_zone_restore_previews(kPreviewTrs);
    } else if (z.kind <= 21) {
        const int modes[] = {0, 1, 3, 2};
        // Kinds 19 and 20 are refused to a multiplayer client.
        holds = !((z.kind == 19 || z.kind == 20) && mp_client);
        if (holds) preview_nid(*c, modes[z.kind - 18]);
        else hot_zone_restore_previews(kPreviewNid);
    } else {
        holds = z.kind != 24 || target_flagged();
        if (holds) preview_vdd(*c, z.kind - 22);
        else hot_zone_restore_previews(kPreviewVdd);
    }
    if (!holds) cross(z);
}

std::string printf_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printf_text(const char* format, ...) {
    // Longer results are cut at 319 characters. The panels are therefore put together from many
    // short calls, with the limit applying to each piece and not to the whole.
    char t[320];
    va_list args;
    va_start(args, format);
    std::vsnprintf(t, sizeof t, format, args);
    va_end(args);
    return t;
}

void weapon_tip(int slot) {
    const DisplaySeams& s = display_seams();
    // 9999 marks an empty slot; a missing seam or craft is shown the same way.
    const int item = s.loadout_item && player_craft ? s.loadout_item(player_craft, slot) : 9999;
    if (item == 9999) {
        set_tip(msgtree_lookup("HUD_WEP_EMPTY"), 4);
        return;
    }
    const char* name = s.weapon_name ? s.weapon_name(item) : nullptr;
    std::string text = name ? name : "";
    // A carrier hardpoint slot names what the first hardpoint bound to it holds.
    const player_ship& carrier = player_ships[kSlotCarrier];
    if (player_craft == &carrier && carrier.launch_records && s.is_carrier_hardpoint_slot &&
        s.is_carrier_hardpoint_slot(slot)) {
        // Starts at 1 because the first byte of record 0 holds the selected slot. In the later
        // records that byte is the slot the hardpoint is bound to, and the first match wins.
        for (int i = 1; i < launch_record_count(kSlotCarrier); ++i) {
            const uint8_t* record = carrier.launch_records + i * kLaunchRecordSize;
            if (record[0] != slot) continue;
            text += std::string(" -> ") + label_of(launch_record_target(record));
            break;
        }
    }
    set_tip(text + " ", 15);
}

void probe_tip(int index) {
    if (mp_client) {
        set_tip(" Feature Disabled On Server ", 4);
        return;
    }
    const probe_slot& p = player_ships[kSlotCarrier].probes[index];
    char label[96] = "";
    probe_label(label, sizeof label, index);
    // State 1 shows the label alone and states 2 and 3 with an object get the full panel. State 0,
    // a state above 3 or a null object reads as empty, which also protects the uses of p.object
    // below.
    if (p.state == 1) {
        set_tip(printf_text(" %s ", label), 15);
    } else if (p.state == 0 || p.state > 3 || !p.object) {
        set_tip(msgtree_lookup("HUD_WEP_EMPTY"), 4);
    } else {
        const dynamic* o = p.object;
        // From here on '|' starts a new row of the panel text and a tab parts its columns, so
        // pieces can be added or left out one by one.
        std::string text = label;
        text += "|-";
        text += printf_text("|%s: %s", msgtree_lookup("HUD_P_STATUS"), probe_state_text(p.state));
        text += printf_text("|%s: %s", msgtree_lookup("HUD_CUR_LOCATION"),
                            hud_trim_name(o->region ? o->region->name : nullptr));
        text += printf_text("|SHE:%d HUL:%d INT:%d", o->shields, o->hull, o->integrity);
        text += printf_text("|%s: %s", msgtree_lookup("HUD_P_PROGRAM"),
                            msgtree_lookup(p.mode == 0 ? "HUD_P_NORMAL" : p.mode == 1 ? "HUD_P_SILENT"
                                                                                     : "HUD_STAT_UNKNOWN"));
        if (dynamic* hop = p.object->route_next_hop())
            text += printf_text("|%s: %s", msgtree_lookup("HUD_CUR_TARGET"), label_of(hop));
        text += printf_text("|%s: %d/%d", msgtree_lookup("HUD_P_JUMPS"), p.jumps, probe_range_code(p.item_type));
        build_tooltip_panel(text, mouse_x, mouse_y);
    }
}

// Covers the three bay groups by their first ids, 32, 48 and 64. The carrier's id, 31, falls
// through to an empty string.
const char* bay_asset_name(int id) {
    if (id >= 32 && id < 48) return fc_asset_name(id - 32);
    if (id >= 48 && id < 64) return sc_asset_name(id - 48);
    if (id >= 64 && id < 80) return oc_asset_name(id - 64);
    return "";
}

// The headline of a craft's status panel.
std::string status_head(const player_ship& c, int id) {
    const char* status = msgtree_lookup("TT_STATUS");
    // The carrier is named by its asset class, with empty brackets if there is none. Craft on foot
    // or of the "other" sort get no brackets, since they have no bay name.
    if (c.is_carrier) {
        const AssetClass* a = current_asset_class();
        return printf_text("%s %s (%s) %s", msgtree_lookup("TT_CC"), label_of(&c), a ? a->name : "", status);
    }
    if (c.is_on_foot || c.is_other) return printf_text("%s %s", label_of(&c), status);
    return printf_text("%s (%s) %s", label_of(&c), bay_asset_name(id), status);
}

// The crew lines of a fighter, and the heads and cargo of a shuttle or vehicle.
void bay_lines(std::string& text, const player_ship& c) {
    const player_state* p = g_player_state;
    // Slots count from 1 in groups of sixteen: slot 19 gives 18 % 16 = bay 2. The carrier's slot 0
    // gives -1, which the next test turns away before it can index the player state.
    const int bay = (c.craft_slot - 1) % 16;
    if (!p || bay < 0) return;
    if (c.is_fighter) {
        // Counts the slots holding something, as 9999 stands for an empty one.
        int loaded = 0;
        for (const int16_t item : p->fc[bay].loadout) loaded += item != 9999;
        text += printf_text("|%s\t%d", msgtree_lookup("TT_WEAPONS"), loaded);
    } else if (c.is_shuttle || c.is_vehicle) {
        int heads = 0;
        for (int n = 0; n < 20; ++n) {
            const int crew = c.is_shuttle ? p->nth_on_sc(bay, n) : p->nth_on_oc(bay, n);
            // 255 or a negative number ends the list, so the count relies on crew being stored
            // without gaps. It stops at 20 at the latest.
            if (crew == 255 || crew < 0) break;
            ++heads;
        }
        text += printf_text("|%s: %d", msgtree_lookup("TT_PERSONNEL"), heads);
    }
    text += "|-";
}

// The carrier's reactors, engine, weapons, tractor beam and jump drive.
void carrier_lines(std::string& text, const player_ship& c) {
    const DisplaySeams& s = display_seams();
    const int engine = s.carrier_system_integrity ? s.carrier_system_integrity(52) : 0;
    const int output = s.reactor_output ? s.reactor_output() : 0;
    text += "|-";
    text += printf_text("|SRE: %03d%%\tNRE: %03d%%\tEngine: %03d%%", int(c.levels_a[0]), output, engine);
    // A full gun charge is 30000, so 15000 shows as 050%.
    text += printf_text("|WEA: %s\tPTA: %s\tIOD: %03d%%", c.weapons_armed() ? "On" : "Off", c.pta_on ? "On" : "Off",
                        c.gun_charge * 100 / 30000);
    // "Locked" needs both sides to name each other as tow partner; a partner that doesn't point
    // back is still being sought.
    const char* tractor = !c.tow_partner ? "OFF" : c.tow_partner->tow_partner == &c ? "Locked" : "Seeking";
    text += printf_text("|TRB: %s", tractor);
    const dynamic_class* k = hud_class(&c);
    // Guards the division: with no class or a recharge time of 0 the drive shows as 100%.
    // Otherwise the field holds what is left to wait, so 50 of 200 gives 25 and is shown as 075%.
    const int recharge = k && k->jump_recharge ? 100 * c.jump_recharge / k->jump_recharge : 0;
    text += printf_text("|HJ: %03d%%\tSpd: %04d\t ", 100 - recharge, c.requested_speed);
}

void craft_tip(const cockpit_zone& z) {
    player_ship* c = zone_craft_of(z.id);
    if (!c) return;
    // Flight state 0 gets a short tip with the bay's craft name, or the empty text if the bay has
    // none; the full panel is for the other states.
    if (c->flight_state == 0) {
        const char* name = bay_asset_name(z.id);
        if (name && *name) set_tip(printf_text(" %s ", name), 15);
        else set_tip(msgtree_lookup("TT_EMPTY"), 4);
        return;
    }
    // Saves building the whole text when build_tooltip_panel would drop it.
    if (tooltip_panel) return;
    std::string text = status_head(*c, z.id) + "|-";
    if (c->is_fighter || c->is_shuttle || c->is_vehicle) bay_lines(text, *c);
    if (c->is_carrier)
        text += printf_text("|A/P: %s\t \tCONTROL: %s ", (c->autopilot & 1) ? "ON" : "OFF",
                            (c->autopilot & 2) ? "AI" : "DIRECT");
    text += printf_text("|%s:\t%s", msgtree_lookup("TT_LOCATION"), hud_trim_name(c->region ? c->region->name : nullptr));
    text += printf_text("|SHE:%d \tHUL:%d \tINT:%d", c->shields, c->hull, craft_average_integrity(c));
    // A full turn is 65536, and 91 is about half a degree, so the result is rounded. The mask
    // wraps values near the top: 65500 + 91 becomes 55 and shows 000, not 360.
    const int heading = ((c->hud_heading + 91) & 0xffff) * 360 / 65536;
    const vec3d axis = c->placement.axes.column(0);
    // The velocity's share along the craft's first axis: sideways drift adds nothing and moving
    // backwards gives a negative number.
    const int speed = static_cast<int>(axis.x * c->velocity.x + axis.y * c->velocity.y + axis.z * c->velocity.z);
    if (c->region && c->region->surface) {
        char altitude[32] = "";
        c->altitude_text(altitude, sizeof altitude, false, false, false);
        text += printf_text("|Hdg:%03d \tSpd:%d \tAlt:%s", heading, speed, altitude);
    } else {
        text += printf_text("|Hdg:%03d \tSpd:%d \tAlt:------", heading, speed);
    }
    text += printf_text("|%s:\t%s", msgtree_lookup("TT_ORDERS"), c->ai_order_name());
    if (c->order_target) text += printf_text("|%s:\t%s", msgtree_lookup("TT_OBJECTIVE"), label_of(c->order_target));
    if (c->leader) text += printf_text("|%s:\t%s", msgtree_lookup("TT_LEADER"), label_of(c->leader));
    text += printf_text("|%s:\t%s", msgtree_lookup("TT_MANEUVER"), c->ai_tactic_name());
    // The movement state is shown only while the debug log is on.
    if (debug_log) text += printf_text("|%s:\t%s", msgtree_lookup("TT_STATE"), c->movement_state_name());
    if (c->is_carrier) carrier_lines(text, *c);
    // Placed at the lower edge of the button and five table units to its left, not at the mouse,
    // so the panel stays still while the mouse moves within the button.
    build_tooltip_panel(text, sx(z.left - 5), sy(z.top + z.height));
}

void draw_tip_box(const char* text, int x, int y, int flags, int box) {
    g2d_text_pal(text, x, y, flags | g2d_text_boxed, 2, hud_text_colours(0, box), false);
}

}  // namespace

void zone_tip_clear() { zone_live_tip.text.clear(); }

// Puts back the modes saved for the given displays. The saved value is dropped even without a
// craft, so it can't be applied later to a different one. The TRS goes through craft_set_trs_mode,
// as its preview did.
void hot_zone_restore_previews(int bits) {
    player_ship* c = player_craft;
    if ((bits & kPreviewNid) && saved_nid >= 0) {
        if (c) c->nid_page = static_cast<uint8_t>(saved_nid);
        saved_nid = -1;
    }
    if ((bits & kPreviewTrs) && saved_trs >= 0) {
        if (c) craft_set_trs_mode(c, saved_trs);
        saved_trs = -1;
    }
    if ((bits & kPreviewVdd) && saved_vdd >= 0) {
        if (c) c->vdd_page = static_cast<uint8_t>(saved_vdd);
        saved_vdd = -1;
    }
}

// Keeps whatever mode is showing. The click handlers call this after setting the mode, so that
// later restores find nothing to undo.
void hot_zone_forget_preview(int bits) {
    if (bits & kPreviewNid) saved_nid = -1;
    if (bits & kPreviewTrs) saved_trs = -1;
    if (bits & kPreviewVdd) saved_vdd = -1;
}

void hot_zone_highlight(const cockpit_zone& z) {
    // A mode button ends the previews of the other two displays but not of its own, so moving
    // along one column goes straight from mode to mode. Any other kind of zone ends all three.
    if (z.kind >= 14 && z.kind <= 17) hot_zone_restore_previews(kPreviewNid | kPreviewVdd);
    else if (z.kind >= 18 && z.kind <= 21) hot_zone_restore_previews(kPreviewTrs | kPreviewVdd);
    else if (z.kind >= 22 && z.kind <= 29) hot_zone_restore_previews(kPreviewNid | kPreviewTrs);
    else hot_zone_restore_previews(kPreviewNid | kPreviewTrs | kPreviewVdd);

    if (z.kind == 0 || (z.kind >= 4 && z.kind <= 9)) {
        // Ids 15-17 stay dark when the carrier has no craft of that sort; other ids are not held
        // back by this.
        const bool craft_row = (z.id == 15 && zone_fighter_count() > 0) || (z.id == 16 && zone_shuttle_count() > 0) ||
                               (z.id == 17 && zone_vehicle_count() > 0);
        if (z.id < 15 || z.id > 17 || craft_row) {
            if (z.id != 14) g2d_fill_box(sx(z.left), sy(z.top), sx(z.right), sy(z.top + z.height), 0xFF007F00u, false);
            const uint32_t mask = static_cast<uint32_t>(z.mask);
            // Bit 4 of hud_groups is stored the other way round, hence the flip. With groups 0 and
            // mask 4 the result is 4, so the group is already visible and needs no reveal; with
            // mask 2 the result is 0 and the group is revealed.
            if (player_craft && mask && !((hud_switches(player_craft).hud_groups ^ 4u) & mask)) {
                hud_reveal_mask = static_cast<uint8_t>(hud_reveal_mask | (mask & 0xff));
                // A mask of exactly one group restarts that group's 750 ms at each call, so it
                // stays up while the mouse rests there. Masks 1, 2 and 4 use timers 0, 1 and 2.
                if (mask == 1 || mask == 2 || mask == 4) reveal_ms[mask == 4 ? 2 : mask - 1] = 750;
            }
        }
    }
    // In the alternate style a lower display is marked by a white frame in place of a fill.
    if (z.kind >= 10 && z.kind <= 12 && views().hud_style == kHudAlternate) {
        if (z.kind == 10) hud_draw_nid_frame(255, 255, 255);
        else if (z.kind == 11) hud_draw_trs_frame(255, 255, 255);
        else hud_draw_vdd_frame(255, 255, 255);
    }
    mode_preview(z);
}

void hot_zone_tooltip_text(const cockpit_zone& z) {
    hot_zone_highlight(z);
    switch (z.id) {
        case 19: case 21: case 24: case 25: case 26: case 83: case 89:
            // These ids get no tip here. The request waits in the array until hot_zone_take_detail
            // is called for that id.
            detail_requests[z.id] = true;
            return;
        default: break;
    }
    if (z.id >= 90 && z.id <= 119) weapon_tip(z.id - 90);
    else if (z.id >= 120 && z.id <= 129) probe_tip(z.id - 120);
    else if (z.id == 31 || (z.id >= 32 && z.id <= 79 && z.kind >= 6 && z.kind <= 8)) craft_tip(z);
}

// Reading a request uses it up, so a second call returns false until the zone is hovered again.
// Ids outside 0-159 are refused before the array is touched.
bool hot_zone_take_detail(int zone_id) {
    if (zone_id < 0 || zone_id >= 160 || !detail_requests[zone_id]) return false;
    detail_requests[zone_id] = false;
    return true;
}

void hot_zone_reveal_tick(int frame_ms_) {
    for (int i = 0; i < 3; ++i) {
        // A timer at 0 is skipped, so its bit is cleared once, at the moment it runs out, and not
        // on every later frame.
        if (reveal_ms[i] <= 0) continue;
        reveal_ms[i] = std::max(0, reveal_ms[i] - frame_ms_);
        if (reveal_ms[i] == 0) hud_reveal_mask = static_cast<uint8_t>(hud_reveal_mask & ~(1u << i));
    }
}

void hot_zone_draw_overlay() {
    // The mouse may have left the zone since it was found, so the hover is checked again before
    // drawing.
    if (zone_hovered && !hot_zone_hit(*zone_hovered, mouse_x, mouse_y)) zone_hovered = nullptr;
    if (!g_gfx) {
        zone_tip_clear();
        zone_tool_tip = nullptr;
        return;
    }
    // A live tip takes the place of contact labels and the plain tool tip for this frame.
    if (!zone_live_tip.text.empty()) {
        g_gfx->FlushText();
        draw_tip_box(zone_live_tip.text.c_str(), zone_live_tip.x, zone_live_tip.y, g2d_text_right | g2d_text_bottom,
                     zone_live_tip.box_colour);
        g_gfx->FlushText();
        zone_tip_clear();
        return;
    }
    const cockpit_zone* z = zone_tool_tip;
    if (!z) return;
    int listed = 0;
    if (z->kind == 10 || z->kind == 11) {
        // Walks the contacts near the mouse by passing the last index back in until -1 comes.
        // Labels stack upwards by 12 pixels, so the third sits at mouse_y - 24.
        for (int i = radar_contact_at_mouse(-1); i >= 0; i = radar_contact_at_mouse(i)) {
            const radar_contact& c = radar_contacts[i];
            const int y = mouse_y - 12 * listed;
            const dynamic* d = static_cast<const dynamic*>(c.object);
            draw_tip_box(label_of(d), mouse_x, y, g2d_text_bottom, c.colour);
            // The present target gets a blinking mark, aligned the other way from its label so
            // that the two don't overlap.
            if (player_craft && c.object == player_craft->target && !blink_phase)
                draw_tip_box(">", mouse_x, y, g2d_text_bottom | g2d_text_right, c.colour);
            ++listed;
        }
    }
    // The plain tip needs three things: no contact was listed, the mouse has rested for the full
    // time, and the row has a text.
    if (listed == 0 && zone_rest_ms == 0 && z->tool_tip && *z->tool_tip) {
        g_gfx->FlushText();
        // In the right half of the screen the text is aligned the other way, to keep it from
        // running off the edge.
        const int align = mouse_x > menu_screen_width() / 2 ? g2d_text_right : 0;
        draw_tip_box(z->tool_tip, mouse_x, mouse_y, g2d_text_bottom | align, 15);
        g_gfx->FlushText();
    }
    // Valid for one frame; it has to be set again for the tip to stay.
    zone_tool_tip = nullptr;
}

void zone_tips_reset() {
    zone_tip_clear();
    // Saved modes are dropped, not restored, so a preview still showing stays as the craft's mode.
    saved_nid = saved_trs = saved_vdd = -1;
    for (bool& b : detail_requests) b = false;
    for (int& t : reveal_ms) t = 0;
}
