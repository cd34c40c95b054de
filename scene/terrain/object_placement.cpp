// Placement of a planet's scenes near a point (declared in scene_templates.h).
#include <cmath>

#include "scene/terrain/cell_grid.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/viewer.h"

namespace {

// The query square: open at its low edges, closed at its high ones.
struct query_square {
    double x_low, x_high, z_low, z_high;
    bool holds(double x, double z) const { return x > x_low && x <= x_high && z > z_low && z <= z_high; }
};

// Open below and closed above, like the square, so a point on the border of two zones belongs to
// the lower one alone.
bool in_range_above(double v, double low, double high) { return v > low && v <= high; }

// The scene counts as reached when at least one of the four corners of its template's box lies in
// the square.
bool scene_reaches(const query_square& q, const scene_record& s) {
    const scene_template& t = *s.templ;
    const double xs[2] = {s.x + t.x_min, s.x + t.x_max};
    const double zs[2] = {s.z + t.z_min, s.z + t.z_max};
    for (double x : xs)
        for (double z : zs)
            if (q.holds(x, z)) return true;
    return false;
}

// The mask wraps the index into the ring buffer and needs a power-of-two grid size: with 256
// cells, 256 becomes 0 and -1 becomes 255.
int cell_index(double offset) { return static_cast<int>(std::trunc(offset / kCellUnits)) & (kGridCells - 1); }

void place_object(int planet_index, const mzone_record& m, const scene_record& s, scene_object& o, double x,
                  double z) {
    if (pte_state.placement_count >= kMaxPlacements) return;
    const scene_template& t = *s.templ;
    object_placement& p = pte_state.placements[pte_state.placement_count];
    // Stored in the template's object, so if a template is placed more than once the latest
    // placement's index remains.
    o.placement_index = pte_state.placement_count++;
    p.name = o.object_type->name;
    p.x = x;
    p.z = z;
    p.angle_a = o.angle_a + t.start[3];
    p.angle_b = o.angle_b + t.start[4];
    p.angle_c = o.angle_c + t.start[5];
    // Object, scene and zone numbers get seven bits each, so they must stay below 128 to keep ids
    // distinct, and the planet index below 1024 to fit an int. Planet 1, zone 2, scene 3, object 4
    // gives 2130308.
    p.id = planet_index * 2097152 + m.id * 16384 + s.id * 128 + o.index;
    p.flag = 0;
    p.region = m.region;
    double height = pte2GroundHeightAtWorld(x, z);
    // Unless the template's flags are 1, ground below zero counts as zero: at ground -30 an object
    // with y 5 stands at 5, not -25.
    if (height < 0 && t.flags != 1) height = 0;
    p.height = height + o.y;
}

void stamp_object(const mzone_record& m, const scene_template& t, const scene_object& o, double x, double z) {
    pte_cell& cell = pte_state.cells[cell_index(x - m.column * double{kMzoneUnits})]
                                    [cell_index(z - m.row * double{kMzoneUnits})];
    if (t.flags != 1 && o.ground_flag == 1 && cell.height <= 0) cell.height = 0;
    if (o.ground_texture != 0) {
        cell.texture = static_cast<uint8_t>(o.ground_texture);
        cell.variation = 20;
    }
}

// The scene's ground textures and flat pads.
void stamp_ground(const query_square& q, const mzone_record& m, const scene_record& s) {
    const double mx = m.column * double{kMzoneUnits}, mz = m.row * double{kMzoneUnits};
    const int i0 = static_cast<int>(std::trunc((s.x - mx) / kCellUnits));
    const int j0 = static_cast<int>(std::trunc((s.z - mz) / kCellUnits));
    float pad = -1.0f;
    for (const scene_ground_texture& g : s.templ->ground_textures) {
        const int i = (i0 + g.column) & (kGridCells - 1);
        // Template rows run towards lower z, hence the subtraction.
        const int j = (j0 - g.row) & (kGridCells - 1);
        if (!q.holds(i * double{kCellUnits} + mx, j * double{kCellUnits} + mz)) continue;
        pte_cell& cell = pte_state.cells[i][j];
        cell.texture = g.texture;
        cell.variation = 20;
        pte_state.terrain_map[j * kGridCells + i] =
            0xFF000000u | static_cast<uint32_t>(pte_state.ground_textures[g.texture].value);
        if (!g.flatten) continue;
        cell.flat = 1;
        // The first flattened cell at or above zero fixes the pad's height for the rest of the
        // scene; until then each cell supplies its own. Heights 12 and then 30 both end up at 12.
        if (pad < 0) pad = cell.height;
        if (pad >= 0) pte_state.land_mask[j * kGridCells + i] = 0xFFFFFFFFu;
        pte2FlattenCell(i, j, pad);
    }
}

}  // namespace

// Mode 0 collects placements and returns their count; mode 1 stamps the scenes into the cell grid
// over a fixed radius and returns -1, since only mode 0 sets found.
int pte2PlaceObjects(int planet_index, double x, double z, float radius, int mode) {
    if (mode == 1) radius = 102400.0f;
    const query_square q{x - radius, x + radius, z - radius, z + radius};
    // Cleared before the planet index is checked, so a bad index leaves an empty list rather than
    // the previous one.
    if (mode == 0) pte_state.placement_count = 0;
    bool found = false;
    if (planet_index < 0 || planet_index >= static_cast<int>(pte_state.planet_defs.size())) return -1;
    planet_def& planet = pte_state.planet_defs[static_cast<size_t>(planet_index)];

    for (mzone_record& m : planet.mzones) {
        const double mx = m.column * double{kMzoneUnits}, mz = m.row * double{kMzoneUnits};
        // Looks for an edge of the square inside the zone on each axis, which relies on the square
        // being no wider than a zone.
        const bool x_meets = in_range_above(q.x_low, mx, mx + kMzoneUnits) || in_range_above(q.x_high, mx, mx + kMzoneUnits);
        const bool z_meets = in_range_above(q.z_low, mz, mz + kMzoneUnits) || in_range_above(q.z_high, mz, mz + kMzoneUnits);
        if (!x_meets || !z_meets) continue;
        for (scene_record& s : m.scenes) {
            if (!s.templ || !scene_reaches(q, s)) continue;
            for (scene_object& o : s.templ->objects) {
                const double ox = s.x + o.x, oz = s.z + o.z;
                // An id of -1 drops a scene's objects, yet its ground is still stamped in mode 1.
                if (!q.holds(ox, oz) || s.id == -1) continue;
                if (mode == 0) {
                    found = true;
                    place_object(planet_index, m, s, o, ox, oz);
                } else {
                    stamp_object(m, *s.templ, o, ox, oz);
                }
            }
            // Follows the objects, so the scene's own ground textures win where both mark the same
            // cell.
            if (mode == 1) stamp_ground(q, m, s);
        }
    }
    return found ? pte_state.placement_count : -1;
}
