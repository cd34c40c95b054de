/*
 * Draws the flat overlay of the tactical screen: the info lines, craft squares, command bar,
 * right-hand buttons, target window and the list of things under the mouse. Positions are written
 * for a 640 by 480 screen and scaled to the client area when drawn. tacops_draw_map_panel is the
 * frame's entry point and fixes the drawing order, with the mouse list last so that it lies on
 * top. The parts share the state in tacops, the open panel page and the selected slot and object.
 * Most of it only reads that state, but drawing the target window also drops a selected object
 * that is no longer in the displayed region.
 */
#include "mission/tacops/tacops_panels.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ai/waypoints/waypoint_record.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_state.h"
#include "display/seams.h"
#include "display/pages/target_view_panel.h"
#include "engine/gfx/gfx.h"
#include "display/targeting/radar_contacts.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/pte_records.h"
#include "scene/terrain/pte_state.h"
#include "menus/menu_panel.h"
#include "menus/zones/hot_zones.h"
#include "menus/zones/zone_tables.h"
#include "mission/tacops/tacops_input.h"
#include "mission/tacops/tacops_state.h"
#include "mission/tacops/tacops_units.h"
#include "mission/tacops/tacops_view.h"
#include "motion/collision.h"
#include "player/craft_ops/bay_common.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "shell/fatal_error.h"
#include "shell/input/key_queue.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

constexpr int kFontSmall = 0, kFontLabel = 2;
// Limits contact lines only; zones, scenes and waypoints in the same list are not counted.
constexpr int kUnitLinesShown = 26;
constexpr uint32_t kGreen = 0xFF00FF00u, kGrey = 0xFF606060u;

// Falls back to the design size while the client size is zero or negative, which makes vx and vy
// return their input unchanged.
int width() { return client_width > 0 ? client_width : 640; }
int height() { return client_height > 0 ? client_height : 480; }
// Multiplies before dividing so that the integer division keeps its precision: 572 on a 1280 wide
// client gives 1144, while 572 / 640 taken first would give 0.
int vx(int v) { return v * width() / 640; }
int vy(int v) { return v * height() / 480; }

int hud_colour() { return 10; }

// One switch for the info lines, the craft squares and the right-hand buttons, so they appear or
// vanish together.
bool info_panel_shown() { return true; }

void text_line(const std::string& s, int y, int palette) {
    g2d_text(s.c_str(), vx(640 - 8), vy(y), 5, kFontSmall, tacops_palette(palette), 0, true, false);
}

// Seats of a shuttle (20) or a ground vehicle (4) whose holder stands in the
// craft's compartment (craft slot + 58); a fighter's assigned pilot and co-pilot.
int people_aboard(int slot) {
    const player_state* ps = g_player_state;
    if (!ps) return 0;
    using namespace bay_ops;
    int n = 0;
    // Fighter slots 1 to 16 map to pilot records 0 to 15, and each comparison adds 0 or 1, so the
    // result is at most 2.
    if (slot >= 1 && slot <= 16) {
        n += ps->find_fc_pilot(slot - 1) != kNone;
        n += ps->find_fc_copilot(slot - 1) != kNone;
        return n;
    }
    // Any slot that gets this far and is not a shuttle is treated as a ground vehicle, so the
    // caller must keep slot within 1 to 48. Slot 17 becomes bay 0 of the shuttles and slot 33 bay
    // 0 of the vehicles.
    const bool shuttle = slot >= 17 && slot <= 32;
    const int bay = shuttle ? slot - 17 : slot - 33;
    for (int seat = 0; seat < (shuttle ? 20 : 4); ++seat) {
        const int holder = shuttle ? ps->nth_on_sc(bay, seat) : ps->nth_on_oc(bay, seat);
        if (holder == kNone) continue;
        // Holding a seat is not enough: the person must also be in the compartment. For shuttle
        // slot 17 that is room 75, so an assigned passenger who is elsewhere is not counted.
        if (const PERSON_CLASS* p = ps->crew_member(holder)) n += in_room(*p, static_cast<int16_t>(slot + 58));
    }
    return n;
}

