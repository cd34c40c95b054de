#include "scene/terrain/render/surface_scene.h"

#include <algorithm>

#include "engine/gfx/gfx.h"
#include "engine/gfx/math/placement.h"
#include "scene/effects/effects_manager.h"
#include "scene/scene_seams.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "scene/view_state.h"
#include "scene/world_pass.h"
#include "engine/gfx/math/frame_matrix.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/distant_mesh.h"
#include "scene/terrain/render/draw_passes.h"
#include "scene/terrain/render/gas_layers.h"
#include "scene/terrain/render/patch_grid.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_renderer.h"
#include "scene/terrain/sky/sky_dome.h"
#include "scene/terrain/sky/water_layer.h"
#include "scene/terrain/sky/vegetation.h"

void (*surface_pass_probe)(surface_pass) = nullptr;

namespace {

constexpr uint32_t kAirFog = 0x00A0B4C8, kWaterFog = 0x00183848;
constexpr int kFogLinear = 3;
constexpr uint32_t kEnhancementTint = 0x88008800;

bool gaseous_type() { return pte_state.current_type && pte_state.current_type->gaseous; }
bool planet_gaseous_flag() { return pte_state.current_planet && pte_state.current_planet->gaseous; }

void wvm(const kvMatrix& m) { g_gfx->SetWVM(m); }

void pass_done(surface_pass pass) {
    if (surface_pass_probe) surface_pass_probe(pass);
}

// Target A holds the terrain's colours, and in its alpha the first pass's
// coverage. It is drawn before the sky, so that the sky, the water and the
// distant mesh can leave out the pixels the ground covers fully (see
// mark_covered_ground). The states the target sets: the sky, water and
// distant mesh find them as they were before, and the ground's later passes
// as the target left them.
constexpr int kTargetStates[] = {GfxState_Lighting, GfxState_ZEnable,         GfxState_ZWriteEnable,
                                 GfxState_FogEnable, GfxState_CullMode,       GfxState_AlphaBlendEnable,
                                 GfxState_SrcBlend, GfxState_DestBlend};
int states_after_targets[std::size(kTargetStates)] = {};

void draw_ground_targets(const kvMatrix& B, uint32_t clear_colour) {
    pte4_shaders& shaders = pte4GetShaders();
    for (int state : kTargetStates) g_gfx->PushState(state, -1);
    // The ground overlay among the terrain is lit, as the ground is.
    g_gfx->SetState(GfxState_Lighting, 1);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    pte2SetRenderStates(3);
    g_gfx->SetState(GfxState_FogEnable, 1);
    g_gfx->SetState(GfxState_CullMode, kTerrainCullGrid);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->SetState(GfxState_ZEnable, 1);
    wvm(B);
    pte4EnsureTargets();
    g_gfx->BeginRenderToTexture(shaders.target_a, false);
    // No coverage where nothing is drawn.
    const uint32_t uncovered = clear_colour & 0x00FFFFFFu;
    g_gfx->SetClearValue(1, &uncovered);
    g_gfx->Clear(3);
    g_gfx->SetClearValue(1, &clear_colour);
    // The first pass's alpha builds up as coverage over what it has drawn
    // (alpha + coverage x (1 - alpha)), while its colours replace.
    shaders.coverage_in_alpha = 1;
    device_render_state(kRsSrcBlendAlpha, kBlendOne);
    device_render_state(kRsDestBlendAlpha, kBlendInvSrcAlpha);
    device_render_state(kRsSeparateAlphaBlendEnable, 1);
    pte2DrawTerrain(1);
    device_render_state(kRsSeparateAlphaBlendEnable, 0);
    shaders.coverage_in_alpha = 0;
    // The transitions and the overlay blend into the colours only.
    device_render_state(kRsColorWriteEnable, kWriteColourOnly);
    pte2DrawTerrain(2);
    device_render_state(kRsColorWriteEnable, kWriteAll);
    g_gfx->EndRenderToTexture();
    // The ground's later passes go on from the first pass's blending.
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
    for (size_t i = 0; i < std::size(kTargetStates); ++i) {
        states_after_targets[i] = g_gfx->states[kTargetStates[i]].value;
        g_gfx->PopState(kTargetStates[i]);
    }
}

// The depth-only repeat lays the ground's depth into the screen for the
// objects; then the targets are blended over the screen.
void lay_ground(const kvMatrix& B, const kvMatrix& A) {
    g_gfx->PushState(GfxState_ZEnable, -1);
    for (size_t i = 0; i < std::size(kTargetStates); ++i) g_gfx->SetState(kTargetStates[i], states_after_targets[i]);
    wvm(B);
    device_render_state(kRsColorWriteEnable, 0);
    pte2DrawTerrain(1);
    device_render_state(kRsColorWriteEnable, 0xF);
    g_gfx->SetTextureFactor(0);
    pte4BlendTerrain();
    pte2DrawTerrain(3);
    pass_done(surface_pass::ground);
    g_gfx->SetState(GfxState_ZWriteEnable, 0);
    wvm(B);
    g_gfx->SetState(GfxState_FogEnable, 1);
    pte2DrawCloudPass();
    pass_done(surface_pass::clouds);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->SetState(GfxState_ZEnable, 1);
    g_gfx->SetState(GfxState_ZFunc, kCmpLessEqual);
    g_gfx->SetState(GfxState_FogEnable, 0);
    wvm(A);
    if (planet_gaseous_flag()) pte2DrawGasLayers();
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->PopState(GfxState_ZEnable);
}

// The view mirrored in the water plane (height 0): a point of the plane lands
// where the unmirrored view puts it, so the water program reads its
// reflection at its own place on the screen.
kvMatrix mirrored(const kvMatrix& view) {
    kvMatrix flip;
    flip.m[5] = -1.0f;
    return view.Multiply(flip);
}

// Above the water, from "MEDIUM" up: the region's objects, mirrored in the
// water plane by the shader set's fade-out program. While the reflection
// pass is marked, models give only their meshes and the lit queue draws them
// through that program alone.
void draw_reflected_objects(region* r, const placement& view, const uint8_t* viewport_pending, const kvMatrix& B) {
    if (!r || !pte4SetWaterMatrices(B)) return;
    wvm(B);
    g_gfx->SetState(GfxState_ZEnable, 1);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->SetState(GfxState_ZFunc, kCmpLessEqual);
    g_gfx->SetState(GfxState_FogEnable, 0);
    kvEffectsManager::Instance().SetReflectionPass(pte4GetShaders().fade_out);
    kvShaderManager::Instance().SetReflectionPass(true);
    // The objects pass asks for the main pass's viewport afterwards: this
    // pass leaves the caller's request as it stands.
    uint8_t pending = *viewport_pending;
    // The objects pass ends by turning the sun off; the main pass still needs it.
    bool sun_on = false;
    if (sun_light_id >= 0) g_gfx->IsLightEnabled(sun_light_id, sun_on);
    draw_view_objects(r, view, &pending);
    if (sun_light_id >= 0) g_gfx->EnableLight(sun_light_id, sun_on);
    kvShaderManager::Instance().SetReflectionPass(false);
    kvEffectsManager::Instance().SetReflectionPass(nullptr);
}

// The sky, and at the highest level the clouds, mirrored into the water
// layer's reflection target; under water the target gets them as seen. From
// "MEDIUM" up, with the viewer above the water, the objects as well.
void draw_water_reflection(region* r, const placement& view, const uint8_t* viewport_pending, const kvMatrix& B,
                           const kvMatrix& A, float h) {
    water_layer_t& w = water_layer;
    w.reflection_drawn = false;
    const int level = pte4GetShaders().water_reflection;
    if (level < 1 || w.reflection_texture < 0 || !pte2WaterPassDrawn()) return;
    // Only the water reads the reflection: with its plane out of view, none.
    g_gfx->PushWVM();
    wvm(B);
    const bool water_in_view = pte2WaterInView();
    g_gfx->PopWVM();
    if (!water_in_view) return;
    if (!g_gfx->BeginRenderToTexture(w.reflection_texture, true)) return;
    g_gfx->Clear(7);
    g_gfx->PushWVM();
    // The mirror turns the winding: nothing is culled.
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->PushState(GfxState_ZWriteEnable, 0);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 0);
    g_gfx->PushState(GfxState_FogEnable, 1);
    for (int st = 0; st < 4; ++st) g_gfx->SetTexture(-1, st);
    wvm(h >= 0 ? mirrored(A) : A);
    pte2DrawSky();
    if (level == 3) {
        wvm(h >= 0 ? mirrored(B) : B);
        g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
        pte2DrawCloudPass();
    }
    if (h > 0 && level >= 2) draw_reflected_objects(r, view, viewport_pending, B);
    g_gfx->PopState(GfxState_FogEnable);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_ZWriteEnable);
    g_gfx->PopState(GfxState_ZEnable);
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopWVM();
    g_gfx->EndRenderToTexture();
    w.reflection_drawn = true;
}

}  // namespace

