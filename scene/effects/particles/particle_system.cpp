#include "scene/effects/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "scene/effects/particles/effect_tree.h"
#include "scene/effects/particles/particle_manager.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/model.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "world/random.h"

using namespace model_draw;

const char* const kParticleKindNames[kParticleKindCount] = {
    "Manual", "Sparks", "Smoke", "FlareLight", "BitmapExplosion", "Bubbles", "Snow",
    "ShockWave", "Laser", "Light", "Electricity", "ShockWave3D", "Shield", "SparkRing",
    "Blood", "BloodSplat", "Animation", "Decal", "Weather", "Lightning", "Spiral"};

const char* particle_kind_name(int kind) {
    return kind >= 0 && kind < kParticleKindCount ? kParticleKindNames[kind] : kParticleKindNames[0];
}

kvVector RandomDirection(float length) {
    const float theta = 2.0f * float(M_PI) * rand_float(1.0f);
    const float z = 2.0f * rand_float(1.0f) - 1.0f;
    const float phi = std::acos(std::clamp(z, -1.0f, 1.0f));
    return kvVector(std::cos(theta) * std::sin(phi), std::sin(theta) * std::sin(phi), std::cos(phi)).Scale(length);
}

int RoundToInt(float x) { return int(std::lround(x)); }

uint32_t particle_colour(float alpha, uint32_t rgb) {
    return uint32_t(RoundToInt(alpha)) << 24 | (rgb & 0xFFFFFFu);
}

float particle_now() { return float(platform::now_ms()) / 1000.0f; }

// --- the anchor ------------------------------------------------------------

EmitterAnchor::~EmitterAnchor() {
    if (modelRef) ModelHandle::Drop(modelRef);
}

void EmitterAnchor::Update() {
    if (model) {
        frame = model->GetWorldMatrix();
    } else if (modelRef) {
        if (modelRef->model) frame = modelRef->model->GetWorldMatrix();
    } else if (matrixRef) {
        frame = *matrixRef;
    } else {
        frame.Identity();
    }
    position = frame.Transform(offset);
}

void EmitterAnchor::AttachToModel(kvModel* m) {
    model = m;
    Update();
}

void EmitterAnchor::AttachToNode(ModelRef* ref) {
    if (ref) ref->AddHolder();
    if (modelRef) ModelHandle::Drop(modelRef);
    modelRef = ref;
    Update();
}

void EmitterAnchor::AttachToMatrix(const kvMatrix* m) {
    matrixRef = m;
    Update();
}

// --- blend modes -------------------------------------------------------------

void SetParticleBlendMode(int mode) {
    if (!g_gfx) return;
    g_gfx->SetTextureStageState(1, kAlphaOp, kOpDisable);
    g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
    g_gfx->SetTextureStageState(0, kAlphaArg2, kArgDiffuse);
    if (mode == kBlendAddAlpha) {
        g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
        g_gfx->SetState(GfxState_DestBlend, kBlendOne);
        g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg2);
    } else if (mode == kBlendAlphaBlend) {
        g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
        g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
        g_gfx->SetTextureStageState(0, kAlphaArg1, kArgTexture);
        g_gfx->SetTextureStageState(0, kAlphaOp, kOpModulate);
    }
}

// --- the base system -----------------------------------------------------------

kvParticleSystem::kvParticleSystem(int particleCount, kvVector offset, int blendMode_, const char* name, int kind_)
    : blendMode(blendMode_), kind(kind_) {
    anchor.offset = offset;
    if (name) textureName = name;
    if (particleCount > 0) Resize(particleCount);
}

kvParticleSystem::~kvParticleSystem() {
    // The texture each Create loaded is let go with the system.
    if (textureId >= 0 && g_gfx) g_gfx->FreeTexture(textureId);
    textureId = -1;
    particles.clear();
    quads.clear();
}

void kvParticleSystem::Resize(int n) {
    particles.assign(size_t(std::max(n, 0)), ParticleRecord{});
    quads.assign(size_t(std::max(n, 0)), ParticleQuad{});
}

void kvParticleSystem::LoadParticleTexture() {
    if (textureId >= 0 && g_gfx) g_gfx->FreeTexture(textureId);
    textureId = -1;
    if (textureName.empty() || !g_gfx) return;
    textureId = g_gfx->LoadTexture(textureName.c_str(), 21, 1, 0, 0);
    if (textureId < 0) {
        textureId = -1;
        g_kv_debug_log.PrintPair("Cannot load particle texture", textureName.c_str());
    }
}

