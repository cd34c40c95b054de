// The body: the animation composed from posture, gait and item, deaths, the
// models hung on the body's tag nodes, and the per-frame advance of the hand.
#include <algorithm>
#include <cstring>

#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"
#include "world/random.h"
#include "world/tables/fp_weapons_table.h"

namespace {

constexpr float kSettleTime = 0.2f;
constexpr float kSideArmHolsterX = 0.01f;
// Indexed by the posture code, so the order must match the codes. ComposeName reads indices 0 to 8
// and no others.
const char* const kPostureWords[9] = {"Stand", "Crouch", "Prone", "Jump", "Float", "Swim", "", "Fly", "ProneDive"};
const char* const kDeathNames[4] = {"Die1", "Die2", "Die3", "Die4"};

bool names_something(const char* s) { return s && s[0] != '\0' && s[0] != '0'; }

// Postures whose animation takes neither a gait word nor the item's suffix.
bool bare_posture(int p) {
    return p == kPostureJump || p == kPostureWade || p == kPostureSwim || p == kPostureProneDive;
}

bool plays_once(int posture) { return posture == kPostureJump || posture == kPostureProneDive; }

}  // namespace

// Dead is final: later calls change nothing. The posture is stored even if no animation is found
// for it, in which case -1 comes back.
int kvItemMgr::SetPosture(int posture) {
    if (posture_ == kPostureDead || posture == posture_) return current_anim_;
    posture_ = posture;
    if (posture == kPostureDead) gait_ = kGaitNone;
    return UpdateAnimation();
}

int kvItemMgr::SetGait(int gait) {
    if (posture_ == kPostureDead || gait == gait_) return current_anim_;
    gait_ = gait;
    return UpdateAnimation();
}

// Builds posture word, gait word and item suffix, as in "CrouchWalk" plus a suffix. Standing drops
// its word when walking, giving "Walk", and running drops any posture word. A grenade throw
// overrides gait and item.
std::string kvItemMgr::ComposeName(int gait, bool with_suffix_b) const {
    const int p = posture_;
    const int held = GetItemInHand();
    if (grenade_throw_) {
        const char* word = p == kPostureCrouch ? "Crouch" : p == kPostureProne ? "Prone" : "Stand";
        return std::string(word) + "GrenadeThrow";
    }
    std::string name;
    if (gait != kGaitRun && gait != kGaitRunBack && p >= 0 && p <= 8) name = kPostureWords[p];
    if (!bare_posture(p)) {
        switch (gait) {
            case kGaitIdle: {
                // Throwables and slots 31 to 33 leave the arms idle, so they stand as with empty
                // hands; their suffix is still added below if the table has one.
                const bool empty_handed = held == -1 || is_throwable_slot(held) || (held >= 31 && held <= 33);
                name += empty_handed ? "Idle" : "Ready";
                break;
            }
            case kGaitWalk: case kGaitStepLeft: case kGaitStepRight: case kGaitWalkBack: {
                static const char* const words[] = {"Walk", "WalkLeft", "WalkRight", "WalkBack"};
                // Relies on the four walking gaits having consecutive codes in this order,
                // starting at kGaitWalk.
                const char* word = words[gait - kGaitWalk];
                if (name == "Stand") name = word;
                else name += word;
                break;
            }
            case kGaitRun: name = "Run"; break;
            case kGaitRunBack: name = "RunBack"; break;
            default: break;
        }
        if (held != -1) {
            if (const gear_item* row = Row(held)) {
                // The suffix may fill its field without a terminator, hence the bound of 32.
                if (with_suffix_b && names_something(row->suffix_b)) name += std::string(row->suffix_b, strnlen(row->suffix_b, 32));
                else if (!with_suffix_b && names_something(row->suffix_a)) name += std::string(row->suffix_a, strnlen(row->suffix_a, 32));
            }
        }
    }
    return name;
}

// Tries the name with suffix_b first and falls back to suffix_a when the model lacks that
// animation.
int kvItemMgr::LookUpAnimation(int gait) const {
    if (!controller_) return -1;
    const int held = GetItemInHand();
    const gear_item* row = held != -1 ? Row(held) : nullptr;
    if (row && !grenade_throw_ && !bare_posture(posture_) && names_something(row->suffix_b)) {
        const int id = controller_->FindAnimation(ComposeName(gait, true).c_str());
        if (id >= 0) return id;
    }
    return controller_->FindAnimation(ComposeName(gait, false).c_str());
}

