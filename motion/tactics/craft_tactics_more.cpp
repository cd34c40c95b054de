/*
 * Runs one step of a craft's tactic by passing it to the matching handler; a handler that changes
 * ai_tactic doesn't start the new tactic within the same call.
 */
#include "motion/tactics/craft_tactics_more.h"

#include "motion/tactics/craft_tactic_steps.h"

using namespace craft_tactics;

void dyn_tac_craft_more(dynamic* d, int tactic, int32_t step_ms) {
    switch (tactic) {
        case kTacticEnterOrbit: enter_orbit(*d, step_ms); break;
        case kTacticOrbit: orbit(*d, step_ms); break;
        case kTacticWayfollow: wayfollow(*d, step_ms); break;
        case kTacticLeavePlanet: leave_planet(*d, step_ms); break;
        case kTacticDeployTeam: deploy_team(*d, step_ms); break;
        // Beams take no step_ms: they wait on the model's dissolve progress, not elapsed time.
        case kTacticBeamUp: beam_up(*d); break;
        case kTacticBeamDown: beam_down(*d); break;
        case kTacticHalt: halt(*d, step_ms); break;
        case kTacticLand: land(*d, step_ms); break;
        case kTacticLandingOps: landing_ops(*d, step_ms); break;
        // The walking tactics share one function, so it needs the tactic value too.
        case kTacticWalkAhead: case kTacticWalkPause: case kTacticWalkTurnLeft: case kTacticWalkTurnRight:
        case kTacticWalkRevBack: case kTacticWalkRevLeft: case kTacticWalkRevRight:
            walk_tactic_step(d, tactic, step_ms);
            break;
        // Unlisted tactics leave the object untouched.
        default: break;
    }
}