surface_fog surface_fog_for(float h) {
    surface_fog fog = h < 0 ? surface_fog{0.0f, 5000.0f, kWaterFog} : surface_fog{5000.0f, 60000.0f, kAirFog};
    pte2UpdateSkyColours();
    if (pte2SkyHasColours()) fog.colour = (h < 0 ? sky_dome.underwater_colour : sky_dome.fog_colour) & 0xFFFFFFu;
    return fog;
}

void terrain_view_matrix(kvMatrix& out, const placement& view, bool translation) {
    const pte_state_t& s = pte_state;
    const double half = pte_half();
    // Grid point -> world relative to the camera: world x = grid z + cz,
    // world y = grid x + cx, world z = grid y.
    const double cx = -(half - double(s.tile_x) * kMzoneUnits - 800.0 * s.viewer_cell_x);
    const double cz = half - double(s.tile_z) * kMzoneUnits - 800.0 * s.viewer_cell_z;
    kvMatrix L;
    L.m[0] = 0, L.m[1] = 1, L.m[2] = 0;
    L.m[4] = 0, L.m[5] = 0, L.m[6] = 1;
    L.m[8] = 1, L.m[9] = 0, L.m[10] = 0;
    L.m[12] = float(cz - camera_position.x);
    L.m[13] = float(cx - camera_position.y);
    L.m[14] = float(-camera_position.z);
    kvMatrix V;
    scene_view_matrix(V, view);
    out = V.Multiply(L);
    if (!translation) out.ClearTranslation();
}

