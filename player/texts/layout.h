// The 640 x 480 layout of the strip and the portrait panel scaled to the
// screen: x by its width, y and sizes along y by its height.
#pragma once
#include "engine/gfx/gfx.h"
#include "world/fixed_point.h"

inline int sx(int x) { return g_gfx ? fmul_div(float(x), float(g_gfx->width), 640.0f) : x; }
inline int sy(int y) { return g_gfx ? fmul_div(float(y), float(g_gfx->height), 480.0f) : y; }
