// One object in a space or surface region with a class of its own, for the
// physics, cloak and trail tests; every hook is put back afterwards.
#pragma once
#include <cmath>

#include "motion/motion_state.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

// Bits of the class flags. A rig has both unless the test passes its own set, for example to leave
// one out.
inline constexpr uint32_t kFlies = 0x08;
inline constexpr uint32_t kMobile = 0x20;

struct physics_rig {
    region space{};
    region surface{};
    dynamic_class cls{};
    dynamic obj;

    explicit physics_rig(uint32_t class_flags = kFlies | kMobile, int16_t category = 22) {
        sin_table_init();
        surface.surface = 1;
        cls.category = category;
        cls.flags = class_flags;
        cls.cruise_speed = 100;
        cls.top_speed = 200;
        cls.base_height = 0.0f;
        obj.class_record = &cls;
        obj.region = &space;
        obj.status = kStatusActive;
        obj.flags = kDynFull;
        obj.destination_region = -1;
        obj.radius = 10.0f;
        obj.integrity = 100;
        obj.hull = 100;
        // With all systems, integrity and hull at 100, damage plays no part unless a test brings
        // it in.
        for (uint8_t& c : obj.system_condition) c = 100;
        scratch_position = obj.position;
        local_player = true;
        transit_mode = 0;
        step_ms = 100;
    }
    ~physics_rig() {
        motion_seams_reset();
        seams_reset();
        // These globals outlive the rig; a test that changed them must not affect the next one.
        local_player = true;
        player_craft = nullptr;
        for (player_ship& s : player_ships) s.status_flags = 0;
    }

    vec3d nose() const { return obj.placement.axes.column(0); }
    // One physics step from the committed position.
    void step(int32_t dt = 100) {
        // The scratch position is reloaded at each step, but the result is not copied back here. A
        // test that wants several steps to add up has to commit it to the object itself.
        scratch_position = obj.position;
        obj.craft_physics(dt);
    }
};

// Compares axis by axis, not by distance, and a difference equal to tol already fails. A NaN makes
// its comparison false, so it is never near anything.
inline bool near(const vec3d& a, const vec3d& b, double tol = 1e-3) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}
