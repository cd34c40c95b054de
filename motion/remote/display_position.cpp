// Where an object is drawn at a given session time: objects driven by another
// machine follow their network snapshots (position blended toward the latest
// report, then carried along its velocity; orientation turned by spherical
// interpolation); every other object is carried along its own velocity.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "motion/collision.h"
#include "motion/motion_state.h"
#include "motion/remote/remote_snapshots.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

constexpr int64_t kSnapAfterMs = 10000;  // no report for this long: stand at the last one
constexpr float kSnapDistance = 1500.0f;
// Holders carrying holders: deeper than this is a loop of tow links, which
// the display resolves to the stored position instead of recursing.
constexpr int kMaxTowChain = 16;
int tow_chain_depth = 0;

bool is_local_craft(const dynamic* d) { return player_craft && static_cast<const dynamic*>(player_craft) == d; }

quat finite_or_identity(const quat& q) {
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) return q;
    return quat{};
}

// The orbiting copy keeps facing its body and circles it at its speed.
void orbit_axes(dynamic& d, network_snapshot& latest, double dt_ms) {
    vec3d R, X;
    vec3d_normalize(&R, vec3d_sub(d.orbit_body->position, d.position));
    const vec3d Y(0.0, 0.0, 1.0);
    vec3d_cross(&X, Y, R);
    vec3d_normalize(&X, X);
    d.velocity = vec3d_scale(X, d.speed);
    latest.velocity = d.velocity;
    matrix3_set_column(&d.placement.axes, 0, X.x, X.y, X.z);
    matrix3_set_column(&d.placement.axes, 1, Y.x, Y.y, Y.z);
    matrix3_set_column(&d.placement.axes, 2, R.x, R.y, R.z);
    if (d.step_roll) matrix3_rotate_x(&d.placement, static_cast<uint32_t>(d.step_roll) << 16);
    if (d.step_pitch) matrix3_rotate_y(&d.placement, static_cast<uint32_t>(d.step_pitch) << 16);
    if (!d.class_record) return;
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t rate = d.class_record->spin_rate[axis];
        if (rate == 0) continue;
        d.spin_angle[axis] += static_cast<int32_t>(rate * dt_ms * 0.01);
        const uint32_t angle = static_cast<uint32_t>(d.spin_angle[axis]) << 16;
        if (axis == 0) matrix3_rotate_x(&d.placement, angle);
        else if (axis == 1) matrix3_rotate_y(&d.placement, angle);
        else matrix3_rotate_z(&d.placement, angle);
    }
}

// One step of the display record's turn from its start orientation toward
// the latest report's; a turn by angle theta takes 2 theta seconds.
void blend_orientation(dynamic& d, network_snapshot& display, const network_snapshot& latest, double dt_ms) {
    quat a = finite_or_identity(display.start_orientation);
    quat b = finite_or_identity(latest.orientation);
    a.normalize();
    b.normalize();
    double c = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w, -1.0, 1.0);
    if (c < 0.0) {
        b = b.scaled(-1.0);
        c = -c;
    }
    const double theta = std::acos(c);
    const double s = std::sin(theta);
    if (display.blend_rate == 0.0 || std::isnan(display.blend_rate))
        display.blend_rate = theta != 0.0 ? 1.0 / (2.0 * std::fabs(theta)) : 0.0;
    display.blend_progress += dt_ms * 0.001 * display.blend_rate;
    const double t = std::min(1.0, display.blend_progress);
    double wa = 1.0 - t, wb = t;
    if (s > 0.001) {
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    display.orientation = a.scaled(wa).added(b.scaled(wb));
    display.orientation.normalize();
    if (display.blend_progress > 1.0 || display.blend_rate == 0.0) {
        display.blend_progress = -1.0;
        display.start_orientation = display.orientation;
    }
    d.placement.axes = display.orientation.to_matrix().axes;
    d.placement.changed = 1;
    mat3_orthonormalize(&d.placement);
}

}  // namespace

vec3d& projectile::extrapolate_position(vec3d& out, int32_t t) const {
    const double since_s = (static_cast<int64_t>(t) - frame_stamp) * 0.001;
    out = position;
    if (since_s != 0.0)
        out = vec3d(position.x + velocity.x * since_s, position.y + velocity.y * since_s,
                    position.z + velocity.z * since_s);
    return out;
}

vec3d& dynamic::display_position(vec3d& out, int32_t now) {
    if (held_by && holds_in_tow(held_by) && tow_chain_depth < kMaxTowChain) {
        ++tow_chain_depth;
        held_by->formation_position(out);
        --tow_chain_depth;
        return out;
    }
    if (tow_chain_depth >= kMaxTowChain) {
        out = position;
        return out;
    }
    network_snapshot& display = snapshots[kSnapshotDisplay];
    network_snapshot& latest = snapshots[kSnapshotLatest];
    const bool local_craft = is_local_craft(this);
    // Only a copy of another machine's object has reports to follow: the
    // records of an object moved here are its mover's own and stay untouched.
    const bool remote = (flags & kDynRemote) != 0;
    if (!remote || !latest.valid || (local_craft && transit_mode != 0)) {
        if (remote) {
            display.time = now;
            display.position = position;
            display.velocity = velocity;
        }
        return extrapolate_position(out, now);
    }
    if (now <= display.time) {
        out = display.position;
        return out;
    }
    // Times come from peers: differences are taken wide so that none overflows.
    const int64_t dt = static_cast<int64_t>(now) - display.time;
    const int64_t span = static_cast<int64_t>(latest.time) - display.time;
    double f = span != 0 ? static_cast<double>(dt) / static_cast<double>(span) : 0.0;
    double extra = 0.0;
    if (orbit_body) orbit_axes(*this, latest, static_cast<double>(dt));
    vec3d step;
    if (f <= 0.0) {
        extra = dt * 0.001;
    } else {
        if (f > 1.0) {
            extra = (static_cast<int64_t>(now) - latest.time) * 0.001;
            f = 1.0;
        }
        step = vec3d_scale(vec3d_sub(latest.position, display.position), static_cast<float>(f));
    }
    if (extra > 0.0)
        step = vec3d(step.x + latest.velocity.x * extra, step.y + latest.velocity.y * extra,
                     step.z + latest.velocity.z * extra);
    display.position = vec3d_add(display.position, step);
    display.velocity = velocity;
    if (span > kSnapAfterMs || span < -kSnapAfterMs ||
        vec3d_sub(latest.position, display.position).is_beyond(kSnapDistance))
        display.position = latest.position;
    display.time = now;
    // -1 marks no turn running; a report starts one at 0.
    if (display.blend_progress >= 0.0 && !local_craft && !orbit_body && !hyperspace)
        blend_orientation(*this, display, latest, static_cast<double>(dt));
    if (!local_craft) {
        position = display.position;
        placement.origin = display.position;
    }
    out = display.position;
    return out;
}
