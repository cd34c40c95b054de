// How deep the model reaches below the object's origin: what ground and deck
// placement add to the surface height. Kept in the class, except for persons,
// whose pose changes it.
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace {
constexpr float kNotComputed = -1.0f;
}

float dynamic::base_height() {
    dynamic_class* c = class_record;
    if (!c) return 0.0f;
    if (c->is_person()) c->base_height = kNotComputed;
    if (c->base_height == kNotComputed) {
        kvModel* m = seam_dynamic_get_model(this);
        kvVector min, max;
        // Nothing to measure yet: keep the cache open for when the model exists.
        if (!m || !seam_model_box(m, &min, &max)) return 0.0f;
        const float depth = -(min.y + seam_model_world_height(m));
        c->base_height = depth == kNotComputed ? 0.0f : depth;
    }
    return c->base_height;
}
