#include "scene/terrain/bridge/terrain_map.h"

#include <algorithm>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/terrain_render.h"

namespace {

constexpr int kMapTexels = 256, kCentre = 128, kReach = 127, kCopy = 4;

// The map's bitmap: no pixels of its own, the renderer's terrain-map texture.
bitmap& map_bitmap() {
    static bitmap b;
    b.width = b.height = kMapTexels;
    b.name = "terrain map";
    return b;
}

}  // namespace

void pte_draw_terrain_map(int left, int top, int right, int bottom) {
    if (!g_gfx || !pte_state.current_planet || !terrain_render.started) return;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    // One texel a pixel, the viewer's cell (texel 128) at the centre; a side
    // nearer the centre than the map's reach shows less of the map.
    const int to_left = std::min(cx - left, kReach), to_right = std::min(right - cx, kReach);
    const int to_top = std::min(cy - top, kReach), to_bottom = std::min(bottom - cy, kReach);
    const auto near_edge = [](int distance) { return distance < kReach ? float(kCentre - distance) : 0.0f; };
    const auto far_edge = [](int distance) { return distance < kReach ? float(kCentre + distance) : 255.0f; };
    bitmap& b = map_bitmap();
    b.texture_id = terrain_render.terrain_map_texture;
    g2d_draw_texture_uv(cy - to_top, cy + to_bottom, cx - to_left, cx + to_right, &b, near_edge(to_top),
                        far_edge(to_bottom), near_edge(to_left), far_edge(to_right), kCopy, 0xFFFFFFFFu);
    g2d_textures_on();
}
