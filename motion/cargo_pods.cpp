/*
 * Recognises cargo pods by their model file instead of a fixed class index, and uses that one test
 * both to choose what to spawn and to pick what vanishes. Both commands work on the region of the
 * player's craft and do nothing without one. Removal takes every listed object with a pod class,
 * not just those scattered here.
 */
#include "motion/cargo_pods.h"

#include "motion/seams.h"
#include "platform/paths.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/object_placement.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

constexpr const char* kPodModel = "CARGO.3D";
constexpr int kJettisonedPods = 14;
constexpr uint8_t kPodRace = 1;

bool is_pod_class(int class_index) {
    // The index is checked before it reaches the table, as pod_class's -1 and an object's own
    // index may both lie outside it.
    if (class_index < 0 || class_index >= objdefs_count || !objdef_names) return false;
    const char* model = objdef_names[class_index].model_file;
    return model && platform::iequals(model, kPodModel);
}

int pod_class() {
    for (int i = 0; i < objdefs_count; ++i)
        if (is_pod_class(i)) return i;
    return -1;
}

region* player_region() { return player_craft ? player_craft->region : nullptr; }

}  // namespace

void crash_jettison_cargo() {
    const int pod = pod_class();
    region* r = player_region();
    if (pod < 0 || !r) return;
    const vec3d centre = player_craft->position;
    for (int i = 0; i < kJettisonedPods; ++i) {
        const vec3d at = vec3d_add(centre, random_point_in_shell(131071.0f, 262143.0f, 256));
        const vec3d look = vec3d_add(centre, random_point_in_shell(2097151.0f, 4194303.0f, 256));
        // A failed spawn skips that pod and the loop goes on, so fewer than 14 may appear.
        if (dynamic* d = seam_region_spawn_dynamic(r, static_cast<int16_t>(pod), at, look)) {
            d->race = kPodRace;
            d->scan_progress = kScanFullyKnown;  // jettisoned cargo needs no scanning
        }
    }
}

// Only the pod's own class goes: the classes listed after it are other objects.
void crash_remove_cargo_pods() {
    region* r = player_region();
    if (!r) return;
    for (dynamic* d = r->objects; d; d = d->next_dynamic())
        if (is_pod_class(d->class_index)) seam_vanish(d);
}
