// Starting, timing and resetting the entropy effect and the break-up of a
// model tree, the tree's shared handle, the cockpit smoke trail and the list
// of effects attached to a node.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/gfx/gfx.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"

// Gives up one holder's share. The handle is freed only when no holders remain and the root has
// let go too, so whichever side leaves last deletes it.
void ModelHandle::Drop(ModelHandle* handle) {
    if (!handle) return;
    if (--handle->holders <= 0 && !handle->model) delete handle;
}

// The root's side of the same agreement: clearing the pointer tells remaining holders that the
// model is gone, and the last Drop then frees the handle.
void ModelHandle::ReleaseByRoot(ModelHandle* handle) {
    if (!handle) return;
    handle->model = nullptr;
    if (handle->holders <= 0) delete handle;
}

// --- entropy -------------------------------------------------------------

void kvModel::SetEntropyEffect(int mode, float f, int n, const char* texture, int direction, int axis, int third) {
    // Must come before the recursion. It hands this node's handle to its own children, so their
    // calls find one already set; in the other order each child would create a separate handle.
    SetHandleTree(true);
    for (int i = 0; i < child_count_; ++i) children_[i]->SetEntropyEffect(mode, f, n, texture, direction, axis, third);
    entropy_mode_ = mode;
    // Only the low three bits are replaced. A direction and a third value without an axis give 2 +
    // 4 = 6.
    entropy_options_ = (entropy_options_ & ~7u) | (direction ? 2u : 0u) | (axis ? 1u : 0u) | (third ? 4u : 0u);
    entropy_fparam_ = f;
    entropy_iparam_ = n;
    const uint32_t now = model_draw::now_ms();
    switch (mode) {
    case 0: entropy_phase_ = 0, entropy_restart_ = 0; break;
    // The phase is left as it is, because RunEntropyTiming handles mode 1 before looking at it.
    case 1: entropy_start_ = now, entropy_restart_ = 0; break;
    case 2: entropy_phase_ = 1, entropy_start_ = now, entropy_restart_ = 0; break;
    case 3: entropy_phase_ = 2, entropy_start_ = now, entropy_restart_ = 0; break;
    // Modes 4 to 6 do not start their clock here. The restart flag makes the first
    // RunEntropyTiming call take its own time as the start, so a delay before that call does not
    // use up the effect.
    case 4: entropy_start_ = 0, entropy_restart_ = 1, entropy_phase_ = 2; break;
    case 5:
    case 6: entropy_start_ = 0, entropy_restart_ = 1, entropy_phase_ = 1; break;
    default: break;
    }
}

void kvModel::SetEntropyDuration(float seconds) {
    entropy_duration_ = seconds;
    for (int i = 0; i < child_count_; ++i) children_[i]->SetEntropyDuration(seconds);
}

// Progress is 0 while a restart is pending and is not capped: 3 seconds into a 12-second effect
// gives 0.25, and values pass 1 once the duration is over.
float kvModel::GetEntropyProgress() const {
    if (entropy_restart_) return 0.0f;
    return float(int32_t(model_draw::now_ms() - entropy_start_)) * 0.001f / entropy_duration_;
}

void kvModel::SetEntropyActive(bool on) {
    // The -1 makes DrawLightning seed a new set of bolts. Testing for the change from off to on
    // keeps existing bolts when this is called on every step.
    if (on && !entropy_active_) electricity_state_ = -1;
    entropy_active_ = on ? 1 : 0;
    for (int i = 0; i < child_count_; ++i) children_[i]->SetEntropyActive(on);
}

void kvModel::SetEntropyTree(bool on) { SetEntropyActive(on); }

void kvModel::SetEntropyFade(bool on) {
    entropy_fade_ = on ? 1 : 0;
    for (int i = 0; i < child_count_; ++i) children_[i]->SetEntropyFade(on);
}

void kvModel::SetEntropyFlagTree(bool on) {
    lightning_flag_ = on ? 1 : 0;
    for (int i = 0; i < child_count_; ++i) children_[i]->SetEntropyFlagTree(on);
}

