// Calls from the graphics device into the model subsystem, which builds on
// this one: the models subsystem installs them at start-up. Until then the
// model preloader lists and orders the model files but loads none of them.
#pragma once

class kvModel;

// Loads one model file directly (never through the preloader). directory ends
// in a path separator; file is the name as the directory listing gives it.
// May return null for a file that cannot be loaded.
using GfxModelLoadFn = kvModel* (*)(const char* directory, const char* file);
// Destroys a model that the load step returned.
using GfxModelFreeFn = void (*)(kvModel* model);

extern GfxModelLoadFn g_gfx_model_load;
extern GfxModelFreeFn g_gfx_model_free;

// Calls from the hardware device into subsystems built later, installed by
// them at start-up; unset, the device carries on without that step.
class ShaderProgram;
struct GfxD3DSeams {
    // Shader manager: device created, device objects about to go, restored.
    void (*shader_manager_created)() = nullptr;
    void (*shader_manager_lost)() = nullptr;
    void (*shader_manager_reset)() = nullptr;
    // Terrain engine device buffers, cockpit render textures, particle buffers.
    void (*terrain_release)() = nullptr;
    void (*terrain_create)() = nullptr;
    void (*cockpit_release)() = nullptr;
    void (*particles_release)() = nullptr;
    // The shader manager's 2D program (techniques "Blit", "AlphaBlit", "Rect");
    // until one is installed the device uses its own copy.
    ShaderProgram* (*blit_effect)() = nullptr;
    // True while high-dynamic-range lighting runs (its scene target carries
    // the anti-aliasing, so the back buffer is single-sampled); unset: off.
    bool (*hdr_active)() = nullptr;
};
extern GfxD3DSeams g_gfx_d3d_seams;

// Names of the calls still unset (the model steps, then the hardware
// device's entries), in declaration order.
const char* const* gfx_seams_missing(int* count);
