/*
 * Turns the fine grid into nine patches of 33 x 33 vertices and draws them, each as a base mesh
 * with one copy per transition layer. pte2InitDetailMeshes comes first: it makes the meshes and
 * buffers and loads the weight maps. pte2UpdateDetailPatches then rebuilds the grid, derives
 * normals from the new heights and uploads the vertices, and pte2DrawDetailPatches draws from
 * those buffers. The copies of a patch share positions and one index buffer and differ in alpha,
 * which carries the layer's weight.
 */
#include "scene/terrain/render/detail_patches.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/detail_grid.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_textures.h"
#include "scene/terrain/sky/vertex_programs.h"

namespace {

constexpr int kDepthBiasOff = 0;
// The device's depth bias state holds the float's bits.
const int kLayerDepthBias = std::bit_cast<int>(-0.0001f);

detail_vector normalised(detail_vector v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len > 0) v.x /= len, v.y /= len, v.z /= len;
    return v;
}

detail_vector cross(const detail_vector& a, const detail_vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Each patch spans whole repeats, u0 from 4 to 8 and u1 from 64 to 128, so a wrapped texture meets
// itself at the seam although the next patch starts over at 4 and 64.
void coordinates(detail_vertex& v, int r, int c) {
    v.u0 = (static_cast<float>(c) / 32.0f + 1.0f) * 4.0f;
    v.v0 = (static_cast<float>(r) / 32.0f + 1.0f) * 4.0f;
    v.u1 = (static_cast<float>(c) / 32.0f + 1.0f) * 64.0f;
    v.v1 = (static_cast<float>(r) / 32.0f + 1.0f) * 64.0f;
}

template <class T>
void upload_vertices(int buffer, const std::vector<T>& src) {
    if (!g_gfx || buffer < 0 || src.empty()) return;
    void* dst = g_gfx->LockVertexBuffer(buffer, 0, static_cast<int>(src.size()), 0, false);
    if (!dst) return;  // the buffer keeps its previous contents
    std::memcpy(dst, src.data(), src.size() * sizeof(T));
    g_gfx->UnlockVertexBuffer(buffer);
}

void upload_indices(detail_patch& p) {
    if (!g_gfx || p.index_buffer < 0) return;
    uint16_t* dst = g_gfx->LockIndexBuffer(p.index_buffer, 0, kDetailIndices);
    if (!dst) return;
    std::memcpy(dst, p.indices.data(), sizeof(uint16_t) * kDetailIndices);
    g_gfx->UnlockIndexBuffer(p.index_buffer);
}

int ground_64_texture() { return pte_state.ground_textures[kSpecialTexture].texture; }

void draw_copy(const detail_patch& p, int buffer) {
    if (g_gfx) g_gfx->DrawIndexed(buffer, 0, kDetailVertices, p.index_buffer, 0, kDetailTriangles, kTriangleList, 0);
}

// The bump texture first: binding no texture (-1) clears every stage.
void bind_layer(int texture, int bump) {
    pte2BindTexture(bump, 2);
    pte2BindTexture(pte_state.ground_textures[255].texture, 1);
    pte2BindTexture(texture, 0);
    pte4SetBumpMappingConstant(bump != -1);
}

}  // namespace

void pte2InitDetailMeshes() {
    pte4LoadShaders();
    pte2AssembleVertexProgram(kProgramColourFade);
    pte2AssembleVertexProgram(kProgramLit);
    for (int pz = -1; pz <= 1; ++pz)
        for (int px = -1; px <= 1; ++px) {
            detail_patch& p = terrain_detail.patches[(pz + 1) * 3 + (px + 1)];
            p.vertices.assign(kDetailVertices, detail_vertex{});
            for (int r = 0; r <= 32; ++r)
                for (int c = 0; c <= 32; ++c) {
                    detail_vertex& v = p.vertices[static_cast<size_t>(r * 33 + c)];
                    // Row and column 32 lie on the first ones of the next patch, so the meshes
                    // meet without a gap. px = 0 covers x from 0 to 800 and pz = 0 covers z from
                    // -800 to 0; mesh z grows with the grid row, against world z.
                    v.x = 25.0f * static_cast<float>(c) + 800.0f * static_cast<float>(px);
                    v.y = -0.1f;
                    v.z = 25.0f * static_cast<float>(r) - 800.0f + 800.0f * static_cast<float>(pz);
                    v.colour = 0x11FFFFFF;
                    coordinates(v, r, c);
                }
            for (detail_layer& l : p.layers) {
                l.vertices = p.vertices;
                // Existing buffers are kept, so a repeated call refills the meshes without
                // creating a second set; the index list is cleared below for the same reason.
                if (g_gfx && l.buffer < 0) l.buffer = g_gfx->CreateVertexBuffer(kDetailVertices, GfxVertex_Decl68, 0, 0);
            }
            p.indices.clear();
            for (int t = 0; t < 32; ++t)
                for (int u = 0; u < 32; ++u) {
                    const int b = t * 33 + u;
                    // Both triangles share the edge from b + 1 to b + 33, the diagonal on which
                    // pte2DetailGroundHeight also splits a square, so queried heights follow the
                    // drawn surface. The first square gives 1, 33, 0 and 1, 34, 33.
                    for (int i : {b + 1, b + 33, b, b + 1, b + 34, b + 33}) p.indices.push_back(static_cast<uint16_t>(i));
                }
        }
    for (detail_patch& p : terrain_detail.patches) {
        if (g_gfx && p.index_buffer < 0) p.index_buffer = g_gfx->CreateIndexBuffer(kDetailIndices);
        if (g_gfx && p.vertex_buffer < 0) p.vertex_buffer = g_gfx->CreateVertexBuffer(kDetailVertices, GfxVertex_Decl68, 0, 0);
        upload_indices(p);
        upload_vertices(p.vertex_buffer, p.vertices);
    }
    pte2LoadTransitionMaps();
}