// The order number is the index into the table, so entries must keep their places. A number
// outside 0 to 9 gives the default key instead of reading past the table.
const char* standing_order_key(int order) {
    static const char* const keys[] = {"HUD_STRIKE", "HUD_INTERCEPT", "HUD_PATROL", "HUD_SAD",
                                       "HUD_SEAD",   "HUD_ESCORT",    "HUD_CAP",    "HUD_INTERCEPT2",
                                       "HUD_SAD2",   "HUD_ESCORT2"};
    return order >= 0 && order < 10 ? keys[order] : "HUD_DEF";
}

// The first page bit found decides: 0x10000 accepts any open page, 0x20000 only page 1 and 0x40000
// only page 2. A row with none of them matches here, and the caller still requires an open page.
bool row_page_matches(const cockpit_zone& z) {
    const uint32_t mask = static_cast<uint32_t>(z.mask);
    if (mask & 0x10000) return tacops_panel_page != 0;
    if (mask & 0x20000) return tacops_panel_page == 1;
    if (mask & 0x40000) return tacops_panel_page == 2;
    return true;
}

// Gives the text of one command bar row. The row is the position in the zone table, while z.id is
// the action whose permission is asked, so reordering the table means reordering these cases. Sets
// gated when the action is not allowed, which changes only the label's colour. Returning a string
// copies the local buffers before they go out of scope.
std::string bar_label(int row, const cockpit_zone& z, bool* gated) {
    *gated = false;
    const int slot = tacops_selected_slot;
    char sign[32] = "";
    char text[64] = "";
    switch (row) {
        case 0: return "MENU";
        case 1: {
            // The player counts as away from a displayed surface when there is no local player, no
            // craft, or the craft is in another region. Only then does the button offer space
            // instead of the bridge or the exit.
            const bool away = tacops_on_surface() && (!local_player || !player_craft || player_craft->region != tacops_region);
            if (away) return msgtree_lookup("TACOPS_SPACE");
            return msgtree_lookup(player_craft && player_craft->craft_slot == 0 ? "TACOPS_BRIDGE" : "TACOPS_EXIT");
        }
        case 2: *gated = !tacops_order_allowed(z.id); return "WAYPOINT";
        case 3: return "WAYPOINT";
        // sign starts empty because tacops_callsign writes nothing for an index outside 0 to 64;
        // the row then stays blank.
        case 4: tacops_callsign(slot, sign); return sign;
        case 5:
            if (slot >= 1 && slot <= 16 && g_player_state)
                return msgtree_lookup(standing_order_key(g_player_state->fc[slot - 1].mission));
            // The carrier, shuttles and vehicles have no standing order to show here. Every other
            // case, including a fighter without a player state, leaves the row blank.
            if (slot == 0 || (slot >= 17 && slot <= 48)) return "NONE";
            return "";
        case 6:
            if (slot < 1 || slot > 48) return "";
            std::snprintf(text, sizeof text, "%d", people_aboard(slot));
            return text;
        case 7: {
            // The selected waypoint counts from 0 and is negative when there is none, so index 0
            // is shown as 1.
            const int s = waypoint_selected(slot);
            if (s < 0) return "NONE";
            std::snprintf(text, sizeof text, "%d", s + 1);
            return text;
        }
        case 8: *gated = !tacops_order_allowed(z.id); return "ADD";
        case 9: *gated = !tacops_order_allowed(z.id); return "DEL";
        case 10: *gated = !tacops_order_allowed(z.id); return "SETPOS";
        case 11: *gated = !tacops_order_allowed(z.id); return "TARGET";
        case 12: return waypoint_label(slot);
        default: return "";
    }
}

