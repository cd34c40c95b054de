#include "builds/world_model_bridge.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/gfx.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/model_instances.h"
#include "engine/model/model_prototypes.h"
#include "motion/controls/controls_seams.h"
#include "platform/paths.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/regions/object_group.h"
#include "world/seams.h"

namespace {

// A model node is a kvModel; the world sees it as opaque.
kvModel* as_model(const model_node* n) { return reinterpret_cast<kvModel*>(const_cast<model_node*>(n)); }
model_node* as_node(kvModel* m) { return reinterpret_cast<model_node*>(m); }

kvMatrix node_matrix(const kvModel& m) {
    kvMatrix local, base;
    m.GetLocalMatrix(local);
    m.GetBaseMatrix(base);
    return base.Multiply(local);
}

const model_access kAccess = {
    [](const model_node* n) { return as_model(n)->GetChildCount(); },
    [](const model_node* n, int i) { return as_node(as_model(n)->GetChild(i)); },
    [](const model_node* n) { return as_model(n)->GetTagCount(); },
    [](const model_node* n, int i) {
        const ModelNodeTag* t = as_model(n)->GetTag(i);
        if (!t) return model_tag_view{0, {}, {}};
        const bool pictured = t->kind == ModelNodeTag::kAnimate || t->kind == ModelNodeTag::kSingleFrame;
        return model_tag_view{t->kind, t->points[0], t->points[1], pictured ? t->anim_name : ""};
    },
    [](const model_node* n) {
        const char* name = as_model(n)->GetMeshName();
        return name ? name : "";
    },
    [](const model_node* n, kvVector* min, kvVector* max) {
        if (!as_model(n)->GetMesh()) return false;
        as_model(n)->GetMeshBounds(*min, *max);
        return true;
    },
    // A node's place in its parent at rest: its own placement (local matrix)
    // inside the matrix the model file gives it (base matrix).
    [](const model_node* n) { return node_matrix(*as_model(n)); },
};

std::string prototype_name(const char* file) {
    std::string base(file);
    return platform::to_upper(base.substr(0, base.find('.')));
}

// The model of that file when a prototype of it exists; null otherwise (a
// model by name without a prototype would be an empty stand-in).
kvModel* model_if_known(const char* file) {
    // A model the preloader has not reached yet is loaded first, as a model
    // asked for by name is: otherwise the group would depend on its timing.
    if (g_gfx) g_gfx->WaitForModel(file);
    auto m = std::make_unique<kvModel>();
    if (!copy_from_prototype(*m, prototype_name(file))) return nullptr;
    return m.release();
}

object_group* group_of_model(const char* name) {
    std::string file(name);
    if (!file.empty() && file.back() == 'C') file.pop_back();
    kvModel* m = model_if_known(file.c_str());
    return m ? group_wrap_model(file.c_str(), m, m->GetRadius()) : nullptr;
}

bool each_instance(const char* name, void (*each)(void*, const model_instance_place&), void* ctx) {
    std::vector<std::unique_ptr<kvModel>> models = LoadModelInstances(name);
    const std::vector<std::string> names = LoadModelInstanceNames(name);
    bool any = false;
    for (size_t i = 0; i < models.size() && i < names.size(); ++i) {
        if (!models[i]) continue;
        any = true;
        each(ctx, model_instance_place{names[i].c_str(), placement_at_node(node_matrix(*models[i]))});
    }
    return any;
}

bool node_vertices(const model_node* n, void (*each)(void*, const kvVector&), void* ctx) {
    const kvMesh* mesh = as_model(n)->GetMesh();
    if (!mesh) return false;
    // A damaged header must not make the walk read past the stored positions.
    const size_t stored = mesh->packed_positions.empty() ? mesh->positions.size() / 3 : mesh->packed_positions.size();
    const size_t count = std::min<size_t>(mesh->vertex_count, stored);
    for (size_t v = 0; v < count; ++v) each(ctx, mesh->SourcePosition(static_cast<uint32_t>(v)));
    return true;
}

// A wheel turns in its own node: spun about its axle, then (a front wheel,
// ahead of the model's centre) steered, keeping its place.
void wheel_pose(model_node* n, float steer_degrees, float spin_degrees) {
    kvModel* wheel = as_model(n);
    kvMatrix local;
    wheel->GetLocalMatrix(local);
    kvMatrix pose;
    pose.SetTranslation(local.GetTranslation());
    if (node_matrix(*wheel).GetTranslation().z > 0.0f) pose.RotateY(steer_degrees);
    pose.RotateX(spin_degrees);
    wheel->SetLocalMatrix(pose);
}

}  // namespace

// The world's entropy modes: their option bits (direction, axis, third) and
// the texture name they pass along the tree.
struct entropy_mode_args {
    int direction, axis, third;
    const char* texture;
};
static entropy_mode_args entropy_args(int mode) {
    switch (mode) {
    case 4: return {1, 1, 0, "particle_fire1.tga"};
    case 5:
    case 6: return {0, 1, 0, "particle_fire1.tga"};
    default: return {1, 0, 0, "particle_silver.tga"};
    }
}

void install_world_model_bridge() {
    // The dissolve effect: the duration first (0 keeps the model's own).
    seam_model_entropy_effect = [](kvModel* m, int mode, float seconds) {
        if (!m) return;
        if (seconds > 0.0f) m->SetEntropyDuration(seconds);
        const entropy_mode_args a = entropy_args(mode);
        m->SetEntropyEffect(mode, 100.0f, 100, a.texture, a.direction, a.axis, a.third);
    };
    seam_model_entropy_progress = [](kvModel* m) { return m ? m->GetEntropyProgress() : 0.0f; };
    seam_model_entropy_tree = [](kvModel* m, bool on) {
        if (m) m->SetEntropyTree(on);
    };
    seam_model_access = &kAccess;
    seam_model_root = [](kvModel* m) { return as_node(m); };
    seam_dynamic_get_model = [](dynamic* d) {
        object_create_instance(d);
        return d->model;
    };
    seam_object_create_model = object_create_instance;
    seam_model_delete = [](kvModel* m) { delete m; };
    seam_group_from_model = group_of_model;
    seam_model_by_name = [](const char* name, const char* texture) { return new kvModel(name, texture, false); };
    seam_model_box = [](kvModel* m, kvVector* min, kvVector* max) {
        m->GetBounds(*min, *max);
        return true;
    };
    seam_model_instances = each_instance;
    seam_model_world_height = [](kvModel* m) { return m->GetWorldMatrix().GetTranslation().y; };
    seam_model_empty = [](kvModel* m) { return !m->GetMesh() && m->GetChildCount() == 0; };
    seam_node_vertices = node_vertices;
    seam_wheel_pose = wheel_pose;
}
