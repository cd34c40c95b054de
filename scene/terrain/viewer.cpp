/*
 * Tracks the viewer on the planet in the shared pte_state, both as a planet-wide origin and as a
 * tile with a position inside it. pte2SetViewer hands small moves to pte2MoveViewer, which carries
 * the position across tile borders; larger jumps recompute tile and position from the planet width
 * and raise rebuild_request. Both paths then derive the cell and site indices, read the ground
 * height and lift the viewer to at least 0.5 above it. The height functions answer from the loaded
 * grids and maps in the same state, so they depend on what is loaded there.
 */
#include "scene/terrain/viewer.h"

#include <cmath>

#include "scene/terrain/cell_grid.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/detail_grid.h"

namespace {

constexpr double kRecentreDistance = 19200.0;

bool gaseous_type() { return pte_state.current_type && pte_state.current_type->gaseous; }

// Cell, world-cell and site members from the tile and the position in it.
void derive_cells() {
    // The position in the tile must already be final, because cells, offsets and site indices are
    // all taken from it. floor rather than a cast keeps a slightly negative position in cell -1
    // instead of 0.
    pte_state_t& s = pte_state;
    s.viewer_cell_x = static_cast<int>(std::floor(s.viewer_x / kCellUnits));
    s.viewer_cell_z = static_cast<int>(std::floor(s.viewer_z / kCellUnits));
    s.world_cell_x = s.tile_x * kGridCells + s.viewer_cell_x;
    s.world_cell_z = s.tile_z * kGridCells + s.viewer_cell_z;
    s.cell_base_x = static_cast<float>(s.world_cell_x) * kCellUnits;
    s.cell_base_z = static_cast<float>(s.world_cell_z) * kCellUnits;
    s.cell_offset_x = s.viewer_x - static_cast<float>(kCellUnits * s.viewer_cell_x);
    s.cell_offset_z = s.viewer_z - static_cast<float>(kCellUnits * s.viewer_cell_z);
    auto site = [](int tile, int cell) {
        // Four tiles span the site map, so tile 6 with cell 10 lands at half the map plus 10. fmod
        // keeps the sign of a negative tile, which the correction below brings back into range.
        int v = static_cast<int>(std::fmod(static_cast<double>(tile), 4.0)) * (kSiteMapSize / 4) + cell;
        if (v < 0) v += kSiteMapSize;
        else if (v >= kSiteMapSize) v -= kSiteMapSize;
        return v;
    };
    s.site_x = site(s.tile_x, s.viewer_cell_x);
    s.site_z = site(s.tile_z, s.viewer_cell_z);
}

void settle_on_ground() {
    // Compares with the stored ground_height, so callers refresh that first.
    if (pte_state.viewer_y < pte_state.ground_height + 0.5f) pte_state.viewer_y = pte_state.ground_height + 0.5f;
}

// One step of a tile coordinate across the planet's wrap.
void step_tile(float& v, int& tile) {
    // On a planet 8 tiles wide, a position of -5 in tile 0 becomes kMzoneUnits - 5 in tile 7. A
    // move longer than one tile would need more than this single step.
    const int last = pte_state.planet_size - 1;
    if (v < 0) {
        v += kMzoneUnits;
        tile = tile <= 0 ? last : tile - 1;
    } else if (v >= kMzoneUnits) {
        v -= kMzoneUnits;
        tile = tile >= last ? 0 : tile + 1;
    }
}

}  // namespace

