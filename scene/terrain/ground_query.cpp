#include "scene/terrain/ground_query.h"

#include <cmath>

#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/detail_grid.h"
#include "scene/terrain/viewer.h"

vec3d pte_ground_normal{0.0, 0.0, 1.0};
bool pte_on_terrain = false;
bool pte_fine_ground = false;

namespace {

constexpr float kWindowReach = 102400.0f;

struct terrain_point {
    float fx, fz;  // position in the viewer's tile, in cells
};

double half_width() { return pte_state.current_planet ? pte_state.current_planet->size * 256.0 * kCellUnits / 2.0 : 0.0; }

bool gaseous_type() { return pte_state.current_type && pte_state.current_type->gaseous; }

// The terrain point of a game position inside the loaded window, or false.
bool window_point(double x, double y, terrain_point& out) {
    if (!pte_state.current_planet || gaseous_type()) return false;
    const double half = half_width();
    const float dx = static_cast<float>(half + y - pte_state.origin_x);
    const float dz = static_cast<float>(half - x - pte_state.origin_z);
    if (!(dx >= -kWindowReach && dx <= kWindowReach && dz >= -kWindowReach && dz <= kWindowReach)) return false;
    out.fx = (dx + pte_state.viewer_x) / kCellUnits;
    out.fz = (dz + pte_state.viewer_z) / kCellUnits;
    return true;
}

// The fine grid covers 3 x 3 cells round the viewer's cell, 32 samples a cell.
bool in_fine_window(const terrain_point& t) {
    const float gx = (t.fx - static_cast<float>(pte_state.viewer_cell_x)) * 32.0f;
    const float gz = (t.fz - static_cast<float>(pte_state.viewer_cell_z)) * 32.0f;
    const int i = static_cast<int>(std::floor(gx)) + 32;
    const int j = 63 - static_cast<int>(std::floor(gz));
    return i >= 1 && i <= 94 && j >= 1 && j <= 94;
}

// The height the near ground is drawn with: the fine grid's, where it is
// built and covers the point (a water bed's -1 leaves it to the cells).
bool fine_height(const terrain_point& t, float* height) {
    if (!terrain_detail.built) return false;
    const float x = t.fx * kCellUnits, z = t.fz * kCellUnits;
    int gx = 0, gz = 0;
    const float h = pte2DetailGroundHeight(x, z, &gx, &gz);
    if (h == -1.0f) return false;
    // The slope across one sample either way gives the normal.
    constexpr float kStep = kCellUnits / 32.0f;
    const auto at = [&](float dx, float dz) {
        const float v = pte2DetailGroundHeight(x + dx, z + dz, &gx, &gz);
        return v == -1.0f ? h : v;
    };
    const float sx = (at(kStep, 0) - at(-kStep, 0)) / (2.0f * kStep);
    const float sz = (at(0, kStep) - at(0, -kStep)) / (2.0f * kStep);
    const double length = std::sqrt(double{sz} * sz + double{sx} * sx + 1.0);
    pte_ground_normal = vec3d(sz / length, -sx / length, 1.0 / length);
    pte_on_terrain = true;
    pte_fine_ground = true;
    *height = h;
    return true;
}

}  // namespace

float pte_ground_height(const vec3d& p) {
    pte_on_terrain = false;
    pte_fine_ground = false;
    pte_ground_normal = vec3d(0.0, 0.0, 1.0);
    terrain_point t;
    if (!window_point(p.x, p.y, t)) return 0.0f;
    float fine = 0.0f;
    if (fine_height(t, &fine)) return fine;

    // The cells split each quad along its diagonal from the low corner.
    const int cx = static_cast<int>(std::floor(t.fx)), cz = static_cast<int>(std::floor(t.fz));
    const float a = t.fx - static_cast<float>(cx), b = t.fz - static_cast<float>(cz);
    const float c00 = pte2CellHeight(cx, cz), c01 = pte2CellHeight(cx, cz + 1);
    const float c10 = pte2CellHeight(cx + 1, cz), c11 = pte2CellHeight(cx + 1, cz + 1);
    float sx, sz, height;
    if (b <= a) {
        sx = c10 - c00;
        sz = c11 - c10;
        height = c10 + (a - 1.0f) * sx + b * sz;
    } else {
        sx = c11 - c01;
        sz = c01 - c00;
        height = c01 + a * sx + (b - 1.0f) * sz;
    }
    pte_on_terrain = true;
    const double length = std::sqrt(double{sz} * sz + double{sx} * sx + double{kCellUnits} * kCellUnits);
    pte_ground_normal = vec3d(sz / length, -sx / length, kCellUnits / length);
    return height;
}

bool pte_in_loaded_area(double x, double y) {
    terrain_point t;
    return window_point(x, y, t) && in_fine_window(t);
}
