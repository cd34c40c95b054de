/*
 * Loads the terrain's shader programs, feeds them their constants for each pass and lays the
 * off-screen ground target over the screen. The programs and settings live in one pte4_shaders
 * object; pte4LoadShaders fills it and pte4UnloadShaders empties it. Each pte4Begin function goes
 * through begin_with_matrices, which makes its program the current one, and then adds its own
 * light values and commits them. The constant setters and pte4EndProgram act on that current
 * program, so they belong after a begin. Functions that need an effect do nothing when it is
 * absent.
 */
#include "scene/terrain/render/shader_set.h"

#include <chrono>
#include <cstring>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "engine/gfx/shader_program.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/sky/vertex_programs.h"

namespace {

// These values are Direct3D 9's own vertex element types and usages, so they must not be
// renumbered. kEnd with stream 0xff closes a declaration.
constexpr int kFloat2 = 1, kFloat3 = 2, kFloat4 = 3, kD3DColor = 4, kEnd = 17;
constexpr int kPosition = 0, kNormal = 3, kTexcoord = 5, kTangent = 6, kBinormal = 7, kColour = 10;

// Each entry gives stream, byte offset, type, method, usage and usage index. The offsets must
// match the vertex structure drawn with it: here 12 + 12 + 4 + 8 + 8 = 44 bytes a vertex.
const GfxVertexElement kGround[] = {{0, 0, kFloat3, 0, kPosition, 0},  {0, 12, kFloat3, 0, kNormal, 0},
                                    {0, 24, kD3DColor, 0, kColour, 0}, {0, 28, kFloat2, 0, kTexcoord, 0},
                                    {0, 36, kFloat2, 0, kTexcoord, 1}, {0xff, 0, kEnd, 0, 0, 0}};
// The ground layout with tangent and binormal added behind it, 68 bytes in all.
const GfxVertexElement kDetail[] = {{0, 0, kFloat3, 0, kPosition, 0},  {0, 12, kFloat3, 0, kNormal, 0},
                                    {0, 24, kD3DColor, 0, kColour, 0}, {0, 28, kFloat2, 0, kTexcoord, 0},
                                    {0, 36, kFloat2, 0, kTexcoord, 1}, {0, 44, kFloat3, 0, kTangent, 0},
                                    {0, 56, kFloat3, 0, kBinormal, 0}, {0xff, 0, kEnd, 0, 0, 0}};
// Unlike the detail layout, each texture coordinate has 12 bytes of room and just the first 8 are
// read, so the second starts at 40 and the tangent at 52.
const GfxVertexElement kReflect[] = {{0, 0, kFloat3, 0, kPosition, 0},  {0, 12, kFloat3, 0, kNormal, 0},
                                     {0, 24, kD3DColor, 0, kColour, 0}, {0, 28, kFloat2, 0, kTexcoord, 0},
                                     {0, 40, kFloat2, 0, kTexcoord, 1}, {0, 52, kFloat3, 0, kTangent, 0},
                                     {0, 64, kFloat3, 0, kBinormal, 0}, {0xff, 0, kEnd, 0, 0, 0}};
const GfxVertexElement kGlow[] = {{0, 0, kFloat4, 0, kPosition, 0}, {0xff, 0, kEnd, 0, 0, 0}};
// The three floats at offset 12 go in as texture coordinate 2, ahead of the normal, so the order
// here differs from the other layouts.
const GfxVertexElement kWater[] = {{0, 0, kFloat3, 0, kPosition, 0},  {0, 12, kFloat3, 0, kTexcoord, 2},
                                   {0, 24, kFloat3, 0, kNormal, 0},   {0, 36, kFloat2, 0, kTexcoord, 0},
                                   {0, 44, kFloat2, 0, kTexcoord, 1}, {0, 52, kD3DColor, 0, kColour, 0},
                                   {0xff, 0, kEnd, 0, 0, 0}};
const GfxVertexElement kFadeOut[] = {{0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kFloat3, 0, kNormal, 0},
                                     {0, 24, kFloat2, 0, kTexcoord, 0}, {0, 32, kFloat2, 0, kTexcoord, 1},
                                     {0xff, 0, kEnd, 0, 0, 0}};
const GfxVertexElement kBlend[] = {{0, 0, kFloat3, 0, kPosition, 0}, {0xff, 0, kEnd, 0, 0, 0}};

// The count wraps after about 49.7 days. Users take unsigned differences, which stay right across
// one wrap.
uint32_t steady_milliseconds() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Never released with the process: the device knows the programs and
// rebuilds them across resets; a static destructor would reach GL after the
// device is gone. Only pte4UnloadShaders deletes them, while a device lives.
ShaderProgram* owned[12] = {};
// The caustics clock: the start is taken at the first pte4BeginCaustics after loading or a reset,
// and last_time keeps the value last computed.
bool caustics_started = false;
uint32_t caustics_start = 0;
float last_time = 0.0f;

// Builds a program whose vertex and pixel stages both come from the one file, and keeps it in
// owned. The pointer returned is borrowed: owned is what pte4UnloadShaders deletes. The count
// includes the closing element.
ShaderProgram* pair(int slot, const char* file, const GfxVertexElement* declaration, int count) {
    owned[slot] = new ShaderProgram(file, file, "vs_main", "vs_2_0", true, "ps_main", "ps_2_0");
    if (declaration) owned[slot]->CreateVertexDeclaration(declaration, count);
    return owned[slot];
}

effect_interface* effect_of(ShaderProgram* p) { return p ? p->Effect() : nullptr; }

// Swaps rows and columns, since the shader constants are passed in the opposite matrix layout to
// kvMatrix.
kvMatrix transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

// Fog comes from the Direct3D device class. With another device the fog parameters are all 0, the
// colour is opaque black and depth01 is false, so the constants still have defined values.
void fog_constants(effect_interface* e) {
    auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
    float params[4] = {0, 0, 0, 0}, colour[4] = {0, 0, 0, 1};
    if (d3d) d3d->FogParameters(params, colour);
    e->SetVector("fogParams", params);
    e->SetVector("fogColour", colour);
    e->SetBool("depth01", d3d && d3d->DepthZeroToOne());
    // Samplers: stage n reads texture unit n.
    static const char* kSamplers[4] = {"tex0", "tex1", "tex2", "tex3"};
    for (int i = 0; i < 4; ++i) e->SetInt(kSamplers[i], i);
}

// Steps 1-5 of every begin: the matrices, then the program begun.
effect_interface* begin_with_matrices(ShaderProgram* p, float value) {
    pte4_shaders& s = pte4GetShaders();
    // Set before the checks, so a missing program also replaces the former one and later setters
    // cannot reach the wrong pass.
    s.current = p;
    effect_interface* e = effect_of(p);
    if (!e || !g_gfx) return nullptr;
    // The caller's value reaches the shader scaled by 5 in the first component: 0.4 arrives as
    // 2.0.
    const float vA[4] = {5.0f * value, 2.0f, 0.5f, 1.0f};
    e->SetVector("vA", vA);
    kvMatrix world, view, proj;
    g_gfx->GetMWM(world);
    g_gfx->GetWVM(view);
    g_gfx->GetPM(proj);
    // The world transform is applied first, then the view. Both the projection product and the
    // normal matrix start from this one.
    const kvMatrix wv = view.Multiply(world);
    kvMatrix normal = wv;
    // Normals are directions, so the translation must go. What remains is used without an inverse
    // transpose, which suits rotations and uniform scale.
    normal.ClearTranslation();
    e->SetMatrix("view_proj_matrix", transposed(proj.Multiply(wv)));
    e->SetMatrix("view_matrix", transposed(wv));
    e->SetMatrix("normal_matrix", transposed(normal));
    fog_constants(e);
    p->Begin(0);
    const kvSunLight& sun = kvSunLight::Instance();
    // A copy, so that normalising it leaves the shared sun object alone.
    kvVector d = sun;
    d.Normalize();
    const float light[4] = {d.x, d.y, d.z, 1.0f};
    // Set after Begin, like the ambient colour below, so they need the CommitChanges with which
    // each caller finishes.
    e->SetVector("dlightPos", light);
    const float ambient[4] = {sun.ambient[0], sun.ambient[1], sun.ambient[2], 10.0f};
    e->SetVector("ambient", ambient);
    return e;
}

// The light colour's red and blue (the sky dome's), scaled as the terrain light reads them.
// Without a sky colour yet (black) the sun's own red and blue stand in.
void sky_red_blue(float& r, float& b) {
    // Colours are scaled so that 102 gives 1.0 and 255 gives 2.5. The caller passes in the sun's
    // values, which stay as they are when the sky colour is black; green is not used.
    const uint32_t c = pte_state.light_colour;
    if ((c & 0xFFFFFF) == 0) return;
    r = static_cast<float>(c >> 16 & 255) * 2.5f / 255.0f;
    b = static_cast<float>(c & 255) * 2.5f / 255.0f;
}

}  // namespace

