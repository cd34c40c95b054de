// The marker a display asks for over the 3D view: one request, projected
// into the view and drawn as the kind's shape. On the screen layouts and in
// the tactical view the marker is drawn at once; while the displays render
// into cockpit textures only the frame's last request is kept, and the
// cockpit draws it over the view.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct object_head;

// Marker kinds (the low byte of the mode).
enum : int32_t {
    kMarkerBox = 0,
    kMarkerSquare = 1,
    kMarkerPlus = 2,
    kMarkerBrackets = 3,
    kMarkerNumberedDisc = 4,
    kMarkerNumberedSquare = 5,
    kMarkerNameRange = 6,
    kMarkerDestination = 7,
};
inline constexpr int32_t kMarkerBoxedLabels = 0x100;

struct cals_request {
    object_head* object = nullptr;  // null: a bare point
    vec3d origin;                   // the player craft's position
    vec3d point;                    // in view axes, relative to the camera; z is the depth
    int32_t colour = 0;
    int32_t mode = 0;
    int32_t scan_override = 0;
    int32_t tractor_ring = 0;
    int32_t number = 0;
    int32_t pending = 0;
};
extern cals_request hud_cals;
// The colour of the last marker drawn.
extern int32_t hud_marker_colour;
// Labels the markers leave out: names, numbers (shields, hull, integrity,
// fuse or range), race and caste. Race and caste are hidden at the start.
enum : int32_t { kHideNames = 1, kHideNumbers = 2, kHideRaceCaste = 4 };
extern int32_t hud_label_hide;

// Stores the request; draws it at once when the HUD draws straight to the
// screen (draw_now) or the tactical view is up.
void hud_cals_set(object_head* object, const vec3d& origin, const vec3d& point, int32_t colour, int32_t mode,
                  int32_t scan_override, int32_t tractor_ring, int32_t number, bool draw_now);
void hud_cals_draw();

// Inside the 90-degree view pyramid and in front of the camera.
bool cals_in_view(const vec3d& point);
// Apparent half-size in pixels of the marked object (2 for a bare point).
int cals_marker_size(const object_head* object, const vec3d& point);
