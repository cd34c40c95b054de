// The planned routes of the carrier and its craft: one record of up to eight
// waypoints per player craft slot, each a fixed point or an object, with the
// action code to carry out there. Crew put down on a planet site follow the
// record of the craft that brought them (the crew map). The tactical map and
// the order menus edit the records, the tactics fly them, the world save
// keeps them. Window thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;

inline constexpr int kWaypointEntries = 8;
inline constexpr int kWaypointRecords = 67;
inline constexpr int kWaypointCrewMapSize = 237;

// Entry kinds.
inline constexpr uint8_t kWaypointKindNone = 0, kWaypointKindPoint = 1, kWaypointKindTarget = 2;
// Action codes with a meaning of their own here; 200 marks an empty entry
// and the end of the list.
inline constexpr uint8_t kWaypointEmpty = 200, kWaypointProceed = 201, kWaypointWait = 202, kWaypointRepeat = 211;

struct waypoint_record {
    vec3d points[kWaypointEntries];
    dynamic* targets[kWaypointEntries];
    region* regions[kWaypointEntries];
    uint8_t height_applied[kWaypointEntries];
    uint8_t kind[kWaypointEntries];
    uint8_t code[kWaypointEntries];
    int8_t selected;      // the editor's entry, -1 none
    int8_t last_reached;  // -1 none; the next waypoint is the one after it
    // The game minute after which a WAIT waypoint may ask for orders again.
    int32_t ask_expiry_minute;

    // Where the object heads for waypoint i: a point at the object's own
    // height, a target's position; on a planet surface the ground under it
    // is added once per waypoint.
    vec3d position(const dynamic* object, int i);
    // The object of a target waypoint, else null.
    dynamic* target(int i) const;
    // A target waypoint's target's region, any other its stored region.
    region* region_at(int i) const;
    // The target's radius for a target waypoint with a target, else 100.
    int32_t arrival_radius(int i) const;
    void set_region(int i, region* r);
    // Moves on to the next waypoint; true when the list moved on (211 restarts it).
    bool advance();
    uint8_t next_code() const;
    // How long a craft stops at the next waypoint on a planet surface, in ms.
    int32_t next_wait_ms() const;
};

// The 67 records, indexed by craft slot.
waypoint_record* waypoint_table();
inline waypoint_record* waypoint_records() { return waypoint_table(); }
// Per crew index: the record a crew person follows, -1 none.
extern int8_t waypoint_crew_map[kWaypointCrewMapSize];

// The record an object follows: a player craft's own while its first entry
// is set, else the one of a crew person put down on a site; null otherwise.
waypoint_record* waypoint_record_of(dynamic* object);

// --- Editing by record index (a negative or unknown index is ignored) -----------
void waypoint_clear(int r);
// Clears every record and the crew map (a new game).
void waypoint_clear_all();
// Clears the record of a player craft (slots 0-48); nothing for other objects.
void waypoint_clear_own(const dynamic* object);
// A PROCEED entry after the selection; its index, or -1 when the record is full.
int waypoint_insert(int r);
void waypoint_delete(int r);
void waypoint_select_step(int r, bool forward);
void waypoint_set_selected(int r, int i);
int waypoint_selected(int r);
// Entries before the first empty one; -1 for a bad index.
int waypoint_count(int r);
int waypoint_selected_code(int r);
// code[i] of the record of the object's craft slot; 0 when it has none.
int waypoint_code_of(const dynamic* object, int i);
// The selected entry's code moves along its owner's code list.
void waypoint_cycle_code(int r, bool forward);
void waypoint_set_target(region* where, int r, dynamic* object);
void waypoint_set_point(region* where, int r, double x, double y);
// Display texts: code[i], and the selected entry's code ("" when none).
const char* waypoint_code_text(int r, int i);
const char* waypoint_label(int r);

// The codes the editor offers the owner, 0-terminated; null for 65 and 66.
const uint8_t* waypoint_code_list(int r);
bool waypoint_code_needs_target(int code);
// A removed object's waypoints become points at its last position.
void waypoint_forget_object(const dynamic* object);
// Rebuilds the code lists from the carrier's asset class (every restart).
void waypoint_build_code_lists();
