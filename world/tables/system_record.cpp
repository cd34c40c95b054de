/*
 * Tracks the condition of one ship system as an integrity percentage with a status, worn parts and
 * a running repair. damage lowers the integrity and wears parts at random; start_repair sets a
 * target and a time, and tick_repair moves the integrity towards that target one tick per call.
 * start_repair does not set the status itself, so the caller has to mark the record as under
 * repair. The remaining methods derive texts, colours and values from this state.
 */
#include "world/tables/system_record.h"

#include <algorithm>
#include <cstring>

#include "shell/msgtree.h"
#include "world/random.h"
#include "world/tables/systems_table.h"
#include "world/tables/tables_seams.h"

namespace {

int part_weight(int16_t item) {
    if (item >= 83 && item <= 94) return 5;
    if (item == 128 || item == 139 || item == 181 || item == 186 || item == 248) return 3;
    return 1;
}

int8_t drop(int8_t value, int amount) { return static_cast<int8_t>(std::max(0, value - amount)); }

}  // namespace

void system_record::init(int16_t component_index, int16_t row) {
    // Clearing the raw bytes requires the record to hold plain data only; a member with a
    // constructor, such as a string, would be corrupted.
    std::memset(this, 0, sizeof *this);
    component = component_index;
    systems_row = row;
    status = kSystemOperational;
    integrity = 100;
    compartment = nullptr;
    compartment_id = -1;
    scale = nullptr;
}

// Keeps the component, table row, compartment and scale that init or others have set.
void system_record::reset() {
    status = kSystemOperational;
    integrity = 100;
    repair_start = repair_target = lerp_start = 0;
    repair_left = repair_total = 0;
    service_kind = 0;
    std::memset(worn_parts, 0, sizeof worn_parts);
}

// 90 and above is operational, 15 to 89 damaged, below 15 destroyed. It overwrites a repair or
// suspended status, which is why damage does not call it during service.
void system_record::update_status() {
    status = integrity > 89 ? kSystemOperational : integrity > 14 ? kSystemDamaged : kSystemDestroyed;
}

void system_record::damage(int amount) {
    if (amount <= 0) return;
    integrity = drop(integrity, amount);
    if (status == kSystemUnderRepair || status == kSystemSuspended) {
        // The whole repair course shifts down with the integrity: at 60 with target 90, damage of
        // 20 leaves 40 with target 70. The flag makes tick_repair request service again at the
        // end.
        repair_target = drop(repair_target, amount);
        repair_start = drop(repair_start, amount);
        lerp_start = drop(lerp_start, amount);
        restart_service = 1;
    } else {
        update_status();
    }
    if (!systems_table || systems_row < 0 || systems_row >= kSystemRowCount) return;
    const system_def& def = systems_table[systems_row];

    // Each part gets tickets by weight, fewer for every time it already wore out.
    int tickets[kSystemPartSlots] = {};
    int total_weight = 0, handed_out = 0;
    for (int k = 1; k < def.part_count && k < kSystemPartSlots; ++k) {
        const int w = part_weight(def.parts[k]);
        total_weight += w;
        // A part of weight 3 that wore out once has 2 tickets left.
        tickets[k] = std::max(0, w - worn_parts[k]);
        handed_out += tickets[k];
    }
    // Without tickets there is nothing to draw, and the modulo below would divide by zero.
    if (handed_out < 1) return;
    // Damage of 30 with 10 tickets gives (300 + 140) / 150 = 2 parts. If the result is 0 but no
    // part has worn yet, one still does.
    int n = (amount * handed_out + 140) / 150;
    if (n == 0 && handed_out == total_weight) n = 1;
    n = std::min(n, handed_out);
    if (n < 1) return;
    for (int left = handed_out; n > 0; --n, --left) {
        // The drawn number walks through the tickets. With 2 for part 1 and 1 for part 2, a pick
        // of 2 passes part 1, becomes 0 and lands on part 2.
        int pick = game::rand() % left;
        for (int k = 1; k < kSystemPartSlots; ++k) {
            if (pick < tickets[k]) {
                ++worn_parts[k];
                --tickets[k];
                break;
            }
            pick -= tickets[k];
        }
    }
    if (def.parts[0] != kNoPart) worn_parts[0] = 1;
}

