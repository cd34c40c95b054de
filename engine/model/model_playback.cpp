// Animation playback on a node tree: selecting, stepping, switching with a
// blend, and rebuilding every node's model matrix. The matrices are built on
// a stack of this walk's own (the parent's matrix handed down), not on the
// device's stack, because the preloader thread animates new models too.
#include <cstring>

#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "platform/paths.h"

// Can start at any node: a child begins from the matrix its parent got in the last walk, which is
// not recomputed here.
void kvModel::Animate(float dt) {
    if (!mesh_) return;
    kvMatrix start;  // identity for the root
    if (parent_) start = parent_->model_matrix_;
    AnimateNode(dt, start);
}

// Steps the animation first, because the frames and blend it leaves select the matrix below. A
// node without a mesh ends the walk for its whole subtree.
void kvModel::AnimateNode(float dt, const kvMatrix& parent_matrix) {
    if (!mesh_) return;
    if (mesh_->HasAnimations()) UpdateAnimation(dt);
    kvMatrix S = parent_matrix;
    const int frames = mesh_->TotalFrames();
    // The root stays on its base matrix even while animated; only nodes with a parent take the
    // blended frame matrix. The range tests keep stale frame numbers out of node_matrices.
    if (parent_ && current_anim_ >= 0 && mesh_->AnimationCount() >= 1 && frame_a_ >= 0 && frame_a_ < frames &&
        frame_b_ >= 0 && frame_b_ < frames) {
        kvMatrix K;
        K.Lerp(mesh_->node_matrices[frame_a_], mesh_->node_matrices[frame_b_], blend_);
        S = S.Multiply(K);
    } else {
        S = S.Multiply(base_matrix_);
    }
    S = S.Multiply(local_matrix_);
    model_matrix_ = S;
    for (int i = 0; i < child_count_; ++i) children_[i]->AnimateNode(dt, model_matrix_);
    UpdateBoundingCorners();
}

// blend_ is the way from frame_a_ to frame_b_, where 1 is a full frame. With rate 30, speed_ 1 and
// dt 0.05 it grows by 1.5, so from 0 it moves one frame on and leaves 0.5.
void kvModel::UpdateAnimation(float dt) {
    const kvAnimation* cur = mesh_ ? mesh_->Animation(current_anim_) : nullptr;
    const kvAnimation* next = mesh_ ? mesh_->Animation(next_anim_) : nullptr;
    if (!cur || !next) {
        current_anim_ = next_anim_ = -1;
        frame_a_ = frame_b_ = 0;
        blend_ = 0.0f;
        return;
    }
    blend_ += float(cur->rate) * dt * speed_;
    // The end of a switch: frame_b_ held the new animation's first frame, so it becomes frame_a_
    // and the new animation becomes current before the stepping below uses its range.
    if (switching_ && blend_ > 1.0f) {
        frame_a_ = frame_b_;
        current_anim_ = next_anim_;
        cur = next;
        switch_pending_ = 0;
        switching_ = 0;
        speed_ = 1.0f;
        if (frame_a_ < cur->first) frame_a_ = cur->first;
    }
    const int last = cur->end - 1;
    const bool loops = cur->loop == 1;
    while (blend_ > 1.0f) {
        frame_a_ += 1;
        blend_ -= 1.0f;
        if (frame_a_ > last) {
            if (loops) {
                frame_a_ = cur->first;
            } else {
                // Holds the last frame. A blend of exactly 1 ends the loop, as the test is
                // strictly greater.
                frame_a_ = last;
                blend_ = 1.0f;
            }
        }
    }
    // A requested switch starts here: the blend now aims at the new animation's first frame, and
    // switching_ lets a later call complete it once the blend passes 1.
    if (switch_pending_) {
        frame_b_ = next->first;
        switching_ = 1;
    } else {
        frame_b_ = frame_a_ + 1;
        // end is exclusive. With first 10 and end 20, last is 19; a looping animation blends from
        // 19 back to 10, any other stays on 19.
        if (frame_b_ > last) frame_b_ = loops ? cur->first : last;
    }
    // Blends the stored box of the two frames, so the node's bounds follow the moving vertices.
    if ((mesh_->flags & kMeshKeyframes) && mesh_->HasAnimations() && !mesh_->frame_min.empty()) {
        const int frames = static_cast<int>(mesh_->frame_min.size());
        if (frame_a_ >= 0 && frame_a_ < frames && frame_b_ >= 0 && frame_b_ < frames) {
            const kvVector &a0 = mesh_->frame_min[frame_a_], &b0 = mesh_->frame_min[frame_b_];
            const kvVector &a1 = mesh_->frame_max[frame_a_], &b1 = mesh_->frame_max[frame_b_];
            box_min_ = {a0.x + blend_ * (b0.x - a0.x), a0.y + blend_ * (b0.y - a0.y), a0.z + blend_ * (b0.z - a0.z)};
            box_max_ = {a1.x + blend_ * (b1.x - a1.x), a1.y + blend_ * (b1.y - a1.y), a1.z + blend_ * (b1.z - a1.z)};
        }
    }
}

