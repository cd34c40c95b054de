#include "motion/surfaces/surfaces_seams.h"

#include "shell/seam_table.h"

namespace {
void no_trigger(dynamic*, int) {}
void no_shut_down(dynamic*) {}
}  // namespace

#define SURFACES_SEAMS(X) \
    X(seam_water_landing_trigger, no_trigger) \
    X(seam_craft_shut_down, no_shut_down)

SEAM_TABLE(SURFACES_SEAMS, surfaces_seams_reset, surfaces_seams_missing)
