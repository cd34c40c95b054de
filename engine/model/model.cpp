// kvModel nodes: construction, tree edits, tags, transforms, searches, bounds.
#include "engine/model/model.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/gfx.h"
#include "engine/model/mesh.h"
#include "engine/model/seams.h"
#include "platform/paths.h"

// Tests a only against min and b only against max, so a single point has to be passed as both.
void GrowBounds(kvVector& min, kvVector& max, const kvVector& a, const kvVector& b) {
    min.x = std::min(min.x, a.x), min.y = std::min(min.y, a.y), min.z = std::min(min.z, a.z);
    max.x = std::max(max.x, b.x), max.y = std::max(max.y, b.y), max.z = std::max(max.z, b.z);
}

kvModel::kvModel() = default;

void kvModel::AddChild(kvModel* node) {
    // A node holds at most 100 children; more are not taken on.
    if (!node || child_count_ >= kMaxModelChildren) return;
    children_[child_count_] = node;
    borrowed_[child_count_] = 0;
    ++child_count_;
    node->parent_ = this;
}

void kvModel::AttachChild(kvModel* node) {
    // Repeats AddChild's own test because a refused node would leave the count unchanged, and the
    // line after the call would then mark an older child as borrowed.
    if (!node || child_count_ >= kMaxModelChildren) return;
    AddChild(node);
    borrowed_[child_count_ - 1] = 1;
}

void kvModel::RemoveChild(kvModel* node) {
    if (!node) return;
    for (int i = 0; i < child_count_; ++i) {
        if (children_[i] != node) continue;
        int last = child_count_ - 1;
        // The last child fills the gap and brings its borrowed flag along, so order is not kept:
        // removing child 1 of four puts child 3 in slot 1. The removed node is not deleted here.
        children_[i] = children_[last];
        borrowed_[i] = borrowed_[last];
        children_[last] = nullptr;
        borrowed_[last] = 0;
        --child_count_;
        break;
    }
    node->parent_ = nullptr;
}

kvModel* kvModel::GetChild(int index) const {
    if (index < 0 || index >= child_count_) return nullptr;
    return children_[index];
}

void kvModel::ReleaseMeshes() {
    if (mesh_) mesh_->Release();
    // Cleared so that a second call cannot give up the same reference twice.
    mesh_ = nullptr;
    for (int i = 0; i < child_count_; ++i) children_[i]->ReleaseMeshes();
}

void kvModel::RestoreTextures() {
    if (!g_gfx || !g_gfx->Is3D()) return;
    if (mesh_ && model_seams().make_texture_resident)
        for (const kvMaterial& m : mesh_->materials)
            for (int32_t id : m.texture)
                if (id != -1) model_seams().make_texture_resident(id);
    // Outside the mesh test, so a node without a mesh still passes the call on to its children.
    for (int i = 0; i < child_count_; ++i) children_[i]->RestoreTextures();
}

ModelNodeTag* kvModel::GetTag(int i) const {
    if (i < 0) return nullptr;
    ModelNodeTag* t = tags_;
    while (t && i-- > 0) t = t->next;
    return t;
}

void kvModel::AddTag(const ModelNodeTag& tag) {
    ModelNodeTag* copy = new ModelNodeTag(tag);
    // The tail pointer appends without walking the list and keeps tags in the order added, which
    // is the order GetTag counts in.
    if (tags_tail_)
        tags_tail_->next = copy;
    else
        tags_ = copy;
    tags_tail_ = copy;
    ++tag_count_;
}

void kvModel::FreeTags() {
    while (tags_) {
        ModelNodeTag* next = tags_->next;
        delete tags_;
        tags_ = next;
    }
    // Left set, the tail would make the next AddTag write into a freed tag.
    tags_tail_ = nullptr;
    tag_count_ = 0;
}

void kvModel::SetRotation(const kvVector& r) {
    rotation_ = r;
    UpdateLocalMatrix();
}

void kvModel::SetPosition(const kvVector& p) {
    position_ = p;
    UpdateLocalMatrix();
}

// Rebuilds the matrix from rotation_ and position_ alone, so one given to SetLocalMatrix is lost
// at the next SetRotation or SetPosition. The Y, X, Z order matters, since rotations do not
// commute.
void kvModel::UpdateLocalMatrix() {
    kvMatrix m;
    m.RotateY(rotation_.y);
    m.RotateX(rotation_.x);
    m.RotateZ(rotation_.z);
    m.SetTranslation(position_);
    local_matrix_ = m;
}