void kvItemMgr::StartAnimation(int id) {
    current_anim_ = id;
    const bool death = posture_ == kPostureDead;
    // Jumps, dives, throws and deaths play once, because UpdateWeaponInHand waits for their last
    // frame to move on.
    const bool loop = !(plays_once(posture_) || grenade_throw_ || death);
    controller_->SetAnimation(id, loop ? 1 : 0);
    controller_->SetAnimationFrame(death ? 2 : 0);
}

// Safe to repeat, as an animation already current is not restarted. When none is found it returns
// -1, the old one plays on and the attachments are left as they are.
int kvItemMgr::UpdateAnimation() {
    if (anim_locked_) return current_anim_;
    if (posture_ == -1) posture_ = kPostureStand;
    if (gait_ == -1) gait_ = kGaitIdle;
    int id = -1;
    if (!controller_) return -1;
    if (posture_ == kPostureDead) {
        // Once the death animation runs it is not looked up again, so further calls cannot restart
        // it.
        if (dying_) return current_anim_;
        id = controller_->FindAnimation(death_name_.c_str());
        if (id >= 0) dying_ = 1;
    } else {
        id = LookUpAnimation(gait_);
        // A missing backward animation falls back to its forward one.
        if (id < 0 && gait_ == kGaitRunBack) id = LookUpAnimation(kGaitRun);
        else if (id < 0 && gait_ == kGaitWalkBack) id = LookUpAnimation(kGaitWalk);
    }
    if (id < 0) return -1;
    if (id != current_anim_) StartAnimation(id);
    UpdateAttachments();
    return id;
}

// A random form is drawn first, then most postures replace it by a fitting one. Returns false when
// the body has no such animation.
bool kvItemMgr::StartDeath() {
    const int form = death_forms_ > 0 ? game::rand() % death_forms_ : 0;
    const char* name = kDeathNames[form];
    switch (posture_) {
        case kPostureJump: case kPostureProneDive: case kPostureProne: name = "Die4"; break;
        case kPostureCrouch: name = "Die3"; break;
        case kPostureSwim: case kPostureWade: name = "Die1"; break;
        case kPostureFly:
            if (body_kind_ == 2) name = "Die1";
            break;
        default: break;
    }
    // The name must be stored before SetPosture, which looks it up through UpdateAnimation.
    death_name_ = name;
    SetPosture(kPostureDead);
    return dying_ != 0;
}

kvModel* kvItemMgr::AttachedAt(const char* tag) const {
    kvModel* node = controller_ ? controller_->FindNodeByMeshName(tag) : nullptr;
    return node ? node->GetChild(0) : nullptr;
}

void kvItemMgr::AttachAt(const char* tag, kvModel* model) {
    kvModel* node = controller_ ? controller_->FindNodeByMeshName(tag) : nullptr;
    // A tag node carries one model, and an occupied node is left alone. To swap models, DetachAt
    // has to come first.
    if (node && model && !node->GetChild(0)) node->AttachChild(model);
}

void kvItemMgr::DetachAt(const char* tag) {
    kvModel* node = controller_ ? controller_->FindNodeByMeshName(tag) : nullptr;
    if (!node) return;
    // A child that is not borrowed is part of the body itself and stays.
    if (kvModel* child = node->GetChild(0); child && node->IsBorrowed(0)) node->RemoveChild(child);
}

// Shows on the back the highest owned slot from 23 down to 5 that is not in hand: with 7 and 12
// owned and 12 held, 7 hangs there.
void kvItemMgr::UpdateBackWeapon() {
    const int held = GetItemInHand();
    int candidate = -1;
    for (int s = 23; s >= 5; --s) {
        if (s != held && Has(s) && body_models_[s]) {
            candidate = s;
            break;
        }
    }
    const bool long_in_hand = held >= 5 && held <= 23;
    if ((long_in_hand && candidate == -1) || (candidate != -1 && candidate != back_slot_)) {
        // Takes the model off when it is the one put there earlier, so that another model on the
        // node is not removed by mistake.
        if (back_slot_ != -1 && AttachedAt("~weaponback") == body_models_[back_slot_]) DetachAt("~weaponback");
        back_slot_ = -1;
    }
    if (candidate == -1) return;
    back_slot_ = candidate;
    if (AttachedAt("~weaponback")) return;
    kvModel* body = body_models_[candidate];
    kvVector at;
    if (hand_models_[candidate]) hand_models_[candidate]->GetPosition(at);
    const bool jetpack = Has(kSlotJetpack);
    const std::string jet_name = body_models_[kSlotJetpack] ? body_models_[kSlotJetpack]->GetBaseName() : "";
    float shift = 0.01f;
    if (jet_name == "jetpack" || jet_name == "jetpack2" || (!jetpack && Has(kSlotBackItem))) shift = 0.05f;
    else if (jet_name == "jetpack3") shift = 0.15f;
    at.x -= shift;
    // The height from the hand model is kept when a jetpack or back item is worn, and dropped
    // otherwise.
    if (!jetpack && !Has(kSlotBackItem)) at.y = 0.0f;
    at.z = 0.0f;
    body->SetPosition(at);
    body->SetRotation(kvVector());
    AttachAt("~weaponback", body);
}