void system_record::start_repair(int p, int m) {
    if (p <= 0) return;
    // A repair already promised counts as done, so a further call builds on its target.
    int target = std::max<int>(repair_target, integrity);
    const int factor = systems_table && systems_row >= 0 && systems_row < kSystemRowCount
                           ? systems_table[systems_row].repair_factor
                           : 0;
    int time;
    if (m > 0) {
        const int old = target;
        // From 40 with p 2 and m 1, the target is 40 + 60 * 2 / 3 = 80. With a factor of 5 the
        // time is 40 * 5 * 60 / 100 = 120.
        target += (100 - target) * p / (p + m);
        time = (100 - old) * p / (p + m) * factor * 60 / 100;
    } else {
        time = (100 - target) * factor * 60 / 100;
        target = 100;
    }
    repair_target = static_cast<int8_t>(target);
    const int skill = tables_seams::repair_crew_skill();
    // Skill 16 takes about 99 percent of the time, skill 100 half of it.
    if (skill >= 16) time = static_cast<int>(time * ((100 - skill) * 0.005882353 + 0.5));
    repair_start = integrity;
    repair_left = static_cast<int16_t>(repair_left + (service_kind == 1 ? time : time / 2));
    repair_total = repair_left;
    lerp_start = integrity;
}

void system_record::add_repair_time(int ticks) {
    repair_left = static_cast<int16_t>(repair_left + ticks);
    repair_total = repair_left;
    // The interpolation restarts from the present integrity, as its total has changed.
    // repair_start stays, so repair_percent does not jump back.
    lerp_start = integrity;
}

int system_record::tick_repair() {
    if (repair_left == 0) {
        if (status == kSystemUnderRepair || status == kSystemSuspended) status = kSystemOperational;
        return 1;
    }
    --repair_left;
    if (repair_left > 0 && repair_target > 0 && repair_total > 0) {
        // From 40 to 80 over 120 ticks, with 90 left, gives 40 + 40 * 30 / 120 = 50.
        const int value = lerp_start + (repair_target - lerp_start) * (repair_total - repair_left) / repair_total;
        integrity = static_cast<int8_t>(std::min(value, 100));
        return 0;
    }
    integrity = repair_target;
    update_status();
    repair_start = repair_target = lerp_start = 0;
    repair_left = repair_total = 0;
    // The repair fields are cleared before this call, so a repair that it starts is not wiped.
    if (restart_service) {
        restart_service = 0;
        tables_seams::service_system(component, 0);
        return 0;
    }
    service_kind = 0;
    return 1;
}

int system_record::repair_percent() const {
    if (status != kSystemUnderRepair) return 0;
    // The condition also keeps the divisor above zero. From 40 to 80, an integrity of 50 is 25
    // percent.
    if (repair_start < repair_target) return (integrity - repair_start) * 100 / (repair_target - repair_start);
    return 100;
}

const char* system_record::status_text() const {
    // Indexed by status, so the order must follow the status values.
    static const char* const keys[] = {nullptr, "PAPI_OPERATIONAL", "PAPI_DAMAGED", "PAPI_DESTROYED",
                                       "PAPI_UNDERREPAIR", "PAPI_SUSPENDED"};
    const char* key = status >= 1 && status <= 5 ? keys[status] : "STATUSUNKNOWN";
    return msgtree_lookup(key);
}

const char* system_record::schedule_text() const {
    const char* key = status == kSystemUnderRepair ? "PAPI_SCHEDULED"
                      : status == kSystemSuspended ? "PAPI_SUSPENDED"
                                                   : "PAPI_UNSCHEDULED";
    return msgtree_lookup(key);
}

uint32_t system_record::status_colour() const {
    if (status == kSystemUnderRepair) return 0xFF55FFFF;
    if (status == kSystemSuspended || status == kSystemNone) return 0xFFFFD2B9;
    if (integrity < 15) return 0xFFFF0000;
    if (integrity > 89) return 0xFF55FF55;
    return 0xFFFFFF00;
}

// Below 15 the system contributes nothing. The scale is read through its pointer on each call, so
// a change to it takes effect at once.
int system_record::effective_value() const {
    if (integrity < 15) return 0;
    return scale ? integrity * *scale : integrity;
}

void object_ref_set(system_record& record, LOCATION* compartment) {
    record.compartment = compartment;
    record.compartment_id = tables_seams::location_id(compartment);
}

void object_ref_clear(system_record& record) {
    record.compartment = nullptr;
    record.compartment_id = -1;
}