kvModel* kvModel::FindNodeByMeshName(const char* text) {
    kvModel* found = nullptr;
    if (mesh_ && text && platform::iequals(mesh_->name, text)) found = this;
    // A later hit replaces an earlier one, so the last match in depth-first order wins, and a
    // matching child is preferred to this node.
    for (int i = 0; i < child_count_; ++i)
        if (kvModel* hit = children_[i]->FindNodeByMeshName(text)) found = hit;
    return found;
}

const char* kvModel::GetMeshName() const { return mesh_ ? mesh_->name.c_str() : nullptr; }

void kvModel::GetBounds(kvVector& min, kvVector& max) const {
    min = box_min_;
    max = box_max_;
}

void kvModel::GetTransformedBounds(kvVector& min, kvVector& max) const {
    min = tag_min_.MulMatrix(model_matrix_);
    max = tag_max_.MulMatrix(model_matrix_);
}

void kvModel::GetMeshBounds(kvVector& min, kvVector& max) const {
    // Without a mesh both outputs keep the caller's values.
    if (!mesh_) return;
    min = mesh_->box_min;
    max = mesh_->box_max;
}

void kvModel::ComputeBounds(kvVector& acc_min, kvVector& acc_max) {
    if (!hidden_) {
        // A mesh name starting with '~' keeps the node and its whole subtree out of the
        // accumulated bounds.
        if (mesh_ && !mesh_->name.empty() && mesh_->name[0] == '~') return;
        GrowBounds(acc_min, acc_max, box_min_.MulMatrix(model_matrix_), box_max_.MulMatrix(model_matrix_));
        // Children grow the same accumulators, so the box derived below covers everything visited
        // so far.
        for (int i = 0; i < child_count_; ++i) children_[i]->ComputeBounds(acc_min, acc_max);
        kvMatrix inverse;
        inverse.Inverse(model_matrix_);
        box_min_ = acc_min.MulMatrix(inverse);
        box_max_ = acc_max.MulMatrix(inverse);
        // The inverse can swap components: if a half turn yields lo.x = 3 and hi.x = -1, the tag
        // box gets -1 and 3.
        const kvVector lo = box_min_, hi = box_max_;
        tag_min_ = {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::min(lo.z, hi.z)};
        tag_max_ = {std::max(lo.x, hi.x), std::max(lo.y, hi.y), std::max(lo.z, hi.z)};
    }
    // Tag points widen only the tag box, untransformed, and do so for hidden nodes too.
    for (ModelNodeTag* t = tags_; t; t = t->next)
        for (int p = 0; p < t->point_count; ++p) GrowBounds(tag_min_, tag_max_, t->points[p], t->points[p]);
    radius_ = box_max_.Sub(box_min_).Length();
}

void kvModel::UpdateBoundingCorners() {
    if (!mesh_) return;
    kvVector X = model_matrix_.GetXAxis(), Y = model_matrix_.GetYAxis(), Z = model_matrix_.GetZAxis();
    // Unit axes keep any scale in the model matrix out of the corner offsets.
    X.Normalize(), Y.Normalize(), Z.Normalize();
    const kvVector O = model_matrix_.GetTranslation();
    const kvVector& lo = mesh_->box_min;
    const kvVector& hi = mesh_->box_max;
    // Corners 0 to 3 go round the low-Z face, and 4 to 7 repeat them at high Z.
    corners_[0] = O.Add(X.Scale(lo.x)).Add(Y.Scale(lo.y)).Add(Z.Scale(lo.z));
    corners_[1] = corners_[0].Add(X.Scale(hi.x - lo.x));
    corners_[2] = corners_[1].Add(Y.Scale(hi.y - lo.y));
    corners_[3] = corners_[0].Add(Y.Scale(hi.y - lo.y));
    for (int i = 0; i < 4; ++i) corners_[4 + i] = corners_[i].Add(Z.Scale(hi.z - lo.z));
    // Corners 4 and 6 are diagonal on the high-Z face, while 0 and 6 are opposite across the box,
    // so the midpoints are the centres.
    top_centre_ = corners_[4].Add(corners_[6]).Scale(0.5f);
    box_centre_ = corners_[0].Add(corners_[6]).Scale(0.5f);
}
