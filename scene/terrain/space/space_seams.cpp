// The hooks start empty; their owners install them.
#include "scene/terrain/space/space_seams.h"

SpaceSeams& space_seams() {
    static SpaceSeams seams;
    return seams;
}

const char* const* space_seams_missing(int* count) {
    // Room for one name per hook and one spare. The table is static, so the next call overwrites
    // what an earlier caller holds.
    static const char* names[sizeof(SpaceSeams) / sizeof(void*) + 1];
    const SpaceSeams& seams = space_seams();
    int n = 0;
    if (!seams.star_streaks_draw) names[n++] = "star_streaks_draw";
    *count = n;
    return names;
}