void draw_surface_scene(region* r, const placement& view, uint8_t* viewport_pending) {
    if (!g_gfx || !r) return;
    if (!pte_update_surface(r, view.axes, false, true)) return;
    draw_surface_frame(r, view, viewport_pending);
}

void draw_surface_frame(region* r, const placement& view, uint8_t* viewport_pending) {
    if (!g_gfx || !pte_state.current_planet) return;
    pte2StartRenderer();
    pte2FollowSite();
    // Every frame starts with the grass switch off: no pass draws the grass.
    grass_layer.enabled = 0;
    pte_state_t& s = pte_state;
    pte4_shaders& shaders = pte4GetShaders();

    g_gfx->DropQueuedQuads();
    g_gfx->PushMWM();
    g_gfx->PushWVM();
    kvMatrix identity;
    g_gfx->SetMWM(identity);
    g_gfx->PushState(GfxState_Lighting, 0);
    kvMatrix B, A;
    terrain_view_matrix(B, view, true);
    terrain_view_matrix(A, view, false);
    g_gfx->PushState(GfxState_SpecularEnable, 0);
    device_render_state(kRsAlphaTestEnable, 0);
    g_gfx->SetState(GfxState_FogEnable, 1);
    // The site's water level is already taken out of the cells' heights:
    // the water plane stands at height 0.
    const float h = s.viewer_y;
    const surface_fog fog = surface_fog_for(h);
    g_gfx->SetFog(kFogLinear, fog.start, fog.end, 100.0f, fog.colour, false);
    const uint32_t clear_colour = fog.colour | 0xFF000000u;
    g_gfx->SetClearValue(1, &clear_colour);
    // The view enhancement lights everything fully and tints the view green.
    const bool enhanced =
        scene_seams().view_enhanced && scene_seams().view_enhanced() && views().view_slot != kViewNone;
    kvSunLight& sun = kvSunLight::Instance();
    float saved_ambient[3];
    std::copy(sun.ambient, sun.ambient + 3, saved_ambient);
    if (enhanced) std::fill(sun.ambient, sun.ambient + 3, 1.0f);

    pte2UpdateTerrain(true);
    pass_done(surface_pass::update);
    shaders.pass_enabled = 0;
    shaders.reflection = 1;
    pte4SetBumpEnabled(false);
    g_gfx->SetState(GfxState_ZEnable, 1);
    // The reflection clears its own target; the screen's is cleared after it,
    // before anything is drawn there.
    draw_water_reflection(r, view, viewport_pending, B, A, h);
    pass_done(surface_pass::reflection);
    shaders.pass_enabled = 1;
    shaders.reflection = 0;
    pte4SetBumpEnabled(true);
    g_gfx->SetState(GfxState_FogEnable, 1);
    g_gfx->Clear(7);

    // Over land seen from above, the ground's targets first and the screen
    // marked where they cover it fully.
    const bool ground_first = !gaseous_type() && h >= 0;
    if (ground_first) {
        draw_ground_targets(B, clear_colour);
        pte4MarkCoveredGround();
    }
    pass_done(surface_pass::ground_targets);

    // Sky and water surface.
    g_gfx->PushWVM();
    g_gfx->SetState(GfxState_SrcBlend, kBlendOne);
    g_gfx->SetState(GfxState_DestBlend, kBlendOne);
    wvm(A);
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 0);
    for (int st = 0; st < 4; ++st) g_gfx->SetTexture(-1, st);
    pte2DrawSky();
    g_gfx->PopState(GfxState_ZEnable);
    pass_done(surface_pass::sky);
    if (h >= 0) {
        g_gfx->PushState(GfxState_ZEnable, 0);
        g_gfx->PushState(GfxState_ZWriteEnable, 0);
        wvm(B);
        pte2DrawWaterPass();
        g_gfx->PopState(GfxState_ZEnable);
        g_gfx->PopState(GfxState_ZWriteEnable);
    }
    pass_done(surface_pass::water);
    // The distant map mesh under the patch grid, seen only from above.
    if (!gaseous_type() && s.viewer_y > 0) {
        wvm(B);
        pte2DrawDistantPass();
    }
    pass_done(surface_pass::distant_mesh);
    if (ground_first) device_render_state(kRsStencilEnable, 0);
    g_gfx->Clear(2);
    device_render_state(kRsAlphaTestEnable, 1);
    g_gfx->SetState(GfxState_Lighting, 1);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    device_render_state(kRsAlphaTestEnable, 0);

    if (gaseous_type()) {
        g_gfx->SetState(GfxState_ZEnable, 0);
        pte2SetRenderStates(1);
        wvm(A);
        pte2DrawGasLayers();
    } else if (h < 0) {
        g_gfx->PushState(GfxState_ZEnable, 1);
        g_gfx->SetState(GfxState_ZWriteEnable, 0);
        wvm(B);
        g_gfx->SetState(GfxState_FogEnable, 1);
        pte2DrawCloudPass();
        pte2DrawWaterPass();
        g_gfx->SetState(GfxState_CullMode, kTerrainCullGrid);
        g_gfx->SetState(GfxState_ZWriteEnable, 1);
        pte2DrawTerrain(0);
        g_gfx->SetState(GfxState_ZWriteEnable, 0);
        wvm(A);
        if (planet_gaseous_flag()) pte2DrawGasLayers();
        g_gfx->PopState(GfxState_ZEnable);
    } else {
        lay_ground(B, A);
    }
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->SetState(GfxState_CullMode, kCullCounterClockwise);
    g_gfx->SetState(GfxState_ZEnable, 1);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->SetState(GfxState_SrcBlend, kBlendOne);
    g_gfx->SetState(GfxState_DestBlend, kBlendZero);
    g_gfx->PopWVM();

    // The objects, in the world pass's own frame.
    g_gfx->PopMWM();
    g_gfx->PushMWM();
    if (r) draw_view_objects(r, view, viewport_pending);
    g_gfx->SetMWM(identity);
    if (h >= 0) {
        g_gfx->PushState(GfxState_ZEnable, 1);
        g_gfx->PushState(GfxState_ZWriteEnable, 1);
        device_render_state(kRsColorWriteEnable, 0);
        wvm(B);
        pte2DrawWaterPass(true);
        device_render_state(kRsColorWriteEnable, 0xF);
        g_gfx->PopState(GfxState_ZEnable);
        g_gfx->PopState(GfxState_ZWriteEnable);
    }
    g_gfx->PopWVM();
    pass_done(surface_pass::objects);
    device_render_state(kRsAlphaTestEnable, 1);
    g_gfx->PopState(GfxState_SpecularEnable);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    set_stage(0, kTopSelectArg2, kTaTexture, kTaDiffuse, kTopSelectArg2, kTaTexture, kTaDiffuse);
    g_gfx->SetTextureStageState(1, kTssColorOp, kTopDisable);
    g_gfx->SetTextureStageState(1, kTssAlphaOp, kTopDisable);
    g_gfx->SetState(GfxState_ZEnable, 1);
    g_gfx->SetState(GfxState_SrcBlend, kBlendOne);
    g_gfx->SetState(GfxState_DestBlend, kBlendZero);
    g_gfx->PopState(GfxState_Lighting);
    // Queued quads in the view's own frame.
    g_gfx->PushWVM();
    kvMatrix view_world;
    g2d_placement_matrix(view_world, view);
    g_gfx->SetWVM(view_world);
    g_gfx->DrawQueuedQuads();
    g_gfx->PopWVM();
    g_gfx->PopMWM();
    // The weapon visuals, then the weather.
    if (r && scene_seams().weapon_visuals) scene_seams().weapon_visuals(r, view);
    // The weather takes the camera matrix from the view transform.
    g_gfx->PushMWM();
    g_gfx->PushWVM();
    g_gfx->SetMWM(identity);
    wvm(B);
    if (scene_seams().weather_draw) scene_seams().weather_draw();
    g_gfx->PopWVM();
    g_gfx->PopMWM();
    if (enhanced) {
        g2d_fill_rect(0, g_gfx->width, 0, g_gfx->height, kEnhancementTint);
        std::copy(saved_ambient, saved_ambient + 3, sun.ambient);
    }
    pass_done(surface_pass::rest);
}
