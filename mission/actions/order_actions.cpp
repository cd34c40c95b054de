// Orders, navigation, towing, relocation and the two spawning actions.
#include <algorithm>
#include <cmath>
#include <new>

#include "ai/ai.h"
#include "mission/actions/action_common.h"
#include "mission/actions/script_actions.h"
#include "mission/mission_file.h"
#include "motion/collision.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/pte_records.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "world/alliance.h"
#include "behaviours/orders/orders.h"
#include "behaviours/travel/docking.h"
#include "world/class_db.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/object_placement.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/spawning.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using namespace script_actions;

namespace {

// Decodes the operand bytes of the order opcodes and turns them into orders, path points, region
// moves or newly spawned wings. script_order_action is the entry: p[0] holds the opcode, operands
// sit at fixed offsets behind it, and object ids are resolved through the running script's self.
// Short cases call an order function directly, longer ones go through the local helpers. Launch
// spawns a wing first and then gives its leader a second order, whose code sits in the same
// record. The two navigate actions share the caller's first_navigation flag, which decides whether
// a path is started anew or extended.
constexpr int16_t kCategoryCruiser = 23;
constexpr int16_t kCategoryCarrier = 24;
constexpr int16_t kCategoryStation = 26;
constexpr float kFeetToUnits = 0.3048f;
// Side of one terrain grid cell in world units; mzone_point multiplies cell columns and rows by
// it.
constexpr double kMzoneUnits = 204800.0;
constexpr double kLaunchFloor = 152.4;  // 500 feet above the surface datum

// A null object or one without a class record gives -1, which equals none of the categories above,
// so callers can compare the result without a check of their own.
int16_t category_of(const dynamic* d) { return d && d->class_record ? d->class_record->category : -1; }

// Drops the target and the three object links but leaves ai_order and ai_tactic alone, so a caller
// that wants another order must set it itself. The links are changed through refer, as everywhere
// in these actions, not by plain assignment.
void clear_order_targets(dynamic* d) {
    d->set_target(nullptr);
    refer(d, d->leader, nullptr);
    refer(d, d->defended, nullptr);
    refer(d, d->order_target, nullptr);
}

// The byte must be read unsigned: 169 and 170 would turn negative as a signed byte and both fall
// through to 0.
int tow_mode(uint8_t byte) { return byte == 169 ? 2 : byte == 170 ? 1 : 0; }
int tow_follow_up(int value) { return value == 12 ? 3 : value == 17 ? 2 : value == 84 ? 1 : 0; }

// The first navigation frees the old path and lowers the flag; later ones append. Two navigate
// actions in a row thus leave a path of two points, whatever was there before.
void path_point(dynamic* mover, bool* first_navigation, const vec3d& at, int32_t id, uint8_t mode) {
    if (*first_navigation) {
        mover->free_path();
        *first_navigation = false;
    }
    mover->add_pp_point(at, id, mode);
    mover->ai_tactic = kTacticTargetSearch;
    mover->ai_order = kOrderNavigate;
}

void navigate_near(dynamic* self, const uint8_t* p, bool* first_navigation) {
    dynamic* mover = find(self, s16(p + 1));
    if (!is_live(mover)) return;
    // The targets go before the destination is looked up, so an unknown target id still clears
    // them, while path, order and first_navigation stay as they were.
    clear_order_targets(mover);
    const int16_t target_id = s16(p + 3);
    const dynamic* target = find(self, target_id);
    if (!target) return;
    path_point(mover, first_navigation, target->position, target_id, s8(p + 5) ? 1 : 2);
}

void navigate_on_planet(dynamic* self, const uint8_t* p, bool* first_navigation) {
    dynamic* mover = find(self, s16(p + 1));
    if (!mover) return;
    const char* mzone = mission_text(s16(p + 5));
    const float u = script_f32(p + 7), v = script_f32(p + 11);
    const int32_t feet = s32(p + 15);
    const bool land = s8(p + 21) != 0;
    vec3d at;
    // An unknown cell returns before path_point, so the old path survives and first_navigation
    // stays set for the next navigate action that does find its place.
    if (!mzone_point(mover, mzone, u, v, feet, &at)) return;
    path_point(mover, first_navigation, at, s16(p + 19), land ? 1 : 0);
    debug_log_printf("NAVIGATE TO %s %s (%f,%f) %d %s\n", script_label(mover), mzone, u, v, feet, land ? "LAND" : "");
}

// Here self is the towing craft. A load it already holds is let go from both ends before the new
// order is given.
void tow(dynamic* self, const uint8_t* p) {
    dynamic* towed = find(self, s16(p + 1));
    dynamic* destination = find(self, s16(p + 4));
    if (holds_in_tow(self)) {
        // The held object's back link has to be cleared first, while tow_partner still leads to
        // it.
        if (dynamic* held = self->tow_partner) refer(held, held->held_by, nullptr);
        refer(self, self->tow_partner, nullptr);
    }
    dynamic_order_tow(self, towed, static_cast<int16_t>(tow_mode(p[3])), destination,
                      static_cast<int16_t>(tow_follow_up(p[6])));
}

// The operand names a home only for a craft that has none; an existing home is kept, and -1 stands
// for no id. The craft breaks off in either case, even when no home is found.
void return_to_base(dynamic* self, int16_t home_id) {
    if (!self->home() && home_id != -1)
        if (dynamic* home = find(self, home_id)) refer(self, self->launcher, home);
    dynamic_break_off(self);
}

// Replaces the craft's whole zone list, which the craft owns as a heap array. A count of zero or
// less leaves it with a null list.
void patrol_zones(dynamic* self, const uint8_t* p) {
    dynamic* d = find(self, s16(p + 1));
    if (!is_live(d)) return;
    const int16_t n = s16(p + 7);
    if (d->pz_count && d->pz_list) delete[] d->pz_list;
    d->pz_list = nullptr;
    d->pz_count = n;
    if (n <= 0) return;
    // The nothrow form yields null on failure, so the fatal error below is reached instead of an
    // exception.
    d->pz_list = new (std::nothrow) int16_t[n];
    if (!d->pz_list) fatal_out_of_memory("Scripts", __LINE__);
    // Zone numbers are packed two bytes apart from offset 9: a count of 3 reads offsets 9, 11 and
    // 13.
    for (int i = 0; i < n; ++i) d->pz_list[i] = s16(p + 9 + 2 * i);
}

// Changes only the region membership, leaving the old region before entering the new one. Callers
// set the position afterwards. A null region or the present one changes nothing.
void move_to_region(dynamic* obj, region* r) {
    if (!r || obj->region == r) return;
    if (obj->region) region_remove_dynamic(obj->region, obj, 0);
    region_add_dynamic(r, obj, nullptr);
}

// Two forms share this record: a 1 at offset 3 means a named cell of a region, anything else a
// spot beside another object. The operands from offset 4 on change meaning with it.
void relocate(dynamic* self, const uint8_t* p) {
    dynamic* obj = find(self, s16(p + 1));
    if (!is_live(obj)) return;
    if (s8(p + 3) == 1) {
        region* r = region_at(s16(p + 4));
        if (!r) return;
        move_to_region(obj, r);
        obj->place_at_mzone(r, mission_text(s16(p + 6)), script_f32(p + 8), script_f32(p + 12), s32(p + 16),
                            s16(p + 20));
    } else {
        const dynamic* anchor = find(self, s16(p + 4));
        if (!anchor) return;
        move_to_region(obj, anchor->region);
        vec3d direction = random_unit_vector();
        // Over a surface the direction is flattened so that the object lands beside the anchor,
        // neither above nor below it.
        if (anchor->region && anchor->region->surface) direction.z = 0.0;
        // Flattening a vertical direction leaves no length to normalize, so the x axis steps in.
        if (vec3d_length(direction) == 0.0f) direction = vec3d(1, 0, 0);
        vec3d unit;
        vec3d_normalize(&unit, direction);
        // The two radii plus five percent separate the centres: radii of 100 and 300 give a
        // distance of 420, a gap of 20 between the hulls.
        const vec3d offset = vec3d_scale(unit, (obj->radius + anchor->radius) * 1.05f);
        // Just clear of the anchor, facing away from it.
        const vec3d at = vec3d_add(anchor->position, offset);
        place_look_at(obj, at, vec3d_add(at, offset));
    }
    // Reached only after a completed move; the early returns leave the latch as it was.
    script_object_flag_clear(kLatchCollected, self, s16(p + 1));
}

// The codes are those of script_order_action, but every operand here is a 16-bit value from the
// launch record. Object ids are looked up through self, the launching object, not through the new
// leader. An unknown code leaves the wing without a further order.
void give_launch_order(dynamic* self, dynamic* leader, int order, int16_t p1, int16_t p2, int16_t p3, int16_t p4) {
    switch (order) {
        case 10: case 14: return order_attack(leader, find(self, p1));
        case 12: return dynamic_set_escort(leader, find(self, p1));
        case 17: return leader->order_dock(find(self, p1), p2, 0);
        case 18: return order_leave(leader, p1);
        case 62: return dynamic_flee(leader);
        case 73:
            // Cutting the 16-bit operand down to a byte lets 169 and its sign-extended form -87
            // both match the tow code.
            return dynamic_order_tow(leader, find(self, p1), static_cast<int16_t>(tow_mode(static_cast<uint8_t>(p2))),
                                     find(self, p3), static_cast<int16_t>(tow_follow_up(p4)));
        case 74: return order_patrol(leader, p1);
        case 75: leader->order_minelay(p1, p2); return;
        case 76: return script_set_order_target(leader, p1, p2);
        case 77: return order_sweep(leader, p1, p2);
        case 78: return order_sad(leader, p1, p2);
        case 79: leader->order_sead(p1, p2); return;
        case 80: leader->order_cap(p1, p2); return;
        case 82: return order_strike(leader, find(self, p1));
        case 83: return leader->order_defend(find(self, p1));
        case 84: return seam_halt(leader);
        case 128: order_recover(leader, find(self, p1), static_cast<uint32_t>(p2)); return;
        case 130: return script_order_capture(leader, find(self, p1));
        default: return;
    }
}

void launch(dynamic* self, const uint8_t* p) {
    if (!self->region) return;
    // The wing starts between two and five of self's radii away, outside its hull.
    vec3d at = vec3d_add(self->position, random_point_in_shell(2.0f * self->radius, 5.0f * self->radius, 10));
    // Points below the datum are mirrored upward and then lifted to the floor: a height of -900
    // becomes 900, and 40 becomes 152.4.
    if (self->region->surface) at.z = std::max(std::fabs(at.z), kLaunchFloor);
    const int16_t class_operand = s16(p + 3);
    // A negative operand asks for a pick and is turned into a zero-based number: -1 passes 0 and
    // -5 passes 4. Other values are the class index itself.
    const int16_t class_index = class_operand < 0 ? class_pick_concrete(-class_operand - 1) : class_operand;
    const int16_t caste_operand = s16(p + 1);
    // A negative caste means self's own; the race is always self's.
    const int caste = caste_operand >= 0 ? caste_operand : self->caste;
    if (!side_in_range(self->race, caste, "Launch")) return;
    dynamic* leader = region_spawn_wing(self->region, self->race, caste, s16(p + 5), at, self->position, class_index,
                                        nullptr, self, true, false);
    if (!leader) return;
    give_launch_order(self, leader, s8(p + 7), s16(p + 8), s16(p + 10), s16(p + 12), s16(p + 14));
}

// A dedicated server has no player's craft of its own: there "the player's
// craft" is the players' craft nearest self, and the wing goes to the region
// of the craft it is made near. A game with a player puts the wing in the
// player's region.
void create_hostile(dynamic* self, const uint8_t* p) {
    const bool served = !local_player && !player_craft;
    if (!served && (!player_craft || !player_craft->region)) return;
    const int16_t near_id = s16(p + 9);
    // A non-negative id names the craft to appear near. Otherwise it is the nearest player's craft
    // on a server, or the player's own craft in a game with one.
    const dynamic* near = near_id >= 0 ? find(self, near_id) : served ? seam_mp_nearest_player_craft(self) : player_craft;
    if (!near) return;
    region* r = served ? near->region : player_craft->region;
    if (!r) return;
    // The distance scales with the craft: a radius of 20 gives 1000 to 10000 units.
    vec3d offset = random_point_in_shell(50.0f * near->radius, 500.0f * near->radius, 100);
    // Over a planet the wing comes in the sky round the craft, never in the
    // ground under it, where nobody could see or reach it.
    if (r->surface) offset.z = std::fabs(offset.z);
    vec3d at = vec3d_add(near->position, offset);
    // The floor applies to the final height, since the craft itself may be low: 30 plus an offset
    // of 50 makes 80, which is raised to 152.4.
    if (r->surface) at.z = std::max(at.z, kLaunchFloor);
    // The operands are codes: special ones stand for a random race or caste.
    const int race = race_pick(s16(p + 1)), caste = caste_pick(s16(p + 3));
    // Checked after the picks, because the special operand codes may themselves lie outside the
    // table ranges.
    if (!side_in_range(race, caste, "create_hostile")) return;
    region_spawn_wing(r, race, caste, s16(p + 7), at, near->position,
                      class_pick_concrete(s16(p + 5)), nullptr, nullptr, false, false);
}

}  // namespace

