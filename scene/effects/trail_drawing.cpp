// Construction and drawing of the laser and smoke trails.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "scene/effects/contrails.h"
#include "scene/effects/effect_ini_files.h"
#include "scene/effects/effect_states.h"
#include "scene/effects/effects_manager.h"
#include "engine/gfx/gfx.h"
#include "scene/sun_light.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/model.h"
#include "world/random.h"

using namespace effects;

namespace {
constexpr int kFormatDxt2 = 0x32545844;  // "DXT2"
constexpr float kPi = 3.14159265358979f;
constexpr int kLaserArray = 210;         // "MotionPos" elements our program holds
// The fire, spark and glow passes stay below this limit with at most 30, 50 and 12 points, so only
// the smoke body is split into batches.
constexpr int kBatch = 100;

// Packs each point as four floats for the program. The w goes along because it carries a value of
// the point itself, which the smoke's Render also reads as a lifespan. The caller must see to it
// that v holds at least count elements.
void set_array(effect_interface* e, const char* name, const kvVector* v, int count) {
    std::vector<float> f(size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        f[4 * i] = v[i].x;
        f[4 * i + 1] = v[i].y;
        f[4 * i + 2] = v[i].z;
        f[4 * i + 3] = v[i].w;
    }
    e->SetVectorArray(name, f.data(), count);
}

// Matrices of the trails: their points are world positions.
void set_view_matrices(effect_interface* e) {
    kvMatrix pm, wvm;
    g_gfx->GetPM(pm);
    g_gfx->GetWVM(wvm);
    e->SetMatrix("proj_matrix", effect_transposed(pm));
    e->SetMatrix("view_matrix", effect_transposed(wvm));
    // The same matrix goes in under both names: with points already in world space there is no
    // model transform to tell them apart.
    e->SetMatrix("world_view_matrix", effect_transposed(wvm));
}

// The remainder plus one picks one of fire01.dds to fire04.dds. The caller keeps the returned
// texture and has to free it, as the smoke trail's destructor does.
int fire_texture() {
    char name[16];
    std::snprintf(name, sizeof name, "fire0%d.dds", game::rand() % 4 + 1);
    return effects_load_texture(name, kFormatDxt2, 1024);
}
}  // namespace

// Turns a definition into the values the laser trail runs on. Null gives a plain fallback, from
// which the constructor takes only the thickness and the size.
LaserShape laser_shape(const TrailDefinition* d) {
    if (!d) return {1.0f, 1.0f, 0.0f, 0.02f, 50};
    LaserShape s;
    s.thickness = d->width * 0.6f + 0.4f;
    s.size = d->sizeScale / 10.0f * d->width;
    // Points times interval stays close to h. Length 108 gives h = 1.25, so 62 points 0.02 apart.
    // Length 2808 gives h = 8: the 400 points wanted are cut to 200 and the interval grows to 0.04
    // to cover the same span. At h = 4 both interval formulas give 0.02, so there is no jump where
    // the cap sets in.
    const float h = (d->length * 0.02f + 7.84f) / 8.0f;
    s.maxPoints = int(std::clamp(50.0f * h, 5.0f, 200.0f));
    s.interval = s.maxPoints == 200 ? 0.02f * h / 4.0f : 0.02f;
    s.maxLength = d->length * 10.0f;
    return s;
}

kvFastLaserContrail::kvFastLaserContrail(const char* node_name, double* x, double* y, double* z)
    : kvFastMotionContrails(x, y, z) {
    const TrailDefinition* found = nullptr;
    // Names match without regard to case, and the first of several equal names wins. A null or
    // unknown name leaves found null, and the fallbacks below apply.
    if (node_name)
        for (const TrailDefinition& d : trail_definitions())
            if (strcasecmp(d.name.c_str(), node_name) == 0) {
                found = &d;
                break;
            }
    const LaserShape s = laser_shape(found);
    thickness = s.thickness;
    size = s.size;
    // Without a definition the trail's length is not limited.
    maxLength = found ? s.maxLength : 1.0e9f;
    // Without a definition both members keep the values they had before this constructor's body.
    if (found) {
        maxPoints = s.maxPoints;
        interval = s.interval;
    }
    trailTexture = effects_load_texture(found ? found->trailTexture.c_str() : "turretshot01.tga", 0, 1);
    flareTexture = effects_load_texture(found ? found->flareTexture.c_str() : "contrail05_flare.dds", 0, 1);
}

