/*
 * Runs the terrain's draw passes and applies the numbered texture-stage and blend presets they
 * use. The pass dispatcher sets common sampler and stage state, then hands over to the batch,
 * detail patch or overlay drawing. For a batch, the textures are bound, its preset is applied and
 * a matching combine value goes to the shader program before the draw. Presets set only some
 * device states and leave the rest as they were, so the order of calls matters. Water and clouds
 * have gates here that test the site and the renderer's switches.
 */
#include "scene/terrain/render/draw_passes.h"

#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/detail_patches.h"
#include "scene/terrain/render/ground_overlay.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_textures.h"
#include "scene/terrain/sky/cloud_layer.h"
#include "scene/terrain/sky/water_layer.h"

namespace {

int current_preset = 0;

bool water_map() { return pte_state.current_type && pte_state.current_type->has_water_map; }

void stage1_off() {
    g_gfx->SetTextureStageState(1, kTssColorOp, kTopDisable);
    g_gfx->SetTextureStageState(1, kTssAlphaOp, kTopDisable);
}

void blend(int src, int dest) {
    g_gfx->SetState(GfxState_SrcBlend, src);
    g_gfx->SetState(GfxState_DestBlend, dest);
}

// The batches' program reads the preset as its "combine".
float combine_of(int preset) {
    switch (preset) {
    case 10: return 2.0f;
    case 5: return 4.0f;
    default: return 0.0f;
    }
}

void draw_batch(const terrain_batch& b) {
    const terrain_render_state& t = terrain_render;
    pte4SetFloatConstant("combine", combine_of(b.preset));
    // The batches share one vertex and one index buffer; only the first index and the triangle
    // count pick a batch out.
    g_gfx->DrawIndexed(t.vertex_buffer, 0, t.vertices_written, t.index_buffer, b.first_index, b.triangle_count,
                       kTriangleList, 0);
}

}  // namespace

int pte2CurrentPreset() { return current_preset; }

void pte2SetRenderStates(int preset) {
    if (!g_gfx) return;
    current_preset = preset;
    for (int s = 0; s < 2; ++s) {
        g_gfx->SetSamplerState(s, kSampAddressU, kAddressWrap);
        g_gfx->SetSamplerState(s, kSampAddressV, kAddressWrap);
        g_gfx->SetTextureStageState(s, kTssTexCoordIndex, static_cast<uint32_t>(s));
    }
    switch (preset) {
    case 1:
    case 2:
        set_stage(0, kTopModulate, kTaTexture, kTaDiffuse, kTopModulate, kTaTexture, kTaDiffuse);
        stage1_off();
        // Both presets add to the picture, scaled by alpha. Preset 2 relies on the caller for
        // blending and culling.
        if (preset == 1) g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
        blend(kBlendSrcAlpha, kBlendOne);
        if (preset == 1) g_gfx->SetState(GfxState_CullMode, kCullNone);
        break;
    case 3:
    case 10:
        // The zeros for alpha are overwritten at once: preset 3 takes the vertex alpha alone,
        // preset 10 the texture alpha times the vertex alpha.
        set_stage(0, kTopModulate, kTaTexture, kTaDiffuse, 0, 0, 0);
        if (preset == 3) {
            g_gfx->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
            g_gfx->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
        } else {
            g_gfx->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
            g_gfx->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
            g_gfx->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
        }
        stage1_off();
        if (pte4GetShaders().coverage_in_alpha) {
            // The colours replace; the alpha blends as the ground target's
            // coverage (its own factors are set with the target).
            g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
            blend(kBlendOne, kBlendZero);
        } else {
            g_gfx->SetState(GfxState_AlphaBlendEnable, 0);
            // With blending off these factors do nothing yet, but they stay set for later code
            // that only switches blending on.
            blend(kBlendSrcAlpha, kBlendInvSrcAlpha);
        }
        break;
    case 5:
        // Stage 0 passes on the vertex colour with its texture's alpha, and stage 1 multiplies in
        // the second texture. The first texture thus acts as a mask for the second.
        set_stage(0, kTopSelectArg2, kTaTexture, kTaDiffuse, kTopSelectArg1, kTaTexture, kTaDiffuse);
        set_stage(1, kTopModulate, kTaCurrent, kTaTexture, kTopDisable, kTaTexture, kTaCurrent);
        g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
        blend(kBlendSrcAlpha, kBlendInvSrcAlpha);
        break;
    case 8:
        set_stage(0, kTopModulate, kTaTexture, kTaDiffuse, kTopModulate, kTaTexture, kTaDiffuse);
        // Stage 1 multiplies its own texture by the vertex colour and not by the stage 0 result,
        // so the first texture contributes only its alpha.
        set_stage(1, kTopModulate, kTaTexture, kTaDiffuse, kTopDisable, kTaTexture, kTaCurrent);
        g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
        blend(kBlendSrcAlpha, kBlendOne);
        // Depth writing stays off after this preset; no other preset turns it on again.
        g_gfx->SetState(GfxState_ZWriteEnable, 0);
        break;
    case 9:
        // Both textures multiply the vertex colour, while alpha is the vertex alpha alone. The
        // preset doesn't enable blending; the distant mesh does that itself.
        set_stage(0, kTopModulate, kTaTexture, kTaDiffuse, kTopSelectArg1, kTaDiffuse, kTaDiffuse);
        set_stage(1, kTopModulate, kTaCurrent, kTaTexture, kTopDisable, kTaTexture, kTaCurrent);
        blend(kBlendSrcAlpha, kBlendInvSrcAlpha);
        break;
    case 11:
        set_stage(0, kTopModulate, kTaTexture, kTaTFactor, kTopSelectArg1, kTaTexture, kTaDiffuse);
        stage1_off();
        blend(kBlendSrcAlpha, kBlendInvSrcAlpha);
        break;
    default: break;
    }
}

