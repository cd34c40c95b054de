/*
 * Draws planets from space in layers over shared sphere meshes, and a small turning globe for the
 * navigation display. The drawings and the ring depth estimate go through set_up, which finds the
 * body's region entry, claims a texture slot, refits the shared ring vertices if needed and pushes
 * the world matrix; whoever calls it owes the pop. planet_draw then lays surface, clouds, glow and
 * ring in that order, and hands over to planet_draw_fixed when the device has no pixel shaders.
 * Texture slots, ring proportions and meshes are shared between bodies, so the drawing functions
 * call planet_init and forget_vanished_textures before set_up.
 */
#include "scene/terrain/space/planet_draw.h"

#include <cmath>
#include <strings.h>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/math/frame_matrix.h"
#include "engine/gfx/math/kv_matrix.h"
#include "scene/shader_manager.h"
#include "scene/world_pass.h"
#include "engine/gfx/shader_program.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/model/mesh.h"
#include "scene/terrain/space/planet_sphere.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// Device values of the states set here.
constexpr int kCullNone = 1, kCullClockwise = 2;
constexpr int kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
constexpr int kCmpLessEqual = 4;
constexpr int kColourOp = 1, kAlphaOp = 4, kOpDisable = 1, kOpModulate = 4;
constexpr int kAddressU = 1, kAddressV = 2, kMagFilter = 5;
constexpr int kAddressWrap = 1, kAddressClamp = 3, kFilterLinear = 2;
constexpr int kTriangleList = 4;
constexpr double kPi = 3.14159265358979323846;

struct planet_setup {
    region_entry* entry = nullptr;
    bitmap* texture = nullptr;  // the cache slot's, when textured
    bool earth = false;
    bool ring = false;
};

bool textures_match(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// A slot's bitmap pointer turns null when the bitmap module frees it. The owner has to go too, or
// set_up would find the slot by its owner and hand back a null texture instead of loading again.
void forget_vanished_textures() {
    for (int i = 0; i < kPlanetTextureSlots; ++i)
        if (!planet_texture_bitmaps[i]) planet_texture_owners[i] = nullptr;
}

// Set-up steps shared by the drawings and the near-depth estimate: the
// entry, its texture, the ring vertices and the model-world matrix (pushed).
bool set_up(object_head* body, bool textured, planet_setup& out) {
    out.entry = planet_entry_of(body);
    // Failure leaves the matrix stack as it was; from here on the function succeeds, and the
    // caller has to pop one matrix.
    if (!out.entry) return false;
    region_entry& e = *out.entry;
    if (textured) {
        int slot = -1;
        for (int i = 0; i < kPlanetTextureSlots && slot < 0; ++i)
            if (planet_texture_owners[i] == &e) slot = i;
        if (slot < 0) {
            // The loader moves older slots up and puts the new bitmap in slot 0 without an owner,
            // so the claim is made here and slot 0 is the one to read.
            planet_load_textures(e);
            planet_texture_owners[0] = &e;
            slot = 0;
        }
        out.texture = planet_texture_bitmaps[slot];
    }
    out.earth = textures_match(planet_texture_name(e, 0), "EARTH");
    // Equal percentages, such as 0 and 0, mean a body without a ring.
    out.ring = e.inner_percent != e.outer_percent;
    // All meshes share one set of ring proportions, so two ringed planets with different
    // percentages drawn in turn cause a rebuild each time.
    if (out.ring && (e.inner_percent != planet_ring_inner || e.outer_percent != planet_ring_outer))
        planet_rings_rebuild(e.inner_percent, e.outer_percent);
    kvMatrix world;
    planet_world_matrix(world, body, e);
    g_gfx->PushMWM();
    g_gfx->IdentityMWM();
    g_gfx->SetMWM(world);
    return true;
}

// Tries a second time when the first bind fails; a second failure is ignored and the draw goes on.
void bind_bitmap_retrying(bitmap* b) {
    if (!g2d_bind_bitmap(b, nullptr)) g2d_bind_bitmap(b, nullptr);
}

// Sub-meshes are stored as index ranges, one per material; a mesh with too few ranges for the
// number asked for draws nothing.
void draw_range(kvMesh& mesh, int material) {
    if (material >= int(mesh.ranges.size())) return;
    const kvRange& r = mesh.ranges[size_t(material)];
    g_gfx->DrawIndexed(mesh.vertex_buffer, r.lowest_vertex, r.vertex_span, mesh.index_buffer, r.first_index,
                       r.face_count, kTriangleList, 0);
}

void end_program(ShaderProgram* p) {
    if (p) p->End();
}

// Ring: added over what is there, then the depth buffer is cleared so that
// everything later draws over the planet.
void draw_ring(kvMesh& mesh) {
    g_gfx->SetState(GfxState_Lighting, 0);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, kBlendOne);
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    bind_bitmap_retrying(planet_ring_bitmap);
    draw_range(mesh, kPlanetRingMaterial);
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_DestBlend);
    g_gfx->Clear(2);
}

