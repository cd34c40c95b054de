/*
 * Keeps one sky box for the viewed region and draws it each frame. skybox_update compares the sky
 * key of the region remembered from its last call with the new region's, drops the box when they
 * differ, makes a new one with its images and face colours when there is none, and draws it
 * through a viewport of its own. The remembered region must stay valid while the box exists, since
 * its key is read again on the next call.
 */
#include "scene/terrain/space/region_sky.h"

#include <cstring>
#include <strings.h>

#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "scene/world_pass.h"
#include "engine/gfx/skybox_parser.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "scene/terrain/space/sky_box.h"
#include "shell/files/vfs.h"
#include "world/regions/region.h"

kvSkyBox* current_sky_box = nullptr;
region* current_sky_region = nullptr;

namespace {

// Half the cube's edge: a corner lies 2000 * sqrt(3), about 3464, from the camera, between
// kSkyNear and kSkyFar.
constexpr float kSkySize = 2000.0f;
constexpr uint32_t kSkyColour = 0xffffff;
constexpr int kSkyTextureCode = 20;
constexpr float kSkyNear = 1.0f, kSkyFar = 10000.0f;

GfxViewport sky_viewport;

void read_sky_colours() {
    // While the parser is still empty, each new box tries the file again.
    if (!g_skybox_parser.IsEmpty()) return;
    vfs_file file("skybox.ini");
    if (!file.IsOpen()) return;
    if (const uint8_t* data = file.ReadAll())
        g_skybox_parser.Parse(reinterpret_cast<const char*>(data), size_t(file.Length()));
}

// The engine's axes (x right, y up, z forward) in the game's world, then the view.
kvMatrix sky_view_matrix(const placement& view) {
    kvMatrix engine_to_game;
    // Each row is where one engine axis points in the game's world: right to -y, up to z, forward
    // to x.
    const float rows[9] = {0, -1, 0, 0, 0, 1, 1, 0, 0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) engine_to_game.m[4 * r + c] = rows[3 * r + c];
    kvMatrix world_view;
    scene_view_matrix(world_view, view);
    world_view.ClearTranslation();
    return world_view.Multiply(engine_to_game);
}

}  // namespace

const char* region_sky_key(const region* r) { return r && r->texts[0] ? r->texts[0] : ""; }
const char* region_sky_image(const region* r) { return r && r->texts[1] ? r->texts[1] : ""; }

// The result points into base, so it lives no longer than base does; a base ending in a backslash
// gives an empty name.
const char* sky_name_of(const char* base) {
    if (!base) return "";
    const char* slash = std::strrchr(base, '\\');
    return slash ? slash + 1 : base;
}

bool skybox_exists() { return current_sky_box != nullptr; }

void skybox_delete() {
    delete current_sky_box;
    current_sky_box = nullptr;
}

void skybox_update(const placement& view, region* r) {
    // Without a box the remembered region is forgotten first, so its key is not read below.
    if (!current_sky_box) current_sky_region = nullptr;
    if (current_sky_region && r && current_sky_box &&
        strcasecmp(region_sky_key(current_sky_region), region_sky_key(r)) != 0)
        skybox_delete();
    current_sky_region = r;
    if (!current_sky_box) {
        current_sky_box = new kvSkyBox(kSkySize, kSkyColour);
        current_sky_box->LoadFaces(region_sky_image(r), ".png", kSkyTextureCode);
        read_sky_colours();
        const char* name = sky_name_of(region_sky_image(r));
        for (int face = 0; face < kSkyFaces; ++face)
            current_sky_box->SetFaceColour(face, *g_skybox_parser.GetFaceColour(name, face));
    }
    if (!g_gfx) return;
    sky_viewport = GfxViewport{};
    sky_viewport.width = g_gfx->width;
    sky_viewport.height = g_gfx->height;
    sky_viewport.fov = views().view_fov;
    sky_viewport.znear = kSkyNear;
    sky_viewport.zfar = kSkyFar;
    g_gfx->SetViewport(kSkyViewport, sky_viewport);
    g_gfx->SelectViewport(kSkyViewport);
    kvMatrix identity;
    g_gfx->SetWVM(identity);
    g_gfx->SetMWM(identity);
    current_sky_box->SetView(sky_view_matrix(view));
    g_gfx->SetState(GfxState_ZEnable, 0);
    g_gfx->SetState(GfxState_ZWriteEnable, 0);
    current_sky_box->Render();
    if (screen_flash_ms > 0) g2d_flash_overlay();
    g_gfx->SelectViewport(0);  // the world pass's viewport again
}