void pte2SetViewer(double x, double y, double z) {
    pte_state_t& s = pte_state;
    // While a rebuild is pending even a small move takes the full path below, so the tile and
    // cells are set afresh.
    if (!s.rebuild_request) {
        const double gx = x - s.origin_x, gz = z - s.origin_z;
        if (gx > -kRecentreDistance && gx < kRecentreDistance && gz > -kRecentreDistance && gz < kRecentreDistance) {
            // The height is passed as a difference because pte2MoveViewer adds it to viewer_y,
            // which may have been lifted above the height last asked for.
            pte2MoveViewer(static_cast<float>(gx), static_cast<float>(y - s.viewer_y), static_cast<float>(gz));
            return;
        }
    }
    s.origin_x = x;
    s.origin_z = z;
    // No planet of size 0 is ever loaded; without a planet the viewer stays in tile 0.
    const double width = s.planet_width > 0 ? s.planet_width : double{kMzoneUnits};
    const int size = s.planet_size > 0 ? s.planet_size : 1;
    // The whole part is the tile and the fraction the place inside it: at 0.3125 of the width on a
    // planet of size 8, u is 2.5, the middle of tile 2.
    const float u = static_cast<float>(x / width * size);
    const float w = static_cast<float>(z / width * size);
    s.tile_x = static_cast<int>(u);
    s.tile_z = static_cast<int>(w);
    s.viewer_x = (u - static_cast<float>(s.tile_x)) * 256.0f * kCellUnits;
    s.viewer_z = (w - static_cast<float>(s.tile_z)) * 256.0f * kCellUnits;
    s.viewer_y = static_cast<float>(y);
    // A re-centre counts as no step, so the jump does not show up as movement.
    s.viewer_step[0] = s.viewer_step[1] = s.viewer_step[2] = 0.0f;
    derive_cells();
    s.rebuild_request = 1;
    pte2UpdateGround();
    // The ground under the viewer as a relative move stores it: adding the
    // viewer's height here would lift the viewer (and the camera the bridge
    // keeps above this ground) by its own height at every re-centre.
    s.ground_height = pte2GroundHeight(s.viewer_x, s.viewer_z);
    settle_on_ground();
    s.grass_replace_request = true;
}

void pte2MoveViewer(float dx, float dy, float dz) {
    pte_state_t& s = pte_state;
    // Kept so that pte2UpdateGround runs only when the move enters another cell.
    const int old_cell_x = s.world_cell_x, old_cell_z = s.world_cell_z;
    s.viewer_y += dy;
    s.viewer_x += dx;
    s.viewer_z += dz;
    step_tile(s.viewer_x, s.tile_x);
    step_tile(s.viewer_z, s.tile_z);
    s.viewer_step[0] = dx;
    s.viewer_step[1] = dy;
    s.viewer_step[2] = dz;
    s.ground_height = 0.0f;
    // Rebuilt from the wrapped tile and position, so the next pte2SetViewer measures its move from
    // where the viewer now stands. Doubles keep the sum from losing small steps far from tile 0.
    s.origin_x = s.tile_x * double{kMzoneUnits} + s.viewer_x;
    s.origin_z = s.tile_z * double{kMzoneUnits} + s.viewer_z;
    derive_cells();
    if (s.world_cell_x != old_cell_x || s.world_cell_z != old_cell_z) pte2UpdateGround();
    s.ground_height = pte2GroundHeight(s.viewer_x, s.viewer_z);
    settle_on_ground();
}

float pte2GroundHeight(float x, float z) {
    if (gaseous_type()) return 0.0f;
    // The fine detail grid answers first once it is built; until then the cells do.
    // A fine height of exactly -1 is a water bed's: the cells answer there too.
    if (terrain_detail.built) {
        int gx = 0, gz = 0;
        const float fine = pte2DetailGroundHeight(x, z, &gx, &gz);
        if (fine != -1.0f) return fine;
    }
    // The result is in cells. One wrap covers positions up to a tile outside; exactly 256 is left
    // alone, since pte2CellHeight masks the index.
    float cx = x / kCellUnits, cz = z / kCellUnits;
    if (cx < 0) cx += 256.0f;
    else if (cx > 256.0f) cx -= 256.0f;
    if (cz < 0) cz += 256.0f;
    else if (cz > 256.0f) cz -= 256.0f;
    const int i = static_cast<int>(cx), k = static_cast<int>(cz);
    const float fx = cx - static_cast<float>(i), fz = cz - static_cast<float>(k);
    const float h00 = pte2CellHeight(i, k), h10 = pte2CellHeight(i + 1, k);
    const float h01 = pte2CellHeight(i, k + 1), h11 = pte2CellHeight(i + 1, k + 1);
    // Each cell is two triangles split from h00 to h11, and this one holds fz <= fx. With h00 = 0,
    // h10 = 8, h11 = 16, fx = 0.75 and fz = 0.5 it gives 8 - 2 + 4 = 10. Both formulas agree on
    // the diagonal, so the ground has no step there.
    if ((1.0f - fx) + fz <= 1.0f) return h10 + (h00 - h10) * (1.0f - fx) + (h11 - h10) * fz;
    return h01 + (h11 - h01) * fx + (h00 - h01) * (1.0f - fz);
}

