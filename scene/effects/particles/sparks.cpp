/*
 * Simulates and draws sparks that are born along the emitter's path and fade with age, and a ring
 * that steers several such systems round a moving centre. In a spark system Update ages, respawns
 * and moves the particles, Render turns the live ones into camera-facing quads and places the
 * flare, and Draw submits both. Update derives the emitter's velocity from lastEmitterPos and
 * lastTime, which Emit reads too, so both move on only once the particle loop is done. The ring
 * holds no particles of its own: it hands its sub-systems to the particle manager and rewrites
 * their place, direction and speed in PreUpdate.
 */
#include "scene/effects/particles/sparks.h"

#include <algorithm>
#include <cmath>

#include "scene/effects/effect_states.h"
#include "scene/effects/particles/effect_tree.h"
#include "scene/effects/particles/particle_manager.h"
#include "engine/gfx/gfx.h"
#include "platform/clock.h"

using namespace model_draw;

namespace {

constexpr int kCmpLessEqual = 4;
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

struct RampEntry {
    float key;
    uint8_t r, g, b, a;
};
// Keys must fall strictly from entry to entry, because colorify stops at the first key below alpha
// and divides by the gap between neighbours.
constexpr RampEntry kHeatRamp[5] = {
    {255, 255, 255, 255, 255}, {192, 255, 255, 0, 255}, {128, 255, 0, 0, 255}, {64, 0, 0, 255, 255}, {0, 0, 0, 0, 0}};

void set_flare_uv(ParticleVertex24 q[4]) {
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) q[k].u = uv[k][0], q[k].v = uv[k][1];
}

}  // namespace

// Finds the two ramp entries around alpha and blends them. Alpha 200 lies between keys 255 and
// 192, so f = 8 / 63 = 0.127 and blue becomes 255 * 0.127 = 32, giving 0xFFFFFF20, a pale yellow.
// Below 64 the lower entry is all zero, so blue and opacity fade out together.
uint32_t colorify(float alpha) {
    if (alpha <= 0.0f) return 0;
    int j = 1;
    while (j < 4 && !(kHeatRamp[j].key < alpha)) ++j;
    const RampEntry &hi = kHeatRamp[j - 1], &lo = kHeatRamp[j];
    const float f = (alpha - lo.key) / (hi.key - lo.key);
    auto mix = [f](uint8_t a, uint8_t b) { return uint32_t(RoundToInt(float(a) * f + float(b) * (1.0f - f))) & 0xFF; };
    return mix(hi.a, lo.a) << 24 | mix(hi.r, lo.r) << 16 | mix(hi.g, lo.g) << 8 | mix(hi.b, lo.b);
}

kvSparks::kvSparks(int particleCount, kvVector offset, const SparksParams* p, int blendMode_, const char* textureName_,
                   int kind_)
    : kvParticleSystem(particleCount, offset, blendMode_, textureName_, kind_) {
    if (p) params = *p;
    // Create reads BirthRate, DecaySpeed and FlareTexture, so params must be filled first; a null
    // p keeps the defaults.
    kvSparks::Create();
}

kvSparks::~kvSparks() { FreeFlare(); }

// Resetting the id to -1 makes a repeated call harmless, which Create, LoadParams and the
// destructor rely on.
void kvSparks::FreeFlare() {
    if (flareTextureId >= 0 && g_gfx) g_gfx->FreeTexture(flareTextureId);
    flareTextureId = -1;
}

int kvSparks::Create() {
    const int n = ParticleCount();
    // With no BirthRate the births are spread evenly over one lifetime of 256 / DecaySpeed, so the
    // whole pool is in use by the time the first spark expires. DecaySpeed 100 and 64 particles
    // give 2.56 / 64 = 0.04 between births.
    spawnInterval = params.BirthRate == 0.0f ? (n > 0 ? (256.0f / params.DecaySpeed) / float(n) : 0.0f)
                                             : 1.0f / params.BirthRate;
    // -1 marks a system that has not run yet: the next Update staggers the births afresh, and Emit
    // then starts at the anchor instead of on the path.
    lastTime = -1.0f;
    // A second Create (LoadParams) lets go of the flare the first one loaded.
    FreeFlare();
    if (!params.FlareTexture.empty() && g_gfx) {
        flareTextureId = g_gfx->LoadTexture(params.FlareTexture.c_str(), 0, 0, 0, 0);
        if (flareTextureId < 0) flareTextureId = -1;
    }
    set_flare_uv(flareQuad);
    return kvParticleSystem::Create();
}

