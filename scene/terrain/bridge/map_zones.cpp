/*
 * Turns the current planet's zone columns and rows and its scene positions into boxes in planet
 * metres.
 */
#include "scene/terrain/bridge/map_zones.h"

#include "scene/terrain/pte_state.h"

bool pte_map_zones(std::vector<map_zone>* out, double* half) {
    out->clear();
    const planet_def* planet = pte_state.current_planet;
    // *half stays unwritten here, so test the result before using it.
    if (!planet) return false;
    *half = planet->size * double(kMzoneUnits) * 0.5;
    for (const mzone_record& m : planet->mzones) {
        map_zone& z = out->emplace_back();
        z.cell = {double(m.column) * kMzoneUnits, double(m.row) * kMzoneUnits, double(m.column + 1) * kMzoneUnits,
                  double(m.row + 1) * kMzoneUnits};
        // A scene without a template adds no box, so sites can be shorter than scenes.
        for (const scene_record& s : m.scenes)
            if (const scene_template* t = s.templ)
                z.sites.push_back({s.x + t->x_min, s.z + t->z_min, s.x + t->x_max, s.z + t->z_max});
    }
    return true;
}
