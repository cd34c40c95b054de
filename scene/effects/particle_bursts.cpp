#include "scene/effects/particle_bursts.h"

#include <algorithm>

#include "scene/effects/effects_manager.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/model.h"
#include "scene/sun_light.h"
#include "world/random.h"

namespace {
constexpr int kFormatDxt2 = 0x32545844;  // "DXT2"

void set_vector(ShaderProgram* p, const char* name, const kvVector& v, float w) {
    const float f[4] = {v.x, v.y, v.z, w};
    p->Effect()->SetVector(name, f);
}
}  // namespace

kvVector burst_box_scale(kvModel* model) {
    if (!model) return {1.0f, 1.0f, 1.0f};
    kvVector lo, hi;
    model->GetBounds(lo, hi);
    const kvVector c = hi.Sub(lo);
    return {c.x / 8.6314f, c.y / 7.083f, c.z / 11.38256f};
}

void kvFastBurst::SelectTechnique(ShaderProgram* program) {
    program->SetTechnique(technique_);
    SetParameters(program);
}

kvFastImpact::kvFastImpact(kvModel* m, const kvVector& at, const kvVector& n, bool lightning)
    : kvFastBurst(25, "Impact"), normal(n) {
    useCapturedTransform = true;
    maxLifespan = 0.3f;
    regenerate = false;
    model = m;
    offset = at;
    if (m) {
        kvVector lo, hi;
        m->GetBounds(lo, hi);
        const float s = std::max(hi.Sub(lo).Length() * 0.01f, 0.01f);
        scaleFactor = kvVector(s, s, s);
        m->AttachFastEffect(this);
    }
    texture = lightning ? effects_load_texture("lightning.dds", 0, 1) : effects_load_texture("explosion.dds", 0, 1025);
}

void kvFastImpact::SetParameters(ShaderProgram* p) {
    set_vector(p, "offset", offset, 1.0f);
    set_vector(p, "normal", normal, 1.0f);
    // Our model record keeps no impact-size flag: every impact is the small one.
    p->Effect()->SetFloat("size", 0.25f);
}

kvFastArmorImpactFX::kvFastArmorImpactFX(kvModel* m, const kvVector& at) : kvFastBurst(25, "ArmorImpact") {
    useCapturedTransform = true;
    maxLifespan = 0.5f;
    regenerate = false;
    model = m;
    offset = at;
    scaleFactor = burst_box_scale(m);
    if (m) m->AttachFastEffect(this);
    texture = effects_load_texture(rand_float(1.0f) > 0.5f ? "sparks01.dds" : "sparks02.dds", kFormatDxt2, 1024);
}

void kvFastArmorImpactFX::SetParameters(ShaderProgram* p) { set_vector(p, "offset", offset, 1.0f); }

kvFastWeatherFX::kvFastWeatherFX(int count, int) : kvFastBurst(count, "Weather") {
    // Both kinds fall in the camera's frame that the weather step captures.
    useCapturedTransform = true;
    maxLifespan = 50.0f;
    texture = effects_load_texture("particle_snow.tga", 0, 1);
}

// Drops and flakes are lit as the scene is: by the sun while it stands over
// the horizon, by the ambient light at night.
void kvFastWeatherFX::SetParameters(ShaderProgram* p) {
    p->Effect()->SetBool("israin", rain_);
    const kvSunLight& sun = kvSunLight::Instance();
    const float lit = std::min(1.0f, sun.DirectFactor() + sun.ambient[1]);
    const float tint[4] = {lit, lit, lit, 1.0f};
    p->Effect()->SetVector("tint", tint);
}

// The field falls within a few tens of units of the eye, nearer than the
// objects pass's near plane may reach: it is drawn over the scene untested
// by depth, its program keeping it inside the depth range.
void kvFastWeatherFX::Render() {
    if (!g_gfx) return;
    g_gfx->PushState(GfxState_ZEnable, 0);
    kvFastBurst::Render();
    g_gfx->PopState(GfxState_ZEnable);
}

kvFastWeatherFXRain::kvFastWeatherFXRain(int count, int weather) : kvFastWeatherFX(count, weather) {
    rain_ = true;
}

kvFastSmokeGrenade::kvFastSmokeGrenade() : kvFastBurst(500, "SmokeGrenade") {
    maxLifespan = 20.0f;
    emitTimer = 50.0f;
    texture = effects_load_texture("particle_1.png", 0, 1);
}

kvFastBlackHoleSpew1::kvFastBlackHoleSpew1() : kvFastBurst(1000, "Blackhole") {
    blendMode = 2;
    maxLifespan = 4.0f;
    scaleFactor = kvVector(100.0f, 100.0f, 100.0f);
    texture = effects_load_texture("particle_glow3.tga", 0, 1);
}

kvFastBlackHoleSpew2::kvFastBlackHoleSpew2(int) : kvFastBurst(500, "Blackhole") {
    blendMode = 2;
    useCapturedTransform = true;
    maxLifespan = 3.0f;
    texture = effects_load_texture("particle_glow4.tga", 0, 1);
}

kvFastTransporterFX::kvFastTransporterFX(kvModel* m) : kvFastBurst(250, "Transporter") {
    useCapturedTransform = true;
    maxLifespan = 2.0f;
    emitTimer = 3.5f;
    model = m;
    scaleFactor = burst_box_scale(m);
    if (m) {
        kvVector lo, hi;
        m->GetMeshBounds(lo, hi);
        const float a = (hi.x - lo.x) / 2.0f, b = (hi.z - lo.z) / 2.0f;
        transporter_offset_ = kvVector(a * a + b * b, lo.y, (hi.y + lo.y) / 2.0f);
    }
    texture = effects_load_texture("particle_glow3.tga", 0, 1);
}

void kvFastTransporterFX::SetParameters(ShaderProgram* p) { set_vector(p, "offset", transporter_offset_, 0.0f); }

kvFastJumpGateFX::kvFastJumpGateFX(kvModel* m) : kvFastBurst(100, "JumpGate") {
    useCapturedTransform = true;
    maxLifespan = 1.5f;
    eternal = true;
    model = m;
    scaleFactor = burst_box_scale(m);
    texture = effects_load_texture("particle_glow3.tga", 0, 1);
}
