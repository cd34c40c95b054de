/*
 * Gives each function pointer its starting value: mostly stand-by functions that answer -1, null
 * or nothing, but a null pointer for the two time functions, which therefore must be tested before
 * a call.
 */
#include "world/tables_seams.h"

namespace tables_seams {

int (*repair_crew_skill)() = [] { return -1; };
void (*service_system)(int16_t, int16_t) = [](int16_t, int16_t) {};
int16_t (*location_id)(const LOCATION*) = [](const LOCATION*) -> int16_t { return -1; };
int32_t (*game_minutes)() = nullptr;
int32_t (*game_date_to_minutes)(int, int, int, int, int) = nullptr;
market* (*current_market)() = [] { return static_cast<market*>(nullptr); };
int (*location_name_index)(const char*) = [](const char*) { return -1; };
int (*system_name_index)(const char*) = [](const char*) { return -1; };

}  // namespace tables_seams
