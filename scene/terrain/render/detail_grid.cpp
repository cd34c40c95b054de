/*
 * Samples the nine terrain patches round the viewer into one grid and answers height, colour and
 * weight queries from it. The build works patch by patch: base relief, then transition layers,
 * then the slope between the patch corners; two passes over the whole grid then set colour and
 * alpha. The transition map has to be loaded before a build, because the layer weights come from
 * it. Grid rows run against world z, so row 0 lies at the largest z.
 */
#include "scene/terrain/render/detail_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scene/terrain/pte_files.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/terrain_render.h"

namespace {

terrain_detail_t& detail_record() {
    static terrain_detail_t* d = new terrain_detail_t;
    return *d;
}

int clamp95(int v) { return std::clamp(v, 0, kDetailSize - 1); }
detail_sample& sample(int x, int z) { return terrain_detail.samples[z * kDetailSize + x]; }
float H(int x, int z) { return sample(clamp95(x), clamp95(z)).height; }

// The map is 4 x 4 tiles of 32 x 32 weights, and rotation turns the read position inside the tile.
// Tile 6, rotation 1, a = 0, b = 5 gives col 5, row 32, so map row 64, map column 69 and entry 64
// * 128 + 69 = 8261. A tile number outside 0 to 15 gives the constant `outside`.
uint8_t map_weight(const uint8_t* map, int outside, int tile, int rotation, int a, int b) {
    if (tile > 15 || tile < 0) return static_cast<uint8_t>(outside);
    a = std::clamp(a, 0, 31);
    b = std::clamp(b, 0, 31);
    int col = a, row = b;
    switch (rotation & 3) {  // a rotation past 3 turns on round the four
    case 1: col = b, row = 32 - a; break;
    case 2: col = 32 - a, row = 32 - b; break;
    case 3: col = 32 - b, row = a; break;
    default: break;
    }
    // The mirrored axes read one past the tile; past the map's edge they stay on it.
    const int map_row = std::min(32 * (tile / 4) + row, 127);
    const int map_col = std::min(32 * (tile % 4) + col, 127);
    return map[map_row * 128 + map_col];
}

bool watermap() { return pte_state.current_type && pte_state.current_type->has_water_map; }

}  // namespace

terrain_detail_t& terrain_detail = detail_record();

uint8_t pte2TransitionWeight(int tile, int rotation, int a, int b) {
    return map_weight(terrain_detail.transition_map, 4, tile, rotation, a, b);
}

uint8_t pte2CoastWeight(int tile, int rotation, int a, int b) {
    return map_weight(terrain_detail.coast_map, 5, tile, rotation, a, b);
}