// Handles are freed while the record still holds them; the default patch assigned afterwards makes
// the next pte2InitDetailMeshes create new buffers.
void pte2ReleaseDetailMeshes() {
    for (detail_patch& p : terrain_detail.patches) {
        if (g_gfx) {
            for (detail_layer& l : p.layers)
                if (l.buffer >= 0) g_gfx->FreeVertexBuffer(l.buffer);
            if (p.vertex_buffer >= 0) g_gfx->FreeVertexBuffer(p.vertex_buffer);
            if (p.index_buffer >= 0) g_gfx->FreeIndexBuffer(p.index_buffer);
        }
        p = detail_patch{};
    }
}

// Slopes are differences to the next sample in x and z, 25 units away. A rise of 25 along x gives
// T = (0.71, 0.71, 0) and N = (-0.71, 0.71, 0). At column or row 95 the clamped read returns the
// same sample, so the slope along that axis is 0.
void pte2ComputeDetailNormals() {
    for (int z = 0; z < kDetailSize; ++z)
        for (int x = 0; x < kDetailSize; ++x) {
            const float h = pte2DetailHeight(x, z);
            const detail_vector T = normalised({25.0f, pte2DetailHeight(x + 1, z) - h, 0.0f});
            const detail_vector B{0.0f, pte2DetailHeight(x, z + 1) - h, 25.0f};
            // T x B points down; the ground's normal is the upward one the
            // rest of the terrain (and its lighting) uses.
            detail_vector N = normalised(cross(T, B));
            N = {-N.x, -N.y, -N.z};
            terrain_detail.tangents[z * kDetailSize + x] = T;
            terrain_detail.normals[z * kDetailSize + x] = N;
        }
}

void pte2UpdateDetailPatches() {
    if (pte_state.detail_mode != 2) return;
    pte2BuildDetailGrid();
    pte2ComputeDetailNormals();
    const pte_state_t& s = pte_state;
    for (int pz = -1; pz <= 1; ++pz)
        for (int px = -1; px <= 1; ++px) {
            detail_patch& p = terrain_detail.patches[(pz + 1) * 3 + (px + 1)];
            if (p.vertices.size() != kDetailVertices) continue;  // meshes not made
            for (int r = 0; r <= 32; ++r)
                for (int c = 0; c <= 32; ++c) {
                    detail_vertex& v = p.vertices[static_cast<size_t>(r * 33 + c)];
                    // Vertex 32 reads the first sample of the next patch, so shared edges get
                    // equal heights and colours; in the last patch it repeats sample 95.
                    const int x = std::min(c + 32 * (px + 1), 95), z = std::min(r + 32 * (pz + 1), 95);
                    coordinates(v, r, c);
                    v.y = pte2DetailHeight(x, z);
                    const uint32_t S = pte2DetailColour(x, z);
                    uint32_t colour = S & 0xFF000000u;
                    for (int ch = 0; ch < 3; ++ch) {
                        const int sc = static_cast<int>(S >> (16 - 8 * ch) & 255);
                        // A weather tint of 200 is neutral. Sample 150, tint 180 and climate 255
                        // average to 195, and darkness 40 then leaves 155.
                        const int value = std::clamp((sc + s.tint[ch] + s.climate_tint[ch]) / 3 - s.darkness +
                                                         s.weather_tint[ch] - 200, 0, 255);
                        colour |= static_cast<uint32_t>(value) << (16 - 8 * ch);
                    }
                    v.colour = colour;
                    const detail_vector& n = terrain_detail.normals[z * kDetailSize + x];
                    const detail_vector& t = terrain_detail.tangents[z * kDetailSize + x];
                    const detail_vector b = normalised(cross(t, n));
                    v.nx = n.x, v.ny = n.y, v.nz = n.z;
                    v.tx = t.x, v.ty = t.y, v.tz = t.z;
                    v.bx = b.x, v.by = b.y, v.bz = b.z;
                }
            for (int t = 0; t < p.layer_count; ++t) {
                detail_layer& l = p.layers[t];
                // Copied only after the base is finished, because a layer takes over its
                // positions, normals and colours and changes alpha alone.
                l.vertices = p.vertices;
                for (int r = 0; r <= 32; ++r)
                    for (int c = 0; c <= 32; ++c) {
                        detail_vertex& v = l.vertices[static_cast<size_t>(r * 33 + c)];
                        // Unlike the height, the weight is clamped to this patch: slot t of the
                        // neighbour follows that patch's own layer list and may stand for another
                        // texture.
                        const uint32_t w = pte2DetailWeight(std::min(c, 31) + 32 * (px + 1), std::min(r, 31) + 32 * (pz + 1), t);
                        const bool keep = t == 0 && p.base_texture == ground_64_texture();
                        const uint32_t alpha = keep ? v.colour >> 24 : w;
                        // The AND joins the two alphas bit by bit: a grid alpha of 0 hides the
                        // layer, and 254 lets a weight of 129 through as 128. With `keep` the
                        // grid's alpha stays as it is.
                        v.colour = (alpha << 24 | 0xFFFFFFu) & v.colour;
                    }
            }
            upload_vertices(p.vertex_buffer, p.vertices);
            upload_indices(p);
            for (int t = 0; t < p.layer_count; ++t) upload_vertices(p.layers[t].buffer, p.layers[t].vertices);
        }
}