// Walks the zone table up to the entry with id 0 and draws the zones that have mask bit 1 and a
// label below. Other ids are skipped, so a new button needs its own case here.
void right_column() {
    const cockpit_zone* rows = zone_table(kZonesTactical);
    const bool carrier_out = player_ships[0].flight_state != 0;
    for (int i = 0; rows[i].id != 0; ++i) {
        const cockpit_zone& z = rows[i];
        if (!(z.mask & 1)) continue;
        const char* key = nullptr;
        switch (z.id) {
            case 15: key = "TACOPS_FIGHTERS"; break;
            case 16: key = "TACOPS_SHUTTLES"; break;
            case 17: key = "TACOPS_VEHICLES"; break;
            case 18: key = "TACOPS_PROBES"; break;
            case 31: key = "TACOPS_COMMAND"; break;
            case 131: key = "TACOPS_PRIORITY"; break;
            case 132: key = "TACOPS_ZOOM"; break;
            case 135: key = "TACOPS_OPTIONS"; break;
            case 154: key = "HUD_COMMLINK"; break;
            default: continue;
        }
        // The craft, probe and command buttons are left out while the carrier's flight state is 0;
        // priority, zoom, options and the comm link stay.
        if (((z.id >= 15 && z.id <= 18) || z.id == 31) && !carrier_out) continue;
        bool empty = false;
        if (local_player && z.id >= 15 && z.id <= 17) {
            const int counts[3] = {zone_fighter_count(), zone_shuttle_count(), zone_vehicle_count()};
            // An empty group only turns the frame grey; the button is still drawn with its normal
            // label. Ids 15 to 17 index the three counts, and the probes button, 18, is not
            // tested.
            empty = counts[z.id - 15] == 0;
        }
        const int l = vx(z.left), t = vy(z.top), r = vx(z.right), b = vy(z.top + z.height);
        g2d_line_argb(l, t, r, t, empty ? kGrey : kGreen, true);
        g2d_line_argb(r, t, r, b, empty ? kGrey : kGreen, true);
        g2d_line_argb(l, b, r, b, empty ? kGrey : kGreen, true);
        g2d_line_argb(l, t, l, b, empty ? kGrey : kGreen, true);
        // The fill stays one pixel inside the frame so that it does not paint over the lines just
        // drawn.
        g2d_fill_box(l + 1, t + 1, r - 1, b - 1, tacops_palette(20, 0xB4), true);
        g2d_text(msgtree_lookup(key), (l + r) / 2, (t + b) / 2, 9, kFontLabel, tacops_palette(10), 0, true, false);
    }
}

void info_text() {
    // Lines are stacked upwards from the bottom, 12 units apart: coordinates at 456, location 444,
    // time 432, date 420, link text 408 and tracking 396.
    int y = 456;
    const auto next = [&](const std::string& s, int palette) {
        // An empty line draws nothing but still uses up its row, so the other lines do not jump
        // when the mouse leaves the map.
        if (!s.empty()) text_line(s, y, palette);
        y -= 12;
    };
    next(tacops_mouse_coordinates_line(), hud_colour());
    std::string location = "LOCATION:";
    planet_def* planet = pte_state.current_planet;
    if (tacops_on_surface()) {
        location += tacops_region->name;
        // The planet map shows the region name alone; the closer views add the region, zone and
        // scene names found at the camera position.
        if (planet && tacops.view_mode != kTacopsPlanetMap) {
            location += std::string("/") + pte_region_name_at(tacops.camera, '-', planet) + "/" +
                        pte_mzone_name_at(tacops.camera, planet) + "/" + pte_scene_name_at(tacops.camera, planet);
        }
    } else {
        location += tacops_region ? hud_trim_name(tacops_region->name) : "";
    }
    next(location, hud_colour());
    char when[64] = "";
    format_game_datetime(when, sizeof when);
    // The date and time text is split by position: characters 0 to 9 become the date row and those
    // from 11 on the time row. The length test matters because substr throws when its start lies
    // beyond the end; a shorter text is used whole.
    std::string time_line = std::string(when).size() > 11 ? std::string(when).substr(11) : std::string(when);
    if (tacops_on_surface()) {
        // The local time under the mouse (the planet map shows x at half scale).
        vec3d at = tacops.mouse.world_point;
        if (tacops.view_mode == kTacopsPlanetMap) at.x *= 2.0;
        char local[64] = "";
        pte_local_time_text(tacops_region, local, sizeof local, at.x, at.y);
        time_line += std::string("( ") + local + " )";
    }
    const std::string stamp = when;
    next(time_line, hud_colour());
    next(stamp.substr(0, 10), hud_colour());
    next(tacops.link_text, hud_colour());
    if (tacops.tracked) {
        const char* label = dyn_label(tacops.tracked);
        std::string line = std::string(msgtree_lookup("TACOPS_TRACKING")) + ":" + (label ? label : "");
        if (!local_player && (tacops.tracked->flags & kDynFull)) line += " 0 dps";
        next(line, 15);
    }
}

