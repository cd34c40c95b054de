/*
 * Works out the lamp column beside the scope and the aiming markers for the craft's guns. Both are
 * built as plain records in arrays supplied by the caller, with the count returned.
 * draw_scope_lamps turns the lamp records into textured cells, while the lead markers are left to
 * the caller to place. Each array's size constant is a limit the filling code has to respect.
 */
#include "display/pages/centre_marks.h"

#include "display/hud/instruments/hud_craft.h"

#include "display/hud/hud_conventions.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "motion/intercept.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

constexpr uint32_t kBeamWeapon = 0x20000;

// The on-foot page lamp's cell by centre page 0-5: u0, v0.
constexpr int kPageCells[6][2] = {{162, 136}, {130, 136}, {98, 136}, {194, 136}, {130, 148}, {98, 148}};

}  // namespace

// Must stay the same transform as the centre display's view_point, or the lead markers would drift
// from the target's box.
vec3d view_point_of(const vec3d& world, const placement& view) {
    vec3d p;
    vec3d_rotate(&p, vec3d_sub(world, views().render_origin), view.axes);
    return vec3d_add(p, view.origin);
}

int scope_lamp_column(const player_ship& craft, bool blink_off, scope_lamp out[kScopeLampsMax]) {
    // The frame's attack counters, in the order the cockpit's STATUS1 lamps take them.
    const bool alert_a = hud_alert_count(craft, 0) != 0, alert_b = hud_alert_count(craft, 1) != 0,
               alert_c = hud_alert_count(craft, 2) != 0;
    int n = 0;
    out[n++] = {2, 29, 116, 128, 13, 1, craft.target_lock != 0 && !blink_off};
    // The column is filled from the bottom up and takes the alerts in reverse, so counter 0 ends
    // up highest of the three.
    out[n++] = {194, 221, 104, 116, 25, 14, alert_c};
    out[n++] = {162, 189, 104, 116, 37, 26, alert_b};
    out[n++] = {130, 157, 104, 116, 49, 38, alert_a};
    const int page = int8_t(craft.trs_page);
    // The page is checked before it indexes kPageCells; outside 0-5 there is no fifth lamp.
    if (craft.is_on_foot && page >= 0 && page <= 5) {
        const int u = kPageCells[page][0], v = kPageCells[page][1];
        out[n++] = {u, u + 27, v, v + 12, 61, 50, true};
    }
    return n;
}

void draw_scope_lamps(const player_ship& craft, int left, int bottom) {
    scope_lamp lamps[kScopeLampsMax];
    const int n = scope_lamp_column(craft, hud_blink_off() != 0, lamps);
    bitmap* sheet = bitmap_icons(1);
    if (!sheet) return;
    for (int i = 0; i < n; ++i) {
        const scope_lamp& l = lamps[i];
        // Rows come before columns in this call, for the screen edges and the texture ranges
        // alike. Unlit lamps are drawn too, in another tint.
        g2d_draw_texture_uv(bottom - hud_sy(l.rise_top), bottom - hud_sy(l.rise_bottom), left + hud_sx(1),
                            left + hud_sx(28), sheet, float(l.v0), float(l.v1), float(l.u0), float(l.u1), 3,
                            l.lit ? kLampLit : kLampUnlit);
    }
}

int weapon_lead_markers(const player_ship& craft, const dynamic& target, const vec3d& craft_velocity,
                        const vec3d& target_velocity, const placement& view, lead_marker out[kLeadMarkersMax]) {
    const dynamic_class* c = craft.class_record;
    if (!c || c->gun_count <= 0 || !craft.gun_slots || !objdefs) return 0;
    const double craft_speed = vec3d_length(craft_velocity);
    // Moving backwards relative to its nose, the craft adds nothing to the shot.
    const bool forward = vec3d_dot(craft_velocity, craft.placement.axes.column(0)) >= 0;
    bool beam = false;
    int n = 0;
    // Stops at 15 shot markers so that the beam marker always has a free entry.
    for (int j = 0; j < c->gun_count && n < kLeadMarkersMax - 1; ++j) {
        const int s = craft.gun_slots[j].shot_class;
        if (s <= 0 || s >= objdefs_count) continue;
        const dynamic_class& w = objdefs[s];
        if (w.flags & kBeamWeapon) {
            beam = true;
            continue;
        }
        const float speed = float(w.top_speed + (forward ? craft_speed : 0.0));
        vec3d aim;
        float time = 0;
        // No meeting point means no marker for this gun.
        if (!intercept_point(&aim, &time, target.position, target_velocity, craft.position, speed)) continue;
        // The meeting time is scaled by 1000 to match lifetime: a time of 2.5 against a lifetime
        // of 2000 gives 2500, so the colour is 4.
        out[n++] = {view_point_of(aim, view), w.lifetime < time * 1000.0f ? 4 : 2};
    }
    if (beam) {
        // The distance from the eye to the target, less both radii, against
        // the class's beam range.
        const double reach = vec3d_length(view_point_of(target.position, view)) - craft.radius - target.radius;
        // Already in view coordinates, so it is not transformed. The target affects only its
        // colour, and several beam guns still share this one marker.
        out[n++] = {vec3d{0, 0, 2.0f * craft.radius}, reach < c->weapon_range ? 4 : 2};
    }
    return n;
}
