// The state of one repairable system of the player's carrier or craft:
// damage that wears out its parts, repair scheduling and progress, and the
// status texts and colours of the screens.
#pragma once
#include <cstdint>

class LOCATION;

enum system_status : int16_t {
    kSystemNone = 0,
    kSystemOperational = 1,
    kSystemDamaged = 2,
    kSystemDestroyed = 3,
    kSystemUnderRepair = 4,
    kSystemSuspended = 5,
};

struct system_record {
    uint32_t assigned_minute;  // game minute its engineers last changed
    int16_t status;
    int8_t integrity;
    int8_t repair_start;
    int8_t repair_target;
    int8_t lerp_start;
    int16_t repair_left;
    int16_t repair_total;
    int16_t service_kind;
    int16_t component;
    int16_t systems_row;
    LOCATION* compartment;
    int16_t compartment_id;
    const int16_t* scale;
    uint8_t restart_service;
    uint8_t worn_parts[20];
    uint8_t reserved;

    void init(int16_t component_index, int16_t row);
    void reset();
    void damage(int amount);
    void start_repair(int parts_in_hand, int parts_missing);
    void add_repair_time(int ticks);
    // One repair tick; 1 when nothing remains to do.
    int tick_repair();
    void update_status();
    int16_t repair_ticks() const { return repair_left; }
    int repair_percent() const;
    const char* status_text() const;
    const char* schedule_text() const;
    uint32_t status_colour() const;
    void set_scale(const int16_t* value) { scale = value; }
    int effective_value() const;
};

void object_ref_set(system_record& record, LOCATION* compartment);
void object_ref_clear(system_record& record);

// A small record whose first field holds a 32-bit value (a person's duty).
struct int_holder {
    int32_t value;
};
inline void int_holder_set(int_holder& record, int32_t value) { record.value = value; }
