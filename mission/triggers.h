// What happens in the world reaches the scripts here: each report runs the
// matching triggers of the objects of every loaded region (regions in load
// order, objects in list order, triggers in script order), and the latch
// words remember it per global id.
#pragma once
#include <cstdint>

struct dynamic;
struct region;

// Trigger kinds.
enum : uint8_t {
    kTriggerStart = 20,
    kTriggerSignal = 21,
    kTriggerAttacked = 22,
    kTriggerDamageBand = 23,
    kTriggerReached = 24,
    kTriggerRegionEvent = 25,
    kTriggerDestroyed = 26,
    kTriggerCollected = 27,
    kTriggerDisabled = 28,
    kTriggerDetectArmed = 29,
    kTriggerDetectSpent = 30,
    kTriggerSearchArmed = 31,
    kTriggerSearchSpent = 32,
    kTriggerArrive = 33,
    kTriggerDepart = 34,
    kTriggerRegionClear = 36,
    kTriggerInit = 37,
    kTriggerDocked = 99,
    kTriggerWaterLanding = 100,
};

// The reports that only scripts hear walk the objects that carry script
// code (indexed per region); off, they walk every object (the counterpart
// of the equality tests).
extern bool script_index_enabled;

void script_fire_start(dynamic* obj);
void script_fire_init(dynamic* obj);
void script_fire_arrive(dynamic* obj);
bool script_has_arrived(dynamic* obj);
void script_fire_depart(dynamic* obj);
void script_fire_destroyed(dynamic* obj, dynamic* killer);
void script_fire_collected(dynamic* obj, dynamic* collector);
void script_fire_disabled(dynamic* obj);
void script_fire_attacked(dynamic* obj);
void script_fire_damage_band(dynamic* obj, int old_level, int new_level);
void script_fire_reached(dynamic* obj, int32_t id, int key);
void script_fire_docked(dynamic* obj, int key);
void script_fire_water_landing(dynamic* obj, int key);
void script_fire_region_event(dynamic* obj, int key);
void script_fire_timed();
void script_signal(int n);
void script_detect_contacts(dynamic* obj);
void script_rearm_detect(dynamic* obj, int32_t offset);
bool script_region_free_of_hostiles(region* r, dynamic* obj);
