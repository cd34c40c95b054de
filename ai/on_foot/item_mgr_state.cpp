// The gear's record in the world save: the non-zero reserves, the item in
// hand, the timers, posture, gait, flags, animation and draw state.
// Loaded rounds and modes are not part of it.
#include <cmath>

#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"
#include "shell/byte_reader.h"

namespace {

// -1 means an empty hand, so the allowed range starts one below the first slot; kGearSlots itself
// is already out of range.
bool slot_or_none(int32_t v) { return v >= -1 && v < kGearSlots; }
// A movement time that is not a time the hand could ever finish.
float movement_time(float t) { return std::isfinite(t) && t >= 0.0f ? t : 1.0f; }

}  // namespace

// The record carries no tags or version, so LoadState must read the same fields in the same order
// and width. A field added or moved here has to change there too.
void kvItemMgr::SaveState(ByteWriter& out) const {
    // The entry count precedes the entries, hence a separate counting pass. Its non-zero test must
    // match the one in the writing loop, or the reader would lose its place in everything after
    // the reserves.
    int16_t n = 0;
    for (int s = 0; s < kGearSlots; ++s)
        for (int m = 0; m < kGearModes; ++m)
            if (reserve_[s][m] != 0) ++n;
    out.i16(n);
    for (int s = 0; s < kGearSlots; ++s) {
        for (int m = 0; m < kGearModes; ++m) {
            if (reserve_[s][m] == 0) continue;
            out.i16(static_cast<int16_t>(s));
            out.i16(static_cast<int16_t>(m));
            out.i32(reserve_[s][m]);
        }
    }
    out.i32(item_in_hand_);
    out.f32(vision_energy_acc_);
    out.f32(holster_time_);
    out.f32(draw_time_);
    out.f32(fire_block_timer_);
    out.i32(gait_);
    out.i32(posture_);
    out.u8(fire_blocked_);
    out.u8(grenade_throw_);
    out.u8(refire_lock_);
    out.u8(dying_);
    out.u8(anim_locked_);
    out.u8(enabled_);
    out.i32(current_anim_);
    out.i32(draw_state_);
}

// Returns false when the reader fails; the members are already overwritten by then, and only the
// animation and attachments are left alone.
bool kvItemMgr::LoadState(ByteReader& in) {
    // The record lists non-zero reserves only, so rounds held before the load would survive
    // without this clearing.
    for (auto& slot : reserve_)
        for (int32_t& r : slot) r = 0;
    const int16_t n = in.i16();
    // A negative count reads no entries, and a failed reader ends the loop early.
    for (int i = 0; i < n && in.ok(); ++i) {
        const int16_t s = in.i16();
        const int16_t m = in.i16();
        const int32_t r = in.i32();
        // An entry outside the gear is skipped, never written.
        if (in.ok() && s >= 0 && s < kGearSlots && m >= 0 && m < kGearModes) reserve_[s][m] = r;
    }
    const int32_t hand = in.i32();
    item_in_hand_ = slot_or_none(hand) ? hand : -1;
    // The model is not saved but looked up again from the slot, after the range check.
    hand_model_ = HandModel(item_in_hand_);
    vision_energy_acc_ = in.f32();
    holster_time_ = movement_time(in.f32());
    draw_time_ = movement_time(in.f32());
    fire_block_timer_ = in.f32();
    if (!std::isfinite(fire_block_timer_)) fire_block_timer_ = 0.0f;
    const int32_t gait = in.i32();
    const int32_t posture = in.i32();
    gait_ = gait >= -1 && gait <= kGaitNone ? gait : -1;
    posture_ = posture >= -1 && posture <= kPostureProneDive ? posture : -1;
    fire_blocked_ = in.u8();
    grenade_throw_ = in.u8();
    refire_lock_ = in.u8();
    dying_ = in.u8();
    anim_locked_ = in.u8();
    enabled_ = in.u8();
    current_anim_ = in.i32();
    const int32_t draw = in.i32();
    draw_state_ = draw >= kDrawReady && draw <= kDrawSettling ? draw : kDrawReady;
    // One test after the last read covers every field above.
    if (!in.ok()) return false;
    // The animation index comes straight from the record, so it is checked against the model's
    // count first. The frame is not recorded, so the clip starts over at 0.
    if (controller_ && current_anim_ >= 0 && current_anim_ < controller_->GetAnimationCount()) {
        const bool once = posture_ == kPostureJump || posture_ == kPostureProneDive || grenade_throw_ || dying_;
        controller_->SetAnimation(current_anim_, once ? 0 : 1);
        controller_->SetAnimationFrame(0);
    }
    UpdateAttachments();
    return true;
}
