// Models by name (copies of preloaded prototypes), copying, and release.
#include <cstring>

#include "engine/gfx/gfx.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/model_prototypes.h"
#include "engine/model/seams.h"
#include "platform/paths.h"

void kvModel::SetDefaults() {
    electricity_texture_ = "electricity.tga";
    electricity_state_ = -1;
    entropy_duration_ = 5.0f;
    ramp_texture_ = -1;
}

kvModel::kvModel(const char* name, const char* texture_override, bool load_from_file) {
    if (!name) return;
    if (!load_from_file) {
        if (g_gfx) g_gfx->WaitForModel(name);
        std::string base(name);
        base = platform::to_upper(base.substr(0, base.find('.')));
        if (copy_from_prototype(*this, base)) return;
        // No prototype: an empty model that draws nothing.
    } else {
        LoadFile(name, texture_override);
        if (hidden_) {
            GetTransformedBounds(box_min_, box_max_);
            radius_ = box_max_.Sub(box_min_).Length();
        }
    }
    ResetMotion();
    SetDefaults();
}

kvModel::kvModel(const kvModel* other) {
    if (other) CopyFrom(*other);
}

void kvModel::CopyFrom(const kvModel& p) {
    anomaly_visual_ = nullptr;
    single_effect_a_ = single_effect_b_ = nullptr;
    byte_flags_[0] = byte_flags_[1] = 0;
    explosion_scale_ = 1.0f;

    base_matrix_ = p.base_matrix_;
    model_matrix_ = p.model_matrix_;
    box_min_ = p.box_min_;
    box_max_ = p.box_max_;
    mesh_ = p.mesh_;
    if (mesh_) mesh_->AddRef();

    node_anims_read_ = p.node_anims_read_;
    frame_a_ = frame_b_ = 0;
    blend_ = 0.0f;
    current_anim_ = next_anim_ = -1;
    switch_pending_ = switching_ = 0;
    speed_ = 0.6f;
    opacity_ = 1.0f;
    flag11_ = p.flag11_;
    total_frames_ = p.total_frames_;
    anim_count_ = p.anim_count_;

    for (ModelNodeTag* t = p.tags_; t; t = t->next) AddTag(*t);
    texture_override_id_ = p.texture_override_id_;

    for (int i = 0; i < p.child_count_; ++i) {
        kvModel* child = new kvModel(p.children_[i]);
        AddChild(child);
        borrowed_[child_count_ - 1] = p.borrowed_[i];
    }

    ResetMotion();
    hidden_ = p.hidden_;
    second_matrix_ = p.second_matrix_;
    box_centre_ = p.box_centre_;
    radius_ = p.radius_;
    tag_min_ = p.tag_min_;
    tag_max_ = p.tag_max_;
    SetDefaults();
    base_name_ = p.base_name_;
    anomaly_kind_ = p.anomaly_kind_;
    skinned_file_ = 0;

    // Every node carries its root's base name; the visuals belong to the
    // model as a whole, so only the copy of a root gets them.
    if (g_gfx && g_gfx->Is3D() && !p.parent_) {
        if (platform::to_lower(base_name_) == "jump" && model_seams().create_jump_gate_effect)
            model_seams().create_jump_gate_effect(this);
        if (anomaly_kind_ != 0 && model_seams().create_anomaly_visual)
            anomaly_visual_ = model_seams().create_anomaly_visual(anomaly_kind_, this);
    }
}

kvModel::~kvModel() {
    ModelSeams& hooks = model_seams();
    if (anomaly_visual_ && hooks.delete_anomaly_visual) hooks.delete_anomaly_visual(anomaly_visual_);
    anomaly_visual_ = nullptr;
    if (hooks.remove_fast_effect) {
        if (single_effect_a_) hooks.remove_fast_effect(single_effect_a_);
        if (single_effect_b_) hooks.remove_fast_effect(single_effect_b_);
        for (kvFastEffects* e : fast_effects_) hooks.remove_fast_effect(e);
        if (trail_) hooks.remove_fast_effect(trail_);  // the engine trail goes with its model
    }
    fast_effects_.clear();
    trail_ = nullptr;

    parent_ = nullptr;
    // Only this node's mesh: owned children release theirs as they are
    // deleted below, and a borrowed child keeps its geometry.
    if (mesh_) mesh_->Release();
    mesh_ = nullptr;
    // Only the tree's root lets its handle go; a node taken out of the tree
    // and deleted on its own merely drops the link.
    if (handle_ && handle_->model == this && hooks.release_model_handle) hooks.release_model_handle(handle_);
    handle_ = nullptr;
    if (ramp_texture_ >= 0 && g_gfx) g_gfx->FreeTexture(ramp_texture_);

    for (int i = 0; i < child_count_; ++i) {
        if (!borrowed_[i]) {
            children_[i]->handle_ = nullptr;  // the tree's handle goes once, with this node
            delete children_[i];
        } else if (children_[i]->parent_ == this) {
            children_[i]->parent_ = nullptr;
        }
        children_[i] = nullptr;
    }
    child_count_ = 0;
    FreeTags();
}
