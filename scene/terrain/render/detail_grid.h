// The fine grid of the 3 x 3 cells round the viewer: 96 x 96 samples 25
// units apart with a height, a slope shade and marker, and one blend weight
// per transition layer taken from the transition map's tiles.
#pragma once
#include <cstdint>
#include <vector>

#include "scene/terrain/render/detail_patches.h"

inline constexpr int kDetailSize = 96;
inline constexpr int kTransitionMapBytes = 128 * 128;
inline constexpr int kCoastHeightBytes = 65536;

#pragma pack(push, 1)
struct detail_sample {
    uint32_t colour;
    float height;
    uint8_t weight[5];
    uint8_t sample_class;
    int32_t shade;
};
#pragma pack(pop)

struct detail_vector {
    float x = 0, y = 0, z = 0;
};

struct terrain_detail_t {
    detail_sample samples[kDetailSize * kDetailSize] = {};  // entry z * 96 + x
    detail_patch patches[9];
    uint8_t transition_map[kTransitionMapBytes] = {};
    uint8_t coast_map[kTransitionMapBytes] = {};
    std::vector<uint8_t> coast_heights;
    detail_vector normals[kDetailSize * kDetailSize];
    detail_vector tangents[kDetailSize * kDetailSize];
    bool built = false;  // the samples hold a neighbourhood's ground
};
extern terrain_detail_t& terrain_detail;

uint8_t pte2TransitionWeight(int tile, int rotation, int a, int b);
uint8_t pte2CoastWeight(int tile, int rotation, int a, int b);
void pte2BuildDetailGrid();
float pte2DetailHeight(int x, int z);
uint32_t pte2DetailColour(int x, int z);
uint8_t pte2DetailWeight(int x, int z, int layer);
// Ground height at (x, z) of the current tile from the fine grid, or -1 with
// (1, 1) when the point lies outside the 3 x 3 cells.
float pte2DetailGroundHeight(float x, float z, int* gx, int* gz);
// Reads the transition and coast maps; a missing one is reported and stays zero.
void pte2LoadTransitionMaps();
// Reads "coastheight.ref"; a missing file ends the program.
void pte2InitCoastalHeights();
