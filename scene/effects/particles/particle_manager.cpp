#include "scene/effects/particles/particle_manager.h"

#include <algorithm>

#include "engine/gfx/gfx.h"
#include "scene/effects/effect_states.h"
#include "engine/model/draw/device_states.h"
#include "platform/clock.h"

using namespace model_draw;

namespace {

constexpr int kCmpLessEqual = 4;
constexpr int kQuadFormat = GfxVertex_1;  // position, diffuse, one texture set: 24 bytes
constexpr float kCornerU[4] = {0, 0, 1, 1}, kCornerV[4] = {1, 0, 0, 1};

}  // namespace

kvParticleManager& kvParticleManager::Instance() {
    static kvParticleManager manager;
    return manager;
}

void kvParticleManager::Init() {
    pointBuffer = quadBuffer = quadIndices = -1;
    ringCursor = 0;
    batches.clear();
    frameStarted = false;
}

kvParticleSystem* kvParticleManager::Add(kvParticleSystem* system) {
    if (system) systems.push_back(system);
    return system;
}

bool kvParticleManager::Contains(const kvParticleSystem* system) const {
    return std::find(systems.begin(), systems.end(), system) != systems.end();
}

void kvParticleManager::delete_system(kvParticleSystem* s) { delete s; }

void kvParticleManager::Remove(kvParticleSystem* system) {
    auto it = std::find(systems.begin(), systems.end(), system);
    if (it == systems.end()) return;
    systems.erase(it);
    delete_system(system);
}

void kvParticleManager::PreUpdate() {
    const uint32_t now = platform::now_ms();
    frameTime = frameStarted ? float(now - lastFrameMs) * 0.001f : 0.0f;
    lastFrameMs = now;
    frameStarted = true;
    // Sub-systems a system adds meanwhile join at the end and run too.
    for (auto it = systems.begin(); it != systems.end(); ++it) (*it)->PreUpdate();
}

void kvParticleManager::UpdateEmitters() {
    for (kvParticleSystem* s : systems) s->ResetEmitter();
}

void kvParticleManager::Update() {
    for (auto it = systems.begin(); it != systems.end();) {
        kvParticleSystem* s = *it;
        if (s->Update()) {
            ++it;
            continue;
        }
        it = systems.erase(it);
        delete_system(s);
    }
}

void kvParticleManager::CollectBatches() {
    for (ParticleBatch& b : batches) b.quads.clear();
    for (kvParticleSystem* s : systems) {
        if (g_gfx) {
            g_gfx->PushMWM();
            g_gfx->IdentityMWM();
        }
        s->Render();
        if (g_gfx) g_gfx->PopMWM();
        s->RenderBatched();
    }
}

void kvParticleManager::AddToBatch(int blendMode, int textureId, const std::vector<ParticleQuad>& quads,
                                   const std::vector<ParticleRecord>& particles) {
    auto it = std::find_if(batches.begin(), batches.end(),
                           [&](const ParticleBatch& b) { return b.blendMode == blendMode && b.textureId == textureId; });
    if (it == batches.end()) {
        batches.push_back(ParticleBatch{blendMode, textureId, {}});
        it = batches.end() - 1;
    }
    const size_t n = std::min(quads.size(), particles.size());
    for (size_t i = 0; i < n; ++i)
        if (particles[i].alive()) it->quads.push_back(&quads[i]);
}

bool kvParticleManager::GetQuadBuffers(int* vertexBuffer, int* indexBuffer) {
    if (!g_gfx) return false;
    if (quadBuffer < 0) {
        quadBuffer = g_gfx->CreateVertexBuffer(kRingVertices, kQuadFormat, kUsageWriteOnly | kUsageDynamic, 24);
        if (quadBuffer < 0) quadBuffer = -1;
    }
    if (quadIndices < 0) {
        quadIndices = g_gfx->CreateIndexBuffer(kChunkQuads * 6);
        if (quadIndices < 0) {
            quadIndices = -1;
        } else if (uint16_t* ix = g_gfx->LockIndexBuffer(quadIndices, 0, kChunkQuads * 6)) {
            for (int q = 0; q < kChunkQuads; ++q) {
                const uint16_t b = uint16_t(4 * q);
                const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
                std::copy(six, six + 6, ix + 6 * q);
            }
            g_gfx->UnlockIndexBuffer(quadIndices);
        }
    }
    if (vertexBuffer) *vertexBuffer = quadBuffer;
    if (indexBuffer) *indexBuffer = quadIndices;
    return quadBuffer >= 0 && quadIndices >= 0;
}

