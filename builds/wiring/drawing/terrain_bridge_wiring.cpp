/*
 * Connects the terrain engine to the function pointers through which the shell, world, movement
 * and combat code reach it. Most of these are plain assignments that replace what the seam held.
 * The session reset and the forgetting of an object are chained instead: the earlier hook is kept
 * in a pointer here and runs first, then the terrain's own step.
 */
#include "builds/wiring/drawing/terrain_bridge_wiring.h"

#include <cstdio>

#include "builds/hook_chain.h"
#include "scene/terrain/bridge/probes.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/bridge/surface_objects.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/pte_state.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "player/seams.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// The hooks below call both pointers without a null test, so add_to must have filled them before
// either hook can run.
void (*tables_reset_before)() = nullptr;
void (*forget_before)(dynamic*, bool) = nullptr;

// A world reset stops the engine; the next restart starts it again.
void reset_terrain() {
    tables_reset_before();
    pte_shutdown_if_started();
}

void forget_probe(dynamic* d, bool forget) {
    forget_before(d, forget);
    // A probe leaving play is no longer the slot's; one only changing region still is.
    if (forget) probe_forget(d);
}

void relay(region* r, const char* text) {
    // A null text becomes an empty one, and a text longer than the shared buffer is cut to fit
    // with its terminator.
    std::snprintf(probe_relay_text, sizeof probe_relay_text, "%s", text ? text : "");
    probe_relay_message(0, r);
}

bool gas_giant(dynamic* d) {
    // The type comes from the planet the engine currently holds, not from d's region; any missing
    // link gives false.
    return d && d->region && d->region->surface && pte_state.current_planet && pte_state.current_type &&
           pte_state.current_type->gaseous;
}

}  // namespace

void install_terrain_bridge() {
    shell_seams.pte_start = pte_start;
    shell_seams.pte_shutdown = pte_shutdown;
    add_to(seam_session_tables_reset, tables_reset_before, reset_terrain);
    add_to(seam_forget_object, forget_before, forget_probe);
    seam_terrain_refresh = pte_request_refresh;
    seam_terrain_prepare = pte_prepare_ground;
    seam_terrain_planet_mzone = pte_planet_mzone;
    seam_surface_pick_object = surface_pick_object;
    seam_pte_mark_object_refs = pte_mark_object_refs;
    seam_gas_giant = gas_giant;
    seam_add_crater = [](region* r, const vec3d& at, float radius) {
        pte_add_crater(r, at.x, at.y, nullptr, nullptr, radius);
    };
    seam_pte_local_time = pte_local_time;
    seam_probe_relay_message = relay;
    seam_transit_probe_relay = [](int, region* r, const char* text) { relay(r, text); };
    seam_transit_probe_bonus = probe_detection_bonus;
}
