#include "mission/start_placement.h"

#include <cstdint>

#include "mission/script_code.h"
#include "mission/script_ids.h"
#include "shell/debug_log.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/random.h"
#include "world/regions/object_placement.h"
#include "world/regions/region.h"
#include "world/session/spawning.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

constexpr uint32_t kPlacementVisible = 0x01000000u;
constexpr uint8_t kPlaced = 0x01;

void beside_anchor(dynamic* obj, const uint8_t* start) {
    const dynamic* anchor = script_find_object(obj, script_i16(start + 6));
    vec3d position, facing;
    if (anchor) {
        const int32_t extra = script_i32(start + 8);
        const int32_t d = static_cast<int32_t>(game::rand() % 500 + anchor->radius + obj->radius + 500.0 + 1000.0 * extra);
        const int32_t half = d / 2;
        const int32_t a = half > 0 ? game::rand() % half : 0;
        const int32_t b = half > 0 ? game::rand() % half : 0;
        vec3d offset;
        vec3d_rotate(&offset, vec3d(d, a, b), anchor->placement.axes);
        position = vec3d_add(anchor->position, offset);
        facing = vec3d_add(anchor->position, vec3d_scale(offset, 2.0));
    }
    if (const dynamic* face = script_find_object(obj, script_i16(start + 12))) {
        facing = face->position;
        obj->ai_tactic = kTacticPursue;
    } else {
        obj->ai_tactic = kTacticWayfollow;
    }
    obj->movement_state = kMoveFollow;
    place_look_at(obj, position, facing);
    obj->target = nullptr;
    obj->order_target = nullptr;
    obj->mode_bits |= kPlaced;
}

void at_spawn_point(region* r, dynamic* obj) {
    const vec3d p = region_pick_spawn_point(r);
    const vec3d offset = random_point_in_shell(65536.0f, 3145727.0f, 65536);
    obj->movement_state = kMoveFollow;
    place_look_at(obj, vec3d_add(p, offset), offset);  // faces along -p
    obj->target = nullptr;
    obj->order_target = nullptr;
    obj->mode_bits |= kPlaced;
}

}  // namespace

void script_place_object(region* r, dynamic* obj) {
    obj->region = r;
    obj->flags &= ~kPlacementVisible;
    const script_view code = script_of(obj);
    obj->script_triggers = const_cast<uint8_t*>(script_find_acm_block(code.base, code.end));
    const uint8_t* p = code.base;
    while (p && p < code.end && p[0] != kRecordStart) p = script_record_end(p, code.end);
    if (!p || p >= code.end || code.end - p < 6) return;
    const uint8_t* start = p;
    obj->nav_cursor = const_cast<uint8_t*>(start);
    const int32_t delay = script_i32(start + 1);
    obj->wreck_timer() = delay;
    obj->mode_bits &= static_cast<uint8_t>(~kPlaced);
    const int8_t kind = static_cast<int8_t>(start[5]);
    if (kind == 8 && code.end - start >= 14) {
        beside_anchor(obj, start);
    } else if (kind == 11) {
        at_spawn_point(r, obj);
    } else {
        debug_log_printf("Script for %s: start kind %d not placed\n", script_label(obj), kind);
        return;
    }
    if (delay == 0) obj->flags |= kPlacementVisible;
    else obj->status = kStatusHidden;
}
