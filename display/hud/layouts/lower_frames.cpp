/*
 * Draws HUD pieces that work from the player's craft and the display callbacks: display outlines,
 * loadout grids, the priority list and the chat log. It also holds the gate that pumps the menus
 * and the blink tests that colour the command icons. Both text tables work in two passes, first
 * measuring every row into a table and then drawing with the widths found. They take the same
 * place on the screen, and priority_list_shown decides which of them appears.
 */
#include "display/hud/layouts/lower_frames.h"

#include <algorithm>
#include <cstdio>

#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/weapon_selection.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/collision.h"
#include "shell/msgtree.h"
#include <string>
#include "world/fixed_point.h"
#include "world/player_ship.h"

int32_t menu_view = 0;
// Differs from the starting menu_view, so the very first tick records the view and pumps nothing.
int32_t menu_view_seen = -1;

namespace {

constexpr int kPriorityRows = 20;
constexpr int kColumns = 7;
// Measuring and drawing must use the same font, or the columns no longer fit their text.
constexpr int kTableFont = 2;

// Joins 16 layout points into a closed loop; the modulo leads the last point back to the first.
void outline(const int (*v)[2], int r, int g, int b) {
    g2d_poly batch;
    batch.set_rgba(r, g, b, 255);
    for (int i = 0; i < 16; ++i) {
        const int j = (i + 1) % 16;
        batch.line(hud_sx(v[i][0]), hud_sy(v[i][1]), hud_sx(v[j][0]), hud_sy(v[j][1]));
    }
}

// A numbered square of a loadout grid.
void slot_square(int x, int y, int size, int colour, int alpha, int number) {
    // In layout units: size 36 gives a square of 7, and as the grids step by size / 3 = 12, a gap
    // of 5 is left between squares.
    const int side = size / 5;
    // The palette's own alpha is masked off so that the caller's can take its place.
    g2d_fill_box(hud_sx(x), hud_sy(y), hud_sx(x + side), hud_sy(y + side),
                 (g2d_palette_argb(colour, 255) & 0xFFFFFF) | uint32_t(alpha) << 24, false);
    char n[16];
    std::snprintf(n, sizeof n, "%d", number);
    g2d_text_pal(n, hud_sx(x + 4), hud_sy(y + 4) + 1, g2d_text_hcentre | g2d_text_vcentre, 2, hud_text_colours(0),
                 false);
}

// Without the callback every slot reads as empty, so the grids still draw.
int loadout(const player_ship* craft, int slot) {
    return display_seams().loadout_item ? display_seams().loadout_item(craft, slot) : kEmptyLoadoutSlot;
}

// How high a table of that many rows, 10 pixels apart, stands: the table
// font's line is taller than a row, and the box holds the last row's
// descenders whole, its bottom edge below them.
int rows_height(int rows) { return std::max(rows * 10, (rows - 1) * 10 + g2d_text_height(kTableFont, " ")); }

// The table box behind the list and the chat log: fill, outline, fill.
void table_box(int left, int top, int right, int bottom, bool short_outline = false) {
    // The same colour is laid down twice with different alpha, the second time over the outline as
    // well. With short_outline the line stops a pixel higher, which keeps the chat header's lower
    // edge off the top line of the box beneath it.
    const uint32_t fill = g2d_palette_argb(20, 255) & 0xFFFFFF;
    g2d_fill_box(left, top, right, bottom, fill | 0xB4000000u, false);
    g2d_rect(left, top, right, short_outline ? bottom - 1 : bottom, kPalLightGreen, false);
    g2d_fill_box(left, top, right, bottom, fill | 0x64000000u, false);
}

// Column widths in pixels, grown by measure over all rows before anything is drawn.
struct table {
    int widths[kColumns] = {};
    // Adds 4 for each of the seven columns, 28 in all. Text starts 10 pixels inside the box, so 18
    // remain at the right, where the target and scroll markers go.
    int total() const {
        int w = 0;
        for (int c : widths) w += c + 4;
        return w;
    }
    // A null text is skipped because a chat field may be missing.
    void measure(int column, const char* text) {
        if (text) widths[column] = std::max(widths[column], g2d_text_width(kTableFont, text) + 4);
    }
};

// The seven columns of a priority row; empty for what a static object lacks.
void priority_row(dynamic* d, std::string (&cols)[kColumns]) {
    const DisplaySeams& s = display_seams();
    // The strings are reused from row to row; without this, an object lacking kDynFull would show
    // the orders of the one before it.
    for (std::string& c : cols) c.clear();
    cols[0] = s.short_label && s.short_label(d) ? s.short_label(d) : "";
    if (d->flags & kDynFull) {
        cols[1] = d->ai_order_name();
        cols[2] = d->ai_tactic_name();
        cols[3] = d->movement_state_name();
        cols[4] = std::to_string(d->integrity);
        if (d->target) cols[5] = "[" + std::string(s.short_label && s.short_label(d->target) ? s.short_label(d->target) : "") + "]";
    }
    char range[48] = "";
    if (player_craft) hud_format_range(range, sizeof range, "\tRNG:", hud_gap(*d, *player_craft));
    cols[6] = range;
}

}  // namespace

