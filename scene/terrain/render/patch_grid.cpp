/*
 * Turns the cells round the viewer into a drawable mesh of the coarse terrain and packs it for the
 * graphics device. pte2UpdateTerrain decides whether a rebuild is due, refreshes the cell grid,
 * then fills patches (textures and coordinates per cell) and vertices (position, normal, colour),
 * and hands both to pte2BuildBatches. That step groups the quads by texture in scratch arrays and
 * copies them into the device buffers in one go. All of it works on the shared terrain_render and
 * pte_state, so patches and vertices must be built from the same grid origin before batches are
 * made. The device buffers are created and released separately, and batching still fills the
 * scratch arrays without them.
 */
#include "scene/terrain/render/patch_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "scene/terrain/cell_grid.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/patch_layers.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/detail_patches.h"
#include "scene/terrain/render/ground_overlay.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_textures.h"
#include "scene/terrain/scene_templates.h"

terrain_render_state terrain_render;

// Constructing over the object restores the initial values of the fields, and the clear then
// touches the terrain_render_tables part alone. Swapping the two steps would let the construction
// leave the tables undefined again.
void terrain_render_state::reset() {
    // The fields as they start, then the tables cleared (a construction
    // leaves them with no value, so the clear must come after it).
    terrain_render_tables& tables = *new (this) terrain_render_state;
    std::memset(static_cast<void*>(&tables), 0, sizeof tables);
}

namespace {

// Direct3D 9 usage bits: dynamic (0x200) with write-only (0x8). Write-only memory must not be read
// back, which is one reason the batches are assembled in scratch arrays first.
constexpr unsigned kUsageDynamicWriteOnly = 0x208;

// Masking works as a modulo only while kGridCells is a power of two. It also brings negative
// indices round: with 256 cells, -11 becomes 245.
int wrap256(int v) { return v & (kGridCells - 1); }
// Used for slopes, where wrapping would compare heights from opposite edges of the stored grid.
int clamp255(int v) { return std::clamp(v, 0, kGridCells - 1); }
pte_cell& cell(int x, int z) { return pte_state.cells[wrap256(x)][wrap256(z)]; }

// Copies the four coordinate pairs of one tile, in one of four quarter orientations, into a patch
// slot. A set outside 0 to 20 is clamped and the orientation is taken modulo 4, so odd values
// cannot index past uv_table.
void set_uv(float (&u)[6][4], float (&v)[6][4], int slot, int set, int orientation) {
    set = std::clamp(set, 0, 20);
    orientation &= 3;
    const float(&e)[4][2] = pte_state.uv_table[set][orientation];
    // Pairs P0..P3 go to corners 3, 2, 0, 1.
    static constexpr int kCorner[4] = {3, 2, 0, 1};
    for (int k = 0; k < 4; ++k) {
        u[slot][kCorner[k]] = e[k][0];
        v[slot][kCorner[k]] = e[k][1];
    }
}

// Cell normal (0, h2 - h0, 128) x (128, h1 - h0, 0), not normalised.
void add_cell_normal(int x, int z, float weight, float (&sum)[3]) {
    // Clamping makes a neighbour beyond the grid edge the cell itself, so its height difference is
    // 0 and the edge counts as level in that direction.
    x = clamp255(x), z = clamp255(z);
    const float h0 = pte_state.cells[x][z].height;
    const float h1 = pte_state.cells[clamp255(x + 1)][z].height;
    const float h2 = pte_state.cells[x][clamp255(z + 1)].height;
    // A rise of 128 towards x + 1 gives (-16384, 16384, 0), a normal leaning back at 45 degrees.
    // The middle component is constant and non-zero, so the length below can never be 0.
    float n[3] = {-128.0f * (h1 - h0), 16384.0f, -128.0f * (h2 - h0)};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; ++i) sum[i] += weight * n[i] / len;
}

// Packs a vertex colour as ARGB from the cell's 0xRRGGBB value. The outermost ring of vertices
// gets alpha 0 and the rest 255, so alpha falls to nothing across the last row of cells.
uint32_t vertex_colour(int rgb, bool border, bool below_zero) {
    const pte_state_t& s = pte_state;
    int ch[3];
    for (int i = 0; i < 3; ++i) {
        const int c = rgb >> (16 - 8 * i) & 255;
        // The weather tint is biased by 200, so 200 means no change. With a cell channel of 150,
        // both other tints 150, darkness 0 and weather tint 200, the result is 150; below zero
        // height it is then halved to 75.
        ch[i] = std::clamp((c + s.tint[i] + s.climate_tint[i]) / 3 - s.darkness + s.weather_tint[i] - 200, 0, 255);
        if (below_zero) ch[i] >>= 1;
    }
    const uint32_t alpha = border ? 0u : 255u;
    return alpha << 24 | uint32_t(ch[0]) << 16 | uint32_t(ch[1]) << 8 | uint32_t(ch[2]);
}

