/*
 * Draws the contacts and waypoint routes of the viewed region and records what was drawn as
 * clickable entries in tacops.picks. Each item's world position is projected first, and one that
 * fails to project gets no symbol and no pick entry. Contacts pass through a visibility rule on
 * planetary maps, while routes are drawn in two passes, lines and stalks before symbols. View
 * mode, selection, display flags and order mode are read from the shared map and menu state.
 */
#include "mission/tacops/tacops_units.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/waypoints/waypoint_record.h"
#include "display/hud/hud_conventions.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_marker.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "mission/tacops/tacops_panels.h"
#include "mission/tacops/tacops_state.h"
#include "mission/tacops/tacops_view.h"
#include "motion/surface_query.h"
#include "shell/game_clocks.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

constexpr uint32_t kEvacuationFlag = 0x8000000;
constexpr uint32_t kLabelBox = 0x3F3F3F;

// Scales a size meant for a window 640 wide, dropping fractions: 5 becomes 15 at 1920 and 7 at
// 1000. A width of zero or less counts as 640.
int scaled(int v) { return v * (client_width > 0 ? client_width : 640) / 640; }

// Route colours by craft slot.
int route_palette(int slot) {
    // The selection is tested first, so a selected slot 0 gets 15 and not 7. Slots 49 and up fall
    // through to 4.
    if (slot == tacops_selected_slot) return 15;
    if (slot == 0) return 7;
    if (slot <= 16) return 10;
    if (slot <= 32) return 14;
    if (slot <= 48) return 9;
    return 4;
}

// A target waypoint follows its object to its position at the present clock; one without an object
// falls back to its stored point.
vec3d waypoint_point(const waypoint_record& rec, int i) {
    if (rec.kind[i] == kWaypointKindTarget && rec.targets[i]) return rec.targets[i]->position_at(sim_clock);
    return rec.points[i];
}

bool is_full_dynamic(const object_head* o) { return o && (o->flags & kDynFull); }

}  // namespace

uint32_t tacops_palette(int index, int alpha) { return g2d_palette_argb(index & 0xff, alpha); }

void tacops_add_marker(int x, int y, int a, int b, int kind, const vec3d& world) {
    if (tacops.pick_count >= kTacopsPickCapacity) return;
    tacops_marker& m = tacops.picks[tacops.pick_count++];
    m = tacops_marker{x, y, a, b, kind, world, 0};
}

void tacops_put_pixel(int x, int y, int palette) {
    if (x < g2d_clip.left || x > g2d_clip.right || y < g2d_clip.top || y > g2d_clip.bottom) return;
    g2d_point(x, y, palette);
}

void tacops_draw_label(const char* text, const vec3d& point, int flags, int font, uint32_t colour, int max_chars) {
    int x = 0, y = 0;
    if (!tacops_project(point, &x, &y)) return;
    // Works on a copy, so the caller's text is never cut. Text past 255 characters is lost, a
    // max_chars of 0 leaves nothing and -1 sets no further limit.
    char cut[256];
    std::snprintf(cut, sizeof cut, "%s", text);
    if (max_chars >= 0 && max_chars < static_cast<int>(sizeof cut)) cut[max_chars] = 0;
    g2d_text(cut, x, y, flags, font, colour, kLabelBox, true, true);
}

// In the scene mode even a null passes. Elsewhere a unit needs a craft slot or crew index, the
// evacuation flag, or to be the selected object. The kDynFull test must precede the slot and crew
// reads, since lesser objects are passed in through the same pointer type.
bool tacops_unit_visible(const dynamic* d) {
    if (tacops.view_mode == kTacopsScene) return true;
    if (!d) return false;
    if (is_full_dynamic(d) && (d->craft_slot >= 0 || d->crew_index >= 0)) return true;
    if (d->flags & kEvacuationFlag) return true;
    return d == tacops_object;
}

