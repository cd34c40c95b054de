/*
 * Lays out the player's instruments and on-foot status from layout coordinates, which hud_sx and
 * hud_sy scale to the screen. The instrument group splits early into an on-foot and a craft path,
 * and the on-foot path leaves before the debug counts, the zone mark and the turret crosses. The
 * status group copies the item in hand into the caller's strip, draws from that copy and then
 * advances its timers, so the last icon can still slide away once the hand is empty. Functions
 * reached through the display seams are optional and are tested before each call.
 */
#include "display/hud/instruments/instrument_group.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ai/on_foot/item_mgr.h"
#include "display/hud/gauges.h"
#include "display/hud/glyphs.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/flight_director.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/instruments/pointers.h"
#include "display/hud/instruments/tapes.h"
#include "display/hud/instruments/targeting_overlays.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/game_clocks.h"
#include "behaviours/gunnery/gunnery.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

constexpr int kBitmapTga = bitmap_from_tga, kFormat8888 = bitmap_format_8888;

// Row order is the index: gear slot n sits in row n + 1, so slot -1 is the first row and slot 32
// is the TDU row. Inserting a row would shift the later slots and break the slot numbers tested by
// the hand-aim code. The three flags choose the mode digit, the ammo and rounds digits, or the
// plain count, and the last two numbers are the icon's size.
constexpr hand_item kHandItems[] = {
    {nullptr, "", false, false, false, 128, 64},
    {"wristlaserico.tga", "WRISTLASER", false, false, false, 128, 64},
    {"scat1ico.tga", "SCAT1", false, true, false, 128, 64},
    {"scat2ico.tga", "SCAT2", false, true, false, 128, 64},
    {"m310ico.tga", "M310", false, true, false, 128, 64},
    {"sp911ico.tga", "SP911", false, true, false, 128, 64},
    {"zs10ico.tga", "ZS10", true, true, false, 128, 64},
    {"zs12ico.tga", "ZS12", true, true, false, 128, 64},
    {"fg45ico.tga", "FG45", false, true, false, 128, 64},
    {"tl22ico.tga", "TL22", true, true, false, 128, 64},
    {"xn32ico.tga", "XN32", true, true, false, 128, 64},
    {"gpmgico.tga", "GPMG", false, true, false, 128, 64},
    {"px42ico.tga", "PX42", false, true, false, 128, 64},
    {"bmp9ico.tga", "BMP9", false, true, false, 128, 64},
    {"dtr4aico.tga", "DTR4A", false, true, false, 128, 64},
    {"pl12ico.tga", "PL12", false, true, false, 128, 64},
    {"hd4sgico.tga", "HD4SG", false, true, false, 128, 64},
    {"rt41ico.tga", "RT41", false, true, false, 128, 64},
    {"hk900ico.tga", "HK900", false, true, false, 128, 64},
    {"lr12ico.tga", "LR12", false, true, false, 128, 64},
    {"hornetico.tga", "HORNET", false, true, false, 128, 64},
    {"klmpico.tga", "KLMP", false, true, false, 128, 64},
    {"gle22ico.tga", "GLE22", true, true, false, 128, 64},
    {"a9magico.tga", "A9MAG", false, true, false, 128, 64},
    {"sabreico.tga", "SABRE", true, true, false, 128, 64},
    {"grenadeico.tga", "FGRENADE", false, false, true, 48, 48},
    {"grenadeico.tga", "SGRENADE", false, false, true, 48, 48},
    {"grenadeico.tga", "PGRENADE", false, false, true, 48, 48},
    {"grenadeico.tga", "BGRENADE", false, false, true, 48, 48},
    {"apmico.tga", "APM", false, false, true, 48, 48},
    {nullptr, "", false, false, false, 128, 64},
    {nullptr, "", false, false, false, 128, 64},
    {nullptr, "DIE", false, false, false, 128, 64},
    {nullptr, "TDU", false, false, false, 128, 64},
    {nullptr, "WDU", false, false, false, 128, 64},
};

void text(const char* t, int x, int y, int flags, int colour, bool clip = false) {
    g2d_text_pal(t, x, y, flags, 0, hud_text_colours(colour), clip);
}

// The texture coordinates run to w - 1 and h - 1, so w and h must be the size of the picture, not
// of the screen rectangle. An icon that fails to load is left out.
void draw_icon(const char* name, int left, int top, int right, int bottom, int w, int h) {
    bitmap* b = bitmap_load(name, kBitmapTga, kFormat8888, 0);
    if (b) g2d_draw_texture_uv(top, bottom, left, right, b, 0.0f, float(h - 1), 0.0f, float(w - 1), 3, 0xFFFFFFFF);
}

