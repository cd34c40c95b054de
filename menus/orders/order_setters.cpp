// The order setters that the menus, the order executor and the mission
// scripts share. They only write the order state of one object.
#include <cstdint>
#include <limits>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

constexpr int32_t kMsPerMinute = 60000;
constexpr double kLeavePlanetAltitude = 152400.0;

// The 32-bit order parameter lives in two 16-bit halves.
void set_order_parameter(dynamic& d, uint32_t value) {
    d.order_param = static_cast<int16_t>(value & 0xFFFF);
    d.order_mode = static_cast<int16_t>(value >> 16);
}

// The order progress byte is the low byte of the parameter's upper half.
void clear_order_progress(dynamic& d) { d.order_mode = static_cast<int16_t>(d.order_mode & 0xFF00); }

// Scripts pass their own values: a stay that does not fit in milliseconds
// lasts as long as it can rather than wrapping round to a negative time.
int32_t stay_ms(int minutes) {
    if (minutes <= 0) return minutes;
    if (minutes > std::numeric_limits<int32_t>::max() / kMsPerMinute) return std::numeric_limits<int32_t>::max();
    return minutes * kMsPerMinute;
}

dynamic* area_order(dynamic& d, int region_index, int parameter, uint8_t order) {
    if (region_index >= 0 && region_index < region_count) d.destination_region = static_cast<int16_t>(region_index);
    d.order_param = static_cast<int16_t>(parameter);
    d.ai_order = order;
    return &d;
}

bool on_surface(const dynamic* d) { return d->region && d->region->surface; }

}  // namespace

void dynamic::order_dock(dynamic* other, int stay_minutes, int supply_item) {
    if (!other || other == this) return;
    if (is_carrier()) {
        stay_minutes = 0;
        supply_item = 0;
    }
    set_target(other);
    refer(this, order_target, other);
    refer(this, dock_target, other);
    shot_speed = class_record ? static_cast<float>(class_record->cruise_speed) : 0.0f;
    stay_time = stay_ms(stay_minutes);
    ai_order = kOrderDock;
    if (on_surface(this) && !on_surface(other)) {
        leave_start = position;
        climb_altitude = kLeavePlanetAltitude;
        ai_tactic = kTacticLeavePlanet;
    } else {
        ai_tactic = kTacticCollide;
    }
    if (supply_item != 0) set_order_parameter(*this, static_cast<uint32_t>(supply_item));
}

dynamic* dynamic::order_sead(int region_index, int parameter) {
    clear_order_progress(*this);
    return area_order(*this, region_index, parameter, kOrderSead);
}

dynamic* dynamic::order_cap(int region_index, int parameter) {
    clear_order_progress(*this);
    return area_order(*this, region_index, parameter, kOrderCap);
}

dynamic* dynamic::order_minelay(int region_index, int parameter) {
    return area_order(*this, region_index, parameter, kOrderLay);
}

void dynamic::order_defend(dynamic* other) {
    if (other == this) return;
    if (!other) {
        if (order_target == defended) refer(this, order_target, nullptr);
        if (target == defended) refer(this, target, nullptr);
        refer(this, defended, nullptr);
        return;
    }
    ai_order = kOrderEscort;
    ai_tactic = kTacticPursue;
    set_target(other);
    refer(this, defended, other);
    refer(this, order_target, other);
    if (!leader) refer(this, leader, other);
}