// Fills one patch per cell of the window. Slot 0 of each patch holds the base texture and slots 1
// and up the transition layers, so layer s comes from entry s - 1 of the layer arrays.
void build_patches(int n, int gx, int gz) {
    terrain_render_state& t = terrain_render;
    const int rows = t.grid_rows, cols = t.grid_cols;
    int v = 0;
    // v is the vertex at the patch's low row and column. A row has one more vertex than patches,
    // so the extra step at the end of each row skips the last vertex: with 3 columns, the rows
    // start at v = 0 and v = 3.
    for (int r = 0; r < rows - 1; ++r, ++v)
        for (int c = 0; c < cols - 1; ++c, ++v) {
            // Half the column count, rounded down, is n, which puts the grid origin at the middle
            // vertex. The window may run over the edge of the cell array, hence the wrap.
            const int x = wrap256(gx - cols / 2 + c), z = wrap256(gz - rows / 2 + r);
            terrain_patch& p = t.patches[static_cast<size_t>(r * (cols - 1) + c)];
            p = terrain_patch{};
            p.visible = 1;
            // Corners 0 and 1 lie on the higher column, 2 and 3 on the lower; 1 and 3 are on the
            // next row. With 3 columns and v = 3 they are vertices 4, 7, 3 and 6. set_uv and
            // batch_writer::quad depend on this order.
            p.corner[2] = v, p.corner[3] = v + cols, p.corner[1] = v + cols + 1, p.corner[0] = v + 1;
            patch_layers layers;
            pte2BuildPatchLayers(x, z, layers);
            p.texture[0] = layers.base_texture;
            p.tile[0] = layers.base_texture >= kSpecialTexture ? layers.base_tile : 0;
            p.rotation[0] = layers.base_rotation;
            p.flat = layers.flat;
            // The cap keeps the layer slots within the patch's arrays; layers past it are dropped.
            p.layer_count = static_cast<uint8_t>(std::min(layers.layer_count, kMaxPatchLayers));
            for (int s = 1; s <= p.layer_count; ++s) {
                p.texture[s] = layers.layer_texture[s - 1];
                p.tile[s] = layers.layer_uv_set[s - 1];
                p.mask_tile[s] = layers.layer_tile[s - 1];
                p.rotation[s] = layers.layer_rotation[s - 1];
            }
            // A special base texture brings its own tile and rotation, while an ordinary one picks
            // its coordinate set by the cell's variation, unrotated.
            if (p.texture[0] >= kSpecialTexture) set_uv(p.u, p.v, 0, p.tile[0], p.rotation[0]);
            else set_uv(p.u, p.v, 0, cell(x, z).variation, 0);
            for (int s = 1; s <= p.layer_count; ++s) {
                // A layer's rotation turns its mask alone; the texture seen through the mask keeps
                // orientation 0.
                set_uv(p.u, p.v, s, p.tile[s], 0);
                set_uv(p.mask_u, p.mask_v, s, p.mask_tile[s], p.rotation[s]);
            }
        }
    (void)n;
}

