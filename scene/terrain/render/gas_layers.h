// Gas layers: a stack of translucent textured planes 200 units apart round
// the viewer, of which the four nearest the viewer's height are drawn (inside
// a gas giant, and as the sky planes over a planet with the gaseous flag),
// and the scrolling band picture of a gas giant's terrain map.
#pragma once
#include <cstdint>

inline constexpr int kGasLayerCount = 256;
inline constexpr int kGasMapBytes = 131072;

struct gas_vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct gas_layer {
    int texture = -1;
    uint8_t alpha = 0;
    int colour = 0;
    int flicker = 0;
    int flicker_step = 1;
    float drift_v = 0, drift_u = 0;
    float offset_v = 0, offset_u = 0;
    int repeat = 0;
};

struct gas_layers_t {
    uint8_t gas_map[kGasMapBytes] = {};
    int faces[6][4] = {};
    gas_layer layers[kGasLayerCount];
    int top_layer = 0;
    int flicker_period = 300;
    gas_vertex frame[8] = {};
    gas_vertex frame_base[8] = {};
    gas_vertex fan[4] = {};
    float scroll_x = 0, scroll_z = 0;
};
extern gas_layers_t& gas_layers;

void pte2GasLayersInit();
void pte2LoadGasMap();
void pte2SetGasLayer(int n, const char* name, float drift_v, float drift_u, int colour, int alpha, int flag, int repeat);
// The layers of the current planet: 0..254 from its sky plane name, for a gas
// giant or a planet with the gaseous flag.
void pte2SetUpGasLayers();
void pte2DrawGasLayers();
void pte2BuildGasTexture();
// Frees every layer's texture reference (each layer's load took one).
void pte2ReleaseGasTexture();
void pte2DrawFan(const gas_vertex* vertices, int primitive_type);
// The random source of the drift offsets and flickers (C's rand unless a test sets one).
extern int (*gas_rand)();