// Saves the states the sphere passes change. pop_common_states restores them, except
// NormalizeNormals, which the callers pop themselves before the ring is drawn.
void push_common_states() {
    g_gfx->PushState(GfxState_Lighting, 1);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 0);
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->PushState(GfxState_ZWriteEnable, 0);
    g_gfx->PushState(GfxState_CullMode, kCullClockwise);
    g_gfx->SetSamplerState(0, kAddressU, kAddressClamp);
    g_gfx->SetSamplerState(0, kAddressV, kAddressClamp);
    // The world matrix scales the mesh to the body's radius, which would stretch or shrink the
    // normals and upset the lighting.
    g_gfx->PushState(GfxState_NormalizeNormals, 1);
}

void reset_stages_after_sphere() {
    g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
    g_gfx->SetTextureStageState(1, kAlphaOp, kOpDisable);
    g_gfx->SetSamplerState(0, kMagFilter, kFilterLinear);
    g_gfx->SetSamplerState(0, kAddressU, kAddressWrap);
    g_gfx->SetSamplerState(0, kAddressV, kAddressWrap);
}

// Also pops the world matrix that set_up pushed, so it must run last, after the ring.
void pop_common_states() {
    g_gfx->SetTextureStageState(0, kColourOp, kOpModulate);
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopState(GfxState_Lighting);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_ZEnable);
    g_gfx->PopState(GfxState_ZWriteEnable);
    g_gfx->PopMWM();
}

void note_player_planet(const region_entry* e, int lod) {
    if (player_craft && player_craft->planet_record == e) planet_player_lod = lod;
}

}  // namespace

region_entry* planet_entry_of(const object_head* body) {
    const region* r = body ? body->region : nullptr;
    if (!r) return nullptr;
    const int i = body->class_index - r->first_entry;
    if (i < 0 || i >= r->entry_count) return nullptr;
    region_entry& e = r->entries[i];
    // An index in range is not enough: the entry must also point back at this body.
    return e.static_object == reinterpret_cast<const dynamic*>(body) ? &e : nullptr;
}

uint32_t planet_day_angle(uint32_t period, int32_t minute, int32_t minute_left_ms) {
    if (period == 0) return 0;  // a body that never turns
    // Milliseconds into the current turn; minute_left_ms counts down, so 60000 minus it is the
    // part of the minute gone by.
    const double t = double(uint32_t(minute) % period) * 60000.0 + double(60000 - minute_left_ms);
    // The factor is 2^32 / 60000 rounded slightly up. With a period of 1440, minute 720 and 60000
    // ms left, the result is 2147483671, just over half a turn. At the very end of a turn the
    // product can pass 2^32, and going through int64_t lets it wrap to a small angle.
    return uint32_t(int64_t(t * 71582.7890625 / double(period)));
}

void planet_world_matrix(kvMatrix& out, const object_head* body, const region_entry& e) {
    const double scale = double(body->radius) / kPlanetMeshRadius;
    const double a = double(planet_day_angle(e.body_value, game_minute_count, minute_left_ms)) * 2.0 * kPi / 4294967296.0;
    // Identity axes scaled, turned about up (z) by the day angle.
    placement p;
    const float c = float(std::cos(a) * scale), s = float(std::sin(a) * scale), k = float(scale);
    const float axes[9] = {c, -s, 0, s, c, 0, 0, 0, k};
    for (int i = 0; i < 9; ++i) p.axes.m[i] = axes[i];
    p.origin = vec3d_sub(body->position, camera_position);
    g2d_camera_matrix(out, p);
}

