#include "scene/terrain/sky/cloud_layer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/d3d/gfx_d3d_texture.h"
#include "engine/gfx/gfx.h"
#include "scene/sun_light.h"
#include "engine/gfx/shader_program.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/sky/sky_dome.h"
#include "scene/terrain/viewer.h"
#include "world/random.h"

cloud_layer_t cloud_layer;

const flat_cloud_vertex kFlatCloudQuad[4] = {{-120000, -120000, 0, 3, 0},
                                             {120000, -120000, 0, 0, 0},
                                             {120000, 120000, 0, 0, 3},
                                             {-120000, 120000, 0, 3, 3}};

namespace {

constexpr int kFloat2 = 1, kFloat3 = 2, kEnd = 17;
constexpr int kPosition = 0, kTexcoord = 5;
constexpr int kFormatArgb = 21;
const GfxVertexElement kFlatDeclaration[] = {
    {0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kFloat2, 0, kTexcoord, 0}, {0xff, 0, kEnd, 0, 0, 0}};
const GfxVertexElement kSpriteDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0},
                                               {0, 12, kFloat2, 0, kTexcoord, 0},
                                               {0, 20, kFloat2, 0, kTexcoord, 1},
                                               {0xff, 0, kEnd, 0, 0, 0}};

bool device_3d() { return g_gfx && g_gfx->Is3D(); }
float unit_random() { return static_cast<float>(game::rand()) / 32767.0f; }

kvMatrix transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

void colour_vector(uint32_t c, float out[4]) {
    out[0] = (c >> 16 & 255) / 255.0f, out[1] = (c >> 8 & 255) / 255.0f, out[2] = (c & 255) / 255.0f, out[3] = 1.0f;
}

void set_sun(effect_interface* e) {
    kvVector d = kvSunLight::Instance();
    d.Normalize();
    const float sun[4] = {d.y, d.z, d.x, 1.0f};
    e->SetVector("Sun", sun);
}

float wrap(float v) {
    if (v > kCloudWrap) return v - 2 * kCloudWrap;
    if (v < -kCloudWrap) return v + 2 * kCloudWrap;
    return v;
}

constexpr int kAtlasTiles = 4;  // a side

// The texels [first, last] of one axis of a tile that hold alpha, as the
// part of the tile where a sample can meet them on the three finest levels:
// a level's texel gathers 4 of the finest at the second level down, and a
// filtered sample reaches half a texel of its level past a texel's middle.
// Farther sprites, a few pixels across, may lose the faintest of their edge.
// Where that reach passes the tile's edge its neighbours bleed in, so such a
// tile is drawn whole.
std::pair<float, float> reach(int first, int last, int size) {
    const int lo = 4 * (first / 4) - 2, hi = 4 * (last / 4) + 6;
    if (lo <= 0 || hi >= size) return {0.0f, 1.0f};
    return {float(lo) / float(size), float(hi) / float(size)};
}

// The same for a sample of the finest level alone: it blends the two texels
// either side of it, so it meets [first, last] from half a texel before the
// first's middle to half a texel past the last's, with an eighth of a texel
// more for the sample's rounding.
std::pair<float, float> finest_reach(int first, int last, int size) {
    const float lo = float(first) - 0.625f, hi = float(last) + 1.625f;
    if (lo < 0.625f || hi > float(size) - 0.625f) return {0.0f, 1.0f};
    return {lo / float(size), hi / float(size)};
}

// The atlas's alpha from the loaded texture, for the device formats that
// keep it in their fourth byte; empty when it cannot be read.
std::vector<uint8_t> atlas_alpha(int texture, int* width, int* height) {
    const GfxTexture* record = g_gfx->GetTextureRecord(texture);
    int format = 0, pitch = 0;
    auto* texels = record ? static_cast<const uint8_t*>(g_gfx->LockTexture(texture, &format, &pitch)) : nullptr;
    if (!texels) return {};
    std::vector<uint8_t> alpha;
    *width = record->width, *height = record->height;
    if (format == kFormatArgb && pitch >= 4 * *width) {
        alpha.resize(size_t(*width) * size_t(*height));
        for (int y = 0; y < *height; ++y)
            for (int x = 0; x < *width; ++x) alpha[size_t(y) * size_t(*width) + size_t(x)] = texels[y * pitch + 4 * x + 3];
    }
    g_gfx->UnlockTexture(texture, 0);
    return alpha;
}

}  // namespace

