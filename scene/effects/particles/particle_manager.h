// The one owner of the live particle systems: it runs their per-frame
// operations in a fixed order, deletes the finished ones, and draws the quads
// of the batch-drawn systems through shared device buffers (a dynamic vertex
// buffer used as a ring of 192-vertex slices, a fixed index buffer of 48
// quads) grouped by blend mode and texture.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "scene/effects/particles/particle_system.h"

struct ParticleBatch {
    int32_t blendMode = 0;
    int32_t textureId = -1;
    std::vector<const ParticleQuad*> quads;
};

inline constexpr int kRingVertices = 1536;
inline constexpr int kChunkVertices = 192;
inline constexpr int kChunkQuads = 48;
// Vertex usage and lock flags of the device.
inline constexpr unsigned kUsageWriteOnly = 0x8, kUsageDynamic = 0x200, kUsagePoints = 0x40;
inline constexpr unsigned kLockNoOverwrite = 0x1000, kLockDiscard = 0x2000;

class kvParticleManager {
public:
    static kvParticleManager& Instance();

    void Init();
    kvParticleSystem* Add(kvParticleSystem* system);
    void Remove(kvParticleSystem* system);
    bool Contains(const kvParticleSystem* system) const;
    void PreUpdate();
    void UpdateEmitters();
    void Update();
    void CollectBatches();
    void DrawBatches();
    void ReleaseBuffers();
    void Shutdown();
    // The five per-frame steps in order.
    void Frame();

    // Creates the shared buffers on first use; false when the device has none.
    bool GetQuadBuffers(int* vertexBuffer, int* indexBuffer);
    int GetPointBuffer();

    // Appends a system's quads to the batch of its key (the base RenderBatched).
    void AddToBatch(int blendMode, int textureId, const std::vector<ParticleQuad>& quads,
                    const std::vector<ParticleRecord>& particles);
    // Writes the quads through the ring, 48 per draw, under the states and
    // texture already set; quads of colour 0 are skipped when skip_blank is set.
    void DrawQuads(const ParticleQuad* const* quads, int count, bool skip_blank);
    void DrawQuads(const std::vector<ParticleQuad>& quads, bool skip_blank);

    // Seconds the last frame took (measured between PreUpdate calls).
    float FrameTime() const { return frameTime; }
    void SetFrameTime(float seconds) { frameTime = seconds; }

    std::list<kvParticleSystem*> systems;
    int pointBuffer = -1, quadBuffer = -1, quadIndices = -1;
    std::vector<ParticleBatch> batches;
    int32_t ringCursor = 0;
    float frameTime = 0.0f;
    uint32_t lastFrameMs = 0;
    bool frameStarted = false;

private:
    kvParticleManager() = default;
    // The system being updated (a sub-system added meanwhile goes to the end).
    void delete_system(kvParticleSystem* s);
};