// Pursuit with a strike order is the general case. It becomes a capture only when a cruiser or
// carrier is sent against a live station; a missing target or obj itself changes nothing.
void script_order_capture(dynamic* obj, dynamic* target) {
    if (!obj || !target || target == obj) return;
    obj->set_target(target);
    refer(obj, obj->order_target, target);
    obj->ai_tactic = kTacticPursue;
    obj->ai_order = kOrderStrike;
    const int16_t own = category_of(obj);
    if (is_live(target) && (own == kCategoryCruiser || own == kCategoryCarrier) &&
        category_of(target) == kCategoryStation)
        obj->ai_order = kOrderCapture;
    obj->add_alliance(target, true);
}

// A region index out of range keeps the previous destination, yet the parameter and the order are
// still set.
void script_set_order_target(dynamic* d, int region_index, int parameter) {
    if (region_at(region_index)) d->destination_region = static_cast<int16_t>(region_index);
    d->order_param = static_cast<int16_t>(parameter);
    d->ai_order = kOrderSar;
}

// A caller with only a race or only a caste to check passes 0 for the other one, which is always
// in range.
bool script_actions::side_in_range(int race, int caste, const char* action) {
    if (race >= 0 && race < kRaceCount && caste >= 0 && caste < kCasteCount) return true;
    debug_log_printf("%s: race %d or caste %d out of range\n", action, race, caste);
    return false;
}