// Pumps the menus when the view is unchanged since the last tick, a menu is open, and the craft is
// neither in tactic 12 nor running an item sequence. Without a craft the last two tests don't
// apply.
void hud_menus_tick() {
    // Hiding the HUD counts as a view of its own, so both hiding and showing it again can cost one
    // tick without menus.
    if (views().hud_hidden) menu_view = 30;
    if (menu_view != menu_view_seen) {
        menu_view_seen = menu_view;
        return;
    }
    const DisplaySeams& s = display_seams();
    player_ship* craft = player_craft;
    if (craft && craft->ai_tactic == 12) return;
    if (!s.menu_open || !s.menu_open()) return;
    if (craft && craft->item_sequence != 0) return;
    if (s.menus_pump) s.menus_pump();
}

void hud_draw_trs_frame(int r, int g, int b) {
    // The top of the button tab: 350 for four buttons, the first of which begins at 351, and 362
    // when a vehicle has three, beginning at 363.
    const int T = player_craft && player_craft->is_vehicle ? 362 : 350;
    const int v[16][2] = {{219, 345}, {220, 344}, {418, 344}, {419, 345}, {419, 476}, {418, 477},
                          {220, 477}, {219, 476}, {219, 405}, {218, 404}, {201, 404}, {200, 403},
                          {200, T + 1}, {201, T},  {218, T},   {219, T - 1}};
    outline(v, r, g, b);
}

void hud_draw_nid_frame(int r, int g, int b) {
    // The tab's bottom edge follows the last NID button, which ends at 472 on the carrier and at
    // 458 elsewhere.
    const int B = player_craft && player_craft->is_carrier ? 473 : 459;
    const int v[16][2] = {{198, 345}, {197, 344}, {3, 344},       {2, 345},       {2, 476},   {3, 477},
                          {197, 477}, {198, 476}, {198, B + 2},   {199, B + 1},   {217, B + 1}, {218, B},
                          {218, 417}, {217, 416}, {199, 416},     {198, 415}};
    outline(v, r, g, b);
}

void hud_draw_vdd_frame(int r, int g, int b) {
    const bool carrier = player_craft && player_craft->is_carrier;
    // Both ends of the tab move, since the carrier's eight buttons start higher and end lower than
    // the five of other craft.
    const int T = carrier ? 351 : 365, B = carrier ? 464 : 436;
    const int v[16][2] = {{441, 345}, {442, 344}, {636, 344},   {637, 345},   {637, 476},   {636, 477},
                          {442, 477}, {441, 476}, {441, B + 2}, {440, B + 1}, {423, B + 1}, {422, B},
                          {422, T + 1}, {423, T}, {440, T},     {441, T - 1}};
    outline(v, r, g, b);
}