int kvParticleManager::GetPointBuffer() {
    if (g_gfx && pointBuffer < 0) {
        pointBuffer = g_gfx->CreateVertexBuffer(kRingVertices, GfxVertex_P, kUsageWriteOnly | kUsageDynamic | kUsagePoints, 16);
        if (pointBuffer < 0) pointBuffer = -1;
    }
    return pointBuffer;
}

void kvParticleManager::DrawQuads(const std::vector<ParticleQuad>& quads, bool skip_blank) {
    std::vector<const ParticleQuad*> list;
    list.reserve(quads.size());
    for (const ParticleQuad& q : quads) list.push_back(&q);
    DrawQuads(list.data(), int(list.size()), skip_blank);
}

void kvParticleManager::DrawQuads(const ParticleQuad* const* quads, int count, bool skip_blank) {
    int vb = -1, ib = -1;
    if (!GetQuadBuffers(&vb, &ib)) return;
    int next = 0;
    while (next < count) {
        const unsigned flags = ringCursor != 0 ? kLockNoOverwrite : kLockDiscard;
        auto* v = static_cast<ParticleVertex24*>(
            g_gfx->LockVertexBuffer(vb, ringCursor, kChunkVertices, flags, ringCursor == 0));
        if (!v) return;  // never write through a failed lock
        int written = 0;
        while (next < count && written < kChunkQuads) {
            const ParticleQuad* q = quads[next++];
            if (skip_blank && q->colour == 0) continue;
            for (int k = 0; k < 4; ++k) {
                ParticleVertex24& out = v[4 * written + k];
                out = {q->corners[k].x, q->corners[k].y, q->corners[k].z, q->colour, kCornerU[k], kCornerV[k]};
            }
            ++written;
        }
        g_gfx->UnlockVertexBuffer(vb);
        if (written == 0) break;
        const int n = 4 * written;
        g_gfx->DrawIndexed(vb, 0, n, ib, 0, n / 2, kTriangleList, ringCursor);
        ringCursor += kChunkVertices;
        if (ringCursor > kRingVertices - 1) ringCursor = 0;
    }
}

void kvParticleManager::DrawBatches() {
    for (kvParticleSystem* s : systems) s->Draw();
    if (batches.empty() || !g_gfx) return;
    g_gfx->PushWVM();
    g_gfx->PushMWM();
    effects::StateScope states{{GfxState_ZWriteEnable, 0}, {GfxState_CullMode, kCullNone},
                               {GfxState_ZFunc, kCmpLessEqual}, {GfxState_AlphaBlendEnable, 1},
                               {GfxState_DestBlend, -1}, {GfxState_SrcBlend, -1}};
    set_device_state(kAlphaTestEnable, 0);
    for (const ParticleBatch& b : batches) {
        if (b.quads.empty()) continue;
        g_gfx->SetTexture(b.textureId, 0);
        SetParticleBlendMode(b.blendMode);
        g_gfx->FlushStates();
        DrawQuads(b.quads.data(), int(b.quads.size()), false);
    }
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
    g_gfx->SetSamplerState(0, kAddressU, kWrap);
    g_gfx->SetSamplerState(0, kAddressV, kWrap);
    g_gfx->PopWVM();
    g_gfx->PopMWM();
}

void kvParticleManager::ReleaseBuffers() {
    if (g_gfx) {
        if (pointBuffer >= 0) g_gfx->FreeVertexBuffer(pointBuffer);
        if (quadBuffer >= 0) g_gfx->FreeVertexBuffer(quadBuffer);
        if (quadIndices >= 0) g_gfx->FreeIndexBuffer(quadIndices);
    }
    pointBuffer = quadBuffer = quadIndices = -1;
    ringCursor = 0;
    for (kvParticleSystem* s : systems) s->ReleaseDeviceBuffers();
}

void kvParticleManager::Shutdown() {
    ReleaseBuffers();
    // A system may take others with it (a ring's sub-systems), so each is
    // unlinked before it is deleted.
    while (!systems.empty()) {
        kvParticleSystem* s = systems.front();
        systems.pop_front();
        delete_system(s);
    }
    for (ParticleBatch& b : batches) b.quads.clear();
}

void kvParticleManager::Frame() {
    PreUpdate();
    UpdateEmitters();
    Update();
    CollectBatches();
    DrawBatches();
}