// Writes out only on success, so a caller must not use the point after false. The lookup also
// fills half, the offset that moves the grid's corner origin to the centre.
bool script_actions::mzone_point(const dynamic* mover, const char* mzone, float u, float v, int32_t feet, vec3d* out) {
    // The zone is looked up on the mover's own planet, which need not be the
    // one the terrain has loaded (a server keeps many surfaces).
    const char* planet = mover && mover->region ? region_name(mover->region) : nullptr;
    double half = 0.0;
    const mzone_record* zone = mzone ? pte_find_mzone(planet ? planet : "", mzone, &half) : nullptr;
    if (!zone) {
        debug_log_printf("Cannot locate MZONE: %s\n", mzone ? mzone : "");
        return false;
    }
    const int32_t column = zone->column, row = zone->row;
    // Rows run against the world x axis and columns along y. With half at 1024000, row 2 and v 800
    // give x = 613600; column 3 and u 400 give y = -409200.
    out->x = half - (row * kMzoneUnits + v);
    out->y = column * kMzoneUnits + u - half;
    out->z = static_cast<float>(static_cast<float>(feet) * kFeetToUnits);
    return true;
}

// True means the opcode belongs to this family, not that the order took effect: an action whose
// object is not found still returns true.
bool script_order_action(dynamic* self, const uint8_t* p, bool* first_navigation) {
    switch (p[0]) {
        // A nonzero flag starts the escort. Zero ends it by switching to another order and
        // dropping the leader along with the other links.
        case 12: {
            dynamic* target = find(self, s16(p + 1));
            if (s8(p + 3)) {
                dynamic_set_escort(self, target);
            } else {
                self->ai_order = kOrderSad;
                clear_order_targets(self);
            }
            return true;
        }
        case 14: order_attack(self, find(self, s16(p + 1))); return true;
        case 15: navigate_near(self, p, first_navigation); return true;
        case 16: navigate_on_planet(self, p, first_navigation); return true;
        case 17: self->order_dock(find(self, s16(p + 1)), s32(p + 3), 0); return true;
        // Only the value 2 becomes -1; every other byte docks with parameter 0.
        case 146: self->order_dock(find(self, s16(p + 1)), s8(p + 3) == 2 ? -1 : 0, 0); return true;
        // This orders another craft to dock rather than self, and does so only when both craft and
        // supplier are live.
        case 52: {
            dynamic* craft = find_live(self, s16(p + 5));
            dynamic* supplier = find_live(self, s16(p + 7));
            if (craft && supplier) craft->order_dock(supplier, s32(p + 1), s8(p + 9));
            return true;
        }
        // With 8 regions, an operand of 8 from an object in region 3 becomes 3. The region orders
        // below translate their operand the same way.
        case 18: order_leave(self, own_region_operand(self, s16(p + 1))); return true;
        case 74: order_patrol(self, own_region_operand(self, s16(p + 1))); return true;
        case 75: self->order_minelay(own_region_operand(self, s16(p + 1)), s8(p + 3)); return true;
        case 76: script_set_order_target(self, own_region_operand(self, s16(p + 1)), s8(p + 3)); return true;
        case 77: order_sweep(self, own_region_operand(self, s16(p + 1)), s8(p + 3)); return true;
        case 78: order_sad(self, own_region_operand(self, s16(p + 1)), s8(p + 3)); return true;
        case 79: self->order_sead(own_region_operand(self, s16(p + 1)), s8(p + 3)); return true;
        case 80: self->order_cap(own_region_operand(self, s16(p + 1)), s8(p + 3)); return true;
        case 62: dynamic_flee(self); return true;
        case 73: tow(self, p); return true;
        case 81: return_to_base(self, s16(p + 1)); return true;
        case 82: order_strike(self, find(self, s16(p + 1))); return true;
        case 83: self->order_defend(find(self, s16(p + 1))); return true;
        case 122: dyn_recall_wing(s16(p + 1)); return true;
        case 128: order_recover(self, find(self, s16(p + 1)), static_cast<uint32_t>(s8(p + 3))); return true;
        case 130: script_order_capture(self, find(self, s16(p + 1))); return true;
        case 64: patrol_zones(self, p); return true;
        case 126: relocate(self, p); return true;
        case 63: launch(self, p); return true;
        case 114: create_hostile(self, p); return true;
        default: return false;
    }
}