// The carrier's craft as small numbered squares, each group while its
// right-hand button has it shown.
void status_squares() {
    if (!player_craft || !g_player_state || g_player_state->career != 0 || player_ships[0].flight_state == 0)
        return;
    const uint8_t shown = hud_switches(player_craft).display_interference;
    // One row of squares. bit is tested against the player craft's display switches, y is in
    // design units, and first_slot is the craft slot of the first square. A first_slot of -1 marks
    // the probes, which are not craft slots and take their colour from the probe's state.
    struct Group {
        uint8_t bit;
        int y, count, first_slot;
    } const groups[] = {{8, 370, 10, -1},
                        {4, 356, zone_vehicle_count(), 33},
                        {2, 342, zone_shuttle_count(), 17},
                        {1, 328, zone_fighter_count(), 1}};
    for (const Group& g : groups) {
        if (!(shown & g.bit)) continue;
        // Squares run from right to left, 10 units apart, so the sixteenth starts at 422. The cap
        // of 16 also keeps a row within its own block of slots: fighters 1 to 16, shuttles 17 to
        // 32, vehicles 33 to 48.
        for (int i = 0; i < g.count && i < 16; ++i) {
            uint32_t colour = 0;
            if (g.first_slot > 0) {
                // The colour function is an optional hook; without it every craft square uses
                // palette entry 10.
                const auto slot_colour = display_seams().craft_slot_colour;
                colour = slot_colour ? slot_colour(g.first_slot + i) : tacops_palette(10);
            } else {
                colour = tacops_palette(tacops_probe_square_palette(player_ships[kSlotCarrier].probes[i]));
            }
            const int x = vx(572 - 10 * i), y = vy(g.y);
            // Replaces whatever alpha the colour came with by 0xC0, so all squares are equally
            // see-through.
            g2d_fill_box(x, y, x + vx(8), y + vy(8), (colour & 0xFFFFFFu) | 0xC0000000u, true);
            char number[8];
            std::snprintf(number, sizeof number, "%d", i + 1);
            g2d_text(number, x + vx(4), y + vy(4), 9, kFontLabel, tacops_palette(0), 0, true, false);
        }
    }
}

}  // namespace

// Shuttles, vehicles and teams are numbered from 1 within their block, so 17 gives SC1, 33 gives
// OC1 and 64 gives TEAM16, while fighters keep their index and 2 gives FC2. An index outside 0 to
// 64 leaves the buffer untouched, so the caller must set it to an empty string first. The buffer
// must hold at least 10 characters, the longest name with its terminator.
void tacops_callsign(int index, char* out) {
    if (index == 0)
        std::strcpy(out, "CC");
    else if (index == 1)
        std::strcpy(out, "MIRREL 00");
    else if (index >= 2 && index <= 16)
        std::sprintf(out, "FC%d", index);
    else if (index >= 17 && index <= 32)
        std::sprintf(out, "SC%d", index - 16);
    else if (index >= 33 && index <= 48)
        std::sprintf(out, "OC%d", index - 32);
    else if (index >= 49 && index <= 64)
        std::sprintf(out, "TEAM%d", index - 48);
}

