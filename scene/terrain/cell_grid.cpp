/*
 * Maintains a 256 by 256 window of terrain cells round the viewer, stored as a wrapping array. A
 * small move rebuilds just the rows and columns that come into view, over the ones that left; a
 * rebuild request redoes the whole window. Craters are selected first, then each row sets its
 * latitude band, and each cell derives height, texture, colour and map texel from the site bytes,
 * climate and craters. The band and two slope terms travel through shared variables, so cells must
 * be built one at a time and after their row's band is set.
 */
#include "scene/terrain/cell_grid.h"

#include <algorithm>
#include <cmath>

#include "scene/terrain/clock_weather.h"
#include "scene/terrain/craters.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/viewer.h"
#include "world/random.h"

namespace {

// Masking stands in for a modulo and also wraps negative indices, which works because the grid
// size is a power of two.
constexpr int kMask = kGridCells - 1;

// Slope terms of the cell being built, shared with its colour.
int building_profile = 0;
int building_diagonal = 0;

int site_byte(int x, int z) { return pte2SiteHeightByte(x, z); }

bool gaseous_type() { return pte_state.current_type && pte_state.current_type->gaseous; }
bool has_water_map() { return pte_state.current_type && pte_state.current_type->has_water_map; }

// Gives the shortest signed way round the grid, from -128 to 127: 250 becomes -6, 3 stays 3, and
// 128 becomes -128.
int wrap_offset(int d) {
    d &= kMask;
    return d >= 128 ? d - 256 : d;
}

// Latitude band of the row r cells from the viewer: 0 at the planet's z
// edges, up to 255 in its middle.
void set_row_latitude(int r) {
    const double width = pte_state.planet_width > 0 ? pte_state.planet_width : double{kMzoneUnits};
    // The scale runs to 510 across the planet and is folded at the middle: a quarter of the way
    // gives 127, the middle 255, three quarters 382, folded to 128. Rows beyond the edge are
    // mirrored, then clamped to a valid table index.
    int band = static_cast<int>(std::trunc((r * double{kCellUnits} + pte_state.origin_z) / width * 510.0));
    if (band >= 255) band = 510 - band;
    if (band < 0) band = -band;
    pte_state.grid_latitude_band = std::clamp(band, 0, 255);
}

int clamp_channel(int v) { return std::clamp(v, 0, 255); }

// Adds every crater near the cell to its height term; answers the ground
// texture a crater forces (-1 none).
int apply_craters(int rx, int rz, float& h) {
    int forced = -1;
    const crater_slot& slot = pte_state.crater_slots[0];
    for (int n = 0; n < pte_state.active_crater_count; ++n) {
        const crater_record& c = *pte_state.active_craters[n];
        const int r = c.radius;
        if (r <= 0) continue;  // a crater without extent changes nothing
        const int ox = c.cell_x - pte_state.world_cell_x, oz = c.cell_z - pte_state.world_cell_z;
        if (!(ox - r < rx && rx < ox + r && oz - r < rz && rz < oz + r)) continue;
        // Scales the crater's square to a 128-wide template, so its centre lands on 64: with r 10
        // and ox 20, cell 20 gives (20 - 10) * 64 / 10 = 64.
        const int u = ((rx - (ox - r)) * 64) / r, v = ((rz - (oz - r)) * 64) / r;
        // Leaving out 0 and 127 keeps the diagonal sample, one row up and one column on, inside
        // the template's left half.
        if (!(0 < u && u < 127 && 0 < v && v < 127)) continue;
        building_profile = slot.data[v * 256 + u] - 128;
        building_diagonal = slot.data[(v - 1) * 256 + u + 1] - 128;
        // A template byte of 128 means no change, and the effect grows with the radius: byte 64
        // with radius 10 lowers the cell by 5.
        h += std::trunc(static_cast<float>(building_profile * r) / 128.0f);
        // The right half of each template row holds the ground class for the same spot as the left
        // half.
        const int ground_class = slot.data[v * 256 + 128 + u];
        if (ground_class >= 1 && ground_class <= 3) forced = pte_state.special_textures[ground_class];
    }
    return forced;
}

// Runs while the z origin is still the old one. Its rows therefore lie dv away from the new
// viewer, and both the latitude and the site row are shifted by dv to match.
void build_column_range(int first_grid_x, int count, int first_site_x, int dv) {
    for (int v = 0; v < kGridCells; ++v) {
        set_row_latitude(dv + v - 128);
        for (int k = 0; k < count; ++k)
            pte2BuildCell(first_grid_x + k, pte_state.grid_origin_z - 128 + v, first_site_x + k,
                          pte_state.grid_site_z + dv - 128 + v);
    }
}

// Runs after the x origin has moved, so the new rows span the new columns and the corner where
// both meet is filled.
void build_row_range(int first_grid_z, int count, int first_site_z, int first_latitude) {
    for (int e = 0; e < count; ++e) {
        set_row_latitude(first_latitude + e);
        for (int k = 0; k < kGridCells; ++k)
            pte2BuildCell(pte_state.grid_origin_x - 128 + k, first_grid_z + e, pte_state.grid_site_x - 128 + k,
                          first_site_z + e);
    }
}

}  // namespace