// Starts a spark t after lastTime. The caller sets birthTime, and Update raises the alive flag
// later, once it has checked alpha and size.
void kvSparks::Emit(ParticleRecord& p, float t) {
    p.flags &= ~kParticleAlive;
    // Places the birth between the last emitter position and the current one, so a fast emitter
    // leaves a trail rather than one clump per frame. If it moved 6 units in a step of 0.02, its
    // velocity is 300, and t = 0.005 puts the spark 1.5 units along.
    p.origin = lastTime == -1.0f ? anchor.offset : lastEmitterPos.Add(emitterVelocity.Scale(t));
    p.alpha = 200.0f + rand_float(55.0f);
    p.colour = particle_colour(p.alpha, 0xFFFFFF);
    p.velocity = RandomDirection(1.0f).Scale(params.Speed);
    p.size = params.Size;
    if (params.UseDirection)
        p.velocity = params.Direction.Scale(params.Speed).Add(RandomDirection(1.0f).Scale(params.Variation));
}

// Returns true while the system has something to show; an AlwaysAlive system keeps going until
// someone clears that flag, as kvSparkRing::Clear does.
bool kvSparks::Update() {
    const float now = particle_now();
    liveCount = 0;
    if (lastTime == -1.0f) {
        for (size_t i = 0; i < particles.size(); ++i) {
            ParticleRecord& p = particles[i];
            // Particle 0 is born at once and each later one waits its turn, staying dead and
            // undrawn until its birthTime is reached.
            p.birthTime = now + float(i) * spawnInterval;
            Emit(p, 0.0f);
            p.flags &= ~kParticleAlive;
        }
        lastEmitterPos = anchor.offset;
        lastTime = now;
    }
    const float dt = now - lastTime;
    // On the first frame dt is 0, but the emitter has not moved from lastEmitterPos either, so the
    // large factor still gives a zero velocity.
    const float k = velocity_factor(dt);
    const kvVector pos = anchor.offset;
    emitterVelocity = pos.Sub(lastEmitterPos).Scale(k);
    // The same lifetime that spaces the births in Create. Alpha starts at 255, so a spark reaches
    // zero slightly before this cutoff.
    const float cutoff = now - 256.0f / params.DecaySpeed;
    for (ParticleRecord& p : particles) {
        if (now < p.birthTime) continue;
        if (p.birthTime <= cutoff) {
            if (!params.AlwaysAlive) {
                p.flags &= ~kParticleAlive;
                continue;
            }
            // The rebirth falls at a random moment within the last step, and the same r goes to
            // Emit so that birth time and place on the path agree.
            const float r = rand_float(dt);
            p.birthTime = lastTime + r;
            Emit(p, r);
        } else if (!p.alive()) {
            Emit(p, 0.0f);
        }
        const float age = now - p.birthTime;
        // The position is rebuilt from the origin each frame, not added up, so the velocity
        // changes below bend the whole flight so far and not just the latest step.
        p.position = p.origin.Add(p.velocity.Scale(age));
        p.velocity.y += params.Gravity * dt;
        // Alpha depends on age alone and replaces the value Emit chose: with DecaySpeed 100, a
        // spark aged 1 has 155 left.
        p.alpha = 255.0f - age * params.DecaySpeed;
        if (params.jitterAngle > 0.0f) {
            kvVector axis(rand_float(2) - 1, rand_float(2) - 1, rand_float(2) - 1);
            axis.Normalize();
            kvMatrix turn;
            // Turning about a random axis changes the spark's heading but keeps its speed.
            turn.RotateAxis(axis, rand_float(params.jitterAngle));
            p.velocity = turn.Transform(p.velocity);
        }
        if (params.flicker > 0.0f) p.alpha -= rand_float(params.flicker);
        if (p.alpha <= 0.0f || p.size <= 0.0f) {
            p.flags &= ~kParticleAlive;
        } else {
            p.flags |= kParticleAlive;
            ++liveCount;
        }
    }
    lastEmitterPos = pos;
    lastTime = now;
    return params.AlwaysAlive || liveCount > 0;
}

