// Sparks: timed emission along the emitter's path, gravity, fading, a heat
// colour ramp and a lens flare; and the spark ring, a turning ring of spark
// systems. Sparks live in the anchor's frame, so they follow the anchored model.
#pragma once
#include <string>
#include <vector>

#include "scene/effects/particles/particle_system.h"

struct SparksParams {
    bool Stretch = false;
    float Size = 1.0f;
    float Speed = 1.0f;
    bool UseDirection = false;
    kvVector Direction{0, 1, 0};
    bool AlwaysAlive = false;
    float Variation = 1.0f;
    float Gravity = -1.0f;
    float BirthRate = 0.0f;
    float DecaySpeed = 100.0f;
    bool Colorify = false;
    float jitterAngle = 0.0f;
    float flicker = 0.0f;
    std::string FlareTexture;
    bool FadeFlare = true;  // as the laser's default for the same key
    float FlareSize = 0.0f;
};

// The heat ramp's colour at an alpha (0 at alpha 0).
uint32_t colorify(float alpha);

class kvSparks : public kvParticleSystem {
public:
    kvSparks(int particleCount, kvVector offset, const SparksParams* params, int blendMode, const char* textureName,
             int kind);
    ~kvSparks() override;
    int Create() override;
    bool Update() override;
    void RenderBatched() override {}
    void Render() override;
    void Draw() override;
    int LoadParams(const char* model, const char* mod) override;
    int SaveParams(const char* model, const char* mod) override;

    SparksParams params;
    float spawnInterval = 0.0f;
    float lastTime = -1.0f;
    kvVector lastEmitterPos{0, 0, 0};
    kvVector emitterVelocity{0, 0, 0};
    float flareAlpha = 0.0f;
    int flareTextureId = -1;
    ParticleVertex24 flareQuad[4] = {};

    // The emitter velocity factor of a frame step: 1 / dt, 2000 when dt is 0.
    static float velocity_factor(float dt) { return dt == 0.0f ? 2000.0f : 1.0f / dt; }

protected:
    // For the kinds built on sparks: they run their own Create.
    kvSparks(int particleCount, kvVector offset, int blendMode, const char* textureName, int kind)
        : kvParticleSystem(particleCount, offset, blendMode, textureName, kind) {}
    void Emit(ParticleRecord& p, float t);
    // The self-drawn path the emitting kinds share: the quads (colour 0
    // skipped) in `frame` through the manager's ring, then the flare when asked.
    void DrawOwnQuads(const kvMatrix& frame, bool flare);
    void FreeFlare();
};

struct SparkRingParams {
    float Size = 2.0f;
    float Variation = 4.0f;
    float Gravity = -0.2f;
    float BirthRate = 0.0f;
    float DecaySpeed = 100.0f;
    bool Colorify = false;
    int NumSystems = 10;
    float Radius = 40.0f;
    float RotateSpeed = 0.1f;
    kvVector Axis0{1, 0, 0};
    kvVector Axis1{0, 1, 0};
    kvVector MoveAxis{0, 0, 1};
    float MoveSpeed = 0.0f;
    float LifeTime = 10.0f;
};

class kvSparkRing : public kvParticleSystem {
public:
    kvSparkRing(int particleCount, kvVector offset, const SparkRingParams* params, int blendMode,
                const char* textureName, int kind);
    ~kvSparkRing() override;
    int Create() override;
    int Clear() override;
    void PreUpdate() override;
    bool Update() override;
    int LoadParams(const char* model, const char* mod) override;
    int SaveParams(const char* model, const char* mod) override;

    SparkRingParams params;
    std::vector<kvSparks*> subSystems;
    uint32_t startTime = 0;
    int particlesPerSystem = 0;
    int totalParticles = 0;  // the constructor's count, over all sub-systems

private:
    // Sub-systems still owned by the manager (it may have deleted them first at shut-down).
    template <class F>
    void each_live_sub(F&& f);
};
