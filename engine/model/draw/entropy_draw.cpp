// The entropy family of effects as model drawing plays them: the root's
// timing and ramp texture, the entropy texture coordinates of a node's mesh,
// the per-mode draw (hyper-jump glow, cloak, dissolves) and the break-up
// motion of a destroyed model's pieces.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "engine/gfx/gfx.h"
#include "engine/model/draw/anomaly_effect.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"

using namespace model_draw;

namespace {

// Level of the latest ramp fill, shared by all models. The mode 1 draw takes its glow strength
// from it, so that model's ramp must be the last one filled before it is drawn.
int g_last_ramp_level = 0;
// Numbers the ramp textures so that each one is created under its own name.
int g_ramp_counter = 0;

constexpr int kFormatA8R8G8B8 = 21;
constexpr int kFormatA1R5G5B5 = 25;

// The glow quad's vertex: position, colour, a 3D texture coordinate.
struct GlowVertex {
    float x, y, z;
    uint32_t colour;
    float u, v, r;
};
static_assert(sizeof(GlowVertex) == 28);
// Has to match GlowVertex: position (0x002), colour (0x040) and one texture coordinate set
// (0x100), which the 1 at bit 16 widens to three components. That makes 12 + 4 + 12 = 28 bytes.
constexpr uint32_t kGlowFvf = 0x002 | 0x040 | 0x100 | (1u << 16);
const float kGlowCorners[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
const uint16_t kGlowIndices[6] = {0, 1, 2, 0, 2, 3};

// Nearest integer, ties to even.
int round_to_int(float f) { return int(std::nearbyint(f)); }

}  // namespace

int kvModel::LastRampLevel() { return g_last_ramp_level; }

// Climbs to the root, so a whole tree shares one 256 by 1 ramp, created on first use. Without a
// graphics device the result stays negative, and callers have to allow for that.
int kvModel::GetEntropyTexture() {
    if (parent_) return parent_->GetEntropyTexture();
    if (ramp_texture_ < 0 && g_gfx) {
        char name[64];
        std::snprintf(name, sizeof name, "Alpha Channel Effect %d", g_ramp_counter++);
        ramp_texture_ = g_gfx->CreateTexture(256, 1, name, kFormatA8R8G8B8, 0);
    }
    return ramp_texture_;
}

// Writes only the alpha part of the texels: opaque below the level, clear above it, with a
// ten-texel slope between. At level 100, texel 89 gets 255, texel 95 gets 127 and texel 100 gets
// 0; inverted, texel 89 gets 0 and texel 101 gets 255. The level is recorded even when there is no
// device to fill a texture on.
void kvModel::FillEntropyRamp(int texture, int level, bool inverted) {
    g_last_ramp_level = level;
    if (!g_gfx) return;
    int format = 0, pitch = 0;
    auto* bytes = static_cast<uint8_t*>(g_gfx->LockTexture(texture, &format, &pitch));
    if (!bytes) return;
    for (int d = 0; d < 256; ++d) {
        if (format == kFormatA8R8G8B8) {
            int a;
            if (!inverted)
                a = d > level ? 0 : d < level - 10 ? 255 : int(float(level - d) * 25.5f);
            else
                a = d > level ? 255 : d < level - 10 ? 0 : std::max(0, int(255.0f - float(level - d) * 25.5f));
            bytes[d * 4 + 3] = uint8_t(a);
        } else if (format == kFormatA1R5G5B5) {
            // The single alpha bit sits in the high byte of the 16-bit texel, so this format gets
            // a hard edge at the level and no slope.
            const bool on = inverted ? level < d : level >= d;
            bytes[d * 2 + 1] = on ? 0xFF : 0;
        }
    }
    g_gfx->UnlockTexture(texture, 0);
}

// Gives all 256 texels the same alpha, so the effect acts evenly over the model instead of
// sweeping along it. A fraction of 0.5 gives 127; with one-bit alpha, anything that does not
// truncate to 0 counts as opaque. The recorded ramp level is left alone.
void kvModel::FillEntropyLevel(int texture, float fraction) {
    if (!g_gfx) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const int a = int(fraction * 255.0f);
    int format = 0, pitch = 0;
    auto* bytes = static_cast<uint8_t*>(g_gfx->LockTexture(texture, &format, &pitch));
    if (!bytes) return;
    for (int d = 0; d < 256; ++d) {
        if (format == kFormatA8R8G8B8) bytes[d * 4 + 3] = uint8_t(a);
        else if (format == kFormatA1R5G5B5) bytes[d * 2 + 1] = a > 0 ? 0xFF : 0;
    }
    g_gfx->UnlockTexture(texture, 0);
}

// Advances the effect by one step and returns the elapsed seconds to draw with, which become 0
// when a pending restart is taken up. The duration must be above zero, because it is a divisor
// here and in DrawEntropy.
float kvModel::RunEntropyTiming(uint32_t now, float elapsed) {
    // Ramp levels per second: with a duration of 5 seconds the rate is -51, so after 2 seconds the
    // level is 255 - 102 = 153.
    const float rate = -255.0f / entropy_duration_;
    auto restart = [&] {
        if (!entropy_restart_) return;
        elapsed = 0.0f;
        entropy_start_ = now;
        entropy_restart_ = 0;
    };
    // Mode 1 has no phases and no end here: once the duration has passed, the level stays clamped
    // at 0 until another mode is set.
    if (entropy_mode_ == 1) {
        const int ramp = GetEntropyTexture();
        restart();
        const float level = std::clamp(rate * elapsed + 255.0f, 0.0f, 255.0f);
        FillEntropyRamp(ramp, int(level), (entropy_options_ & 2) != 0);
        return elapsed;
    }
    if (entropy_phase_ == 0 && entropy_mode_ != 2 && entropy_mode_ != 4 && entropy_mode_ != 5) return elapsed;
    restart();
    if (entropy_phase_ != 0 && elapsed < entropy_duration_) {
        if (entropy_phase_ == 1 || entropy_phase_ == 2) {
            // Phases 1 and 2 mean requested but not yet begun. Adding 16 marks the effect as
            // running, so this block runs once, while the low four bits still tell the two
            // directions apart.
            entropy_start_ = now;
            entropy_restart_ = 0;
            entropy_phase_ += 16;
            if (entropy_mode_ == 4 || entropy_mode_ == 5)
                SpawnEntropyParticles(true);
            else if (entropy_mode_ == 6)
                mode6_flag_ = 1;
            else
                SetEntropyFade(true);
        }
        const int ramp = GetEntropyTexture();
        if (entropy_mode_ == 2 || entropy_mode_ == 3) {
            // Repeating this on each step is harmless to the lightning, because SetEntropyActive
            // asks for new bolts only when the flag goes from off to on.
            SetEntropyTree(true);
            const int level = int(std::clamp(rate * elapsed + 255.0f, 0.0f, 255.0f));
            if ((entropy_phase_ & 15) == 1) FillEntropyRamp(ramp, level, false);
            else if ((entropy_phase_ & 15) == 2) FillEntropyRamp(ramp, level, true);
        } else {
            // Alpha rises with time, except in mode 5, where it falls. One second into a
            // four-second effect the fraction is 0.25, or 0.75 in mode 5.
            float fraction = elapsed / entropy_duration_;
            if (entropy_mode_ == 5) fraction = 1.0f - fraction;
            FillEntropyLevel(ramp, fraction);
        }
    } else if (elapsed > entropy_duration_ && (entropy_active_ || entropy_fade_ || particle_flag_) && entropy_phase_ > 16) {
        // Reached only with the running mark set. EndEntropyEffect clears that mark, so the ending
        // is not repeated on the next step.
        EndEntropyEffect();
    }
    return elapsed;
}

void kvModel::EndEntropyEffect() {
    if (entropy_mode_ == 4 || entropy_mode_ == 5) {
        SpawnEntropyParticles(false);
    } else if (entropy_mode_ == 6) {
        mode6_flag_ = 0;
        particle_flag_ = 0;
    } else {
        SetEntropyFade(false);
        SetEntropyTree(false);
    }
    // Drops the running mark, 17 back to 1 or 18 back to 2. Modes 3 and 4 then return the node and
    // its descendants to mode 0, while the other modes stay set.
    entropy_phase_ &= 15;
    if (entropy_mode_ == 3 || entropy_mode_ == 4) SetEntropyEffect(0, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
}

// Stores each vertex's relative height within the root's bounds as its ramp coordinate, so that
// the ramp sweeps across the whole tree as one and not across each mesh separately. The axis is Y
// for mode 1 with option bit 1 set, otherwise Z.
void kvModel::UpdateEntropyCoords() {
    const uint32_t kind = entropy_mode_ == 0                               ? 0
                          : entropy_mode_ == 1 && (entropy_options_ & 1) ? kEntropyCoordsY
                                                                           : kEntropyCoordsZ;
    if (kind == 0 || (display_flags_ & kind) || !mesh_) return;
    kvVector lo, hi;
    Root()->GetBounds(lo, hi);
    const kvVector extent = hi.Sub(lo);
    const bool along_y = kind == kEntropyCoordsY;
    // Records which axis the coordinates were written for, so later calls with the same axis
    // return early and skip the vertex upload.
    display_flags_ = (display_flags_ & ~(along_y ? 0x1FFFu : 0x3FFFu)) | kind;
    const float low = along_y ? lo.y : lo.z, span = along_y ? extent.y : extent.z;
    for (kvVertex& v : mesh_->vertices) {
        // The node's matrix is applied first, so that meshes placed differently in the tree are
        // measured against the same bounds.
        const kvVector p = kvVector(v.pos[0], v.pos[1], v.pos[2]).MulMatrix(model_matrix_);
        // A model flat along the axis has no height to spread the ramp over:
        // its vertices take the ramp's middle instead of a division by zero.
        v.detail[0] = span != 0.0f ? ((along_y ? p.y : p.z) - low) / span * 0.98f + 0.01f : 0.5f;
        v.detail[1] = 0.5f;
    }
    // The loop changes only the mesh's own vertex array; the upload passes the new coordinates on
    // for drawing.
    mesh_->UploadVertices();
}

// Feeds the ramp's alpha to stage 0, lets the mode choose the mesh draw, then puts the states
// back. RunEntropyTiming has to come first in a frame, since it fills the ramp used here.
void kvModel::DrawEntropy(uint32_t now, float elapsed, int mesh_option) {
    const int ramp = GetEntropyTexture();
    if (ramp >= 0) g_gfx->SetTexture(ramp, 0);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
    g_gfx->SetTextureStageState(0, kAlphaArg1, kArgTexture);
    g_gfx->SetTextureStageState(0, kTexCoordIndex, 1);
    // One and zero as blend factors make the surviving pixels overwrite the target. The alpha test
    // below does the cutting: pixels whose alpha is 0 are dropped.
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendOne);
    g_gfx->PushState(GfxState_DestBlend, kBlendZero);
    set_device_state(kAlphaTestEnable, 1);
    set_device_state(kAlphaRef, 0);
    set_device_state(kAlphaFunc, kCmpGreater);

    const float t = elapsed / entropy_duration_;
    switch (entropy_mode_) {
    case 6: mesh_->DrawSkinnedEntropy(t); break;
    case 4:
    case 5:
        if (skinned_file_) {
            // The signed difference keeps the step right when the millisecond counter wraps.
            const float dt = float(int32_t(now - particle_last_)) / 1000.0f;
            particle_last_ = now;
            particle_timer_ = std::max(0.0f, particle_timer_ - dt);
            // 3.5 is the countdown that SpawnEntropyParticles starts. With 2.8 seconds left, p is
            // 0.8 in mode 4 and 0.2 in mode 5, so the two run in opposite directions.
            float p = particle_timer_ / 3.5f;
            if (entropy_mode_ == 5) p = 1.0f - p;
            mesh_->DrawSkinnedDissolve(std::clamp(p, 0.0f, 1.0f));
        }
        break;
    case 2: mesh_->DrawCloaked(1.0f - t); break;
    case 3: mesh_->DrawCloaked(t); break;
    case 1:
        if (g_gfx->GetPixelShaderVersion() >= 1.1f || !g_gfx->Is3D()) {
            const int level = g_last_ramp_level;
            // Both are 0 until the falling level gets low: level 40 gives a = 23 and b = 0, level
            // 10 gives a = 53 and b = 21. The jump look therefore starts below level 63 and the
            // glow quad below 31.
            const int a = std::max(0, 63 - level), b = std::max(0, 31 - level);
            if (model_seams().jump_direction) model_seams().jump_direction((entropy_options_ & 2) != 0);
            // With the inverted direction the jump draw is used even at strength 0; otherwise the
            // ordinary draw serves until a rises, unless an anomaly visual stands in for the mesh.
            if (a != 0 || (entropy_options_ & 2))
                mesh_->DrawJumping(float(a) / 64.0f);
            else if (!anomaly_visual_)
                mesh_->Draw(mesh_option, true);
            if (b != 0) DrawGlowQuad(b);
        } else {
            mesh_->DrawUnlit();
        }
        break;
    default: mesh_->DrawUnlit(); break;
    }

    // This state was set directly on the device, outside the push and pop stacks, so it must be
    // switched off by hand.
    set_device_state(kAlphaTestEnable, 0);
    g_gfx->PopState(GfxState_DestBlend);
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->SetTextureStageState(0, kTexCoordIndex, 0);
    set_device_state(kStencilFunc, kCmpEqual);
    set_device_state(kStencilFail, 1);
}

// Draws a camera-facing square at the node's origin. The caller passes b from 1 to 31. The cosine
// sets its size: about 785 units wide at b = 1, nothing at b = 15, and 800 again at b = 31,
// mirrored because the factor is then -1.
void kvModel::DrawGlowQuad(int b) {
    const float c = std::cos(float(b + 1) / 32.0f * std::numbers::pi_v<float>);
    kvMatrix mwm, wvm;
    g_gfx->GetMWM(mwm);
    g_gfx->GetWVM(wvm);
    // The origin is carried through both matrices here because they are replaced by identity for
    // the draw; the corners are then plain offsets in view space.
    const kvVector origin = kvVector(0, 0, 0).MulMatrix(mwm).MulMatrix(wvm);
    const uint32_t alpha = uint32_t(round_to_int(1.0f - float(b + 1) / 32.0f)) & 0xff;
    // One random third coordinate for all four corners, new on each draw, so the texture is
    // sampled at a different depth each time.
    const float r = float(model_rand()) / 32767.0f;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    GlowVertex corners[4];
    for (int k = 0; k < 4; ++k)
        corners[k] = {origin.x + kGlowCorners[k][0] * 800.0f * c, origin.y + kGlowCorners[k][1] * 800.0f * c,
                      origin.z + kGlowCorners[k][2] * 800.0f * c, alpha << 24 | 0xFFFFFF, uv[k][0], uv[k][1], r};
    GlowVertex triangles[6];
    for (int i = 0; i < 6; ++i) triangles[i] = corners[kGlowIndices[i]];

    g_gfx->PushMWM();
    g_gfx->IdentityMWM();
    g_gfx->PushWVM();
    g_gfx->IdentityWVM();
    g_gfx->SetSamplerState(0, kAddressV, kClamp);
    g_gfx->SetSamplerState(0, kAddressU, kClamp);
    // The quad has to show in front of the mesh just drawn, so the depth comparison is made to
    // pass everywhere.
    g_gfx->PushState(GfxState_ZFunc, kCmpAlways);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendOne);
    g_gfx->PushState(GfxState_DestBlend, kBlendOne);
    g_gfx->FlushStates();
    const int glow = model_seams().effect_texture ? model_seams().effect_texture(0) : -1;
    if (glow >= 0) g_gfx->SetTexture(glow, 0);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg2);
    g_gfx->DrawUserPrimitiveA(triangles, 2, sizeof(GlowVertex), kGlowFvf, kTriangleList);
    g_gfx->PopState(GfxState_DestBlend);
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_ZFunc);
    g_gfx->SetSamplerState(0, kAddressU, kWrap);
    g_gfx->SetSamplerState(0, kAddressV, kWrap);
    g_gfx->PopMWM();
    g_gfx->PopWVM();
}

