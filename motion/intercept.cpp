/*
 * Solves the lead in closed form: a shot that cannot outrun the target is refused, one flight time
 * is derived, and the target is moved along by it.
 */
#include "motion/intercept.h"

#include <cmath>

#include "world/vec_math.h"

bool intercept_point(vec3d* aim, float* time, const vec3d& target, const vec3d& target_velocity,
                     const vec3d& shooter, float shot_speed) {
    const double target_speed_sq = target_velocity.x * target_velocity.x + target_velocity.y * target_velocity.y +
                                   target_velocity.z * target_velocity.z;
    const double closing_sq = static_cast<double>(shot_speed) * shot_speed - target_speed_sq;
    if (!(closing_sq > 0.0)) return false;  // also refuses numbers that are not numbers
    // Distance 400, shot speed 500 and target speed 300 give a closing speed of 400 and t = 1.
    const double t = vec3d_length(vec3d_sub(target, shooter)) / std::sqrt(closing_sq);
    const vec3d point(target.x + target_velocity.x * t, target.y + target_velocity.y * t,
                      target.z + target_velocity.z * t);
    if (!std::isfinite(t) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return false;
    if (time) *time = static_cast<float>(t);
    if (aim) *aim = point;
    return true;
}
