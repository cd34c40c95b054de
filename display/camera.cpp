/*
 * Turns a chosen camera kind, angles and distance into the axes, eye offset and focus that a frame
 * is drawn with. The setup functions and the per-frame function do not call each other: they meet
 * in the shared view state, where setup leaves the subject, mode, angles and distance for
 * camera_frame_view to read. The static kind keeps the position that setup stored and turns to
 * face its target, while the moving kinds overwrite that position as they follow their subject.
 * camera_world_position works back from the finished frame, so it needs that frame's axes and
 * translation in place.
 */
#include "display/camera.h"

#include <algorithm>

#include "display/seams.h"
#include "scene/view_state.h"
#include "shell/game_clocks.h"
#include "world/model_tags.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

struct preset_angles {
    uint32_t yaw, pitch;
};
constexpr uint32_t kPresetPitch = 0xFC000000u;  // -5.625 degrees
// Angles are fractions of a full turn of 2^32: 0x60000000 is 135 degrees, 0x80000000 is 180 and
// 0xA0000000 is 225. The last preset's pitch, 0xC4000000, is -84.375 degrees.
constexpr preset_angles kPresets[5] = {
    {0x00100000u, kPresetPitch}, {0x60000000u, kPresetPitch}, {0xA0000000u, kPresetPitch},
    {0x80000000u, kPresetPitch}, {0u, 0xC4000000u},
};

// Directions shorter than this (the float 0x35000000) give no axes.
constexpr double kShortestDirection = 4.76837158203125e-7;
constexpr double kStrikeViewNearest = 100.0;  // metres: a ring smaller than this still gets a view

int scan_percent(dynamic* d) {
    if (!d) return 0;
    if (display_seams().scan_percent) return display_seams().scan_percent(d);
    return d->scan_progress == kScanFullyKnown ? 100 : 0;
}

vec3d position_now(dynamic* d) {
    vec3d p;
    d->display_position(p, sim_target);
    return p;
}

// Rotations do not commute, so changing the order of yaw, pitch and roll would change the view.
void turn_by_camera_angles(placement* p, const view_state& v) {
    matrix3_rotate_z(p, v.camera_yaw);
    matrix3_rotate_y(p, v.camera_pitch);
    matrix3_rotate_x(p, v.camera_roll);
}

void orbit(view_state& v, dynamic* s, bool world_axes) {
    if (world_axes) v.view_placement.axes = mat3{};
    turn_by_camera_angles(&v.view_placement, v);
    // The distance is counted in diameters of the subject, so large and small objects fill a
    // similar part of the view: radius 50 at distance 3 gives 300.
    v.eye_offset = vec3d_scale(v.view_placement.axes.column(0), 2.0f * s->radius * v.camera_distance);
    v.camera_fixed_position = position_now(s);
    v.view_focus = v.camera_fixed_position;
}

// The subject's partner for the tactical cameras: the player craft's radar
// target, or any other full object's next route hop.
dynamic* tactical_partner(dynamic* s) {
    if (s == player_craft) return player_craft->target;
    if (s->flags & kDynFull) return s->route_next_hop();
    return nullptr;
}

// Behind `from`, looking along the line to `to`; false when there is none.
bool tactical(view_state& v, dynamic* from, dynamic* to, dynamic* subject) {
    const vec3d at = position_now(from);
    vec3d d;
    vec3d_normalize(&d, vec3d_sub(to->position, at));
    // Leaves before the view state is touched, so the caller can still fall back to the plain
    // orbit.
    if (!d.is_beyond(float(kShortestDirection))) return false;
    basis_from_direction(&v.view_placement.axes, d);
    placement turn;
    matrix3_rotate_z(&turn, v.camera_yaw);
    // Adds 22.5 degrees to the pitch in its upper 16 bits, where overflow wraps round: the preset
    // 0xFC00 plus 0x1000 becomes 0x0C00, or 16.875 degrees.
    matrix3_rotate_y(&turn, ((v.camera_pitch >> 16) + 0x1000) << 16);
    matrix3_rotate_x(&turn, v.camera_roll);
    const mat3& m = v.view_placement.axes;
    vec3d local, turned, back;
    // The direction is taken into the view's own frame, turned there and brought back, so the
    // camera angles swing about the line between the two objects and not about the world axes.
    vec3d_unrotate(&local, d, m);
    vec3d_unrotate(&turned, local, turn.axes);
    vec3d_rotate(&back, turned, m);
    v.eye_offset = vec3d_scale(back, 2.0f * subject->radius * v.camera_distance);
    v.camera_fixed_position = at;
    v.view_focus = at;
    return true;
}

}  // namespace