// States 0 and 1 are settled before the object is looked at. Any other state gives 14 while the
// probe has a next hop other than itself, and 15 when it has none or no object.
int tacops_probe_square_palette(const probe_slot& p) {
    if (p.state == 0) return 4;
    if (p.state == 1) return 10;
    // The stored next hop: working the route out again here would halt or
    // re-route the probe from a drawing.
    if (p.object && p.object->next_hop() && p.object->next_hop() != p.object) return 14;
    return 15;
}

// Builds one row of the mouse list as tab-separated columns, which only line up between rows if
// each row emits the same tabs.
std::string tacops_unit_columns(const dynamic* d) {
    std::string s;
    // A null text still adds its tab, so a missing name leaves an empty column instead of shifting
    // the later ones.
    const auto column = [&](const char* c) { (s += c ? c : "") += '\t'; };
    column(race_code(d->race));
    column(caste_code(d->caste));
    column(dyn_full_label(d));
    column(d->ai_order_name());
    // A unit that targets itself is shown as having no target.
    column(d->target && d->target != d ? dyn_full_label(d->target) : "");
    char values[64];
    // Types with this bit get blanks for shield, hull and integrity. The three tabs match the
    // three in the other format, so a range added afterwards stays in the same column.
    if (dyn_type_code(d) & 0x1000000)
        std::snprintf(values, sizeof values, "\t\t\t");
    else
        std::snprintf(values, sizeof values, "\tSHE:%d\tHUL:%d\tINT:%d", d->shields, d->hull, int(d->integrity));
    s += values;
    // The range is a plain difference of positions, so it is added only for a unit in the player
    // craft's own region, and only on a multiplayer client.
    if (mp_client && player_craft && d->region == player_craft->region) {
        const vec3d a = d->position, b = player_craft->position;
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        char range[64];
        hud_format_range(range, sizeof range, nullptr, std::sqrt(dx * dx + dy * dy + dz * dz));
        s += std::string("\tRNG:") + range;
    }
    return s;
}

std::string tacops_mouse_coordinates_line() {
    if (!tacops_on_surface()) return "";
    const vec3d p = tacops.mouse.world_point;
    // Off the surface or outside the map the result is empty, and the info panel then leaves that
    // row blank.
    if (!tacops_inside_planet_map(p.x, p.y, tacops.view_mode == kTacopsPlanetMap)) return "";
    char text[96];
    if (tacops.mzone_valid && tacops.view_mode != kTacopsPlanetMap) {
        // World x grows to the north and y to the east, so the zone's own X is measured from its
        // west edge and its Y downwards from its north edge. With the west edge at 1000, a point
        // at y 1250 reads X 250.
        std::snprintf(text, sizeof text, "MZ X: %.0f m,Y: %.0f m", p.y - tacops.mzone_west, tacops.mzone_north - p.x);
        return text;
    }
    // Metres become whole kilometres, and the sign of x is turned so that positive means south. An
    // x of 5000 gives -5 and prints 00000005 with the north label; -5000 prints the same number
    // with the south label. Anything within one kilometre of zero truncates to 0 and reads as
    // north or west.
    const double n = p.x * -0.001, e = p.y * 0.001;
    char north[48], east[48];
    if (n < 1)
        std::snprintf(north, sizeof north, "%08d %s ", static_cast<int>(-n), msgtree_lookup("HUD_L_NORTH"));
    else
        std::snprintf(north, sizeof north, "%08d %s ", static_cast<int>(n), msgtree_lookup("HUD_L_SOUTH"));
    if (e < 1)
        std::snprintf(east, sizeof east, "%08d %s ", static_cast<int>(-e), msgtree_lookup("HUD_L_WEST"));
    else
        std::snprintf(east, sizeof east, "%08d %s ", static_cast<int>(e), msgtree_lookup("HUD_L_EAST"));
    return std::string(north) + east;
}

