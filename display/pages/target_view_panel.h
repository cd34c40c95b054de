// One object in a small 3D viewport (device viewport 1) with what the crew
// knows of it: name and class, systems, shield and armour gauges, rebuild
// timer, transit time, condition, or its cargo manifest; the capture
// reticle while the player's craft closes in to tow it. The scanner pages
// build the camera and call it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/gfx/math/placement.h"

struct object_head;
struct dynamic;

struct target_view_request {
    int left = 0, right = 0, top = 0, bottom = 0;  // screen pixels
    // The camera: rows of its axes are side, up and forward (view axes);
    // the origin is its world position.
    placement camera;
    object_head* object = nullptr;
    uint8_t manifest = 0;
    uint8_t wide = 0;                 // a celestial body, debris field or gaseous anomaly
    int8_t* manifest_page = nullptr;  // kept by the caller
};

void target_view_panel(const target_view_request& request);

// The player's missile whose nose view is shown, null when none. The
// scanner drops it when the missile no longer heads for the radar target.
extern dynamic* missile_camera;

// The missile read-out's three lines: the burn left (whole seconds), the
// speed (km/s) and the range to the missile's aim point.
void missile_readout_lines(dynamic* missile, char burn[64], char speed[64], char range[64]);

// Near and far planes for the object's radius; false when the model cannot
// be drawn (a zero plane would divide by zero).
bool target_view_planes(float radius, bool far_range, float* znear, float* zfar);

// The manifest's page count for `types` listed item types at `rows` a page,
// the page clamped into range (-1 when empty), and the header's "%d/%d".
int manifest_page_count(int types, int rows);
void manifest_page_text(int types, int rows, int8_t* page, char* out, std::size_t size);

// The scanner's camera: on the line from the viewer to the target, twice the
// radius from its centre, upright against the world's up axis. False when
// the target stands at the viewer.
bool scanner_camera(const vec3d& viewer, const object_head* target, double radius, placement* out);

// The condition word of a full object: in the water, towed, in transit, in
// orbit, under way, or by its order; null for none.
const char* condition_word(const dynamic* d);
