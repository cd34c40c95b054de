// The strike camera of an orbit-to-surface strike: it follows the descent,
// pulls back at the impact and returns to the chase distance.
#include "world/combat/shots.h"
#include "world/fixed_point.h"

region* strike_camera_region = nullptr;
int32_t strike_camera_mode = 0;
float strike_camera_max_distance = 10000.0f;
float camera_distance = 0.0f;
int32_t camera_pitch = 0;
int32_t camera_yaw = 0;
vec3d strike_camera_target;
float strike_camera_ground = 0.0f;

namespace {

constexpr float kNearDistance = 152.4f;  // 500 feet
constexpr int32_t kStraightDown = 0x40000000;

// Binary angles wrap around: add without signed overflow.
int32_t angle_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t toward_straight_down(int32_t pitch, int32_t dt, int32_t time_constant_ms) {
    return angle_add(pitch, -mul_div(angle_add(pitch, kStraightDown), dt, time_constant_ms));
}

}  // namespace

void strike_camera_step(region* r, int32_t dt) {
    if (!r || r != strike_camera_region) return;
    const float t = dt * 0.001f;
    const int32_t most = static_cast<int32_t>(strike_camera_max_distance);
    switch (strike_camera_mode) {
    case 1:
        camera_distance += kNearDistance * t;
        camera_pitch = toward_straight_down(camera_pitch, dt, 5000);
        camera_yaw = angle_add(camera_yaw, mul_div(0x071C0000, dt, 1000));  // 10 degrees a second
        break;
    case 2:
        camera_distance += (most - camera_distance) * t;
        if (camera_distance > most) camera_distance = static_cast<float>(most);
        camera_pitch = toward_straight_down(camera_pitch, dt, 500);
        camera_yaw = angle_add(camera_yaw, mul_div(0x0AAA0000, dt, 1000));  // 15 degrees a second
        break;
    case 3:
        camera_distance -= camera_distance * t;
        if (camera_distance < kNearDistance) {
            camera_distance = kNearDistance;
            strike_camera_mode = 0;
        }
        if (camera_distance < most * 7 / 8)
            camera_pitch = angle_add(camera_pitch, -static_cast<int32_t>(camera_pitch * (dt * 0.0005)));
        camera_yaw = angle_add(camera_yaw, -static_cast<int32_t>(t * 298261600.0f));  // 25 degrees a second
        break;
    default:
        break;
    }
}
