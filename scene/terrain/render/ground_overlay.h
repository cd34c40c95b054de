// Flat textured quads laid on the coarse terrain: the ground overlay (a 40 x
// 40 quad following the viewer, a mask and a ground-anchored detail
// texture), the decals a planet definition may carry, and the clipper that
// cuts such a quad at its cell's edges or along the cell's diagonal so that
// each piece lies on one plane of the ground, lifting the pieces onto it.
// With the detail grid in use (detail mode 2) the overlay is never drawn, and
// nothing adds decals, so both stay undrawn in this system.
#pragma once
#include <cstdint>
#include <vector>

struct overlay_vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
    float s, t;
};
static_assert(sizeof(overlay_vertex) == 32);

inline constexpr int kClippedVertices = 64;

struct clipped_quad {
    overlay_vertex vertices[kClippedVertices] = {};
    int triangles[2] = {};
    int vertex_count[2] = {};
    int first[2] = {};
    int fans = 0;
};

struct decal_record {
    int visible_index = -1;
    int cell_x = 0, cell_z = 0;
    float half_size = 0.0f;
    int range = 1;
    overlay_vertex quad[4] = {};
    clipped_quad clipped;
    std::vector<overlay_vertex> placed;  // the clipped vertices moved to the viewer's cell
    bool is_clipped = false;
};

struct ground_overlay_t {
    overlay_vertex overlay[4] = {};
    std::vector<decal_record> decals;  // none is ever added
    std::vector<decal_record*> visible;
    int overlay_draws = 0;
};
extern ground_overlay_t ground_overlay;

// Writes the overlay's template (site loading).
void pte2InitGroundOverlay();
// Draws the overlay: only with the ground overlay set and the coarse
// terrain's detail in use (detail mode other than 2).
void pte2DrawGroundOverlay();
// The quad (axis-aligned, smaller than the cell, in the cell's mesh frame:
// x 0..800, z -800..0) cut at the cell's edges or its diagonal, each vertex
// 0.05 over the ground.
clipped_quad pte2ClipToCell(const overlay_vertex quad[4]);
void pte2LoadDecalTextures();
void pte2UpdateDecals();