// An index of -1 means no animation. The children get the same call, which keeps the tree in step.
void kvModel::SetAnimation(int index, int loop) {
    if (!mesh_ || index < -1 || index >= mesh_->AnimationCount() || !mesh_->HasAnimations()) return;
    // The loop flag lives in the shared mesh: every copy sees it.
    if (index >= 0) mesh_->animations[index].loop = loop;
    if (index == current_anim_) {
        next_anim_ = index;
    } else if (index != next_anim_) {
        next_anim_ = index;
        // With no animation on one side there is nothing to blend, so the change is immediate.
        // Otherwise UpdateAnimation carries out the switch and sets speed_ to 1 when it completes.
        if (index == -1 || current_anim_ == -1) {
            switch_pending_ = 0;
            current_anim_ = index;
        } else {
            switch_pending_ = 1;
        }
        speed_ = 0.6f;
    }
    for (int i = 0; i < child_count_; ++i) children_[i]->SetAnimation(index, loop);
}

int kvModel::FindAnimation(const char* text) const {
    if (!mesh_ || !text) return -1;
    // With duplicate names the lowest index wins; case is ignored.
    for (int i = 0; i < mesh_->AnimationCount(); ++i)
        if (platform::iequals(mesh_->animations[i].name, text)) return i;
    return -1;
}

const char* kvModel::GetAnimationName(int index) const {
    const kvAnimation* a = mesh_ ? mesh_->Animation(index) : nullptr;
    return a ? a->name.c_str() : nullptr;
}

int kvModel::GetAnimationLength(int index) const {
    const kvAnimation* a = mesh_ ? mesh_->Animation(index) : nullptr;
    return a ? a->end - a->first : 0;
}

void kvModel::SetAnimationFrame(int frame) {
    const kvAnimation* a = mesh_ ? mesh_->Animation(current_anim_) : nullptr;
    // A frame outside the current animation is ignored, and the children are not called either.
    if (!a || frame < 0 || a->first + frame >= a->end) return;
    blend_ = 0.0f;
    frame_a_ = a->first + frame;
    frame_b_ = frame_a_ + 1;
    // Wraps to the first frame whatever the loop flag says; UpdateAnimation chooses frame_b_ anew
    // on its next step.
    if (frame_b_ >= a->end) frame_b_ = a->first;
    for (int i = 0; i < child_count_; ++i) children_[i]->SetAnimationFrame(frame);
}

int kvModel::GetAnimationFrame(bool relative) const {
    if (!mesh_ || !mesh_->HasAnimations()) return 0;
    if (!relative) return frame_a_;
    const kvAnimation* a = mesh_->Animation(current_anim_);
    return a ? frame_a_ - a->first : frame_a_;
}

float kvModel::GetAnimationPhase() const {
    const kvAnimation* a = mesh_ ? mesh_->Animation(current_anim_) : nullptr;
    if (!a) return 0.0f;
    // One more than the length. With first 10 and end 20 this is 11: the phase starts at 1/11 on
    // frame 10 and reaches 10/11 + 1/11 = 1 on frame 19 with a full blend.
    const float L = float(a->end - a->first + 1);
    return float(frame_a_ - a->first + 1) / L + blend_ / L;
}