void tacops_draw_units(bool planetary) {
    const int style = (tacops_display_flags & kShowLongLabels) ? 257 : 1;
    // The target cross starts at the mouse and may be moved onto a unit in the loop.
    int cross_x = tacops.mouse.x, cross_y = tacops.mouse.y;
    clip_full_screen();
    vec3d viewer{};
    if (player_craft) player_craft->display_position(viewer, sim_clock);
    for (int i = 0; i < radar_contact_count; ++i) {
        object_head* o = radar_contacts[i].object;
        if (!o) continue;
        // The cast is made for every contact, full or not, so fields beyond the object head may be
        // read only after is_full_dynamic.
        dynamic* d = static_cast<dynamic*>(o);
        vec3d at = is_full_dynamic(o) ? d->position_at(sim_clock) : o->position;
        if (tacops.view_mode == kTacopsPlanetMap) {
            // The planet map shows the player's craft alone, with x halved to match its scale.
            if (d != player_craft) continue;
            at.x *= 0.5;
        }
        int x = 0, y = 0;
        if (!tacops_project(at, &x, &y)) continue;
        const bool visible = planetary ? tacops_unit_visible(d) : true;
        const bool selected = d == tacops_object;
        const bool evacuating = (o->flags & kEvacuationFlag) != 0;
        if (evacuating) {
            g2d_text(" EVAC ", x, y - 1, 265, 2, tacops_palette(0), tacops_palette(15), true, false);
            if (selected) g2d_circle(x, y, 17, 15, 0xFF);
        } else if (selected) {
            g2d_circle(x, y, scaled(5), 15, 0xFF);
        }
        // With all labels on, each visible unit gets a call-out. With only kShowWorld, the
        // selected and evacuating units do, and with neither flag none does.
        const bool callout = (tacops_display_flags & kShowAllLabels) ? visible
                             : (tacops_display_flags & kShowWorld) ? (selected || evacuating)
                                                                   : false;
        if (callout) {
            hud_cals_set(o, viewer, tacops_world_to_camera(at), radar_contacts[i].colour, style, 0, 0, 0, true);
            // Snaps the cross to the unit called out; if there are several, the last one drawn
            // wins.
            if (!(tacops_display_flags & kShowAllLabels)) {
                cross_x = x;
                cross_y = y;
            }
        }
        if (visible) {
            // Stores the contact's index, not its pointer, so the entry has meaning only while
            // radar_contacts stays as it was in this pass.
            tacops_add_marker(x, y, i, 0, kMarkContact, at);
            tacops_put_pixel(x, y, radar_contacts[i].colour);
        }
    }
    if (tacops_click_mode == kTacopsPickTarget && tacops.view_mode != kTacopsPlanetMap) {
        g2d_line(cross_x - 25, cross_y - 25, cross_x + 25, cross_y + 25, 15, true);
        g2d_line(cross_x - 25, cross_y + 25, cross_x + 25, cross_y - 25, 15, true);
    }
}

// Fills b as the point straight above or below a, on the ground for a surface region and at the
// camera's height otherwise. The line, foot and label all depend on it.
void tacops_draw_stalk(tacops_stalk& s) {
    s.b = s.a;
    if (tacops_on_surface()) {
        const vec3d top{s.a.x, s.a.y, s.a.z + 1.0}, bottom{s.a.x, s.a.y, s.a.z - 1.0};
        s.b.z = surface_height_at(tacops_region, top, bottom, nullptr);
    } else {
        s.b.z = tacops.camera.z;
    }
    if (s.line) tacops_world_line(s.a, s.b, s.colour);
    if (s.foot) {
        // The foot is a square with a cross in it, twice foot_half wide: 8 gives a side of 16.
        const double h = s.foot_half;
        const vec3d b = s.b;
        const auto at = [&](double dx, double dy) { return vec3d{b.x + dx, b.y + dy, b.z}; };
        tacops_world_line(at(-h, h), at(h, h), s.colour);
        tacops_world_line(at(-h, -h), at(h, -h), s.colour);
        tacops_world_line(at(-h, h), at(-h, -h), s.colour);
        tacops_world_line(at(h, h), at(h, -h), s.colour);
        tacops_world_line(at(-h, 0), at(h, 0), s.colour);
        tacops_world_line(at(0, h), at(0, -h), s.colour);
    }
    if (s.height_label) {
        char text[32];
        // Turns metres into whole feet, cut toward zero: 30.48 prints 100. A point below the plane
        // gives a negative number.
        std::snprintf(text, sizeof text, "%d", static_cast<int>((s.a.z - s.b.z) / 0.3048));
        tacops_draw_label(text, {s.a.x, s.a.y, (s.a.z + s.b.z) / 2}, 265, 0, tacops_palette(10), -1);
    }
}

