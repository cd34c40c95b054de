#include "builds/wiring/ships/gunnery_wiring.h"

#include "engine/model/model.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "behaviours/gunnery/gunnery.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

bool mount_index_valid(int group, int index) {
    return group >= 0 && group < kMountGroups && index >= 0 && index < kMountsPerGroup;
}

// The update aims every mount of a group (index -1), or, for the player's
// side (group -1), the mount the player selected.
void aim_mounts(dynamic* d, int group, int index, dynamic* target) {
    if (group < 0) {
        const int slot = d->craft_slot;
        if (slot < 0 || slot >= kPlayerShipCount || &player_ships[slot] != d) return;
        group = player_ships[slot].turret_group;
        index = player_ships[slot].turret_index;
    }
    if (index >= 0) {
        if (mount_index_valid(group, index)) aim_turret_mount(d, target, group, index);
        return;
    }
    for (int k = 0; k < kMountsPerGroup; ++k)
        if (mount_index_valid(group, k)) aim_turret_mount(d, target, group, k);
}

// The node's whole placement in its parent: the world model reads a node's
// local matrix as its base and local matrices combined.
void node_set_local_matrix(model_node* node, const kvMatrix& local) {
    kvModel* model = reinterpret_cast<kvModel*>(node);
    model->SetBaseMatrix(local);
    model->SetLocalMatrix(kvMatrix());
}

void fire_requested(dynamic* d) {
    if (d->is_person()) seam_fp_weapon_ai(d);
    else craft_gunfire(d);
}

}  // namespace

void install_gunnery() {
    seam_fire_requested = fire_requested;
    seam_fire_turrets = turrets_step;
    seam_fire_launchers = tube_launchers_step;
    seam_aim_turret_mount = aim_mounts;
    seam_tick_impact_marks = age_muzzle_effects;
    seam_model_mount_turn = [](dynamic* d, int group, int index, float pitch, float yaw, float) {
        if (mount_index_valid(group, index)) model_mount_turn(&d->mounts[group][index], pitch, yaw);
    };
    seam_has_clear_shot = has_clear_shot;
    seam_barrel_points = selected_barrel_points;
    seam_node_set_local_matrix = node_set_local_matrix;
}
