// The item in hand at work: a shot, a throw, a mine laid, a target
// designated; the line of fire and what lies on it; dropping and reloading.
#include <cmath>

#include "ai/on_foot/fp_control.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/weapons.h"
#include "ai/on_foot/on_foot_seams.h"
#include "audio/game_sound.h"
#include "engine/model/model.h"
#include "motion/collision.h"
#include "world/dynamic.h"
#include "world/model_tags.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/fp_weapons_table.h"
#include "world/vec_math.h"

namespace {

constexpr int kMountShot = 15, kMountQuietShot = 16, kMountGuided = 17, kMountThrow = 18;
constexpr int32_t kFullFuseMs = 5000;
constexpr int32_t kMarkMs = 300000;
// Indexed by slot minus 24, so the order must follow slots 24 to 28; the proximity grenade's slot
// 26 is entry 2.
const char* const kThrowableModels[5] = {"GRENADE_FRAG.3D", "GRENADE_SMOKE.3D", "GRENADE_PROX.3D", "GRENADE_FLASH.3D",
                                         "APM.3D"};
constexpr int kSlotProxGrenade = 26;

bool is_player_person(const dynamic* d) { return d->craft_slot == kSlotOnFoot; }

// Axes turned a quarter turn about y from identity: the thrown object lies flat.
mat3 quarter_turn_about_y() {
    placement p;
    matrix3_rotate_y(&p, 0x40000000u);
    return p.axes;
}

double dot(const vec3d& a, const vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The swept collision test along the line against the object's model.
bool line_hits(dynamic* o, const vec3d& start, const vec3d& end) {
    projectile line;
    line.old_position = start;
    line.new_position = end;
    return crash_swept_hit(o, &line, o->position, true, false, 0.0f);
}

// Does nothing until release with a fuse set, yet returns true so that the caller fires nothing
// else meanwhile. The slot must be 24 to 28, which fp_fire_item checks before calling.
bool throw_armed(dynamic& d, bool release) {
    kvItemMgr& gear = *d.item_mgr;
    if (!release || d.fuse_ms <= 0) return true;
    gear.SetInHand(true);
    int mount = 0;
    float power = 0.0f;
    const int slot = d.armed_throwable;
    if (gear.Fire(0, &mount, &power)) {
        gear.Trigger(false);
        if (dynamic* o = seam_fp_fire_mount(&d, kMountThrow, kThrowableModels[slot - 24])) {
            o->placement.axes = quarter_turn_about_y();
            if (slot != kSlotMine) {
                // A smaller fuse_ms throws harder but lives shorter: 1000 gives a lifetime of 6000
                // and 0.8 of the launch speed, 4000 gives 9000 and 0.2. The proximity grenade
                // keeps its own lifetime, and a mine keeps its speed too.
                if (slot != kSlotProxGrenade) o->lifetime = d.fuse_ms + kFullFuseMs;
                o->velocity = vec3d_scale(o->velocity, static_cast<float>(kFullFuseMs - d.fuse_ms) * 0.0002f);
            }
        }
    }
    // Cleared even if the gear refused to fire, so a failed throw also disarms.
    d.fuse_ms = 0;
    d.armed_throwable = -1;
    return true;
}

}  // namespace

// Null with no gear, an empty hand, or a slot from kSlotBackItem up, so callers must test it.
kvModel* dynamic::weapon_in_hand_model() const {
    const int slot = item_mgr ? item_mgr->GetItemInHand() : -1;
    return slot >= 0 && slot < kSlotBackItem ? item_mgr->HandModel(slot) : nullptr;
}

int dynamic::fp_drop_item() {
    if (!item_mgr) return -1;
    const int slot = item_mgr->GetItemInHand();
    if (is_player_person(this)) seam_view_zoom_reset();
    if (slot < 0) return -1;
    // The slot was read beforehand because this empties the hand; Disown still needs the number.
    equip_item(-1, -1);
    return item_mgr->Disown(slot);
}

void dynamic::fp_reload() {
    if (!item_mgr) return;
    if (is_player_person(this)) seam_view_zoom_reset();
    const int slot = item_mgr->GetItemInHand();
    if (slot >= 0) item_mgr->Reload(slot, item_mgr->CurrentMode(), true);
}

// Returns true when a shot left or an armed throwable took the call. The AI treats false as a
// failed attempt and goes on to reload or change weapon.
bool dynamic::fp_fire_item(bool release) {
    kvItemMgr* gear = item_mgr;
    if (!gear) return false;
    if (armed_throwable >= 24 && armed_throwable <= 28) return throw_armed(*this, release);
    const int slot = gear->GetItemInHand();
    // A player must be zoomed in to fire slots 12 to 14.
    if (is_player_person(this) && slot >= 12 && slot <= 14 && seam_view_zoom() == 1.0f) return false;
    if (slot == kSlotDesignator) {
        if (tdu_target && tdu_busy == 0) {
            tdu_target->marked_timer = kMarkMs;
            if (is_player_person(this) && player_craft) player_craft->tdu_object = tdu_target;
            sound_play("use_tdu.wav", nullptr, this, 0.0f, 1.0f, 0.0f);
        }
        // Marking a target is not a shot, so the designator returns false even when it worked.
        return false;
    }
    int mount = 0;
    float power = 0.0f;
    const int item = gear->Fire(gear->CurrentMode(), &mount, &power);
    if (item == 0) return false;
    int kind = kMountShot;
    const char* model_file = "SHOTs1r.3D";
    dynamic* aim_at = nullptr;
    const gear_mode* m = gear->CurrentModeRecord();
    // The item number from Fire picks the mount and the model; without a mode record the default
    // shot model stays. Only the guided pair passes on the designated target, and only while
    // tdu_busy is 0.
    if (item >= 302 && item <= 313) {
        kind = kMountQuietShot;
        model_file = m ? m->name : model_file;
    } else if (item == 314 || item == 315) {
        kind = kMountGuided;
        model_file = m ? m->name : model_file;
        if (tdu_busy == 0) aim_at = tdu_target;
    } else if (item >= 335 && item <= 339) {
        kind = kMountThrow;
        model_file = m ? m->name : model_file;
    }
    if (!seam_fp_fire_shot(this, kind, mount, aim_at, model_file, power)) return false;
    if (is_player_person(this)) throw_frames = 2;
    return true;
}

// Gives 0 without a weapon in hand, 1 when its model has no gun points, and 2 when both points are
// filled; use the points only on 2.
int fp_hand_weapon_points(dynamic* d, vec3d* start, vec3d* second) {
    kvModel* weapon = d->weapon_in_hand_model();
    if (!weapon) return 0;
    return model_tag_points(seam_model_root(weapon), start, second, kTagGun, weapon->GetWorldMatrix()) ? 2 : 1;
}

// Builds a short line in body axes, turns it into the world, stretches it and looks for the
// nearest object on it. A weapon without gun points returns null early and leaves aim_line_point
// as it was.
dynamic* dynamic::fp_aim_line() {
    const float h = item_mgr ? fp_eye_height() : 1.0f;
    // With no weapon in hand the line runs straight ahead at eye height.
    vec3d start(1.0, 0.0, h), end(2.0, 0.0, h);
    if (weapon_in_hand_model() && fp_hand_weapon_points(this, &start, &end) != 2) return nullptr;
    if (craft_slot >= 0 && craft_slot < kPlayerShipCount) {
        vec3d turned;
        vec3d_rotate(&turned, vec3d_sub(end, start), player_ships[craft_slot].view_placement.axes);
        end = vec3d_add(start, turned);
    }
    vec3d world_start, world_end;
    vec3d_rotate(&world_start, start, placement.axes);
    vec3d_rotate(&world_end, end, placement.axes);
    world_start = vec3d_add(world_start, position);
    world_end = vec3d_add(world_end, position);
    // This turn is about world axes, so it has to follow the change from body to world.
    if (is_player_person(this) && item_mgr && item_mgr->GetItemInHand() == kSlotWrist) {
        vec3d turned;
        vec3d_rotate(&turned, vec3d_sub(world_end, world_start), fp_hand_aim.axes);
        world_end = vec3d_add(world_start, turned);
    }
    vec3d direction;
    vec3d_normalize(&direction, vec3d_sub(world_end, world_start));
    world_end = vec3d_add(world_start, vec3d_scale(direction, in_space ? 1000000.0 : 10000.0));
    dynamic* best = nullptr;
    double best_d2 = std::ldexp(1.0, 60);
    // The cheap tests come first so that the swept model test runs only for objects that could
    // become the new nearest. Nearness goes by the object's centre, not by the point hit.
    for (dynamic* o = region ? region->objects : nullptr; o; o = o->next_dynamic()) {
        if (o == this || o->status == kStatusHidden) continue;
        const vec3d to = vec3d_sub(o->position, world_start);
        const double along = dot(to, direction);
        if (along <= 0.0) continue;
        const double d2 = dot(to, to);
        if (d2 >= best_d2) continue;
        // Squared distance of the centre from the line, by Pythagoras: an object 10 along and 3
        // aside has d2 109, and 109 - 100 leaves 9, so a radius of 3 or more passes.
        const double off2 = d2 - along * along;
        if (off2 > double{o->radius} * o->radius) continue;
        if (!line_hits(o, world_start, world_end)) continue;
        best = o;
        best_d2 = d2;
    }
    // Any object may block the line, but only a full dynamic is returned. When another kind is
    // nearest the result is null and the aim point is the far end.
    if (best && (best->flags & kDynFull)) {
        aim_line_point = best->position;
        return best;
    }
    aim_line_point = world_end;
    return nullptr;
}
