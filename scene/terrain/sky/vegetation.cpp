/*
 * Keeps a patch of grass sprites round the viewer and sets up the trees and flocks. pte2InitGrass
 * scatters the instances; pte2DrawGrass then shifts and wraps them, looks up the ground under
 * those marked needs_placing, writes the visible ones out as triangles and draws them. Instance
 * positions are relative to the viewer's cell, so the last cell kept in grass_layer must be the
 * one those positions were shifted to. The tree and flock functions fill the shared trees record
 * and make or free its light and vertex buffer.
 */
#include "scene/terrain/sky/vegetation.h"

#include <cmath>

#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/sky/vertex_programs.h"
#include "scene/terrain/viewer.h"
#include "world/random.h"

grass_layer_t grass_layer;
trees_t trees;

namespace {

constexpr float kCell = 800.0f;
constexpr float kField = 2 * kGrassHalfField;

float unit_random() { return static_cast<float>(game::rand()) / 32767.0f; }

// Corners of one sprite set of the texture-coordinate table, orientation 0,
// u and v exchanged, with the corner offsets of a sprite of that size.
void sprite_corners(grass_vertex out[4], int set, float width, float height) {
    // The output runs top left, top right, bottom right, bottom left. Offsets count from the
    // middle of the foot: a sprite 2 wide and 3 high gets sides -1 and 1 and heights 3 and 0.
    static const int kCorner[4] = {1, 0, 3, 2};
    const float side[4] = {-width / 2, width / 2, width / 2, -width / 2};
    const float up[4] = {height, height, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const float* c = pte_state.uv_table[set][0][kCorner[k]];
        out[k] = {0, 0, 0, 0xFFFFFFFFu, c[1], c[0], side[k], up[k]};
    }
}

// Wraps a position onto the 256 x 256 cell map: -900 / 800 truncates to -1 and becomes 255, and
// cell 256 becomes 0. One wrap is made, so the position may lie at most one map width outside.
int cell_of(float v) {
    int c = static_cast<int>(std::trunc(v / kCell));
    if (c < 0) c += 256;
    else if (c > 255) c -= 256;
    return c;
}

}  // namespace

void pte2InitGrass(int, int) {
    pte2AssembleVertexProgram(kProgramSwayingBillboard);
    grass_layer_t& g = grass_layer;
    // Unit size will do, since pte2BuildGrassList replaces both corner offsets with the instance's
    // own scale.
    for (int t = 0; t < kGrassSpriteTypes; ++t) sprite_corners(g.types[t].corners, t, 1.0f, 1.0f);
    g.type_count = kGrassSpriteTypes;
    g.texture = -1;
    g.instances.assign(kGrassInstances, grass_instance{});
    for (int i = 0; i < kGrassInstances; ++i) {
        grass_instance& n = g.instances[static_cast<size_t>(i)];
        // The start positions need not be centred on the viewer: the wrapping in pte2MoveGrass
        // brings them within 30 units of him.
        n.x = unit_random() * kField;
        n.z = unit_random() * kField;
        n.y = 0;
        n.angle = static_cast<float>(game::rand() % 360);
        n.scale = static_cast<float>(game::rand() % 200 + 50) / 100.0f;
        n.drawn = n.needs_placing = n.visible = 1;
        n.index = i;
    }
}

void pte2PlaceGrass(grass_instance& g, int mode) {
    // With the switch off needs_placing stays set, so the instance is placed by the first move
    // after grass is switched on.
    if (!grass_layer.enabled) return;
    const pte_state_t& s = pte_state;
    const float tx = static_cast<float>(s.viewer_cell_x) * kCell + g.x;
    const float tz = static_cast<float>(s.viewer_cell_z) * kCell + g.z;
    g.y = pte2GroundHeight(tx, tz) - 0.2f;
    if (mode == 1) return;
    const int ground = s.cells[cell_of(tx)][cell_of(tz)].texture;
    // Ground 0 carries plants only when deep enough: a height of -3 gives y = -3.2 and hides the
    // sprite, while -5 gives -5.2 and keeps it.
    if (ground > 32 || (ground == 0 && g.y > -4.0f)) {
        g.visible = 0;
        g.needs_placing = 0;
        return;
    }
    g.visible = 1;
    // Weed under water, grass on land.
    g.type = ground == 0 ? game::rand() % 4 + 12 : game::rand() % 4;
    g.needs_placing = 0;
}

