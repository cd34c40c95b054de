// Gestures of a person: salute, wave, the stay-there and follow-me signs and
// rest. Each runs in three steps (holster, stand, the sign or rest); the
// per-frame update counts each step's wait down and asks for the next.
#include "ai/on_foot/gestures.h"

#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

// The three steps of a gesture are consecutive codes, so the salute runs 1, 2, 3 and these four
// name the last step. A new gesture must keep to the triples that the switch in fp_gesture is laid
// out for.
constexpr int kSalute = 3, kWave = 6, kStayThere = 9, kFollowMe = 12;
constexpr int32_t kSignMs = 1200;
constexpr int32_t kRestMs = 10000;

// The person the player pointed at for the stay-there and follow-me signs;
// looked up again in the region before use, as it may have gone meanwhile.
dynamic* g_partner = nullptr;

// The stored pointer is only compared until it turns up in the list, so a person who has left the
// region of d or is gone gives null and is not read.
dynamic* partner_in(const dynamic& d) {
    if (!g_partner || !d.region) return nullptr;
    for (dynamic* o = d.region->objects; o; o = o->next_dynamic())
        if (o == g_partner) return o;
    return nullptr;
}

// No model and no such animation both end as id -1. The caller then returns before it has told
// anyone or written the gesture.
bool play_sign(dynamic& d, const char* name) {
    const int id = d.model ? d.model->FindAnimation(name) : -1;
    if (id < 0) return false;
    d.model->SetAnimation(id, 0);
    d.model->SetAnimationFrame(0);
    return true;
}

// Followers get a holster code (1 or 4), not the sign itself, so this call cannot spread further:
// their own followers hear of it when they reach step three.
void followers_answer(dynamic& d, int code) {
    if (!d.region) return;
    for (dynamic* o = d.region->objects; o; o = o->next_dynamic())
        if (o != &d && o != player_craft && o->leader == &d && o->status == kStatusActive && !o->disabled)
            fp_gesture(o, code, false);
}

}  // namespace

bool fp_gesture(dynamic* d, int code, bool direct) {
    kvItemMgr* gear = d->item_mgr;
    if (!gear || code < 1 || code > 18 || d->is_in_water() || d->is_floating_or_sinking11()) return false;
    if (direct) {
        // A direct request needs free hands, but GetItemInHand also gives -1 while an item is
        // still being drawn or reloaded.
        if (gear->GetItemInHand() >= 0 || gear->GetPosture() != kPostureStand || gear->GetGait() != kGaitIdle)
            return false;
        dynamic* target = player_craft ? player_craft->selected_target() : nullptr;
        // With no person selected the partner of an earlier request stays.
        if (target && (target->flags & kDynFull) && target->is_person()) g_partner = target;
        d->saved_posture = d->saved_gait = 0;
        d->saved_item = -1;
    }
    int32_t wait = kSignMs;
    switch (code) {
    case 1: case 4: case 7: case 10: case 13: case 16: {
        d->saved_item = gear->GetItemInHand();
        if (d->saved_item >= 0) {
            d->equip_item(-1, -1);
            wait = 1000;
        } else {
            // At most 1249 ms; the random part keeps empty-handed followers from moving in unison.
            wait = 750 + game::rand() % 500;
        }
        break;
    }
    case 2: case 5: case 8: case 11: case 14: case 17: {
        d->saved_posture = gear->GetPosture();
        d->saved_gait = gear->GetGait();
        // Code 14 leads to the rest 15 in a crouch; 17 leads to 18 standing.
        const int posture = code == 14 ? kPostureCrouch : kPostureStand;
        wait = 100;
        if (d->saved_posture != posture || d->saved_gait != kGaitIdle) {
            gear->SetGait(kGaitIdle);
            gear->SetPosture(posture);
            wait = 1000;
        }
        break;
    }
    case kSalute:
        if (!play_sign(*d, "SaluteAT")) return false;
        followers_answer(*d, 1);
        break;
    case kWave:
        if (!play_sign(*d, "WaveAT")) return false;
        followers_answer(*d, 4);
        break;
    case kStayThere:
        if (!play_sign(*d, "StayThere")) return false;
        if (dynamic* p = partner_in(*d)) {
            fp_gesture(p, 1, false);
            seam_halt(p);
        }
        break;
    case kFollowMe:
        if (!play_sign(*d, "FollowMe")) return false;
        if (dynamic* p = partner_in(*d)) {
            fp_gesture(p, 1, false);
            seam_set_escort(p, d);
        }
        break;
    default:  // 15, 18: rest
        wait = kRestMs;
        break;
    }
    // Reached when the step has started; after a false the running gesture and its timer are as
    // before.
    d->gesture = code;
    d->gesture_timer = wait;
    return true;
}

bool fp_wants_care(const dynamic* d) {
    return d->fp_needs_treatment(true, 60, 80) || d->fp_is_hungry() || d->fp_armor_low(true);
}

// One attempt per call: if the armour repair fails, its false is returned and the kit and the meal
// are not tried.
bool fp_treat_once(dynamic* d) {
    if (d->fp_armor_low(true)) return d->fp_repair_armor(d);
    if (d->fp_needs_treatment(true, 60, 80)) return d->fp_apply_medkit(d);
    if (d->fp_is_hungry()) return d->fp_eat_nutripak(d);
    return false;
}

void fp_restore_stance(dynamic* d) {
    if (!d->item_mgr) return;
    d->item_mgr->SetPosture(d->saved_posture);
    // SetGait returns the current animation even when the gait does not change, so the id that
    // SetPosture has just set is not lost.
    d->animation = d->item_mgr->SetGait(d->saved_gait);
    if (d->saved_item >= 0) d->equip_item(d->saved_item, -1);
}