std::vector<cloud_tile_part> cloud_tile_parts(const std::vector<uint8_t>& alpha, int width, int height,
                                              bool finest_only) {
    std::vector<cloud_tile_part> parts(kAtlasTiles * kAtlasTiles);
    const int tw = width / kAtlasTiles, th = height / kAtlasTiles;
    if (tw < 2 || th < 2 || alpha.size() < size_t(width) * size_t(height)) return parts;
    for (int row = 0; row < kAtlasTiles; ++row)
        for (int col = 0; col < kAtlasTiles; ++col) {
            int first[2] = {tw, th}, last[2] = {-1, -1};
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    if (alpha[size_t(row * th + y) * size_t(width) + size_t(col * tw + x)]) {
                        first[0] = std::min(first[0], x), last[0] = std::max(last[0], x);
                        first[1] = std::min(first[1], y), last[1] = std::max(last[1], y);
                    }
            if (last[0] < 0) continue;
            cloud_tile_part& p = parts[size_t(row * kAtlasTiles + col)];
            const auto part = finest_only ? finest_reach : reach;
            std::tie(p.lo[0], p.hi[0]) = part(first[0], last[0], tw);
            std::tie(p.lo[1], p.hi[1]) = part(first[1], last[1], th);
        }
    return parts;
}

void pte2FitCloudSprites(std::vector<cloud_vertex>& corners, const std::vector<cloud_tile_part>& parts) {
    if (parts.size() < size_t(kAtlasTiles * kAtlasTiles)) return;
    // A sprite's corners come as (cx, cy) = (0, 0), (0, 1), (1, 0), (1, 1):
    // u runs with cy over the tile's columns, v with cx over its rows, and
    // the corner size (s, t) = (cx w, cy h) places the corner on the sprite.
    for (size_t k = 0; k + 3 < corners.size(); k += 4) {
        const float u0 = corners[k].u, v0 = corners[k].v;
        const float w = corners[k + 2].s, h = corners[k + 1].t;
        const int col = int(std::lround((u0 - std::floor(u0)) * kAtlasTiles)) % kAtlasTiles;
        const int row = int(std::lround((v0 - std::floor(v0)) * kAtlasTiles)) % kAtlasTiles;
        const cloud_tile_part& p = parts[size_t(row * kAtlasTiles + col)];
        for (int i = 0; i < 4; ++i) {
            cloud_vertex& c = corners[k + size_t(i)];
            const int cx = i >> 1, cy = i & 1;
            const float along_u = cy ? p.hi[0] : p.lo[0], along_v = cx ? p.hi[1] : p.lo[1];
            c.u = u0 + along_u / kAtlasTiles;
            c.v = v0 + along_v / kAtlasTiles;
            c.s = along_v * w;
            c.t = along_u * h;
        }
    }
}

void pte2BuildCloudClusters(std::vector<cloud_vertex>* corners) {
    volumetric_clouds_t& vc = cloud_layer.volumetric;
    // A fresh list: appending to the old one grew it by 500 at every reset.
    vc.clusters.clear();
    if (corners) corners->clear();
    for (int n = 0; n < kCloudClusters; ++n) {
        const float x = (unit_random() - 0.5f) * 75000.0f;
        const float z = (unit_random() - 0.5f) * 75000.0f;
        vc.clusters.push_back({x, 0.0f, z, 0.0f, n});
        for (int k = 0; k < kSpritesPerCluster; ++k) {
            const int a = game::rand() % 16;
            const float ox = (unit_random() - 0.5f) * 1000.0f, oz = (unit_random() - 0.5f) * 1000.0f;
            const float oy = (unit_random() - 0.5f) * 1500.0f;
            const float w = unit_random() * 0.5f + 1.0f, h = unit_random() * 0.5f + 1.0f;
            for (const auto& [cx, cy] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
                if (!corners) continue;
                corners->push_back({ox, oy, oz, static_cast<float>(a) / 4.0f + 0.25f * cy,
                                    static_cast<float>(a % 4) / 4.0f + 0.25f * cx, cx * w, cy * h});
            }
        }
    }
}

