/*
 * Loads crater profiles into numbered slots, appends crater records to planets and picks the
 * records that matter near the viewer. Adding a crater only stores it and requests a rebuild;
 * pte2SelectCraters must run afterwards for it to enter the active list, which holds pointers into
 * the current planet's records.
 */
#include "scene/terrain/craters.h"

#include <cmath>
#include <string>

#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_files.h"
#include "scene/terrain/pte_state.h"

void pte2LoadCraterProfile(const char* name, int slot) {
    if (slot < 0 || slot >= kMaxCraterSlots) return;
    const std::string file = std::string(name) + ".pcr";
    if (!pte2ReadInto(file.c_str(), pte_state.crater_slots[slot].data, kCraterProfileBytes))
        pte2MissingFile(file.c_str());
}

void pte2LoadCraterProfiles() {
    for (int i = 0; i < pte_state.crater_slot_count; ++i) pte2LoadCraterProfile(pte_state.crater_slots[i].name, i);
}

crater_record* pte2AddCraterRecord(planet_def* planet, double x, double z, int radius) {
    if (!planet) return nullptr;
    // One above the last record's id, so ids stay distinct as long as records are appended in
    // ascending order.
    const int id = planet->craters.empty() ? 0 : planet->craters.back().id + 1;
    crater_record& c = planet->craters.emplace_back();
    c.id = id;
    c.x = x;
    c.z = z;
    c.cell_x = static_cast<int>(std::trunc(x)) / kCellUnits;
    c.cell_z = static_cast<int>(std::trunc(z)) / kCellUnits;
    c.radius = radius;
    pte_state.rebuild_request = 1;
    return &c;
}

void pte2AddCrater(const char* planet_name, double x, double z, int radius) {
    // By exact name: a lookup by containment would give a crater on "ARC" to "ARCTURUS".
    pte2AddCraterRecord(pte2FindPlanetDefNamed(planet_name), x, z, radius);
}

void pte2SelectCraters() {
    pte_state_t& s = pte_state;
    s.active_crater_count = 0;
    if (!s.current_planet) return;
    for (crater_record& c : s.current_planet->craters) {
        // The radius is counted in cells, since it is applied to differences of cell numbers.
        const float r = static_cast<float>(c.radius);
        c.low_x = static_cast<float>(c.cell_x - s.world_cell_x) - r;
        c.low_z = static_cast<float>(c.cell_z - s.world_cell_z) - r;
        c.high_x = static_cast<float>(c.cell_x - s.world_cell_x) + r;
        c.high_z = static_cast<float>(c.cell_z - s.world_cell_z) + r;
        // The comparisons are strict: a crater 150 cells away counts with radius 30 (low edge 120)
        // but not with radius 22 (low edge 128).
        const bool near = c.low_x < 128 && c.high_x > -128 && c.low_z < 128 && c.high_z > -128;
        // Once the list is full, later craters in record order are left out.
        if (near && s.active_crater_count < kMaxActiveCraters) s.active_craters[s.active_crater_count++] = &c;
    }
}
