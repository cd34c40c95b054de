// The water of a planet whose type has a water map: one large level quad at
// height 0 round the camera, drawn with "water.fx" over a scrolling bump
// texture, its pattern fixed to the ground as the viewer crosses cells.
#pragma once
#include <cstdint>

class ShaderProgram;

struct water_vertex {
    float x, y, z, u, v;
};
static_assert(sizeof(water_vertex) == 20);

struct water_layer_t {
    int vertex_buffer = -1;
    int bump_texture = -1;
    int index_buffer = -1;
    uint32_t start_time = 0;
    ShaderProgram* effect = nullptr;
    int reflection_texture = -1;
    int refraction_texture = -1;
    // The surface pass drew this frame's reflection into its target (the
    // water mirrors the sky's colour alone while it has not).
    bool reflection_drawn = false;
};
extern water_layer_t water_layer;

inline constexpr float kWaterHalfSize = 120000.0f;
extern const water_vertex kWaterQuad[4];
extern const uint16_t kWaterIndices[6];

// Construction: every id -1, the start of the "Time" value now.
void pte2InitWaterLayer();
// Bump texture, the two 256 x 256 targets, the effect and the quad's
// buffers; nothing without a 3D device or when they exist already.
void pte2InitWater();
void pte2ReleaseWater();
// The water surface; depth only, it lays the plane's depth with a program
// that computes no colour (the colour writes are the caller's to turn off).
void pte2DrawWater(bool depth_only = false);
// Whether the water plane can reach a pixel with the view and projection set
// now: false only when all its corners lie outside one side of the view, so
// that the water draws nothing (looking up past the horizon, say).
bool pte2WaterInView();
// "Tile": the viewer's absolute cell modulo 48 (remainders with the sign of
// the dividend); "Tile2": its cell inside its MZONE cell, in units.
void pte2WaterTile(float tile[4]);
void pte2WaterTile2(float tile[4]);
