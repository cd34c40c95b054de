/*
 * Places a scenario object where the start record of its script says: beside an anchor, on a
 * planet, in orbit, at a spawn point or in formation. Objects that depend on a player craft not
 * yet in the world are put on a waiting list, and script_place_awaiting_player places them once it
 * is there. It also notes where the craft stood, so that script_follow_player_launch can move
 * those objects along when the launch shifts the craft. script_placement_reset drops both lists,
 * whose pointers are not owned here.
 */
#include "mission/start_placement.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "ai/ai.h"
#include "mission/actions/action_common.h"
#include "mission/mission_file.h"
#include "mission/nav_orders.h"
#include "mission/script_code.h"
#include "mission/script_ids.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/object_placement.h"
#include "world/regions/region.h"
#include "world/session/spawning.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

// Objects placed relative to the player's craft before it was in the world.
std::vector<std::pair<region*, dynamic*>> awaiting_player;
bool placing_awaiting = false;  // the second try places whatever it finds
// Those placed once it was, and where the craft stood then: the launch that
// follows the restart takes them along.
struct placed_by_player {
    region* r;
    dynamic* obj;
    bool anchored;  // placed beside it, else only turned to face it
};
std::vector<placed_by_player> placed_beside_player;
vec3d player_start_position;
mat3 player_start_axes;

// Compares pointers only and never reads obj, so it can be asked about an object that may no
// longer exist.
bool in_region(const region* r, const dynamic* obj) {
    for (const dynamic* d = r->objects; d; d = d->next_dynamic())
        if (d == obj) return true;
    return false;
}

// Exact comparison: the axes are expected to be an untouched copy, not merely close.
bool same_axes(const mat3& a, const mat3& b) { return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m)); }

// A point in the frame of the craft's old placement, carried into its new one.
vec3d carried(const vec3d& point, const placement& before, const dynamic& craft) {
    // Into the craft's old frame, then out of its new one. If the craft moves from x 0 to x 500
    // without turning, a point at x 100 goes to x 600.
    vec3d local, turned;
    vec3d_unrotate(&local, vec3d_sub(point, before.origin), before.axes);
    vec3d_rotate(&turned, local, craft.placement.axes);
    return vec3d_add(craft.position, turned);
}

// A local player's craft is placed after the scenario's objects: a start
// record that names it waits for it rather than landing at the origin.
bool waits_for_player(int8_t kind, const uint8_t* start, const uint8_t* end) {
    // Nothing waits during the second try, without a local player, or once the craft has a region.
    if (placing_awaiting || !local_player || (player_craft && player_craft->region)) return false;
    // A record too short to hold the id at this offset names nobody.
    const auto names_player = [&](int offset) {
        return end - start >= offset + 2 && script_i16(start + offset) == kIdPlayerCraft;
    };
    switch (kind) {
        // Kind 8 has two ids, the anchor at 6 and the object to face at 12; either can be the
        // player's craft. Kinds 10 and 12 have the anchor only.
        case 8: return names_player(6) || names_player(12);
        case 10:
        case 12: return names_player(6);
        default: return false;
    }
}

constexpr uint32_t kPlacementVisible = 0x01000000u;
constexpr uint8_t kPlaced = 0x01;
constexpr uint32_t kClockStep = 0x15550000u;

void beside_anchor(dynamic* obj, const uint8_t* start) {
    const dynamic* anchor = script_find_object(obj, script_i16(start + 6));
    vec3d position, facing;
    if (anchor) {
        const int32_t extra = script_i32(start + 8);
        // A random 0 to 499 plus both radii, 500 and 1000 per unit of extra: 120 with radii 40 and
        // 10 and extra 2 gives 120 + 50 + 500 + 2000 = 2670.
        const int32_t d = script_actions::truncate_i32(game::rand() % 500 + double(anchor->radius) + obj->radius +
                                                       500.0 + 1000.0 * extra);
        // The two side offsets stay below half the distance, here 0 to 1334 for 2670. A negative
        // extra can make half zero or less, which must not reach the modulo.
        const int32_t half = d / 2;
        const int32_t a = half > 0 ? game::rand() % half : 0;
        const int32_t b = half > 0 ? game::rand() % half : 0;
        vec3d offset;
        vec3d_rotate(&offset, vec3d(d, a, b), anchor->placement.axes);
        position = vec3d_add(anchor->position, offset);
        // Twice the offset is a point beyond the object on the same line, so it faces away from
        // the anchor.
        facing = vec3d_add(anchor->position, vec3d_scale(offset, 2.0));
    }
    // An object to face replaces that direction and also changes the tactic.
    if (const dynamic* face = script_find_object(obj, script_i16(start + 12))) {
        facing = face->position;
        obj->ai_tactic = kTacticPursue;
    } else {
        obj->ai_tactic = kTacticWayfollow;
    }
    obj->movement_state = kMoveFollow;
    place_look_at(obj, position, facing);
    refer(obj, obj->target, nullptr);
    refer(obj, obj->order_target, nullptr);
    obj->mode_bits |= kPlaced;
}

