// kvModel::Draw: one node and, through it, its subtree at the placement the
// caller put on the MWM stack: culling, break-up motion, the node's pose and
// opacity, the entropy family of effects, the anomaly visual, the mesh, the
// attached effects, the lightning queue and the tag billboards.
#include <algorithm>

#include "engine/gfx/gfx.h"
#include "engine/model/draw/anomaly_effect.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"

using namespace model_draw;

namespace {

// Materials' opacities while a node's own opacity overrides them; one area
// for all nodes (drawing runs on the window thread only).
constexpr size_t kOpacitySaveArea = 255;
float g_saved_opacity[kOpacitySaveArea];

// Effect A and the attached effects: the view-projection update in viewport
// 0, drawn at once with the current matrices in any other.
void update_or_render(kvFastEffects* effect) {
    ModelSeams& hooks = model_seams();
    if (g_gfx->current_viewport == 0) {
        if (hooks.effect_view_proj) hooks.effect_view_proj(effect);
    } else if (hooks.effect_render) {
        hooks.effect_render(effect);
    }
}

void view_proj(kvFastEffects* effect) {
    if (effect && model_seams().effect_view_proj) model_seams().effect_view_proj(effect);
}

}  // namespace

kvModel* kvModel::Root() {
    kvModel* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void kvModel::PropagateWorldMatrix(const kvMatrix& m) {
    if (tag_count_ > 0) world_matrix_ = m;
    for (int i = 0; i < child_count_; ++i) children_[i]->PropagateWorldMatrix(m);
}

void kvModel::RenderAttachedEffects() {
    for (kvFastEffects* e : fast_effects_) update_or_render(e);
}

// The water's reflection takes the meshes alone, mirrored by the pass's
// program: effects, tags, timings and break-up motion run once a frame, in
// the main pass, and the mirror image is not culled by the unmirrored view.
void kvModel::DrawMirrored(bool draw_mesh, int mesh_option, bool deferred) {
    for (int i = 0; i < child_count_; ++i) children_[i]->DrawMirrored(draw_mesh, mesh_option, deferred);
    if (!mesh_ || !draw_mesh || hidden_ || anomaly_visual_ || (mesh_->flags & kMeshEmpty)) return;
    if (entropy_mode_ != 0 || entropy_phase_ != 0 || (parent_ && start_delay_ < parent_->breakup_clock_)) return;
    g_gfx->PushMWM();
    g_gfx->MultMWM(model_matrix_);
    mesh_->Draw(mesh_option, deferred);
    g_gfx->PopMWM();
}

void kvModel::Draw(bool draw_effects, bool draw_mesh, float min_screen_size, int mesh_option, bool deferred) {
    ModelSeams& hooks = model_seams();
    if (!mesh_ || !g_gfx) return;
    if (hooks.mirroring_models && hooks.mirroring_models()) {
        DrawMirrored(draw_mesh, mesh_option, deferred);
        return;
    }

    // Culling.
    bool visible = true, in_view = false;
    const bool group = (mesh_->flags & kMeshEmpty) != 0;
    if (group) {
        visible = false;
    } else {
        kvMatrix mwm, wvm;
        g_gfx->GetMWM(mwm);
        g_gfx->GetWVM(wvm);
        const kvMatrix mv = wvm.Multiply(mwm);
        visible = entropy_mode_ != 0 || g_gfx->IsSphereVisible(mv, box_centre_, radius_, min_screen_size) != 0;
        if (!visible) in_view = g_gfx->IsSphereVisible(mv, box_centre_, radius_, 0.0f) != 0;
    }
    if (mesh_->flags & kMeshNoCull) visible = true;

    const uint32_t now = now_ms();
    float elapsed = float(int32_t(now - entropy_start_)) * 0.001f;
    if (!parent_) elapsed = RunEntropyTiming(now, elapsed);

    // Children first; their model matrices already hold this node's transform.
    if (visible || group)
        for (int i = 0; i < child_count_; ++i)
            children_[i]->Draw(draw_effects, draw_mesh, min_screen_size, mesh_option, deferred);

    if (!visible) {
        if (in_view) DrawTags(0);
        view_proj(single_effect_b_);
        if (single_effect_a_ && in_view) update_or_render(single_effect_a_);
        g_gfx->GetMWM(world_matrix_);
        PropagateWorldMatrix(world_matrix_);
        return;
    }

    g_gfx->PushMWM();
    kvMatrix t = model_matrix_;
    if (parent_ && start_delay_ < parent_->breakup_clock_) ApplyBreakUpMotion(t);
    g_gfx->MultMWM(t);
    mesh_->BlendFrames(frame_a_, frame_b_, blend_);

    // The node's opacity overrides its materials' for this draw. A mesh with
    // more materials than the save area holds keeps its own.
    const bool override_opacity = opacity_ < 1.0f && mesh_->materials.size() <= kOpacitySaveArea;
    if (override_opacity)
        for (size_t m = 0; m < mesh_->materials.size(); ++m) {
            g_saved_opacity[m] = mesh_->materials[m].opacity;
            mesh_->materials[m].opacity = opacity_;
        }

    UpdateEntropyCoords();
    const bool entropy_on = entropy_mode_ != 0 || entropy_phase_ != 0;
    if (entropy_on && draw_effects) DrawEntropy(now, elapsed, mesh_option);

    g_gfx->GetMWM(world_matrix_);
    if (!(entropy_phase_ == 1 && elapsed >= entropy_duration_)) {
        if (anomaly_visual_) anomaly_visual_->Draw(0);
        const bool entropy_draws_mesh = entropy_mode_ >= 1 && entropy_mode_ <= 6;
        if (!hidden_ && draw_mesh && !entropy_draws_mesh && !anomaly_visual_) mesh_->Draw(mesh_option, deferred);
    }

    view_proj(single_effect_b_);
    if (single_effect_a_) update_or_render(single_effect_a_);
    RenderAttachedEffects();

    if (!skinned_file_ && (entropy_active_ || lightning_flag_) && g_gfx->current_viewport == 0 && hooks.add_to_scene) {
        kvMatrix mwm, wvm;
        g_gfx->GetMWM(mwm);
        g_gfx->GetWVM(wvm);
        hooks.add_to_scene(this, wvm.Multiply(mwm));
    }
    if (entropy_on) set_device_state(kStencilEnable, 0);
    if (override_opacity)
        for (size_t m = 0; m < mesh_->materials.size(); ++m) mesh_->materials[m].opacity = g_saved_opacity[m];
    if (!anomaly_visual_) DrawTags(0);
    g_gfx->PopMWM();
}
