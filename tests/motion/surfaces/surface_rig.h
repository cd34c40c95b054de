// One craft in a planet-surface region over a terrain the test shapes, with
// fakes for its hits, its end, the water-landing triggers and the shut-down;
// every hook is put back afterwards.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/surfaces/craft_surfaces.h"
#include "motion/surfaces/surfaces_seams.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

inline constexpr uint32_t kFlyingCraft = 0x08 | 0x20;  // flies, mobile
// Shares the 0x20 bit with kFlyingCraft, so 0x08 alone tells the two kinds apart.
inline constexpr uint32_t kGroundCraft = 0x20;
inline constexpr uint32_t kCrewed = 0x80;
inline constexpr uint32_t kAmphibious = 0x80000;

struct surface_events {
    std::vector<std::pair<int, std::string>> hits;
    std::vector<std::string> ends;
    std::vector<int> water_landings;
    int shut_downs = 0;
    // Terrain under (x, y); found false: off the loaded map.
    std::function<float(double, double)> terrain = [](double, double) { return 0.0f; };
    bool terrain_found = true;
    bool has_box = false;
    kvVector box_min, box_max;
};

// The hooks are lambdas that capture nothing, so they reach the test's data through this pointer.
// It follows the newest rig: with two alive, stepping the older one would read the newer one's
// terrain and log its hits there.
inline surface_events* g_surface = nullptr;

// The craft points at the cls and surface members of its own rig, so a copied rig would still fly
// over the original's region.
struct surface_rig {
    region surface{};
    dynamic_class cls{};
    dynamic craft;
    surface_events events;

    explicit surface_rig(uint32_t class_flags = kFlyingCraft | kCrewed, int16_t category = 22) {
        sin_table_init();
        g_surface = &events;
        surface.surface = 1;
        cls.category = category;
        cls.flags = class_flags;
        cls.base_height = 0.0f;
        craft.class_record = &cls;
        craft.region = &surface;
        craft.status = kStatusActive;
        craft.flags = kDynFull;
        craft.radius = 10.0f;
        craft.hull = craft.hull_max = 1000;
        craft.movement_state = kMoveFollow;
        for (uint8_t& c : craft.system_condition) c = 100;
        // With bit 0 already set, the first step takes the placed height as it is. Cleared, the
        // craft counts as coming onto the map and is raised by the terrain: 1000 over ground of
        // 120 becomes 1120.
        craft.ground_flags = 0x01;  // on the map, nothing lifted
        local_player = true;
        step_fade = 1.0f;
        seam_terrain_height = [](const region*, double x, double y) {
            terrain_height_result r;
            r.height = g_surface->terrain(x, y);
            r.found = g_surface->terrain_found;
            return r;
        };
        seam_take_hit = [](dynamic*, int damage, dynamic*, const char* text, bool, bool) { g_surface->hits.emplace_back(damage, text); };
        seam_destroy = [](dynamic*, dynamic*, int, const char* reason) { g_surface->ends.emplace_back(reason); };
        seam_water_landing_trigger = [](dynamic*, int key) { g_surface->water_landings.push_back(key); };
        seam_craft_shut_down = [](dynamic*) { ++g_surface->shut_downs; };
        seam_model_bounds = [](kvModel*, kvVector* lo, kvVector* hi) {
            if (!g_surface->has_box) return false;
            *lo = g_surface->box_min;
            *hi = g_surface->box_max;
            return true;
        };
    }
    // The hooks go back before the pointer is cleared, so none of the rig's lambdas is left to
    // follow a null g_surface.
    ~surface_rig() {
        motion_seams_reset();
        surfaces_seams_reset();
        seams_reset();
        g_surface = nullptr;
        step_fade = 0.0f;
        phase_timers[8] = phase_timer_fast = 0;
        player_craft = nullptr;
    }

    void place(double z, const vec3d& velocity = {}) {
        craft.position = craft.placement.origin = vec3d(0, 0, z);
        craft.velocity = velocity;
        craft.speed = vec3d_length(velocity);
    }
    // One surface step from the committed position, committed afterwards.
    void surface_step(int32_t dt = 100) {
        // surface_physics works on scratch_position, so the craft's position is copied in and the
        // result copied back. Without the second copy a seating on the ground would be lost. A
        // test that needs travel along the velocity adds it itself.
        scratch_position = craft.position;
        surface_physics(&craft, dt);
        craft.position = scratch_position;
    }
    void water_step(int32_t dt = 100) {
        scratch_position = craft.position;
        sink(&craft, dt);
        craft.position = scratch_position;
    }
    // An empty list also sums to 0, so a test that means no hit at all checks events.hits instead.
    int damage_taken() const {
        int sum = 0;
        for (const auto& h : events.hits) sum += h.first;
        return sum;
    }
};

// Degrees between the craft's up axis and the world's up.
inline double tilt_degrees(const dynamic& d) {
    const vec3d up = d.placement.axes.column(2);
    // Dividing by the length allows for an axis that is not exactly of unit length, and the clamp
    // keeps rounding from pushing acos out of its domain into NaN. A ground slope of 0.1 gives
    // about 5.7 degrees.
    const double len = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    return std::acos(std::clamp(up.z / len, -1.0, 1.0)) * 180.0 / M_PI;
}
