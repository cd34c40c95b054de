// The lightning pass of an entropy-active node: bolts between random points
// of its surface, re-seeded as they expire, spark bursts, and a flickering
// glow over the surface. The effects manager calls it back for every node
// that model drawing queued, with the WVM at identity and the MWM set to the
// queued model-view matrix.
#include <algorithm>
#include <numbers>
#include <strings.h>

#include "engine/gfx/gfx.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"

using namespace model_draw;

namespace {

// Room for 66 bolts at three vectors each, which is above the 50 that seeding allows.
constexpr int kMotionPosVectors = 200;

float unit_rand() { return float(model_rand()) / 32767.0f; }

kvMatrix transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

}  // namespace

// Splits the random range into n equal steps so the result stays below n: for n = 10 the step is
// 3277, and 32767 / 3277 gives 9. A count outside 1 to 32766 yields 0.
int RandomIndex(int n) {
    if (n < 1 || n > 32766) return 0;
    return model_rand() / (32767 / n + 1);
}

// Picks a triangle by index, regardless of its area, then a point inside it. A mesh without a full
// triangle gives the origin and leaves the normal unwritten.
kvVector kvModel::RandomSurfacePoint(kvVector& point, kvVector* normal) {
    point = kvVector(0, 0, 0);
    if (!mesh_ || mesh_->indices.size() < 3) return point;
    const int f = RandomIndex(int(mesh_->indices.size() / 3));
    auto vertex = [&](int corner) {
        const kvVertex& v = mesh_->vertices[mesh_->indices[size_t(f) * 3 + size_t(corner)]];
        return kvVector(v.pos[0], v.pos[1], v.pos[2]);
    };
    const kvVector a = vertex(0), b = vertex(1), c = vertex(2);
    const kvVector e1 = c.Sub(a), e2 = b.Sub(a);
    float r1 = unit_rand(), r2 = unit_rand();
    // Pairs that fall beyond the far edge are folded back into the triangle: 0.8 and 0.6 become
    // 0.2 and 0.4.
    if (r1 + r2 > 1.0f) r1 = 1.0f - r1, r2 = 1.0f - r2;
    point = a.Add(e1.Scale(r1)).Add(e2.Scale(r2));
    if (normal) {
        *normal = e1.Cross(e2);
        normal->Normalize();
    }
    return point;
}

