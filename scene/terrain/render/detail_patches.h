// The nine fine meshes of the cells round the viewer (33 x 33 vertices, 25
// units apart): a base copy with the cell's ground texture and one copy per
// transition layer whose vertex alpha is the layer's weight, drawn blended.
#pragma once
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct detail_vertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u0, v0, u1, v1;
    float tx, ty, tz;
    float bx, by, bz;
};
#pragma pack(pop)
static_assert(sizeof(detail_vertex) == 68);

inline constexpr int kDetailVertices = 33 * 33;
inline constexpr int kDetailIndices = 6144;
inline constexpr int kDetailTriangles = 2048;

struct detail_layer {
    int texture = 0, bump_texture = -1;
    std::vector<detail_vertex> vertices;
    int buffer = -1;
};

struct detail_patch {
    int layer_count = 0;
    detail_layer layers[6];
    uint8_t water = 0;
    int base_texture = 0, base_bump = -1;
    int vertex_count = kDetailVertices;
    int triangle_count = kDetailTriangles;
    std::vector<detail_vertex> vertices;
    std::vector<uint16_t> indices;
    int index_buffer = -1, vertex_buffer = -1;
};

// Loads the terrain programs, builds the nine meshes and their buffers, then
// reads the transition and coast maps.
void pte2InitDetailMeshes();
void pte2ReleaseDetailMeshes();
void pte2UpdateDetailPatches();
void pte2ComputeDetailNormals();
// Pass 1 draws the water-bed patches, pass 0 the others.
void pte2DrawDetailPatches(int pass);