// Fills the shared vertices row by row, so vertex k is (w + n) * cols + (b + n), the numbering
// that build_patches uses for its corners. Positions are relative to the viewer's cell, whose low
// corner is at x = 0, z = 0.
void build_vertices(int n, int gx, int gz) {
    terrain_render_state& t = terrain_render;
    const pte_state_t& s = pte_state;
    const int rows = t.grid_rows, cols = t.grid_cols;
    // The ground texture repeats every 4 cells. Starting at the viewer cell's phase keeps it fixed
    // to the ground when the window shifts: going from cell 5 to 6 raises the phase from 0.25 to
    // 0.5, while the same ground is now one column, or 0.25, earlier.
    const float pu = static_cast<float>(std::fmod(s.viewer_cell_x, 4)) / 4.0f;
    const float pv = static_cast<float>(std::fmod(s.viewer_cell_z, 4)) / 4.0f;
    static constexpr float kWeights[3] = {1, 2, 1};
    int k = 0;
    for (int w = -n; w <= n; ++w) {
        const int z = wrap256(gz - rows / 2 + (w + n));
        for (int b = -n; b <= n; ++b, ++k) {
            const int x = wrap256(gx - cols / 2 + (b + n));
            pte_cell& c = pte_state.cells[x][z];
            // The raised height is stored in the grid itself, not just in the vertex. It also
            // means that the halved colour chosen by h < 0 below applies to cells of texture 0
            // alone.
            if (c.height < 0 && c.texture != 0) c.height = 0;  // only the water bed lies below 0
            const float h = c.height;
            terrain_vertex& vx = t.vertices[static_cast<size_t>(k)];
            vx.x = 800.0f * static_cast<float>(b);
            vx.y = h;
            vx.z = -800.0f * static_cast<float>(w);
            float sum[3] = {};
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) add_cell_normal(x + i, z + j, kWeights[i + 1] * kWeights[j + 1], sum);
            const float len = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            const float nx = sum[0] / len, ny = sum[1] / len, nz = sum[2] / len;
            // The components are stored as z, x, up, not in the order of the position, so readers
            // of the normal find the up part last.
            vx.normal[0] = nz, vx.normal[1] = nx, vx.normal[2] = ny;
            const bool border = w == -n || w == n || b == -n || b == n;
            vx.colour = vertex_colour(c.colour, border, h < 0);
            vx.u = pu + 0.25f * static_cast<float>(b + n);
            vx.v = pv + 0.25f * static_cast<float>(w + n);
        }
    }
}

// Appends to the fixed lists without ever writing past them; what does not
// fit is counted and logged once per rebuild.
struct batch_writer {
    ground_vertex* vertices;
    uint16_t* indices;
    int vertex_count;
    int index_count = 0;
    int clipped = 0;

    // Must be asked before each quad: 0 new vertices for a quad on shared corners, 4 for one with
    // its own. Neither quad nor own_quad checks for space itself.
    bool room(int new_vertices) const {
        return index_count + 6 <= kBufferIndices && vertex_count + new_vertices <= kBufferVertices;
    }
    void quad(int a, int b, int c, int d) {
        // The two triangles share the edge from corner 1 to corner 2 and wind the same way.
        // Indices are 16 bits wide, so kBufferVertices must not exceed 65536.
        const int q[6] = {a, b, c, b, d, c};
        for (int i : q) indices[index_count++] = static_cast<uint16_t>(i);
    }
    // Four new vertices copying corners 0..3 with their own coordinates.
    void own_quad(const terrain_patch& p, const float (&u0)[4], const float (&v0)[4], const float* u1, const float* v1) {
        const int first = vertex_count;
        for (int k = 0; k < 4; ++k) {
            const terrain_vertex& g = terrain_render.vertices[static_cast<size_t>(p.corner[k])];
            vertices[vertex_count++] = ground_vertex{g.x, g.y, g.z, {g.normal[0], g.normal[1], g.normal[2]}, g.colour,
                                                     u0[k], v0[k], u1 ? u1[k] : g.u, v1 ? v1[k] : g.v};
        }
        // A shared vertex can hold one pair of coordinates per set, so a quad with its own tile or
        // mask needs these copies. A null u1 or v1 takes the grid vertex's continuous coordinates
        // instead.
        quad(first, first + 1, first + 2, first + 3);
    }
};

}  // namespace

// The match is exact and case-sensitive; a null or unknown text leaves the current radius as it
// was.
int pte2ViewRadiusFromSetting(const char* text, int current) {
    if (!text) return current;
    static constexpr struct {
        const char* name;
        int radius;
    } kLevels[] = {{"MAX", 25}, {"HIGH", 24}, {"MEDIUM", 20}, {"LOW", 16}, {"MIN", 12}};
    for (const auto& l : kLevels)
        if (std::strcmp(text, l.name) == 0) return l.radius;
    return current;
}

