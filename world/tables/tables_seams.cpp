/*
 * Expands one list of function pointers and their defaults several times: to define them, to reset
 * them, to count them and to name those not yet replaced. A new entry in the list is therefore
 * covered everywhere at once.
 */
#include "world/tables/tables_seams.h"

namespace {

// The defaults are named functions because tables_seams_missing recognises them by address.
int no_crew_skill() { return -1; }
void no_service(int16_t, int16_t) {}
int16_t no_location_id(const LOCATION*) { return -1; }
market* no_market() { return nullptr; }
int unknown_name(const char*) { return -1; }

}  // namespace

// Every function with its default, once: the definitions and the list of
// functions still at their defaults come from this table.
#define TABLES_SEAMS(X)                          \
    X(repair_crew_skill, no_crew_skill)          \
    X(service_system, no_service)                \
    X(location_id, no_location_id)               \
    X(game_minutes, nullptr)                     \
    X(game_date_to_minutes, nullptr)             \
    X(current_market, no_market)                 \
    X(location_name_index, unknown_name)         \
    X(system_name_index, unknown_name)

namespace tables_seams {
// The type comes from the declaration in the header, so a function has to be declared there before
// it is listed.
#define DEFINE_SEAM(name, fallback) decltype(name) name = fallback;
TABLES_SEAMS(DEFINE_SEAM)
#undef DEFINE_SEAM
}  // namespace tables_seams

void tables_seams_reset() {
#define RESET_SEAM(name, fallback) tables_seams::name = fallback;
    TABLES_SEAMS(RESET_SEAM)
#undef RESET_SEAM
}

const char* const* tables_seams_missing(int* count) {
#define COUNT_SEAM(name, fallback) +1
    // The size expands to 0 +1 +1 and so on, 8 for this list. The array is static, so each call
    // overwrites the names returned by the one before.
    static const char* names[0 TABLES_SEAMS(COUNT_SEAM)];
#undef COUNT_SEAM
    int n = 0;
#define MISSING_SEAM(name, fallback) \
    if (tables_seams::name == fallback) names[n++] = #name;
    TABLES_SEAMS(MISSING_SEAM)
#undef MISSING_SEAM
    *count = n;
    return names;
}
