// The end of a beam: an object beamed down takes up its order once the
// dissolve effect has run; one beamed up leaves the region, and when it is
// the commander the player is back aboard the carrier.
#include <string>

#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/craft_tactics_more.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/region_move.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/msgtree.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

constexpr int32_t kAfterBeamMs = 5000;
constexpr uint8_t kDissolving = 0x20;
constexpr int kProbeLeft = 4;

bool beam_done(dynamic& d) {
    kvModel* model = seam_dynamic_get_model(&d);
    return model && seam_model_entropy_progress(model) >= 1.0f;
}

}  // namespace

namespace craft_tactics {

void beam_down(dynamic& d) {
    if (!beam_done(d)) return;
    d.effect_timer = kAfterBeamMs;
    d.frame_flags &= static_cast<uint8_t>(~kDissolving);
    d.ai_tactic = d.ai_order == kOrderHold || d.ai_order == kOrderBailOut ? kTacticHalt : kTacticWayfollow;
}

void beam_up(dynamic& d) {
    if (!beam_done(d)) return;
    d.effect_timer = kAfterBeamMs;
    beam_up_finished(&d);
}

}  // namespace craft_tactics

void beam_up_finished(dynamic* d) {
    const char* label = seam_object_label(d);
    const std::string text = std::string(label ? label : "") + " " + msgtree_lookup("DYN_TAC_LEFT") + " " +
                             transit_trim_name(d->region);
    seam_transit_probe_relay(kProbeLeft, d->region, text.c_str());
    seam_vanish(d);
    if (d->crew_index != 0) return;
    seam_transit_aboard(0, kSlotCarrier);
    player_craft = &player_ships[kSlotCarrier];
    seam_tac_tactical_watch(player_craft->region);
}