float pte2GroundHeightAtWorld(double x, double z) {
    pte_state_t& s = pte_state;
    const double width = s.planet_width > 0 ? s.planet_width : double{kMzoneUnits};
    const double u = x / width * s.planet_size, w = z / width * s.planet_size;
    // The whole tile number is dropped: tile coordinates 3.25 and 7.25 both ask a quarter of the
    // way into the loaded cells.
    const double lx = (u - std::trunc(u)) * kMzoneUnits, lz = (w - std::trunc(w)) * kMzoneUnits;
    // This query also writes: it folds the viewer's own position back by one tile and leaves
    // tile_x as it was.
    if (s.viewer_x < 0) s.viewer_x += kMzoneUnits;
    else if (s.viewer_x > kMzoneUnits) s.viewer_x -= kMzoneUnits;
    if (s.viewer_z < 0) s.viewer_z += kMzoneUnits;
    else if (s.viewer_z > kMzoneUnits) s.viewer_z -= kMzoneUnits;
    return pte2GroundHeight(static_cast<float>(lx), static_cast<float>(lz));
}

float pte2CellHeight(int column, int row) {
    // The mask wraps without a branch, so column -1 reads the last column. It relies on kGridCells
    // being a power of two.
    return pte_state.cells[column & (kGridCells - 1)][row & (kGridCells - 1)].height;
}

uint8_t pte2SiteHeightByte(int x, int z) {
    return pte_state.site_heights[(z & (kSiteMapSize - 1)) * kSiteMapSize + (x & (kSiteMapSize - 1))];
}

uint8_t pte2PlanetHeightByte(int x, int z) {
    return pte_state.planet_heights[(z & (kPlanetMapHeight - 1)) * kPlanetMapWidth + (x & (kPlanetMapWidth - 1))];
}

float pte2PlanetHeight(double x, double z) {
    if (pte_state.planet_width <= 0) return 0.0f;
    const double px = x * kPlanetMapWidth / pte_state.planet_width;
    // Depth is scaled by planet_width too, so the map covers a square planet.
    const double pz = z * kPlanetMapHeight / pte_state.planet_width;
    const int i = static_cast<int>(px), k = static_cast<int>(pz);
    const double fx = px - i, fz = pz - k;
    const double g = pte2PlanetHeightByte(i, k), h = pte2PlanetHeightByte(i + 1, k);
    const double l = pte2PlanetHeightByte(i, k + 1), m = pte2PlanetHeightByte(i + 1, k + 1);
    // The split runs from h to l, the other diagonal from pte2GroundHeight. With g = 10, h = 20, l
    // = 30, fx = 0.25 and fz = 0.5 the lower triangle gives 10 + 2.5 + 10 = 22.5, still in byte
    // steps.
    if (fx + fz > 1.0) return static_cast<float>(m + (h - m) * (1 - fz) + (l - m) * (1 - fx));
    return static_cast<float>(g + fx * (h - g) + fz * (l - g));
}

void pte2NegateHeightMaps() {
    const planet_def* p = pte_state.current_planet;
    if (!p) return;
    auto negate = [](uint8_t* bytes, size_t count) {
        // 200 becomes 56, while 0 stays 0 because 256 wraps in a byte. A second pass restores the
        // old values, so run this once per load.
        for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(256 - bytes[i]);
    };
    if (p->negate_planet_height_map == 1) negate(pte_state.planet_heights, sizeof pte_state.planet_heights);
    if (p->negate_height_map == 1) negate(pte_state.site_heights, sizeof pte_state.site_heights);
}

void pte2Clamp(int low, int high, int* value, bool clamp) {
    // Wrapping shifts by high alone, which suits a low of 0: with 0 and 256, -1 becomes 255 and
    // 300 becomes 44, while 256 itself is kept.
    if (clamp) {
        if (*value < low) *value = low;
        else if (*value > high) *value = high;
    } else if (*value < low) {
        *value += high;
    } else if (*value > high) {
        *value -= high;
    }
}

void pte2SetFrameTime(int time) {
    // On the first call both times are equal, so the first frame's elapsed time is 0.
    pte_state.previous_frame_time = pte_state.frame_time_known ? pte_state.frame_time : time;
    pte_state.frame_time = time;
    pte_state.frame_time_known = true;
}
