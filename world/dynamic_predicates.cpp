// Category and state predicates of an object, read through its class record.
#include "world/class_db.h"
#include "world/dynamic.h"

// Answers yes-or-no questions about an object from its class record, flags and state;
// start_listing is the one method that changes anything. Several predicates read class_record
// without a null test, so init_head must have run first.
bool dynamic::is_guided_weapon() const {
    const int16_t c = class_record->category;
    return (class_record->flags & 0x4000) && c != 10 && c != 29 && c != 30 && c != 38 && c != 39 && c != 40;
}

bool dynamic::is_naval() const {
    const int16_t c = class_record->category;
    return c == 17 || c == 32 || c == 33 || (c == 24 && !(class_record->flags & 0x8));
}

void dynamic::start_listing() {
    // An object already in one of these states keeps its timer, so repeated calls do not set it
    // back to 8000.
    if (movement_state == 9 || movement_state == 10 || movement_state == 11) return;
    movement_state = 9;
    sink_timer = 8000;
}

bool dynamic::is_avoiding() const { return movement_state == 13 || movement_state == 14 || movement_state == 15; }

bool dynamic::is_djp() const { return class_index == portal_class; }

bool dynamic::is_supply_platform() const { return class_index == supply_platform_class; }

bool dynamic::is_idle_mine() const {
    return (flags & 0x60000000u) && class_record->category == 10 && class_record->turret_count == 0;
}

bool dynamic::is_special_ready() const {
    return (class_record->flags & 0x10000) && status == kStatusActive && respawn_timer == 0;
}
