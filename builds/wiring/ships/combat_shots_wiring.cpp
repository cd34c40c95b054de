// Where the programs hand the region pass and the per-frame update combat's
// shot and weapon-flight steps.
#include "builds/wiring/ships/combat_shots_wiring.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "world/combat/shots.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/seams.h"

void install_combat_shots() {
    seam_shots_step = region_shots_step;
    seam_strike_camera_step = strike_camera_step;
    seam_player_triggers = player_triggers;
    seam_contrails_on = [](dynamic* d) { d->contrails_on(); };
    seam_contrails_off = [](dynamic* d) { d->contrails_off(); };
    seam_weapon_fly = [](dynamic* d, float dt_s) { d->missile_flight(dt_s); };
    seam_grenade_fly = [](dynamic* d, float dt_s) { d->grenade_flight(dt_s); };
    seam_ots_descent = guided_flight;
    seam_surface_height_at = surface_height_at;
}