void glyph(int x, int y, int w, int h, int thickness, int character) { hud_draw_glyph(x, y, w, h, thickness, character); }

// Picks one decimal digit: digit(147, 10) takes 147 / 10 = 14 and then 14 % 10 = 4. The sign is
// lost and higher digits are simply not shown, so callers clamp or add places where that matters.
char digit(int value, int place) { return char('0' + std::abs(value) / place % 10); }

int own_count(const player_ship& p, int item) { return p.cargo_table ? p.cargo_table[item] : 0; }

// Draws a cross where each barrel of the current mount points. It extends the line from muzzle to
// tip, turns the far point into world and then camera space, and projects it. The caller must have
// checked that the mount is present, since the group and index are used here unchecked.
void turret_aim_crosses(player_ship& craft, const placement& camera) {
    const int W = g_gfx->width, H = g_gfx->height;
    model_mount& m = craft.mounts[craft.turret_group][craft.turret_index];
    // Asked once for the craft, so the crosses of all its barrels share one colour; without the
    // seam the answer is 0 and they are red.
    const int gun = display_seams().gun_ready ? display_seams().gun_ready(&craft) : 0;
    for (int j = 0; j < 4; ++j) {
        vec3d muzzle, tip;
        if (!model_mount_barrel_points(&m, &muzzle, &tip, j)) continue;
        vec3d d = vec3d_sub(tip, muzzle);
        const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A barrel whose two points coincide has no direction, and the division below would be by
        // zero.
        if (len <= 0) continue;
        // From here d is a point in craft axes, 10000 units from the muzzle along the barrel; with
        // a length of 4 the step is scaled by 2500.
        d = vec3d_add(muzzle, vec3d_scale(d, float(10000.0 / len)));
        const mat3& a = craft.placement.axes;
        // Sums the craft's axis columns weighted by the components, the reverse of hud_in_axes,
        // and then adds the craft's position.
        const vec3d world = vec3d_add(craft.position, vec3d_add(vec3d_add(vec3d_scale(a.column(0), float(d.x)),
                                                                          vec3d_scale(a.column(1), float(d.y))),
                                                                 vec3d_scale(a.column(2), float(d.z))));
        const vec3d p = hud_camera_point(camera, world);
        // The depth test comes before the projection, so a point behind the camera or at almost no
        // depth is never projected.
        if (p.z < 1.0 / 2097152.0 || std::abs(mul_div(int(p.y), H / 2, W / 2)) >= p.z) continue;
        int sx = 0, sy = 0;
        g2d_project(p.x, p.y, p.z, &sx, &sy);
        if (hud_debug() && craft.turret_slots && craft.class_record && j < craft.class_record->turret_count) {
            dynamic* t = craft.turret_slots[j].target;
            if (t && display_seams().short_label)
                g2d_text_pal(display_seams().short_label(t), sx, sy + hud_sy(26), g2d_text_hcentre, 0,
                             hud_text_colours(kPalRed), true);
        }
        g2d_poly batch;
        batch.set_colour(g2d_palette_argb(gun ? hud_colour() : kPalRed, 255));
        hud_draw_aim_cross(batch, sx, sy, 12);
    }
}

// Looks the craft's region up in the carrier's list, whichever craft is flown; a craft with no
// region or a carrier with no list gives false.
bool in_zone_list(const player_ship& craft) {
    const player_ship& carrier = player_ships[kSlotCarrier];
    if (!craft.region || !carrier.pz_list) return false;
    for (int i = 0; i < carrier.pz_count; ++i)
        if (carrier.pz_list[i] == craft.region->index) return true;
    return false;
}

}  // namespace

const hand_item& hand_item_of(int slot) {
    // The table covers slots -1 to 33; later gear slots have no row.
    if (slot < -1 || slot + 1 >= int(std::size(kHandItems))) return kHandItems[0];
    // Slot 33 reads row 34, the last one.
    return kHandItems[slot + 1];
}