// A replaceable clock: whatever function is put here drives the caustics time.
uint32_t (*pte4_milliseconds)() = steady_milliseconds;

pte4_shaders& pte4GetShaders() {
    static pte4_shaders shaders;
    return shaders;
}

// Runs its work once; further calls return until pte4UnloadShaders clears the loaded flag. The
// flag is set even when there is no 3D device, so the device has to be up before the first call.
void pte4LoadShaders() {
    pte4_shaders& s = pte4GetShaders();
    if (s.loaded) return;
    s.loaded = 1;
    if (!g_gfx || !g_gfx->Is3D()) return;
    const int ground = int(std::size(kGround)), detail = int(std::size(kDetail));
    s.fade_terrain = pair(0, "pte4_fadeTerrain_2_0.vsh", kGround, ground);
    s.ground_mesh = pair(1, "pte4_gpmesh.vsh", kGround, ground);
    s.fade = pair(2, "pte4_fade_2_0.vsh", kDetail, detail);
    s.caustics = pair(3, "pte4_fade_caustics_2_0.vsh", kDetail, detail);
    s.fade_unlit = pair(4, "pte4_fade_unlit_2_0.vsh", kDetail, detail);
    // Needs shader version 2 in both stages. Otherwise s.bump stays null, pte4SetBumpEnabled
    // cannot switch it on and pte4BeginFade uses the plain fade program.
    if (g_gfx->GetPixelShaderVersion() >= 2.0f && g_gfx->GetVertexShaderVersion() >= 2.0f)
        s.bump = pair(5, "pte4_fade_bump_2_0_hi.vsh", kDetail, detail);
    // Loaded with the rest; no pass here begins them.
    s.glow = pair(7, "proj_2_0.vsh", kGlow, int(std::size(kGlow)));
    s.water_program = pair(8, "pte4_water_2_0_hi.vsh", kWater, int(std::size(kWater)));
    s.fade_out = pair(9, "pte4_fadeout_2_0.vsh", kFadeOut, int(std::size(kFadeOut)));
    s.fade_reflect = pair(10, "pte4_fade_reflect_2_0.vsh", kReflect, int(std::size(kReflect)));
    s.refract_texture = g_gfx->LoadTexture("waterrefract.tga", 0, 0, 0, 0);
    // Relies on s.loaded being set already; with the flag still 0 the call would return without
    // making the target.
    pte4EnsureTargets();
    // An effect file with named techniques, not a vertex and pixel pair, so it is built here and
    // not through pair.
    owned[6] = new ShaderProgram("pte4_TerrainBlend.fx");
    owned[6]->CreateVertexDeclaration(kBlend, int(std::size(kBlend)));
    s.blend = owned[6];
}

