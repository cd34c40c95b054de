/*
 * Holds the shared early steps of a decision, which rewrite an object's order, tactic and target
 * in place. `opening` and `dormant_and_walk` answer whether the decision goes on, so a caller has
 * to stop on false. The other steps return nothing and leave their result in `ai_order`,
 * `ai_tactic`, `target` and `order_target`. `warn_player` needs the target from before the
 * decision, because it speaks on a change only.
 */
#include "ai/decision_steps.h"

#include "ai/ai.h"
#include "ai/seams.h"
#include "audio/game_sound.h"
#include "motion/motion_state.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"

bool diag_disable_object_tracking = false;

namespace decision {

namespace {
constexpr uint8_t kCountermeasures = 0x80;
constexpr uint32_t kClassNoContacts = 0x8000;
}  // namespace

bool active(const dynamic* o) { return o && o->status == kStatusActive; }
bool on_surface(const dynamic* d) { return d->region && d->region->surface; }

bool opening(dynamic* d) {
    d->frame_flags &= static_cast<uint8_t>(~kCountermeasures);
    if (!(d->class_record->flags & kClassNoContacts) && !diag_disable_object_tracking && !d->disabled)
        seam_report_contacts(d);
    return transit_mode == 0 && d != player_craft;
}

bool dormant_and_walk(dynamic* d) {
    if (d->ai_order == kOrderNone || d->ai_order == kOrderBailOut) {
        // An object without a real order stays dormant unless it is already searching for a
        // target, which turns its order into search and destroy.
        if (d->ai_tactic != kTacticTargetSearch) return false;
        d->ai_order = kOrderSad;
    }
    switch (d->ai_tactic) {
        case kTacticDrift: case kTacticBeamUp: case kTacticBeamDown: case kTacticLand: case kTacticWait:
            return false;
        case kTacticWalkAhead:
            d->ai_tactic = kTacticWalkPause;
            return false;
        case kTacticWalkPause:
            // One call moves the walk on by one state: ahead, pause, a turn to a random side, then
            // ahead again.
            d->ai_tactic = (game::rand() & 8) ? kTacticWalkTurnLeft : kTacticWalkTurnRight;
            return false;
        case kTacticWalkTurnLeft: case kTacticWalkTurnRight: case kTacticWalkRevBack: case kTacticWalkRevLeft:
        case kTacticWalkRevRight:
            d->ai_tactic = kTacticWalkAhead;
            return false;
        default:
            return true;
    }
}

void captured_order_target(dynamic* d, bool person) {
    dynamic* o = d->order_target;
    // The order target counts as captured only while something holds it and it is still the
    // current target.
    if (!o || !(o->flags & kDynFull) || !o->held_by || o != d->target) return;
    refer(d, d->order_target, nullptr);
    if (d->ai_order == kOrderStrike || d->ai_order == kOrderCapture) {
        d->ai_order = kOrderSad;
        if (person) {
            // A craft keeps its category filter here; only a person drops it.
            d->order_param = -1;
            d->order_mode = 0;
        }
    } else if (d->ai_order == kOrderTow) {
        d->set_target(nullptr);
        d->ai_order = kOrderNone;
        d->ai_tactic = kTacticWayfollow;
    }
}

void warn_player(dynamic* d, const dynamic* old_target) {
    player_ship* local = player_craft;
    // An unchanged target is silent, so the voices do not repeat with each decision.
    if (!local || d->target != local || old_target == local) return;
    if (d->leader == local || d->home() == local || d->defended == local) return;
    if (!d->is_hostile_to(local, false) || local->is_on_foot) return;
    if (local->is_carrier) {
        voice_queue("MOTHER15.WAV", 1000);
        voice_queue("MOTHER03.WAV", 4000);
    } else if (local->is_fighter) {
        voice_queue("MOTHER15.WAV", 1000);
        voice_queue("MOTHER02.WAV", 4000);
    }
}

void engage(dynamic* d, dynamic* h) {
    d->set_target(h);
    refer(d, d->order_target, h);
    if (d->ai_tactic != kTacticHalt) d->ai_tactic = kTacticPursue;
}

void become_sad(dynamic* d) {
    d->ai_order = kOrderSad;
    d->order_param = -1;
    d->order_mode = 0;
}

}  // namespace decision