// The site position is stored even when the cell has not changed. The caller clears
// rebuild_request; until then, each call rebuilds the whole window.
void pte2UpdateGrid(int a, int b, int sx, int sz) {
    pte_state_t& s = pte_state;
    s.grid_site_x = sx;
    s.grid_site_z = sz;
    if (a == s.grid_last_a && b == s.grid_last_b && !s.rebuild_request) return;
    // Must come before any cell is built, because apply_craters reads the active list.
    pte2SelectCraters();

    if (s.rebuild_request) {
        s.grid_origin_x = a & kMask;
        s.grid_origin_z = b & kMask;
        // A gaseous planet gets no cells, but its origins and last position are still kept up to
        // date.
        if (!gaseous_type())
            for (int v = 0; v < kGridCells; ++v) {
                set_row_latitude(v - 128);
                for (int k = 0; k < kGridCells; ++k)
                    pte2BuildCell(s.grid_origin_x - 128 + k, s.grid_origin_z - 128 + v, sx - 128 + k, sz - 128 + v);
            }
        s.grid_last_a = a;
        s.grid_last_b = b;
        s.viewer_step[0] = s.viewer_step[1] = 0.0f;
        pte2UpdateLight();
        return;
    }

    // Positive when the viewer moved towards lower cells. Going from 10 to 7 gives 3, and three
    // columns are built at offsets -128 to -126; going from 10 to 13 gives -3 and fills offsets
    // 125 to 127.
    const int du = wrap_offset(s.grid_last_a - a);
    const int dv = wrap_offset(s.grid_last_b - b);
    if (du != 0) {
        s.grid_origin_x = (s.grid_origin_x - du) & kMask;
        if (!gaseous_type()) {
            // Index origin + 128 wraps to the same column as origin - 128, so the first new column
            // overwrites the one that just left the far side.
            if (du > 0) build_column_range(s.grid_origin_x + 128, du, sx - 128, dv);
            else build_column_range(s.grid_origin_x + du - 128, -du, sx + 128 + du, dv);
        }
    }
    if (dv != 0) {
        s.grid_origin_z = (s.grid_origin_z - dv) & kMask;
        if (!gaseous_type()) {
            if (dv > 0) build_row_range(s.grid_origin_z + 128, dv, sz - 128, -128);
            else build_row_range(s.grid_origin_z + dv - 128, -dv, sz + 128 + dv, dv + 128);
        }
    }
    s.grid_last_a = a;
    s.grid_last_b = b;
}

