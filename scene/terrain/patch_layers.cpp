/*
 * Works out how one grid cell is drawn from the textures of its eight neighbours. Each question
 * about them, such as which are land or which share a given texture, becomes a bit mask, and an
 * ordered rule table turns the mask into a tile and rotation. The water's edge comes before the
 * layers because it rewrites the cell's variation, which the layers then take as their UV set.
 * Besides filling the patch, the build writes heights and flags into the shared grid.
 */
#include "scene/terrain/patch_layers.h"

#include <algorithm>

#include "scene/terrain/pte_state.h"

namespace {

// Neighbours of a cell as bits: corners c(-,-) c(+,-) c(-,+) c(+,+), edges
// e(0,-) e(-,0) e(+,0) e(0,+).
enum : unsigned { CMM = 1, CPM = 2, CMP = 4, CPP = 8, E0M = 16, EM0 = 32, EP0 = 64, E0P = 128 };
// Entry i belongs to bit 1 << i above, so both lists must keep the same order: entry 4, (0,-1), is
// E0M = 16.
constexpr int kOffsets[8][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}};

struct tile_rule {
    int rule;
    unsigned needs;
    uint8_t tile, rotation;
};

// In order; every rule that holds replaces what came before it.
constexpr tile_rule kRules[] = {
    {1, CMM, 5, 0}, {1, CPM, 5, 3}, {1, CMP, 5, 1}, {1, CPP, 5, 2},
    {2, CMM | CPP, 16, 0}, {2, CPM | CMP, 16, 1},
    {3, CMM | CPM, 4, 0}, {3, CPM | CPP, 4, 3}, {3, CPP | CMP, 4, 2}, {3, CMP | CMM, 4, 1},
    {4, CMM | CPM | CMP, 7, 0}, {4, CPM | CPP | CMM, 7, 3}, {4, CPP | CMP | CPM, 7, 2}, {4, CMP | CMM | CPP, 7, 1},
    {5, CMM | CPM | CMP | CPP, 8, 0},
    {6, E0M, 1, 2}, {6, EM0, 1, 3}, {6, EP0, 1, 1}, {6, E0P, 1, 0},
    {7, E0M | CMP, 9, 0}, {7, EM0 | CPP, 9, 1}, {7, EP0 | CMM, 9, 3}, {7, E0P | CPM, 9, 2},
    {8, E0M | CPP, 10, 0}, {8, EM0 | CPM, 10, 1}, {8, EP0 | CMP, 10, 3}, {8, E0P | CMM, 10, 2},
    {9, E0M | CMP | CPP, 11, 0}, {9, EM0 | CPM | CPP, 11, 1}, {9, EP0 | CMP | CMM, 11, 3}, {9, E0P | CMM | CPM, 11, 2},
    {10, E0M | E0P, 13, 2}, {10, EM0 | EP0, 13, 1},
    {11, E0M | EM0, 3, 3}, {11, EM0 | E0P, 3, 0}, {11, EP0 | E0M, 3, 2}, {11, E0P | EP0, 3, 1},
    {12, E0M | EM0 | CPP, 12, 0}, {12, EM0 | E0P | CPM, 12, 1}, {12, EP0 | E0M | CMP, 12, 3}, {12, E0P | EP0 | CMM, 12, 2},
    {13, E0M | EM0 | EP0, 14, 1}, {13, EM0 | E0P | E0M, 14, 2}, {13, EP0 | E0M | E0P, 14, 0}, {13, E0P | EP0 | EM0, 14, 3},
    {14, E0M | EM0 | EP0 | E0P, 15, 0},
};

struct tile_choice {
    uint8_t tile = 0, rotation = 0;
};

// The transition tile for the neighbours that match; `met_rule_11` carries
// over the passes of one cell and turns tile 8.
tile_choice choose_tile(unsigned matches, bool& met_rule_11) {
    tile_choice c;
    for (const tile_rule& r : kRules) {
        // Extra neighbours don't stop a rule from holding. CMM, CPM and E0M together (19) pass
        // through tiles 5 and 4 and end as tile 1, rotation 2.
        if ((matches & r.needs) != r.needs) continue;
        c.tile = r.tile;
        // Rule 5 stands before rule 11 in the table, so the flag can only come from an earlier
        // pass of the same cell.
        c.rotation = r.rule == 5 ? (met_rule_11 ? 3 : 0) : r.rotation;
        if (r.rule == 11) met_rule_11 = true;
    }
    return c;
}

// The mask wraps coordinates round the grid, so -1 is the last cell; this needs kGridCells to be a
// power of two.
pte_cell& cell_at(int x, int z) { return pte_state.cells[x & (kGridCells - 1)][z & (kGridCells - 1)]; }

}  // namespace

void pte2BuildPatchLayers(int x, int z, patch_layers& patch) {
    pte_cell& cell = cell_at(x, z);
    patch = patch_layers{};
    patch.base_texture = cell.texture;
    patch.base_tile = cell.variation;
    patch.flat = cell.flat;
    cell.site_layer = 0;

    uint8_t around[8];
    for (int i = 0; i < 8; ++i) around[i] = cell_at(x + kOffsets[i][0], z + kOffsets[i][1]).texture;
    const uint8_t own = cell.texture;
    auto matches_where = [&](auto matches) {
        unsigned bits = 0;
        for (int i = 0; i < 8; ++i)
            if (matches(around[i])) bits |= 1u << i;
        return bits;
    };

    // Higher neighbouring textures, lowest first; a patch holds five.
    if (own < 127) {
        uint8_t sorted[8];
        std::copy(around, around + 8, sorted);
        std::sort(sorted, sorted + 8);
        // Sorting puts equal textures side by side, so comparing with the last one stored is
        // enough to skip duplicates: own 3 with 2 3 3 3 5 5 7 9 gives layers 5, 7, 9. Past five,
        // the highest are dropped.
        for (uint8_t t : sorted)
            if (t > own && (patch.layer_count == 0 || patch.layer_texture[patch.layer_count - 1] != t) &&
                patch.layer_count < kMaxPatchLayers)
                patch.layer_texture[patch.layer_count++] = t;
    }

    bool met_rule_11 = false;
    const bool water_map = pte_state.current_type && pte_state.current_type->has_water_map;
    if ((own == 0 || own == 64) && water_map) {
        const unsigned land = matches_where([](uint8_t t) { return t != 0 && t != 64; });
        if (land != 0) {
            const tile_choice c = choose_tile(land, met_rule_11);
            // A cell's corners are its own height and those of the next cells in x and z, so three
            // neighbours change too.
            cell.height = 0;
            cell_at(x + 1, z).height = 0;
            cell_at(x, z + 1).height = 0;
            cell_at(x + 1, z + 1).height = 0;
            cell.water_edge = 1;
            cell.variation = c.tile;
            cell.spare = c.rotation;
            patch.base_texture = 64;
            patch.base_tile = c.tile;
            patch.base_rotation = c.rotation;
        }
    }

    for (int t = 0; t < patch.layer_count; ++t) {
        const uint8_t texture = patch.layer_texture[t];
        if (texture < 128) {
            patch.layer_uv_set[t] = cell.variation;
        } else {
            patch.layer_uv_set[t] = 20;
            cell.site_layer = 1;
        }
        // The layer's texture came from a neighbour, so at least one bit is set and some rule
        // holds.
        const tile_choice c = choose_tile(matches_where([texture](uint8_t n) { return n == texture; }), met_rule_11);
        patch.layer_tile[t] = c.tile;
        patch.layer_rotation[t] = c.rotation;
    }
}