void kvSparks::Render() {
    if (!g_gfx) return;
    kvMatrix W;
    g_gfx->GetWVM(W);
    const kvMatrix T = anchor.frame.Multiply(W);
    kvVector corner[4], camera;
    billboard_corners(T, corner, &camera);
    // The shorter of the two lists sets the bound, so a mismatch in size cannot run past either.
    const size_t n = std::min(particles.size(), quads.size());
    for (size_t i = 0; i < n; ++i) {
        const ParticleRecord& p = particles[i];
        if (!p.alive()) continue;
        for (int k = 0; k < 4; ++k) quads[i].corners[k] = p.position.Add(corner[k].Scale(p.size));
        quads[i].colour = params.Colorify ? colorify(p.alpha) : particle_colour(p.alpha, p.colour);
    }
    if (flareTextureId < 0) return;
    kvVector cam = camera, dir = params.Direction;
    cam.Normalize();
    dir.Normalize();
    const float c = cam.Dot(dir);
    // With FadeFlare the brightness follows the angle between the camera and Direction: 60 degrees
    // apart gives 127.5, and 90 or more gives 0. Otherwise it ramps up while they point the same
    // way and down when not, by 1000 times the frame time. A frame time of 0.05 moves it 50, so a
    // full fade takes six frames.
    if (params.FadeFlare) {
        flareAlpha = 255.0f * std::max(c, 0.0f);
    } else {
        const float step = kvParticleManager::Instance().FrameTime() * 1000.0f;
        flareAlpha = std::clamp(flareAlpha + (c > 0.0f ? step : -step), 0.0f, 255.0f);
    }
    // FlareSize defaults to 0, which shrinks the flare to a point until a size is set.
    const float side = params.FlareSize * params.Size;
    const uint32_t colour = particle_colour(flareAlpha, 0xFFFFFF);
    for (int k = 0; k < 4; ++k) {
        const kvVector v = anchor.offset.Add(corner[k].Scale(side));
        flareQuad[k].x = v.x, flareQuad[k].y = v.y, flareQuad[k].z = v.z;
        flareQuad[k].colour = colour;
    }
}

void kvSparks::DrawOwnQuads(const kvMatrix& frame, bool flare) {
    if (!g_gfx || !g_gfx->Is3D()) return;
    g_gfx->PushMWM();
    g_gfx->SetMWM(frame);
    {
        effects::StateScope states{{GfxState_ZWriteEnable, 0}, {GfxState_CullMode, kCullNone},
                                   {GfxState_ZFunc, kCmpLessEqual}, {GfxState_AlphaBlendEnable, 1},
                                   {GfxState_DestBlend, -1}, {GfxState_SrcBlend, -1}};
        set_device_state(kAlphaTestEnable, 0);
        g_gfx->SetTexture(textureId, 0);
        SetParticleBlendMode(blendMode);
        g_gfx->FlushStates();
        kvParticleManager::Instance().DrawQuads(quads, true);
        if (flare && flareTextureId >= 0) {
            // The flare's texture coordinates run right up to 0 and 1, so clamping keeps the
            // opposite edge from bleeding in at the border.
            g_gfx->SetSamplerState(0, kAddressU, kClamp);
            g_gfx->SetSamplerState(0, kAddressV, kClamp);
            // Lets the flare pass the depth test everywhere, so geometry in front does not cut
            // into it.
            g_gfx->SetState(GfxState_ZFunc, kCmpAlways);
            g_gfx->FlushStates();
            g_gfx->SetTexture(flareTextureId, 0);
            g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg2);
            g_gfx->DrawIndexedUserPrimitive(flareQuad, GfxVertex_1, 4, kQuadIndices, 2, kTriangleList, false);
        }
        // These are set directly on the stage and not through the state scope, so they are put
        // back by hand, whether or not a flare was drawn.
        g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
        g_gfx->SetSamplerState(0, kAddressU, kWrap);
        g_gfx->SetSamplerState(0, kAddressV, kWrap);
        g_gfx->PopMWM();
    }
}

void kvSparks::Draw() { DrawOwnQuads(anchor.frame, true); }