void planet_draw(object_head* body, int lod, bool textured) {
    if (!g_gfx || !g_gfx->Is3D() || !body) return;
    if (!g_gfx->HasPixelShaders()) {
        planet_draw_fixed(body, lod, textured);
        return;
    }
    // Clamped before it is used as an index: -1 gives level 0, and anything from kPlanetLods up
    // gives the last level.
    lod = lod < 0 ? 0 : lod >= kPlanetLods ? kPlanetLods - 1 : lod;
    note_player_planet(planet_entry_of(body), lod);
    planet_init();
    forget_vanished_textures();
    planet_setup set;
    if (!set_up(body, textured, set)) return;
    kvMesh* mesh = planet_meshes[lod];
    kvShaderManager& shaders = kvShaderManager::Instance();
    // Our programs write the device's depth range themselves.
    auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
    for (ShaderProgram* p : {shaders.planet_program.get(), shaders.cloud_program.get(), shaders.glow_program.get()})
        if (p && p->Effect()) p->Effect()->SetBool("depth01", d3d && d3d->DepthZeroToOne());
    push_common_states();
    if (!textured) bind_bitmap_retrying(planet_flat_bitmap);
    const bool clouds = set.earth && g_config.GetBool("ExtPlanetCloudMap");
    // Only a ringed planet writes depth, so that the globe can hide the far half of its ring. With
    // clouds on, the surface leaves depth unwritten and the cloud pass writes it instead.
    g_gfx->SetState(GfxState_ZEnable, set.ring);
    g_gfx->SetState(GfxState_ZWriteEnable, set.ring && !clouds);
    if (set.texture) g_gfx->SetTexture(set.texture->texture_id, 0);
    if (shaders.clouds_texture >= 0) g_gfx->SetTexture(shaders.clouds_texture, 1);

    for (int m = 0; m < kPlanetRingMaterial && mesh; ++m) {
        shaders.ApplyPlanetSurface();
        g_gfx->SetState(GfxState_AlphaBlendEnable, 0);
        g_gfx->SetState(GfxState_CullMode, kCullClockwise);
        draw_range(*mesh, m);
        end_program(shaders.planet_program.get());
    }
    if (clouds) {
        for (int m = 0; m < kPlanetRingMaterial && mesh; ++m) {
            g_gfx->SetState(GfxState_ZEnable, 1);
            g_gfx->SetState(GfxState_ZWriteEnable, set.ring);
            g_gfx->SetState(GfxState_ZFunc, kCmpLessEqual);
            g_gfx->SetState(GfxState_CullMode, kCullClockwise);
            g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
            g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
            g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
            shaders.ApplyPlanetClouds();
            g_gfx->SetSamplerState(0, kAddressU, kAddressWrap);
            g_gfx->SetSamplerState(1, kAddressU, kAddressWrap);
            g_gfx->SetSamplerState(1, kAddressV, kAddressWrap);
            draw_range(*mesh, m);
            end_program(shaders.cloud_program.get());
            g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
            g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
            g_gfx->SetState(GfxState_ZFunc, kCmpLessEqual);
        }
    }
    g_gfx->SetState(GfxState_ZEnable, set.ring);
    g_gfx->SetState(GfxState_ZWriteEnable, set.ring);
    if (shaders.glow_program && shaders.glow_program->Effect()) {
        for (int m = 0; m < kPlanetRingMaterial && mesh; ++m) {
            g_gfx->SetState(GfxState_ZEnable, 0);
            g_gfx->SetState(GfxState_CullMode, kCullNone);
            shaders.SetRimColour(float(planet_light_rgb[0]) / 255.0f, float(planet_light_rgb[1]) / 255.0f,
                                 float(planet_light_rgb[2]) / 255.0f);
            shaders.ApplyPlanetGlow();
            draw_range(*mesh, m);
            shaders.EndPlanetGlow();
            g_gfx->SetState(GfxState_ZFunc, kCmpLessEqual);
        }
    }
    g_gfx->PopState(GfxState_NormalizeNormals);
    // On for the ring, so that the sphere's depth hides the part behind it; pop_common_states
    // brings back the caller's values.
    g_gfx->SetState(GfxState_ZEnable, 1);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    reset_stages_after_sphere();
    if (set.ring && mesh) draw_ring(*mesh);
    pop_common_states();
}

