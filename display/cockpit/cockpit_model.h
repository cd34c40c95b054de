// The 3D cockpit of the player's carrier: the model named after the
// carrier's model ("<name>_cockpit.3d") with the definition of the same name,
// the five live display textures that replace the model's screen textures,
// the rendering of the display pages into them each frame, and the model
// drawn at the eye of the current view with its shake.
#pragma once
#include <cstdint>
#include <string>

class kvModel;
struct placement;
struct region;

// Display textures by index, and the model texture each replaces.
enum cockpit_display : int {
    kDisplayRight,    // "TEXTURE_RMFD.TGA"
    kDisplayLeft,     // "TEXTURE_LMFD.TGA"
    kDisplayStatus2,  // "TEXTURE_STATUS2.TGA"
    kDisplayStatus1,  // "TEXTURE_STATUS1.TGA"
    kDisplayStatus3,  // "TEXTURE_STATUS3.TGA"
    kCockpitDisplays
};
extern const char* const kCockpitDisplayTextures[kCockpitDisplays];
inline constexpr int kCockpitDisplaySize = 256;

struct cockpit_state {
    kvModel* model = nullptr;
    std::string model_file;
    int definition = -1;  // index into cockpit_definitions(), -1 none
    int display_textures[kCockpitDisplays] = {-1, -1, -1, -1, -1};
    // What a status display's page was drawn from (its four lights; the
    // hyperdrive's percent): the page is drawn again only when that changes
    // (false: its texture holds no page yet).
    bool page_shown[kCockpitDisplays] = {};
    uint32_t page_values[kCockpitDisplays][4] = {};
    // The view's shake: hits and collisions switch it on with an amplitude.
    bool shake_on = true;
    float shake_amplitude = 1.0f;
    float shake_phase = 0.0f;
    uint32_t shake_last_ms = 0;  // 0: no draw yet
};
extern cockpit_state cockpit;

// The carrier's model name without its three-character extension, in lower case.
std::string cockpit_name_for(const char* carrier_model);
// Makes the cockpit of the player's carrier current; without a definition
// for it no cockpit exists.
void cockpit_select();
// Frees the display textures and the model (before a device reset and at
// shut-down); the next selection loads them again.
void cockpit_release();
// The display pages into the five textures, then the model.
void cockpit_render_displays(const placement& view, region* r);
void cockpit_draw_model();
// A hit or collision shakes the view.
void cockpit_shake(float amplitude);
// Everything back to the start (tests).
void cockpit_reset();