void pte2CreateVolumetricClouds() {
    volumetric_clouds_t& vc = cloud_layer.volumetric;
    std::vector<cloud_vertex> corners;
    pte2BuildCloudClusters(&corners);
    if (!device_3d()) return;
    vc.texture = g_gfx->LoadTexture("clouds.png", kFormatArgb, 0, 0, 0);
    // The puffs' clear margins cost the sky most of its fill: not drawn.
    int width = 0, height = 0;
    const std::vector<uint8_t> alpha = atlas_alpha(vc.texture, &width, &height);
    vc.near_corners.clear();
    vc.atlas_width = width, vc.atlas_height = height;
    if (!alpha.empty()) {
        vc.near_corners = corners;
        pte2FitCloudSprites(vc.near_corners, cloud_tile_parts(alpha, width, height, true));
        pte2FitCloudSprites(corners, cloud_tile_parts(alpha, width, height));
    }
    vc.corners = std::move(corners);
    vc.vertex_buffer = g_gfx->CreateVertexBuffer(kCloudVertices, GfxVertex_Custom, 0x8, sizeof(cloud_vertex));
    vc.index_buffer = g_gfx->CreateIndexBuffer(kCloudIndices);
    if (uint16_t* ix = g_gfx->LockIndexBuffer(vc.index_buffer, 0, kCloudIndices)) {
        for (int k = 0; k < kCloudClusters * kSpritesPerCluster; ++k)
            for (int i : {0, 1, 2, 2, 3, 1}) *ix++ = static_cast<uint16_t>(4 * k + i);
        g_gfx->UnlockIndexBuffer(vc.index_buffer);
    }
    if (!vc.effect) {
        vc.effect = new ShaderProgram("volClouds.fx");
        vc.effect->CreateVertexDeclaration(kSpriteDeclaration, static_cast<int>(std::size(kSpriteDeclaration)));
    }
}

void pte2ReleaseVolumetricClouds() {
    volumetric_clouds_t& vc = cloud_layer.volumetric;
    if (!g_gfx) return;
    if (vc.texture > 0) g_gfx->FreeTexture(vc.texture);
    if (vc.vertex_buffer >= 0) g_gfx->FreeVertexBuffer(vc.vertex_buffer);
    if (vc.index_buffer >= 0) g_gfx->FreeIndexBuffer(vc.index_buffer);
    vc.texture = vc.vertex_buffer = vc.index_buffer = -1;
}

