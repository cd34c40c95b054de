/*
 * Turns the tactical state's angles, camera point and zoom into three perpendicular unit axes and
 * an eye, then maps points and lines through them. tacops_build_view has to run before the
 * transforms, the projection and the line drawing, because they read what it leaves in
 * tacops_view. It also writes the eye offset back into the shared tacops state.
 */
#include "mission/tacops/tacops_view.h"

#include <cmath>

#include "engine/gfx/twod/g2d_projection.h"
#include "mission/tacops/tacops_state.h"

tacops_frame_view tacops_view;

namespace {

constexpr double kTurn = 6.283185307179586 / 4294967296.0;

// The signed cast puts the result between -pi and just under pi: 0x40000000 gives pi/2, 0xC0000000
// gives -pi/2.
double angle(uint32_t a) { return static_cast<int32_t>(a) * kTurn; }

double dot(const vec3d& a, const vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

vec3d cross(const vec3d& a, const vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

vec3d scaled(const vec3d& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
vec3d sum(const vec3d& a, const vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

void tacops_view_axes(uint32_t heading, uint32_t pitch, uint32_t roll, vec3d* right, vec3d* up, vec3d* forward) {
    const double h = angle(heading), p = angle(pitch), r = angle(roll);
    const vec3d f{std::cos(p) * std::cos(h), std::cos(p) * std::sin(h), std::sin(p)};
    // Level and of unit length at any pitch, so the cross products hold even when looking straight
    // up. With all angles zero, forward is +x, right +y and up +z.
    const vec3d left{-std::sin(h), std::cos(h), 0.0};
    const vec3d up0 = cross(f, left);
    const vec3d right0 = cross(up0, f);
    *forward = f;
    *right = sum(scaled(right0, std::cos(r)), scaled(up0, std::sin(r)));
    *up = sum(scaled(up0, std::cos(r)), scaled(right0, -std::sin(r)));
}

void tacops_build_view() {
    tacops_view_axes(tacops.heading, tacops.pitch, tacops.roll, &tacops_view.right, &tacops_view.up,
                     &tacops_view.forward);
    const vec3d f = tacops_view.forward;
    tacops.eye_offset = scaled(f, tacops.zoom);
    tacops_view.eye = {tacops.camera.x - tacops.eye_offset.x, tacops.camera.y - tacops.eye_offset.y,
                       tacops.camera.z - tacops.eye_offset.z};
    float* m = tacops_view.frame.axes.m;
    const vec3d rows[3] = {tacops_view.right, tacops_view.up, tacops_view.forward};
    for (int i = 0; i < 3; ++i) {
        m[3 * i + 0] = static_cast<float>(rows[i].x);
        m[3 * i + 1] = static_cast<float>(rows[i].y);
        m[3 * i + 2] = static_cast<float>(rows[i].z);
    }
    // The device's lines subtract the render origin; the frame puts the eye back.
    tacops_view.frame.origin = tacops_world_to_camera(camera_position);
}

// The eye is not added, so this turns offsets; a world position needs tacops_view.eye on top.
vec3d tacops_camera_to_world(const vec3d& c) {
    return sum(sum(scaled(tacops_view.right, c.x), scaled(tacops_view.up, c.y)), scaled(tacops_view.forward, c.z));
}

vec3d tacops_world_to_camera(const vec3d& p) {
    const vec3d d{p.x - tacops_view.eye.x, p.y - tacops_view.eye.y, p.z - tacops_view.eye.z};
    return {dot(d, tacops_view.right), dot(d, tacops_view.up), dot(d, tacops_view.forward)};
}

bool tacops_project(const vec3d& p, int* x, int* y) {
    const vec3d c = tacops_world_to_camera(p);
    // Keeps zero and negative depths away from g2d_project; on false, x and y stay unwritten.
    if (c.z < 4.7683716e-7) return false;
    const double aspect = g2d_half_height > 0 ? double(g2d_half_width) / g2d_half_height : 1.0;
    // With half sizes 320 by 240 the aspect is 4/3, so at depth 100 x must stay within 100 and y
    // within 75.
    if (std::fabs(c.x) >= c.z || std::fabs(c.y) * aspect >= c.z) return false;
    g2d_project(c.x, c.y, c.z, x, y);
    return true;
}

void tacops_world_line(const vec3d& a, const vec3d& b, uint32_t argb) {
    g2d_world_line(tacops_view.frame, a, b, argb, true);
}