void hud_draw_weapon_pod_slots(int x, int y, int size) {
    player_ship* craft = player_craft;
    if (!craft) return;
    // A fighter gets the grid regardless of the switch; other craft need bit 0x10.
    if (!(hud_switches(craft).display_interference & 0x10) && !craft->is_fighter) return;
    g2d_textures_on();
    const DisplaySeams& s = display_seams();
    // A craft of any other kind gets count 0, which still draws a single square for slot 0.
    const int count = craft->is_carrier ? 20 : (craft->is_fighter || craft->is_vehicle) ? 10 : 0;
    // With size 36, rows lie 9 units apart. Twenty slots start at y - 9, putting the rows at y and
    // y + 9; ten start at y - 4, so their one row is at y + 5, roughly midway.
    const int top = count == 10 ? y - size / 8 : y - size / 4;
    const int records = launch_record_count(craft->craft_slot);
    int slot = 0;
    for (int j = 1; j <= 8; ++j) {
        const int row = top + mul_div(j, size, 4);
        for (int c = 0; c < 10; ++c, ++slot) {
            if (slot >= count && !(count == 0 && slot == 0)) break;
            int colour = loadout(craft, slot) == kEmptyLoadoutSlot ? kPalRed : kPalLightGreen;
            // The first byte of each launch record is a signed slot number, so a negative one
            // matches no square. At most eight records are looked at.
            for (int i = 0; craft->launch_records && i < records && i < 8; ++i)
                if (static_cast<int8_t>(craft->launch_records[i * kLaunchRecordSize]) == slot) colour = 11;
            // These colours are set last and therefore hide whether such a slot is loaded or
            // selected.
            if (craft->is_carrier) {
                if (s.is_carrier_hardpoint_slot && s.is_carrier_hardpoint_slot(slot)) colour = kPalPaleYellow;
                else if (s.is_special_weapon_slot && s.is_special_weapon_slot(slot)) colour = kPalBlue;
            }
            slot_square(x + size / 3 + c * (size / 3), row, size, colour, 0x40, slot + 1);
            if (count == 0) break;
        }
        if (slot >= count) break;
    }
    g2d_textures_off();
}

// The mine slots follow directly on the carrier's twenty pod slots; 20 to 29 are shown as 1 to 10.
void hud_draw_mine_pod_slots(int x, int y, int size) {
    player_ship* craft = player_craft;
    if (!craft || !craft->is_carrier || !hud_switches(craft).mine_grid_on) return;
    for (int slot = 20; slot < 30; ++slot) {
        const int colour = loadout(craft, slot) == kEmptyLoadoutSlot ? kPalRed : kPalGrey;
        slot_square(x + size / 3 + (slot - 20) * (size / 3), y + size / 4, size, colour, 0xC0, slot - 19);
    }
}

void hud_draw_target_list() {
    const DisplaySeams& s = display_seams();
    if (!priority_list_shown || !s.priority_slot) return;
    const int top = hud_sy(15);
    table t;
    int rows = 0;
    std::string cols[kColumns];
    for (int i = 0; i < kPriorityRows; ++i) {
        dynamic* d = s.priority_slot(i);
        // Empty slots are skipped in both passes, so the rows close up and their number matches
        // the box height.
        if (!d) continue;
        ++rows;
        priority_row(d, cols);
        for (int c = 0; c < kColumns; ++c) t.measure(c, cols[c].c_str());
    }
    if (!rows) return;
    const int width = t.total();
    table_box(4, top, 4 + width, top + rows_height(rows));
    int y = top;
    for (int i = 0; i < kPriorityRows; ++i) {
        dynamic* d = s.priority_slot(i);
        if (!d) continue;
        priority_row(d, cols);
        const uint32_t colour = hud_text_colours(radar_contact_colour(d, dyn_type_code(d)) & 0xff);
        int x = 14;
        for (int c = 0; c < kColumns; ++c) {
            g2d_text_pal(cols[c].c_str(), x, y, 0, kTableFont, colour, false);
            x += t.widths[c];
        }
        // The player's current target is marked at both edges of its row.
        if (player_craft && d == player_craft->target) {
            g2d_marker_left(4 + 6, y + 6, 0, g_gfx->height - 1, kPalLightGreen, hud_sx(3), false);
            g2d_marker_right(4 + width - 6, y + 6, 0, g_gfx->height - 1, kPalLightGreen, hud_sx(3), false);
        }
        y += 10;
    }
}

