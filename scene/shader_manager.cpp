/*
 * Holds the scene's shader programs and their helper textures through the life of the device, and
 * sets up the programs for planets, clouds and glow. OnDeviceCreated forgets old ids and loads
 * everything, unless the world objects are deferred; then MakeDeferredWorldObjects or the next
 * reset does the loading. Losing the device releases the HDR targets, the skinned renderer and the
 * effects, and a reset makes them again. The Apply methods read the matrices from the device, so
 * those must be set first, and they leave their program begun for the draw that follows.
 */
#include "scene/shader_manager.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "scene/scene_seams.h"
#include "scene/sun_light.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/draw/skinned_mesh_renderer.h"
#include "platform/clock.h"
#include "shell/files/vfs.h"

// While this is 0, RenderQueue draws opaque meshes with the position program instead of the direct
// light effect.
uint8_t queue_lighting = 1;

namespace {

// The 52-byte vertex of static meshes: position, normal, two coordinate sets, tangent.
constexpr int kFloat2 = 1, kFloat3 = 2;
constexpr int kPosition = 0, kNormal = 3, kTexcoord = 5, kTangent = 6;
// The second number of each entry is its byte offset: position at 0, normal at 12, the coordinate
// sets at 24 and 32, tangent at 40. The tangent's three floats end at byte 52, the vertex size.
// The 0xff entry closes the list.
const GfxVertexElement kLitDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kFloat3, 0, kNormal, 0},
                                            {0, 24, kFloat2, 0, kTexcoord, 0}, {0, 32, kFloat2, 0, kTexcoord, 1},
                                            {0, 40, kFloat3, 0, kTangent, 0},  {0xff, 0, 17, 0, 0, 0}};
const GfxVertexElement kPositionDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0}, {0xff, 0, 17, 0, 0, 0}};

// Sampler states and filters.
constexpr int kMagFilter = 5, kMinFilter = 6, kMipFilter = 7, kMaxAnisotropy = 10;
constexpr int kFilterLinear = 2, kFilterAnisotropic = 3;
// What a device without a capability query reports.
constexpr int kDeviceMaxAnisotropy = 16;

std::unique_ptr<ShaderProgram> make_pair(const char* name, const char* file, bool pixel = true) {
    return std::make_unique<ShaderProgram>(name, file, "vs_main", "vs_2_0", pixel, "ps_main", "ps_2_0");
}

// A texture read whole through the file system, or -1 and the log line.
int texture_from_file(const char* file, const char* message) {
    if (!fs_exists(file)) {
        g_kv_debug_log.Print(message);
        return -1;
    }
    return g_gfx ? g_gfx->LoadTexture(file, 21, 0, 0, 0) : -1;
}

kvMatrix transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

effect_interface* effect_of(ShaderProgram* p) { return p ? p->Effect() : nullptr; }

// The planet programs' matrices and the view-space sun, from the current device matrices.
void planet_constants(ShaderProgram* p, const kvMatrix* extra_world_turn, float light[4]) {
    effect_interface* e = effect_of(p);
    kvMatrix world, view, proj;
    g_gfx->GetMWM(world);
    g_gfx->GetWVM(view);
    g_gfx->GetPM(proj);
    if (extra_world_turn) world = extra_world_turn->Multiply(world);
    const kvMatrix wv = view.Multiply(world);
    const kvMatrix wvp = proj.Multiply(wv);
    kvMatrix normal = wv;
    normal.ClearTranslation();
    kvMatrix rotation = view;
    rotation.ClearTranslation();
    kvVector l = kvVector(kvSunLight::Instance()).MulMatrix(rotation);
    l.Normalize();
    light[0] = l.x, light[1] = l.y, light[2] = l.z, light[3] = 1.0f;
    // The light has been filled in by now, so the caller can pass it on even when the program has
    // no effect.
    if (!e) return;
    e->SetMatrix("view_proj_matrix", transposed(wvp));
    e->SetMatrix("view_matrix", transposed(wv));
    e->SetMatrix("normal_matrix", transposed(normal));
}

// Does nothing without pixel shaders. The sun's colour goes in as it is, without the direct factor
// that LightColours applies.
void planet_lights(ShaderProgram* p, const float light[4], const float ambient[4]) {
    effect_interface* e = effect_of(p);
    if (!e || !g_gfx->HasPixelShaders()) return;
    const kvSunLight& sun = kvSunLight::Instance();
    const float colour[4] = {sun.colour[0], sun.colour[1], sun.colour[2], 1.0f};
    e->SetVector("dlightPos", light);
    e->SetVector("dlightColor", colour);
    e->SetVector("ambient", ambient);
}

}  // namespace

kvShaderManager& kvShaderManager::Instance() {
    static kvShaderManager* manager = new kvShaderManager;  // lives as long as the program
    return *manager;
}