// Compares what is owned and held with what hangs on the body, and corrects the difference. During
// a draw or reload GetItemInHand gives -1, so the body then shows no item in its hand.
void kvItemMgr::UpdateAttachments() {
    if (!controller_) return;
    const int held = GetItemInHand();

    if (vision_state_ != -1) AttachAt("~Headgear", body_models_[kSlotHeadgear]);
    else DetachAt("~Headgear");

    if (Has(kSlotWrist)) AttachAt("~wristlaser", body_models_[kSlotWrist]);
    else DetachAt("~wristlaser");

    const bool side_arm_in_hand = held >= 1 && held <= 4;
    if (!side_arm_in_hand && !AttachedAt("~rholsterhip")) {
        // The first owned side arm goes to the holster, so slot 1 comes before slot 2.
        for (int s = 1; s <= 4; ++s) {
            if (!Has(s) || !body_models_[s]) continue;
            body_models_[s]->SetPosition(kvVector(kSideArmHolsterX, 0.0f, 0.0f));
            AttachAt("~rholsterhip", body_models_[s]);
            break;
        }
    } else if (side_arm_in_hand) {
        // The same body model is hung in the hand below; without this reset it would keep the
        // holster's offset there.
        if (kvModel* shown = AttachedAt("~rholsterhip")) shown->SetPosition(kvVector());
        DetachAt("~rholsterhip");
    }

    UpdateBackWeapon();

    if (!Has(kSlotJetpack)) {
        if (AttachedAt("~itemback") && AttachedAt("~itemback") == body_models_[kSlotJetpack]) DetachAt("~itemback");
        if (Has(kSlotBackItem)) AttachAt("~itemback", body_models_[kSlotBackItem]);
        else DetachAt("~itemback");
    } else {
        // The jetpack has precedence over the back item and shares its node, so the other must go
        // before AttachAt will accept it.
        if (AttachedAt("~itemback") && AttachedAt("~itemback") != body_models_[kSlotJetpack]) DetachAt("~itemback");
        AttachAt("~itemback", body_models_[kSlotJetpack]);
    }

    // The wrist slot and slots 31 to 33 are not shown in the hand. A throwable disappears from it
    // as soon as the last one is gone.
    const bool weapon = held != -1 && held != kSlotWrist && (held < 31 || held > 33) &&
                        (!is_throwable_slot(held) || Has(held));
    kvModel* shown = AttachedAt("~rweapon");
    if (weapon) {
        if (shown && shown != body_models_[held]) DetachAt("~rweapon");
        AttachAt("~rweapon", body_models_[held]);
    } else if (shown) {
        DetachAt("~rweapon");
    }
}

// False while the model plays something other than current_anim_, such as a sign started directly
// on it, so that cannot end a jump or a death. With 30 frames and margin 2 it is true from frame
// 27.
bool kvItemMgr::OnLastFrame(int margin) const {
    if (!controller_ || current_anim_ < 0 || controller_->GetCurrentAnimation() != current_anim_) return false;
    const int length = controller_->GetAnimationLength(current_anim_);
    return length > 0 && controller_->GetAnimationFrame(true) >= length - 1 - margin;
}

