// The view state: which view the player looks through (view numbers 0-32),
// the external camera's values, the HUD style and the values the frame's
// view rules write. One set for the whole program, created at start and
// never freed. The camera and view values that movement's transit sequences
// drive are the `view_globals` part, so that both share one set.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"
#include "motion/transit/transit_view.h"

struct dynamic;
struct region;

// Views come in groups of six per station; the position in the group is the
// direction. The ground vehicle's left view is 30, so 20 is no view.
inline constexpr int kViewsPerStation = 6;
inline constexpr int kViewVehicleLeft = 30;
inline constexpr int kViewExternal = 31;
inline constexpr int kViewNone = 32;
enum view_direction : int { kLookForward, kLookRear, kLookLeft, kLookRight, kLookUp, kLookDown, kLookNone };

// External camera kinds (`camera_mode`); kind 8 handed to camera_set_mode cycles them.
enum camera_kind : int {
    kCameraLocked = 1,
    kCameraFloating = 2,
    kCameraStatic = 3,
    kCameraSpectator = 4,
    kCameraTactical = 5,
    kCameraInverseTactical = 6,
    kCameraCycle = 8,
};

// HUD styles, cycled by view key 1.
enum hud_style_code : int { kHudStandard = 0, kHudAlternate = 1, kHudOff = 2 };

struct view_state : view_globals {
    // `view_slot` (inherited) is the view number; -1 until the first view is chosen.
    // `camera_fixed_position` (inherited) is the point the view is built on
    // (`camera_focus`): the static camera keeps it, the other kinds rewrite it.
    view_state() { view_slot = -1; }

    vec3d view_focus;     // the focus as settled for this frame
    vec3d render_origin;  // subtracted from world positions by all drawing
    vec3d eye_offset;     // the camera sits at view_focus - eye_offset (world axes)
    placement view_placement;
    float view_fov = 60.0f;
    float view_zoom = 1.0f;  // the on-foot view's optical zoom, 1-8
    int hud_style = kHudStandard;
    uint8_t hud_hidden = 0;        // the on-foot view's HUD hidden
    uint8_t camera_framing = 0;    // cleared by every camera change of the player
    region* watched_region = nullptr;
    dynamic* watched_object = nullptr;
    region* spectator_region = nullptr;
    vec3d static_camera_target;  // the static camera's subject, last seen
    vec3d spectator_point;       // the spectator camera's fixed point
    int hud_horizon_y = 0;
    // The camera's view mode: 1 after a reset or launch, 2 each flight frame,
    // 3 in the arrival after a restart.
    int camera_view_mode = 1;
    // The two look flags; the first, the HUD look, keeps the cursor hidden in
    // flight. The on-foot view clears both.
    uint8_t view_flags[2] = {};
    // The strike view: the point looked at, the blast ring round it, and the
    // mark of a planet-wide weapon.
    vec3d strike_point;
    float strike_ring_radius = 0.0f;
    bool strike_planet_wide = false;
    uint8_t personnel_scanner_shown = 0;  // the on-foot scanner covers the view
};

view_state& views();

// Direction of a view number; kLookNone for 20 and numbers above 30.
view_direction view_direction_of(int view);
// First view of the player craft's station: 0 carrier bridge, 6 fighter,
// 12 shuttle, 18 ground vehicle, 24 on foot; -1 with no craft or station.
struct player_ship;
int view_station_base(const player_ship* craft);
