// Moving an object and keeping its network snapshots, the point it steers
// at, its formation slot, where it is at a given time, and swapping two
// objects' contents.
#include <cmath>
#include <cstring>
#include <utility>

#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

// Moves objects and works out places derived from them: the steering point, the formation slot,
// the position at a given time and the view anchor. Movement of full objects goes through move_to,
// which may record a network snapshot before it stores the new position. scratch_position is
// shared state: commit_position takes its target from it, and record_snapshot reads it instead of
// receiving a position, so it must be filled first.
vec3d scratch_position;

namespace {

constexpr double kMaxRateSpan = 10.0;  // seconds

bool raised_category(int c) {
    switch (c) {
    case 2: case 3: case 14: case 17: case 18: case 25: case 27: case 28: case 32: case 33:
        return true;
    default:
        return false;
    }
}

bool is_full(const object_head* o) { return (o->flags & kDynFull) != 0; }

}  // namespace

void dynamic::move_to(const vec3d& p) {
    // A remote object gets no snapshot or frame stamp here unless it has hyperspace or its first
    // link set; its position is still stored below.
    if (!(flags & kDynRemote) || hyperspace || links[0]) {
        const int32_t frame = seam_frame_counter();
        if (snapshots[0].time != frame) {
            scratch_position = p;
            record_snapshot(velocity, placement);
        }
        // Stamped after the snapshot, since record_snapshot dates it from the old frame_stamp plus
        // step_ms.
        frame_stamp = frame;
    }
    position = p;
    placement.origin = p;
    if (radar_contact >= 0) seam_radar_mark_moved(radar_contact);
}

void dynamic::commit_position() {
    new_position = scratch_position;
    move_to(scratch_position);
    if (placement.changed) mat3_orthonormalize(&placement);
}

void dynamic::set_position_direct(const vec3d& p) {
    // A full object needs move_to for its snapshot and radar mark. The lines below serve simple
    // objects and also stamp remote ones, which move_to may skip.
    if (is_full(this)) move_to(p);
    frame_stamp = seam_frame_counter();
    position = p;
    placement.origin = p;
}

void dynamic::record_snapshot(const vec3d& v, const ::placement& at) {
    network_snapshot& current = snapshots[0];
    network_snapshot& previous = snapshots[1];
    network_snapshot& rates = snapshots[2];
    // Slot 0 is the newest state, slot 1 the one before and slot 2 the rates between them, so the
    // copy must precede the overwrite.
    previous = current;
    current.time = frame_stamp + step_ms;
    current.position = scratch_position;
    current.velocity = v;
    quat_from_placement(&current.orientation, at);
    current.valid = 1;

    rates.blend_progress = 0.0;
    rates.unused = 0;
    rates.start_orientation = previous.orientation;
    const double dt = (current.time - previous.time) * 0.001;
    // Turn per second, or 0 when both times are equal: times 1000 and 1050 give 0.05 s, so an
    // angle of 0.1 becomes a rate of 2.
    rates.blend_rate = dt != 0.0 ? quat_angle_between(previous.orientation, current.orientation) / dt : 0.0;
    const double span = (rates.time - current.time) * 0.001;
    const double scale = span == 0.0 || span > kMaxRateSpan ? 0.0 : 1.0 / span;
    rates.extra = vec3d((current.position.x - previous.position.x) * scale,
                        (current.position.y - previous.position.y) * scale,
                        (current.position.z - previous.position.z) * scale);
}

vec3d& dynamic::aim_point(vec3d& out, bool raise) {
    dynamic* h = route_next_hop();
    if (!h) h = this;
    if (!is_full(h)) {
        // A simple object stands for the object its group entry links to, when there is one.
        const dynamic* linked = h->group_entry ? h->group_entry->object : nullptr;
        out = linked ? linked->position : h->placement.origin;
        return out;
    }
    out = h->position;
    if (h->is_person()) {
        const vec3d up = h->placement.axes.column(2);
        const double eye = seam_person_eye_height(h);
        out = vec3d(out.x + up.x * eye, out.y + up.y * eye, out.z + up.z * eye);
    } else if (raise && h->class_record && raised_category(h->class_record->category)) {
        // The lift is a tenth of the distance from this model's bottom to the target's top: 30 and
        // -10 give 4. It needs both models and both boxes.
        kvVector h_min, h_max, o_min, o_max;
        kvModel* hm = seam_dynamic_get_model(h);
        kvModel* om = seam_dynamic_get_model(this);
        // Model y is the game's height.
        if (hm && om && seam_model_box(hm, &h_min, &h_max) && seam_model_box(om, &o_min, &o_max))
            out.z += 0.1 * (h_max.y - o_min.y);
    }
    return out;
}

vec3d& dynamic::formation_position(vec3d& out) const {
    if (!tow_partner) {
        out = position;
        return out;
    }
    // Radii of 60 and 40 give s = 100 and an offset of (-86.6, 0, -50) in this object's axes,
    // about s long.
    const double s = static_cast<double>(radius) + tow_partner->radius;
    vec3d offset;
    vec3d_rotate(&offset, vec3d(-0.866 * s, 0.0, -0.5 * s), placement.axes);
    vec3d base = position;
    seam_display_position(this, &base);
    out = vec3d_add(base, offset);
    return out;
}

vec3d dynamic::position_at(int32_t time) const {
    vec3d p = position;
    if (flags & (kDynFull | kDynProjectile)) seam_predict_position(this, time, &p);
    return p;
}

void dynamic::swap_contents(dynamic* a, dynamic* b) {
    if (a == b) return;
    // Only the dynamic parts move: either object may be a plain dynamic
    // without the player extension. The records are exchanged byte for byte
    // and their references filed again under their new holders.
    refer_drop_holder(a);
    refer_drop_holder(b);
    static unsigned char held[sizeof(dynamic)];
    std::memcpy(held, static_cast<void*>(a), sizeof(dynamic));
    std::memcpy(static_cast<void*>(a), static_cast<void*>(b), sizeof(dynamic));
    std::memcpy(static_cast<void*>(b), held, sizeof(dynamic));
    // The byte copy also exchanged list links and craft slots; swapping these back leaves each
    // object in its own place in the lists.
    std::swap(a->next, b->next);
    std::swap(a->list_prev, b->list_prev);
    std::swap(a->listed_in, b->listed_in);
    std::swap(a->list_place, b->list_place);
    std::swap(a->craft_slot, b->craft_slot);
    refer_file_holder(a);
    refer_file_holder(b);
}

vec3d view_anchor_position(int32_t contact) {
    radar_anchor_view v = seam_radar_anchor(contact);
    if (!v.position) return vec3d{};
    // The anchor is recomputed only when marked dirty, and the result is kept in *v.position for
    // later calls.
    if (v.dirty && *v.dirty && v.object) {
        *v.dirty = 0;
        const auto* d = static_cast<const dynamic*>(v.object);
        vec3d p = (v.object->flags & (kDynFull | kDynProjectile)) ? d->position_at(sim_target) : v.object->position;
        if (is_full(v.object) && d->is_person()) {
            const vec3d up = d->placement.axes.column(2);
            const double eye = seam_person_eye_height(d);
            p = vec3d(p.x + up.x * eye, p.y + up.y * eye, p.z + up.z * eye);
        }
        *v.position = p;
    }
    return *v.position;
}

float dynamic::ceiling() const { return class_record ? class_record->ceiling * ceiling_factor : 0.0f; }