void kvModel::SpawnEntropyParticles(bool on) {
    if (!on) {
        particle_flag_ = 0;
        particle_timer_ = 0.0f;
        return;
    }
    // The countdown runs even if no particle burst could be made, because DrawEntropy takes the
    // dissolve amount from the timer and not from the particles.
    particle_flag_ = 1;
    ModelSeams& hooks = model_seams();
    if (hooks.make_fast_effect)
        if (kvFastEffects* burst = hooks.make_fast_effect(kFastEntropyParticles, this, kvVector(), kvVector()))
            AttachFastEffect(burst);
    particle_timer_ = 3.5f;
    // DrawEntropy subtracts the time since this stamp, so it has to be fresh or the first draw
    // would consume a large part of the countdown.
    particle_last_ = model_draw::now_ms();
}

// --- break-up ------------------------------------------------------------

void kvModel::ResetMotion() {
    // A zero break-up clock means that no break-up is running; AdvanceBreakUp returns at once on
    // it.
    breakup_clock_ = start_delay_ = motion_restart_ = explosion_time_ = explosion_time2_ = 0;
    offset_ = kvVector(0, 0, 0);
    velocity_ = kvVector(0, 0, 0);
    spin_axis_ = kvVector(0.0f, 1.0f, 0.0f);
    spin_rate_ = fall_factor_ = 0.0f;
    SetOpacity(1.0f, false);
    for (int i = 0; i < child_count_; ++i) children_[i]->ResetMotion();
    ModelSeams& hooks = model_seams();
    for (kvFastEffects** e : {&single_effect_a_, &single_effect_b_}) {
        if (!*e) continue;
        // The pointer is cleared even without a removal hook, so that the slot is free for the
        // next break-up.
        if (hooks.remove_fast_effect) hooks.remove_fast_effect(*e);
        *e = nullptr;
    }
}

void kvModel::SetFallFactorTree(float fall) {
    fall_factor_ = fall;
    for (int i = 0; i < child_count_; ++i) children_[i]->SetFallFactorTree(fall);
}

void kvModel::SetExplosionScaleTree(float scale) {
    explosion_scale_ = scale;
    for (int i = 0; i < child_count_; ++i) children_[i]->SetExplosionScaleTree(scale);
}

// Gives every node below the root a random delay, spin and outward push, and starts the clocks.
// Fall factor and explosion scale are read here, so they must be set on the tree beforehand.
void kvModel::StartBreakUp() {
    if (parent_) {
        // A delay of up to 14999 milliseconds, measured on the parent's clock.
        start_delay_ = model_rand() % 15000;
        spin_rate_ = float(model_rand() % 100 - 50);
        const float z = float(model_rand()), y = float(model_rand()), x = float(model_rand());
        spin_axis_ = kvVector(x, y, z);
        spin_axis_.Normalize();
        offset_ = box_centre_.Sub(parent_->box_centre_);
        kvVector lo, hi;
        GetBounds(lo, hi);
        velocity_ = offset_;
        velocity_.Normalize();
        // Larger pieces fly faster: a box diagonal of 200 with scale 2 gives 400, which
        // ApplyBreakUpMotion turns into 40 units per second.
        velocity_.ScaleInPlace(hi.Sub(lo).Length() * explosion_scale_);
        // ApplyBreakUpMotion treats a height of zero or less as the ground, so a falling piece
        // that hangs below its parent is mirrored to start above it.
        if (fall_factor_ != 0.0f && offset_.y < 0.0f) offset_.y = -offset_.y;
    }
    smoke_started_ = 0;
    int k = 0;
    // Since k starts at 0, only negative seconds count. Tags with -3 and 2 give k = -3 and an
    // explosion time of 3000 milliseconds; without such tags it is 0.
    for (ModelNodeTag* t = tags_; t; t = t->next)
        if (t->kind == ModelNodeTag::kAnimate) k = std::min(k, t->anim_second);
    // The smallest value that counts as running, since 0 stands for idle.
    breakup_clock_ = 1;
    explosion_time_ = -1000 * k;
    explosion_time2_ = explosion_time_ + 1;
    for (int i = 0; i < child_count_; ++i) children_[i]->StartBreakUp();
}

