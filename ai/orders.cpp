// The small order setters of menus and scripts, and the bump of an idly
// walking person.
#include "ai/ai.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"

namespace {
constexpr int32_t kReverseMs = 2500;
}

// Alternates between two groups of tactics: a reversing person goes to pause, a person in one of
// the other walk tactics gets a random reversal for kReverseMs. A random number of 7 gives 7 % 3 =
// 1, the second entry. Other tactics are left alone.
void ai_walk_step(dynamic* d) {
    switch (d->ai_tactic) {
        case kTacticWalkRevBack: case kTacticWalkRevLeft: case kTacticWalkRevRight:
            d->ai_tactic = kTacticWalkPause;
            d->walk_speed = 0.0f;
            return;
        case kTacticWalkAhead: case kTacticWalkPause: case kTacticWalkTurnLeft: case kTacticWalkTurnRight: {
            static const uint8_t reverse[] = {kTacticWalkRevBack, kTacticWalkRevLeft, kTacticWalkRevRight};
            d->walk_speed = 0.0f;
            d->ai_tactic = reverse[game::rand() % 3];
            d->ai_countdown = d->ai_interval = kReverseMs;
            return;
        }
        default:
            return;
    }
}

// An index outside the region table keeps the old destination, but the order itself is still
// given.
void order_sad(dynamic* d, int region_index, int16_t param) {
    if (region_index >= 0 && region_index < region_count) d->destination_region = static_cast<int16_t>(region_index);
    d->order_param = param;
    d->order_mode = 0;
    d->ai_order = kOrderSad;
}

// The low half of word becomes the parameter and the high half the mode: 0x00020005 gives
// parameter 5 and mode 2. An object without kDynFull becomes the target while the order stays
// unchanged, and the result is still true.
bool order_recover(dynamic* d, dynamic* other, uint32_t word) {
    if (!other || other == d) return false;
    refer(d, d->order_target, other);
    d->set_target(other);
    if (!(other->flags & kDynFull)) return true;
    d->ai_order = kOrderRecover;
    d->ai_tactic = kTacticCollide;
    d->order_param = static_cast<int16_t>(word & 0xffff);
    d->order_mode = static_cast<int16_t>(word >> 16);
    return true;
}

// A null other clears the order target and the target but leaves order and tactic standing.
void order_strike(dynamic* d, dynamic* other) {
    if (other == d) return;
    if (!other) {
        refer(d, d->order_target, nullptr);
        d->set_target(nullptr);
        return;
    }
    refer(d, d->order_target, other);
    d->set_target(other);
    d->ai_tactic = kTacticPursue;
    d->ai_order = kOrderStrike;
    d->add_alliance(other, true);
}