void camera_set_mode(int kind) {
    view_state& v = views();
    if (kind != kCameraCycle) {
        v.camera_mode = kind;
        return;
    }
    const int m = v.camera_mode;
    const bool cycled = m == kCameraLocked || m == kCameraFloating || m == kCameraTactical || m == kCameraInverseTactical;
    if (v.view_slot != kViewExternal && cycled) return;
    switch (m) {
    case kCameraLocked: v.camera_mode = kCameraTactical; break;
    case kCameraFloating: v.camera_mode = kCameraInverseTactical; break;
    case kCameraTactical: v.camera_mode = kCameraFloating; break;
    default: v.camera_mode = kCameraLocked; break;
    }
}

void camera_set_view(int preset, int kind, float distance) {
    view_state& v = views();
    v.camera_external = true;
    v.camera_distance = distance;
    v.camera_subject = player_craft;
    if (preset >= 0 && preset <= 4) {
        v.camera_yaw = kPresets[preset].yaw;
        v.camera_pitch = kPresets[preset].pitch;
    } else if (preset == 5) {
        dynamic* target = player_craft ? player_craft->target : nullptr;
        v.camera_subject = scan_percent(target) > 99 ? target : player_craft;
        if (!v.camera_subject) return;
        v.camera_yaw = kPresets[0].yaw;
        v.camera_pitch = kPresetPitch;
        v.camera_roll = 0;
    } else if (preset == 6 && v.watched_region) {
        v.camera_subject = v.watched_object;
    }
    // Must come before view_slot is set: the cycle reads the slot to tell whether the external
    // view was already open, and would otherwise step the mode on first entry.
    camera_set_mode(kind);
    v.view_slot = kViewExternal;
    if (!player_craft) return;
    // Works on a copy, so the craft's own axes stay unturned. The resulting position is where a
    // static camera stays.
    placement p = player_craft->placement;
    turn_by_camera_angles(&p, v);
    const float reach = player_craft->radius * v.camera_distance * distance;
    v.camera_fixed_position = vec3d_sub(position_now(player_craft), vec3d_scale(p.axes.column(0), reach));
}

region* camera_frame_view(region* view_region) {
    view_state& v = views();
    dynamic* s = v.camera_subject;
    switch (v.camera_mode) {
    case kCameraStatic:
        // Without a subject the last target is kept, which is what camera_strike_view relies on
        // when it clears the subject.
        if (s) v.static_camera_target = position_now(s);
        basis_from_direction(&v.view_placement.axes, vec3d_sub(v.static_camera_target, v.camera_fixed_position));
        v.view_focus = v.camera_fixed_position;
        return view_region;
    case kCameraSpectator:
        v.view_placement.axes = mat3{};
        turn_by_camera_angles(&v.view_placement, v);
        v.eye_offset = vec3d_scale(v.view_placement.axes.column(0), v.camera_distance);
        v.camera_fixed_position = v.spectator_point;
        v.view_focus = v.spectator_point;
        return v.spectator_region;
    case kCameraTactical:
    case kCameraInverseTactical: {
        if (!s) return view_region;
        dynamic* o = tactical_partner(s);
        if (!o && !(s->flags & kDynFull) && s != player_craft) return view_region;
        // A partner in another region gives no usable line, so the view falls back to an orbit of
        // the subject. The inverse kind swaps the two ends and looks from the partner.
        if (o && o != s && o->region == s->region) {
            const bool inverse = v.camera_mode == kCameraInverseTactical;
            if (inverse ? tactical(v, o, s, o) : tactical(v, s, o, s)) return view_region;
        }
        orbit(v, s, false);
        return view_region;
    }
    default:
        if (s) orbit(v, s, v.camera_mode == kCameraFloating);
        return view_region;
    }
}

vec3d camera_world_position() {
    // Doubles throughout: the focus may be far from the world origin.
    const view_state& v = views();
    vec3d back;
    vec3d_unrotate(&back, v.view_placement.origin, v.view_placement.axes);
    return vec3d_sub(v.view_focus, back);
}

void camera_strike_view(const vec3d& point, float ring_radius, bool planet_wide) {
    view_state& v = views();
    v.camera_external = true;
    v.view_slot = kViewExternal;
    v.camera_mode = kCameraStatic;
    v.camera_subject = nullptr;
    v.static_camera_target = point;
    // Back and up by twice the ring: the whole ring within the view.
    const double reach = 2.0 * std::max(double(ring_radius), kStrikeViewNearest);
    // A ring of 500 puts the eye 1000 back and 1000 up, looking down at 45 degrees; a ring of 30
    // is raised to 100 and gives 200.
    v.camera_fixed_position = vec3d{point.x - reach, point.y, point.z + reach};
    v.strike_point = point;
    v.strike_ring_radius = ring_radius;
    v.strike_planet_wide = planet_wide;
}
