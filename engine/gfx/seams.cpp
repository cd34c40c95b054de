#include "engine/gfx/seams.h"

GfxModelLoadFn g_gfx_model_load = nullptr;
GfxModelFreeFn g_gfx_model_free = nullptr;
