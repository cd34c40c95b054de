// The demo's practice drone (the new-pilot mission's target) among a
// region's objects, found by its script id.
#pragma once

#include "tests/support/demo/demo_data.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace test_support {

inline dynamic* demo_drone_in(region* r) {
    for (dynamic* d = r ? r->objects : nullptr; d; d = d->next_dynamic())
        if (d->script_id == kDemoDroneId) return d;
    return nullptr;
}

}  // namespace test_support
