// The camera and view values the transit sequences drive. The world display
// owns them; until it is built they live here and are reached through
// `seam_view_globals`, so every writer and reader shares one set.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;

// Camera modes.
inline constexpr int kCameraOrbit = 1;     // round the subject at the three angles
inline constexpr int kCameraFixed = 3;     // at `camera_fixed_position`, looking at the subject
inline constexpr int kCameraDock = 5;      // the dock approach
// View slots.
inline constexpr int kViewCarrier = 0;
inline constexpr int kViewFighter = 6;
inline constexpr int kViewShuttle = 12;
inline constexpr int kViewVehicle = 18;
inline constexpr int kViewOnFoot = 24;
inline constexpr int kViewSequence = 31;
inline constexpr int kViewTactical = 32;

struct view_globals {
    bool camera_external = false;
    dynamic* camera_subject = nullptr;
    // Binary angles: 2^32 is a full turn.
    uint32_t camera_yaw = 0;
    uint32_t camera_pitch = 0;
    uint32_t camera_roll = 0;
    float camera_distance = 1.0f;  // times the subject's radius
    int camera_mode = kCameraOrbit;
    vec3d camera_fixed_position;
    int view_slot = 0;
};

// The view values in use (the display's once it installs its seam).
view_globals& view();
