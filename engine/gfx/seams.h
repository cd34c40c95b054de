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