// Computes the piece's place from the start of its current arc instead of adding up steps, so the
// frame rate does not affect the path. A speed of 50 moves it 10 units in 2 seconds; a fall factor
// of 100 pulls it down by 4 in that time.
void kvModel::ApplyBreakUpMotion(kvMatrix& t) {
    const float dt = float(breakup_clock_ - motion_restart_) * 0.001f;
    kvVector position = offset_.Add(velocity_.Scale(dt * 0.1f));
    if (fall_factor_ != 0.0f) {
        position.y += -fall_factor_ * dt * dt * 0.01f;
        if (position.y <= 0.0f) {
            // The piece reached the ground plane: the arc restarts from there
            // with half its speed and spin.
            position.y = 0.00001f;
            // Start point, start time and speed describe the arc together. Changing one without
            // the others would make the piece jump on the next draw.
            offset_ = position;
            motion_restart_ = breakup_clock_;
            velocity_.ScaleInPlace(0.5f);
            spin_rate_ *= 0.5f;
        }
    }
    kvMatrix u;
    u.RotateAxis(spin_axis_, spin_rate_ * dt);
    u.SetTranslation(position);
    t = t.Multiply(u);
    // Fades in a straight line over 30 seconds of arc time, so 15 seconds gives 0.5. It is not
    // passed to the children, whose own clocks set their opacity.
    SetOpacity(std::max(0.0f, std::min(1.0f, 1.0f - dt / 30.0f)), false);
}