// Call it while the device still lives, since the programs hold device objects.
void pte4UnloadShaders() {
    pte4_shaders& s = pte4GetShaders();
    if (g_gfx) {
        for (int* t : {&s.target_a, &s.refract_texture})
            if (*t >= 0) g_gfx->FreeTexture(*t);
    }
    for (ShaderProgram*& p : owned) {
        delete p;
        p = nullptr;
    }
    pte2FreeVertexPrograms();
    // Drops the borrowed pointers, the current program included, after their owners are deleted.
    // The cloud quality, weather factor and bump choice go back to their defaults too and must be
    // set again after a new load.
    s = pte4_shaders{};
    caustics_started = false;
}

void pte4EnsureTargets() {
    pte4_shaders& s = pte4GetShaders();
    if (!g_gfx || !s.loaded) return;
    // Returns at once while the target matches the screen, so the call is cheap enough to repeat.
    if (s.target_a >= 0 && s.target_width == g_gfx->width && s.target_height == g_gfx->height) return;
    // Made at the screen's size, and again whenever the window changes size.
    if (s.target_a >= 0) g_gfx->FreeTexture(s.target_a);
    s.target_a = g_gfx->CreateTexture(g_gfx->width, g_gfx->height, nullptr, 0, 0x800);
    s.target_width = g_gfx->width;
    s.target_height = g_gfx->height;
}

void pte4BeginFadeTerrain(float value) {
    effect_interface* e = begin_with_matrices(pte4GetShaders().fade_terrain, value);
    if (!e) return;
    const kvSunLight& sun = kvSunLight::Instance();
    float r = sun.colour[0], b = sun.colour[2];
    sky_red_blue(r, b);
    // The first component is the mean of red and blue, each capped at 1; the other two are the
    // sun's own. Sky red 204 and blue 51 scale to 2.0 and 0.5, so the result is (1.0 + 0.5) / 2 =
    // 0.75.
    const float colour[4] = {(std::min(r, 1.0f) + std::min(b, 1.0f)) / 2.0f, sun.colour[1], sun.colour[2], 1.0f};
    e->SetVector("dlightColor", colour);
    e->CommitChanges();
}

