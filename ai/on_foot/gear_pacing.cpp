#include "ai/on_foot/gear_pacing.h"

#include <algorithm>

#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"

namespace {
constexpr int32_t kGearStepMs = 50;
// A gear that has fallen further behind than this (a fresh gear, a loaded
// game, a restarted clock) starts from the time given instead of replaying
// the whole gap step by step.
constexpr int32_t kCatchUpMs = 1000;
}  // namespace

void advance_gear_animation(dynamic* d, int32_t time_ms) {
    kvItemMgr* gear = d->item_mgr;
    if (!gear) return;
    int32_t left = time_ms - d->gear_clock;
    if (left < 0 || left > kCatchUpMs) {
        d->gear_clock = time_ms - std::clamp(left, 0, kGearStepMs);
        left = time_ms - d->gear_clock;
    }
    while (left > 0) {
        const int32_t step = std::min(left, kGearStepMs);
        left -= step;
        const int posture = gear->GetPosture();
        const kvModel* body = gear->GetAnimController();
        if (posture == kPostureJump && body && body->GetAnimationFrame(true) > 0) {
            gear->UpdateWeaponInHand(static_cast<float>(step) * 0.0005f);
        } else if (posture == kPostureProneDive) {
            gear->UpdateWeaponInHand(static_cast<float>(step) * 0.001f);
            if (gear->GetPosture() == kPostureProne) {
                scratch_position.add(vec3d_scale(d->placement.axes.column(0), 1.45f));
                gear->UpdateWeaponInHand(0.1f);
            }
        } else {
            gear->UpdateWeaponInHand(static_cast<float>(step) * 0.001f);
        }
        d->gear_clock += step;
    }
}

bool is_client_gear_state2(const dynamic* d) {
    return mp_client && d->is_person() && d->posture_timer == 0 && d->item_mgr &&
           d->item_mgr->GetPosture() == kPostureProne;
}
