// What the star field needs of the effects built after it: the effects
// manager draws the dust points as speed streaks. Installed by the effects
// at start-up; unset, the dust moves but nothing draws it.
#pragma once

class kvVector;

struct SpaceSeams {
    // Streaks of count points (camera-relative, under the current world-view
    // matrix) along the camera's velocity per second.
    void (*star_streaks_draw)(const kvVector& velocity, const kvVector* points, int count) = nullptr;
};

SpaceSeams& space_seams();
// Names of the hooks still empty, in declaration order.
const char* const* space_seams_missing(int* count);