// Every id is set to -1 without being freed, because the device that owned it is gone. Setting
// ready lets the lost and reset handlers act from now on. The queue is emptied too, as its records
// were made for the earlier device.
void kvShaderManager::OnDeviceCreated() {
    // Ids of an earlier device mean nothing to this one.
    white_texture = normaliser_cube = cloud_map = env_spec_map = clouds_texture = -1;
    scene_texture = spare_texture = adapted_current = adapted_previous = -1;
    for (int i = 0; i < 3; ++i) bloom_a[i] = bloom_b[i] = -1;
    for (int& t : luminance) t = -1;
    quad_vertex_buffer = -1;
    hdr_drawing = false;
    queue.clear();
    ready = 1;
    if (!defer_world_objects) {
        LoadShaders();
        CreateHdrTargets();
    }
    if (!g_gfx) return;
    quad_vertex_buffer = g_gfx->CreateVertexBuffer(4 * kHdrPartQuads, 0, 0x8, 12);
    write_part_quads();
}

void kvShaderManager::MakeDeferredWorldObjects() {
    if (!defer_world_objects) return;
    // Cleared before loading, so that a second call, or a device reset after this one, does not
    // take the objects for still deferred.
    defer_world_objects = false;
    LoadShaders();
    CreateHdrTargets();
}

// Releases only what has to be made anew after a reset. The programs and file textures stay, which
// is why OnDeviceReset does not load them again unless they were deferred.
void kvShaderManager::OnDeviceLost() {
    if (!ready) return;
    ReleaseHdrTargets();
    SkinnedMeshRenderer::Instance().Release();
    if (scene_seams().effects_release) scene_seams().effects_release();
}

void kvShaderManager::OnDeviceReset() {
    if (!ready) return;
    // A reset may arrive before the deferred objects were made. They are loaded here, and the
    // cleared flag keeps MakeDeferredWorldObjects from repeating the work.
    if (defer_world_objects) {
        defer_world_objects = false;
        LoadShaders();
    }
    CreateHdrTargets();
    SkinnedMeshRenderer::Instance().Init();
    if (scene_seams().effects_init) scene_seams().effects_init();
}

// Creates the programs first and the textures after them, since a missing texture can end the
// loading early. The mesh programs share the 52-byte vertex declaration; the screen and blit
// effects read only a position.
void kvShaderManager::LoadShaders() {
    dlight_effect = std::make_unique<ShaderProgram>("DLight.fx");
    planet_program = make_pair("Planet Shader", "planet_2_0_hi.vsh");
    cloud_program = make_pair("Planet Cloud Shader", "planetCloud_2_0.vsh");
    glow_program = make_pair("Planet Glow Shader", "planetglow_2_0.vsh");
    glow_fade_program = make_pair("Planet Glow FadeShader", "planetGlowFade_2_0.vsh");
    // Our device has no fixed pixel stage behind a vertex shader: the
    // position-only program carries its own.
    pos_program = make_pair("pos shader", "pos.vsh", true);
    pos_level = 2;
    SetRimColour(0, 1, 1);
    const int count = int(std::size(kLitDeclaration));
    for (ShaderProgram* p : {dlight_effect.get(), pos_program.get(), planet_program.get(), glow_fade_program.get(),
                             cloud_program.get(), glow_program.get()})
        p->CreateVertexDeclaration(kLitDeclaration, count);

    screen_effect = std::make_unique<ShaderProgram>("hdr.fx");
    screen_effect->CreateVertexDeclaration(kPositionDeclaration, int(std::size(kPositionDeclaration)));

    // Level 0 takes the 128 cube, level 1 the 256 one, and any other level the 512 one.
    const char* cube = shader_level == 0 ? "normalizer_128.dds" : shader_level == 1 ? "normalizer_256.dds" : "normalizer_512.dds";
    // A missing normaliser cube, cloud map or environment map stops the loading at that point. The
    // blit effect is then not created and the effects hook is not called from here, so users of
    // blit_effect have to allow for null. A failed Cloudsrgb.tga does not stop it.
    if ((normaliser_cube = texture_from_file(cube, "Couldn't load Normalization Cube Map!\n")) < 0) return;
    if ((cloud_map = texture_from_file("ExtPlanetCloudMap.dds", "Couldn't load Normalization ExtPlanetCloudMap.dds!\n")) < 0)
        return;
    clouds_texture = g_gfx ? g_gfx->LoadTexture("Cloudsrgb.tga", 0, 0, 0, 0) : -1;
    if ((env_spec_map = texture_from_file("envmapSpec.png", "Couldn't load Normalization envmapSpec.png!\n")) < 0) return;
    blit_effect = std::make_unique<ShaderProgram>("blit.fx");
    blit_effect->CreateVertexDeclaration(kPositionDeclaration, int(std::size(kPositionDeclaration)));
    if (scene_seams().effects_init) scene_seams().effects_init();
}

void kvShaderManager::ReleaseShaders() {
    // The white texture goes as well. Its id falls back to -1, and RenderQueue makes a new one the
    // next time it has something to draw.
    for (int* t : {&normaliser_cube, &cloud_map, &env_spec_map, &white_texture}) {
        if (*t >= 0 && g_gfx) g_gfx->FreeTexture(*t);
        *t = -1;
    }
    cloud_program.reset();
    dlight_effect.reset();
    planet_program.reset();
    glow_program.reset();
    pos_program.reset();
    glow_fade_program.reset();
    blit_effect.reset();
    screen_effect.reset();
}

