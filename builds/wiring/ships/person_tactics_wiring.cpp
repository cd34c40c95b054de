#include "builds/wiring/ships/person_tactics_wiring.h"

#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"
#include "motion/seams.h"
#include "motion/tactics/person_tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "world/dynamic.h"

void install_person_tactics() {
    seam_dyn_tac_person = dyn_tac_person;
    seam_tac_item_in_hand = [](const dynamic* d) { return d->item_mgr ? d->item_mgr->GetItemInHand() : -1; };
    seam_tac_entropy_particles = [](dynamic* d, bool on) {
        if (d->model) d->model->SpawnEntropyParticles(on);
    };
    // A follower looks where its leader's line of fire ends (ai/on_foot/).
    seam_tac_aim_line = [](dynamic* person, vec3d* end) {
        person->fp_aim_line();
        *end = person->aim_line_point;
        return true;
    };
    // The person walks and turns toward the point its tactic chose (ai/on_foot/).
    seam_tac_fp_steer = [](dynamic* person, int32_t ms) { person->fp_steer(ms); };
    seam_tac_fp_turn_to_target = [](dynamic* person, float dt_s) { person->fp_turn_to_target(dt_s); };
}
