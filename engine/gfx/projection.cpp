#include "engine/gfx/projection.h"

#include <cmath>

kvMatrix gfx_perspective_fov_lh(float fov_y, float aspect, float znear, float zfar) {
    kvMatrix m;
    const float y_scale = 1.0f / std::tan(fov_y * 0.5f);
    const float depth = zfar / (zfar - znear);
    m.m[0] = y_scale / aspect;
    m.m[5] = y_scale;
    m.m[10] = depth;
    m.m[11] = 1.0f;
    m.m[14] = -znear * depth;
    m.m[15] = 0.0f;
    return m;
}

kvMatrix gfx_ortho_rh(float width, float height, float znear, float zfar) {
    kvMatrix m;
    m.m[0] = 2.0f / width;
    m.m[5] = 2.0f / height;
    m.m[10] = 1.0f / (znear - zfar);
    m.m[14] = znear / (znear - zfar);
    return m;
}

float gfx_display_aspect(int width, int height) {
    return height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

int gfx_power_of_two_above(int value) {
    int p = 1;
    while (p < value && p < (1 << 30)) p <<= 1;
    return p;
}

namespace {

// Moves a low edge into [lo, hi]: right to lo when left of it, else to hi when beyond.
long long clamp_low_edge(long long edge, long long lo, long long hi) {
    if (edge < lo) return lo;
    if (edge > hi) return hi;
    return edge;
}

// Moves a high edge into [lo, hi]: left to hi when beyond it, else to lo when before.
long long clamp_high_edge(long long edge, long long lo, long long hi) {
    if (edge > hi) return hi;
    if (edge < lo) return lo;
    return edge;
}

}  // namespace

GfxRect gfx_clamp_viewport(const GfxViewport& v, int display_width, int display_height) {
    const long long right_limit = gfx_power_of_two_above(display_width);
    const long long bottom_limit = gfx_power_of_two_above(display_height);
    // 64-bit sums: a caller's huge width must not wrap around.
    const long long left = v.x, top = v.y;
    const long long right = left + v.width, bottom = top + v.height;
    GfxRect r;
    r.left = static_cast<int>(clamp_low_edge(left, 0, right_limit));
    r.top = static_cast<int>(clamp_low_edge(top, 0, bottom_limit));
    r.right = static_cast<int>(clamp_high_edge(right, 0, right_limit));
    r.bottom = static_cast<int>(clamp_high_edge(bottom, 0, bottom_limit));
    return r;
}