// x and z are wrapped grid indices, while sx and sz are the matching site coordinates and stay
// unwrapped. The caller must have set grid_latitude_band for this row.
void pte2BuildCell(int x, int z, int sx, int sz) {
    pte_state_t& s = pte_state;
    x &= kMask;
    z &= kMask;
    ++s.cells_built;
    const int rx = wrap_offset(x - s.grid_origin_x), rz = wrap_offset(z - s.grid_origin_z);
    const int band = s.grid_latitude_band;
    const climate_table_row& climate = s.climate_tables[band];
    const int site = site_byte(sx, sz);

    // Worked case without a planet map: site 150, water level 100, climate water 10 and scale 0.5
    // give (50 - 10) * 0.5 = 20, stored as height 1000. A planet map adds its own height less 112
    // before scaling.
    const int d = site - s.water_level;
    float h;
    if (s.current_planet && s.current_planet->has_planet_height_map) {
        const double px = s.origin_x + double(sx - s.grid_site_x) * kCellUnits;
        const double pz = s.origin_z + double(sz - s.grid_site_z) * kCellUnits;
        const int planet = static_cast<int>(std::trunc(pte2PlanetHeight(px, pz)));
        h = (static_cast<float>(d) - climate.water - 112.0f + static_cast<float>(planet)) * climate.scale;
    } else {
        h = (static_cast<float>(d) - climate.water) * climate.scale;
    }

    building_profile = 0;
    building_diagonal = 0;
    const int forced = apply_craters(rx, rz, h);

    pte_cell& cell = s.cells[x][z];
    cell.height = h * 50.0f;
    cell.flat = 0;
    cell.spare = static_cast<uint8_t>(game::rand() % 255);
    // The cell itself weighs double against two neighbours: 120 beside 100 and 100 gives a mean of
    // 110 and a roughness of 10.
    const int mean = (2 * site + site_byte(sx + 1, sz) + site_byte(sx + 1, sz + 1)) / 4;
    cell.roughness = static_cast<int8_t>(site - mean);
    cell.water_edge = 0;

    // Added to what the craters left, so the colour shades both natural slopes and crater walls.
    // Both sums must be complete before pte2CellColour reads them.
    building_profile += site;
    building_diagonal += site_byte(sx + 1, sz - 1);
    cell.colour = pte2CellColour(sx, sz, static_cast<int>(climate.scale * 16.0f), h);

    // Truncation goes towards zero, so -0.5 still counts as land and water begins at -1. Under
    // water the surface is flattened to 0 unless the planet type has a water map, and a crater's
    // forced texture gives way to texture 0.
    const int height_class = static_cast<int>(std::trunc(h));
    if (height_class < 0) {
        if (!has_water_map()) cell.height = 0.0f;
        cell.texture = 0;
    } else if (forced >= 0) {
        cell.texture = static_cast<uint8_t>(forced);
    } else {
        int t = 2;
        const int count = std::min(s.texture_height_count, kMaxTextureHeights);
        // The last threshold below the height wins, and 2 stays if none is below. Rough cells then
        // go one texture down, but not under 1.
        for (int j = 0; j < count; ++j)
            if (height_class > climate.texture_heights[j]) t = j;
        if (cell.roughness > 5 || cell.roughness < -5) t = std::max(t - 1, 1);
        cell.texture = static_cast<uint8_t>(t);
    }

    cell.variation = static_cast<uint8_t>(game::rand() % 8);
    // Most cells keep one of the eight common variations. About one in 30 gets 8 to 11, and then
    // about one in 60 gets 12 to 15, replacing either earlier choice.
    if (game::rand() % 30 == 1) cell.variation = static_cast<uint8_t>(8 + game::rand() % 4);
    if (game::rand() % 60 == 1) cell.variation = static_cast<uint8_t>(12 + game::rand() % 4);

    const int tile = s.ground_textures[cell.texture].tile_colours[cell.variation & 15];
    // The cell's shade and the tile's own colour are summed and brought back by 190: 150 and 200
    // give 160. Clamping keeps one channel from spilling into the next when they are packed.
    const int red = clamp_channel(((cell.colour >> 16) & 255) + ((tile >> 16) & 255) - 190);
    const int green = clamp_channel(((cell.colour >> 8) & 255) + ((tile >> 8) & 255) - 190);
    const int blue = clamp_channel((cell.colour & 255) + (tile & 255) - 190);
    // The map and the mask are stored row by row with z first, unlike cells, which is indexed by x
    // first.
    s.terrain_map[z * kGridCells + x] =
        0xFF000000u | static_cast<uint32_t>(red << 16) | static_cast<uint32_t>(green << 8) | static_cast<uint32_t>(blue);
    s.land_mask[z * kGridCells + x] = height_class < 0 ? 0u : 0xFFFFFFFFu;
}

int pte2CellColour(int, int, int slope_factor, float height) {
    // Water darkens with depth: height -20 takes 40 off each channel. On land a diagonal neighbour
    // 3 higher at factor 8 takes 24 off, and a lower one brightens the cell.
    const int shade = height < 0 && has_water_map() ? static_cast<int>(std::trunc(-2.0f * height))
                                                    : slope_factor * (building_diagonal - building_profile);
    const int red = clamp_channel(pte_state.tint[0] - shade);
    const int green = clamp_channel(pte_state.tint[1] - shade);
    const int blue = clamp_channel(pte_state.tint[2] - shade);
    return red << 16 | green << 8 | blue;
}

// Levels 16 heights, from one cell before to two after on each axis and wrapping at the grid's
// edge, but marks just the one cell flat. Building a cell again overwrites its height and clears
// the mark.
void pte2FlattenCell(int x, int z, float y) {
    pte_state.cells[x & kMask][z & kMask].flat = 1;
    for (int i = x - 1; i <= x + 2; ++i)
        for (int j = z - 1; j <= z + 2; ++j) pte_state.cells[i & kMask][j & kMask].height = y;
}

void pte2UpdateGround() {
    pte_state_t& s = pte_state;
    if (s.current_planet && !gaseous_type()) {
        pte2UpdateGrid(s.viewer_cell_x, s.viewer_cell_z, s.site_x, s.site_z);
        // Follows the grid update so that the placement pass sees the cells of the new window.
        pte2PlaceObjects(s.current_planet_index, s.origin_x, s.origin_z, 19200.0f, 1);
    }
    // Cleared even with no planet or a gaseous one, so a request does not linger until a later
    // planet.
    s.rebuild_request = 0;
    s.rebuild_pending = 0;
}
