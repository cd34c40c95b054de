/*
 * Draws one frame of the heads-up display as flat 2D, entered through hud_draw_alternate. What
 * appears depends on whether the player is on foot, in a turret seat or flying. The clip rectangle
 * and the texture state are shared with the drawing code it calls, so the clip is set again
 * between stages. In flight, control runs from the lower displays to the instrument group, the
 * status panel, the date line and the icon row, which also moves the mouse zones that lie under
 * its icons.
 */
#include "display/hud/layouts/alternate_layout.h"

#include <cstdio>
#include <cstring>

#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/instruments/instrument_group.h"
#include "display/hud/instruments/pointers.h"
#include "display/hud/instruments/targeting_overlays.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/hud/layouts/status_panel.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/input/flight_modes.h"
#include "shell/msgtree.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

constexpr uint32_t kGreen = 0xFF3FFF3F, kYellow = 0xFFFFFF3F, kBlue = 0xFF3F3FFF, kAmber = 0xFFFFFF00;

// The page field is the value compared with the craft's current page, not the position in the
// table: the first TRS entry is page 2. Top and bottom are layout units, u and v are texels of
// icon sheet 1, and the x range comes from the caller.
struct page_button {
    int page, top, bottom, u0, u1, v0, v1;
};

// TRS buttons; the first is left out for a ground vehicle.
constexpr page_button kTrs[] = {{2, 351, 361, 98, 125, 136, 148},
                                {0, 363, 375, 162, 189, 136, 148},
                                {1, 377, 389, 130, 157, 136, 148},
                                {3, 391, 403, 194, 221, 136, 148}};
// NID buttons; the last only on the carrier.
constexpr page_button kNid[] = {{0, 418, 430, 226, 253, 104, 116},
                                {1, 432, 444, 2, 29, 136, 148},
                                {2, 446, 458, 66, 93, 136, 148},
                                {3, 460, 472, 34, 61, 136, 148}};
// This column spans 352 to 464, which the carrier outline in hud_draw_vdd_frame (351 to 464) is
// built around; move both together.
constexpr page_button kVddCarrier[] = {{0, 352, 364, 162, 189, 168, 180}, {1, 366, 378, 226, 253, 136, 148},
                                       {2, 380, 392, 130, 157, 168, 180}, {3, 394, 406, 34, 61, 116, 128},
                                       {4, 408, 420, 34, 61, 168, 180},   {5, 422, 434, 66, 93, 168, 180},
                                       {6, 436, 448, 98, 125, 117, 128},  {7, 450, 464, 98, 125, 168, 180}};
// Pages keep the carrier's numbers, so 3, 4 and 5 are missing here, while the rows close up to
// leave no gap.
constexpr page_button kVddCraft[] = {{0, 366, 378, 162, 189, 168, 180},
                                     {1, 380, 392, 226, 253, 136, 148},
                                     {2, 394, 406, 130, 157, 168, 180},
                                     {6, 408, 420, 98, 125, 117, 128},
                                     {7, 422, 434, 98, 125, 168, 180}};

// Icon cells of sheet 1 by kind: u range, v range.
constexpr int kIconCells[7][4] = {{160, 192, 72, 84}, {128, 160, 72, 84}, {32, 64, 104, 116}, {224, 256, 72, 84},
                                  {192, 224, 72, 84}, {64, 96, 104, 116}, {96, 128, 104, 116}};

// Kept between frames, and handed out by reference through alternate_hand_strip, so outside
// callers change the same strip that the on-foot status draws.
hand_strip strip;

// If the current page has no entry in the list, every button stays blue. The texture call takes
// top and bottom before left and right, and likewise v before u.
void buttons(const page_button* list, int count, int x0, int x1, int current) {
    bitmap* sheet = bitmap_icons(1);
    for (int i = 0; i < count; ++i) {
        const page_button& b = list[i];
        g2d_draw_texture_uv(hud_sy(b.top), hud_sy(b.bottom), hud_sx(x0), hud_sx(x1), sheet, float(b.v0), float(b.v1),
                            float(b.u0), float(b.u1), 3, b.page == current ? kYellow : kBlue);
    }
}