void tacops_draw_order_buttons() {
    const cockpit_zone* rows = zone_table(kZonesTactical);
    // Row 0, the menu button, is drawn even with the panel closed; the others need an open page
    // that their mask accepts. Both loops use this one test so that frames and labels agree.
    const auto shown = [&](int row) { return row == 0 || (tacops_panel_page != 0 && row_page_matches(rows[row])); };
    for (int row = 0; row <= 12; ++row) {
        if (!shown(row)) continue;
        const cockpit_zone& z = rows[row];
        const int l = vx(z.left), t = vy(z.top), r = vx(z.right), b = vy(z.top + z.height);
        g2d_line_argb(l, t, r, t, kGreen, true);
        g2d_line_argb(r, t, r, b, kGreen, true);
        g2d_line_argb(l, b, r, b, kGreen, true);
        g2d_line_argb(l, t, l, b, kGreen, true);
    }
    for (int row = 0; row <= 12; ++row) {
        if (!shown(row)) continue;
        const cockpit_zone& z = rows[row];
        const int l = vx(z.left), t = vy(z.top), r = vx(z.right), b = vy(z.top + z.height);
        g2d_fill_box(l + 1, t + 1, r - 1, b - 1, tacops_palette(20, 0xB4), true);
        bool gated = false;
        const std::string label = bar_label(row, z, &gated);
        if (!label.empty())
            g2d_text(label.c_str(), (l + r) / 2, (t + b) / 2, 9, kFontLabel, tacops_palette(gated ? 79 : 10), 0,
                     true, false);
    }
}

// Returns design units, not pixels, so callers must scale the result with vx and vy. An open panel
// pushes the window 62 units to the right: left and right go from 1 and 195 to 63 and 257.
void tacops_target_view_rect(int* left, int* right, int* top, int* bottom) {
    const int a = tacops_panel_page != 0 ? 62 : 0;
    *left = a + 1;
    *right = a + 195;
    *top = 480 - 140;
    *bottom = 480 - 17;
}

// Scales the same rectangle as the drawing does, edges included, so the tested area follows the
// window when the panel opens or the client size changes.
bool tacops_mouse_in_target_view() {
    if (!(tacops_display_flags & kShowTargetView)) return false;
    int l, r, t, b;
    tacops_target_view_rect(&l, &r, &t, &b);
    const int x = tacops.mouse.x, y = tacops.mouse.y;
    return x >= vx(l) && x <= vx(r) && y >= vy(t) && y <= vy(b);
}

