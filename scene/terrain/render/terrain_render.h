// The terrain renderer's state: the patch grid round the viewer, its draw
// batches and device buffers, the site's textures and the draw gates. One
// record for the process, on the main thread.
#pragma once
#include <cstdint>

inline constexpr int kMaxViewRadius = 25;
inline constexpr int kPatchCapacity = 3844;
inline constexpr int kGridVertexCapacity = 4096;
inline constexpr int kMaxBatches = 32;
inline constexpr int kBufferVertices = 24576;
inline constexpr int kBufferIndices = 49152;
inline constexpr int kSpecialTexture = 64;  // the water map's texture: quads carry their own coordinates

// The elements of terrain_render_tables: zero until set (a patch is made
// afresh as terrain_patch{}), see there.

// One drawn cell: slot 0 its base texture, slots 1..5 its transition layers.
struct terrain_patch {
    uint8_t layer_count;
    uint8_t texture[6];
    uint8_t tile[6];
    uint8_t mask_tile[6];
    uint8_t rotation[6];
    uint8_t visible;
    uint8_t flat;
    int corner[4];  // 0 (col+1,row), 1 (col+1,row+1), 2 (col,row), 3 (col,row+1)
    float u[6][4], v[6][4];
    float mask_u[6][4], mask_v[6][4];
};

// The normal is kept as (normal.z, normal.x, normal.y), the order the
// terrain programs read it in.
struct terrain_vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
    float normal[3];
};

// Device layout of the grid buffers (position, normal, colour, two pairs): 44 bytes.
struct ground_vertex {
    float x, y, z;
    float normal[3];
    uint32_t colour;
    float u0, v0, u1, v1;
};
static_assert(sizeof(ground_vertex) == 44);

struct terrain_batch {
    int texture = 0;
    int preset = 0;
    int first_index = 0;
    int triangle_count = 0;
};

// The renderer's large tables, about 3 MB. The state lives in static
// storage, which starts zero: its construction leaves these as they are, so
// the program touches their pages when it first draws a planet's ground, not
// before main. A reset clears them.
struct terrain_render_tables {
    terrain_render_tables() {}  // leaves the storage as it is

    terrain_patch patches[kPatchCapacity];
    terrain_vertex vertices[kGridVertexCapacity];
    // What the last rebuild wrote into the device buffers (the device copies these).
    ground_vertex buffer_vertices[kBufferVertices];
    uint16_t buffer_indices[kBufferIndices];
};

struct terrain_render_state : terrain_render_tables {
    terrain_render_state() = default;
    terrain_render_state(const terrain_render_state&) = delete;  // one record, several megabytes
    terrain_render_state& operator=(const terrain_render_state&) = delete;
    // Back to the start, the tables cleared (the device objects are the
    // caller's to have released).
    void reset();

    uint8_t near_patches = 0;
    uint8_t ground_overlay = 0;  // set by the start; the overlay draws only without the detail grid
    int near_index[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int grid_rows = 0, grid_cols = 0;
    int built_cell_x = -200, built_cell_z = -200;
    int terrain_rebuilt = 0;

    int patch_count = 0;
    int vertex_count = 0;

    terrain_batch texture_batches[kMaxBatches];
    int texture_batch_count = 0;
    terrain_batch transition_batches[kMaxBatches];
    int transition_batch_count = 0;

    int vertex_buffer = -1, index_buffer = -1;
    int vertices_written = 0;
    int indices_written = 0;
    // Quads or batches the fixed buffers could not take at the last rebuild.
    int clipped_quads = 0, clipped_batches = 0;
    // The cells the last rebuild wrote (a running count, for the figures).
    long rebuilds = 0;

    // Site textures (ids of the device; 0 none).
    const void* textures_for = nullptr;  // the planet record they were loaded for
    int terrain_map_texture = 0, land_mask_texture = 0, transition_texture = 0, transition_pass = 0;
    // Water and cloud gates: enabled by the configuration, present by the planet type.
    uint8_t water_enabled = 1, cloud_enabled = 1;

    bool started = false;  // device objects made
};

extern terrain_render_state terrain_render;
