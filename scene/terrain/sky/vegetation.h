// Grass, trees and flocks of planet surfaces. The grass is a field of 3,000
// camera-facing sprites kept in a 60 x 60 square round the viewer; the trees
// are billboards of the [treelist] types with scattered instances, the
// flocks 256 instances of the [flocklist] types. All of it is set up at
// engine start; none of it is drawn by any pass of this system (the frame
// clears the grass switch, and no pass draws the trees or flocks), so only
// an outside caller of `pte2DrawGrass` with the switch on would show grass.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr int kGrassInstances = 3000;
inline constexpr int kGrassSpriteTypes = 16;
inline constexpr float kGrassHalfField = 30.0f;
inline constexpr int kTreeInstances = 2536;
inline constexpr int kFlockInstances = 256;
inline constexpr int kTreeBufferBytes = kTreeInstances * 6 * 64;

// Position, colour, texture coordinates, corner offset (sideways, upwards).
struct grass_vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
    float side, up;
};
static_assert(sizeof(grass_vertex) == 32);

struct grass_sprite_type {
    grass_vertex corners[4];
};

struct grass_instance {
    float x = 0, z = 0, y = 0;
    float angle = 0, scale = 1;
    uint8_t drawn = 0, needs_placing = 0, visible = 0;
    int index = 0;
    int type = 0;
};

struct grass_layer_t {
    grass_sprite_type types[kGrassSpriteTypes] = {};
    int type_count = 0;
    std::vector<grass_instance> instances;
    int texture = -1;
    std::vector<grass_vertex> vertices;  // six a visible instance
    int triangle_count = 0;
    int last_cell_x = 0, last_cell_z = 0;
    bool replace_all = false;
    uint8_t enabled = 1;  // the grass switch, cleared by every frame
    float altitude_limit = 30.0f;
    int draws = 0;        // grass draws made (none in this system)
};
extern grass_layer_t grass_layer;

struct tree_billboard {
    grass_vertex corners[4];
    int type = 0;
};
struct tree_instance {
    float x = 0, y = 0, z = 0;
    int orientation = 0;
    uint8_t flags[2] = {1, 1};
    int billboard = 0;
};
struct flock_instance {
    float x = 0, y = 0, z = 0;
    int heading = 0;
    uint8_t flags[3] = {1, 1, 0};
    int type = 0;
};
struct trees_t {
    std::vector<tree_billboard> billboards;
    std::vector<tree_instance> instances;
    std::vector<flock_instance> flocks;
    int light = -1;
    int vertex_buffer = -1;  // the dynamic buffer, between device resets
};
extern trees_t trees;

// Grass: the 16 sprite types from the texture-coordinate table and the
// 3,000 instances at random in the field.
void pte2InitGrass(int, int);
// Height, visibility and type of one instance (mode 1: the height only).
void pte2PlaceGrass(grass_instance& g, int mode);
// Shifts the instances with the viewer's cell and wraps them round it,
// placing those that moved; then the vertex list of the visible ones.
void pte2MoveGrass();
int pte2BuildGrassList();
void pte2DrawGrass();
void pte2ReleaseGrassTexture();
// Asks the next draw to place every instance again (a viewer re-centre).
void pte2RequestGrassPlacing();

// Trees: a billboard per type, the instances, the engine light and the
// dynamic vertex buffer. With fewer than two tree types every instance
// takes the first billboard.
void pte2InitTrees(int, int);
void pte2ReleaseTrees();
void pte2InitFlocks();
void pte2CreateTreeBuffer();
void pte2ReleaseTreeBuffer();