void hud_draw_instrument_group(const placement& camera, region* r) {
    player_ship* craft = player_craft;
    if (!craft || !g_gfx || !hud_instruments_shown(craft)) return;
    // A reference to the seam table, whose entries may be null.
    const DisplaySeams& s = display_seams();
    const int W = g_gfx->width;
    const view_state& v = views();
    if (craft->is_on_foot) {
        // The tapes are drawn only while the person is off the ground.
        if (!craft->landed) {
            hud_draw_altitude_tape(hud_sx(605), hud_sy(240), hud_sy(80), false);
            hud_draw_speed_tape(hud_sx(35), hud_sy(240), hud_sy(80), true);
        }
        if (s.fp_map_draw)
            s.fp_map_draw(hud_sx(560), hud_sy(90), hud_sx(65), hud_sy(65), craft->hud_heading, 0x80FFC000);
    } else {
        if (s.compass_draw) s.compass_draw(W / 2, hud_sy(123), hud_sx(100), craft->hud_heading, 1);
        hud_draw_target_pointer(hud_sy(148), camera, hud_viewport.left + hud_sx(10), hud_sy(128),
                                hud_viewport.right - hud_sx(10), hud_sy(311));
        if (hud_has_flight_instruments(craft)) {
            hud_draw_flight_director(hud_sx(241), hud_sy(140), hud_sx(402), hud_sy(317));
            // The altitude tape is limited to the carrier and its fighters and shuttles; other
            // craft with flight instruments get the speed tape alone.
            if (craft->is_carrier_fighter() || craft->is_carrier_shuttle() || craft->craft_slot == kSlotCarrier)
                hud_draw_altitude_tape(hud_sx(440), hud_sy(218), hud_sy(80), true);
            hud_draw_speed_tape(hud_sx(200), hud_sy(219), hud_sy(80), false);
        }
        if (craft->weapons_armed()) hud_draw_seeker(W / 2, v.hud_horizon_y, hud_sx(40));
        hud_draw_envelope_box(hud_sx(190), hud_sy(140), hud_sy(12), hud_sy(6));
    }
    hud_draw_target_list();
    if (!craft->is_on_foot) {
        if (s.has_weapon_pods && s.has_weapon_pods(craft) && s.missile_lock_draw)
            s.missile_lock_draw(hud_sx(180), 315, 0, 330, 0, 322);
        if (hud_fatal_armed()) text("FATAL", hud_sx(180), hud_sy(275), g2d_text_bottom, hud_colour());
        hud_draw_target_info(craft->target, hud_sx(460), hud_sy(170), g2d_text_bottom | g2d_text_right, hud_colour());
    }
    // A layout row that climbs as lines are added: with both debug counts shown, the zone mark
    // moves from 270 up to 240.
    int row = 270;
    if (craft->is_on_foot) {
        // Turning toward the mouse replaces the hand aim for that frame, so the lock countdown
        // inside hud_draw_hand_aim stands still meanwhile.
        if (hud_switches(craft).mouse_turning) hud_draw_turn_pointer();
        else hud_draw_hand_aim();
        return;
    }
    if (hud_debug() && r) {
        // Both lists are walked in full each frame, which is why the counting stays inside the
        // debug test.
        int objects = 0, shots = 0;
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) ++objects;
        for (object_head* p = r->projectiles; p; p = p->next) ++shots;
        char n[16];
        std::snprintf(n, sizeof n, "%d", objects);
        text(n, hud_sx(460), hud_sy(row), g2d_text_bottom | g2d_text_right, hud_colour());
        row -= 15;
        std::snprintf(n, sizeof n, "%d", shots);
        text(n, hud_sx(460), hud_sy(row), g2d_text_bottom | g2d_text_right, hud_colour());
        row -= 15;
    }
    if (!hud_blink_off() && in_zone_list(*craft))
        text("PZ", hud_sx(460), hud_sy(row), g2d_text_bottom | g2d_text_right, kPalYellow);
    // The presence test must stay in front of the call, because turret_aim_crosses indexes the
    // mounts directly.
    if ((craft->is_vehicle || craft->is_fighter) && craft->turret_mount_present(craft->turret_group, craft->turret_index))
        turret_aim_crosses(*craft, camera);
}