kvFastLaserContrail::~kvFastLaserContrail() {
    effects_free_texture(trailTexture);
    effects_free_texture(flareTexture);
}

void kvFastLaserContrail::Render() {
    if (!g_gfx || g_gfx->current_viewport != 0) return;
    kvEffectsManager& m = kvEffectsManager::Instance();
    m.effectsDrawnThisFrame += 1;
    // This return comes before newPoints is cleared, so the points still wait for the next call.
    if (skipFrame) {
        skipFrame = false;
        return;
    }
    if (hidden || stopping || !newPoints) return;
    // Cleared before the program is checked: one set of new points allows one attempt to draw, and
    // a further call without new points draws nothing.
    newPoints = false;
    ShaderProgram* program = m.particleProgram;
    if (!program || !program->Effect()) return;
    effect_interface* e = program->Effect();
    std::vector<kvVector> a = PointArray(true);
    // Whatever stands past the program's array is cut from the end, so neither the upload nor
    // maxPositions can run over it.
    if (int(a.size()) > kLaserArray) a.resize(kLaserArray);
    const int b = int(a.size());
    StateScope states = blend_scope(kBlendSrcColour, kBlendOne, true);
    set_device_state(kAlphaTestEnable, 0);
    set_array(e, "MotionPos", a.data(), b);
    e->SetFloat("maxPositions", float(b - 2));
    // The length of the Z axis brings in the scale of the transform: an axis of length 2 doubles
    // the flare.
    e->SetFloat("contrailSize", worldView.GetZAxis().Length() * size);
    set_view_matrices(e);
    program->SetTechnique("LaserFlare");
    g_gfx->SetTexture(flareTexture, 0);
    program->Begin(0);
    m.DrawParticleQuads(0, 1, false);
    program->End();
    // A trail this short shows its flare alone.
    if (b <= 4) return;
    e->SetFloat("laserThickness", thickness);
    e->SetFloat("maxLength", maxLength);
    program->SetTechnique("LaserContrail");
    g_gfx->SetTexture(trailTexture, 0);
    // Seven passes spread over half a turn, from 0 to about 2.69 for j = 6; pi itself is not
    // reached. The destination factor is one, so their light adds up.
    for (int j = 0; j < 7; ++j) {
        e->SetFloat("laserAngle", float(j) / 7.0f * kPi);
        program->Begin(0);
        m.DrawParticleQuads(0, b - 2, false);
        program->End();
    }
}

// The kind decides which textures are loaded, and Render tests those to choose its passes. Kinds
// outside 1 to 5 load nothing and are not drawn.
kvFastSmokeContrail::kvFastSmokeContrail(int k, kvModel* m, double* x, double* y, double* z, bool is_planetary,
                                         bool flag)
    : kvFastMotionContrails(x, y, z), planetary(is_planetary), missileFlag(flag), kind(k) {
    kvVector box(1.0f, 1.0f, 1.0f);
    if (m) {
        kvVector lo, hi;
        m->GetBounds(lo, hi);
        // A box of 300 by 400 by 0 becomes (6, 8, 0) with length 10, so size is 10.3. Without a
        // model the unit vector gives about 2.03.
        box = hi.Sub(lo).Scale(0.02f);
    }
    const float box_size = box.Length();
    size = std::min(box_size, 150.0f) + 0.3f;
    switch (kind) {
        case 1:
            smokeTexture = effects_load_texture("smoke_black.dds", kFormatDxt2, 1024);
            break;
        case 2:
            fireTexture = fire_texture();
            maxPoints = -1;
            sampling = 2;
            pointLife = 2.0f * size;
            interval = 0.08f;
            spacing = 2.5f * size;
            // Tests the length before the 0.3 is added. The halving comes after pointLife and
            // spacing are set, so those two keep the full size; slow also drops the glow pass.
            if (box_size < 0.1f) {
                interval += 0.1f;
                size *= 0.5f;
                slow = true;
            }
            break;
        case 3:
        case 5:
            // Must come before pointLife and spacing, which are derived from the enlarged size:
            // 10.3 becomes 15.45, giving a life of 77.25 and a spacing of 154.5.
            if (kind == 5) size *= 1.5f;
            smokeTexture = effects_load_texture("smoke_white.dds", kFormatDxt2, 1024);
            fireTexture = effects_load_texture(kind == 3 ? "explosion02.dds" : "fire02.dds", kFormatDxt2, 1024);
            shadeTexture = effects_load_texture("shade.png", 0, 0);
            maxPoints = -1;
            pointLife = 5.0f * size;
            interval = 0.001f;
            spacing = 10.0f * size;
            sampling = kind == 3 ? 1 : 2;
            break;
        case 4:
            fireTexture = fire_texture();
            smokeTexture = effects_load_texture("smoke_black.dds", kFormatDxt2, 1024);
            if (flag) {
                interval = 0.2f;
                // Fifty intervals of 0.2, so 10; unlike the other branch, the life does not depend
                // on the model's size.
                pointLife = 50.0f * 0.2f;
            } else {
                maxPoints = -1;
                sampling = 2;
                pointLife = 3.3f * size;
                interval = 0.08f;
                spacing = 3.5f * size;
            }
            break;
        default:
            break;
    }
    useCapturedTransform = true;
    alpha = 1.0f;
    // Drawn once for each trail, so the program gets the same numbers every frame.
    for (float& r : randomNumbers) r = float(game::rand()) / 32767.0f;
}

