#include "world/regions/region_pass.h"

#include <cmath>

#include "shell/debug_log.h"
#include "world/class_db.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/record_prefetch.h"
#include "world/regions/object_grid.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

uint8_t scratch_fire_request = 0;
uint8_t disable_collision_detect = 0;

namespace {

// The objects' order as the first walk of the stepping region found it.
struct step_order {
    const region* r = nullptr;
    uint32_t list_changes = 0;
    std::vector<dynamic*> objects;
} the_step_order;

constexpr uint8_t kStateTransient = 0x0c;  // state bits 2 and 3, cleared every pass

constexpr int32_t kDisabledInViewMs = 300000;

// Crowding of a region, counted afresh every pass: AI gunfire and the
// missile launchers hold back when too many hostile guided weapons fly, and
// the contact report when too many persons are about.
struct crowd_counts {
    int weapons = 0, from_stations = 0, from_carriers = 0;
    int persons = 0, station_persons = 0, carrier_persons = 0;

    void count(const dynamic& d) {
        const dynamic* home = d.launcher;
        if (d.is_guided_weapon() && (!home || home->craft_slot < 0)) {
            ++weapons;
            if (home && home->class_record->category == 26) ++from_stations;
            if (home && home->class_record->category == 24) ++from_carriers;
        }
        if (d.class_record->is_person()) {
            if (d.crew_index < 0) ++persons;
            if (home && home->craft_slot < 0 && home->class_record->category == 26) ++station_persons;
            if (home && home->craft_slot < 0 && home->class_record->category == 24) ++carrier_persons;
        }
    }

    int16_t bits(bool surface) const {
        int bits = 0;
        if (weapons > 16) bits |= kRegionHostileWeapons;
        if (from_stations > 8) bits |= kRegionStationWeapons;
        if (from_carriers > 4) bits |= kRegionCarrierWeapons;
        if (!surface) {
            if (persons > 8) bits |= kRegionLoosePersons;
            if (station_persons > 4) bits |= kRegionStationPersons;
            if (carrier_persons > 4) bits |= kRegionCarrierPersons;
        }
        return static_cast<int16_t>(bits);
    }
};

// A dedicated server does per-object view work everywhere, a game only in
// the region on view.
bool view_work_runs(const region* r) {
    if (server_mode && !local_player) return true;
    const region* viewed = viewed_region ? viewed_region : player_craft ? player_craft->region : nullptr;
    return r == viewed;
}

bool flying(const player_ship& craft) { return craft.flight_state == 1 || craft.flight_state == 5; }

void mark_regions() {
    for (region* r = loaded_regions; r; r = r->next_loaded)
        r->flags &= static_cast<int16_t>(~(kRegionLive | kRegionPlayer | kRegionTactical));
    if (player_craft && player_craft->region) player_craft->region->flags |= kRegionLive | kRegionPlayer;
    if (region* watched = seam_tactical_region()) watched->flags |= kRegionLive;
    if (!local_player) {
        seam_mp_player_region_marks();
        return;
    }
    for (region* r = loaded_regions; r; r = r->next_loaded)
        if (!r->surface) r->flags |= kRegionLive;
    for (int slot = 0; slot < kPlayerShipCount; ++slot) {
        const player_ship& craft = player_ships[slot];
        if (!flying(craft) || !craft.region) continue;
        craft.region->flags |= kRegionLive;
        if (slot == kSlotCarrier) craft.region->flags |= kRegionPlayer;
    }
    player_incoming.distance = kNoIncomingWeapon;
}


// Riders keep their place on the carrier's model and turn with it.
void carry_riders(const dynamic& carrier, const mat3& axes_before) {
    const mat3& axes = carrier.placement.axes;
    for (contact_node* n = carrier.contacts; n; n = n->next) {
        dynamic* rider = n->object;
        if (!rider) continue;
        vec3d offset;
        vec3d_rotate(&offset, n->point, axes);
        const vec3d at = vec3d_add(carrier.position, offset);
        if (!vec3d_finite(at)) continue;
        rider->position = rider->placement.origin = at;
        mat3 turned = rider->placement.axes;
        bool sound = true;
        for (int c = 0; c < 3; ++c) {
            vec3d local, world;
            vec3d_unrotate(&local, rider->placement.axes.column(c), axes_before);
            vec3d_rotate(&world, local, axes);
            sound = sound && vec3d_finite(world);
            matrix3_set_column(&turned, c, world.x, world.y, world.z);
        }
        if (!sound) continue;
        rider->placement.axes = turned;
        rider->placement.changed = 1;
    }
}

// A rider's own movement this step becomes movement on its carrier.
void follow_carrier(const dynamic& rider) {
    const dynamic* carrier = rider.carrier;
    if (!carrier || !(carrier->flags & kDynFull)) return;
    for (contact_node* n = carrier->contacts; n; n = n->next) {
        if (n->object != &rider) continue;
        vec3d held, moved;
        vec3d_rotate(&held, n->point, carrier->placement.axes);
        vec3d_unrotate(&moved, vec3d_sub(rider.position, vec3d_add(carrier->position, held)),
                       carrier->placement.axes);
        const vec3d offset = vec3d_add(n->point, moved);
        if (vec3d_finite(offset)) n->point = offset;
        return;
    }
}

// What an object's step may have moved: itself, its riders and what it tows.
void refile_moved(dynamic& d) {
    object_grid_moved(&d);
    for (contact_node* n = d.contacts; n; n = n->next) object_grid_moved(n->object);
    object_grid_moved(d.tow_partner);
}

// At the most detailed log level every object's position after its step.
void log_position(const dynamic& d) {
    const char* label = seam_object_label(&d);
    debug_log_printf("%s (%d) at %.1f %.1f %.1f\n", label ? label : "object", d.class_index, d.position.x,
                     d.position.y, d.position.z);
}

void step_region(int32_t step_ms, region* r, bool is_local);

}  // namespace

