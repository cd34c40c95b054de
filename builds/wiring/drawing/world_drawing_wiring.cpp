#include "builds/wiring/drawing/world_drawing_wiring.h"

#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/shader_program.h"
#include "display/world/draw_all.h"
#include "scene/scene_seams.h"
#include "scene/shader_manager.h"
#include "engine/gfx/seams.h"
#include "engine/model/mesh.h"
#include "engine/model/seams.h"
#include "frontend/seams.h"
#include "shell/config/customized_config.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"

namespace {

// The player's own craft or body leaves out what its own eye must not see,
// unless another object is watched, a camera looks at it or the on-foot
// view shows it.
int own_view(dynamic* d) {
    if (d != player_craft) return 1;
    const view_state& v = views();
    if (v.watched_object || v.camera_external || v.view_slot == kViewNone) return 1;
    return 0;
}

}  // namespace

void install_world_drawing() {
    // A windowed dedicated server has no player and nothing to view: its
    // frames draw no world rather than end the program for a missing region.
    shell_seams.draw_all = [] {
        if (!local_player && !views().watched_region) return;
        draw_all();
    };
    g_gfx_d3d_seams.shader_manager_created = [] {
        kvShaderManager& m = kvShaderManager::Instance();
        m.SetFilterQuality(kvShaderManager::FilterQualityFromSetting(g_config.GetString("TextureFiltering")));
        hdr_off = g_config.GetBool("HDRLighting") ? 0 : 1;
        m.OnDeviceCreated();
    };
    g_gfx_d3d_seams.shader_manager_lost = [] { kvShaderManager::Instance().OnDeviceLost(); };
    g_gfx_d3d_seams.shader_manager_reset = [] { kvShaderManager::Instance().OnDeviceReset(); };
    // The options' change resets the device, which makes or skips the HDR targets.
    seam_hdr_off = [](bool off) { hdr_off = off ? 1 : 0; };
    // Static meshes go through the lit queue; a mesh drawn outside the world
    // pass (not deferred) is drawn at once.
    model_seams().queue_lit_mesh = [](kvMesh* mesh, const kvMatrix& view, const kvMatrix& model, int pass, bool defer) {
        kvShaderManager& m = kvShaderManager::Instance();
        m.Queue(mesh, view, model, pass != 0);
        if (!defer) m.RenderQueue(true);
    };
    model_seams().mirroring_models = [] { return kvShaderManager::Instance().IsReflectionPass(); };
    model_seams().shader_manager_program = [] { return kvShaderManager::Instance().LitEffect(); };
    SceneSeams& s = scene_seams();
    s.own_view = own_view;
    s.player_craft_in_range = [] {
        const view_state& v = views();
        return v.watched_object != nullptr || v.camera_external;
    };
}