// Called once per frame with the seconds passed. Finished animations are handled first, then the
// body advances, then the hand, the firing lock and the attachments.
void kvItemMgr::UpdateWeaponInHand(float dt) {
    if (anim_locked_) return;
    if (is_throwable_slot(item_in_hand_) && refire_lock_) {
        throw_tick_timer_ -= dt;
        if (throw_tick_timer_ <= 0.0f) {
            // Adding rather than setting keeps the overshoot: -0.1 becomes 0.4, so the ticks stay
            // half a second apart on average.
            throw_tick_timer_ += 0.5f;
            PlayItemSound(item_in_hand_, kSoundFire);
        }
    }
    if (fire_block_timer_ > 0.0f) fire_block_timer_ = std::max(fire_block_timer_ - dt, 0.0f);
    fire_blocked_ = fire_block_timer_ > 0.0f ? 1 : 0;

    // During a throw the body plays the throw animation, whose end must not be taken for the end
    // of the jump or dive.
    if (!grenade_throw_ && posture_ == kPostureJump && OnLastFrame(0)) SetPosture(kPostureStand);
    else if (!grenade_throw_ && posture_ == kPostureProneDive && OnLastFrame(0)) SetPosture(kPostureProne);
    if (grenade_throw_ && OnLastFrame(2)) {
        grenade_throw_ = 0;
        // With the flag cleared first, this composes the animation of posture and gait again.
        UpdateAnimation();
    }
    // Tested before Animate, so the body stays in its last pose. From then on anim_locked_ stops
    // this method and UpdateAnimation at their first line.
    if (dying_ && OnLastFrame(0)) {
        dying_ = 0;
        anim_locked_ = 1;
        return;
    }
    if (controller_) controller_->Animate(dt);

    const int slot = item_in_hand_;
    if (enabled_ && slot != -1 && hand_model_) {
        // Each finished movement of the hand leads to the next state. A reload passes through
        // lowering, raising, settling and drawing; with value_c at 2 that takes about 0.2 + 1 + 1
        // + 0.2 seconds.
        if (hand_.IsDone()) {
            switch (draw_state_) {
                case kDrawHolstering:
                    hand_model_->SetPosition(kvVector());
                    hand_model_->SetRotation(kvVector());
                    // The hand must be empty before Equip, which draws at once in that case and
                    // would otherwise start another holstering. With -1 pending the hand just
                    // stays empty.
                    item_in_hand_ = -1;
                    hand_model_ = nullptr;
                    UpdateAnimation();
                    Equip(pending_slot_);
                    break;
                case kDrawDrawing:
                    // Set before UpdateAnimation, which would otherwise still compose the
                    // empty-handed name.
                    in_hand_ = 1;
                    draw_state_ = kDrawReady;
                    UpdateAnimation();
                    break;
                case kDrawRecoil:
                    draw_state_ = kDrawReady;
                    hand_.StartFromCurrent(ready_pose_, kSettleTime);
                    break;
                case kDrawReady: {
                    // An idle hand drifts to a new point near the ready pose, slowly enough to
                    // look like breathing.
                    const kvVector sway(ready_pose_.x + (rand_float(2.0f) - 1.0f) * 0.02f,
                                        ready_pose_.y + (rand_float(2.0f) - 1.0f) * 0.01f,
                                        ready_pose_.z + (rand_float(2.0f) - 1.0f) * 0.01f);
                    hand_.StartFromCurrent(sway, 3.0f + rand_float(5.0f));
                    break;
                }
                case kDrawLowering: {
                    const gear_mode* m = Mode(slot, CurrentMode());
                    draw_state_ = kDrawRaising;
                    hand_.StartFromCurrent(ready_pose_, m ? m->value_c * 0.5f : 0.0f);
                    break;
                }
                case kDrawRaising: {
                    const gear_mode* m = Mode(slot, CurrentMode());
                    draw_state_ = kDrawSettling;
                    PlayItemSound(slot, kSoundReload);
                    hand_.StartFromCurrent(ready_pose_, m ? m->value_c * 0.5f : 0.0f);
                    break;
                }
                case kDrawSettling:
                    draw_state_ = kDrawDrawing;
                    hand_.StartFromCurrent(ready_pose_, kSettleTime);
                    // The clip has left the reserve by now, so there may be room for another from
                    // the inventory.
                    SyncAmmo(false, false);
                    break;
                default: break;
            }
        }
        hand_.Update(dt);
        // Checked again, because the end of a holstering clears the model and Equip may have set a
        // new one.
        if (hand_model_) {
            hand_model_->SetPosition(hand_);
            hand_matrix_.SetTranslation(hand_);
        }
    }
    if (refire_lock_) {
        // The delay runs down while the lock is set: 0.25 s at 0.1 s per frame frees the weapon in
        // the third update. The delay is then set anew for the next lock.
        fire_delay_ -= dt;
        if (fire_delay_ <= 0.0f) {
            fire_delay_ = FireInterval(item_in_hand_, CurrentMode());
            refire_lock_ = 0;
        }
    }
    // Run each frame so that a change in the inventory shows on the body without anyone reporting
    // it.
    UpdateAttachments();
}
