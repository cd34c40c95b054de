/*
 * Draws the ship status panel for the fighter-forward view: labelled system and craft lines, the
 * fighter's round icons, the carrier's bay strips and the clock block. hud_draw_status_panel
 * chooses the parts by craft type and passes them the craft. The lines are driven by the cockpit
 * zone table, whose mask splits it between systems_line and craft_line. Those two supply a label
 * and a dimmed flag, and zone_lines then draws the boxes from them, so a new line needs both a
 * zone and a case in one of the switches.
 */
#include "display/hud/layouts/status_panel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "display/hud/gauges.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/seams.h"
#include "display/targeting/weapon_selection.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kBitmapPng = bitmap_from_device, kFormat8888 = bitmap_format_8888;
constexpr int kViewFighterForward = 6;

// Picks a smaller font index for wider screens. The two kinds of line differ at a width of exactly
// 800, where system figures use font 1 and craft lines use font 2.
int figure_font(bool systems) {
    const int W = g_gfx->width;
    if (W >= 1024) return 0;
    return (systems ? W < 800 : W <= 800) ? 2 : 1;
}

void text(const char* t, int x, int y, int flags, int font, int colour) {
    g2d_text_pal(t, x, y, flags, font, hud_text_colours(colour), false);
}

// Works in 64 bits so that 100 * a can't overflow for int inputs, and gives 0 for a zero maximum.
// It truncates, so 2 of 3 is 66, and it doesn't clamp: a may exceed b.
int pct(int64_t a, int64_t b) { return b ? int(100 * a / b) : 0; }

int item_count(int item) {
    return display_seams().carrier_item_count ? display_seams().carrier_item_count(item) : 0;
}

// May be null, so callers test it before asking for counts.
const AssetClass* carrier_class() { return seam_current_asset_class ? seam_current_asset_class() : nullptr; }

// Fills, outlines and fills again, so the second translucent layer also tones down the lines. A
// dimmed box is outlined in grey instead of the HUD colour.
void zone_box(int left, int top, int right, int bottom, bool dimmed) {
    const uint32_t fill = (g2d_palette_argb(20, 255) & 0xFFFFFF) | 0x64000000u;
    g2d_fill_box(left, top, right, bottom, fill, false);
    g2d_poly batch;
    if (dimmed) batch.set_rgba(96, 96, 96, 255);
    else batch.set_colour(g2d_palette_argb(hud_colour(), 255));
    batch.line(left - 1, top, right, top);
    batch.line(right, top, right, bottom);
    batch.line(right, bottom, left, bottom);
    batch.line(left, bottom, left, top);
    g2d_fill_box(left, top, right, bottom, fill, false);
}

// Pixel positions for one zone, worked out once so that label, bar and detail text line up.
struct line_geometry {
    int label_x, label_y, bar_left, bar_right, bar_top, bar_bottom, detail_x;
};

// For a zone with left 10, right 50, top 100 and height 12, the label centres near (30, 106) and
// the bar starts at x 53, running from y 101 to 111, all before scaling. The detail text centres
// at right + 63, the middle of the box from right + 3 to right + 123 that zone_lines draws.
line_geometry geometry(const cockpit_zone& z) {
    return {hud_sx((z.left + z.right) / 2) - 1, hud_sy((2 * z.top + z.height) / 2) + 1, hud_sx(z.right + 3),
            hud_sx(z.right + 3) + hud_sx(32), hud_sy(z.top + 1), hud_sy(z.top + z.height - 1), hud_sx(z.right + 63)};
}

// False when there is no callback, so the lines then show their bars. Lines that can be dimmed ask
// after that test, so a dimmed one doesn't open.
bool detail(int id) {
    return display_seams().take_detail_request && display_seams().take_detail_request(id);
}