// When no node is found this returns -1 with params already at their defaults, while the running
// particles and flare stay as they were.
int kvSparks::LoadParams(const char* model, const char* mod) {
    params = SparksParams{};
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    if (!node) return -1;
    FreeFlare();
    Clear();
    kvParticleSystem::LoadParams(model, mod);
    using namespace EffectTree;
    GetBool(node, "Stretch", &params.Stretch);
    GetFloat(node, "Speed", &params.Speed);
    GetFloat(node, "Size", &params.Size);
    GetBool(node, "UseDirection", &params.UseDirection);
    GetBool(node, "AlwaysAlive", &params.AlwaysAlive);
    GetFloat(node, "Variation", &params.Variation);
    GetFloat(node, "Gravity", &params.Gravity);
    GetFloat(node, "BirthRate", &params.BirthRate);
    GetFloat(node, "DecaySpeed", &params.DecaySpeed);
    GetBool(node, "Colorify", &params.Colorify);
    GetBool(node, "FadeFlare", &params.FadeFlare);
    GetFloat(node, "FlareSize", &params.FlareSize);
    const char* flare = GetString(node, "FlareTexture");
    // GetString's result may be null, and a std::string must not be built from a null pointer.
    params.FlareTexture = flare ? flare : "";
    // Runs last because the spawn interval and flare come from the values just read. The call is
    // virtual, so a derived kind gets its own Create.
    Create();
    return 0;
}

// Writes the same keys that LoadParams reads; a new parameter needs a line in both to survive a
// save and load.
int kvSparks::SaveParams(const char* model, const char* mod) {
    kvParticleSystem::SaveParams(model, mod);
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    using namespace EffectTree;
    SetBool(node, "Stretch", params.Stretch);
    SetFloat(node, "Speed", params.Speed);
    SetFloat(node, "Size", params.Size);
    SetBool(node, "UseDirection", params.UseDirection);
    SetBool(node, "AlwaysAlive", params.AlwaysAlive);
    SetFloat(node, "Variation", params.Variation);
    SetFloat(node, "Gravity", params.Gravity);
    SetFloat(node, "BirthRate", params.BirthRate);
    SetFloat(node, "DecaySpeed", params.DecaySpeed);
    SetBool(node, "Colorify", params.Colorify);
    SetString(node, "FlareTexture", params.FlareTexture.c_str());
    SetBool(node, "FadeFlare", params.FadeFlare);
    SetFloat(node, "FlareSize", params.FlareSize);
    return 0;
}

// --- the spark ring -----------------------------------------------------------

kvSparkRing::kvSparkRing(int particleCount, kvVector offset, const SparkRingParams* p, int blendMode_,
                         const char* textureName_, int kind_)
    : kvParticleSystem(0, offset, blendMode_, textureName_, kind_), totalParticles(particleCount) {
    if (p) params = *p;
    kvSparkRing::Create();
}

// Lets the sub-systems run out instead of deleting them, as the manager owns them.
kvSparkRing::~kvSparkRing() { kvSparkRing::Clear(); }

// The pointer is looked up in the manager before f may touch it, since a sub-system can be gone
// while its pointer is still in the list.
template <class F>
void kvSparkRing::each_live_sub(F&& f) {
    kvParticleManager& m = kvParticleManager::Instance();
    for (kvSparks* s : subSystems)
        if (s && m.Contains(s)) f(s);
}

int kvSparkRing::Create() {
    const int systems = std::max(params.NumSystems, 1);
    // Whole division drops the remainder: 95 particles over 10 systems gives 9 each and leaves 5
    // unused.
    particlesPerSystem = totalParticles / systems;
    startTime = platform::now_ms();
    SparksParams sub;
    sub.Stretch = false;
    sub.Size = params.Size;
    // Speed and Direction are only placeholders; PreUpdate sets them for every living sub-system.
    sub.Speed = 0.0f;
    sub.UseDirection = true;
    sub.Direction = kvVector(0, 0, 0);
    sub.AlwaysAlive = true;
    sub.Variation = params.Variation;
    sub.Gravity = params.Gravity;
    sub.BirthRate = params.BirthRate;
    sub.DecaySpeed = params.DecaySpeed;
    sub.Colorify = params.Colorify;
    subSystems.assign(size_t(systems), nullptr);
    for (kvSparks*& s : subSystems) {
        s = new kvSparks(particlesPerSystem, anchor.offset, &sub, blendMode, textureName.c_str(), 1);
        kvParticleManager::Instance().Add(s);
    }
    Resize(0);
    return kvParticleSystem::Create();
}

int kvSparkRing::Clear() {
    // Without AlwaysAlive the sub-systems stop respawning, so sparks already in flight fade out
    // naturally and Update then returns false.
    each_live_sub([](kvSparks* s) { s->params.AlwaysAlive = false; });
    subSystems.clear();
    return kvParticleSystem::Clear();
}

