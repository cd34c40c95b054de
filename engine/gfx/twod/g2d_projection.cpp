/*
 * Maps view-space points to pixels and back, and draws lines and sprites given in world positions.
 * The mapping reads g2d_projection and the centre and half sizes, so g2d_set_screen_size must have
 * run. World points pass through view_position, which works relative to camera_position, and are
 * then drawn under an identity MWM. The square root table must be filled by g2d_init_sqrt_table
 * before depth_range_add reads it through g2d_fast_sqrt.
 */
#include "engine/gfx/twod/g2d_projection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"

kvMatrix g2d_projection;
int32_t g2d_centre_x = 0, g2d_centre_y = 0, g2d_half_width = 0, g2d_half_height = 0;
vec3d camera_position;
float object_near = 0.0f, object_far = 0.0f;
uint16_t g2d_sqrt_table[256];

namespace {

constexpr double kFarLimit = 50000.0;
constexpr float kDepthRangeLimit = 2e6f;
constexpr float kSmallestRoot = 1.1920929e-7f;  // 2^-23
constexpr uint32_t kFvfWorldTextured = 0x142;

// Truncation toward zero that stays defined for points at or behind the eye.
int32_t truncate(double v) {
    // Only NaN differs from itself; clamp would let it through, and converting it to an integer is
    // undefined.
    if (!(v == v)) return 0;
    return int32_t(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

// The screen's centre moved by a truncated offset, held within int: a point in
// the eye's plane projects to an offset of INT_MAX, which the sum overflowed.
int32_t from_centre(int centre, int64_t offset) {
    return int32_t(std::clamp(centre + offset, int64_t{INT_MIN}, int64_t{INT_MAX}));
}

// The frame's view position of a world point: axes times (point - camera) plus origin.
vec3d view_position(const placement& frame, const vec3d& p) {
    const vec3d d = vec3d_sub(p, camera_position);
    // The axes are read row by row, each row's dot product giving one view coordinate.
    const float* r = frame.axes.m;
    return vec3d_add(vec3d(r[0] * d.x + r[1] * d.y + r[2] * d.z, r[3] * d.x + r[4] * d.y + r[5] * d.z,
                           r[6] * d.x + r[7] * d.y + r[8] * d.z),
                     frame.origin);
}

uint32_t float_bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

float bits_float(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

}  // namespace

void g2d_set_screen_size(int width, int height) {
    g2d_centre_x = g2d_half_width = width / 2;
    g2d_centre_y = g2d_half_height = height / 2;
}

// Screen y grows downward, so its offset is negated, in 64 bits because INT_MIN has no 32-bit
// opposite. With scale 1, half width 320, x = 1 and a depth sum of 2, the pixel is 320 + 160 =
// 480.
void g2d_project(double x, double y, double z, int* screen_x, int* screen_y) {
    const kvMatrix& m = g2d_projection;
    *screen_x = from_centre(g2d_centre_x, truncate(m.m[0] * x * g2d_half_width / (m.m[14] + z)));
    *screen_y = from_centre(g2d_centre_y, -int64_t{truncate(m.m[5] * y * g2d_half_height / (z + m.m[14]))});
}

vec3d g2d_unproject(int screen_x, int screen_y, float z) {
    const kvMatrix& m = g2d_projection;
    // Inverts g2d_project for a depth the caller chooses: 480 gives 160 * 2 / 320 = 1. The half
    // sizes and both scale elements must not be zero.
    return {double(screen_x - g2d_centre_x) * (z + m.m[14]) / (double(g2d_half_width) * m.m[0]),
            double(g2d_centre_y - screen_y) * (z + m.m[14]) / (double(g2d_half_height) * m.m[5]), z};
}

void g2d_world_line(const placement& frame, const vec3d& p1, const vec3d& p2, uint32_t colour, bool far_scaling) {
    if (!g_gfx) return;
    g_gfx->PushMWM();
    g_gfx->IdentityMWM();
    vec3d a = view_position(frame, p1), b = view_position(frame, p2);
    const double deepest = std::max(std::fabs(a.z), std::fabs(b.z));
    if (far_scaling && deepest > kFarLimit) {
        // A depth of 100000 gives 0.5. Scaling all three coordinates keeps each end on its ray
        // from the view origin.
        const float s = float(kFarLimit / deepest);
        a.scale(s);
        b.scale(s);
    }
    g_gfx->DrawLine3D(float(a.x), float(a.y), float(a.z), float(b.x), float(b.y), float(b.z), colour);
    g_gfx->PopMWM();
}

void g2d_draw_world_sprite(const placement& view, bitmap* b, const vec3d corners[5]) {
    if (!g_gfx) return;
    const int states[5] = {GfxState_CullMode, GfxState_Lighting, GfxState_AlphaBlendEnable, GfxState_ZEnable,
                           GfxState_ZWriteEnable};
    const int values[5] = {3, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) g_gfx->PushState(states[i], values[i]);
    g_gfx->PushMWM();
    g_gfx->IdentityMWM();
    g2d_textures_off();
    g_gfx->FlushStates();

    const vec3d c0 = view_position(view, corners[0]);
    // Only corners 0, 1 and 3 are read; the fourth is built as c0 + f + g, so the sprite is drawn
    // as a parallelogram.
    const vec3d f = vec3d_sub(view_position(view, corners[1]), c0);
    const vec3d g = vec3d_sub(view_position(view, corners[3]), c0);
    // A failed bind has emptied the texture cache, so the second try may find room.
    if (!g2d_bind_bitmap(b, &g2d_default_material)) g2d_bind_bitmap(b, &g2d_default_material);
    auto vertex = [](const vec3d& p, float u, float v) {
        return GFXVERTEX1{float(p.x), float(p.y), float(p.z), 0xFFFFFFFFu, u, v};
    };
    const vec3d cg = vec3d_add(c0, g), cfg = vec3d_add(cg, f), cf = vec3d_add(c0, f);
    // The v axis is flipped: the edge from corner 0 to corner 1 shows the bottom of the bitmap.
    const GFXVERTEX1 first[3] = {vertex(c0, 0, 0.998f), vertex(cg, 0, 0), vertex(cfg, 0.998f, 0)};
    const GFXVERTEX1 second[3] = {vertex(c0, 0, 0.998f), vertex(cfg, 0.998f, 0), vertex(cf, 0.998f, 0.998f)};
    g_gfx->DrawUserPrimitiveA(first, 1, sizeof(GFXVERTEX1), kFvfWorldTextured, g2d_triangles);
    g_gfx->DrawUserPrimitiveA(second, 1, sizeof(GFXVERTEX1), kFvfWorldTextured, g2d_triangles);

    g_gfx->PopMWM();
    for (int i = 4; i >= 0; --i) g_gfx->PopState(states[i]);
}

void g2d_init_sqrt_table(uint16_t* table) {
    for (uint32_t i = 0; i < 128; ++i) {
        // Entries 0 to 127 cover 1 to 2, the rest 2 to 4. Both have roots from 1 to 2, so seven
        // mantissa bits are enough: the root of 2 stores 53.
        table[i] = uint16_t(float_bits(std::sqrt(bits_float(0x3F800000u | i << 16))) >> 16 & 0x7f);
        table[128 + i] = uint16_t(float_bits(std::sqrt(bits_float(0x40000000u | i << 16))) >> 16 & 0x7f);
    }
}

float g2d_fast_sqrt(const uint16_t* table, float x) {
    // Written as a negated test so that NaN returns 0 along with negative and tiny values.
    if (!(x >= kSmallestRoot)) return 0.0f;
    const uint32_t bits = float_bits(x);
    const int exponent = int(bits >> 23 & 0xff) - 127;
    const uint32_t top = bits >> 16 & 0x7f;
    // An odd exponent lends a factor of 2 to the mantissa. For 9 = 1.125 * 2^3, entry 144 holds
    // the root of 2.25, and half = 1 gives 1.5 * 2 = 3.
    const uint32_t entry = table[(exponent & 1) ? 128 + top : top];
    const int half = exponent >> 1;  // rounds down: -1 gives -1
    return bits_float(uint32_t(half + 127) << 23 | (entry & 0x7f) << 16);
}

void depth_range_add(double x, double y, double z, float radius) {
    const float d = g2d_fast_sqrt(g2d_sqrt_table, float(x * x + y * y + z * z));
    // The range only widens here, and near turns negative when the camera is inside the radius.
    // Objects reaching 2e6 or more leave far unchanged.
    object_near = std::min(object_near, d - radius);
    if (d + radius < kDepthRangeLimit) object_far = std::max(object_far, d + radius);
}

// Any part at or beyond z = 0 counts: z = -5 passes with radius 5 and fails with 4.
bool depth_visible(const vec3d& point, float radius) { return point.z + radius >= 0.0; }