void world_regions_step(int32_t step_ms) {
    mark_regions();
    region* watched = seam_tactical_region();
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        if (!(r->flags & kRegionLive)) continue;
        const bool is_local = watched ? r == watched : local_player && player_craft && r == player_craft->region;
        step_region(step_ms, r, is_local);
        seam_hyperspace_update(r, step_ms);
        // A console server draws nothing, so the per-draw refresh runs here:
        // destroyed objects still break up and leave play.
        if (console_device) region_refresh_objects(r, step_ms);
        the_step_order.r = nullptr;
    }
    regions_check_joined_cycles();
    seam_player_craft_power(step_ms);
}

void region_update_dynamics(int32_t step_ms, region* r, bool is_local) {
    step_region(step_ms, r, is_local);
    the_step_order.r = nullptr;
}

namespace {

// The region's step; the order its first walk kept stays for the walks after
// it until the caller ends the step.
void step_region(int32_t step_ms, region* r, bool is_local) {
    const bool view_work = view_work_runs(r);
    crowd_counts crowd;
    the_step_order.objects.clear();
    for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
        the_step_order.objects.push_back(d);
        d->state_bits &= static_cast<uint8_t>(~kStateTransient);
        if (!is_local) seam_contrails_off(d);
        d->old_position = d->new_position;
        crowd.count(*d);
        // A disabled object in view waits for rescue instead of timing out.
        if (view_work && d->disabled && d->sos && d->sos_timer > 0 && !d->is_player() && d->script_id == 0)
            d->sos_timer = kDisabledInViewMs;
    }
    r->flags = static_cast<int16_t>((r->flags & ~kRegionCrowdBits) | crowd.bits(r->surface));
    the_step_order.r = r;
    the_step_order.list_changes = r->list_changes;
    // The searches of the decisions in this loop find objects by place.
    object_grid_begin(r);
    dynamic* next = nullptr;
    // While the kept order holds it names the objects to come: the record
    // after the next is asked for, and the next one's target; otherwise the
    // next record.
    size_t place = 0;
    for (dynamic* d = r->objects; d; d = next) {
        if (const std::vector<dynamic*>* order = region_step_order(r)) {
            if (place == 0) prefetch_update_lines(d->next_dynamic());
            if (place + 2 < order->size()) prefetch_update_lines((*order)[place + 2]);
            if (place + 1 < order->size()) prefetch_target_lines((*order)[place + 1]->target);
        } else {
            prefetch_update_lines(d->next_dynamic());
        }
        ++place;
        dynamic* before = d->list_prev;
        const bool listed_here = d->listed_in == r;
        const mat3 axes_before = d->placement.axes;
        scratch_fire_request = 0;
        const bool remote = d->flags & kDynRemote;
        if (dynamic* holder = d->held_by) {
            // The holder moves what it holds; a lock it no longer keeps is released.
            if (remote) seam_object_update(d, step_ms, true);
            if (!seam_holds_in_tow(holder, d)) seam_release_tractor_lock(d);
        } else {
            seam_object_update(d, step_ms, remote);
        }
        if (scratch_fire_request) seam_fire_requested(d);
        if (d == player_craft && local_player) seam_player_triggers(d);
        carry_riders(*d, axes_before);
        follow_carrier(*d);
        refile_moved(*d);
        if (debug_level > 4) log_position(*d);
        // An object that went to another region in its step (a strike weapon
        // entering the surface) left this list: the walk goes on after the
        // object before it.
        const bool left = listed_here && d->listed_in != r;
        next = !left ? d->next_dynamic() : before ? before->next_dynamic() : r->objects;
    }
    object_grid_end();
    seam_shots_step(r, step_ms);
    if (!disable_collision_detect) seam_crash_update(r);
    region_purge(r, 1);
    seam_strike_camera_step(r, step_ms);
}

}  // namespace

void region_step_order_purged(const region* r, std::vector<dynamic*>& kept) {
    if (!r || r != the_step_order.r) return;
    the_step_order.objects.swap(kept);
    the_step_order.list_changes = r->list_changes;
}

const std::vector<dynamic*>* region_step_order(const region* r) {
    if (!r || r != the_step_order.r || r->list_changes != the_step_order.list_changes) return nullptr;
    return &the_step_order.objects;
}

void region_objects_in_order(const region* r, std::vector<dynamic*>& out) {
    if (const std::vector<dynamic*>* order = region_step_order(r)) {
        out.assign(order->begin(), order->end());
        return;
    }
    out.clear();
    for (dynamic* d = r->objects; d; d = d->next_dynamic()) out.push_back(d);
}