void pte4BeginFade(float value) {
    pte4_shaders& s = pte4GetShaders();
    // The bump program is used when it is both wanted and loaded; both share the detail vertex
    // layout, so the geometry need not change.
    effect_interface* e = begin_with_matrices(s.use_bump && s.bump ? s.bump : s.fade, value);
    if (!e) return;
    const kvSunLight& sun = kvSunLight::Instance();
    float r = sun.colour[0], b = sun.colour[2];
    sky_red_blue(r, b);
    // Not capped, unlike pte4BeginFadeTerrain: scaled values of 2.0 and 0.5 give 1.25 here.
    const float colour[4] = {(r + b) / 2.0f, sun.colour[1], sun.colour[2], 1.0f};
    e->SetVector("dlightColor", colour);
    e->SetFloat("specularPower", 15.0f);
    e->CommitChanges();
}

// Adds no light colour of its own; the commit passes on the direction and ambient that
// begin_with_matrices set after Begin.
void pte4BeginGroundMesh(float value) {
    effect_interface* e = begin_with_matrices(pte4GetShaders().ground_mesh, value);
    if (e) e->CommitChanges();
}

void pte4BeginCaustics(float value) {
    pte4_shaders& s = pte4GetShaders();
    const uint32_t now = pte4_milliseconds();
    if (!caustics_started) caustics_started = true, caustics_start = now;
    // Time runs in units of five seconds from the clock's start, so 2500 ms gives 0.5. It is
    // worked out before the program check and therefore advances even if the program is missing.
    last_time = static_cast<float>(now - caustics_start) / 5000.0f;
    effect_interface* e = begin_with_matrices(s.caustics, value);
    if (!e) return;
    const kvSunLight& sun = kvSunLight::Instance();
    const float colour[4] = {sun.colour[0], sun.colour[1], sun.colour[2], 1.0f};
    e->SetVector("dlightColor", colour);
    // Replaces the ambient set by begin_with_matrices with half its colour, and 5 in place of 10
    // in the last component.
    const float ambient[4] = {sun.ambient[0] * 0.5f, sun.ambient[1] * 0.5f, sun.ambient[2] * 0.5f, 5.0f};
    e->SetVector("ambient", ambient);
    e->SetFloat("specularPower", 15.0f);
    // Stage 3 is what the sampler tex3 reads, as fog_constants assigns it.
    if (g_gfx) g_gfx->SetTexture(s.refract_texture, 3);
    e->SetFloat("time", last_time);
    e->CommitChanges();
}

// The next pte4BeginCaustics starts again from time 0; until then pte4LastCausticsTime still
// returns the old value.
void pte4ResetCausticsClock() { caustics_started = false; }
float pte4LastCausticsTime() { return last_time; }

void pte4EndProgram() {
    pte4_shaders& s = pte4GetShaders();
    // The program stays current after it ends, so the constant setters still address it until the
    // next begin.
    if (s.current) s.current->End();
}

ShaderProgram* pte4CurrentProgram() { return pte4GetShaders().current; }

void pte4SetBumpEnabled(bool on) {
    pte4_shaders& s = pte4GetShaders();
    // Asking for bump before the shaders are loaded, or on a device without it, leaves it off; the
    // request is not remembered.
    s.use_bump = on && s.bump ? 1 : 0;
}

// Gives the fade_out program the projected ground view and the inverse of that view. It does not
// depend on the current program and commits nothing, so call it before fade_out is begun. False
// means that the effect or the device is missing and nothing was set.
bool pte4SetWaterMatrices(const kvMatrix& ground_view) {
    effect_interface* e = effect_of(pte4GetShaders().fade_out);
    if (!e || !g_gfx) return false;
    kvMatrix proj, inverse;
    g_gfx->GetPM(proj);
    inverse.Inverse(ground_view);
    e->SetMatrix("waterMatrix", transposed(proj.Multiply(ground_view)));
    e->SetMatrix("waterMatrixInv", transposed(inverse));
    return true;
}

void pte4SetCloudQuality(int level) { pte4GetShaders().cloud_quality = level; }
void pte4SetWeatherFactor(float value) { pte4GetShaders().weather_factor = value; }

