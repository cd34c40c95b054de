/*
 * Starts and stops the terrain renderer and keeps it matched to the current planet and the
 * graphics device. Start and stop bracket its life through the started flag, which the two device
 * functions also check. The site function goes instead by the planet recorded in textures_for.
 * Stop, site change and device restore put the built cell back to the same value, -200.
 */
#include "engine/terrain/render/terrain_renderer.h"

#include "engine/gfx/gfx.h"
#include "engine/terrain/pte_state.h"
#include "engine/terrain/render/detail_grid.h"
#include "engine/terrain/render/detail_patches.h"
#include "engine/terrain/render/distant_mesh.h"
#include "engine/terrain/render/gas_layers.h"
#include "engine/terrain/render/patch_grid.h"
#include "engine/terrain/render/terrain_render.h"
#include "engine/terrain/render/terrain_textures.h"
#include "engine/terrain/sky/cloud_layer.h"
#include "engine/terrain/sky/sky_dome.h"
#include "engine/terrain/sky/water_layer.h"

void pte2StartRenderer() {
    terrain_render_state& t = terrain_render;
    // Without g_gfx the flag stays false, so a later call can still do the whole start-up.
    if (t.started || !g_gfx) return;
    t.started = true;
    pte2GasLayersInit();
    pte2LoadGasMap();
    pte2InitCoastalHeights();
    t.near_patches = 1;
    pte2CreateTerrainBuffers();
    pte2InitDetailMeshes();
    pte2InitWater();
    pte2InitClouds();
}

void pte2StopRenderer() {
    terrain_render_state& t = terrain_render;
    if (!t.started) return;
    pte2ReleaseGasTexture();
    pte2ReleaseTerrainTextures();
    pte2ReleaseDistantMesh();
    pte2ReleaseDetailMeshes();
    pte2ReleaseTerrainBuffers();
    pte2ReleaseSkyDome();
    // Released with the engine, so a restart makes them once again.
    pte2ReleaseWater();
    pte2ReleaseClouds();
    t.started = false;
    t.built_cell_x = t.built_cell_z = -200;
}

void pte2FollowSite() {
    terrain_render_state& t = terrain_render;
    // Cheap to call again: nothing is released or loaded while textures_for equals the current
    // planet.
    if (t.textures_for == pte_state.current_planet) return;
    pte2ReleaseGasTexture();
    // A new site: its sky dome, built after the previous site's is released.
    pte2ReleaseSkyDome();
    pte2BuildSkyDome(kSkySegments, kSkyRadius);
    pte2LoadSkyColours();
    pte2LoadSiteTextures();
    pte2SetUpGasLayers();
    t.built_cell_x = t.built_cell_z = -200;
    pte_state.rebuild_request = 1;
}

void pte2ReleaseDeviceObjects() {
    // The started flag stays true here, which is what lets the restore go ahead afterwards.
    if (!terrain_render.started) return;
    pte2ReleaseTerrainBuffers();
    pte2ReleaseDistantMesh();
    pte2ReleaseVolumetricClouds();
}

void pte2RestoreDeviceObjects() {
    terrain_render_state& t = terrain_render;
    if (!t.started) return;
    pte2CreateTerrainBuffers();
    pte2CreateVolumetricClouds();
    t.built_cell_x = t.built_cell_z = -200;
}