// Seeds the bolts when asked to, renews whatever has expired, then draws the bolts and the surface
// glow. Meshes whose name starts with "turret" are left out.
void kvModel::DrawLightning() {
    if (!mesh_ || mesh_->vertices.empty() || !g_gfx) return;
    if (strncasecmp(mesh_->name.c_str(), "turret", 6) == 0) return;
    ModelSeams& hooks = model_seams();
    const uint32_t now = now_ms();
    // Comparing through a signed difference keeps the timers working when the 32-bit millisecond
    // counter wraps.
    auto reached = [now](uint32_t when) { return int32_t(now - when) >= 0; };

    if (electricity_state_ == -1) {
        electricity_state_ = 1;
        const float diag = box_max_.Sub(box_min_).Length();
        // One bolt per 1000 units of box diagonal, held between 8 and 50: a diagonal of 20000
        // gives 20 bolts, each 500 wide.
        bolt_count_ = std::min(50, std::max(8, int(diag * 0.001f)));
        bolt_width_ = diag * 0.025f;
        spark_times_.assign(size_t(bolt_count_), 0);
        for (uint32_t& t : spark_times_) t = now + uint32_t(model_rand() * 3000 / 32767);
        bolts_.assign(size_t(bolt_count_), LightningBolt{});
        for (LightningBolt& b : bolts_) {
            RandomSurfacePoint(b.start, &b.normal);
            RandomSurfacePoint(b.end, nullptr);
            // Births are set back by up to 2 seconds, so the first bolts appear at different
            // stages of their life instead of fading together.
            b.birth = now - uint32_t(model_rand() * 2000 / 32767);
            // A tenth of a millisecond per unit of length, between 0.5 and 4 seconds: a bolt of
            // 10000 units lasts one second.
            b.expiry = now + uint32_t(std::min(4000.0f, std::max(500.0f, b.start.Sub(b.end).Length() * 0.1f)));
        }
    }

    for (size_t i = 0; i < bolts_.size(); ++i) {
        if (reached(spark_times_[i])) {
            spark_times_[i] = now + uint32_t(model_rand() * 3000 / 32767 + 3);
            kvVector point, normal;
            RandomSurfacePoint(point, &normal);
            if (hooks.make_fast_effect)
                if (kvFastEffects* burst = hooks.make_fast_effect(kFastSparkBurst, this, point, normal.Negate()))
                    AttachFastEffect(burst);
        }
        LightningBolt& b = bolts_[i];
        if (reached(b.expiry)) {
            RandomSurfacePoint(b.start, &b.normal);
            RandomSurfacePoint(b.end, nullptr);
            b.birth = now;
            // Renewed bolts have a lower floor and no upper limit. Up to 100 milliseconds are
            // taken off at random, so bolts of equal length do not expire in step.
            const float life = std::max(200.0f, b.start.Sub(b.end).Length() * 0.1f) - float(model_rand() * 100 / 32767);
            b.expiry = now + uint32_t(std::max(0.0f, life));
        }
    }
    // Timers and bolts are updated before this point in every viewport, but drawing happens in
    // viewport 0 alone.
    if (g_gfx->current_viewport != 0) return;

    // The bolts: three vectors each, drawn by the effects manager in one call.
    float motion[kMotionPosVectors * 4] = {};
    const int drawn = std::min<int>(int(bolts_.size()), kMotionPosVectors / 3);
    for (int i = 0; i < drawn; ++i) {
        const LightningBolt& b = bolts_[size_t(i)];
        const float span = float(int32_t(b.expiry - b.birth));
        // Remaining life runs from 1 at birth to 0 at expiry: 500 of 2000 milliseconds left gives
        // 0.25. A bolt with no span counts as expired, which avoids dividing by zero.
        const float life = span != 0.0f ? float(int32_t(b.expiry - now)) / span : 0.0f;
        float* v = motion + i * 12;
        v[0] = b.start.x, v[1] = b.start.y, v[2] = b.start.z, v[3] = life;
        v[4] = b.normal.x, v[5] = b.normal.y, v[6] = b.normal.z, v[7] = 1.0f;
        v[8] = b.end.x, v[9] = b.end.y, v[10] = b.end.z, v[11] = 1.0f;
    }
    if (hooks.draw_lightning_bolts) hooks.draw_lightning_bolts(motion, drawn, bolt_width_);

    // The surface glow with the shader manager's program.
    ShaderProgram* program = hooks.shader_manager_program ? hooks.shader_manager_program() : nullptr;
    effect_interface* effect = program ? program->Effect() : nullptr;
    // Without the shader program the bolts above still appear; only the glow is left out.
    if (!effect) return;
    kvMatrix pm, mwm, wvm;
    g_gfx->GetPM(pm);
    g_gfx->GetMWM(mwm);
    g_gfx->GetWVM(wvm);
    program->SetTechnique("Lightning");
    effect->SetMatrix("view_proj_matrix", transposed(pm));
    effect->SetMatrix("view_matrix", transposed(wvm.Multiply(mwm)));
    // One random number drives both the light level and the alpha threshold, new on each draw,
    // which makes the glow flicker. At 0.5 the level is 4 and the threshold 127.
    const float r = unit_rand();
    effect->SetFloat("lightingLevel", r * 8.0f);
    for (int s = 0; s < 3; ++s) {
        const int texture = hooks.effect_texture ? hooks.effect_texture(2 + s) : -1;
        if (texture >= 0) g_gfx->SetTexture(texture, s);
    }
    g_gfx->PushState(GfxState_ZEnable, 1);
    // The glow is tested against depth but does not write it, so this additive layer cannot hide
    // what is drawn later.
    g_gfx->PushState(GfxState_ZWriteEnable, 0);
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    g_gfx->PushState(GfxState_DepthBias, 16);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, kBlendOne);
    set_device_state(kAlphaTestEnable, 1);
    set_device_state(kAlphaFunc, kCmpGreater);
    set_device_state(kAlphaRef, uint32_t(std::min(255.0f, r * 255.0f)));
    g_gfx->SetSamplerState(1, kAddressU, kClamp);
    g_gfx->SetSamplerState(1, kAddressV, kClamp);
    program->Begin(0);
    mesh_->DrawPlain();
    program->End();
    // Set directly on the device, so the pops below do not cover it.
    set_device_state(kAlphaTestEnable, 0);
    for (GfxState s : {GfxState_DestBlend, GfxState_SrcBlend, GfxState_AlphaBlendEnable, GfxState_DepthBias,
                       GfxState_CullMode, GfxState_ZWriteEnable, GfxState_ZEnable})
        g_gfx->PopState(s);
}