// Spaces the sub-systems evenly round a circle spanned by Axis0 and Axis1, whose centre drifts
// along MoveAxis. RotateSpeed is in turns per second.
void kvSparkRing::PreUpdate() {
    const float t = float(platform::now_ms() - startTime) / 1000.0f;
    const kvVector centre = anchor.offset.Add(params.MoveAxis.Scale(params.MoveSpeed * t));
    const float two_pi = 2.0f * float(M_PI);
    float angle = two_pi * params.RotateSpeed * t;
    const float step = two_pi / float(std::max(params.NumSystems, 1));
    // A fifteenth of the rim speed: radius 40 at 0.1 turns per second gives 25.13 / 15 = 1.68.
    const float speed = params.Radius * two_pi * params.RotateSpeed / 15.0f;
    for (kvSparks* s : subSystems) {
        if (s && kvParticleManager::Instance().Contains(s)) {
            const float c = std::cos(angle), sn = std::sin(angle);
            s->anchor.offset = centre.Add(params.Axis0.Scale(c).Add(params.Axis1.Scale(sn)).Scale(params.Radius));
            // Points against the direction of travel, so sparks trail behind. At angle 0 the
            // emitter sits on Axis0 moving towards Axis1, and this gives minus Axis1. A negative
            // RotateSpeed also makes speed negative, which keeps them trailing.
            s->params.Direction = params.Axis0.Scale(sn).Sub(params.Axis1.Scale(c));
            s->params.Speed = speed;
            s->params.Variation = speed / 2.0f;
            if (anchor.model) s->anchor.AttachToModel(anchor.model);
            else if (anchor.modelRef && s->anchor.modelRef != anchor.modelRef) s->anchor.AttachToNode(anchor.modelRef);
        }
        // Advances even for a sub-system that is gone, so the others keep their places on the
        // ring.
        angle += step;
    }
}

bool kvSparkRing::Update() { return float(platform::now_ms() - startTime) / 1000.0f < params.LifeTime; }

int kvSparkRing::LoadParams(const char* model, const char* mod) {
    params = SparkRingParams{};
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    if (!node) return -1;
    // Must come before Create, which overwrites the pointer list; the old sub-systems would
    // otherwise go on emitting with nothing left to stop them.
    Clear();
    kvParticleSystem::LoadParams(model, mod);
    using namespace EffectTree;
    GetFloat(node, "Size", &params.Size);
    GetFloat(node, "Variation", &params.Variation);
    GetFloat(node, "Gravity", &params.Gravity);
    GetFloat(node, "BirthRate", &params.BirthRate);
    GetFloat(node, "DecaySpeed", &params.DecaySpeed);
    GetBool(node, "Colorify", &params.Colorify);
    unsigned n = unsigned(params.NumSystems);
    GetUInt(node, "NumSystems", &n);
    // The cap is applied while the value is still unsigned, so a huge number becomes 1000 and not
    // a negative int. A 0 is kept here, and Create and PreUpdate treat it as 1.
    params.NumSystems = int(std::min(n, 1000u));
    GetFloat(node, "Radius", &params.Radius);
    GetFloat(node, "RotateSpeed", &params.RotateSpeed);
    GetVector(node, "Axis0", &params.Axis0);
    GetVector(node, "Axis1", &params.Axis1);
    GetVector(node, "MoveAxis", &params.MoveAxis);
    GetFloat(node, "MoveSpeed", &params.MoveSpeed);
    GetFloat(node, "LifeTime", &params.LifeTime);
    Create();
    return 0;
}

int kvSparkRing::SaveParams(const char* model, const char* mod) {
    kvParticleSystem::SaveParams(model, mod);
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    using namespace EffectTree;
    SetFloat(node, "Size", params.Size);
    SetFloat(node, "Variation", params.Variation);
    SetFloat(node, "Gravity", params.Gravity);
    SetFloat(node, "BirthRate", params.BirthRate);
    SetFloat(node, "DecaySpeed", params.DecaySpeed);
    SetBool(node, "Colorify", params.Colorify);
    SetInt(node, "NumSystems", params.NumSystems);
    SetFloat(node, "Radius", params.Radius);
    SetFloat(node, "RotateSpeed", params.RotateSpeed);
    SetVector(node, "Axis0", params.Axis0);
    SetVector(node, "Axis1", params.Axis1);
    SetVector(node, "MoveAxis", params.MoveAxis);
    SetFloat(node, "MoveSpeed", params.MoveSpeed);
    SetFloat(node, "LifeTime", params.LifeTime);
    return 0;
}
