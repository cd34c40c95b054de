/*
 * Fills the shared engine state through the table readers in dependency order, and on shutdown
 * releases the site before the planet, type, weather, object and scene tables.
 */
#include "scene/terrain/engine_setup.h"

#include "scene/terrain/craters.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "scene/terrain/site_load.h"

void pte2Init() {
    pte2LoadObjects();
    pte2LoadScenes();
    pte2LoadPlanetTypes();
    pte2LoadCraterProfiles();
    pte_state.current_planet = nullptr;
}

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
