/*
 * Moves a cloud of dust points past the camera and sets the sun's direction. stars_draw runs per
 * frame: it updates the sun, stops there on a surface or without a view, moves the points once
 * enough time has passed, and hands them to the streak hook. The points are relative to the
 * camera, so they shift against its motion and wrap inside a box of half-width kStarBound.
 */
#include "scene/terrain/space/star_field.h"

#include <cmath>

#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/math/frame_matrix.h"
#include "scene/world_pass.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/space/space_seams.h"
#include "platform/clock.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

vec3d star_points[kStarPoints];
kvVector star_streak_vertices[kStarPoints];
vec3d star_camera_last;
vec3d star_velocity;
uint32_t star_update_ms = 0;

namespace {

constexpr uint32_t kSunTurnZ = 0xc4d00000u;  // 276.767578125 degrees
constexpr uint32_t kSunTurnY = 0x105b0000u;  // 22.9998779296875 degrees
constexpr uint32_t kUpdateMs = 25;
constexpr double kRescatterSpeed = 1000.0;
constexpr double kPi = 3.14159265358979323846;

double signed_draw() {
    const int magnitude = game::rand();
    return (game::rand() & 1) ? magnitude : -magnitude;
}

double length_of(const vec3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

void star_place_random(int i) {
    vec3d& p = star_points[i];
    // A draw of 0 gives -kStarBound and one of 32767 gives +kStarBound.
    p.x = (2.0 * game::rand() / 32767.0 - 1.0) * kStarBound;
    p.y = (2.0 * game::rand() / 32767.0 - 1.0) * kStarBound;
    p.z = (2.0 * game::rand() / 32767.0 - 1.0) * kStarBound;
}

void stars_init() {
    vec3d sun;
    do {
        sun.x = signed_draw();
        sun.y = signed_draw();
        sun.z = signed_draw();
    } while (sun.x == 0.0 || sun.y == 0.0 || sun.z == 0.0);
    vec3d_normalize(&sun_direction, sun);
    for (int i = 0; i < kStarPoints; ++i) {
        star_place_random(i);
        // These three draws are thrown away but still advance the game's random sequence; without
        // them every later draw would change.
        for (int k = 0; k < 3; ++k) game::rand();
    }
}

// Brings a back into -b to b, landing on the far side of zero: with b = 100, 150 gives k = 2 and
// -50, and -150 gives 50. b must be positive.
double stars_wrap(double a, double b) {
    if (a >= -b && a <= b) return a;
    double k = std::trunc(a / b);
    if (k < 0) k -= 1;
    else if (k > 0) k += 1;
    return a - k * b;
}

vec3d sun_direction_at_minute(int minute) {
    // Adding 1440 handles negative minutes: -1 becomes 1439. Minute 0 gives (0, 0, -1), and minute
    // 360 gives a = 16384, a quarter turn, so y = 1.
    const int a = ((minute % 1440 + 1440) % 1440) * 65536 / 1440;
    const double theta = double(a) * 2.0 * kPi / 65536.0;
    return {0.0, std::sin(theta), -std::cos(theta)};
}

void sun_direction_update(region* r, bool planetary, const placement& /*view*/) {
    if (!planetary) {
        placement p;
        matrix3_rotate_z(&p, kSunTurnZ);
        matrix3_rotate_y(&p, kSunTurnY);
        vec3d_normalize(&sun_direction, p.axes.column(0));
        return;
    }
    int minute = 0;
    const vec3d& camera = views().view_focus;
    if (!pte_local_time(r, camera.x, camera.y, &minute)) minute = 0;
    sun_direction = sun_direction_at_minute(minute);
}

void stars_move(const vec3d& anchor, uint32_t now) {
    // Last position minus the new one, so the points run against the camera. A move of 2 along x
    // gives -10 here and a step of -25.
    star_velocity = vec3d_scale(vec3d_sub(star_camera_last, anchor), 5.0);
    star_camera_last = anchor;
    // With the factor of 5 above, this means a move of more than 200 units since the last call.
    const bool rescatter = length_of(star_velocity) > kRescatterSpeed;
    const vec3d step = vec3d_scale(star_velocity, 2.5);
    for (int i = 0; i < kStarPoints; ++i) {
        if (rescatter) star_place_random(i);
        else star_points[i] = vec3d_add(star_points[i], step);
        vec3d& p = star_points[i];
        p.x = stars_wrap(p.x, kStarBound);
        p.y = stars_wrap(p.y, kStarBound);
        p.z = stars_wrap(p.z, kStarBound);
        star_streak_vertices[i] = kvVector(float(p.x), float(p.y), float(p.z));
    }
    // Unsigned subtraction stays right when the millisecond clock wraps round. The scaling comes
    // after the loop because the step needs the unscaled value.
    const uint32_t elapsed = now - star_update_ms;
    star_velocity = vec3d_scale(star_velocity, 1000.0 / double(elapsed ? elapsed : 1));
    star_update_ms = now;
}

void stars_draw(region* r, const placement& view) {
    const bool surface = r && r->surface;
    // Done before the early return, so the sun is also right where no dust is drawn.
    sun_direction_update(r, surface, view);
    if (views().view_slot == kViewNone || surface) return;
    const uint32_t now = platform::now_ms();
    if (now - star_update_ms > kUpdateMs) stars_move(views().view_focus, now);
    kvMatrix orientation;
    g2d_placement_matrix(orientation, view);
    orientation.ClearTranslation();
    if (g_gfx) {
        g_gfx->PushWVM();
        g_gfx->SetWVM(orientation);
    }
    if (space_seams().star_streaks_draw)
        space_seams().star_streaks_draw(kvVector(float(star_velocity.x), float(star_velocity.y), float(star_velocity.z)),
                                        star_streak_vertices, kStarPoints);
    if (g_gfx) g_gfx->PopWVM();
}