void tacops_draw_target_view() {
    if (!(tacops_display_flags & kShowTargetView)) return;
    int l, r, t, b;
    tacops_target_view_rect(&l, &r, &t, &b);
    // The caller's clip is kept here and put back at the end, since this function and the object
    // view set their own.
    const g2d_clip_t saved = g2d_clip;
    g2d_set_clip(0, 0, width() - 1, height() - 1);
    l = vx(l), r = vx(r), t = vy(t), b = vy(b);
    g2d_fill_box(l, t, r, b, 0xB0181864u, true);
    const uint32_t amber = 0xFFFFC000u;
    g2d_line_argb(l, t, r, t, amber, true);
    g2d_line_argb(r, t, r, b + 1, amber, true);
    g2d_line_argb(l, b, r, b, amber, true);
    g2d_line_argb(l, t, l, b, amber, true);
    // This changes the shared selection, not just the picture: an object that left the displayed
    // region is deselected for all users of tacops_object.
    if (tacops_object && tacops_object->region != tacops_region) tacops_object = nullptr;
    // An object without a group stays selected but is shown as no target.
    dynamic* shown = tacops_object && tacops_object->group ? tacops_object : nullptr;
    if (shown && g_gfx) {
        // The object seen from the window's own angles, at twice its radius
        // (a body or hazard from 200 km) times the window's distance factor.
        const bool body = dyn_is_body_or_hazard(shown);
        const double distance = (body ? 200000.0 : shown->radius) * tacops.target_distance * 2.0;
        vec3d right, up, forward;
        tacops_view_axes(tacops.target_heading, tacops.target_pitch, tacops.target_roll, &right, &up, &forward);
        target_view_request q;
        // The view is one pixel smaller on each side so that it leaves the amber frame visible.
        q.left = l + 1, q.right = r - 1, q.top = t + 1, q.bottom = b - 1;
        const vec3d rows[3] = {right, up, forward};
        for (int i = 0; i < 3; ++i) {
            // The axes fill the matrix row by row: right in 0 to 2, up in 3 to 5, forward in 6 to
            // 8.
            q.camera.axes.m[3 * i + 0] = static_cast<float>(rows[i].x);
            q.camera.axes.m[3 * i + 1] = static_cast<float>(rows[i].y);
            q.camera.axes.m[3 * i + 2] = static_cast<float>(rows[i].z);
        }
        // The camera is moved back from the object along its own forward axis, which keeps the
        // object in the middle of the view at any angle.
        q.camera.origin = {shown->position.x - forward.x * distance, shown->position.y - forward.y * distance,
                           shown->position.z - forward.z * distance};
        q.object = shown;
        q.wide = body;
        // Drawn straight onto the screen, not into a cockpit display's texture.
        const int host = hud_draw_context;
        // The draw context is global, so it must be restored right after the call or later drawing
        // would go to the wrong host.
        hud_draw_context = kHudHostAlternate;
        target_view_panel(q);
        hud_draw_context = host;
        g2d_set_clip(0, 0, width() - 1, height() - 1);
    }
    if (!shown)
        g2d_text(msgtree_lookup("HUD_NO_TARGET"), (l + r) / 2, (t + b) / 2, 9, 1, tacops_palette(4), 0, true, false);
    g2d_set_clip(saved.left, saved.top, saved.right, saved.bottom);
}