void kvModel::AdvanceBreakUp(int32_t ms, bool smoke_allowed) {
    if (breakup_clock_ == 0) return;
    // A piece waits until its parent's clock has passed its delay: with a delay of 4000 it first
    // moves when the parent reads 4001. Returning here holds back its whole subtree as well.
    if (parent_ && !(start_delay_ < parent_->breakup_clock_)) return;
    ModelSeams& hooks = model_seams();
    if (smoke_allowed && parent_ && !smoke_started_ && !single_effect_a_ && hooks.make_fast_effect) {
        const char* name = GetMeshName();
        // Matches names beginning with "body" in either case. The tests stop at the first
        // mismatch, so a shorter name is not read past its end.
        const bool body = name && std::tolower(uint8_t(name[0])) == 'b' && std::tolower(uint8_t(name[1])) == 'o' &&
                          std::tolower(uint8_t(name[2])) == 'd' && std::tolower(uint8_t(name[3])) == 'y';
        if (body) single_effect_a_ = hooks.make_fast_effect(kFastDebrisSmoke, this, kvVector(), kvVector());
    }
    // Set whether or not smoke was made, so a piece gets one chance at it, on its first step after
    // the delay.
    smoke_started_ = 1;
    breakup_clock_ += ms;
    for (int i = 0; i < child_count_; ++i) children_[i]->AdvanceBreakUp(ms, smoke_allowed);
}

void kvModel::SetOpacity(float opacity, bool recursive) {
    opacity_ = opacity;
    if (recursive)
        for (int i = 0; i < child_count_; ++i) children_[i]->SetOpacity(opacity, true);
}

// --- links -----------------------------------------------------------------

void kvModel::SetHandleTree(bool on) {
    if (on) {
        // An existing handle is kept, which makes repeated calls harmless. It goes only to direct
        // children; deeper nodes receive it when SetEntropyEffect recurses. Borrowed children are
        // passed over and get their own.
        if (!handle_) handle_ = new ModelHandle(this);
        for (int i = 0; i < child_count_; ++i)
            if (!borrowed_[i]) children_[i]->handle_ = handle_;
        return;
    }
    if (!handle_) return;
    // Only a node without a parent lets go of the handle; the others merely forget their pointer
    // to it.
    if (!parent_) ModelHandle::ReleaseByRoot(handle_);
    handle_ = nullptr;
    for (int i = 0; i < child_count_; ++i)
        if (!borrowed_[i]) children_[i]->handle_ = nullptr;
}

// Searches depth first, a node's own tags before its children. The output node is written only on
// success, so callers preset it to null.
ModelNodeTag* kvModel::FindCockpitTag(kvModel** node) {
    for (ModelNodeTag* t = tags_; t; t = t->next)
        if (t->kind == ModelNodeTag::kCockpit) {
            if (node) *node = this;
            return t;
        }
    for (int i = 0; i < child_count_; ++i)
        if (ModelNodeTag* t = children_[i]->FindCockpitTag(node)) return t;
    return nullptr;
}

void kvModel::StartCockpitContrail() {
    kvModel* node = nullptr;
    // An occupied slot means the trail is already running, so repeated starts do nothing.
    if (!FindCockpitTag(&node) || !node || node->single_effect_b_) return;
    if (!g_gfx || !g_gfx->Is3D() || !model_seams().make_fast_effect) return;
    node->single_effect_b_ = model_seams().make_fast_effect(kFastCockpitSmoke, node, kvVector(), kvVector());
}

void kvModel::StopCockpitContrail() {
    kvModel* node = nullptr;
    if (!FindCockpitTag(&node) || !node || !node->single_effect_b_) return;
    if (model_seams().finish_fast_effect) model_seams().finish_fast_effect(node->single_effect_b_);
    node->single_effect_b_ = nullptr;
}

// Keeps each effect in one place at most: neither the two single slots nor earlier entries are
// listed again.
void kvModel::AttachFastEffect(kvFastEffects* effect) {
    if (!effect || effect == single_effect_a_ || effect == single_effect_b_) return;
    if (std::find(fast_effects_.begin(), fast_effects_.end(), effect) != fast_effects_.end()) return;
    fast_effects_.push_back(effect);
}

// Looks in all three places, so that no pointer to the effect stays behind on this node.
void kvModel::DetachFastEffect(kvFastEffects* effect) {
    if (single_effect_a_ == effect) single_effect_a_ = nullptr;
    if (single_effect_b_ == effect) single_effect_b_ = nullptr;
    fast_effects_.erase(std::remove(fast_effects_.begin(), fast_effects_.end(), effect), fast_effects_.end());
}