// One systems line: its bar, or its detail on request; true when opened.
bool systems_line(player_ship& craft, const cockpit_zone& z, const line_geometry& g, const char** label,
                  bool* dimmed) {
    const DisplaySeams& s = display_seams();
    const int font = figure_font(true);
    char t[96];
    // Clamps here, so the cases may pass percentages outside 0 to 100.
    auto bar = [&](int percent, bool solid) {
        hud_draw_bar(g.bar_left, g.bar_top, g.bar_right, g.bar_bottom, std::clamp(percent, 0, 100),
                     std::clamp(percent, 0, 100), kGaugeTraffic, false, true, nullptr, solid);
    };
    // Returns true so that a case can draw its detail and report the line as opened in one
    // statement; no bar is drawn then.
    auto open = [&](const char* text_, int colour) {
        g2d_text_pal(text_, g.detail_x, g.label_y, g2d_text_hcentre | g2d_text_vcentre, font, hud_text_colours(colour),
                     false);
        return true;
    };
    // An id without a case leaves the label null, which makes zone_lines skip the zone.
    switch (z.id) {
        case 19: {
            *label = "HUD_NREACTOR";
            const int out = s.reactor_output ? s.reactor_output() : 0;
            if (detail(19)) {
                if (craft.reactor_on) std::snprintf(t, sizeof t, "PWR:%03d%% RLVL:%5d", out, item_count(71));
                else std::snprintf(t, sizeof t, "PWR:OFF  RLVL:%5d", item_count(71));
                return open(t, craft.reactor_on ? kPalLightGreen : kPalBrightRed);
            }
            bar(out, true);
            return false;
        }
        case 20:
            *label = "HUD_SREACTOR";
            bar(craft.levels_a[0], true);
            return false;
        case 21: {
            *label = "HUD_SHIELD";
            *dimmed = craft.shields_max == 0;
            if (*dimmed) return false;
            if (detail(21)) {
                // The detail gives the shield setting while the bar gives the present shield
                // level, both against the same maximum.
                const int power = pct(craft.shield_setting, craft.shields_max);
                if (craft.is_carrier) std::snprintf(t, sizeof t, "PWR:%03d%% PLVL:%5d", power, item_count(67));
                else std::snprintf(t, sizeof t, "PWR:%03d%%", power);
                // The 25 is compared with the raw shield value, not with a percentage.
                return open(t, craft.shield_setting != 0 && craft.shields > 25 ? kPalLightGreen : kPalBrightRed);
            }
            bar(std::min(100, pct(craft.shields, craft.shields_max)), true);
            return false;
        }
        case 22:
            *label = "HUD_ARMOR";
            *dimmed = craft.hull_max == 0;
            if (!*dimmed) bar(pct(craft.hull, craft.hull_max), false);
            return false;
        case 23:
            *label = "HULL";
            // Craft other than the carrier get the label without a bar.
            if (craft.is_carrier && s.carrier_system_integrity) bar(s.carrier_system_integrity(63), false);
            return false;
        case 24: {
            // The class may be missing; the line then falls back to the HUD_HDRIVE label and a
            // recharge time of 0.
            const dynamic_class* c = hud_class(&craft);
            *label = c && c->category == 19 ? "HUD_ENGINE" : "HUD_HDRIVE";
            *dimmed = craft.is_vehicle != 0;
            if (*dimmed) return false;
            if (detail(24))
                return open(msgtree_lookup(craft.engine_on ? "HUD_ENGINEON" : "HUD_ENGINEOFF"),
                            craft.engine_on ? kPalLightGreen : kPalBrightRed);
            const int recharge = c ? c->jump_recharge : 0;
            // The bar fills as the remaining recharge runs down: 25 left of 100 shows 75. With a
            // recharge time of 0, pct gives 0 and the bar is full.
            bar(100 - pct(craft.jump_recharge, recharge), true);
            return false;
        }
        case 25: {
            *label = "HUD_GUNS";
            *dimmed = !(s.has_gun && s.has_gun(&craft));
            if (*dimmed) return false;
            const int power = craft.gun_rating;
            if (detail(25)) {
                std::snprintf(t, sizeof t, "PWR:%d%%", 10 * power);
                // Zero power has its own colour, tested before the armed state, so an unpowered
                // gun looks the same armed or not.
                return open(t, power == 0 ? 71 : craft.weapons_armed() ? kPalLightGreen : kPalBrightRed);
            }
            // A charge of 30000 is a full bar, so 15000 shows 50. Unarmed or unpowered guns show
            // no bar.
            if (craft.weapons_armed() && power) bar(pct(craft.gun_charge, 30000), true);
            return false;
        }
        case 26: {
            *label = "HUD_TURRETS";
            const dynamic_class* c = hud_class(&craft);
            *dimmed = !craft.turret_slots || !c || c->turret_count <= 0;
            // Past this point the class and the turret slots exist and the count is above zero,
            // which the loop and the division below depend on.
            if (*dimmed) return false;
            // Turrets count as on when they have power, automatic fire is set and the weapons are
            // armed.
            const bool on = craft.weapon_power && craft.turret_auto_fire && craft.weapons_armed();
            if (detail(26)) {
                std::snprintf(t, sizeof t, "PWR:%d%%", 10 * craft.weapon_power);
                return open(t, on ? kPalLightGreen : kPalBrightRed);
            }
            // Averages how far each turret has reloaded: one ready and one with half its time to
            // go give (100 + 50) / 2 = 75. A reload longer than the class time counts as 0 rather
            // than pulling the average down.
            if (on && c->reload_ms > 0) {
                int sum = 0;
                for (int i = 0; i < c->turret_count; ++i)
                    sum += std::max(0, 100 - pct(craft.turret_slots[i].reload, c->reload_ms));
                bar(sum / c->turret_count, true);
            }
            return false;
        }
        case 83: {
            *label = "HUD_CLOAK";
            if (!craft.is_carrier) return false;
            *dimmed = !(s.carrier_cloak && s.carrier_cloak());
            if (*dimmed) return false;
            const int base = craft.cloak_state == 0 || craft.cloak_state == 3 ? kPalWhite : kPalLightGreen;
            if (detail(83)) {
                const bool device = s.carrier_device_ready && s.carrier_device_ready(437);
                // Total time in milliseconds: each unit of item 58 adds 24000 with the device
                // ready and 6000 without, on top of what is left now. Two units without it and
                // 3000 left make 15000, shown as 0:00:15.
                const int T = std::max(0, item_count(58) * (device ? 24000 : 6000) + craft.cloak_time_left);
                const int secs = T / 1000;
                // The colons blink, except in cloak states 0 and 3, where they stay on. Spaces
                // replace them so that the figures keep their order.
                const bool colons = hud_blink_fast() || craft.cloak_state == 0 || craft.cloak_state == 3;
                std::snprintf(t, sizeof t, colons ? "%s %d:%02d:%02d ILVL:%5d" : "%s %d %02d %02d ILVL:%5d",
                              msgtree_lookup("HUD_TIMER"), secs / 3600, secs / 60 % 60, secs % 60, item_count(58));
                return open(t, T > 10000 || hud_blink_off() ? kPalBrightRed : base);
            }
            // A charge store of 200000 gives 50, and 400000 fills the bar.
            bar(craft.charge_store / 4000, false);
            return false;
        }
        case 133:
            *label = "HUD_MISSILES";
            *dimmed = !(s.has_weapon_pods && s.has_weapon_pods(&craft));
            // This line has neither bar nor detail; its state is told by dimming alone.
            return false;
        case 134:
            *label = "HUD_MINES";
            *dimmed = !(s.carrier_pods_or_mines && s.carrier_pods_or_mines());
            return false;
        default:
            return false;
    }
}