// Works in two stages for the strip: an item with an icon refreshes the strip's fields, then the
// strip is drawn from those fields whether or not they were refreshed. Gear, armour, kit and the
// status bar are read straight from the person and keep nothing between frames.
void hud_draw_onfoot_status(hand_strip& strip) {
    player_ship* person = player_craft;
    if (!person || !g_gfx) return;
    const DisplaySeams& s = display_seams();
    const int W = g_gfx->width, H = g_gfx->height;
    // Stays -1 without an item manager, which selects the first table row for the status line
    // below.
    int in_hand = -1;
    if (person->item_mgr) {
        in_hand = person->item_mgr->GetItemInHand();
        const hand_item& item = hand_item_of(in_hand);
        if (item.icon) {
            // The slide starts only after more than 500 ms without an icon item. A quicker change
            // swaps the icon in place.
            if (strip.idle_ms > 500) strip.slide = 250;
            strip.idle_ms = 0;
            const int mode = person->item_mgr->CurrentMode();
            strip.icon = item.icon;
            strip.ammo = person->item_mgr->GetAmmo(in_hand, mode);
            strip.rounds = person->item_mgr->GetRounds(in_hand, mode);
            strip.shows_mode = item.mode;
            strip.shows_rounds = item.rounds;
            strip.shows_count = item.count;
            // Modes count from 0 in the item manager and are shown from 1.
            strip.mode = mode + 1;
            strip.width = item.width;
            strip.height = item.height;
        }
    }
    // While an icon item is held, idle is 0 here, as it was just reset. Afterwards it grows by the
    // frame time and is used as a shift to the left.
    const int x0 = strip.shows_mode ? hud_sx(16) : 0, idle = strip.idle_ms;
    // The width is scaled by hud_sy like the height, so the icon keeps its shape when the two
    // screen scales differ.
    if (strip.icon)
        draw_icon(strip.icon, x0 - idle, H - hud_sy(strip.height - strip.slide) - 2, x0 + hud_sy(strip.width - idle),
                  H + hud_sy(strip.slide), strip.width, strip.height);
    // The digits move left at a third of the idle time, more slowly than the icon's left edge.
    if (strip.shows_mode) glyph(hud_sx(4) - idle / 3, hud_sy(strip.slide + 440), hud_sx(8), hud_sy(8), 1, '0' + strip.mode % 10);
    if (strip.shows_rounds) {
        const int xb = x0 + hud_sy(strip.width - idle / 3), yb = hud_sy(strip.slide + 430);
        // Large digits show the ammo and the smaller pair below shows the rounds, two places each,
        // so 112 would read 12.
        glyph(xb, yb, hud_sx(12), hud_sy(12), 2, digit(strip.ammo, 10));
        glyph(xb + hud_sx(20), yb, hud_sx(12), hud_sy(12), 2, digit(strip.ammo, 1));
        glyph(xb + hud_sx(6), yb + hud_sy(30), hud_sx(8), hud_sy(7), 1, digit(strip.rounds, 10));
        glyph(xb + hud_sx(18), yb + hud_sy(30), hud_sx(8), hud_sy(7), 1, digit(strip.rounds, 1));
    }
    if (strip.shows_count) {
        const int xc = x0 + hud_sy(strip.width + 12 - idle / 3), yc = hud_sy(strip.slide + 425) + hud_sy(10);
        glyph(xc, yc, hud_sx(12), hud_sy(12), 2, digit(strip.ammo, 10));
        glyph(xc + hud_sx(20), yc, hud_sx(12), hud_sy(12), 2, digit(strip.ammo, 1));
    }
    g_gfx->FlushText();
    // Both timers advance after the drawing, so a fresh slide is first drawn at its full 250 rows;
    // it then takes 250 ms to reach 0.
    strip.idle_ms += frame_ms;
    strip.slide = std::max(0, strip.slide - frame_ms);

    // Gear: the jetpack with its fuel gauges, else the backpack.
    const int G = hud_sy(296), top = H - hud_sy(50) - 2, bottom = H - 2;
    // Item 296 is asked first, so a person holding both sees only the jetpack.
    if (s.own_gear_holds && s.own_gear_holds(296)) {
        draw_icon("jetpackico.tga", hud_sx(2) + G, top, hud_sx(2) + G + hud_sy(48), bottom, 48, 48);
        // A full tank is 60000: 30000 gives 50 percent. The same value feeds the gauges on both
        // sides of the icon.
        const int fuel = 100 * person->jetpack_fuel / 60000;
        hud_draw_vgauge(G - hud_sx(6), bottom - hud_sy(2), G, top, fuel, fuel, kGaugeTraffic, true);
        hud_draw_vgauge(G + hud_sy(48) + hud_sx(6), bottom - hud_sy(2), G + hud_sy(48), top, fuel, fuel, kGaugeTraffic,
                        true);
    } else if (s.own_gear_holds && s.own_gear_holds(294)) {
        draw_icon("backpackico.tga", hud_sx(2) + G, top - 2, hud_sx(2) + G + hud_sy(48), bottom - 2, 48, 48);
    }
    // Armour.
    draw_icon("armorico.tga", hud_sx(410), top, hud_sx(458), bottom, 48, 48);
    // Clamped because digit drops the sign: a hull of -5 would otherwise read 05.
    const int armour = std::max(0, person->hull), ay = H - hud_sy(52) + hud_sy(10);
    // The hundreds place is left empty below 100, while the tens keep their leading zero, so 7
    // reads 07.
    if (armour > 99) glyph(hud_sx(459) - hud_sx(105), ay, hud_sx(12), hud_sy(12), 2, digit(armour, 100));
    glyph(hud_sx(459) - hud_sx(85), ay, hud_sx(12), hud_sy(12), 2, digit(armour, 10));
    glyph(hud_sx(459) - hud_sx(65), ay, hud_sx(12), hud_sy(12), 2, digit(armour, 1));
    // Kit: armour repair units, medical packs, nutrition packs.
    struct kit {
        char letter;
        int count, uses;
        bool with_uses;
    };
    const int repair = own_count(*person, 96), med = own_count(*person, 25);
    // Each repair unit holds four uses and each medical pack two, less what is already spent: 3
    // units with repair_uses at 2 leave 12 - 2 = 10, drawn as 010.
    const kit kits[] = {{'T', repair, 4 * repair - person->repair_uses, true},
                        {'M', med, 2 * med - person->medkit_in_use, true},
                        {'N', own_count(*person, 26), 0, false}};
    int ky = H - hud_sy(52);
    for (const kit& k : kits) {
        const int kx = hud_sx(459);
        glyph(kx, ky, hud_sx(9), hud_sy(6), 1, k.letter);
        glyph(kx + hud_sx(15), ky, hud_sx(6), hud_sy(6), 1, digit(k.count, 10));
        glyph(kx + hud_sx(23), ky, hud_sx(6), hud_sy(6), 1, digit(k.count, 1));
        if (k.with_uses) {
            glyph(kx + hud_sx(34), ky, hud_sx(6), hud_sy(6), 1, digit(k.uses, 100));
            glyph(kx + hud_sx(42), ky, hud_sx(6), hud_sy(6), 1, digit(k.uses, 10));
            glyph(kx + hud_sx(50), ky, hud_sx(6), hud_sy(6), 1, digit(k.uses, 1));
        }
        // Moves down even for the line without uses, so the three lines keep an even spacing.
        ky += hud_sy(16);
    }
    g_gfx->FlushText();
    // The status bar with the location, identification and movement lines.
    g2d_fill_box(0, hud_sy(415) - 10, W - 1, hud_sy(415) + 8, (g2d_palette_argb(kPalPaleYellow, 255) & 0xFFFFFF) | 0x40000000u,
                 false);
    char line[160];
    std::snprintf(line, sizeof line, "%s%s", hud_sos_blink() ? "SOS " : "",
                  hud_trim_name(person->region ? person->region->name : nullptr));
    text(line, hud_sx(637), hud_sy(415), g2d_text_vcentre | g2d_text_right, kPalYellow);
    const hud_player_figures who = s.player_figures ? s.player_figures() : hud_player_figures{};
    std::snprintf(line, sizeof line, "%s %s ( %d ) %s", s.rank_title ? s.rank_title() : "", who.name, who.experience,
                  hand_item_of(in_hand).name);
    if (hud_debug()) {
        char stamp[24];
        std::snprintf(stamp, sizeof stamp, " %d", hud_display_time() - person->frame_stamp);
        // Appends behind the existing text and passes only the room that remains, so a long line
        // cuts the stamp short instead of overrunning the buffer.
        std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), "%s", stamp);
    }
    text(line, hud_sx(3), hud_sy(415), g2d_text_vcentre, kPalYellow);
    if (person->fp_status_text && person->fp_status_text[0]) {
        // With the run toggle on, the caption is padded and boxed in a colour value of its own;
        // otherwise it is plain yellow text.
        if (person->run_toggle) {
            std::snprintf(line, sizeof line, " %s ", person->fp_status_text);
            g2d_text_pal(line, hud_sx(480), hud_sy(415), g2d_text_boxed | g2d_text_hcentre | g2d_text_vcentre, 0,
                         0x5F0000, false);
        } else {
            text(person->fp_status_text, hud_sx(480), hud_sy(415), g2d_text_hcentre | g2d_text_vcentre, kPalYellow);
        }
    }
}

// Drawn only while turret group 0 is selected; the bar starts at the screen centre and reaches 40
// pixels to the right, without layout scaling.
void hud_draw_gun_charge() {
    player_ship* craft = player_craft;
    if (!craft || !g_gfx || craft->turret_group != 0) return;
    const int W = g_gfx->width, H = g_gfx->height;
    // A charge of 30000 is full, so 15000 gives 50 percent.
    const int percent = mul_div(100, craft->gun_charge, 30000);
    hud_draw_bar(W / 2, H / 2, W / 2 + 40, H / 2 + 10, percent, percent, kGaugeTraffic, false, true, nullptr, true);
}