// The path for devices without pixel shaders: the same set-up, ring and clean-up, with the fixed
// pipeline for the surface and no clouds or glow.
void planet_draw_fixed(object_head* body, int lod, bool textured) {
    if (!g_gfx || !g_gfx->Is3D() || !body) return;
    lod = lod < 0 ? 0 : lod >= kPlanetLods ? kPlanetLods - 1 : lod;
    note_player_planet(planet_entry_of(body), lod);
    planet_init();
    forget_vanished_textures();
    planet_setup set;
    if (!set_up(body, textured, set)) return;
    kvMesh* mesh = planet_meshes[lod];
    push_common_states();
    if (!textured) bind_bitmap_retrying(planet_flat_bitmap);
    for (int m = 0; m < kPlanetRingMaterial && mesh; ++m) {
        // Our bitmaps are not split into tiles: the whole texture serves every sub-mesh.
        if (set.texture) bind_bitmap_retrying(set.texture);
        if (m < int(mesh->ranges.size()) && mesh->ranges[size_t(m)].face_count > 0)
            g_gfx->DrawIndexedFVF(mesh->vertex_buffer, mesh->ranges[size_t(m)].lowest_vertex,
                                  mesh->ranges[size_t(m)].vertex_span, mesh->index_buffer,
                                  mesh->ranges[size_t(m)].first_index, mesh->ranges[size_t(m)].face_count, kTriangleList);
    }
    g_gfx->PopState(GfxState_NormalizeNormals);
    reset_stages_after_sphere();
    if (set.ring && mesh) draw_ring(*mesh);
    pop_common_states();
}

float planet_ring_near_depth(object_head* body, bool textured, const placement& camera) {
    if (!g_gfx || !body) return -1.0f;
    planet_setup set;
    if (!set_up(body, textured && g_gfx->Is3D(), set)) return -1.0f;
    kvMatrix world;
    g_gfx->GetMWM(world);
    g_gfx->PopMWM();
    kvMatrix view;
    scene_view_matrix(view, camera);
    const kvMatrix combined = view.Multiply(world);
    float best = 1e10f;
    for (const kvVector& p : planet_ring_points) {
        const float depth = p.MulMatrix(combined).z;
        // Depths under 100, negative ones behind the camera included, count as 100: points at
        // 5000, 40 and -300 give 100. With every point past 1e10 the start value is returned.
        if (depth < best) best = depth < 100.0f ? 100.0f : depth;
    }
    return best;
}

namespace {

constexpr int kGlobeSteps = 32;
// Degrees, advanced by each planet_draw_hud call that draws. The tables below are built on the
// first such call, while it is still 0, so they hold an unturned globe and the matrix does the
// turning.
float planet_globe_spin = 0.0f;
bool g_globe_built = false;
kvVector g_ring_inner[kGlobeSteps + 1], g_ring_outer[kGlobeSteps + 1];
// One more point than steps, so that the seam has both its start and its end, with u = 0 and u =
// 1.
kvVector g_globe[kGlobeSteps + 1][kGlobeSteps + 1];
float g_globe_uv[kGlobeSteps + 1][kGlobeSteps + 1][2];
kvVector g_globe_normals[kGlobeSteps][kGlobeSteps];

kvMatrix spun(float degrees_z_or_y, bool about_z) {
    kvMatrix m;
    if (about_z) m.RotateZ(degrees_z_or_y);
    else m.RotateY(degrees_z_or_y);
    return m;
}

void build_globe_tables() {
    for (int k = 0; k <= kGlobeSteps; ++k) {
        kvMatrix m = spun(float(k) * 11.25f, true);
        kvMatrix y, x;
        y.RotateY(planet_globe_spin);
        x.RotateX(planet_globe_spin);
        m = m.Multiply(y).Multiply(x);
        g_ring_inner[k] = kvVector(1700, 0, 0).MulMatrix(m);
        g_ring_outer[k] = kvVector(2700, 0, 0).MulMatrix(m);
    }
    for (int i = 0; i <= kGlobeSteps; ++i)
        for (int j = 0; j <= kGlobeSteps; ++j) {
            // 32 steps of 11.25 degrees go right round and 32 of 5.625 go from pole to pole; i =
            // 8, j = 16 is longitude 90 on the equator, with u = 0.25 and v = 0.5.
            const float lon = float(i) * 11.25f, lat = -90.0f + float(j) * 5.625f;
            kvMatrix m = spun(lat, false).Multiply(spun(lon, true));
            kvMatrix y, x;
            y.RotateY(planet_globe_spin);
            x.RotateX(planet_globe_spin);
            m = m.Multiply(y).Multiply(x);
            g_globe[i][j] = kvVector(1400, 0, 0).MulMatrix(m);
            g_globe_uv[i][j][0] = lon / 360.0f;
            g_globe_uv[i][j][1] = 1.0f - (lat + 90.0f) / 180.0f;
        }
    for (int i = 0; i < kGlobeSteps; ++i)
        for (int j = 0; j < kGlobeSteps; ++j) {
            kvVector n = g_globe[i][j + 1].Sub(g_globe[i][j]).Cross(g_globe[i + 1][j + 1].Sub(g_globe[i][j + 1]));
            n.Normalize();
            g_globe_normals[i][j] = n;
        }
    g_globe_built = true;
}

GFXVERTEX1 globe_vertex(const kvVector& p, float u, float v, uint32_t colour) { return {p.x, p.y, p.z, colour, u, v}; }

}  // namespace