// Fills in the label and dimmed flag for a craft line. Unlike systems_line it reports nothing as
// opened, so the command line draws its own name box to the left of the zone.
void craft_line(player_ship& craft, const cockpit_zone& z, const line_geometry& g, const char** label,
                bool* dimmed) {
    const AssetClass* ac = carrier_class();
    const int font = figure_font(false);
    switch (z.id) {
        // The fighter, shuttle and vehicle lines dim both when there is no asset class and when
        // its count is zero.
        case 15: *label = "HUD_FIGHTERS"; *dimmed = !ac || ac->GetFighterCount() == 0; break;
        case 16: *label = "HUD_SHUTTLES"; *dimmed = !ac || ac->GetShuttleCount() == 0; break;
        case 85: *label = "HUD_VEHICLES"; *dimmed = !ac || ac->GetVehicleCount() == 0; break;
        case 86: *label = "HUD_CREW"; break;
        case 87: *label = "HUD_DRONES"; break;
        case 88: *label = "HUD_CARGO"; *dimmed = !craft.is_not_group_end_slot(); break;
        case 31:
        case 89: {
            *label = "HUD_COMMAND";
            // Without a request the line ends here, with its label alone.
            if (!detail(z.id)) break;
            const char* name = display_seams().object_label ? display_seams().object_label(&craft, true) : "";
            const int w = g2d_text_width(font, name);
            text(name, hud_sx(z.left - w / 2 - 3), g.label_y, g2d_text_hcentre | g2d_text_vcentre, font, hud_colour());
            g2d_line(hud_sx(z.left - 2), g.label_y, hud_sx(z.left), g.label_y, hud_colour(), false);
            zone_box(hud_sx(z.left - w - 3), hud_sy(z.top), hud_sx(z.left - 3), hud_sy(z.top + z.height), false);
            break;
        }
        case 136:
            *label = "HUD_LOCATION";
            // The region name is shown without any request, ending just left of the zone;
            // craft.region may be null.
            text(hud_trim_name(craft.region ? craft.region->name : nullptr), hud_sx(z.left - 3),
                 hud_sy((2 * z.top + z.height) / 2), g2d_text_vcentre | g2d_text_right, font, hud_colour());
            break;
        case 154: *label = "HUD_COMMLINK"; break;
        default: break;
    }
}

