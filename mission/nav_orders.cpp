/*
 * Walks a scripted object through its list of navigation orders, using nav_cursor as the place in
 * the script. Each call measures the current record to find the next, checks that it is still an
 * order, moves the cursor there and hands the record to the helper for its opcode. The helpers
 * read their operands at fixed byte offsets and set the object's movement, target or tactic.
 */
#include "mission/nav_orders.h"

#include "mission/actions/action_common.h"
#include "mission/mission_file.h"
#include "shell/debug_log.h"
#include "behaviours/orders/orders.h"
#include "world/state_codes.h"

using namespace script_actions;

namespace {

constexpr uint8_t kOrderMoveNear = 10;

void move_near(dynamic* obj, const uint8_t* p) {
    const dynamic* anchor = find(obj, s16(p + 1));
    if (!anchor) return;
    // The distance is measured from the anchor's surface: 500 with a radius of 200 gives an orbit
    // radius of 700.
    const int32_t d = truncate_i32(s32(p + 3) + double(anchor->radius));
    obj->orbit_point = vec3d_add(anchor->position, vec3d(0, d, 0));
    obj->step_roll = s16(p + 11);
    obj->step_pitch = s16(p + 13);
    obj->speed = static_cast<float>(s32(p + 7));
    obj->orbit_body = const_cast<dynamic*>(anchor);
    obj->orbit_radius = d;
    obj->movement_state = kMoveFixedOrbit;
    obj->ai_tactic = kTacticOrbit;
}

void navigate_near(dynamic* obj, const uint8_t* p) {
    // The old target and links are reset before the lookup, so they are gone even when the new
    // target is not found.
    obj->set_target(nullptr);
    refer(obj, obj->leader, nullptr);
    refer(obj, obj->defended, nullptr);
    refer(obj, obj->order_target, nullptr);
    dynamic* target = find(obj, s16(p + 3));
    if (!target) return;
    order_attack(obj, target);
    if (s8(p + 5)) {
        // Comes after order_attack so that landing is the tactic that stands.
        obj->landing_point = target->position;
        obj->ai_tactic = kTacticLand;
    }
}

void navigate_on_planet(dynamic* obj, const uint8_t* p) {
    const char* mzone = mission_text(s16(p + 5));
    const float u = script_f32(p + 7), v = script_f32(p + 11);
    const int32_t feet = s32(p + 15);
    const bool land = s8(p + 21) != 0;
    vec3d at;
    // When the point cannot be worked out, the object keeps its present tactic and order.
    if (!mzone_point(obj, mzone, u, v, feet, &at)) return;
    obj->add_pp_point(at, s16(p + 19), land ? 1 : 0);
    obj->ai_tactic = kTacticTargetSearch;
    obj->ai_order = kOrderNavigate;
    debug_log_printf("NAVIGATE TO %s %s (%f,%f) %d %s\n", script_label(obj), mzone, u, v, feet, land ? "LAND" : "");
}

}  // namespace

void script_next_nav_order(dynamic* obj) {
    if (!obj || !obj->nav_cursor) return;
    const script_view code = script_of(obj);
    const auto* current = static_cast<const uint8_t*>(obj->nav_cursor);
    const uint8_t* next = code.holds(current) ? script_record_end(current, code.end) : nullptr;
    // Cleared before the checks, so each early return below leaves the list finished and later
    // calls stop at the first test.
    obj->nav_cursor = nullptr;
    // The list ends at its end record, or where the trigger section begins:
    // trigger bodies are never orders.
    if (!next || next >= code.end || next[0] == kRecordOrdersEnd) return;
    if (next[0] == kRecordPhaseBlock || next[0] == kRecordBlockGap) return;
    if (obj->script_triggers && next >= obj->script_triggers) return;
    // A record cut off by the script's end is no order.
    if (!script_record_end(next, code.end)) return;
    // The cursor moves before the order is given, so a record whose target is missing still counts
    // as current and the next call steps past it.
    obj->nav_cursor = const_cast<uint8_t*>(next);
    obj->counter_g = 0;
    switch (next[0]) {
        case kOrderMoveNear: move_near(obj, next); break;
        case 14: order_attack(obj, find(obj, s16(next + 1))); break;
        case 15: navigate_near(obj, next); break;
        case 16: navigate_on_planet(obj, next); break;
        case 17:
            if (dynamic* target = find(obj, s16(next + 1))) obj->order_dock(target, s32(next + 3), 0);
            break;
        case 18:
            // A region number equal to region_count gives no order.
            if (s16(next + 1) != region_count) order_leave(obj, s16(next + 1));
            break;
        default: break;
    }
}
