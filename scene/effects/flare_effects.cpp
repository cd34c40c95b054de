// The sun's lens flare with its occlusion test, the star streaks of fast
// flight, and the per-model parameters of the cloak and hyper-jump programs.
#include <algorithm>
#include <cmath>

#include "scene/effects/effect_states.h"
#include "scene/effects/effects_manager.h"
#include "engine/gfx/gfx.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "engine/gfx/shader_program.h"

using namespace effects;

namespace {

// The colour parts are offsets added to the sun's colour, and a is added to 1, so a negative value
// takes that channel down.
struct FlareRow {
    float pos, size, r, g, b, a;
};
constexpr FlareRow kFlares[8] = {{1.2f, 0.7f, 0, 0.1f, 0.1f, 1},        {1.0f, 1.4f, 0, 0, 0, 1},
                                 {0.7f, 0.3f, 0.3f, 0.2f, -0.3f, 1},    {0.6f, 0.5f, 0.1f, 0.1f, 0.1f, 1},
                                 {0.2f, 0.25f, -0.2f, -0.2f, 0.3f, 1},  {-0.3f, 0.3f, 0, 0.1f, 0.1f, 1},
                                 {-0.6f, 0.8f, 0.2f, -0.3f, 0.3f, 1},   {-1.0f, 0.3f, 0.2f, 0.2f, -0.3f, 1}};

}  // namespace

// Full strength is reached when the visible pixels come to 6.5% of the screen, and is 0.5. At 1280
// x 720 that is 59904 pixels; half as many give 0.25. A count of zero or below gives 0.
float sun_flare_alpha(int visible_pixels, int width, int height) {
    if (visible_pixels <= 0 || width <= 0 || height <= 0) return 0.0f;
    const float r = std::min(1.0f, float(visible_pixels) / (float(width) * float(height) * 0.065f));
    return r * 0.5f;
}

// A speed of 2000 gives 1000; 4000 would give 2000 and is cut to 1500 with its direction kept.
kvVector streak_velocity(const kvVector& v) {
    kvVector h = v.Scale(0.5f);
    const float len = h.Length();
    if (len > 1500.0f) h = h.Scale(1500.0f / len);
    return h;
}

void kvEffectsManager::DrawSunFlare(const kvMatrix& view) {
    if (!g_gfx || !flareProgram || !flareProgram->Effect()) return;
    kvMatrix pm;
    g_gfx->GetPM(pm);
    const kvSunLight& sun = kvSunLight::Instance();
    kvMatrix v = view;
    // Without the translation the sun stays at the same bearing wherever the viewer is.
    v.ClearTranslation();
    const kvMatrix q = pm.Multiply(v);
    kvVector p = q.Transform(kvVector(sun.x * 2000000.0f, sun.y * 2000000.0f, sun.z * 2000000.0f));
    // Drops a sun behind the near plane and keeps the division below from dividing by zero.
    if (p.z < 0.0f || p.w == 0.0f) return;
    p = kvVector(p.x / p.w, p.y / p.w, p.z / p.w);
    effect_interface* e = flareProgram->Effect();
    // Additive, and depth-tested without writing depth: the scene can hide the sun quad, which is
    // what the occlusion query measures.
    StateScope states{{GfxState_CullMode, kCullNone}, {GfxState_AlphaBlendEnable, 1}, {GfxState_SrcBlend, kBlendOne},
                      {GfxState_DestBlend, kBlendOne}, {GfxState_ZEnable, 1}, {GfxState_ZWriteEnable, 0}};
    const float sundir[4] = {p.x, p.y, p.z, 1.0f};
    const float colour[4] = {sun.colour[0], sun.colour[1], sun.colour[2], 1.0f};
    e->SetVector("sundir", sundir);
    e->SetVector("flareClr", colour);
    // Height over width, 0.5625 at 1280 x 720; the max guards against a zero width.
    e->SetFloat("aspect", float(g_gfx->height) / float(std::max(1, g_gfx->width)));
    flareProgram->SetTechnique("SunFlare");
    g_gfx->SetTexture(sunFlareTexture, 0);
    // The query has to enclose just the sun quad, drawn as quad 0 of the particle pool, because
    // its pixel count sets the strength of all the flares.
    const int query = g_gfx->BeginOcclusionQuery();
    flareProgram->Begin(0);
    DrawParticleQuads(0, 1, false);
    flareProgram->End();
    const int visible = g_gfx->EndOcclusionQuery(query);
    // Depth testing goes off only after the query; the flares then lie over the whole scene,
    // dimmed by alpha instead of being cut by geometry.
    g_gfx->SetState(GfxState_ZEnable, 0);
    const float alpha = sun_flare_alpha(visible, g_gfx->width, g_gfx->height);
    if (alpha <= 0.0f) return;
    e->SetFloat("alpha", alpha);
    flareProgram->SetTechnique("Flares");
    for (const FlareRow& f : kFlares) {
        e->SetFloat("flarePos", f.pos);
        e->SetFloat("flareSz", f.size);
        // Starts from the sun's colour for each row, so the offsets do not build up from one flare
        // to the next.
        const float c[4] = {colour[0] + f.r, colour[1] + f.g, colour[2] + f.b, 1.0f + f.a};
        e->SetVector("flareClr", c);
        e->CommitChanges();
        flareProgram->Begin(0);
        DrawParticleQuads(0, 1, false);
        flareProgram->End();
    }
}