// Mask 2 selects the system lines and any other value the craft lines, for which the caller passes
// 1. The table ends at id 0, and a missing table draws nothing.
void zone_lines(player_ship& craft, int mask) {
    cockpit_zone* table = display_seams().zone_table ? display_seams().zone_table() : nullptr;
    for (cockpit_zone* z = table; z && z->id != 0; ++z) {
        // The mask test comes first; zones of kind 30 are then left out of the craft lines, though
        // not of the system lines.
        if (!(z->mask & mask) || (mask == 1 && z->kind == 30)) continue;
        const line_geometry g = geometry(*z);
        const char* label = nullptr;
        bool dimmed = false, opened = false;
        if (mask == 2) opened = systems_line(craft, *z, g, &label, &dimmed);
        else craft_line(craft, *z, g, &label, &dimmed);
        if (!label) continue;
        zone_box(hud_sx(z->left), hud_sy(z->top), hud_sx(z->right), hud_sy(z->top + z->height), dimmed);
        // Joins the zone to its detail box with a short line across the 3-unit gap, then draws the
        // box 120 units wide.
        if (opened) {
            const int mid = hud_sy(z->top + z->height / 2);
            g2d_line(hud_sx(z->right), mid, hud_sx(z->right + 3), mid, hud_colour(), false);
            zone_box(hud_sx(z->right + 3), hud_sy(z->top), hud_sx(z->right + 123), hud_sy(z->top + z->height), false);
        }
        // HULL is shown as written; the other labels are message keys to be looked up.
        const char* shown = std::strcmp(label, "HULL") == 0 ? label : msgtree_lookup(label);
        text(shown, g.label_x, g.label_y, g2d_text_hcentre | g2d_text_vcentre, 2, dimmed ? 40 : hud_colour());
    }
}

void fighter_icons(player_ship& craft) {
    const DisplaySeams& s = display_seams();
    const int W = g_gfx->width;
    // Scales shields and hull to the 0 to 255 that hud_status_ramp expects, so 60 of 120 gives
    // 127. A zero maximum gives 0, which is full red.
    hud_status_icon(8, 216, "status_icon_lg.png", craft.shields_max ? 255 * craft.shields / craft.shields_max : 0,
                    "status_icon_sm.png", craft.hull_max ? 255 * craft.hull / craft.hull_max : 0);
    // The icon is 128 pixels wide whatever the screen, so its left edge is worked out in pixels
    // and converted back to layout units. At width 1280 that is 1152 * 640 / 1280 - 8 = 568, which
    // leaves 8 units free at the right.
    hud_status_icon((W - 128) * 640 / W - 8, 216, "status_icon_lg.png", 255 * craft.gun_charge / 30000, nullptr, 0);
    char t[64];
    // Halfway down the 128-pixel icon, where the figures sit near its left and right rims.
    const int row = hud_sy(216) + 64, flags = g2d_text_hcentre | g2d_text_vcentre;
    std::snprintf(t, sizeof t, "%d", pct(craft.shields, craft.shields_max));
    text(t, hud_sx(8) + 112, row, flags, 0, kPalLightGreen);
    std::snprintf(t, sizeof t, "%d", pct(craft.hull, craft.hull_max));
    text(t, hud_sx(8) + 16, row, flags, 0, kPalLightGreen);
    std::snprintf(t, sizeof t, "%d", pct(craft.gun_charge, 30000));
    text(t, hud_sx(631) - 112, row, flags, 0, kPalLightGreen);
    if (s.has_weapon_pods && s.has_weapon_pods(&craft)) {
        // Counts the filled slots among the first ten.
        int loaded = 0;
        for (int i = 0; i < 10; ++i)
            if (s.loadout_item && s.loadout_item(&craft, i) != kEmptyLoadoutSlot) ++loaded;
        std::snprintf(t, sizeof t, "%d", loaded);
        text(t, hud_sx(631) - 16, row, flags, 0, kPalLightGreen);
        // The first launch record names the selected slot in a signed byte. With no records or a
        // negative byte nothing is selected, and the name below is left out.
        const int slot = craft.launch_records ? static_cast<int8_t>(craft.launch_records[0]) : -1;
        const int item = slot >= 0 && s.loadout_item ? s.loadout_item(&craft, slot) : kEmptyLoadoutSlot;
        const char* name = item != kEmptyLoadoutSlot && s.weapon_name ? s.weapon_name(item) : nullptr;
        // A weapon called NONE, in any letter case, is treated as no weapon.
        if (name && strcasecmp(name, "NONE") != 0) {
            const int cls = s.item_class_index ? s.item_class_index(item) : 0;
            text(name, hud_sx(631) - 64, hud_sy(216) + 140, flags, 0,
                 weapon_can_engage(cls, craft.target) ? kPalLightGreen : kPalRed);
        }
    } else {
        text("0", hud_sx(631) - 16, row, flags, 0, kPalLightGreen);
    }
    const cockpit_zone* hover = s.zone_hover ? s.zone_hover() : nullptr;
    // Draws a 70 by 12 pixel button against the right edge, using the first image while the mouse
    // is over the zone with that id. A bitmap that fails to load is skipped.
    auto button = [&](int row_y, int zone, const char* on, const char* off) {
        bitmap* b = bitmap_load(hover && hover->id == zone ? on : off, kBitmapPng, kFormat8888, 0);
        if (b) g2d_draw_bitmap(row_y, row_y + 12, hud_sx(640) - 70, hud_sx(640), b, 1, 0xFFFFFFFF);
    };
    button(hud_sy(172), 136, "COMMAND_LOC_ON.png", "COMMAND_LOC_OFF.png");
    text(hud_trim_name(craft.region ? craft.region->name : nullptr), hud_sx(639) - 74, hud_sy(172) + 14,
         g2d_text_bottom | g2d_text_right, 0, hud_colour());
    button(hud_sy(186), 154, "COMMAND_COMMS_ON.png", "COMMAND_COMMS_OFF.png");
    button(hud_sy(200), 89, "COMMAND_CMD_ON.png", "COMMAND_CMD_OFF.png");
}

