#include "motion/seams.h"

namespace {
terrain_height_result no_terrain(double, double) { return {}; }
void no_script_flag(dynamic*, uint32_t) {}
void no_engine(dynamic*) {}
}  // namespace

terrain_height_result (*seam_terrain_height)(double x, double y) = no_terrain;
void (*seam_script_flag_clear)(dynamic* d, uint32_t flag) = no_script_flag;
void (*seam_engine_start)(dynamic* d) = no_engine;

void motion_seams_reset() {
    seam_terrain_height = no_terrain;
    seam_script_flag_clear = no_script_flag;
    seam_engine_start = no_engine;
}
