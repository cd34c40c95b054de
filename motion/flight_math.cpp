/*
 * Holds the steering arithmetic shared by the flight code. Shares given for a 50 ms step are
 * rescaled to the real step, and float angles become the wrapping binary angles that the matrix
 * rotations take.
 */
#include "motion/flight_math.h"

#include <cmath>

#include "world/dynamic.h"
#include "world/turning.h"
#include "world/vec_math.h"

double share_after(double share, double ms) {
    if (ms <= 0.0) return 1.0;
    if (share <= 0.0) return 0.0;
    // Keeping 0.9 per 50 ms leaves 0.81 after 100 ms.
    return std::pow(share, ms / kReferenceStepMs);
}

float ground_pull_rate(double ms) {
    const double taken = 1.0 - share_after(1.0 - kGroundPullShare, ms);
    // 50 ms gives 5000 and 100 ms about 7603, not 10000, because the second half works on what the
    // first has left.
    return static_cast<float>(5000.0 * taken / kGroundPullShare);
}

void turn_up_toward(dynamic& d, const vec3d& to, float rate) {
    turn_request r;
    r.mode = 3;
    r.a = to;
    r.b = d.placement.axes.column(2);
    r.rate = rate;
    r.max_step = 0x1000;
    d.turn_toward(r);
}

void pull_up_toward(dynamic& d, const vec3d& to, int32_t dt) { turn_up_toward(d, to, ground_pull_rate(dt)); }

uint32_t flight_angle(float units) {
    // NaN fails both comparisons below, so it must be caught here.
    if (std::isnan(units)) return 0;
    if (units >= 2147483520.0f) return 0x7fffffffu;
    if (units <= -2147483520.0f) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(units));
}

void turn_roll(placement* p, float units) { matrix3_rotate_x(p, flight_angle(units)); }
void turn_pitch(placement* p, float units) { matrix3_rotate_y(p, flight_angle(units)); }
void turn_yaw(placement* p, float units) { matrix3_rotate_z(p, flight_angle(units)); }

int32_t steer_error(int32_t* sign, const vec3d& wanted, const vec3d& current, const vec3d& about) {
    return vec3d_angle_between(sign, wanted, current, about);
}

vec3d unit_cross(const vec3d& a, const vec3d& b) {
    vec3d c, u;
    vec3d_cross(&c, a, b);
    vec3d_normalize(&u, c);
    return u;
}
