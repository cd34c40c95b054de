/*
 * Loads, swaps and draws the carrier's cockpit model, with everything kept in the shared cockpit
 * state. cockpit_select turns the carrier's model name into a definition index, a model file and a
 * set of display textures, and returns early while that file is already loaded. cockpit_draw_model
 * works from that state and draws nothing until a selection has succeeded, though it moves the
 * shake on at every call. Wherever the textures are freed the model goes with them, because its
 * meshes were given the texture ids.
 */
#include "display/cockpit/cockpit_model.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <numbers>

#include "display/cockpit/cockpit_defs.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/math/frame_matrix.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "platform/clock.h"
#include "world/player_ship.h"

// Indexed by cockpit_display, so the order must follow that enum: fit_displays replaces name i
// with display_textures[i].
const char* const kCockpitDisplayTextures[kCockpitDisplays] = {"TEXTURE_RMFD.TGA", "TEXTURE_LMFD.TGA",
                                                                "TEXTURE_STATUS2.TGA", "TEXTURE_STATUS1.TGA",
                                                                "TEXTURE_STATUS3.TGA"};
cockpit_state cockpit;

namespace {

// The shake keeps 0.9 of its amplitude each 60th of a second: 66 draws at
// 60 frames a second, and as long on a machine that draws fewer, where a
// decay per draw kept the cockpit shaking for ten seconds and more.
constexpr float kShakeDecay = 0.9f;
constexpr float kShakeDecayMs = 1000.0f / 60.0f;
constexpr float kShakeFloor = 0.001f;

// The shader manager's list goes first, so that it holds no id that is about to be freed. Setting
// each id to -1 is what makes cockpit_select create the textures again.
void free_display_textures() {
    kvShaderManager::Instance().screen_textures.clear();
    for (int& id : cockpit.display_textures) {
        // Without a device the ids are only forgotten.
        if (id >= 0 && g_gfx) g_gfx->FreeTexture(id);
        id = -1;
    }
    // New textures start without a page, so each page has to be drawn again whatever its last
    // values were.
    for (bool& shown : cockpit.page_shown) shown = false;
}

// The null pointer makes cockpit_draw_model skip the model and cockpit_select load one. Calling
// this with no model is harmless.
void delete_model() {
    delete cockpit.model;
    cockpit.model = nullptr;
}

// The root, its children and their children: never culled, and their
// screen textures replaced by the display textures.
void fit_displays(kvModel* node, int depth) {
    // A node without a mesh is passed over, but its children are still visited.
    if (kvMesh* mesh = node->GetMesh()) {
        mesh->flags |= kMeshNoCull;
        for (int i = 0; i < kCockpitDisplays; ++i) mesh->ReplaceTexture(kCockpitDisplayTextures[i], cockpit.display_textures[i]);
    }
    // The root is depth 0, so nodes at depth 2 are fitted and the walk goes no deeper.
    if (depth == 2) return;
    for (int c = 0; c < node->GetChildCount(); ++c)
        if (kvModel* child = node->GetChild(c)) fit_displays(child, depth + 1);
}

// The match is exact, and cockpit_name_for gives lower case, so a definition name with a capital
// letter is never found.
int find_definition(const std::string& name) {
    const auto& defs = cockpit_definitions();
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string cockpit_name_for(const char* carrier_model) {
    std::string name = carrier_model ? carrier_model : "";
    // "SHIP.3D" becomes "SHIP" here and "ship" below, which gives "ship_cockpit.3d". A name of
    // three characters or fewer becomes empty.
    name.resize(name.size() > 3 ? name.size() - 3 : 0);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void cockpit_select() {
    cockpit_load_definitions();
    const DisplaySeams& s = display_seams();
    const std::string name = cockpit_name_for(s.carrier_model_name ? s.carrier_model_name() : "");
    const std::string file = name + "_cockpit.3d";
    // The usual way out, since hud_draw calls this every frame. It needs a model as well as the
    // name, because cockpit_release leaves model_file set.
    if (cockpit.model && file == cockpit.model_file) return;
    cockpit.definition = find_definition(name);
    if (cockpit.definition < 0) {
        // No cockpit for this carrier: the model goes with the definition, so
        // the HUD falls back to its flat layout rather than draw another
        // carrier's cockpit at no eye.
        free_display_textures();
        delete_model();
        cockpit.model_file.clear();
        return;
    }
    // Another carrier's cockpit is still loaded. It is freed before the new one is made, so the
    // two never exist side by side.
    if (cockpit.model && cockpit.model_file != file) {
        free_display_textures();
        delete_model();
    }
    if (!cockpit.model) {
        cockpit.model = new kvModel(file.c_str(), nullptr, false);
        // A file that yields no mesh counts as not loaded. The model stays null, so the next call
        // tries again and hud_draw falls back to the alternate layout.
        if (!cockpit.model->GetMesh()) {
            delete_model();
            return;
        }
        cockpit.model->GetMesh()->flags |= kMeshNoCull;
        cockpit.model_file = file;
    }
    // The first id stands for all five, which are created and freed as a set.
    if (cockpit.display_textures[0] == -1 && g_gfx)
        for (int& id : cockpit.display_textures)
            id = g_gfx->CreateTexture(kCockpitDisplaySize, kCockpitDisplaySize, "dummy tex for cockpit", 0, 0x800);
    // The pages show as in space on a bright planet's day too.
    kvShaderManager::Instance().screen_textures.assign(std::begin(cockpit.display_textures),
                                                       std::end(cockpit.display_textures));
    // Must come after the textures exist, because the meshes are handed their ids.
    fit_displays(cockpit.model, 0);
}

void cockpit_release() {
    free_display_textures();
    delete_model();
}

// A new hit replaces the amplitude and does not add to it. The phase runs on, so the swing does
// not start over.
void cockpit_shake(float amplitude) {
    cockpit.shake_on = true;
    cockpit.shake_amplitude = amplitude;
}

void cockpit_reset() {
    // Must come before the state is overwritten, or the model pointer and texture ids would be
    // lost without being freed.
    cockpit_release();
    cockpit = cockpit_state{};
    cockpit_definitions_reset();
}

void cockpit_draw_model() {
    const uint32_t now = platform::now_ms();
    // The first draw counts as one 60th of a second.
    const float elapsed_ms = cockpit.shake_last_ms != 0 ? float(now - cockpit.shake_last_ms) : kShakeDecayMs;
    // Six pi radians a second is three swings a second: 100 ms adds 0.6 pi.
    if (cockpit.shake_last_ms != 0) cockpit.shake_phase += elapsed_ms / 1000.0f * std::numbers::pi_v<float> * 6.0f;
    cockpit.shake_last_ms = now;

    const player_ship* craft = player_craft;
    const bool on_foot = craft && craft->is_on_foot;
    if (!on_foot && cockpit.model && cockpit.definition >= 0 && g_gfx) {
        const view_state& v = views();
        const cockpit_def& def = cockpit_definitions()[size_t(cockpit.definition)];
        // The three pushes are matched by pops in reverse order at the end of this block, so no
        // return may be added between them.
        g_gfx->PushMWM();
        g_gfx->PushWVM();
        g_gfx->PushPM();
        g_gfx->IdentityMWM();
        g_gfx->IdentityWVM();
        g_gfx->IdentityPM();

        kvMatrix view;
        // The forward eye also serves every direction without a case below.
        kvVector eye = def.eye[kEyeForward];
        switch (view_direction_of(v.view_slot)) {
            case kLookRear: view.RotateY(180.0f), eye = def.eye[kEyeRear]; break;
            case kLookLeft: view.RotateY(90.0f), eye = def.eye[kEyeLeft]; break;
            case kLookRight: view.RotateY(-90.0f), eye = def.eye[kEyeRight]; break;
            case kLookUp: view.RotateX(90.0f), eye = def.eye[kEyeUp]; break;
            case kLookDown: view.RotateX(-65.0f), eye = def.eye[kEyeDown]; break;
            default: break;
        }
        view.SetTranslation(eye);
        kvMatrix world;
        // Mirrors the model in x, which also reverses the winding of its triangles.
        world.SetScale(kvVector(-1.0f, 1.0f, 1.0f));
        if (cockpit.shake_on) {
            const float a = cockpit.shake_amplitude, p = cockpit.shake_phase;
            // With amplitude 1 and phase 0 the offset is x 0.2, y 0. Half a swing later it is x
            // -0.1, y 0, so the second cosine makes the path lopsided.
            world.SetTranslation(kvVector(a * (0.15f * std::cos(p) + 0.05f * std::cos(2.0f * p)),
                                          0.15f * a * std::sin(p), 0.0f));
        }
        g_gfx->SetMWM(world);
        g_gfx->SetWVM(view);
        g_gfx->SetState(GfxState_ZEnable, 1);
        g_gfx->SetState(GfxState_ZWriteEnable, 1);
        g_gfx->SetState(GfxState_ZFunc, 2);
        g_gfx->PushState(GfxState_CullMode, 1);
        g_gfx->FlushStates();

        static GfxViewport port;  // kept for the whole run
        // Filled in afresh at each draw, so a changed screen size or field of view takes effect at
        // once.
        port.x = port.y = 0;
        port.width = g_gfx->width;
        port.height = g_gfx->height;
        port.fov = v.view_fov;
        port.znear = 0.1f;
        port.zfar = 2000.0f;
        g_gfx->SetViewport(0, port);
        g_gfx->SelectViewport(0);
        g_gfx->Clear(2 | 4);

        // The sun's direction in cockpit space, and the cockpit's own light.
        kvSunLight& sun = kvSunLight::Instance();
        // The sun is one shared object. It is copied whole and put back after the queue is
        // rendered, so that the cockpit's light does not reach the world.
        const kvSunLight saved = sun;
        kvMatrix placed, to_cockpit;
        g2d_placement_matrix(placed, v.view_placement);
        // Only the rotation may act on a direction; the position would bend it.
        placed.ClearTranslation();
        to_cockpit.Inverse(placed);
        kvVector direction = to_cockpit.Transform(kvVector(sun.x, sun.y, sun.z));
        direction.w = 0.0f;
        sun.SetDirection(direction);
        sun.ambient[0] = sun.ambient[1] = sun.ambient[2] = 0.5f;
        sun.SetColour(0.98f, 0.99f, 0.98f);
        cockpit.model->Draw(true, true, 2.0f, 1, true);
        kvShaderManager::Instance().RenderQueue(false);
        sun = saved;

        g_gfx->PopState(GfxState_CullMode);
        g_gfx->PopPM();
        g_gfx->PopWVM();
        g_gfx->PopMWM();
    }
    // Outside the drawing block, so the shake also fades while the player is on foot. A draw after
    // two 60ths of a second multiplies by 0.9 squared, 0.81.
    if (cockpit.shake_amplitude > 0.0f) {
        cockpit.shake_amplitude *= std::pow(kShakeDecay, elapsed_ms / kShakeDecayMs);
        // Multiplying alone would leave a tiny shake for a long time, so below the floor it is
        // ended.
        if (cockpit.shake_amplitude < kShakeFloor) {
            cockpit.shake_amplitude = 0.0f;
            cockpit.shake_on = false;
        }
    }
}