void planet_draw_hud(const placement& view, object_head* body) {
    if (!g_gfx || !g_gfx->Is3D() || !body) return;
    planet_init();
    forget_vanished_textures();
    region_entry* e = planet_entry_of(body);
    if (!e) return;
    planet_setup set;
    if (!set_up(body, true, set)) return;
    // Only the texture and ring flag are wanted from set_up; the globe has a matrix of its own.
    g_gfx->PopMWM();
    if (!g_globe_built) build_globe_tables();

    g2d_textures_off();
    g_gfx->PushMWM();
    g_gfx->IdentityMWM();
    kvMatrix m;
    g2d_camera_matrix(m, view);
    kvMatrix x, y;
    x.RotateX(planet_globe_spin);
    y.RotateY(planet_globe_spin);
    m = m.Multiply(x).Multiply(y);
    // Written after the turns, so the globe stays 4000 units straight ahead whatever the origin of
    // view is.
    m.SetTranslation(kvVector(0, 0, 4000));
    g_gfx->SetMWM(m);
    // A tenth of a degree per call, so a full turn takes about 3600 calls and its speed follows
    // the frame rate.
    planet_globe_spin += 0.1f;
    if (planet_globe_spin >= 360.0f) planet_globe_spin -= 360.0f;

    g_gfx->SetState(GfxState_AlphaBlendEnable, 0);
    g_gfx->SetState(GfxState_ZEnable, 1);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->SetSamplerState(0, kAddressU, kAddressClamp);
    g_gfx->SetSamplerState(0, kAddressV, kAddressClamp);
    {
        g2d_poly3d_mapped batch;
        batch.set_texture(set.texture);
        // The globe goes out as eight patches, each 8 steps of longitude by 16 of latitude: b = 5
        // covers i from 8 to 15 and j from 16 to 31.
        for (int b = 0; b < 8; ++b)
            for (int i = 8 * (b % 4); i < 8 * (b % 4) + 8; ++i)
                for (int j = 16 * (b / 4); j < 16 * (b / 4) + 16; ++j) {
                    const auto at = [&](int a, int c) {
                        return globe_vertex(g_globe[a][c], g_globe_uv[a][c][0], g_globe_uv[a][c][1], 0xffffffffu);
                    };
                    batch.triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1));
                    batch.triangle(at(i + 1, j + 1), at(i + 1, j), at(i, j));
                }
        batch.flush();
        if (set.ring) {
            batch.set_texture(planet_ring_bitmap);
            // The display ring has fixed radii, 1700 and 2700 against the globe's 1400, whatever
            // the body's own percentages are.
            for (int k = 0; k < kGlobeSteps; ++k) {
                const float u0 = float(k) / 33.0f, u1 = float(k + 1) / 33.0f;
                const GFXVERTEX1 in0 = globe_vertex(g_ring_inner[k], u0, 0, 0xffffffffu);
                const GFXVERTEX1 out0 = globe_vertex(g_ring_outer[k], u0, 1, 0x00ffffffu);
                const GFXVERTEX1 out1 = globe_vertex(g_ring_outer[k + 1], u1, 1, 0x00ffffffu);
                const GFXVERTEX1 in1 = globe_vertex(g_ring_inner[k + 1], u1, 0, 0xffffffffu);
                batch.triangle(in0, out0, out1);
                batch.triangle(out1, in1, in0);
            }
            batch.flush();
        }
    }
    // States are set to fixed values here, not restored: depth off, blending on and wrapping
    // textures are what later drawing finds.
    g_gfx->SetSamplerState(0, kAddressU, kAddressWrap);
    g_gfx->SetSamplerState(0, kAddressV, kAddressWrap);
    g_gfx->SetState(GfxState_ZEnable, 0);
    g_gfx->SetState(GfxState_ZWriteEnable, 0);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PopMWM();
    g2d_textures_off();
}
