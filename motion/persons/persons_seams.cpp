/*
 * Gives each hook a harmless default, so the physics can call it before its owner installs the
 * real one; a single table pairs hooks with defaults for both the reset and the list of missing
 * ones.
 */
#include "motion/persons/persons_seams.h"

#include "shell/seam_table.h"

namespace {
int nothing_equipped(dynamic*, int, int) { return -1; }
void no_gait(dynamic*, int) {}
void no_explosion(dynamic*, dynamic*, int, const char*) {}
int commander() { return 0; }
int no_crew(const dynamic*) { return -1; }
void no_health(dynamic*, int) {}
}  // namespace

#define PERSONS_SEAMS(X) \
    X(seam_equip_item, nothing_equipped) \
    X(seam_person_set_gait, no_gait) \
    X(seam_person_explode, no_explosion) \
    X(seam_commander_career, commander) \
    X(seam_person_crew_health, no_crew) \
    X(seam_person_crew_health_set, no_health)

SEAM_TABLE(PERSONS_SEAMS, persons_seams_reset, persons_seams_missing)