// Light is refreshed on each call with terrain enabled, but the mesh is rebuilt just when the
// viewer's cell changed or a rebuild was asked for. terrain_rebuilt is 1 after a call that
// finished a rebuild, and 0 after one that returned early or met a gaseous planet.
void pte2UpdateTerrain(bool place_near_objects) {
    pte_state_t& s = pte_state;
    terrain_render_state& t = terrain_render;
    if (!s.terrain_enabled) return;
    t.terrain_rebuilt = 0;
    s.view_radius = std::clamp(s.view_radius, 0, kMaxViewRadius);
    // One cell is added beyond the view radius. For radius 12, n is 13, giving 27 x 27 = 729
    // vertices and 26 x 26 = 676 patches.
    const int n = s.view_radius + 1;
    if (!t.near_patches) std::fill(std::begin(t.near_index), std::end(t.near_index), -1);
    pte2UpdateLight();
    if (s.viewer_cell_x == t.built_cell_x && s.viewer_cell_z == t.built_cell_z && !s.rebuild_request &&
        !s.rebuild_pending)
        return;
    t.built_cell_x = s.viewer_cell_x;
    t.built_cell_z = s.viewer_cell_z;
    pte2UpdateGrid(s.viewer_cell_x, s.viewer_cell_z, s.site_x, s.site_z);
    // Read after pte2UpdateGrid, so that the patches and vertices below use the origin that
    // belongs to the refreshed cells.
    const int gx = s.grid_origin_x, gz = s.grid_origin_z;
    // A gaseous planet has no ground mesh: the requests are still cleared, or each later call
    // would come through here again.
    if (s.current_type && s.current_type->gaseous) {
        s.rebuild_request = s.rebuild_pending = 0;
        pte2PlaceObjects(s.current_planet_index, s.origin_x, s.origin_z, 19200.0f, 0);
        return;
    }
    pte2PlaceObjects(s.current_planet_index, s.origin_x, s.origin_z, 102400.0f, 1);
    pte2UploadWindowImage(t.terrain_map_texture, s.terrain_map);
    pte2UploadWindowImage(t.land_mask_texture, s.land_mask);

    t.grid_rows = t.grid_cols = 2 * n + 1;
    t.patch_count = (t.grid_rows - 1) * (t.grid_cols - 1);
    t.vertex_count = t.grid_rows * t.grid_cols;
    if (t.near_patches) {
        int k = 0;
        // Collects the viewer's patch and its eight neighbours. Patches lie 2n to a row, so for n
        // = 13 the middle one is 13 * 26 + 13 = 351.
        for (int r = n - 1; r <= n + 1; ++r)
            for (int c = n - 1; c <= n + 1; ++c) t.near_index[k++] = r * 2 * n + c;
    }
    build_patches(n, gx, gz);
    build_vertices(n, gx, gz);
    // Cleared before the calls below, so a request raised during them stays set for the next
    // update.
    s.rebuild_request = s.rebuild_pending = 0;
    ++t.rebuilds;
    pte2BuildBatches();
    pte2UpdateDetailPatches();
    if (place_near_objects) {
        pte2PlaceObjects(s.current_planet_index, s.origin_x, s.origin_z, 19200.0f, 0);
        pte2UpdateDecals();
    }
    t.terrain_rebuilt = 1;
}

