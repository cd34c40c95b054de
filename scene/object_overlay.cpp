/*
 * Draws one world object's model at a given frame in the current view. g2d_object_overlay first
 * settles whether a full dynamic shows, asking hidden_by_rules, then puts the object's matrix on
 * the device, pushes render states, draws the model and pops them again. A dynamic with a running
 * wreck timer, a class record and a decal texture takes another route, where burn_states prepares
 * the texture stages with the factor from wreck_burn_factor. The object's status byte also arrives
 * through the global drawing_status, so that has to be set before the call.
 */
#include "scene/object_overlay.h"

#include <cstdio>

#include "engine/gfx/gfx.h"
#include "engine/gfx/math/frame_matrix.h"
#include "scene/shader_manager.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/model.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/object_group.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

using namespace model_draw;

int8_t drawing_status = 0;

namespace {

constexpr uint32_t kAlwaysLit = 0x10000;
constexpr uint8_t kStateHidden = 0x20;
constexpr int kJumpState = 3;
constexpr int8_t kStatusWreck = 126;
constexpr int kOpBlendFactorAlpha = 15, kArgCurrent = 1;

// Texture ids by decal index, filled on first use. An entry that is still negative after a load is
// tried again at the next call.
int damage_textures[4] = {-1, -1, -1, -1};

int damage_texture(int index) {
    if (index < 0 || index > 3 || !g_gfx) return -1;
    if (damage_textures[index] < 0) {
        char name[16];
        // File names count from one: index 0 loads damageL1.tga and index 3 loads damageL4.tga.
        std::snprintf(name, sizeof name, "damageL%d.tga", index + 1);
        damage_textures[index] = g_gfx->LoadTexture(name, 0, 0, 0, 0);
    }
    return damage_textures[index];
}

// The wreck burn: the decal blended over the model by the factor's alpha.
void burn_states(int decal, uint32_t factor) {
    // Meshes queued so far are drawn before the stages change; left for later they would be drawn
    // among the burn's states.
    kvShaderManager::Instance().RenderQueue(false);
    g_gfx->SetTexture(decal, 1);
    g_gfx->SetTextureFactor(factor);
    g_gfx->SetState(GfxState_CullMode, kCullCCW);
    g_gfx->SetTextureStageState(1, kAlphaOp, kOpSelectArg1);
    g_gfx->SetTextureStageState(1, kAlphaArg1, kArgTexture);
    g_gfx->SetTextureStageState(1, kColourOp, kOpBlendFactorAlpha);
    g_gfx->SetTextureStageState(1, kColourArg1, kArgTexture);
    g_gfx->SetTextureStageState(1, kColourArg2, kArgCurrent);
    g_gfx->SetTextureStageState(1, kTexCoordIndex, 0);
    g_gfx->SetTextureStageState(2, kColourOp, kOpDisable);
    g_gfx->SetTextureStageState(2, kAlphaOp, kOpDisable);
    g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
    g_gfx->SetTextureStageState(0, kColourArg2, kArgCurrent);
    g_gfx->SetPixelShader(-1);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
    g_gfx->SetState(GfxState_ZEnable, 1);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    set_device_state(kZEnable, 1);
    set_device_state(kZWriteEnable, 1);
}

}  // namespace

uint32_t wreck_burn_factor(int32_t wreck_timer, int32_t wreck_time_ms) {
    // The multiplication copies one byte into all four, so the timer has to lie between 0 and the
    // wreck time. A timer of 2000 in 10000 gives 51, which is 0x33, and the factor 0x33333333; a
    // result over 255 would carry into the next byte.
    return uint32_t(mul_div(255, wreck_timer, wreck_time_ms)) * 0x01010101u;
}

// With hide_rules set, a running effect timer shows the object whatever else holds, and a cloak in
// state 2 hides it once the shimmer has run out. Without it the test is stricter: a hyperspace
// record in whatever state, or a cloak state other than 0, is enough to hide it.
bool hidden_by_rules(const dynamic* d, bool hide_rules) {
    if (hide_rules) {
        if (d->effect_timer != 0) return false;
        return (d->state_bits & kStateHidden) || (d->hyperspace && d->hyperspace->state == kJumpState) ||
               (d->cloak_state == 2 && d->shimmer_timer == 0);
    }
    return d->hyperspace || d->cloak_state != 0 || d->ai_tactic == 12 || d->ai_tactic == 13;
}