void lower_displays(player_ship& craft) {
    // Clears last frame's positions before any display is drawn, so a contact that nothing places
    // this frame stays at -1.
    for (radar_contact& c : radar_contacts) c.screen_x = c.screen_y = -1;
    g2d_textures_on();
    const DisplaySeams& s = display_seams();
    // Focus 0 is the TRS, 1 the NID and 2 the VDD; the two unfocused frames get the same amber at
    // about five eighths of the brightness.
    auto frame_colour = [&](int focus, int* r, int* g, int* b) {
        const bool f = craft.display_focus == focus;
        *r = f ? 255 : 160, *g = f ? 169 : 106, *b = f ? 42 : 26;
    };
    int r, g, b;
    // The contents go first and the frame after them, so the outline lies on top. The frame is
    // drawn even when no display callback is set.
    if (craft.trs_on) {
        if (s.centre_display) s.centre_display(hud_sx(220), hud_sy(344), hud_sx(419), hud_sy(477));
        frame_colour(0, &r, &g, &b);
        hud_draw_trs_frame(r, g, b);
    }
    if (craft.nid_on) {
        if (s.left_display) s.left_display(hud_sx(2), hud_sy(344), hud_sx(197), hud_sy(477));
        frame_colour(1, &r, &g, &b);
        hud_draw_nid_frame(r, g, b);
    }
    if (craft.vdd_on) {
        if (s.right_display) s.right_display(hud_sx(442), hud_sy(344), hud_sx(637), hud_sy(477));
        frame_colour(2, &r, &g, &b);
        hud_draw_vdd_frame(r, g, b);
    }
    g2d_textures_off();
    if (craft.trs_on) {
        // A ground vehicle starts at the second entry, at 363, which fits the lower tab top of 362
        // that hud_draw_trs_frame uses for it.
        const int skip = craft.is_vehicle ? 1 : 0;
        buttons(kTrs + skip, 4 - skip, 201, 220, craft.trs_page);
    }
    if (craft.nid_on) buttons(kNid, craft.is_carrier ? 4 : 3, 197, 216, craft.nid_page);
    if (craft.vdd_on) {
        if (craft.is_carrier) buttons(kVddCarrier, 8, 423, 442, craft.vdd_page);
        else buttons(kVddCraft, 5, 423, 442, craft.vdd_page);
    }
    g2d_textures_on();
}

void date_line(player_ship& craft) {
    const DisplaySeams& s = display_seams();
    char line[160] = "";
    if (s.game_datetime) s.game_datetime(line);
    // On a surface the local time is appended: 754 minutes gives 12:34. If the time can't be had,
    // dashes stand in for it.
    if (craft.region && craft.region->surface) {
        char local[64];
        int minutes = 0;
        if (s.local_time && s.local_time(craft.region, craft.position.x, craft.position.y, &minutes))
            std::snprintf(local, sizeof local, "%02d:%02d %s", minutes / 60, minutes % 60, msgtree_lookup("INFO_LOCAL"));
        else std::snprintf(local, sizeof local, "--- : --- %s", msgtree_lookup("INFO_LOCAL"));
        // strncat writes its terminator beyond the count it is given, hence the extra 1 taken off
        // the space left.
        std::strncat(line, " ( ", sizeof line - std::strlen(line) - 1);
        std::strncat(line, local, sizeof line - std::strlen(line) - 1);
        std::strncat(line, " )", sizeof line - std::strlen(line) - 1);
    }
    // On foot the local label is cut out by writing the closing bracket over it, so "( 12:34 LABEL
    // )" ends as "( 12:34  ) ". Without the label in the text, the line is left as it is.
    if (craft.is_on_foot) {
        if (char* at = std::strstr(line, msgtree_lookup("INFO_LOCAL")))
            std::snprintf(at, sizeof line - size_t(at - line), " ) ");
        g2d_text_pal(line, g_gfx->width / 2, hud_sy(415), g2d_text_vcentre | g2d_text_hcentre, 0,
                     hud_text_colours(kPalYellow), false);
    } else {
        const int colour = hud_debug() && clock_slowdown_ms > 250 ? kPalBrightRed : hud_colour();
        g2d_text_pal(line, hud_sx(640), hud_sy(330), g2d_text_vcentre | g2d_text_right, 0, hud_text_colours(colour),
                     false);
    }
    if (s.carrier_pods_or_mines && s.carrier_pods_or_mines()) hud_draw_mine_pod_slots(50, 268, 36);
    if (s.has_weapon_pods && s.has_weapon_pods(&craft) && !craft.is_fighter) hud_draw_weapon_pod_slots(50, 305, 36);
}

void icon_row(player_ship& craft) {
    command_icon icons[7];
    const int n = hud_command_icons(icons);
    int x = hud_icon_row_start(n);
    bitmap* sheet = bitmap_icons(1);
    cockpit_zone* table = display_seams().zone_table ? display_seams().zone_table() : nullptr;
    for (int i = 0; i < n; ++i, x += 28) {
        const int* cell = kIconCells[icons[i].kind];
        g2d_draw_texture_uv(hud_sy(326), hud_sy(338), hud_sx(x), hud_sx(x + 28) - 1, sheet, float(cell[2]),
                            float(cell[3]), float(cell[0]), float(cell[1]), 3, icons[i].colour);
        // Three of the kinds have a mouse zone; 0 means none, which works because id 0 ends the
        // zone table.
        const int zone = icons[i].kind == 2 ? 27 : icons[i].kind == 5 ? 28 : icons[i].kind == 6 ? 30 : 0;
        // The row is centred and its length varies, so a zone must be moved to where its icon
        // landed this frame. The box reaches a unit beyond the icon at the left and the top.
        for (cockpit_zone* z = table; zone && z && z->id != 0; ++z) {
            if (z->id != zone) continue;
            z->left = x - 1;
            z->top = 325;
            z->right = x + 28;
            z->height = 13;
            break;
        }
    }
    (void)craft;
}

}  // namespace

