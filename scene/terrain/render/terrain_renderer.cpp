#include "scene/terrain/render/terrain_renderer.h"

#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/detail_grid.h"
#include "scene/terrain/render/detail_patches.h"
#include "scene/terrain/render/distant_mesh.h"
#include "scene/terrain/render/gas_layers.h"
#include "scene/terrain/render/ground_overlay.h"
#include "scene/terrain/render/patch_grid.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_textures.h"
#include "scene/terrain/sky/cloud_layer.h"
#include "scene/terrain/sky/sky_dome.h"
#include "scene/terrain/sky/vegetation.h"
#include "scene/terrain/sky/water_layer.h"

void pte2StartRenderer() {
    terrain_render_state& t = terrain_render;
    if (t.started || !g_gfx) return;
    t.started = true;
    // The engine's set-up order: the detail meshes, the coast, the grid's
    // buffers, the vegetation, water and clouds, then the gas layers.
    pte2InitDetailMeshes();
    pte2InitCoastalHeights();
    pte2CreateTerrainBuffers();
    pte2InitGrass(1000, 1000);
    pte2InitTrees(1000, 1000);
    pte2InitFlocks();
    pte2InitWater();
    pte2InitClouds();
    t.near_patches = 1;
    t.ground_overlay = 1;
    pte2GasLayersInit();
    pte2LoadGasMap();
}

void pte2StopRenderer() {
    terrain_render_state& t = terrain_render;
    if (!t.started) return;
    // The site's sky dome, the detail meshes, the grid's buffers, the distant
    // mesh, the textures, the vegetation; and, released with the engine so
    // that a restart makes them once, the water, the clouds and the gas layers.
    pte2ReleaseSkyDome();
    pte2ReleaseDetailMeshes();
    pte2ReleaseTerrainBuffers();
    pte2ReleaseDistantMesh();
    pte2ReleaseTerrainTextures();
    pte2ReleaseGrassTexture();
    pte2ReleaseTrees();
    pte2ReleaseWater();
    pte2ReleaseClouds();
    pte2ReleaseGasTexture();
    t.started = false;
    t.built_cell_x = t.built_cell_z = -200;
}

void pte2FollowSite() {
    terrain_render_state& t = terrain_render;
    if (t.textures_for == pte_state.current_planet) return;
    pte2ReleaseGasTexture();
    // A new site: its sky dome, built after the previous site's is released.
    pte2ReleaseSkyDome();
    pte2BuildSkyDome(kSkySegments, kSkyRadius);
    pte2LoadSkyColours();
    pte2InitGroundOverlay();
    pte2LoadSiteTextures();
    pte2LoadDecalTextures();
    pte2SetUpGasLayers();
    t.built_cell_x = t.built_cell_z = -200;
    pte_state.rebuild_request = 1;
}

void pte2ReleaseDeviceObjects() {
    if (!terrain_render.started) return;
    pte2ReleaseTerrainBuffers();
    pte2ReleaseDistantMesh();
    pte2ReleaseVolumetricClouds();
    pte2ReleaseTreeBuffer();
}

void pte2RestoreDeviceObjects() {
    terrain_render_state& t = terrain_render;
    if (!t.started) return;
    pte2CreateTerrainBuffers();
    pte2CreateVolumetricClouds();
    pte2CreateTreeBuffer();
    t.built_cell_x = t.built_cell_z = -200;
}
