// The clouds over a planet surface, by the cloud quality of the terrain's
// programs: a flat textured layer high over the viewer's cell ("clouds.fx")
// and volumetric clouds, 500 clusters of ten camera-facing sprites drifting
// with the engine's clock, kept round the viewer and drawn back to front
// ("volClouds.fx"). Both thicken with the weather.
#pragma once
#include <cstdint>
#include <vector>

class ShaderProgram;

inline constexpr int kCloudClusters = 500;
inline constexpr int kSpritesPerCluster = 10;
inline constexpr int kCloudVertices = kCloudClusters * kSpritesPerCluster * 4;
inline constexpr int kCloudIndices = kCloudClusters * kSpritesPerCluster * 6;
inline constexpr float kCloudWrap = 37500.0f;

struct cloud_cluster {
    float x, y, z;  // mesh frame of the viewer's cell
    float sort_key;
    int number;
};

struct cloud_vertex {
    float x, y, z;  // the sprite's offset from its cluster
    float u, v;     // atlas
    float s, t;     // corner size
};
static_assert(sizeof(cloud_vertex) == 28);

struct flat_cloud_vertex {
    float x, y, z, u, v;
};

struct volumetric_clouds_t {
    // The vertex buffer holds the sprites in view at their clusters' places
    // in the order they are drawn, written again at every draw from the
    // corners round each cluster's centre (by cluster number).
    int texture = -1, vertex_buffer = -1, index_buffer = -1;
    std::vector<cloud_vertex> corners;
    // The same sprites fitted to what a sample of the finest level alone can
    // reach: for the sprites drawn larger than their texels, which sample no
    // other level (empty when the atlas could not be read).
    std::vector<cloud_vertex> near_corners;
    int atlas_width = 0, atlas_height = 0;
    std::vector<cloud_cluster> clusters;
    int last_sort = 0, last_update = 0;
    ShaderProgram* effect = nullptr;
    int last_world_cell_x = 0, last_world_cell_z = 0;
};

struct cloud_layer_t {
    int texture = -1, vertex_buffer = -1;
    ShaderProgram* effect = nullptr;
    uint32_t start_time = 0;
    volumetric_clouds_t volumetric;
};
extern cloud_layer_t cloud_layer;
extern const flat_cloud_vertex kFlatCloudQuad[4];

void pte2InitClouds();
void pte2ReleaseClouds();
void pte2CreateVolumetricClouds();
void pte2ReleaseVolumetricClouds();
// The 500 clusters and their sprite corners at random; the clusters replace
// whatever the list held (a device reset makes them again).
void pte2BuildCloudClusters(std::vector<cloud_vertex>* corners);
// The part of each of the atlas's 4 x 4 tiles (index row * 4 + column) in
// which a sample can find any alpha, as fractions of the tile along the
// texture's two axes: the texels with alpha grown by what filtering reaches
// on the three finest levels. A tile whose alpha reaches its edge, or that
// has none, keeps the whole tile.
struct cloud_tile_part {
    float lo[2] = {0, 0}, hi[2] = {1, 1};  // [0] across (u), [1] down (v)
};
// With `finest_only`, the part a sample of the finest level alone can reach.
std::vector<cloud_tile_part> cloud_tile_parts(const std::vector<uint8_t>& alpha, int width, int height,
                                              bool finest_only = false);
// Each sprite's corners drawn in to the part of its tile that can show: the
// same texels fall on the same places, the clear margin is not drawn.
void pte2FitCloudSprites(std::vector<cloud_vertex>& corners, const std::vector<cloud_tile_part>& parts);
// Height of the flat layer at a cloud quality; none (-1) at quality 1.
float pte2CloudLayerHeight(int quality);
bool pte2VolumetricCloudsShown(int quality);
// Step of the clusters to the engine time `now`: follow the viewer's cell,
// drift, wrap round the viewer, settle over the ground.
void pte2MoveCloudClusters(int now);
void pte2SortCloudClusters(int now);
void pte2DrawClouds();
void pte2SetCloudLayerParams(float height, float density);
void pte2DrawVolumetricClouds();
