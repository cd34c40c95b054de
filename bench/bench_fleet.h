// The craft the server-side benchmarks fly: one fighter class, and live craft
// of it in a space region that follow their tactics from a random moment.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "motion/motion_state.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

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

// A ring of points round the region's centre for craft to fly round, and the
// stand-in for the craft tactics that steers each craft to its next point, so
// the flight and physics code does its full work.
inline constexpr int kBenchRingPoints = 8;

inline void bench_ring(path_point (&ring)[kBenchRingPoints]) {
    constexpr double kRadius = 20000.0;
    for (int i = 0; i < kBenchRingPoints; ++i) {
        const double a = 2.0 * M_PI * i / kBenchRingPoints;
        ring[i].position = vec3d(kRadius * std::cos(a), kRadius * std::sin(a), 2000.0 * (i % 3));
    }
}

// Craft i starts towards point i of the ring.
inline void bench_join_ring(dynamic& d, path_point (&ring)[kBenchRingPoints], int i) {
    d.pa_list = ring;
    d.pa_count = kBenchRingPoints;
    d.pa_index = static_cast<int16_t>(i % kBenchRingPoints);
}

inline void bench_fly_the_ring(dynamic* d, int32_t ms) {
    if (vec3d_sub(d->pa_list[d->pa_index].position, scratch_position).is_within(500.0f))
        d->pa_index = static_cast<int16_t>((d->pa_index + 1) % d->pa_count);
    scratch_destination = d->pa_list[d->pa_index].position;
    scratch_destination_set = 1;
    d->dist_to_goal = vec3d_length(vec3d_sub(scratch_destination, scratch_position));
    d->flight_step(ms * 0.001f);
}