hand_strip& alternate_hand_strip() { return strip; }

// Centres n cells of 28 units on x 320. Seven icons start at 320 - 84 - 14 = 222 and end at 418;
// four start at 264 and end at 376.
int hud_icon_row_start(int n) { return 320 - (n / 2) * 28 - (n % 2 ? 14 : 0); }

// Fills the row from left to right and returns how many entries were written, 0 without a player
// craft. A carrier that meets every condition gives exactly seven, so another icon needs a larger
// array here and in icon_row, and a new cell in kIconCells.
int hud_command_icons(command_icon (&out)[7]) {
    player_ship* craft = player_craft;
    if (!craft) return 0;
    const DisplaySeams& s = display_seams();
    int n = 0;
    if (craft->is_carrier) {
        uint32_t c = kGreen;
        // The condition colour shows in one phase of the fast blink and green in the other, so
        // condition 1 looks steady while the others flash.
        if (hud_blink_fast()) {
            const int level = s.player_figures ? s.player_figures().condition : 1;
            c = level == 1 ? kGreen : level == 2 ? kAmber : kBlue;
        }
        out[n++] = {1, c};
        out[n++] = {0, kGreen};
    }
    // The disruptor's hold on the craft (bit 7 of its disabled byte) lights the weapons icon.
    if (s.can_fire && s.can_fire(craft))
        out[n++] = {2, (craft->disabled & 0x80) && !hud_blink_off() ? kYellow : kBlue};
    out[n++] = {3, hud_sos_blink() ? kYellow : kBlue};
    out[n++] = {4, hud_friendly_target_blink() ? kYellow : kBlue};
    if (craft->is_carrier || craft->is_shuttle) out[n++] = {5, craft->tow_partner ? kYellow : kBlue};
    if (hud_has_flight_instruments(craft))
        out[n++] = {6, hud_autopilot_flash() ? ((craft->autopilot & 2) ? kYellow : kGreen) : kBlue};
    return n;
}

void hud_draw_alternate(const placement& camera, region* r) {
    view_state& v = views();
    player_ship* craft = player_craft;
    if (v.hud_hidden || !craft || !g_gfx) return;
    hud_draw_context = kHudHostAlternate;
    bitmap_icons(1);
    // Drawing changes the craft here: with the low two autopilot bits cleared, hud_autopilot_flash
    // stays false on foot.
    if (craft->is_on_foot) craft->autopilot &= ~3;
    if (!craft->is_on_foot) {
        // Stored for the later clip_hud_viewport call around the instrument group too. On foot it
        // isn't set here, so the viewport already in force is used.
        hud_viewport = {hud_sx(190), hud_sy(110), hud_sx(450), hud_sy(325)};
        clip_hud_viewport();
    }
    // The lower displays start at y 344, below the viewport's bottom of 325, and would be cut away
    // without this.
    clip_full_screen();
    const bool turret = hud_in_turret_seat(*craft);
    if (!craft->is_on_foot && !turret) lower_displays(*craft);
    clip_full_screen();
    if (craft->is_on_foot) hud_mark_contacts(camera);
    if (!turret) {
        // The zone update is left out during mouse flight, except in the kViewNone view.
        if (!(flight_modes.mouse_flight && v.view_slot != kViewNone) && display_seams().hot_zones_update)
            display_seams().hot_zones_update();
        clip_hud_viewport();
        hud_draw_instrument_group(camera, r);
        clip_full_screen();
    }
    if (hud_status_group_shown(craft)) {
        hud_draw_status_panel(camera, r);
        if (craft->is_on_foot) hud_draw_onfoot_status(strip);
        if (!turret) date_line(*craft);
    }
    if (hud_instruments_shown(craft) && !craft->is_on_foot && !turret) icon_row(*craft);
    if (turret && craft->turret_group == 0) hud_draw_gun_charge();
    if (chat_log_on) hud_draw_chat_log();
    // Flushes the text so far before the portrait and the crew messages are drawn.
    g_gfx->FlushText();
    g2d_textures_on();
    clip_full_screen();
    const DisplaySeams& s = display_seams();
    if (craft->is_on_foot && s.crew_portrait) s.crew_portrait(0, hud_sx(460), hud_sy(377));
    if (s.crew_messages) s.crew_messages(hud_sy(12));
    if (!craft->is_on_foot) hud_draw_mouse_steer();
}
