#include "world/combat/combat_seams.h"

namespace {
bool no(dynamic*) { return false; }
bool no_pods(dynamic*) { return false; }
bool cannot_fire(dynamic*) { return false; }
void no_stores(dynamic*, int) {}
int no_pod_store(dynamic*) { return 0; }
void no_marine_radio(int, const char*) {}
void no_motors(int, int) {}
int no_barrels(dynamic*, int, vec3d*, vec3d*) { return 0; }
bool no_aim(dynamic*, mat3*) { return false; }
void no_tracking(dynamic*) {}
int no_hand_weapon(dynamic*, vec3d*, vec3d*) { return 0; }
float hand_height_zero(dynamic*) { return 0.0f; }
void no_gear(dynamic*) {}
void no_best_weapon(dynamic*) {}
void no_decloak(dynamic*) {}
int no_gun_integrity(const dynamic*) { return 0; }
void no_contrail(const model_node*, int, bool, bool) {}
void no_contrail_end(const model_node*, int) {}
int no_transit() { return 0; }
}  // namespace

// Every hook with its default, once: the definitions, the reset and the
// listing come from this table. Add new rows at the end.
#define COMBAT_SEAMS(X) \
    X(seam_craft_has_gun, no) \
    X(seam_craft_has_weapon_pods, no_pods) \
    X(seam_craft_can_fire, cannot_fire) \
    X(seam_launch_stores, no_stores) \
    X(seam_selected_pod_store, no_pod_store) \
    X(seam_marine_radio_message, no_marine_radio) \
    X(seam_pad_motors, no_motors) \
    X(seam_barrel_points, no_barrels) \
    X(seam_player_aim_matrix, no_aim) \
    X(seam_track_missile, no_tracking) \
    X(seam_hand_weapon_points, no_hand_weapon) \
    X(seam_hand_height, hand_height_zero) \
    X(seam_fp_attach_gear, no_gear) \
    X(seam_select_best_weapon, no_best_weapon) \
    X(seam_decloak_to_fire, no_decloak) \
    X(seam_craft_gun_integrity, no_gun_integrity) \
    X(seam_contrail_attach, no_contrail) \
    X(seam_contrail_finish, no_contrail_end) \
    X(seam_transit_sequence, no_transit)

#define DEFINE_SEAM(name, fallback) decltype(name) name = fallback;
COMBAT_SEAMS(DEFINE_SEAM)
#undef DEFINE_SEAM

void combat_seams_reset() {
#define RESET_SEAM(name, fallback) name = fallback;
    COMBAT_SEAMS(RESET_SEAM)
#undef RESET_SEAM
}

const char* const* combat_seams_missing(int* count) {
#define COUNT_SEAM(name, fallback) +1
    static const char* names[0 COMBAT_SEAMS(COUNT_SEAM)];
#undef COUNT_SEAM
    int n = 0;
#define MISSING_SEAM(name, fallback) \
    if (name == fallback) names[n++] = #name;
    COMBAT_SEAMS(MISSING_SEAM)
#undef MISSING_SEAM
    *count = n;
    return names;
}