void g2d_object_overlay(region* /*r*/, object_head* o, const placement& frame, bool lit, bool draw_mesh, bool hide_rules) {
    if (!g_gfx || !o) return;
    if (!lit) g2d_textures_off();
    bool forced = false;
    float scale = 2.0f;
    dynamic* d = (o->flags & kDynFull) ? static_cast<dynamic*>(o) : nullptr;
    bool hidden = false;
    if (d) {
        const dynamic_class* c = d->class_record;
        if (c && c->is_grenade()) scale = 64.0f;
        // A forced object is drawn even when the hide rules leave it out, and it also passes the
        // status limit further down.
        if (c && c->is_person()) forced = true;
        hidden = hidden_by_rules(d, hide_rules);
        if (d->structure) link_reset_timer(d->structure);
        if (c && ((c->respawn_time != 0 && drawing_status == kStatusWreck) || c->is_wreck_site())) forced = true;
    }
    if (hidden && !forced) {
        if (!lit) g2d_textures_on();
        return;
    }
    g_gfx->PushMWM();
    g_gfx->IdentityMWM();
    kvMatrix world;
    g2d_camera_matrix(world, frame);
    g_gfx->SetMWM(world);
    kvModel* model = d ? seam_dynamic_get_model(d) : o->model;
    if (model && (o->status < 33 || forced)) {
        // Draw flag a clear: the object's own eye looks out of it.
        const bool own_eye = !draw_mesh;
        // The flag needs a shield maximum as well, so an object built without shields does not
        // count as one that has lost them.
        if (d) model->SetEntropyFlagTree(d->shields <= 0 && d->shields_max != 0);
        // Cleared only after own_eye was taken, so a positive status does not pass for a view from
        // the object's own eye.
        if (o->status > 0 && !forced) draw_mesh = false;
        if ((o->flags & kDynProjectile) && !d) lit = false;
        if (o->flags & kAlwaysLit) lit = true;
        g_gfx->PushState(GfxState_Lighting, lit ? 1 : 0);
        g_gfx->PushState(GfxState_AlphaBlendEnable, 0);
        if (o->group && o->group->model) {
            kvMatrix base;
            o->group->model->GetBaseMatrix(base);
            model->SetBaseMatrix(base);
        }
        g_gfx->PushState(GfxState_CullMode, kCullCW);
        kvModel::SetDrawnFromOwnEye(own_eye);
        const int decal = d && d->wreck_timer() != 0 ? damage_texture(d->decal_index()) : -1;
        // A decal of 0 or more implies that d is set, which is why d can be followed here without
        // a test of its own.
        const bool burn = decal >= 0 && d->class_record;
        if (burn) {
            burn_states(decal, wreck_burn_factor(d->wreck_timer(), wreck_time_ms(d->class_record->respawn_time)));
            model->Draw(hide_rules, draw_mesh, scale, 0, true);
            // Whatever the model put in the queue is drawn now, while the decal is still bound to
            // stage 1; the stage is cleared afterwards.
            kvShaderManager::Instance().RenderQueue(false);
            g_gfx->SetTexture(-1, 1);
            g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
        } else {
            model->Draw(hide_rules, draw_mesh, scale, 1, true);
        }
        kvModel::SetDrawnFromOwnEye(false);
        // The model draw has changed the bound textures, so the material remembered by the 2D
        // drawing no longer holds.
        g2d_state.current_material = nullptr;
        g_gfx->PopState(GfxState_CullMode);
        model->SetWorldMatrix(world);
        g_gfx->PopState(GfxState_AlphaBlendEnable);
        g_gfx->PopState(GfxState_Lighting);
    }
    g_gfx->PopMWM();
    if (!lit) g2d_textures_on();
}
