/*
 * Draws the parts that the ship's computer screens have in common and answers their questions
 * about docking and failed systems. Player figures are read from g_player_state at each call; what
 * is kept between calls is the highlighted zone and the button pictures, and computer_frame_reset
 * drops both. ui_highlight_zone compares a zone with the remembered one and uses ui_highlight_box
 * to erase the old box and draw the new. The condition and finance lines restore the background
 * before printing, so they can be redrawn in place. Button pictures must be loaded with
 * computer_load_buttons before computer_button is used.
 */
#include "computers/computer_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/clock_text.h"
#include "shell/msgtree.h"
#include "world/tables/starchart_table.h"

namespace {

// The box now on the screen; an id of -1 means there is none.
struct highlight_state {
    int y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    int id = -1;
};
highlight_state g_highlight;

// Two pictures for each of eight categories, the unlit one at category * 2 and the lit one after
// it.
MenuBitmap g_buttons[16];

std::string docked_name(const player_state& ps) {
    // strnlen stops at the end of the field, so a name that fills it without a NUL is still read
    // correctly.
    return std::string(ps.DockLocation, strnlen(ps.DockLocation, sizeof ps.DockLocation));
}

// The extra system engineers sit in crew slots 37-46 (engineer slots 20-29).
constexpr int kFirstExtraEngineerSlot = 37, kExtraEngineers = 10;

}  // namespace

// Gives 1 for the headquarters or when there is no player, 2 for a planet, 3 for a station, and 0
// when undocked or when the name is in no table. The headquarters name is compared without regard
// to case, the table names exactly.
int at_headquarters() {
    const player_state* ps = g_player_state;
    if (!ps) return 1;
    const std::string name = docked_name(*ps);
    if (name.empty()) return 0;
    if (strcasecmp(name.c_str(), "VORDALHQ") == 0) return 1;
    for (const star_system& s : star_systems) {
        for (int i = 0; i < s.planet_count(); ++i)
            if (const planet_row* p = s.planet(i); p && p->name == name) return 2;
        for (int i = 0; i < s.station_count(); ++i)
            if (const planet_row* p = s.station(i); p && p->name == name) return 3;
    }
    return 0;
}

int player_vessel_kind() {
    if (!g_player_state) return 0;
    const uint32_t v = g_player_state->vessel_kind;
    return v >= 1 && v <= 4 ? static_cast<int>(v) : 0;
}

void logistix_draw_condition(int y, int x) {
    player_state* ps = g_player_state;
    if (!ps) return;
    static const char* const kNames[] = {"GREEN", "YELLOW", "RED", "EVACUATE"};
    static const uint32_t kColours[] = {kGoodGreen, kCautionYellow, kBadRed, kBadRed};
    const int c = ps->ship_condition;
    // Conditions run from 1 to 4 and index the tables less one, so 3 gives RED; anything else
    // leaves the old line standing.
    if (c < 1 || c > 4) return;
    // Redrawn in place on every game tick: the restored page takes the old
    // line away, and the line stands on the page, not on a box.
    fe_restore_background(y - 15, x - 150, 30, 300);
    const fe_text_back_scope no_box;
    fe_set_text_colour(kColours[c - 1]);
    char line[160];
    std::snprintf(line, sizeof line, "%s %s  %s", msgtree_lookup("LOGISTIX_CONDITION"), kNames[c - 1],
                  format_minutes_datetime(static_cast<int32_t>(ps->game_minute)));
    fe_print_centred(y, x, line);
    uint32_t latest = 0;
    bool found = false;
    for (int e = 0; e < kExtraEngineers; ++e) {
        const PERSON_CLASS* p = ps->crew[kFirstExtraEngineerSlot + e];
        // The duty is used as the index of a repair, so engineers with a duty outside 0 to 736 are
        // passed over.
        if (!p || p->get_duty() < 0 || p->get_duty() >= 737) continue;
        found = true;
        // Keeps the latest end: repairs done at minutes 500 and 720 print 720.
        latest = std::max(latest, ps->repair_done_time(p->get_duty()));
    }
    if (!found) return;
    std::snprintf(line, sizeof line, "%s %s", msgtree_lookup("LOGISTIX_REPAIRENDTIME"),
                  format_minutes_datetime(static_cast<int32_t>(latest)));
    fe_print_centred(y - 15, x, line);
}