// Draws numbered squares from right to left: the first at x 572, the second at 562 and the
// fifteenth at 432. The number shown counts from 1, while the colour is looked up by craft slot,
// starting at first_slot.
void bay_strip(int slots, int y0, int first_slot) {
    const int n = hud_bay_strip_squares(slots);
    for (int i = 0; i < n; ++i) {
        const uint32_t c = display_seams().craft_slot_colour ? display_seams().craft_slot_colour(first_slot + i)
                                                             : g2d_palette_argb(kPalGrey, 255);
        const int l = 572 - 10 * i;
        g2d_fill_box(hud_sx(l), hud_sy(y0), hud_sx(l + 8), hud_sy(y0 + 8), (c & 0xFFFFFF) | 0xC0000000u, false);
        char t[16];
        std::snprintf(t, sizeof t, "%d", i + 1);
        g2d_text_pal(t, (hud_sx(l) + hud_sx(l + 8)) / 2, (hud_sy(y0) + hud_sy(y0 + 8)) / 2 + 1,
                     g2d_text_hcentre | g2d_text_vcentre, 2, hud_text_colours(0), false);
    }
}

// Stacks five right-aligned lines, 12 pixels apart, from y - 24 to y + 24: date, time, rank,
// experience and awards.
void clock_block(player_ship& craft) {
    const DisplaySeams& s = display_seams();
    char date[64] = "";
    if (s.game_datetime) s.game_datetime(date);
    const int x = hud_sx(639), y = hud_sy(130), flags = g2d_text_bottom | g2d_text_right;
    char t[64];
    // The date is the first ten characters of the text, and the time below starts at index 11. A
    // text laid out like "YYYY-MM-DD hh:mm" is thus split at the space.
    std::snprintf(t, sizeof t, "%.10s", date);
    text(t, x, y - 24, flags, 0, kPalLightGreen);
    if (craft.region && craft.region->surface) {
        int minutes = 0;
        if (s.local_time && s.local_time(craft.region, craft.position.x, craft.position.y, &minutes))
            std::snprintf(t, sizeof t, "%02d:%02d", minutes / 60, minutes % 60);
        else std::snprintf(t, sizeof t, "--- : ---");
    } else {
        // The length test keeps the pointer inside the text; a shorter one gives an empty time.
        std::snprintf(t, sizeof t, "%s", std::strlen(date) > 11 ? date + 11 : "");
    }
    text(t, x, y - 12, flags, 0, hud_colour());
    text(s.rank_title ? s.rank_title() : "", x, y, flags, 0, hud_colour());
    const hud_player_figures who = s.player_figures ? s.player_figures() : hud_player_figures{};
    std::snprintf(t, sizeof t, "%d EXP", who.career_points);
    text(t, x, y + 12, flags, 0, hud_colour());
    std::snprintf(t, sizeof t, "%i MED", who.awards);
    text(t, x, y + 24, flags, 0, hud_colour());
}

}  // namespace

