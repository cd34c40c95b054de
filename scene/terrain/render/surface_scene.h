// The surface scene pass: on a planet surface the 3D world pass hands the
// whole frame to it. It orders the terrain's passes round the objects pass,
// with the fog, the view matrix and the render states each one gets.
#pragma once
#include <cstdint>

class kvMatrix;
struct placement;
struct region;

void draw_surface_scene(region* r, const placement& view, uint8_t* viewport_pending);
// The surface frame's passes in their order. When set, the probe is told as
// each pass ends (the frame figures time them; the program leaves it unset).
enum class surface_pass : uint8_t { update, reflection, ground_targets, sky, water, distant_mesh, ground, clouds, objects, rest };
inline constexpr int kSurfacePasses = 10;
extern void (*surface_pass_probe)(surface_pass);
// The frame after the terrain's update: the passes round the region's
// objects (none without a region).
void draw_surface_frame(region* r, const placement& view, uint8_t* viewport_pending);
// The world-view matrix of the terrain's frame (the grid's coordinates round
// the viewer's cell) for the view; without translation for the sky's frame.
void terrain_view_matrix(kvMatrix& out, const placement& view, bool translation);
// Linear fog of the surface: under water from 0 to 5000 units, else 5000 to
// 60000; in the sky dome's colours for the time of day once the planet has a
// table. The frame is cleared to its colour.
struct surface_fog {
    float start, end;
    uint32_t colour;
};
surface_fog surface_fog_for(float viewer_height);
