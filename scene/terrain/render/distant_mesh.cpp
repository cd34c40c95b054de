/*
 * Builds, refreshes and draws a coarse ground sheet round the viewer. The buffers get their
 * indices and fixed x and z positions when the mesh is created; a refresh then rewrites heights,
 * texture coordinates, colours and normals from the cell window. Drawing creates the mesh on first
 * use, refreshes it when the terrain was rebuilt, and shifts it by the viewer's cell within a
 * block of eight. That shift has to match the one used when the heights were sampled.
 */
#include "scene/terrain/render/distant_mesh.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/draw_passes.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_textures.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/viewer.h"

distant_mesh_t distant_mesh;

namespace {

constexpr int kSide = 33;
constexpr int kVertices = kSide * kSide;
constexpr int kIndices = 6144;

// The final mask keeps the index within 0 to 255 whatever the two calls leave, so samples past the
// window's edge still land inside the cells array.
int wrap_twice(int v) {
    pte2Clamp(0, 255, &v, false);
    pte2Clamp(0, 255, &v, false);
    return v & 255;
}

float height_at(int x, int z) {
    const float h = pte_state.cells[wrap_twice(x)][wrap_twice(z)].height;
    return h < 0 ? 0.0f : h;
}

}  // namespace

int pte2InitDistantMesh() {
    pte2CreateDistantMesh();
    distant_mesh.mesh_built = true;
    return 0;
}

void pte2CreateDistantMesh() {
    if (!g_gfx) return;
    if (distant_mesh.index_buffer < 0) distant_mesh.index_buffer = g_gfx->CreateIndexBuffer(kIndices);
    if (distant_mesh.vertex_buffer < 0)
        distant_mesh.vertex_buffer = g_gfx->CreateVertexBuffer(kVertices, GfxVertex_ND2, 0x8, 0);
    if (auto* v = static_cast<ground_vertex*>(g_gfx->LockVertexBuffer(distant_mesh.vertex_buffer, 0, kVertices, 0, false))) {
        // Vertices are 6400 units apart, eight cells of 800, and run from -102400 to 102400 on
        // both axes. The height of -10000 stands only until the first refresh.
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                v[kSide * i + j] = ground_vertex{6400.0f * i - 102400.0f, -10000.0f, 6400.0f * j - 102400.0f, {0, 1, 0},
                                                 0xFFFFFFFFu, i / 32.0f, j / 32.0f, 0, 0};
        g_gfx->UnlockVertexBuffer(distant_mesh.vertex_buffer);
    }
    if (uint16_t* ix = g_gfx->LockIndexBuffer(distant_mesh.index_buffer, 0, kIndices)) {
        int n = 0;
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j) {
                // Each square gives two triangles: b = 0 yields 1, 33, 0 and 1, 34, 33. The 32 x
                // 32 squares fill the 6144 indices exactly, and the highest index, 1088, fits 16
                // bits.
                const int b = 33 * i + j;
                for (int k : {b + 1, b + 33, b, b + 1, b + 34, b + 33}) ix[n++] = static_cast<uint16_t>(k);
            }
        g_gfx->UnlockIndexBuffer(distant_mesh.index_buffer);
    }
}

