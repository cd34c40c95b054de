// The carrier and its craft as groups of units, the way LOGISTIX and
// TACTICAL list them: 0 the carrier's four decks, 1 interceptors (FC),
// 2 shuttles (SC), 3 ATVs (OC), 4 the transporter (TP), 5 drones (DR); the
// shared selection, each unit's range of component indexes, its class,
// system records, state tests, labels and codes.
#pragma once
#include <cstdint>

class AssetClass;
struct system_record;

enum craft_group : int { kGroupCarrier = 0, kGroupFc = 1, kGroupSc = 2, kGroupOc = 3, kGroupTp = 4, kGroupDrone = 5 };

// The current selection, shared by LOGISTIX, TACTICAL and TRADCOM.
extern int32_t selected_group;
extern int32_t selected_unit;  // -1 none

struct component_range {
    int first, last;
};
// Groups 0-3; (0, 0) for the carrier's units 4-15 and for other groups.
component_range unit_component_range(int group, int unit);

void logistix_select_player_craft();
int ship_bay_count(int group);
const AssetClass* logistix_unit_class(int group, int unit);
system_record* logistix_unit_system(int group, int unit, int part);
int logistix_unit_part_row(int group, int unit, int part);
bool logistix_unit_destroyed(int group, int unit);
bool logistix_unit_deployed(int group, int unit);
bool logistix_unit_aboard(int group, int unit);
bool logistix_unit_alive(int group, int unit);
bool logistix_unit_serviceable(int group, int unit);
const char* logistix_unit_label(int group, int unit);
const char* logistix_unit_code(int group, int unit);
const char* logistix_location_name(int code);

// Tests: the selection back to its start.
void craft_units_reset();