void tacops_draw_routes() {
    const bool surface = tacops_on_surface();
    const int dot = scaled(3);
    for (int slot = 0; slot < kWaypointRecords; ++slot) {
        const waypoint_record& rec = waypoint_table()[slot];
        const int colour = route_palette(slot);
        const bool editing = slot == tacops_selected_slot && tacops_click_mode == kTacopsSetPosition;
        int sx[kWaypointEntries], sy[kWaypointEntries];
        // Starts all false, so waypoints skipped for their region are skipped in the second pass
        // too, where their unset sx and sy must not be read.
        bool shown[kWaypointEntries] = {};
        bool previous_drawn = false;
        vec3d previous{};
        for (int i = 0; i < kWaypointEntries && rec.code[i] != kWaypointEmpty; ++i) {
            // A waypoint in another region breaks the line: with the second of three elsewhere,
            // the first and third are not joined.
            if (rec.region_at(i) != tacops_region) {
                previous_drawn = false;
                continue;
            }
            const vec3d p = waypoint_point(rec, i);
            if (surface) {
                // While a position is being set for the selected slot, its heights show even if
                // the flag hides them; the ranges below follow the same rule.
                tacops_stalk s{p, {}, tacops_palette(colour), true, editing || !(tacops_display_flags & kHideWaypointHeight),
                               8.0f, true};
                tacops_draw_stalk(s);
            }
            if (previous_drawn) {
                tacops_world_line(previous, p, tacops_palette(colour));
                if (!(tacops_display_flags & kHideRouteRange) || editing) {
                    const double dx = p.x - previous.x, dy = p.y - previous.y, dz = p.z - previous.z;
                    char text[64];
                    hud_format_range(text, sizeof text, nullptr, std::sqrt(dx * dx + dy * dy + dz * dz));
                    const vec3d mid{(p.x + previous.x) / 2, (p.y + previous.y) / 2, (p.z + previous.z) / 2};
                    tacops_draw_label(text, mid, 265, 0, tacops_palette(15), -1);
                }
            }
            previous = p;
            previous_drawn = true;
            shown[i] = tacops_project(p, &sx[i], &sy[i]);
        }
        // The second pass puts symbols and numbers over this route's lines. It uses the same end
        // test, so the entries match those of the first.
        bool first = true;
        for (int i = 0; i < kWaypointEntries && rec.code[i] != kWaypointEmpty; ++i) {
            if (!shown[i]) continue;
            const int x = sx[i], y = sy[i];
            const uint32_t argb = tacops_palette(colour);
            if (rec.kind[i] == kWaypointKindTarget)
                g2d_fill_circle(x, y, dot, colour, 0xFF);
            else
                g2d_fill_box(x - dot, y - dot, x + dot, y + dot, argb, true);
            // The slot and waypoint index go into a and b, which together identify the waypoint.
            tacops_add_marker(x, y, slot, i, rec.kind[i] == kWaypointKindTarget ? kMarkWaypointTarget
                                                                                : kMarkWaypointPoint,
                              waypoint_point(rec, i));
            char number[8];
            std::snprintf(number, sizeof number, "%d", i + 1);
            g2d_text(number, x, y, 9, 2, tacops_palette(0), 0, true, false);
            // Marks the waypoint after the last one reached: with last_reached at 1, index 2 is
            // bracketed, which is labelled 3.
            const bool bracket = i == rec.last_reached + 1;
            if (bracket) g2d_bracket_box(x - scaled(5), y - scaled(5), x + scaled(5), y + scaled(5), colour, true);
            // The call sign goes under the first waypoint shown, which need not be index 0, and
            // under the selected waypoint of the selected slot.
            if (first || (slot == tacops_selected_slot && i == rec.selected)) {
                // Starts empty because tacops_callsign leaves it unchanged for an index it does
                // not know.
                char sign[16] = "";
                tacops_callsign(slot, sign);
                // A bracket reaches 5 below the centre, so the sign drops from 7 to 9 at a width
                // of 640 to clear it.
                const int below = scaled(7) + (bracket ? scaled(2) : 0);
                g2d_text(sign, x, y + below, 8, 0, argb, 0, true, false);
            }
            first = false;
        }
    }
}