void pte2RefreshDistantMesh() {
    if (!distant_mesh.mesh_built || !g_gfx) return;
    const pte_state_t& s = pte_state;
    auto* v = static_cast<ground_vertex*>(g_gfx->LockVertexBuffer(distant_mesh.vertex_buffer, 0, kVertices, 0, false));
    if (!v) return;
    // Adding 8 and taking the remainder again makes it positive for negative cells: -3 gives -3,
    // then 5.
    const int sx = ((s.viewer_cell_x % 8) + 8) % 8, sz = ((s.viewer_cell_z % 8) + 8) % 8;
    const int gx = s.grid_origin_x, gz = s.grid_origin_z;
    const uint32_t rgb = s.light_colour & 0xFFFFFFu;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            ground_vertex& g = v[kSide * i + j];
            // Mesh z runs against cell z, hence the minus before 8 * j. The centre vertex, i = j =
            // 16, samples gx - sx and gz - 256 - sz, which equals gz - sz modulo 256.
            const int x = gx + 8 * i - sx - 128, z = gz - 8 * j - sz - 128;
            g.y = height_at(x, z) - 100.0f;
            g.u0 = static_cast<float>(8 * i - sx) / 256.0f;
            g.v0 = static_cast<float>(-8 * j - sz) / 256.0f;
            g.u1 = 2.0f * i, g.v1 = 2.0f * j;
            // Alpha 0 on the outer ring lets the blended sheet fade out at its rim.
            const bool border = i == 0 || j == 0 || i == 32 || j == 32;
            g.colour = (border ? 0u : 0xFF000000u) | rgb;
            // (800, dh, 0) x (0, dh, 800) towards the next samples, in the
            // grid's (z, x, y) order like the patch grid's normals.
            const float hx = height_at(x + 8, z) - height_at(x, z), hz = height_at(x, z + 8) - height_at(x, z);
            float n[3] = {-800.0f * hx, 640000.0f, -800.0f * hz};
            // The upward part is always 640000, so the length cannot be zero; flat ground gives
            // the stored normal (0, 0, 1).
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            g.normal[0] = n[2] / len, g.normal[1] = n[0] / len, g.normal[2] = n[1] / len;
        }
    g_gfx->UnlockVertexBuffer(distant_mesh.vertex_buffer);
}

void pte2DrawDistantTerrain() {
    if (!g_gfx) return;
    const bool first = !distant_mesh.mesh_built;
    if (first) pte2InitDistantMesh();
    pte_state_t& s = pte_state;
    terrain_render_state& t = terrain_render;
    if (t.terrain_rebuilt || first) {
        pte2RefreshDistantMesh();
        if (first) {
            if (s.current_planet) pte2PlaceObjects(s.current_planet_index, s.origin_x, s.origin_z, 19200.0f, 1);
            pte2UploadWindowImage(t.terrain_map_texture, s.terrain_map);
            pte2UploadWindowImage(t.land_mask_texture, s.land_mask);
        }
    }
    pte2SetRenderStates(9);
    g_gfx->SetState(GfxState_CullMode, kTerrainCullGrid);
    g_gfx->SetState(GfxState_ZEnable, 0);
    g_gfx->SetState(GfxState_ZWriteEnable, 0);
    pte2BindTexture(t.terrain_map_texture, 0);
    pte2BindTexture(t.land_mask_texture, 1);

    g_gfx->PushWVM();
    kvMatrix view;
    g_gfx->GetWVM(view);
    // For a viewer in cell 11 the step is -2400 in x, the same three cells that sx took off the
    // samples.
    const kvVector step(-800.0f * static_cast<float>(std::fmod(s.viewer_cell_x, 8)), 0.0f,
                        800.0f * static_cast<float>(std::fmod(s.viewer_cell_z, 8)));
    view.SetTranslation(view.Transform(step));
    g_gfx->SetWVM(view);
    pte4BeginGroundMesh(1.0f);
    // These pushes come after the plain sets above, so the pops below bring depth test and depth
    // write back to 0.
    g_gfx->PushState(GfxState_ZWriteEnable, 1);
    g_gfx->PushState(GfxState_ZEnable, 1);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, kBlendInvSrcAlpha);
    device_render_state(kRsAlphaBlendEnable, 1);
    device_render_state(kRsSrcBlend, kBlendSrcAlpha);
    device_render_state(kRsDestBlend, kBlendInvSrcAlpha);
    g_gfx->DrawIndexed(distant_mesh.vertex_buffer, 0, kVertices, distant_mesh.index_buffer, 0, 2048, kTriangleList, 0);
    pte4EndProgram();
    for (int st : {GfxState_DestBlend, GfxState_SrcBlend, GfxState_AlphaBlendEnable, GfxState_ZEnable, GfxState_ZWriteEnable})
        g_gfx->PopState(st);
    g_gfx->PopWVM();
}

void pte2DrawDistantPass() {
    if (pte_state.load_mode) pte2DrawDistantTerrain();
}

void pte2ReleaseDistantMesh() {
    if (g_gfx) {
        if (distant_mesh.vertex_buffer >= 0) g_gfx->FreeVertexBuffer(distant_mesh.vertex_buffer);
        if (distant_mesh.index_buffer >= 0) g_gfx->FreeIndexBuffer(distant_mesh.index_buffer);
    }
    // The reset clears mesh_built too, so the next draw creates the buffers again.
    distant_mesh = distant_mesh_t{};
}
