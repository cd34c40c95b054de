// The six static tables of cockpit zones: the tactical map (view 32) and one
// per kind of player station. Each ends with a row of kind 3 (and id 0, which
// is how the HUD drawing reads the end). The alternate HUD layout moves a few
// rows of the current table while it draws, so the tables are writable.
#pragma once
#include "display/seams.h"

enum zone_table_id : int {
    kZonesTactical = 0,
    kZonesCarrier = 1,
    kZonesFighter = 2,
    kZonesShuttle = 3,
    kZonesVehicle = 4,
    kZonesKind19 = 5,
    kZoneTableCount = 6,
};

inline constexpr int kZoneKindEnd = 3;

cockpit_zone* zone_table(zone_table_id which);
// Rows including the end row.
int zone_table_rows(zone_table_id which);
// Replaces every tool-tip key of the tables by its language text, once a run
// (after the language table is loaded); a key without a text stays as it is.
void hot_zones_translate();
void hot_zone_translate_table(cockpit_zone* rows);
// Every table back to its start values: keys untranslated, rows where the
// tables put them (tests; the translation guard is reset with them).
void zone_tables_reset();