void pte2DrawTerrain(int pass) {
    if (!g_gfx || !pte_state.terrain_enabled || !pte_state.load_mode) return;
    // This push and the pop at the end bracket the whole switch, so a depth bias set by a pass
    // doesn't outlast it.
    g_gfx->PushState(GfxState_DepthBias, 0);
    g_gfx->SetTextureStageState(0, kTssTexCoordIndex, 0);
    g_gfx->SetTextureStageState(1, kTssTexCoordIndex, 1);
    g_gfx->SetTextureStageState(0, kTssTextureTransformFlags, 0);
    g_gfx->SetTextureStageState(1, kTssTextureTransformFlags, 0);
    for (int s = 0; s < 2; ++s) {
        g_gfx->SetSamplerState(s, kSampAddressU, kAddressWrap);
        g_gfx->SetSamplerState(s, kSampAddressV, kAddressWrap);
    }
    switch (pass) {
    case 0:
        pte2DrawBatches(0);
        g_gfx->SetState(GfxState_DepthBias, 0);
        pte2DrawDetailPatches(1);
        break;
    case 1: pte2DrawBatches(1); break;
    case 2:
        pte2DrawBatches(2);
        // The overlay belongs to the coarse terrain; the detail grid replaces it.
        if (terrain_render.ground_overlay && pte_state.detail_mode != 2) pte2DrawGroundOverlay();
        // Clears stages 0 to 3 so that no terrain texture stays bound for whatever draws next.
        for (int s = 0; s < 4; ++s) g_gfx->SetTexture(-1, s);
        break;
    case 3: pte2DrawDetailPatches(0); break;
    default: break;
    }
    g_gfx->PopState(GfxState_DepthBias);
}

void pte2DrawBatches(int pass) {
    const terrain_render_state& t = terrain_render;
    if (!g_gfx || t.vertex_buffer < 0) return;
    const ground_texture* gt = pte_state.ground_textures;
    pte4BeginFadeTerrain(0.0001f);
    for (int s = 0; s < 2; ++s) {
        g_gfx->SetSamplerState(s, kSampAddressU, kAddressWrap);
        g_gfx->SetSamplerState(s, kSampAddressV, kAddressWrap);
    }
    g_gfx->SetState(GfxState_DepthBias, 0);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    // On a site with a water map the whole texture batch list is drawn with ground texture 0,
    // whatever texture a batch names. Without a water map this pass draws no batches.
    if (pass == 0 && water_map()) {
        for (int i = 0; i < t.texture_batch_count; ++i) {
            const terrain_batch& b = t.texture_batches[i];
            if (b.triangle_count == 0) continue;
            pte2BindTexture(gt[0].texture, 0);
            pte2SetRenderStates(b.preset);
            draw_batch(b);
        }
    } else if (pass == 1) {
        for (int i = 0; i < t.texture_batch_count; ++i) {
            const terrain_batch& b = t.texture_batches[i];
            // With a water map, pass 0 has the texture 0 batches already, so they are left out
            // here.
            if (b.triangle_count == 0 || (b.texture == 0 && water_map())) continue;
            pte2BindTexture(gt[b.texture].texture, 0);
            pte2SetRenderStates(b.preset);
            draw_batch(b);
        }
    } else if (pass == 2) {
        for (int i = 0; i < t.transition_batch_count; ++i) {
            const terrain_batch& b = t.transition_batches[i];
            if (b.triangle_count == 0) continue;
            // The transition texture goes to stage 0 and the ground texture to stage 1, the layout
            // preset 5 needs: mask first, colour second.
            pte2BindTexture(t.transition_texture, 0);
            pte2BindTexture(gt[b.texture].texture, 1);
            pte2SetRenderStates(b.preset);
            draw_batch(b);
        }
    }
    pte4EndProgram();
}

// The water surface and the cloud layer are layers of their own; these
// gates decide whether they run.
bool pte2WaterPassDrawn() {
    return pte_state.load_mode && terrain_render.water_enabled && pte_state.water_pass_present;
}

void pte2DrawWaterPass(bool depth_only) {
    if (pte2WaterPassDrawn()) pte2DrawWater(depth_only);
}

void pte2DrawCloudPass() {
    const pte_state_t& s = pte_state;
    const terrain_render_state& t = terrain_render;
    // Gaseous planets and types are left out. Both pointers are tested before they are read, so a
    // site that isn't set up draws no clouds.
    if (!s.load_mode || !s.current_planet || s.current_planet->gaseous || !s.current_type || s.current_type->gaseous ||
        !s.current_planet->clouds || !s.cloud_layer_present || !t.cloud_enabled)
        return;
    pte2DrawClouds();
}