// Both corners belong to the box, so columns 84 to 211 are 128 wide. A box that starts or measures
// beyond the screen is ignored, whether it is being drawn or erased.
void ui_highlight_box(int y1, int x1, int y2, int x2, bool on) {
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (x1 < 0 || x1 > kFeScreenWidth || y1 < 0 || y1 > kFeScreenHeight || w < 0 || w > kFeScreenWidth || h < 0 ||
        h > kFeScreenHeight)
        return;
    if (on)
        g2d_fill_rect_bevel(x1 + 1, y1 + 1, x2, y2, 0, 0x7f007f3f);
    else
        fe_restore_background(y1 - 1, x1 - 1, h + 1, w + 1);
}

// Returns the zone's id, which callbacks can pass on as their result. Null only forgets the box
// without erasing it, and a zone with id -1 erases the old box and draws none.
int ui_highlight_zone(const HotZone* zone) {
    if (!zone) {
        g_highlight = highlight_state{};
        return 0;
    }
    highlight_state& h = g_highlight;
    // The place is compared as well as the id, because different pages may use the same id
    // elsewhere.
    if (zone->id == h.id && zone->y1 == h.y1 && zone->x1 == h.x1 && zone->y2 == h.y2 && zone->x2 == h.x2)
        return zone->id;
    // Must come before h is overwritten, since the old corners are needed to restore the
    // background.
    if (h.id != -1) ui_highlight_box(h.y1, h.x1, h.y2, h.x2, false);
    h = {zone->y1, zone->x1, zone->y2, zone->x2, zone->id};
    if (h.id != -1) ui_highlight_box(h.y1, h.x1, h.y2, h.x2, true);
    return zone->id;
}

int ui_refresh_tick() {
    fe_tooltip_hide(false, true);
    return 0;
}

// All three channels are scaled on 0 to 31: 10 becomes 15, and 21 or more stays at 31. Green uses
// the upper five of its six bits, so its lowest bit comes out 0.
uint16_t brighten_pixel_565(uint16_t pixel) {
    auto up = [](int v) { return std::min(31, static_cast<int>(v * 1.5)); };
    const int r = up(pixel >> 11 & 31), g = up(pixel >> 6 & 31), b = up(pixel & 31);
    return static_cast<uint16_t>(r << 11 | g << 6 | b);
}

// Changes three bytes, 100 to 150 and 170 or more to 255; a fourth byte in the pixel is left as it
// was.
void brighten_pixel_bytes(uint8_t* pixel) {
    for (int i = 0; i < 3; ++i) pixel[i] = static_cast<uint8_t>(std::min(255, static_cast<int>(pixel[i] * 1.5)));
}

// Brightens the pixels in place, so a second call brightens them further. It returns 0 whether or
// not anything was changed.
int texture_brighten(const MenuBitmap* bitmap) {
    if (!bitmap || bitmap->target || !g_gfx || bitmap->texture < 0) return 0;
    int format = 0, pitch = 0;
    auto* pixels = static_cast<uint8_t*>(g_gfx->LockTexture(bitmap->texture, &format, &pitch));
    if (!pixels) return 0;
    int bytes = 0;
    switch (format) {
    case 20: bytes = 3; break;
    case 21: case 22: bytes = 4; break;
    case 23: bytes = 2; break;
    // An unknown format leaves bytes at 0, which skips the loop but still reaches the unlock.
    default: break;
    }
    for (int y = 0; bytes && y < bitmap->height; ++y) {
        // Rows are stepped by the pitch, which can be larger than the width times the pixel size.
        uint8_t* row = pixels + static_cast<size_t>(pitch) * y;
        for (int x = 0; x < bitmap->width; ++x) {
            if (bytes == 2) {
                uint16_t p;
                std::memcpy(&p, row + 2 * x, 2);
                p = brighten_pixel_565(p);
                std::memcpy(row + 2 * x, &p, 2);
            } else {
                brighten_pixel_bytes(row + bytes * x);
            }
        }
    }
    g_gfx->UnlockTexture(bitmap->texture, 0);
    return 0;
}

