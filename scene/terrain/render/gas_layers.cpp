/*
 * Draws a moving stack of translucent planes round the viewer and scrolls a tinted band picture
 * into the terrain map. Setup fills the frame geometry, then gives layers 0 to 254 a texture, a
 * drift and a random start offset. A draw picks four neighbouring layers by viewer height, moves
 * their offsets and flicker, and sends each plane as five fans. The same draw advances the shared
 * scroll values from which the band picture is built, so that picture moves only while planes are
 * drawn.
 */
#include "scene/terrain/render/gas_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_files.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/draw_passes.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_textures.h"
#include "scene/terrain/viewer.h"

namespace {

constexpr uint32_t kFanFvf = 0x142;  // XYZ | DIFFUSE | TEX1
constexpr int kPlaneSpacing = 200;

// Allocated on first use and never deleted, so the gas_layers reference stays valid until the
// program ends.
gas_layers_t& record() {
    static gas_layers_t* g = new gas_layers_t;
    return *g;
}

int c_rand() { return std::rand(); }

bool planet_gaseous_flag() { return pte_state.current_planet && pte_state.current_planet->gaseous; }
bool gaseous_type() { return pte_state.current_type && pte_state.current_type->gaseous; }

float wrap_once(float v, float low, float high) {
    const float span = high - low;
    // Corrects by one span at most: a start offset of 327.67 in the range -100 to 100 needs two
    // calls, through 127.67 to -72.33.
    if (v < low) v += span;
    else if (v > high) v -= span;
    return v;
}

}  // namespace

gas_layers_t& gas_layers = record();
int (*gas_rand)() = c_rand;

void pte2GasLayersInit() {
    gas_layers_t& g = gas_layers;
    // Entry 0 is a blank that the drawing loop skips. Entry 3 is the inner square and the other
    // four form the ring round it.
    static constexpr int kFaces[6][4] = {{0, 0, 0, 0}, {0, 1, 3, 2}, {0, 2, 4, 6}, {2, 3, 5, 4}, {1, 7, 5, 3}, {4, 5, 7, 6}};
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) g.faces[f][k] = kFaces[f][k];
    // Texture coordinates follow position: x = -4800 lies 3200 of 16000 units in, and 7.5 * 0.2
    // gives 1.5. The outer corners have alpha 0, so a plane fades towards its rim.
    static constexpr float kBase[8][4] = {{-8000, -8000, 0, 0},  {8000, -8000, 7.5f, 0},   {-4800, -4800, 1.5f, 1.5f},
                                          {4800, -4800, 6, 1.5f}, {-4800, 4800, 1.5f, 6},   {4800, 4800, 6, 6},
                                          {-8000, 8000, 0, 7.5f}, {8000, 8000, 7.5f, 7.5f}};
    for (int i = 0; i < 8; ++i) {
        const bool outer = i == 0 || i == 1 || i == 6 || i == 7;
        g.frame_base[i] = gas_vertex{kBase[i][0], 0.0f, kBase[i][1], outer ? 0x00FFFFFFu : 0xFFFFFFFFu, kBase[i][2], kBase[i][3]};
        g.frame[i] = g.frame_base[i];
    }
    g.top_layer = 0;
}

void pte2LoadGasMap() {
    if (!pte2ReadInto("gasmap.ref", gas_layers.gas_map, kGasMapBytes)) pte2MissingFile("gasmap.ref");
}

void pte2SetGasLayer(int n, const char* name, float drift_v, float drift_u, int colour, int alpha, int, int repeat) {
    if (n < 0 || n >= kGasLayerCount) return;
    gas_layer& l = gas_layers.layers[n];
    const std::string file = std::string(name ? name : "") + ".tga";
    l.texture = pte2LoadTextureAuto(file.c_str(), 1);
    l.drift_v = drift_v, l.drift_u = drift_u;
    l.colour = colour;
    l.alpha = static_cast<uint8_t>(alpha);
    // Integer division: 14 becomes 2 repeats.
    l.repeat = repeat / 5;
    l.offset_v = static_cast<float>(gas_rand()) / 100.0f;
    l.offset_u = static_cast<float>(gas_rand()) / 100.0f;
    l.flicker = 0, l.flicker_step = 1;
    gas_layers.top_layer = std::max(gas_layers.top_layer, n);
}

void pte2SetUpGasLayers() {
    gas_layers.top_layer = 0;
    if (!pte_state.current_planet || (!gaseous_type() && !planet_gaseous_flag())) return;
    gas_layers.flicker_period = gaseous_type() ? 300 : 100;
    const pte_state_t& s = pte_state;
    const int colour = s.tint[0] << 16 | s.tint[1] << 8 | s.tint[2];
    // A gas giant's planes take its sky plane name; sky planes over ground are "skyplane".
    const char* name = gaseous_type() ? s.current_planet->sky_plane : "skyplane";
    for (int n = 0; n < kGasLayerCount - 1; ++n) pte2SetGasLayer(n, name, 0.001f, 0.0005f, colour, 96, 0, 14);
}