void kvEffectsManager::DrawStarStreaks(const kvVector& velocity, const kvVector* stars, int count) {
    if (!g_gfx || !flareProgram || !flareProgram->Effect() || !stars) return;
    kvMatrix pm, v;
    g_gfx->GetPM(pm);
    g_gfx->GetWVM(v);
    // Only the rotation is kept, so the stars do not shift as the viewer moves; the motion enters
    // through viewSpeed alone.
    v.ClearTranslation();
    effect_interface* e = flareProgram->Effect();
    e->SetMatrix("proj_Matrix", effect_transposed(pm.Multiply(v)));
    e->SetMatrix("view_Matrix", effect_transposed(v));
    const kvVector s = streak_velocity(velocity);
    const float speed[4] = {s.x, s.y, s.z, 0.0f};
    e->SetVector("viewSpeed", speed);
    flareProgram->SetTechnique("Streak");
    StateScope states{{GfxState_CullMode, kCullNone}, {GfxState_AlphaBlendEnable, 1}, {GfxState_SrcBlend, kBlendOne},
                      {GfxState_DestBlend, kBlendOne}, {GfxState_ZEnable, 1}, {GfxState_ZWriteEnable, 0}};
    // One draw per star, since starPos is a parameter of the program and not vertex data. A count
    // of zero or less draws nothing.
    for (int i = 0; i < count; ++i) {
        const float pos[4] = {stars[i].x, stars[i].y, stars[i].z, 1.0f};
        e->SetVector("starPos", pos);
        e->CommitChanges();
        flareProgram->Begin(0);
        DrawParticleQuads(0, 1, false);
        flareProgram->End();
    }
}

namespace {
void set_ship_params(ShaderProgram* program, const kvVector& lo, const kvVector& hi, float t) {
    if (!program || !program->Effect()) return;
    // The longest edge of the box; fabs lets the corners come in either order. A box of 10 x 4 x
    // 30 gives 30 and so a radius of 15.
    const float e = std::max({std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y), std::fabs(hi.z - lo.z)});
    effect_interface* fx = program->Effect();
    const float blend[4] = {e / 2.0f, t, t, t};
    fx->SetVector("blendParams", blend);
    fx->SetFloat("outerRadius", e / 2.0f);
    // The same level goes out under three names, and again in blendParams, as both ship programs
    // are fed by this one function.
    fx->SetFloat("time_A", t);
    fx->SetFloat("time", t);
    fx->SetFloat("time_B", t);
}
}  // namespace

void kvEffectsManager::SetModelJumpParams(const kvVector& lo, const kvVector& hi, float t) {
    set_ship_params(hyperJumpShipProgram, lo, hi, t);
}

void kvEffectsManager::SetModelCloakParams(const kvVector& lo, const kvVector& hi, float t) {
    set_ship_params(cloakProgram, lo, hi, t);
}

// Puts back the two-stage setup after a shader pass: stage 0 takes colour from the texture and
// alpha from the diffuse colour, and stage 1 multiplies that colour by its own texture. The pixel
// shader has to go first, as the stage states have no effect while one is bound.
void kvEffectsManager::RestoreFixedFunctionStages() {
    if (!g_gfx) return;
    g_gfx->SetPixelShader(-1);
    g_gfx->SetState(GfxState_CullMode, kCullCW);
    g_gfx->SetTextureStageState(0, kColourOp, kOpSelectArg1);
    g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
    g_gfx->SetTextureStageState(0, kColourArg2, kArgDiffuse);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg2);
    g_gfx->SetTextureStageState(0, kAlphaArg2, kArgDiffuse);
    g_gfx->SetTextureStageState(1, kColourOp, kOpModulate);
    g_gfx->SetTextureStageState(1, kColourArg1, 1);  // current
    g_gfx->SetTextureStageState(1, kColourArg2, kArgTexture);
    g_gfx->SetTextureStageState(1, kAlphaOp, kOpDisable);
}
