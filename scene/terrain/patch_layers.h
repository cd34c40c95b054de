// Which neighbouring ground textures overlap a drawn cell, with the
// transition tile and rotation of each, and the water's edge against land.
#pragma once
#include <cstdint>

inline constexpr int kMaxPatchLayers = 5;

// The ground share of a drawn patch: its base texture and up to five layers.
struct patch_layers {
    uint8_t base_texture = 0;
    uint8_t base_tile = 0;
    uint8_t base_rotation = 0;
    uint8_t flat = 0;
    int layer_count = 0;
    uint8_t layer_texture[kMaxPatchLayers] = {};
    uint8_t layer_uv_set[kMaxPatchLayers] = {};
    uint8_t layer_tile[kMaxPatchLayers] = {};
    uint8_t layer_rotation[kMaxPatchLayers] = {};
};

// Fills the patch of grid cell (x, z); a water cell next to land drops its
// corners to 0 and takes the water's edge tile.
void pte2BuildPatchLayers(int x, int z, patch_layers& patch);
