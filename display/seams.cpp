// The hooks start empty; their owners install them.
#include "display/seams.h"

DisplaySeams& display_seams() {
    static DisplaySeams seams;
    return seams;
}

const char* const* display_seams_missing(int* count) {
    static const char* names[sizeof(DisplaySeams) / sizeof(void*) + 1];
    [[maybe_unused]] const DisplaySeams& seams = display_seams();
    int n = 0;
#define SEAM(name) \
    if (!seams.name) names[n++] = #name;
    SEAM(scan_percent)
    SEAM(accepts_orders)
    SEAM(loadout_item)
    SEAM(loadout_set)
    SEAM(cargo_count)
    SEAM(cargo_add)
    SEAM(has_weapon_pods)
    SEAM(is_carrier_hardpoint_slot)
    SEAM(is_special_weapon_slot)
    SEAM(item_class_index)
    SEAM(weapon_name)
    SEAM(object_label)
    SEAM(race_code)
    SEAM(caste_code)
    SEAM(loadout_empty)
#undef SEAM
    *count = n;
    return names;
}