void pte2BuildDetailGrid() {
    terrain_render_state& t = terrain_render;
    pte_state_t& s = pte_state;
    if (t.near_index[4] <= 0) return;  // no neighbourhood yet (0 before the first grid, -1 without near patches)
    const ground_texture* gt = s.ground_textures;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Rows are flipped: grid row i takes row 2 - i of near_index, so the first patch is
            // entry 6 while the centre stays entry 4.
            const terrain_patch& p = t.patches[static_cast<size_t>(t.near_index[(2 - i) * 3 + j])];
            const int c = p.texture[0];
            detail_patch& dp = terrain_detail.patches[i * 3 + j];
            dp.base_texture = gt[c].texture;
            dp.base_bump = gt[c].bump_texture;
            // Textures are compared by handle, not by table index, so an entry that shares entry
            // 0's texture counts as water too.
            dp.water = dp.base_texture == gt[0].texture && watermap() ? 1 : 0;
            dp.layer_count = std::min<int>(p.layer_count, 5);
            // Row k of the patch's 32 x 32 samples.
            const auto patch_row = [&](int k) { return &sample(32 * j, 32 * i + k); };
            const bool flat = p.flat == 1, full_shade = c >= 128 || c == kSpecialTexture;
            for (int k = 0; k < 32; ++k) {
                detail_sample* row = patch_row(k);
                for (int l = 0; l < 32; ++l) {
                    detail_sample& d = row[l];
                    // Relief bytes count half units with a floor of 1: byte 7 gives 3.5, bytes 0
                    // to 2 give 1.
                    float h = gt[c].heights[k * 32 + l] / 2.0f;
                    if (h < 1.0f) h = 1.0f;
                    if (flat) h = 1.0f;
                    d.height = h;
                    d.shade = full_shade ? 255 : gt[c].features[k * 32 + l];
                    d.colour = 0xFF000000u;
                    for (uint8_t& w : d.weight) w = 0;
                }
            }
            for (int layer = 0; layer < dp.layer_count; ++layer) {
                const int pos = p.texture[layer + 1], tile = p.mask_tile[layer + 1], rot = p.rotation[layer + 1];
                dp.layers[layer].texture = gt[pos].texture;
                dp.layers[layer].bump_texture = gt[pos].bump_texture;
                for (int k = 0; k < 32; ++k)
                    for (int l = 0; l < 32; ++l) {
                        detail_sample& d = patch_row(k)[l];
                        const int w = pte2TransitionWeight(tile, rot, l, k), inv = 256 - w;
                        // Relief blends on the byte scale, hence the doubling and the final
                        // halving: height 2 under a byte of 12 at w = 128 gives (2 + 6) / 2 = 4.
                        d.height = (2.0f * d.height * static_cast<float>(inv) / 256.0f +
                                    static_cast<float>(gt[pos].heights[k * 32 + l]) * static_cast<float>(w) / 256.0f) /
                                   2.0f;
                        d.shade = d.shade * inv / 256 + (pos < 128 ? gt[pos].features[k * 32 + l] * w / 256 : w * 255 / 256);
                        d.weight[layer] = static_cast<uint8_t>(w);
                        // Entries from 128 up flatten the relief wherever they weigh at least 4,
                        // which includes the 4 returned for a tile outside the map.
                        if (pos >= 128 && w >= 4) d.height = 1.0f;
                    }
            }
            const auto corner_height = [&](int k) {
                return terrain_render.vertices[static_cast<size_t>(p.corner[k])].y;
            };
            const float h0 = corner_height(0), h1 = corner_height(1), h2 = corner_height(2), h3 = corner_height(3);
            const bool water_bed = dp.base_texture == gt[0].texture;
            const bool special = dp.base_texture == gt[kSpecialTexture].texture;
            for (int k = 0; k < 32; ++k) {
                detail_sample* row = patch_row(k);
                for (int l = 0; l < 32; ++l) {
                    detail_sample& d = row[l];
                    const float fl = static_cast<float>(l) / 32.0f, fk = static_cast<float>(k) / 32.0f;
                    // The cell is two triangles split along l + k = 32, where both formulas agree.
                    // Corner 3 is at l = k = 0, corner 1 at l = 32, corner 2 at k = 32 and corner
                    // 0 opposite corner 3. With h3 = 10 and h1 = 42, the sample l = 16, k = 0
                    // gains 26.
                    d.height += l + k < 32 ? h3 + (h1 - h3) * fl + (h2 - h3) * fk
                                           : h0 + (h2 - h0) * (1.0f - fl) + (h1 - h0) * (1.0f - fk);
                    if (water_bed) d.sample_class = 1;
                    else if (special || d.height == 0.0f) d.sample_class = 2;
                    else if (c >= 128) d.sample_class = 3;
                    else d.sample_class = 0;
                }
            }
        }
    const int red = s.tint[0], green = s.tint[1], blue = s.tint[2];
    // This pass changes heights as it goes, and row z looks at row z - 1, which is finished by
    // then. The result therefore depends on rows running upward from 0.
    for (int z = 0; z < kDetailSize; ++z)
        for (int x = 0; x < kDetailSize; ++x) {
            detail_sample& d = sample(x, z);
            // The neighbour up the slope, clamped onto the grid only at its edge.
            const float up = x < kDetailSize - 1 && z > 0 ? sample(x + 1, z - 1).height : H(x + 1, z - 1);
            // Whole units of rise, in doubles: a damaged site's climate scale
            // lifts heights past an int, and every slope past the tint's range
            // shades alike, so the clamp changes nothing on sound ground.
            const double rise = 50.0 * (std::trunc(double(up)) - std::trunc(double(d.height)));
            // A NaN rise fails rise == rise and shades as level. Heights 12.7 and 14.2 give 50 *
            // (14 - 12) = 100, which darkens a tint of 180 to 80; a negative slope brightens it.
            const int slope = rise == rise ? static_cast<int>(std::clamp(rise, -1024.0, 1024.0)) : 0;
            const auto channel = [slope](int tint) { return static_cast<uint32_t>(std::clamp(tint - slope, 0, 255)); };
            const uint32_t rgb = channel(red) << 16 | channel(green) << 8 | channel(blue);
            uint32_t alpha = 0xFF;
            // Alpha is a marker here, which the last pass lowers by one. Class 1 and class 2
            // ground is levelled to -1 or 0 with alpha 0, class 3 gets 1, and a height of exactly
            // 0 ends with alpha 0 whatever the class.
            if (d.sample_class == 1 && watermap() && d.height >= -1.0f) d.height = -1.0f, alpha = 0;
            if (d.sample_class == 2 && d.height <= 1.5f) d.height = 0.0f, alpha = 0;
            if (d.sample_class == 3) alpha = 1;
            if (d.height == 0.0f) alpha = 0;
            d.colour = alpha << 24 | rgb;
        }
    // Inside the edge every neighbour is on the grid: heights are read
    // without H's clamps, which cost more than the sums (same order, same sums).
    // Nine heights all above 0 sum above 0 (a sum of positive floats never
    // falls to 0 or below), so only the other samples are summed.
    const auto inner = [](int x, int z) { return sample(x, z).height; };
    uint8_t above[kDetailSize * kDetailSize];  // the height is above 0 (a NaN is not)
    for (int i = 0; i < kDetailSize * kDetailSize; ++i) above[i] = terrain_detail.samples[i].height > 0.0f;
    for (int z = 1; z <= kDetailSize - 2; ++z) {
        uint8_t column_above[kDetailSize];  // the three heights round row z in column x
        for (int x = 0; x < kDetailSize; ++x)
            column_above[x] = above[(z - 1) * kDetailSize + x] & above[z * kDetailSize + x] & above[(z + 1) * kDetailSize + x];
        for (int x = 1; x <= kDetailSize - 2; ++x) {
            if (!(column_above[x - 1] & column_above[x] & column_above[x + 1])) {
                float sum = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) sum += inner(x + i, z + j);
                if (sum <= 0) continue;
            }
            detail_sample& d = sample(x, z);
            // The decrement wraps in eight bits: 255 becomes 254, 1 becomes 0 and 0 becomes 255. A
            // marker of 0 thus stays 0 only where the nine heights sum to 0 or less, or on the
            // grid's outer edge, which this pass does not visit.
            const uint32_t a = ((d.colour >> 24) - 1) & 0xFF;
            d.colour = a << 24 | (d.colour & 0xFFFFFF);
        }
    }
    terrain_detail.built = true;
}