void at_spawn_point(region* r, dynamic* obj) {
    const vec3d p = region_pick_spawn_point(r);
    const vec3d offset = random_point_in_shell(65536.0f, 3145727.0f, 65536);
    obj->movement_state = kMoveFollow;
    place_look_at(obj, vec3d_add(p, offset), offset);  // faces along -p
    refer(obj, obj->target, nullptr);
    refer(obj, obj->order_target, nullptr);
    obj->mode_bits |= kPlaced;
}

// On a planet: placed in its grid cell, then its first order, then a search.
void on_planet(dynamic* obj, const uint8_t* start) {
    region* r = script_actions::region_at(script_i16(start + 6));
    // Without the region the object is not moved, but it still gets its orders below.
    if (r) {
        obj->place_at_mzone(r, mission_text(script_i16(start + 8)), script_f32(start + 10), script_f32(start + 14),
                            script_i32(start + 18), script_i16(start + 22));
        debug_log_printf("Script for %s: on %s at %.0f %.0f %.1f%s\n", script_label(obj), region_name(r),
                         obj->position.x, obj->position.y, obj->position.z, obj->landed ? " landed" : "");
    }
    script_next_nav_order(obj);
    order_sad(obj, -1, -1);
}

// Placement needs the anchor's position, radius and axes: without it the
// object stays where it is.
bool in_orbit(dynamic* obj, const uint8_t* start) {
    dynamic* anchor = script_find_object(obj, script_i16(start + 6));
    if (!anchor) {
        debug_log_printf("Script for %s: orbit anchor %d not found, not placed\n", script_label(obj),
                         script_i16(start + 6));
        return false;
    }
    // The record gives a height above the surface: 5000 over a radius of 20000 makes an orbit
    // radius of 25000, measured from the centre. The offset is along the world's y, not turned
    // with the anchor.
    const int32_t d = script_actions::truncate_i32(script_i32(start + 8) + double(anchor->radius));
    const vec3d position = vec3d_add(anchor->position, vec3d(0, d, 0));
    obj->step_roll = script_i16(start + 16);
    obj->step_pitch = script_i16(start + 18);
    obj->speed = static_cast<float>(script_i32(start + 12));
    obj->orbit_body = anchor;
    obj->orbit_radius = d;
    obj->movement_state = kMoveFixedOrbit;
    obj->ai_order = kOrderStandardOrbit;
    obj->ai_tactic = kTacticOrbit;
    // Kept equal to the position; script_follow_player_launch updates both for the same reason.
    obj->orbit_point = position;
    place_look_at(obj, position, vec3d_add(position, vec3d(1024, 0, 0)));
    return true;
}

// A clock position round the anchor: clock k is k x 0x15550000 of a turn,
// so the twelfths fall slightly short.
bool in_formation(dynamic* obj, const uint8_t* start) {
    dynamic* anchor = script_find_object(obj, script_i16(start + 6));
    if (!anchor) {
        debug_log_printf("Script for %s: formation anchor %d not found, not placed\n", script_label(obj),
                         script_i16(start + 6));
        return false;
    }
    // Truncated after each radius, so fractions are dropped twice: 100 with radii 10.6 and 20.6
    // gives 110, then 130, where a single sum would give 131.
    int32_t d = script_actions::truncate_i32(script_i32(start + 8) + double(obj->radius));
    d = script_actions::truncate_i32(d + double(anchor->radius));
    // Clock 3 gives 0x3FFF0000, just under a quarter turn. The unsigned product wraps, so a
    // negative clock turns the other way.
    const uint32_t angle = static_cast<uint32_t>(static_cast<int8_t>(start[12])) * kClockStep;
    fixed_point c = 0, s = 0;
    fixed_sincos(&c, &s, angle);
    vec3d unit;
    // Normalizing removes the fixed-point scale of the two values.
    vec3d_normalize(&unit, vec3d(double(c), double(s), 0.0));
    // Stored in the anchor's frame, before the rotation; only the position below uses world axes.
    obj->target_offset = vec3d_scale(unit, static_cast<float>(d));
    vec3d offset;
    vec3d_rotate(&offset, obj->target_offset, anchor->placement.axes);
    const vec3d position = vec3d_add(anchor->position, offset);
    // A point ahead along the anchor's first axis, so the object faces parallel to it rather than
    // towards it.
    const vec3d facing = vec3d_add(position, vec3d_scale(anchor->placement.axes.column(0), 1000.0f));
    place_look_at(obj, position, facing);
    refer(obj, obj->order_target, nullptr);
    refer(obj, obj->target, anchor);
    refer(obj, obj->leader, anchor);
    refer(obj, obj->defended, anchor);
    obj->set_speed = obj->class_record ? static_cast<float>(obj->class_record->top_speed) : 0.0f;
    obj->ai_order = kOrderEscort;
    obj->ai_tactic = kTacticEscort;
    obj->movement_state = kMoveFollow;
    return true;
}

}  // namespace