kvFastSmokeContrail::~kvFastSmokeContrail() {
    effects_free_texture(fireTexture);
    effects_free_texture(smokeTexture);
    effects_free_texture(shadeTexture);
}

// Draws the smoke body over all points first, then fire, sparks and glow over the newest ones, as
// the kind allows. The early returns all stand before the first program value is set, so none of
// them skips the resets at the end.
void kvFastSmokeContrail::Render() {
    if (!g_gfx || g_gfx->current_viewport != 0 || kind < 1 || kind > 5) return;
    kvEffectsManager& m = kvEffectsManager::Instance();
    m.effectsDrawnThisFrame += 1;
    if (skipFrame) {
        skipFrame = false;
        return;
    }
    if (hidden || finished || !newPoints) return;
    newPoints = false;
    ShaderProgram* program = m.particleProgram;
    if (!program || !program->Effect()) return;
    const std::vector<kvVector> a = PointArray(false);
    const int n = int(a.size());
    // With three points or more, a[1] and the last point are different elements, which the
    // direction below needs.
    if (n <= 2) return;
    effect_interface* e = program->Effect();

    // Back to front: newest first when the trail runs away from the viewer.
    kvMatrix view;
    g_gfx->GetWVM(view);
    // For an X axis (x, y, z) this gives (-z, 0, x). As d.y is zero, only the trail's x and y
    // count after the swap below. A dot product of exactly zero draws the oldest first.
    kvVector d = view.GetXAxis().Cross(kvVector(0.0f, 1.0f, 0.0f));
    if (view.GetZAxis().y < 0.0f) d.z = -d.z;
    kvVector t = a.back().Sub(a[1]);
    t.Normalize();
    std::swap(t.y, t.z);
    const bool newest_first = d.Dot(t) > 0.0f;

    StateScope states = blend_scope(kBlendSrcAlpha, kBlendInvSrcAlpha, true);
    set_device_state(kAlphaTestEnable, 0);
    set_view_matrices(e);
    e->SetFloat("maxPositions", float(n));
    e->SetFloat("contrailSize", size);
    program->SetTechnique(kind == 3 && !missileFlag ? "SmokeContrailMissile" : "SmokeContrail");
    e->SetFloat("maxlifespan", pointLife / 1.1f);
    e->SetFloat("total", float(pointsEmitted));
    e->SetFloat("alpha", alpha);
    e->SetBool("planetary", planetary);
    e->SetBool("randomVel", false);
    e->SetFloat("contrailType", 1.0f);
    e->SetFloat("motionScale", 1.0f);
    e->SetVectorArray("RandNums", randomNumbers, 150 / 4);
    const kvSunLight& sun = kvSunLight::Instance();
    // Twice the ambient light, capped: 0.3 gives 0.6, and from 0.5 up the channel is full.
    const float tint[4] = {std::min(1.0f, 2.0f * sun.ambient[0]), std::min(1.0f, 2.0f * sun.ambient[1]),
                           std::min(1.0f, 2.0f * sun.ambient[2]), 1.0f};
    e->SetVector("tint", tint);
    e->SetFloat("shade", shadeTexture >= 0 ? 1.0f : 0.0f);
    if (shadeTexture >= 0) g_gfx->SetTexture(shadeTexture, 1);
    g_gfx->SetTexture(smokeTexture, 0);
    e->SetFloat("startP", 0.0f);
    if (kind >= 3) {
        e->SetFloat("startP", 0.06f);
        e->SetFloat("contrailSize", 1.5f * size);
    }
    e->SetBool("disperse", kind == 1 || kind == 4);
    // Body: batches of at most 100 points.
    if (kind != 2 && smokeTexture >= 0) {
        // For 250 points, newest first takes the batches from 0, 100 and 200; the other order
        // takes them from 150, 50 and 0, the last with 50 points. offsetPos tells the program
        // where in the whole trail a batch starts.
        for (int s = 0; s < n; s += kBatch) {
            const int u = std::min(kBatch, n - s);
            if (newest_first) {
                e->SetFloat("offsetPos", float(s));
                set_array(e, "ParticlePos", a.data() + s, u);
                program->Begin(0);
                // Only the batch that starts the trail leaves out its first element, a[0]; the
                // same holds in the other order.
                if (s == 0) m.DrawParticleQuads(1, u - 1, false);
                else m.DrawParticleQuads(0, u, false);
                program->End();
            } else {
                const int from = n - s - u;
                e->SetFloat("offsetPos", float(from));
                set_array(e, "ParticlePos", a.data() + from, u);
                program->Begin(0);
                if (from == 0) m.DrawParticleQuads(1, u - 1, true);
                else m.DrawParticleQuads(0, u, true);
                program->End();
            }
        }
    }
    // The passes below upload from a[0] again, so the last batch's offset must not stay.
    e->SetFloat("offsetPos", 0.0f);
    e->SetBool("disperse", false);
    const int f = std::min(n, 30);
    // A stopping trail loses its fire at once, while the smoke above is still drawn.
    if (kind >= 2 && !stopping && fireTexture >= 0) {
        program->SetTechnique("SmokeContrail");
        // The fire's part of the trail's life: 90 points and a pointLife of 30 give 30 / 90 * 30 *
        // 1.5 = 15. For kind 2 it is held to the w of the last fire point.
        float life = sampling == 2 ? 30.0f / float(n) * pointLife * 1.5f : interval * 30.0f / 1.1f;
        if (kind == 2) life = std::min(life, a[size_t(f - 1)].w);
        e->SetFloat("maxlifespan", life);
        e->SetFloat("contrailSize", size * (kind == 3 ? 0.5f : kind == 2 ? 0.9f : 1.3f));
        e->SetFloat("maxPositions", float(f));
        set_array(e, "ParticlePos", a.data(), f);
        e->SetFloat("contrailType", 0.0f);
        e->SetFloat("startP", 0.0f);
        e->SetFloat("motionScale", kind == 3 ? 0.1f : 1.0f);
        g_gfx->SetTexture(fireTexture, 0);
        StateScope additive{{GfxState_SrcBlend, kBlendSrcAlpha}, {GfxState_DestBlend, kBlendOne}};
        program->Begin(0);
        m.DrawParticleQuads(0, f, !newest_first);
        program->End();
        if (kind == 2 || kind == 4) {
            const int g = std::min(n, 50);
            e->SetFloat("maxlifespan", a[size_t(g - 1)].w);
            e->SetFloat("maxPositions", float(g));
            set_array(e, "ParticlePos", a.data(), g);
            e->SetBool("sparkify", true);
            // Not put back afterwards, as each Render that draws sets total anew.
            e->SetFloat("total", float(pointsEmitted + 50));
            program->Begin(0);
            m.DrawParticleQuads(0, g, !newest_first);
            program->End();
            e->SetBool("sparkify", false);
        }
        if (kind == 2 && !slow) {
            StateScope glow{{GfxState_SrcBlend, kBlendOne}, {GfxState_DestBlend, kBlendOne}};
            program->SetTechnique("Glow");
            program->Begin(0);
            // Uses the points the spark pass uploaded; those are at least min(n, 12), so the glow
            // needs no upload of its own.
            m.DrawParticleQuads(0, std::min(n, 12), false);
            program->End();
        }
    }
    // The particle program is shared with other effects and keeps its values, so the ones the fire
    // changed go back.
    e->SetFloat("motionScale", 1.0f);
    e->SetFloat("contrailType", 1.0f);
    e->SetFloat("alpha", 1.0f);
}