int int_midpoint(int a, int b) { return a + (b - a) / 2; }

uint32_t ratio_colour(double value, double full) {
    const double q = value / full;  // 0 / 0 is not a number and counts as below 0.5
    if (q >= 0.9) return kGoodGreen;
    if (q >= 0.5) return kCautionYellow;
    return kBadRed;
}

// Status goes before integrity: 0, 4 and 5 have fixed colours. For the rest, 14 is red, 15 to 89
// yellow and 90 green.
uint32_t logistix_status_colour(int status, int integrity) {
    if (status == 0 || status == 5) return 0xffffd2b9;
    if (status == 4) return 0xff55ffff;
    if (integrity < 15) return 0xffff0000;
    if (integrity > 89) return kValueGreen;
    return kCautionYellow;
}

// Green means that nothing is needed; having enough, such as 5 of 5, is still yellow.
uint32_t logistix_parts_colour(int needed, int available) {
    if (needed == 0) return kValueGreen;
    if (available < needed) return kBadRed;
    return kCautionYellow;
}

// A share outside 0-100 (stores past a bay's size) would draw outside the box.
int gauge_fill_width(int fill_width, int percent) { return std::clamp(percent, 0, 100) * (fill_width - 4) / 100 + 4; }

// A fill picture 104 wide at 50 percent is drawn 50 * 100 / 100 + 4 = 54 wide; at 0 percent 4
// columns remain.
void computer_draw_gauge(const MenuBitmap* frame, const MenuBitmap* fill, int y, int x, int percent) {
    fe_restore_background(y, x, frame->height, frame->width);
    fe_draw_bitmap(frame, y, x, true);
    fe_draw_bitmap_part(fill, 0, 0, fill->height, gauge_fill_width(fill->width, percent), y + 4, x + 13, true);
}

void computer_free_buttons() {
    for (MenuBitmap& b : g_buttons) fe_free_bitmap(&b);
}

void computer_load_buttons() {
    // Frees the old pictures first, so loading twice does not leave the first set behind.
    computer_free_buttons();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 2; ++j) {
            char file[16];
            std::snprintf(file, sizeof file, "lxbut%d%d.bmp", i + 1, j);
            fe_load_bitmap(file, &g_buttons[i * 2 + j]);
        }
}

const MenuBitmap* computer_button(int category, bool lit) {
    if (category < 0 || category > 7) return nullptr;
    return &g_buttons[category * 2 + (lit ? 1 : 0)];
}

void logistix_draw_finances() {
    if (!g_player_state) return;
    fe_restore_background(510, 55, 14, 375);
    fe_set_text_colour(kValueGreen);
    char line[96];
    std::snprintf(line, sizeof line, "%s %llu", msgtree_lookup("LOGISTIX_FINANCES"),
                  static_cast<unsigned long long>(g_player_state->credits));
    // Restored above: the line needs no box to take the old figure away.
    const fe_text_back_scope no_box;
    fe_print_centred(510, int_midpoint(55, 430), line);
}

// Integrity 14 is down and 15 still works. An unknown system or a missing player counts as
// working.
bool carrier_system_down(int system) {
    return g_player_state && system >= 0 && system < kCarrierSystems && g_player_state->systems[system].integrity < 15;
}

bool computer_refused(int own_system) {
    const player_state* ps = g_player_state;
    // While docked the computers are never refused, whatever state the ship's systems are in.
    if (!ps || ps->DockLocation[0] != '\0') return false;
    return carrier_system_down(own_system) || carrier_system_down(kSysMainComputer);
}

void tradcom_notice(const char* key) {
    const char* text = msgtree_lookup(key);
    // Chosen before the text is measured, because the width that centres it on column 172 depends
    // on the font.
    fe_select_font(nullptr);
    fe_set_text_colour(kLabelGrey);
    // The tool-tip keeps the page under it and puts it back when it goes, so
    // the notice stands on the page, not on a box.
    const fe_text_back_scope no_box;
    fe_tooltip_show(413, 172 - fe_text_width(text) / 2, text);
}

void computer_frame_reset() {
    g_highlight = highlight_state{};
    computer_free_buttons();
}