void script_place_object(region* r, dynamic* obj) {
    obj->region = r;
    // Hidden until placement succeeds: each early return below leaves the object invisible.
    obj->flags &= ~kPlacementVisible;
    const script_view code = script_of(obj);
    obj->script_triggers = const_cast<uint8_t*>(script_find_acm_block(code.base, code.end));
    const uint8_t* p = code.base;
    while (p && p < code.end && p[0] != kRecordStart) p = script_record_end(p, code.end);
    // The delay and the kind take the record up to byte 5, so six bytes must be there.
    if (!p || p >= code.end || code.end - p < 6) return;
    const uint8_t* start = p;
    // Set before the object may be made to wait, because script_place_awaiting_player reads the
    // start record through it.
    obj->nav_cursor = const_cast<uint8_t*>(start);
    const int32_t delay = script_i32(start + 1);
    obj->wreck_timer() = delay;
    // beside_anchor and at_spawn_point set the bit again when they are done.
    obj->mode_bits &= static_cast<uint8_t>(~kPlaced);
    const int8_t kind = static_cast<int8_t>(start[5]);
    const uint8_t* after = script_record_end(start, code.end);
    if (!after) return;
    if (waits_for_player(kind, start, after)) {
        // The same object may be placed again before the player arrives; it is to wait only once.
        if (std::find(awaiting_player.begin(), awaiting_player.end(), std::make_pair(r, obj)) == awaiting_player.end())
            awaiting_player.emplace_back(r, obj);
        return;
    }
    switch (kind) {
        case 8: beside_anchor(obj, start); break;
        case 9: on_planet(obj, start); break;
        case 10:
            if (!in_orbit(obj, start)) return;
            break;
        case 11: at_spawn_point(r, obj); break;
        case 12:
            if (!in_formation(obj, start)) return;
            break;
        default: return;
    }
    // A delayed object is in position but hidden, with its delay in wreck_timer.
    if (delay == 0) obj->flags |= kPlacementVisible;
    else obj->status = kStatusHidden;
}

void script_place_awaiting_player() {
    std::vector<std::pair<region*, dynamic*>> waiting;
    // Taking the list over leaves it empty for the next start.
    waiting.swap(awaiting_player);
    placed_beside_player.clear();  // this start's objects only
    placing_awaiting = true;
    for (const auto& [r, obj] : waiting) {
        // An object that has changed region since it was queued is left alone.
        if (obj->region != r) continue;
        // Runs the whole placement again; placing_awaiting keeps the object from being queued a
        // second time.
        script_place_object(r, obj);
        const script_view code = script_of(obj);
        const auto* start = static_cast<const uint8_t*>(obj->nav_cursor);
        // Only the id at 6 makes an anchor. A kind 8 record that names the craft just at 12 was
        // turned towards it, not placed beside it.
        const bool anchored = start && code.end - start >= 8 && script_i16(start + 6) == kIdPlayerCraft;
        placed_beside_player.push_back({r, obj, anchored});
    }
    placing_awaiting = false;
    if (player_craft) {
        // Taken after the placements, as the reference that the later launch is compared with.
        player_start_position = player_craft->position;
        player_start_axes = player_craft->placement.axes;
    }
}

void script_follow_player_launch(const placement& before) {
    std::vector<placed_by_player> placed;
    // Emptied whatever follows, so the objects are carried along at most once.
    placed.swap(placed_beside_player);
    const dynamic* craft = player_craft;
    if (!craft || before.origin.x != player_start_position.x || before.origin.y != player_start_position.y ||
        before.origin.z != player_start_position.z || !same_axes(before.axes, player_start_axes))
        return;  // the craft has flown since: its start is long past
    for (const auto& [r, obj, anchored] : placed) {
        if (!in_region(r, obj)) continue;  // gone since (the pointer is not followed)
        if (!anchored) {  // stays by its own anchor, still facing the craft
            place_look_at(obj, obj->position, craft->position);
            continue;
        }
        // Taken before the object is moved, since place_look_at wants a point to face. Carrying
        // position and point through the same change keeps the object's heading relative to the
        // craft.
        const vec3d ahead = vec3d_add(obj->position, vec3d_scale(obj->placement.axes.column(0), 1000.0f));
        const vec3d position = carried(obj->position, before, *craft);
        place_look_at(obj, position, carried(ahead, before, *craft));
        // A fixed orbit keeps its own copy of the position, which has to move too.
        if (obj->movement_state == kMoveFixedOrbit) obj->orbit_point = position;
    }
}

// The noted start position may stay: with no object listed, a launch moves nothing.
void script_placement_reset() {
    awaiting_player.clear();
    placed_beside_player.clear();
}
