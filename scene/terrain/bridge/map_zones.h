// The current planet's map zones (MZONE cells) with the site boxes of their
// scenes, for the surface map: in planet metres, u from the planet's west
// edge (world y + half the width) and v from its north edge (half the width
// - world x), as the terrain lays its grid.
#pragma once
#include <vector>

struct map_box {
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
struct map_zone {
    map_box cell;
    std::vector<map_box> sites;  // one for each scene with a site
};

// False (out left empty) without a current planet; *half is half its width.
bool pte_map_zones(std::vector<map_zone>* out, double* half);