// Builds the text for everything under the mouse, in pick-list order. tacops_pick runs first; its
// result ends the function early when nothing is hit, and its hit count decides where the zoom
// hint goes.
std::vector<std::string> tacops_unit_list_lines() {
    std::vector<std::string> lines;
    int hits = 0;
    if (tacops_pick(nullptr, nullptr, &hits) < 0) return lines;
    // With several hits the zoom hint is a line of its own at the top; with a single contact it is
    // put in front of that contact's text further down.
    if (hits > 1) lines.push_back(msgtree_lookup("TACOPS_ZOOM_TO"));
    int units = 0;
    bool more_added = false;
    for (int i = 0; i < tacops.pick_count; ++i) {
        const tacops_marker& e = tacops.picks[i];
        if (!e.hit) continue;
        char text[256] = "";
        switch (e.kind) {
            case kMarkContact: {
                if (more_added) continue;
                // The 27th contact adds the one "more" line and later contacts are skipped. The
                // loop goes on all the same, so zones, scenes and waypoints after them are still
                // listed.
                if (++units > kUnitLinesShown) {
                    lines.push_back(msgtree_lookup("TACOPS_MORE_NOT_SHOWN"));
                    more_added = true;
                    continue;
                }
                // The marker's index is checked against the radar table before use; outside it the
                // line gets colour 0 and an empty label.
                const object_head* o = e.a >= 0 && e.a < kRadarCapacity ? radar_contacts[e.a].object : nullptr;
                std::string line = "\33c";
                // The escape prefix carries a single digit, so only the last digit of the
                // contact's colour is kept: 14 becomes 4.
                line += static_cast<char>('0' + (o ? radar_contacts[e.a].colour % 10 : 0));
                if (hits == 1) line += std::string(msgtree_lookup("TACOPS_ZOOM_TO")) + " ";
                const dynamic* d = static_cast<const dynamic*>(o);
                // Only full dynamics have the data for the unit columns; others get just their
                // label after two tabs, which leaves the race and caste columns empty.
                if (d && (o->flags & kDynFull)) line += tacops_unit_columns(d);
                else {
                    const char* label = d ? dyn_label(d) : "";
                    std::snprintf(text, sizeof text, "\t\t%s", label ? label : "");
                    line += text;
                }
                lines.push_back(line);
                break;
            }
            case kMarkMzone: {
                const mzone_record* z = tacops_mzone_by_index(e.a);
                std::snprintf(text, sizeof text, "\t\tMZONE: %s", z ? z->name : "???");
                std::string s = text;
                // The cast to unsigned char is needed because toupper is undefined for negative
                // values, which plain char can give for letters beyond ASCII.
                for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                lines.push_back(s);
                break;
            }
            case kMarkScene:
                std::snprintf(text, sizeof text, "\t\tSCENE: %d", e.a);
                lines.push_back(text);
                break;
            case kMarkWaypointPoint:
            case kMarkWaypointTarget: {
                char sign[32] = "";
                tacops_callsign(e.a, sign);
                // Waypoints count from 0 inside and from 1 on screen, as in the command bar.
                std::snprintf(text, sizeof text, "%s\tWaypoint %d:\t%s", sign, e.b + 1, waypoint_code_text(e.a, e.b));
                lines.push_back(text);
                break;
            }
            default: break;
        }
    }
    return lines;
}

void tacops_draw_unit_list() {
    const std::vector<std::string> lines = tacops_unit_list_lines();
    if (lines.empty()) return;
    // The panel is built anew for each drawing and freed on return. The nothrow form yields null
    // instead of throwing, which is what lets the check below report the failure.
    std::unique_ptr<menu_panel> panel(new (std::nothrow) menu_panel(kMenuStyleGame));
    if (!panel) fatal_out_of_memory("Tacops", __LINE__);
    for (const std::string& l : lines) panel->add_item(2, l.c_str(), 0, false);
    // Layout places the filled panel at the mouse, so it has to follow the last add_item and come
    // before draw.
    panel->layout(tacops.mouse.x, tacops.mouse.y, height() - 1);
    panel->draw();
}

// Returns whether the hot zones were updated in this frame, which tells the caller if they could
// take a press.
bool tacops_draw_map_panel() {
    g2d_set_clip(0, 0, width() - 1, height() - 1);
    crew_messages_draw(0, width() - 1, 0, vy(12));
    if (info_panel_shown()) {
        info_text();
        status_squares();
    }
    // The zones are left alone while either of the first two mouse buttons is down or an order
    // waits for its click on the map, so a drag or an order's target is not taken by a button it
    // passes over.
    const bool zones_take_presses = !(tacops.mouse.buttons & 3) && tacops_click_mode == kTacopsNoOrder;
    if (zones_take_presses) hot_zones_update();
    if (tacops_region) {
        tacops_draw_order_buttons();
        if (info_panel_shown()) right_column();
    }
    tacops_draw_target_view();
    // The list appears only while the mouse is idle over the map. An open menu, a held button, a
    // drag, a pending order or the target window under the mouse each suppress it.
    const bool quiet = !menu_root && !key_down(42) && !(tacops.mouse.buttons & 3) && !tacops.mouse.left_drag &&
                       !tacops.mouse.right_drag && tacops_click_mode == kTacopsNoOrder && !tacops_mouse_in_target_view();
    if (quiet) tacops_draw_unit_list();
    return zones_take_presses;
}