void pte2DrawDetailPatches(int pass) {
    if (!g_gfx) return;
    pte4_shaders& shaders = pte4GetShaders();
    // Returns before any state has been changed, so nothing needs putting back; a reflection is
    // drawn from any height.
    if (!shaders.reflection && pte_state.viewer_y - pte_state.ground_height > 1000.0f) return;
    // Depth writes are on, so pixels with alpha below 8 have to be discarded, or unseen ground
    // would still fill the depth buffer.
    device_render_state(kRsAlphaTestEnable, 1);
    device_render_state(kRsAlphaRef, 8);
    device_render_state(kRsAlphaFunc, kCmpGreaterEqual);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->SetState(GfxState_ZEnable, 1);
    g_gfx->SetState(GfxState_NormalizeNormals, 1);
    // The two pushed states are popped at the end; a return added in between would leave them
    // unbalanced.
    g_gfx->PushState(GfxState_SpecularEnable, 0);
    g_gfx->PushState(GfxState_CullMode, kTerrainCullDetail);
    g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    set_stage(0, kTopModulate, kTaTexture, kTaDiffuse, kTopModulate, kTaTexture, kTaDiffuse);
    set_stage(1, kTopModulate, kTaTexture, kTaCurrent, kTopModulate, kTaDiffuse, kTaCurrent);
    if (pass == 1 && !shaders.reflection) pte4BeginCaustics(0.001f);
    else pte4BeginFade(0.001f);
    g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
    pte4SetFloatConstant("alphaContrib", 1.0f);
    pte4SetFloatConstant("combine", 0.0f);
    for (const detail_patch& p : terrain_detail.patches) {
        // The pass number is matched with the patch's water flag, so pass 0 draws land and pass 1
        // water.
        if (p.water != pass || p.index_buffer < 0) continue;
        if (p.base_texture == ground_64_texture()) {
            // Here the base mesh is not drawn and the layers are the whole surface, the first of
            // them with the grid's alpha. The negative bias draws them slightly nearer than their
            // true depth.
            for (int t = 0; t < p.layer_count; ++t) {
                g_gfx->SetState(GfxState_DepthBias, kLayerDepthBias);
                bind_layer(p.layers[t].texture, p.layers[t].bump_texture);
                draw_copy(p, p.layers[t].buffer);
                g_gfx->SetState(GfxState_DepthBias, kDepthBiasOff);
            }
            continue;
        }
        // The base goes first and the layers follow in the order in which the grid blended them,
        // each over the result so far.
        bind_layer(p.base_texture, p.base_bump);
        draw_copy(p, p.vertex_buffer);
        for (int t = 0; t < p.layer_count; ++t) {
            bind_layer(p.layers[t].texture, p.layers[t].bump_texture);
            draw_copy(p, p.layers[t].buffer);
        }
    }
    pte4EndProgram();
    g_gfx->PopState(GfxState_SpecularEnable);
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->SetState(GfxState_NormalizeNormals, 0);
    set_stage(0, kTopModulate, kTaTexture, kTaDiffuse, kTopModulate, kTaTexture, kTaDiffuse);
    g_gfx->SetTextureStageState(1, kTssColorOp, kTopDisable);
    g_gfx->SetState(GfxState_DepthBias, kDepthBiasOff);
    device_render_state(kRsAlphaTestEnable, 0);
}