int kvParticleSystem::Create() {
    anchor.Update();
    liveCount = 0;
    Reset();
    LoadParticleTexture();
    return 0;
}

int kvParticleSystem::Clear() {
    particles.clear();
    quads.clear();
    return 0;
}

void kvParticleSystem::InitParticle(ParticleRecord& p) {
    p.flags |= kParticleAlive;
    p.position = anchor.position;
    p.alpha = float(55 + game::rand() % 200);
    p.colour = particle_colour(p.alpha, 0xFFFFFF);
    p.velocity = kvVector(0, 0, 0);
    p.size = 1.0f + rand_float(10.0f);
}

int kvParticleSystem::Reset() {
    liveCount = 0;
    for (ParticleRecord& p : particles) InitParticle(p);
    return int(particles.size());
}

bool kvParticleSystem::Update() {
    liveCount = 0;
    for (ParticleRecord& p : particles) {
        if (!p.alive()) continue;
        if (p.alpha <= 0 || p.size <= 0) p.flags &= ~kParticleAlive;
        else ++liveCount;
    }
    return liveCount > 0;
}

void kvParticleSystem::billboard_corners(const kvMatrix& T, kvVector out[4], kvVector* camera) {
    static const kvVector c[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    kvMatrix M;
    M.Inverse(T);
    const kvVector centre = M.Transform(kvVector(0, 0, 0));
    for (int k = 0; k < 4; ++k) out[k] = M.Transform(c[k]).Sub(centre);
    if (camera) *camera = centre;
}

void kvParticleSystem::Render() {
    if (!g_gfx) return;
    kvMatrix V;
    g_gfx->GetWVM(V);
    kvVector corner[4];
    billboard_corners(V, corner);
    const size_t n = std::min(particles.size(), quads.size());
    for (size_t i = 0; i < n; ++i) {
        const ParticleRecord& p = particles[i];
        if (!p.alive()) continue;
        for (int k = 0; k < 4; ++k) quads[i].corners[k] = p.position.Add(corner[k].Scale(p.size));
        quads[i].colour = particle_colour(p.alpha, p.colour);
    }
}

void kvParticleSystem::RenderBatched() {
    kvParticleManager::Instance().AddToBatch(blendMode, textureId, quads, particles);
}

void kvParticleSystem::DrawQuadsDirect() {
    if (!g_gfx || !g_gfx->Is3D()) return;
    g_gfx->PushMWM();
    g_gfx->IdentityMWM();
    g_gfx->SetTexture(textureId, 0);
    SetParticleBlendMode(blendMode);
    g_gfx->FlushStates();
    kvParticleManager::Instance().DrawQuads(quads, true);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
    g_gfx->PopMWM();
}

bool kvParticleSystem::SetTextureFile(const char* name) {
    if (!name || !g_gfx) return false;
    const int id = g_gfx->LoadTexture(name, 21, 1, 0, 0);
    if (id < 0) {
        g_kv_debug_log.PrintPair("Cannot load particle texture", name);
        return false;
    }
    textureName = name;
    if (textureId >= 0) g_gfx->FreeTexture(textureId);
    textureId = id;
    return true;
}

int kvParticleSystem::LoadParams(const char* model, const char* mod) {
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    if (!node) return -1;
    Clear();
    const char* texture = EffectTree::GetString(node, "Texture");
    textureName = texture ? texture : "";
    if (const char* blend = EffectTree::GetString(node, "BlendMode"))
        blendMode = platform::iequals(blend, "AlphaBlend") ? kBlendAlphaBlend : kBlendAddAlpha;
    int n = 0;
    EffectTree::GetInt(node, "NumParticles", &n);
    if (n > 0) Resize(n);
    Create();
    return 0;
}

int kvParticleSystem::SaveParams(const char* model, const char* mod) {
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    if (!node) node = EffectTree::Add(model, particle_kind_name(kind), mod);
    if (!node) return -1;
    EffectTree::SetString(node, "Texture", textureName.c_str());
    EffectTree::SetString(node, "BlendMode", blendMode == kBlendAlphaBlend ? "AlphaBlend" : "AddAlpha");
    EffectTree::SetInt(node, "NumParticles", int(particles.size()));
    return 0;
}
