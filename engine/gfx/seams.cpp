/*
 * Holds the call slots that other subsystems fill, and reports by name which are still empty.
 */
#include "engine/gfx/seams.h"

GfxModelLoadFn g_gfx_model_load = nullptr;
GfxModelFreeFn g_gfx_model_free = nullptr;
GfxD3DSeams g_gfx_d3d_seams;

const char* const* gfx_seams_missing(int* count) {
    // Two model steps plus nine device entries give 11 slots; the array is static, so the next
    // call overwrites the names.
    static const char* names[2 + sizeof(GfxD3DSeams) / sizeof(void*)];
    int n = 0;
    if (!g_gfx_model_load) names[n++] = "g_gfx_model_load";
    if (!g_gfx_model_free) names[n++] = "g_gfx_model_free";
#define SEAM(name) \
    if (!g_gfx_d3d_seams.name) names[n++] = #name;
    SEAM(shader_manager_created)
    SEAM(shader_manager_lost)
    SEAM(shader_manager_reset)
    SEAM(terrain_release)
    SEAM(terrain_create)
    SEAM(cockpit_release)
    SEAM(particles_release)
    SEAM(blit_effect)
    SEAM(hdr_active)
#undef SEAM
    *count = n;
    return names;
}
