/*
 * Brings up the terrain engine's shared data and tears it down again, leaving no current planet
 * either way.
 */
#include "engine/terrain/engine_setup.h"

#include "engine/terrain/craters.h"
#include "engine/terrain/planet_types.h"
#include "engine/terrain/pte_state.h"
#include "engine/terrain/scene_templates.h"
#include "engine/terrain/site_load.h"

void pte2Init() {
    pte2LoadObjects();
    pte2LoadScenes();
    pte2LoadPlanetTypes();
    pte2LoadCraterProfiles();
    pte_state.current_planet = nullptr;
}

// The site goes first, while the planet, object and scene data loaded by pte2Init() are still
// there.
void pte2Shutdown() {
    pte2ReleaseSite();
    pte2FreePlanetDefs();
    pte2FreePlanetTypes();
    pte_state.weather_rows.clear();
    pte2FreeObjects();
    pte2FreeScenes();
    pte_state.current_planet = nullptr;
    pte_state.placement_count = 0;
}