// Makes the batch lists first, then walks the patches once per batch so that each batch's indices
// are contiguous from first_index. Base batches come in order of first appearance, transition
// batches in ascending texture number.
void pte2BuildBatches() {
    terrain_render_state& t = terrain_render;
    t.texture_batch_count = t.transition_batch_count = 0;
    t.clipped_batches = 0;
    const auto visible = [&](int i) -> const terrain_patch& { return t.patches[static_cast<size_t>(i)]; };

    bool seen[256] = {};
    for (int i = 0; i < t.patch_count; ++i) {
        const int tex = visible(i).texture[0];
        if (seen[tex]) continue;
        // Marked even when no batch is left, so a texture that does not fit is counted once and
        // not once per patch.
        seen[tex] = true;
        if (t.texture_batch_count == kMaxBatches) {
            ++t.clipped_batches;  // its quads are left out below
            continue;
        }
        t.texture_batches[t.texture_batch_count++] = {tex, tex == kSpecialTexture ? 10 : 3, 0, 0};
    }
    bool used[256] = {};
    for (int i = 0; i < t.patch_count; ++i)
        for (int s = 1; s <= visible(i).layer_count; ++s) used[visible(i).texture[s]] = true;
    for (int tex = 0; tex < 256; ++tex) {
        if (!used[tex]) continue;
        if (t.transition_batch_count == kMaxBatches) {
            ++t.clipped_batches;
            continue;
        }
        t.transition_batches[t.transition_batch_count++] = {tex, 5, 0, 0};
    }

    ground_vertex* vertex_scratch = t.buffer_vertices;
    uint16_t* index_scratch = t.buffer_indices;
    void* locked_vertices = nullptr;
    uint16_t* locked_indices = nullptr;
    if (g_gfx && t.vertex_buffer >= 0 && t.index_buffer >= 0) {
        locked_vertices = g_gfx->LockVertexBuffer(t.vertex_buffer, 0, kBufferVertices, 0, true);
        locked_indices = g_gfx->LockIndexBuffer(t.index_buffer, 0, kBufferIndices);
    }
    // Appended vertices start after the shared grid vertices, whose positions in the buffer must
    // equal the patch corner numbers.
    batch_writer w{vertex_scratch, index_scratch, t.vertex_count};
    for (int k = 0; k < t.vertex_count; ++k) {
        const terrain_vertex& g = t.vertices[static_cast<size_t>(k)];
        w.vertices[k] = ground_vertex{g.x, g.y, g.z, {g.normal[0], g.normal[1], g.normal[2]}, g.colour, g.u, g.v, 0, 0};
    }
    for (int b = 0; b < t.texture_batch_count; ++b) {
        terrain_batch& batch = t.texture_batches[b];
        batch.first_index = w.index_count;
        for (int i = 0; i < t.patch_count; ++i) {
            const terrain_patch& p = visible(i);
            if (!p.visible || p.texture[0] != batch.texture) continue;
            // Ordinary base textures tile continuously and reuse the shared corners; special ones
            // show a tile of their own and cost four vertices a quad.
            const bool own = batch.texture >= kSpecialTexture;
            if (!w.room(own ? 4 : 0)) {
                ++w.clipped;
                continue;
            }
            if (own) w.own_quad(p, p.u[0], p.v[0], p.u[0], p.v[0]);
            else w.quad(p.corner[0], p.corner[1], p.corner[2], p.corner[3]);
            // Counted after the room check, so a skipped quad leaves the batch's index range and
            // triangle count in step.
            batch.triangle_count += 2;
        }
    }
    for (int b = 0; b < t.transition_batch_count; ++b) {
        terrain_batch& batch = t.transition_batches[b];
        batch.first_index = w.index_count;
        for (int i = 0; i < t.patch_count; ++i) {
            const terrain_patch& p = visible(i);
            if (!p.visible) continue;
            for (int s = 1; s <= p.layer_count; ++s) {
                if (p.texture[s] != batch.texture) continue;
                if (!w.room(4)) {
                    ++w.clipped;
                    continue;
                }
                const bool own = p.texture[s] >= kSpecialTexture;
                // The mask goes into the first coordinate pair and the texture into the second. An
                // ordinary texture passes null there and so lines up with the base ground around
                // it.
                w.own_quad(p, p.mask_u[s], p.mask_v[s], own ? p.u[s] : nullptr, own ? p.v[s] : nullptr);
                batch.triangle_count += 2;
            }
        }
    }
    // Texture batches keep the grid vertices' own pair in the second slot too.
    for (int k = 0; k < t.vertex_count; ++k) w.vertices[k].u1 = w.vertices[k].u0, w.vertices[k].v1 = w.vertices[k].v0;
    t.vertices_written = w.vertex_count;
    t.indices_written = w.index_count;
    t.clipped_quads = w.clipped;
    if (w.clipped || t.clipped_batches)
        g_kv_debug_log.Printf("pte2BuildBatches: %d quads and %d batches past the buffers left out\n", w.clipped,
                              t.clipped_batches);
    // Each buffer is copied and unlocked on its own, and just if its lock gave memory; the lengths
    // copied are what was written, not the whole buffer.
    if (locked_vertices) {
        std::memcpy(locked_vertices, vertex_scratch, sizeof(ground_vertex) * static_cast<size_t>(w.vertex_count));
        g_gfx->UnlockVertexBuffer(t.vertex_buffer);
    }
    if (locked_indices) {
        std::memcpy(locked_indices, index_scratch, sizeof(uint16_t) * static_cast<size_t>(w.index_count));
        g_gfx->UnlockIndexBuffer(t.index_buffer);
    }
}

void pte2CreateTerrainBuffers() {
    terrain_render_state& t = terrain_render;
    // A vertex buffer handle of 0 or more means the buffers exist, so repeated calls do nothing
    // until pte2ReleaseTerrainBuffers sets the handles back to -1.
    if (!g_gfx || t.vertex_buffer >= 0) return;
    t.vertex_buffer = g_gfx->CreateVertexBuffer(kBufferVertices, GfxVertex_ND2, kUsageDynamicWriteOnly, 0);
    t.index_buffer = g_gfx->CreateIndexBuffer(kBufferIndices);
}

void pte2ReleaseTerrainBuffers() {
    terrain_render_state& t = terrain_render;
    if (g_gfx && t.vertex_buffer >= 0) g_gfx->FreeVertexBuffer(t.vertex_buffer);
    if (g_gfx && t.index_buffer >= 0) g_gfx->FreeIndexBuffer(t.index_buffer);
    t.vertex_buffer = t.index_buffer = -1;
}
