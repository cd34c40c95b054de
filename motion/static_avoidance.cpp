// Keep-out shells around planets and moons: objects between 100 and 200 km
// beyond a body's surface drift in toward the 100 km shell, objects inside it
// are pushed back out, and nothing stays within 55 km.
#include <algorithm>
#include <cmath>

#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {
constexpr double kOuterShell = 200000.0;
constexpr double kMiddleShell = 100000.0;
constexpr double kInnerShell = 55000.0;

}  // namespace

void dynamic::avoid_static_objects() {
    if (hyperspace || this == player_craft || is_towed() || orbit_body || carrier || !region) return;
    const float step_s = static_cast<float>(step_ms) * 0.001f;
    for (int i = 0; i < region->entry_count; ++i) {
        const region_entry& e = region->entries[i];
        dynamic* body = e.static_object;
        if (!body || e.kind < kEntryPlanetFirst || e.kind > kEntryPlanetLast) continue;
        const vec3d d = vec3d_sub(position, body->placement.origin);
        const double reach = static_cast<double>(body->radius) + radius;
        const double dist = vec3d_length(d);
        if (!(dist <= reach + kOuterShell)) continue;  // also skips a distance that is not a number
        if (route_next_hop() == body) continue;
        vec3d away;
        vec3d_normalize(&away, d);
        const float speed_now = vec3d_length(velocity);
        vec3d moved = scratch_position;
        if (dist > reach + kMiddleShell) {
            const float k = std::clamp(static_cast<float>((dist - (reach + kMiddleShell)) / 100000.0), 0.0f, 1.0f);
            moved.add(vec3d_scale(away, step_s * -(speed_now + 1000.0f) * k * 0.05f));
        } else if (dist < reach + kInnerShell) {
            moved = vec3d_add(body->position, vec3d_scale(away, static_cast<float>((reach + kInnerShell) * 1.01)));
        } else {
            const float k = std::clamp(1.0f - static_cast<float>((dist - (reach + kInnerShell)) / 45000.0), 0.0f, 1.0f);
            moved.add(vec3d_scale(away, step_s * (speed_now + 10000.0f) * k * 0.05f));
        }
        if (vec3d_finite(moved)) scratch_position = moved;
        return;
    }
}