// Runs from red through yellow to green at half alpha. Input 0 gives red 255 and green 0, 64 gives
// 255 and 128, 128 gives 255 and 255, and 255 gives 1 and 255. Values outside the range are
// clamped first.
uint32_t hud_status_ramp(int v) {
    v = std::clamp(v, 0, 255);
    const int r = v < 128 ? 255 : 511 - 2 * v, g = v < 128 ? 2 * v : 255;
    return 0x80000000u | uint32_t(std::clamp(r, 0, 255)) << 16 | uint32_t(std::clamp(g, 0, 255)) << 8;
}

// Layers up to three bitmaps: the carrier's own icon, the large one coloured by a and, if a name
// is given, the small one coloured by b. Each is skipped when it can't be loaded. Positions scale
// with the screen but the 128-pixel size doesn't.
void hud_status_icon(int x, int y, const char* large, int a, const char* small, int b) {
    const player_ship& carrier = player_ships[kSlotCarrier];
    // The file name comes from the carrier's name without its last three characters, in lower
    // case: "ABCDEF" leads to "abc_icon.png". A name of three characters or fewer gives an empty
    // stem and no icon.
    std::string stem = carrier.name_text.size() > 3 ? carrier.name_text.substr(0, carrier.name_text.size() - 3) : "";
    // The cast is needed because tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char& ch : stem) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (bitmap* icon = stem.empty() ? nullptr : bitmap_load((stem + "_icon.png").c_str(), kBitmapPng, kFormat8888, 0))
        g2d_draw_bitmap(hud_sy(y), hud_sy(y) + 128, hud_sx(x) + 16, hud_sx(x) + 112, icon, 2, 0x80FFFFFF);
    if (bitmap* l = bitmap_load(large, kBitmapPng, kFormat8888, 0))
        g2d_draw_bitmap(hud_sy(y), hud_sy(y) + 128, hud_sx(x), hud_sx(x) + 128, l, 2, hud_status_ramp(a));
    if (small)
        if (bitmap* sm = bitmap_load(small, kBitmapPng, kFormat8888, 0))
            g2d_draw_bitmap(hud_sy(y), hud_sy(y) + 128, hud_sx(x), hud_sx(x) + 128, sm, 2, hud_status_ramp(b));
}

// At most 15 squares, and none for a negative count. That keeps the fighter strip, which starts at
// slot 1, short of slot 17, where the shuttles begin.
int hud_bay_strip_squares(int slots) { return std::clamp(slots, 0, 15); }

void hud_draw_status_panel(const placement&, region*) {
    const view_state& v = views();
    if (v.hud_style == kHudOff || v.hud_hidden || v.view_slot != kViewFighterForward || !g_gfx) return;
    player_ship* craft = player_craft;
    if (!craft) return;
    g2d_textures_off();
    if (craft->is_fighter) fighter_icons(*craft);
    // The zone lines are limited to these four kinds of craft; the clock block below is drawn for
    // any craft.
    const bool kind = craft->is_carrier || craft->is_fighter || craft->is_shuttle || craft->is_vehicle;
    const bool turret = hud_in_turret_seat(*craft);
    if (hud_status_group_shown(craft) && kind && !turret) zone_lines(*craft, 2);
    // The craft lines also need flight instruments, which the system lines above don't ask for.
    if (hud_craft_group_shown(craft) && kind && hud_has_flight_instruments(craft) && !turret) zone_lines(*craft, 1);
    if (craft->is_carrier && hud_craft_group_shown(craft)) {
        const AssetClass* ac = carrier_class();
        // Bit 2 turns on the shuttle strip and bit 1 the fighter strip, independently of each
        // other. Both need an asset class for the count.
        const uint8_t bits = hud_switches(craft).display_interference;
        if ((bits & 2) && ac) bay_strip(ac->GetShuttleCount(), 276, 17);
        if ((bits & 1) && ac) bay_strip(ac->GetFighterCount(), 294, 1);
    }
    g_gfx->FlushText();
    clock_block(*craft);
    // Textures were turned off at the start of the panel and are turned on again for whatever
    // draws next, so an early return added between the two must do this as well.
    g2d_textures_on();
}
