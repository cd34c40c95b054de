/*
 * Turns names of races, castes and careers into their table indexes and decides which regions
 * count as space and which careers may start there.
 */
#include "frontend/pilot_tables.h"

#include <cstring>
#include <strings.h>

namespace {

template <typename Name>
int code_of(int count, Name name_at, const char* name) {
    // Unused rows have empty names, so empty input is turned away here and blank rows are skipped
    // below.
    if (!name || !*name) return -1;
    for (int i = 0; i < count; ++i)
        if (*name_at(i) && strcasecmp(name_at(i), name) == 0) return i;
    return -1;
}

}  // namespace

int pilot_race_code(const char* name) {
    return code_of(kPilotRaces, [](int i) { return kPilotRaceNames[i]; }, name);
}
int pilot_caste_code(const char* name) {
    return code_of(kPilotCastes, [](int i) { return kPilotCasteRows[i].name; }, name);
}
int pilot_career_code(const char* name) {
    return code_of(kPilotCareers, [](int i) { return kPilotCareerTitles[i]; }, name);
}

int pilot_caste_group(int code) { return code >= 0 && code < kPilotCastes ? kPilotCasteRows[code].group : -1; }

bool region_in_space(const char* region) {
    const size_t n = region ? std::strlen(region) : 0;
    // The test needs a last character, so null and empty names count as planets.
    return n > 0 && (region[n - 1] == 'Z' || region[n - 1] == 'z');
}

bool career_region_allowed(int career, bool space) {
    switch (career) {
    case 0: case 9: return space;
    case 2: return true;
    case 1: case 3: case 4: case 5: case 6: case 7: case 8: return !space;
    default: return false;
    }
}