namespace {

// The sprite program's placing: a corner of size (s, t) lies this far across
// the view plane from its sprite's place.
constexpr float kSpriteSpan = 1600.0f, kSpriteAnchor = 0.625f;

// False only when all four corners of the sprite at `centre` (its place in
// view space) lie beyond one side of the clip volume (by a margin for the
// program's own rounding): then it has no pixel to draw. The near and far
// sides are those both depth conventions share, clip z from 0 to w.
bool sprite_in_view(const kvMatrix& proj, const kvVector& centre, const cloud_vertex* corner) {
    kvVector clip[4];
    for (int i = 0; i < 4; ++i)
        clip[i] = proj.Transform(kvVector(centre.x + (corner[i].s - kSpriteAnchor) * kSpriteSpan,
                                          centre.y + (corner[i].t - kSpriteAnchor) * kSpriteSpan, centre.z));
    const auto beyond = [&](auto outside) {
        return std::all_of(std::begin(clip), std::end(clip), [&](const kvVector& c) {
            const float margin = 1e-3f * (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + std::fabs(c.w));
            return outside(c, margin);
        });
    };
    return !(beyond([](const kvVector& c, float m) { return c.x < -c.w - m; }) ||
             beyond([](const kvVector& c, float m) { return c.x > c.w + m; }) ||
             beyond([](const kvVector& c, float m) { return c.y < -c.w - m; }) ||
             beyond([](const kvVector& c, float m) { return c.y > c.w + m; }) ||
             beyond([](const kvVector& c, float m) { return c.z < -m; }) ||
             beyond([](const kvVector& c, float m) { return c.z > c.w + m; }));
}

// The sprites of the first 500 clusters in list order, at their places,
// without those out of view: most of the ring round the viewer lies behind
// or beside it, and each left-out sprite saves its four corners' program.
// The rest keep their order, so the blend lays the same pixels. Returns how
// many sprites were written.
int place_cloud_sprites(volumetric_clouds_t& vc, const kvMatrix& view, const kvMatrix& proj) {
    const int count = static_cast<int>(std::min<size_t>(vc.clusters.size(), kCloudClusters));
    if (vc.corners.size() < size_t(kCloudVertices) || count == 0) return 0;
    const bool near_fit = vc.near_corners.size() == vc.corners.size();
    // The view's pixels per view unit at view depth 1, across and down.
    float pixels[2] = {0.0f, 0.0f};
    if (auto* d3d = near_fit ? dynamic_cast<GfxD3D*>(g_gfx) : nullptr) {
        const GfxRect port = d3d->DeviceViewport();
        pixels[0] = std::fabs(proj.m[0]) * float(port.right - port.left) * 0.5f;
        pixels[1] = std::fabs(proj.m[5]) * float(port.bottom - port.top) * 0.5f;
    }
    auto* v = static_cast<cloud_vertex*>(g_gfx->LockVertexBuffer(vc.vertex_buffer, 0, 40 * count, 0, false));
    if (!v) return 0;
    int sprites = 0;
    for (int i = 0; i < count; ++i) {
        const cloud_cluster& c = vc.clusters[size_t(i)];
        const cloud_vertex* sprite = &vc.corners[size_t(40 * c.number)];
        const cloud_vertex* near = near_fit ? &vc.near_corners[size_t(40 * c.number)] : nullptr;
        for (int k = 0; k < kSpritesPerCluster; ++k, sprite += 4, near += near ? 4 : 0) {
            // The same float sum the program made of "Offset" and the corner.
            const kvVector place(c.x + sprite->x, c.y + sprite->y, c.z + sprite->z);
            const kvVector centre = view.Transform(place);
            if (!sprite_in_view(proj, centre, sprite)) continue;
            // Drawn at two pixels or more a texel both ways, it samples the
            // finest level alone (a level of detail of -1 or less), and only
            // what that level reaches needs drawing. Corner 0 to 2 runs
            // across the view and down the atlas, 0 to 1 down the view and
            // across the atlas.
            const cloud_vertex* from = sprite;
            if (near && pixels[0] > 0 && pixels[1] > 0) {
                const float w = std::fabs(proj.Transform(centre).w);
                const float across = (sprite[2].v - sprite[0].v) * float(vc.atlas_height) * w /
                                     ((sprite[2].s - sprite[0].s) * kSpriteSpan * pixels[0]);
                const float down = (sprite[1].u - sprite[0].u) * float(vc.atlas_width) * w /
                                   ((sprite[1].t - sprite[0].t) * kSpriteSpan * pixels[1]);
                if (across <= 0.5f && down <= 0.5f) from = near;
            }
            for (int j = 0; j < 4; ++j, ++v) {
                *v = from[j];
                v->x = place.x, v->y = place.y, v->z = place.z;
            }
            ++sprites;
        }
    }
    g_gfx->UnlockVertexBuffer(vc.vertex_buffer);
    return sprites;
}

}  // namespace

void pte2InitClouds() {
    cloud_layer_t& c = cloud_layer;
    if (!device_3d() || c.effect) return;
    if (c.start_time == 0) c.start_time = pte4_milliseconds();
    c.texture = g_gfx->LoadTexture("cloudsRGB.tga", kFormatArgb, 0, 0, 0);
    c.vertex_buffer = g_gfx->CreateVertexBuffer(4, GfxVertex_Custom, 0x8, sizeof(flat_cloud_vertex));
    if (auto* v = static_cast<flat_cloud_vertex*>(g_gfx->LockVertexBuffer(c.vertex_buffer, 0, 4, 0, false))) {
        std::copy(std::begin(kFlatCloudQuad), std::end(kFlatCloudQuad), v);
        g_gfx->UnlockVertexBuffer(c.vertex_buffer);
    }
    c.effect = new ShaderProgram("clouds.fx");
    c.effect->CreateVertexDeclaration(kFlatDeclaration, static_cast<int>(std::size(kFlatDeclaration)));
    pte2CreateVolumetricClouds();
}

