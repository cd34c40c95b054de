#include "motion/remote/remote_snapshots.h"

#include "world/dynamic.h"
#include "world/vec_math.h"

bool remote_snapshot_take(dynamic& d, int32_t time, const vec3d& position, const vec3d& velocity, const placement& at) {
    if (!vec3d_finite(position) || !vec3d_finite(velocity)) return false;
    network_snapshot& display = d.snapshots[kSnapshotDisplay];
    network_snapshot& latest = d.snapshots[kSnapshotLatest];
    d.snapshots[kSnapshotPrevious] = latest;
    latest.time = time;
    latest.position = position;
    latest.velocity = velocity;
    quat_from_placement(&latest.orientation, at);
    latest.valid = 1;
    // The display turns from where it stands now; a zero rate lets the display
    // pick one from the angle still to turn.
    display.start_orientation = display.orientation;
    display.blend_progress = 0.0;
    display.blend_rate = 0.0;
    return true;
}