// The level chooses the normaliser cube, so a change reloads the programs and textures as a whole.
// An unchanged level returns at once and costs nothing.
void kvShaderManager::SetShaderLevel(int level) {
    if (level == shader_level) return;
    shader_level = level;
    ReleaseShaders();
    LoadShaders();
}

// Turns the setting's text into a quality from 0 to 2. The comparison is exact, and a null or
// unknown text gives 2, the highest.
int kvShaderManager::FilterQualityFromSetting(const char* text) {
    if (!text) return 2;
    if (std::strcmp(text, "BILINEAR") == 0 || std::strcmp(text, "TRILINEAR") == 0) return 0;
    if (std::strcmp(text, "ANISO NORMAL") == 0) return 1;
    return 2;
}

// With a device maximum of 16, quality 0 gives 1, quality 1 gives 8 and quality 2 gives 16.
int kvShaderManager::Anisotropy(int quality, int device_maximum) {
    if (quality <= 0) return 1;
    return quality == 1 ? device_maximum / 2 : device_maximum;
}

void kvShaderManager::ApplySamplerFiltering(int sampler) {
    if (!g_gfx) return;
    const bool aniso = filter_quality > 0;
    g_gfx->SetSamplerState(sampler, kMagFilter, kFilterLinear);
    g_gfx->SetSamplerState(sampler, kMinFilter, aniso ? kFilterAnisotropic : kFilterLinear);
    g_gfx->SetSamplerState(sampler, kMipFilter, kFilterLinear);
    g_gfx->SetSamplerState(sampler, kMaxAnisotropy, uint32_t(Anisotropy(filter_quality, kDeviceMaxAnisotropy)));
}

void kvShaderManager::SetRimColour(float r, float g, float b) {
    rim_colour[0] = r;
    rim_colour[1] = g;
    rim_colour[2] = b;
}

void kvShaderManager::ApplyPosShader() {
    LightBlock block;
    ComputeLightBlock(block);
    SetMaterialParams(pos_program.get(), &block);
}

void kvShaderManager::ApplyPlanetSurface() {
    if (!g_gfx || !planet_program) return;
    float light[4];
    planet_constants(planet_program.get(), nullptr, light);
    planet_program->Begin(0);
    const kvSunLight& sun = kvSunLight::Instance();
    // With a sky box loaded the planet gets a fixed grey ambient; otherwise it gets the sun's own.
    // An empty hook counts as no sky box.
    const bool sky = scene_seams().skybox_exists && scene_seams().skybox_exists();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float own[4] = {sun.ambient[0], sun.ambient[1], sun.ambient[2], 10.0f};
    planet_lights(planet_program.get(), light, sky ? grey : own);
}

void kvShaderManager::ApplyPlanetClouds() {
    if (!g_gfx || !cloud_program) return;
    // Counts turns of the cloud layer, one every 200 seconds. At 50000 ms t is 0.25 and the angle
    // a quarter turn, so the clouds are turned by 90 degrees about the y axis. The value is not
    // wrapped, and the shader receives it as cloudTime too.
    const float t = float(platform::now_ms()) / 200000.0f;
    kvMatrix turn;
    const float a = t * 2.0f * 3.14159265f;
    turn.m[0] = std::cos(a), turn.m[2] = -std::sin(a), turn.m[8] = std::sin(a), turn.m[10] = std::cos(a);
    float light[4];
    planet_constants(cloud_program.get(), &turn, light);
    cloud_program->Begin(0);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    planet_lights(cloud_program.get(), light, grey);
    if (effect_interface* e = effect_of(cloud_program.get())) e->SetFloat("cloudTime", t);
    if (cloud_map >= 0) g_gfx->SetTexture(cloud_map, 0);
}

// Sets the rim colour and the blending for the glow around a planet. EndPlanetGlow has to follow
// the draw: it ends the program and sets both blend factors again. The cull mode and the blend
// switch stay as set here, so the caller has to see to those.
void kvShaderManager::ApplyPlanetGlow() {
    if (!g_gfx || !glow_program) return;
    float light[4];
    planet_constants(glow_program.get(), nullptr, light);
    glow_program->Begin(0);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    planet_lights(glow_program.get(), light, grey);
    if (effect_interface* e = effect_of(glow_program.get()); e && g_gfx->HasPixelShaders()) {
        const float rim[4] = {rim_colour[0], rim_colour[1], rim_colour[2], 1.0f};
        e->SetVector("rim_color", rim);
    }
    g_gfx->SetState(GfxState_CullMode, 3);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    g_gfx->SetState(GfxState_SrcBlend, g_gfx->HasPixelShaders() ? 2 : 1);
    g_gfx->SetState(GfxState_DestBlend, 2);
}

void kvShaderManager::EndPlanetGlow() {
    // The program is ended before the blend factors change. They are set even when there is no
    // glow program, so the call does no harm after an ApplyPlanetGlow that returned early.
    if (glow_program) glow_program->End();
    if (!g_gfx) return;
    g_gfx->SetState(GfxState_SrcBlend, 5);
    g_gfx->SetState(GfxState_DestBlend, 6);
}