void hud_draw_chat_log() {
    const DisplaySeams& s = display_seams();
    if (priority_list_shown || !s.chat_view_state || !s.chat_field) return;
    // How many 10-pixel rows fit below the header. At one pixel per layout unit that is (210 - 25)
    // / 10 = 18 in the kViewNone view and 8 in the others.
    const int n = (hud_sy(views().view_slot == kViewNone ? 210 : 112) - hud_sy(25)) / 10;
    bool back = false, on = false;
    int count = 0, unread = 0;
    s.chat_view_state(&back, &on, &count, &unread, n);
    table t;
    int filled = 0;
    for (int row = 0; row < n; ++row) {
        // Field 6 decides whether a row exists. The drawing pass must make the same test, or the
        // rows would outgrow the box.
        if (!s.chat_field(row, 6)) continue;
        ++filled;
        for (int c = 0; c < kColumns; ++c) t.measure(c, s.chat_field(row, c));
    }
    int top = hud_sy(15);
    if (!filled) {
        const char* empty = msgtree_lookup("MP_CHATLOG_EMPTY");
        const int w = g2d_text_width(kTableFont, empty) + 8;
        table_box(4, top, 4 + w + 10, top + rows_height(1));
        g2d_text_pal(empty, 14, top, 0, kTableFont, hud_text_colours(kPalWhite), false);
        return;
    }
    const int width = t.total();
    const int header = top;
    top += 16;
    table_box(4, header, 4 + width, top, true);
    char line[64];
    std::snprintf(line, sizeof line, "%d MESSAGE%s (%d UNREAD)", count, count == 1 ? "" : "S", unread);
    g2d_text_pal(line, 14, header + 2, 0, kTableFont, hud_text_colours(kPalLightGreen), false);
    if (back) g2d_marker_down(4 + width - 6, header + 2, 0, g_gfx->width - 1, kPalLightGreen, 4);
    if (on) g2d_marker_up(4 + width - 6, top - 4, 0, g_gfx->width - 1, kPalLightGreen, 4);
    table_box(4, top, 4 + width, top + rows_height(filled));
    int y = top;
    for (int row = 0; row < n; ++row) {
        if (!s.chat_field(row, 6)) continue;
        const char* colour_field = s.chat_field(row, 7);
        // Read as unsigned so that a palette index above 127 doesn't turn negative.
        const int colour = colour_field ? int(static_cast<uint8_t>(colour_field[0])) : int(kPalWhite);
        int x = 14;
        for (int c = 0; c < kColumns; ++c) {
            const char* field = s.chat_field(row, c);
            if (field) g2d_text_pal(field, x, y, 0, kTableFont, hud_text_colours(colour), false);
            // Advances past a missing field too, keeping the later columns in line.
            x += t.widths[c];
        }
        y += 10;
    }
}

bool hud_sos_blink() {
    const player_ship* craft = player_craft;
    if (!craft) return false;
    const bool A = craft->sos != 0;
    const dynamic* t = craft->target;
    const bool B = t && (t->flags & kDynFull) && (t->sos & 1);
    // With both signals the result is steadily true. The player's own shows in one blink phase and
    // the target's in the opposite one, so the two can be told apart.
    return (A && B) || (A && !hud_blink_off()) || (B && hud_blink_off());
}

// True in one blink phase at most, so the icon flashes while a friendly target is held.
bool hud_friendly_target_blink() {
    if (hud_blink_off() || !player_craft || !player_craft->target) return false;
    return player_craft->is_friendly_to(player_craft->target);
}

bool hud_autopilot_flash() { return player_craft && (player_craft->autopilot & 1) && hud_blink_fast(); }
