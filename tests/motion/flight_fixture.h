// One craft in a space or surface region, with a class of its own, for the
// flight tests.
#pragma once
#include <cmath>

#include "motion/motion_state.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

// Puts every seam a test installed back to its default when the test ends.
struct seam_reset_guard {
    ~seam_reset_guard() {
        motion_seams_reset();
        seams_reset();
    }
};

struct flight_rig {
    region space{};
    region surface{};
    dynamic_class cls{};
    dynamic craft;

    explicit flight_rig(uint32_t class_flags = 0x8, int16_t category = 22) {
        sin_table_init();
        surface.surface = 1;
        cls.category = category;
        cls.flags = class_flags | 0x80u;  // crewed: the crew skill is the first system condition
        cls.max_yaw_rate = cls.max_roll_rate = cls.max_pitch_rate = 90.0f;
        cls.top_speed = 200;
        craft.class_record = &cls;
        craft.region = &space;
        craft.status = kStatusActive;
        craft.system_condition[0] = 100;
        craft.integrity = craft.hull = 100;  // sound: a wreck below 10 is disabled
        craft.movement_state = kMoveFollow;
        craft.radius = 10.0f;
        scratch_position = craft.position;
    }

    vec3d nose() const { return craft.placement.axes.column(0); }
    // Pseudo-angle between the nose and the direction to p (0 on target).
    int32_t off_target(const vec3d& p) const {
        vec3d to;
        vec3d_normalize(&to, vec3d_sub(p, craft.position));
        int32_t side;
        const int32_t a = vec3d_angle_between(&side, nose(), to, craft.placement.axes.column(2));
        return vec3d_dot(nose(), to) < 0.0f && a == 0 ? 2048 : a;
    }
    // Steps the flight toward p with the craft held in place.
    void fly_toward(const vec3d& p, int steps, float dt = 0.1f) {
        for (int i = 0; i < steps; ++i) {
            scratch_position = craft.position;
            scratch_destination = p;
            craft.flight_step(dt);
        }
    }
};