void pte2ReleaseClouds() {
    cloud_layer_t& c = cloud_layer;
    if (!device_3d()) return;
    pte2ReleaseVolumetricClouds();
    if (c.vertex_buffer >= 0) g_gfx->FreeVertexBuffer(c.vertex_buffer);
    if (c.texture > 0) g_gfx->FreeTexture(c.texture);
    delete c.effect;
    delete c.volumetric.effect;
    c.effect = c.volumetric.effect = nullptr;
    c.vertex_buffer = c.texture = -1;
    c.volumetric.clusters.clear();
}

float pte2CloudLayerHeight(int quality) {
    if (quality == 1) return -1.0f;
    return quality < 1 ? 10000.0f : 15000.0f;
}

bool pte2VolumetricCloudsShown(int quality) { return quality > 0; }

void pte2MoveCloudClusters(int now) {
    volumetric_clouds_t& vc = cloud_layer.volumetric;
    const pte_state_t& s = pte_state;
    if (vc.last_update == 0) vc.last_update = now;
    const float dt = static_cast<float>(now - vc.last_update);
    const size_t count = std::min<size_t>(vc.clusters.size(), kCloudClusters);
    for (size_t i = 0; i < count; ++i) {
        cloud_cluster& c = vc.clusters[i];
        if (s.world_cell_x < vc.last_world_cell_x) c.x += 800.0f;
        else if (s.world_cell_x > vc.last_world_cell_x) c.x -= 800.0f;
        if (s.world_cell_z < vc.last_world_cell_z) c.z -= 800.0f;
        else if (s.world_cell_z > vc.last_world_cell_z) c.z += 800.0f;
        c.x += dt * 0.03f;
        c.z += dt * 0.01f;
        const float x = wrap(c.x), z = wrap(c.z);
        const bool wrapped = x != c.x || z != c.z;
        c.x = x, c.z = z;
        if (!wrapped && c.y != 0.0f) continue;
        float g = pte2GroundHeightAtWorld(c.x, c.z);
        if (g < 0) g = 0;
        c.y = g + 3411.7646f - 250.0f;
    }
    vc.last_update = now;
    vc.last_world_cell_x = s.world_cell_x;
    vc.last_world_cell_z = s.world_cell_z;
}

void pte2SortCloudClusters(int now) {
    volumetric_clouds_t& vc = cloud_layer.volumetric;
    if (now - vc.last_sort <= 100) return;
    for (cloud_cluster& c : vc.clusters) c.sort_key = c.x * c.x + c.z * c.z;
    std::stable_sort(vc.clusters.begin(), vc.clusters.end(),
                     [](const cloud_cluster& a, const cloud_cluster& b) { return a.sort_key > b.sort_key; });
    vc.last_sort = now;
}

void pte2SetCloudLayerParams(float height, float density) {
    cloud_layer_t& c = cloud_layer;
    effect_interface* e = c.effect ? c.effect->Effect() : nullptr;
    if (!e) return;
    const pte_state_t& s = pte_state;
    // Level at the height over the viewer: the quad's xy plane turned to xz.
    kvMatrix world;
    const float rows[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, s.cell_offset_x, height, -s.cell_offset_z, 1};
    std::copy(std::begin(rows), std::end(rows), world.m);
    kvMatrix view, proj;
    g_gfx->GetWVM(view);
    g_gfx->GetPM(proj);
    e->SetMatrix("ViewProj", transposed(proj.Multiply(view.Multiply(world))));
    e->SetMatrix("World", transposed(world));
    e->SetFloat("Time", static_cast<float>(pte4_milliseconds() - c.start_time) * 0.001f);
    e->SetFloat("Density", density / 255.0f);
    float v[4];
    colour_vector(sky_dome.colour, v);
    e->SetVector("SkyColor", v);
    colour_vector(sky_dome.fog_colour, v);
    e->SetVector("FogColor", v);
    set_sun(e);
    const float at[4] = {s.cell_offset_x, s.viewer_y, -s.cell_offset_z, 1.0f};
    e->SetVector("ViewPos", at);
    e->SetInt("cloudMap", 0);
}