void pte2DrawGasLayers() {
    gas_layers_t& g = gas_layers;
    pte_state_t& s = pte_state;
    if (!s.load_mode) return;
    pte2SetRenderStates(2);
    // This limits the shared viewer height itself, not a local copy.
    s.viewer_y = std::clamp(s.viewer_y, 400.0f, 20000.0f);
    int L = static_cast<int>(std::trunc(s.viewer_y / kPlaneSpacing));
    // At height 1050, L is 5 and frac is 50, so the planes lie at -250, -50, 150 and 350 from the
    // viewer. frac is taken before L is limited, so it still describes the viewer's height.
    const float frac = s.viewer_y - static_cast<float>(kPlaneSpacing * L);
    L = std::min(std::max(L, 3), g.top_layer - 3);
    for (int i = 0; i < 4; ++i) {
        const int n = L + i;
        if (n < 0 || n >= kGasLayerCount) continue;
        gas_layer& l = g.layers[n];
        pte2BindTexture(l.texture, 0);
        pte2SetRenderStates(2);
        l.offset_v -= s.viewer_step[2] / 25600.0f + l.drift_v;
        l.offset_u += s.viewer_step[0] / 25600.0f + l.drift_u;
        // These two values are shared by the layers and move once per plane drawn, up to four
        // times a call.
        g.scroll_z = wrap_once(g.scroll_z + 5.0f * l.drift_v, 0.0f, 512.0f);
        g.scroll_x = wrap_once(g.scroll_x + 5.0f * l.drift_u, 0.0f, 512.0f);
        l.offset_v = wrap_once(l.offset_v, -100.0f, 100.0f);
        l.offset_u = wrap_once(l.offset_u, -100.0f, 100.0f);
        // Flicker 0 means idle. A running one moves by its step, gets a step of 0 to -4 once past
        // 100, and is set back to 0 when it falls below.
        if (l.flicker != 0) {
            l.flicker += l.flicker_step;
            if (l.flicker > 100) l.flicker_step = -(gas_rand() % 5);
            if (l.flicker < 0) l.flicker = 0;
        }
        if (g.flicker_period > 0 && gas_rand() % g.flicker_period == 1 && l.flicker == 0) {
            l.flicker = 1;
            l.flicker_step = gas_rand() % 5;
        }
        int t = l.alpha + l.flicker;
        if (t < 0) t = 1;
        if (t > 255) t = 255;
        const float w = static_cast<float>(kPlaneSpacing * i - kPlaneSpacing) - frac;
        if (planet_gaseous_flag()) {
            const float above = w + s.viewer_y - s.ground_height;
            // Fades a plane near the ground: 100 units above it, an alpha of 96 becomes 37. For a
            // plane below ground the result is negative and c ends as 1.
            if (above < 255.0f) t = static_cast<int>(std::trunc(above * static_cast<float>(t) / 255.0f));
        }
        // Even and odd planes trade weight as the viewer climbs: t = 96 and frac = 50 give 72 and
        // 24. When L steps up, the layer that was odd at nearly full weight becomes even with frac
        // near 0, so its alpha carries on without a jump.
        int c = static_cast<int>(i % 2 == 0 ? t * (kPlaneSpacing - frac) / kPlaneSpacing : t * frac / kPlaneSpacing);
        if (c <= 0) c = 1;
        for (int k = 0; k < 8; ++k) {
            gas_vertex& v = g.frame[k];
            const bool outer = k == 0 || k == 1 || k == 6 || k == 7;
            v.y = w;
            // The colour needs an empty top byte, since the alpha is added there.
            v.colour = static_cast<uint32_t>(l.colour) + (static_cast<uint32_t>(outer ? 0 : c) << 24);
            v.u = static_cast<float>(l.repeat) * g.frame_base[k].u + l.offset_u;
            v.v = static_cast<float>(l.repeat) * g.frame_base[k].v + l.offset_v;
        }
        for (int f = 1; f <= 5; ++f) {
            for (int k = 0; k < 4; ++k) g.fan[k] = g.frame[g.faces[f][k]];
            pte2DrawFan(g.fan, kTriangleFan);
        }
    }
}

void pte2BuildGasTexture() {
    gas_layers_t& g = gas_layers;
    pte_state_t& s = pte_state;
    int a = static_cast<int>(std::trunc(g.scroll_x)), b = static_cast<int>(std::trunc(g.scroll_z));
    if (a > 255) a -= 256;
    if (b > 255) b -= 256;
    // The second picture moves at half speed. The scroll range of 512 is two rounds of 256 at full
    // speed and one at half, so both join up at the wrap.
    const int a2 = static_cast<int>(std::trunc(g.scroll_x / 2)), b2 = static_cast<int>(std::trunc(g.scroll_z / 2));
    const auto wrap = [](int v) {
        pte2Clamp(0, 255, &v, false);
        return v & 255;
    };
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            const int x1 = wrap(a + j), x2 = wrap(a2 + j), z1 = wrap(b + i), z2 = wrap(b2 + i);
            // A map row holds two 256-byte pictures side by side, and one sample of each is
            // averaged. Grey 100 with a tint of 200 then gives 150.
            const int grey = (g.gas_map[z1 * 512 + x1] + g.gas_map[z2 * 512 + 256 + x2]) / 2;
            uint32_t texel = 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) texel |= static_cast<uint32_t>((grey + s.tint[ch]) / 2) << (16 - 8 * ch);
            s.terrain_map[i * 256 + j] = texel;
        }
    pte2UploadImage(terrain_render.terrain_map_texture, s.terrain_map);
}

void pte2ReleaseGasTexture() {
    // Every layer's load took a reference of its own (they share one file):
    // each is given back, not only layer 0's.
    for (gas_layer& l : gas_layers.layers) {
        if (l.texture > 0) pte2FreeTexture(l.texture);
        l.texture = -1;
    }
}

// The count of 2 triangles is fixed, so the caller must pass four vertices.
void pte2DrawFan(const gas_vertex* vertices, int primitive_type) {
    if (g_gfx) g_gfx->DrawUserPrimitiveA(vertices, 2, sizeof(gas_vertex), kFanFvf, primitive_type);
}
