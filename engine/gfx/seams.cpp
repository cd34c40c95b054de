#include "engine/gfx/seams.h"

GfxModelLoadFn g_gfx_model_load = nullptr;
GfxModelFreeFn g_gfx_model_free = nullptr;
GfxD3DSeams g_gfx_d3d_seams;