void pte2DrawClouds() {
    cloud_layer_t& c = cloud_layer;
    if (!device_3d()) return;
    const int q = pte4GetShaders().cloud_quality;
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, kBlendInvSrcAlpha);
    const float height = pte2CloudLayerHeight(q);
    if (height > 0 && c.effect) {
        pte2SetCloudLayerParams(height, static_cast<float>(std::max(pte_state.weather, 0)));
        g_gfx->PushState(GfxState_CullMode, kCullNone);
        g_gfx->PushState(GfxState_FogEnable, 0);
        // The layer lies at the far end of the depth range: it passes where
        // the depth is still the clear value, and nowhere the ground is.
        g_gfx->PushState(GfxState_ZFunc, kCmpLessEqual);
        g_gfx->SetTexture(c.texture, 0);
        if (c.effect->Effect() && c.effect->Begin(0) >= 0) {
            g_gfx->DrawVertexBuffer(c.vertex_buffer, 0, 2, kTriangleFan, true);
            c.effect->End();
        }
        g_gfx->PopState(GfxState_ZFunc);
        g_gfx->PopState(GfxState_FogEnable);
        g_gfx->PopState(GfxState_CullMode);
    }
    if (pte2VolumetricCloudsShown(q)) pte2DrawVolumetricClouds();
    g_gfx->PopState(GfxState_DestBlend);
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
}

void pte2DrawVolumetricClouds() {
    volumetric_clouds_t& vc = cloud_layer.volumetric;
    if (!device_3d() || vc.vertex_buffer < 0) return;
    const pte_state_t& s = pte_state;
    const int now = s.frame_time;
    pte2MoveCloudClusters(now);
    pte2SortCloudClusters(now);
    effect_interface* e = vc.effect ? vc.effect->Effect() : nullptr;
    if (!e) return;
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    g_gfx->PushState(GfxState_FogEnable, 0);
    kvMatrix view, proj;
    g_gfx->GetWVM(view);
    g_gfx->GetPM(proj);
    kvMatrix turn = view;
    turn.ClearTranslation();
    e->SetMatrix("ViewProj", transposed(proj.Multiply(turn)));
    e->SetMatrix("WorldView", transposed(view));
    e->SetMatrix("Proj", transposed(proj));
    e->SetFloat("Density", static_cast<float>(std::max(s.weather, 0)) / 255.0f);
    set_sun(e);
    const float at[4] = {s.cell_offset_x, pte4GetShaders().reflection ? -s.viewer_y : s.viewer_y, -s.cell_offset_z, 1.0f};
    e->SetVector("ViewPos", at);
    float v[4];
    colour_vector(sky_dome.fog_colour, v);
    e->SetVector("FogColor", v);
    colour_vector(sky_dome.colour, v);
    e->SetVector("SkyColor", v);
    e->SetInt("cloudMap", 0);
    g_gfx->SetTexture(vc.texture, 0);
    vc.effect->SetTechnique("Clouds");
    // One draw for all the clusters, back to front: each sprite's corners
    // already at their cluster's place (the sum the program would make of
    // "Offset" and the corner), so "Offset" stays 0.
    const int sprites = place_cloud_sprites(vc, view, proj);
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    e->SetVector("Offset", none);
    if (sprites > 0 && vc.effect->Begin(0) >= 0) {
        g_gfx->DrawIndexed(vc.vertex_buffer, 0, 4 * sprites, vc.index_buffer, 0, 2 * sprites, kTriangleList, 0);
        vc.effect->End();
    }
    g_gfx->PopState(GfxState_FogEnable);
    g_gfx->PopState(GfxState_CullMode);
}