void pte2RequestGrassPlacing() { pte_state.grass_replace_request = true; }

// Must run once per change of cell: last_cell_x and last_cell_z are updated by pte2DrawGrass, and
// a second call before that would shift the instances again.
void pte2MoveGrass() {
    grass_layer_t& g = grass_layer;
    const pte_state_t& s = pte_state;
    g.replace_all = g.replace_all || pte_state.grass_replace_request;
    pte_state.grass_replace_request = false;
    // A jump of more than one cell is not covered by the single-cell shift below, so every
    // instance then has its ground looked up again.
    if (g.replace_all || std::abs(s.world_cell_x - g.last_cell_x) > 1 || std::abs(s.world_cell_z - g.last_cell_z) > 1) {
        g.replace_all = false;
        for (grass_instance& n : g.instances) n.needs_placing = 1;
    }
    for (grass_instance& n : g.instances) {
        // The shift keeps a sprite at the same world place when the viewer's cell changes: going
        // up one cell, x = 810 becomes 10, still beside a viewer whose offset went from 799 to 1.
        if (s.world_cell_x < g.last_cell_x) n.x += kCell;
        else if (s.world_cell_x > g.last_cell_x) n.x -= kCell;
        if (s.world_cell_z < g.last_cell_z) n.z += kCell;
        else if (s.world_cell_z > g.last_cell_z) n.z -= kCell;
        while (n.x > s.cell_offset_x + kGrassHalfField) n.x -= kField, n.needs_placing = 1;
        while (n.x < s.cell_offset_x - kGrassHalfField) n.x += kField, n.needs_placing = 1;
        while (n.z > s.cell_offset_z + kGrassHalfField) n.z -= kField, n.needs_placing = 1;
        while (n.z < s.cell_offset_z - kGrassHalfField) n.z += kField, n.needs_placing = 1;
        n.drawn = 1;
        // A wrapped instance stands over other ground and needs a new height and type; one that
        // was only shifted keeps both.
        if (n.needs_placing) pte2PlaceGrass(n, 0);
    }
}

int pte2BuildGrassList() {
    grass_layer_t& g = grass_layer;
    g.vertices.clear();
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (const grass_instance& n : g.instances) {
        if (!n.visible) continue;
        const grass_sprite_type& t = g.types[n.type & (kGrassSpriteTypes - 1)];
        // Sides and heights follow kOrder, two triangles sharing the diagonal from corner 0 to
        // corner 2; a change to one order needs the same change in the others.
        const float side[6] = {-n.scale / 2, n.scale / 2, n.scale / 2, -n.scale / 2, n.scale / 2, -n.scale / 2};
        for (int k = 0; k < 6; ++k) {
            grass_vertex v = t.corners[kOrder[k]];
            v.up = (k == 0 || k == 1 || k == 3) ? n.scale : 0.0f;
            v.side = side[k];
            v.x = n.x, v.y = n.y, v.z = -n.z;
            // The swaying program takes only the alpha from this colour, so the red does not tint
            // the grass there.
            v.colour = 0xFFFF0000u;
            g.vertices.push_back(v);
        }
    }
    g.triangle_count = static_cast<int>(g.vertices.size() / 3);
    return g.triangle_count;
}

void pte2DrawGrass() {
    grass_layer_t& g = grass_layer;
    const pte_state_t& s = pte_state;
    if (!g_gfx || !s.climate_tree_sets || s.climate_tree_sets->empty()) return;
    if (g.texture == -1) g.texture = g_gfx->LoadTexture("grass01.tga", 0, 0, 0, 0);
    // Moving comes before the height and switch tests, so that the stored cell keeps step with the
    // positions even while no grass is drawn.
    pte2MoveGrass();
    pte2BuildGrassList();
    g.last_cell_x = s.world_cell_x;
    g.last_cell_z = s.world_cell_z;
    if (s.viewer_y - s.ground_height > g.altitude_limit || !g.enabled || g.triangle_count == 0) return;
    // Has to come before pte2BeginVertexProgram, which copies the registers to the effect. A scale
    // of 0.1 fades the grass out between depths 10 and 20.
    pte2SetBillboardConstants(0.1f);
    g_gfx->SetTexture(g.texture, 0);
    // The swaying billboard program; without it the sprites stand unturned.
    if (pte2BeginVertexProgram(kProgramSwayingBillboard)) {
        g_gfx->DrawUserPrimitiveB(g.vertices.data(), g.triangle_count, sizeof(grass_vertex), nullptr, 4);
        pte2EndVertexProgram(kProgramSwayingBillboard);
    } else {
        g_gfx->DrawUserPrimitiveA(g.vertices.data(), g.triangle_count, sizeof(grass_vertex), kGfxVertexFvf[GfxVertex_2], 4);
    }
    ++g.draws;
}