// Commits at once, so the value takes effect for the next draw even in the middle of a pass.
// Without a current effect the call is ignored.
void pte4SetFloatConstant(const char* name, float value) {
    if (effect_interface* e = effect_of(pte4CurrentProgram())) {
        e->SetFloat(name, value);
        e->CommitChanges();
    }
}

void pte4SetVectorConstant(const char* name, const float value[4]) {
    if (effect_interface* e = effect_of(pte4CurrentProgram())) {
        e->SetVector(name, value);
        e->CommitChanges();
    }
}

// Addresses the bump program itself, whichever program is current.
void pte4SetBumpMappingConstant(bool on) {
    if (effect_interface* e = effect_of(pte4GetShaders().bump)) {
        e->SetBool("bumpMapping", on);
        e->CommitChanges();
    }
}

void pte4BindBlendTextures() {
    const pte4_shaders& s = pte4GetShaders();
    if (!g_gfx) return;
    g_gfx->SetTexture(s.target_a, 0);
}

// Draws the off-screen target over the whole screen, mixed by its alpha and without a depth test.
// It uses whichever technique is selected on the effect, which is why pte4MarkCoveredGround
// selects Blend again when it is done.
void pte4BlendTerrain() {
    pte4_shaders& s = pte4GetShaders();
    if (!g_gfx) return;
    pte4BindBlendTextures();
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, kBlendInvSrcAlpha);
    if (effect_interface* e = effect_of(s.blend)) {
        // Half a texel, to line texels up with pixels under Direct3D 9's rasterisation: for a
        // width of 800 the shift is 0.5 / 800 = 0.000625.
        const float off[4] = {0.5f / static_cast<float>(g_gfx->width), 0.5f / static_cast<float>(g_gfx->height), 0, 0};
        e->SetVector("Off", off);
        e->SetInt("colourMap", 0);
        s.blend->Begin(0);
        g_gfx->DrawVertexBuffer(kvShaderManager::Instance().quad_vertex_buffer, 0, 2, kTriangleStrip, true);
        s.blend->End();
    }
    // Outside the effect check, so that the four pushes above are undone even when there is no
    // blend effect.
    g_gfx->PopState(GfxState_ZEnable);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_DestBlend);
}

// Writes 1 into the stencil through a full-screen quad and then sets the test so that later
// drawing skips those pixels. The stencil test is still on when this returns and stays so until
// other code turns it off.
void pte4MarkCoveredGround() {
    pte4_shaders& s = pte4GetShaders();
    effect_interface* e = effect_of(s.blend);
    if (!g_gfx || !e) return;
    pte4BindBlendTextures();
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 0);
    // The previous frame ends with the objects' culling, which drops this quad.
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    // The quad is to leave a mark in the stencil and no trace in the picture, so colour writes are
    // off until it is drawn.
    device_render_state(kRsColorWriteEnable, 0);
    device_render_state(kRsStencilEnable, 1);
    device_render_state(kRsStencilFunc, kCmpAlways);
    device_render_state(kRsStencilRef, 1);
    device_render_state(kRsStencilPass, kStencilReplace);
    s.blend->SetTechnique("MarkCovered");
    e->SetInt("colourMap", 0);
    s.blend->Begin(0);
    g_gfx->DrawVertexBuffer(kvShaderManager::Instance().quad_vertex_buffer, 0, 2, kTriangleStrip, true);
    s.blend->End();
    s.blend->SetTechnique("Blend");
    // From here on, drawing reaches only the unmarked pixels.
    device_render_state(kRsStencilPass, kStencilKeep);
    device_render_state(kRsStencilFunc, kCmpNotEqual);
    device_render_state(kRsColorWriteEnable, 0xF);
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_ZEnable);
    g_gfx->SetTexture(-1, 0);
}

// Null, HIGH and unknown texts all give 2, the highest level.
int pte4CloudQualityFromSetting(const char* text) {
    if (text && std::strcmp(text, "LOW") == 0) return 0;
    if (text && std::strcmp(text, "MEDIUM") == 0) return 1;
    return 2;
}

// Here null and unknown texts give 0, the opposite end from pte4CloudQualityFromSetting. Both
// compare exactly, upper case included.
int pte4WaterReflectionFromSetting(const char* text) {
    if (!text) return 0;
    if (std::strcmp(text, "MEDIUM") == 0) return 2;
    if (std::strcmp(text, "HIGH") == 0) return 3;
    if (std::strcmp(text, "LOW") == 0) return 1;
    return 0;
}