float pte2DetailHeight(int x, int z) { return H(x, z); }
uint32_t pte2DetailColour(int x, int z) { return sample(clamp95(x), clamp95(z)).colour; }
uint8_t pte2DetailWeight(int x, int z, int layer) {
    return layer < 0 || layer > 4 ? 0 : sample(clamp95(x), clamp95(z)).weight[layer];
}

// Finds the cell and the 25-unit square holding the point, then interpolates on one of its two
// triangles. With the viewer in cell 5 on both axes, x = 4110 gives fx = 4.4 and sx = 36; z = 4115
// gives fz = 4.6 and sz = 59. Then e = E = 0.4, so the result is A + 0.4 * (D - A) + 0.4 * (B -
// A).
float pte2DetailGroundHeight(float x, float z, int* gx, int* gz) {
    const pte_state_t& s = pte_state;
    const int cx = static_cast<int>(std::floor(x / 800.0f)), cz = static_cast<int>(std::floor(z / 800.0f));
    const int dx = cx - s.viewer_cell_x, dz = cz - s.viewer_cell_z;
    const float fx = (x - 800.0f * static_cast<float>(cx)) / 800.0f * 32.0f;
    const float fz = (z - 800.0f * static_cast<float>(cz)) / 800.0f * 32.0f;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const int sx = ix + 32 * dx + 32, sz = 63 - iz - 32 * dz;
    // Column 0 and row 0 are refused as well; at 95 the read of the next sample repeats the border
    // through H.
    if (dx < -1 || dx > 1 || dz < -1 || dz > 1 || sx < 1 || sx > 95 || sz < 1 || sz > 95) {
        *gx = *gz = 1;
        return -1.0f;
    }
    *gx = sx, *gz = sz;
    const float A = H(sx, sz), B = H(sx, sz + 1), C = H(sx + 1, sz + 1), D = H(sx + 1, sz);
    // E is measured from the side with the larger z, because row sz lies there and row sz + 1 at
    // the smaller z.
    const float e = fx - static_cast<float>(ix), E = 1.0f - (fz - static_cast<float>(iz));
    if (e + E <= 1.0f) return A + e * (D - A) + E * (B - A);
    return C + (B - C) * (1.0f - e) + (D - C) * (1.0f - E);
}

void pte2LoadTransitionMaps() {
    for (auto [name, map] : {std::pair{"trans.raw", terrain_detail.transition_map},
                             std::pair{"transcoast.raw", terrain_detail.coast_map}}) {
        // A map of zeros gives weight 0 for tiles 0 to 15, so such layers leave height and shade
        // as they were.
        if (pte2ReadInto(name, map, kTransitionMapBytes)) continue;
        char text[96];
        std::snprintf(text, sizeof text, "%i Cannot find file %s", 6144, name);
        pte2Message(text);
    }
}

void pte2InitCoastalHeights() {
    terrain_detail.coast_heights.assign(kCoastHeightBytes, 0);
    if (!pte2ReadInto("coastheight.ref", terrain_detail.coast_heights.data(), kCoastHeightBytes))
        pte2MissingFile("coastheight.ref");
}
