// The craft the server-side benchmarks fly: one fighter class, and live craft
// of it in a space region that follow their tactics from a random moment.
#pragma once

#include <cstdint>
#include <memory>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/state_codes.h"

// A crewed fighter that flies at `cruise` up to `top`.
inline void bench_fighter_class(dynamic_class& cls, int32_t cruise, int32_t top) {
    cls.category = 22;
    cls.flags = 0x08 | 0x20 | 0x80;  // flies, mobile, crewed
    cls.cruise_speed = cruise;
    cls.top_speed = top;
    cls.max_yaw_rate = 60.0f;
    cls.max_pitch_rate = 45.0f;
    cls.max_roll_rate = 90.0f;
}

// An intact craft of the class in `space`, not yet listed there or placed.
inline std::unique_ptr<dynamic> bench_craft(dynamic_class& cls, region& space) {
    auto d = std::make_unique<dynamic>();
    d->class_record = &cls;
    d->region = &space;
    d->status = kStatusActive;
    d->flags = kDynHeadSet | kDynFull;
    d->destination_region = -1;
    d->radius = 10.0f;
    d->integrity = d->integrity_max = 100;
    d->hull = d->hull_max = 100;
    for (uint8_t& c : d->system_condition) c = 100;
    d->movement_state = kMoveFollow;
    d->ai_countdown = static_cast<int32_t>(rand_float(10000.0f)) + 1;
    return d;
}
