/*
 * Connects the jump motion and its node points to the flight code, and adapts the entropy effect
 * to the model's call.
 */
#include "builds/wiring/travel/hyperspace_wiring.h"

#include "engine/model/model.h"
#include "motion/flight/flight_seams.h"
#include "motion/flight/hyperspace_motion.h"
#include "motion/seams.h"
#include "behaviours/travel/hyperspace.h"

void install_hyperspace_motion() {
    seam_hyperspace_motion = hyperspace_motion;
    seam_jump_set_points = hyperspace_node_set_points;
    seam_jump_entropy_effect = [](kvModel* m, int mode, bool reappear) {
        if (!m) return;
        // Only mode 0 names a particle texture; the other modes pass null.
        const char* texture = mode == 0 ? "particle_silver.tga" : nullptr;
        m->SetEntropyEffect(mode, 100.0f, 100, texture, reappear ? 1 : 0, 0, 0);
    };
}
