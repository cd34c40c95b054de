// The owner of the programmable side of 3D drawing outside terrain and
// particles: the lit-mesh effect "DLight.fx", the planet programs and their
// textures, sampler filtering, the per-frame queue of lit mesh draws and the
// high-dynamic-range targets. It follows the device's life: programs load when
// the device is made, render targets go before a reset and come back after.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"

class kvMesh;
class ShaderProgram;

// Matrices stored transposed for the shaders, then the view-space direction
// towards the sun (w 1).
struct LightBlock {
    kvMatrix wvp, view, world, vp, normal;
    float light[4] = {0, 0, 1, 1};
    // Our programs light in view space: the model-view product too.
    kvMatrix model_view;
};

struct QueuedDraw {
    kvMesh* mesh = nullptr;
    kvMatrix view, world;
    uint8_t opaque = 1;
    uint8_t done = 0;
};

// One light the device holds, as the point-light choice sees it.
struct SceneLight {
    int type = 0;  // 1 point, 2 spot, 3 directional
    bool enabled = false;
    float position[3] = {};
    float falloff = 0.0f;
};

// The four point-light slots of a queue run.
struct PointLightSlots {
    int count = 0;
    float distance[4] = {};
    float position[4][4] = {};
    float falloff[4] = {};
};
// Each enabled point light takes the first empty slot, or else the farthest
// filled one when that is farther than itself.
PointLightSlots choose_point_lights(const std::vector<SceneLight>& lights);

// The smallest power of two at or above n; 0 for 0 and above 65536.
unsigned NextPowerOfTwo(unsigned n);

// Sizes of the HDR targets for a display mode.
struct HdrLayout {
    int width = 0, height = 0;  // scene, depth and spare targets
    int bloom_width[3] = {}, bloom_height[3] = {};
    float blit_scale[2] = {};  // "blitScale" and "hdrScale" during the passes
    // The shares of its width and height a pass fills: the mode's part of the
    // power-of-two targets and the texels next to it that later passes sample.
    float bright_part[2] = {};    // the bright pass
    float bloom_part[3][2] = {};  // each size's two blur passes
};
HdrLayout hdr_layout(int mode_width, int mode_height);
// Quads of the shader manager's quad buffer: the unit quad, the bright pass's
// part, each bloom size's part, and the bright count's quarter of the bright
// target each way.
constexpr int kHdrPartQuads = 6;
constexpr int kHdrCountQuad = 5;

// HDR lighting is off ("HDRLighting", or a target that could not be made).
extern uint8_t hdr_off;
// Cleared only while the navigation display's model view runs its queue.
extern uint8_t queue_lighting;

class kvShaderManager {
public:
    static kvShaderManager& Instance();

    // Device life.
    void OnDeviceCreated();
    void OnDeviceLost();
    void OnDeviceReset();

    void LoadShaders();
    void ReleaseShaders();
    void SetShaderLevel(int level);
    // "TextureFiltering": "BILINEAR" and "TRILINEAR" 0, "ANISO NORMAL" 1, else 2.
    static int FilterQualityFromSetting(const char* text);
    void SetFilterQuality(int quality) { filter_quality = quality; }
    void ApplySamplerFiltering(int sampler);
    // Maximum anisotropy for a quality on a device reporting that maximum.
    static int Anisotropy(int quality, int device_maximum);

    void SetRimColour(float r, float g, float b);
    void SetReflectionPass(bool on) { reflection_pass = on ? 1 : 0; }
    bool IsReflectionPass() const { return reflection_pass != 0; }
    bool HasEnvironment() const { return environment != nullptr; }

    // The lit render queue.
    void Queue(kvMesh* mesh, const kvMatrix& view, const kvMatrix& world, bool opaque);
    void RenderQueue(bool immediate);
    int QueuedCount() const { return int(queue.size()); }
    static void ComputeLightBlock(LightBlock& block);
    void SetMatrices(ShaderProgram* program, const LightBlock& block);
    void SetMaterialParams(ShaderProgram* program, const LightBlock* block);
    // The direct light colour and the ambient the lit programs get.
    void LightColours(float direct[4], float ambient_out[4]) const;

    // Planet programs (the planet drawing has set the matrices).
    void ApplyPosShader();
    void ApplyPlanetSurface();
    void ApplyPlanetClouds();
    void ApplyPlanetGlow();
    void EndPlanetGlow();

    // A program whose first screen draws no world may leave the world's
    // programs and the HDR targets to MakeDeferredWorldObjects; until then
    // the world draws straight into the back buffer.
    bool defer_world_objects = false;
    void MakeDeferredWorldObjects();
    // High dynamic range.
    void CreateHdrTargets();
    void ReleaseHdrTargets();
    void BeginHdr();
    void EndHdr(float neutral);

    // The cockpit's live display textures: a material showing one reads as
    // at exposure 1 whatever the HDR pass's adaptation (the queue divides it
    // by the adapted exposure on the GPU).
    std::vector<int> screen_textures;
    bool IsScreenTexture(int id) const;
    // The last adaptation while the scene draws into the HDR target, else -1.
    int AdaptedExposureTexture() const;

    ShaderProgram* LitEffect() { return dlight_effect.get(); }
    ShaderProgram* ScreenEffect() { return screen_effect.get(); }

    std::vector<QueuedDraw> queue;
    int pos_level = 0;
    std::unique_ptr<ShaderProgram> pos_program, dlight_effect, planet_program, glow_program, glow_fade_program;
    std::unique_ptr<ShaderProgram> cloud_program;
    int normaliser_cube = -1, cloud_map = -1, env_spec_map = -1;
    uint8_t float_hdr = 0;
    // HDR targets: texture ids of the device.
    int scene_texture = -1, spare_texture = -1;
    int bloom_a[3] = {-1, -1, -1}, bloom_b[3] = {-1, -1, -1};
    int luminance[4] = {-1, -1, -1, -1};  // 1, 4, 16, 64
    int adapted_current = -1, adapted_previous = -1;
    bool hdr_drawing = false;  // the scene target is bound
    HdrLayout hdr;
    float last_time = -1.0f;
    float last_elapsed = 0.0f;  // the "elapsed" of the last adaptation
    int hdr_frames = 0;          // frames composed by the HDR pass
    bool bloom_drawn = false;    // the last frame had something above white, and blurred it
    uint8_t reset_luminance = 0;
    int shader_level = 2;
    uint8_t ready = 0;
    int filter_quality = 0;
    const float* environment = nullptr;  // nothing provides one
    float rim_colour[3] = {0, 1, 1};
    uint8_t reflection_pass = 0;
    std::unique_ptr<ShaderProgram> blit_effect, screen_effect;
    int quad_vertex_buffer = -1;  // the unit quad, then the passes' parts (kHdrPartQuads)
    int clouds_texture = -1;
    int white_texture = -1;  // bound for materials without a diffuse map
    // Figures of the last full queue run, for the read-outs and tests.
    int last_point_lights = 0;
    int last_batches = 0;

private:
    kvShaderManager() = default;
    void draw_quad(const char* technique, int first_vertex = 0);
    void write_part_quads();
    // Whether the bright pass's target holds any share above white.
    bool bloom_needed();
};