void pte2ReleaseGrassTexture() {
    grass_layer_t& g = grass_layer;
    if (g.texture > 0 && g_gfx) g_gfx->FreeTexture(g.texture);
    // Back at -1, the texture is loaded again by the next draw.
    g.texture = -1;
}

void pte2InitTrees(int, int) {
    pte2AssembleVertexProgram(kProgramBillboard);
    trees_t& t = trees;
    t.billboards.clear();
    for (const tree_type& type : pte_state.tree_type_records) {
        tree_billboard b;
        // A sprite set outside 0 to 20 falls back to set 0, which keeps the table lookup in range.
        // The sprite is square, its height serving as width too.
        sprite_corners(b.corners, type.sprite_set >= 0 && type.sprite_set < 21 ? type.sprite_set : 0, type.height,
                       type.height);
        b.type = type.id;
        t.billboards.push_back(b);
    }
    const int count = static_cast<int>(t.billboards.size());
    t.instances.assign(kTreeInstances, tree_instance{});
    for (tree_instance& n : t.instances) {
        n.x = static_cast<float>(game::rand() % 1000);
        n.z = static_cast<float>(game::rand() % 1000);
        n.orientation = game::rand() % 4;
        // One type (or none) would divide by zero: the first billboard then.
        n.billboard = count >= 2 ? game::rand() % (count - 1) : 0;
    }
    if (g_gfx && t.light < 0) {
        t.light = g_gfx->CreateLight();
        g_gfx->SetLightDirection(t.light, kvVector(-1, -1, -1));
        g_gfx->SetLightAmbient(t.light, 0xFF7F7F7Fu);
        g_gfx->SetLightDiffuse(t.light, 0xFFFFFFFFu);
        g_gfx->SetLightSpecular(t.light, 0xFFFFFFFFu);
        // The square root of the largest float is the greatest range Direct3D accepts; with
        // attenuation 1, 0, 0 the light does not weaken with distance.
        g_gfx->SetLightRange(t.light, std::sqrt(3.402823466e38f));
        g_gfx->SetLightAttenuation(t.light, 1, 0, 0);
        g_gfx->SetLightFalloff(t.light, 0);
        // Left off: nothing here draws with it, and on it would light every
        // model the world pass draws afterwards a second time.
        g_gfx->EnableLight(t.light, false);
    }
    pte2CreateTreeBuffer();
}

void pte2InitFlocks() {
    trees.flocks.assign(kFlockInstances, flock_instance{});
    for (flock_instance& f : trees.flocks) {
        f.x = static_cast<float>(game::rand() % (3200 * 1000)) / 1000.0f;
        f.z = static_cast<float>(game::rand() % (3200 * 1000)) / 1000.0f;
        f.heading = game::rand() % 360;
        f.type = 0;
    }
}

// Does nothing while a buffer exists, so it can be called again after pte2ReleaseTreeBuffer. The
// size comes to 2536 x 6 = 15216 vertices of 64 bytes.
void pte2CreateTreeBuffer() {
    trees_t& t = trees;
    if (!g_gfx || !g_gfx->Is3D() || t.vertex_buffer >= 0) return;
    t.vertex_buffer = g_gfx->CreateVertexBuffer(kTreeBufferBytes / 64, GfxVertex_Custom, 0x8 | 0x200, 64);
}

void pte2ReleaseTreeBuffer() {
    trees_t& t = trees;
    if (g_gfx && t.vertex_buffer >= 0) g_gfx->FreeVertexBuffer(t.vertex_buffer);
    t.vertex_buffer = -1;
}

// The handles return to -1 and the lists are emptied, so pte2InitTrees and pte2InitFlocks can
// build everything anew; the billboard program stays until pte2FreeVertexPrograms.
void pte2ReleaseTrees() {
    trees_t& t = trees;
    pte2ReleaseTreeBuffer();
    if (g_gfx && t.light >= 0) g_gfx->DeleteLight(t.light);
    t.light = -1;
    t.billboards.clear();
    t.instances.clear();
    t.flocks.clear();
}
