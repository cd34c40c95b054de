/*
 * Fills the hooks through which the craft physics reaches surface contact, sinking and water
 * landings.
 */
#include "builds/wiring/ships/surfaces_wiring.h"

#include "mission/triggers.h"
#include "motion/seams.h"
#include "motion/surfaces/craft_surfaces.h"
#include "motion/surfaces/surfaces_seams.h"
#include "player/seams.h"

void install_surfaces() {
    seam_surface_physics = surface_physics;
    seam_sink = sink;
    seam_water_landing_trigger = script_fire_water_landing;
    // The three stops are themselves hooks looked up at each call, so they may be installed after
    // this runs.
    seam_craft_shut_down = [](dynamic* d) {
        seam_reactor_stop(d);
        seam_engine_stop(d);
        seam_tow_release(d);
    };
}
