// The further emitting kinds: smoke puffs that grow and lose energy in a
// wind, particles on a widening spiral, rain or snow that follows the camera,
// rising bubbles, and the decal: one quad that shows, fades and may play an
// image sequence.
#pragma once
#include <vector>

#include "scene/effects/particles/sparks.h"

class kvImageSequence;

struct SmokeParams {
    float ScaleSpeed = 0.3f;
    float EnergySpeed = 2.0f;
    float WindDistortion = 0.1f;
    float InitSizeMin = 0.5f, InitSizeMax = 3.0f;
    float InitEnergyMin = 0.5f, InitEnergyMax = 10.0f;
    kvVector WindDirection{0, 0.5f, 0};
    bool AlwaysAlive = false;
    float BirthRate = 0.0f;
    float flicker = 0.0f;
};

class kvSmoke : public kvSparks {
public:
    kvSmoke(int particleCount, kvVector offset, const SmokeParams* params, int blendMode, const char* textureName,
            int kind);
    int Create() override;
    bool Update() override;
    void Render() override;
    void Draw() override { DrawOwnQuads(anchor.frame, false); }
    int LoadParams(const char* model, const char* mod) override;
    int SaveParams(const char* model, const char* mod) override;

    SmokeParams smoke;
    double smokeLastTime = -1.0;
    int particleCount = 0;

private:
    void EmitPuff(ParticleRecord& p, float t);
};

struct SpiralParams {
    float size = 0.1f, radialSpeed = 1.0f, angularSpeed = 5.0f, startSpeed = 5.0f;
    bool alwaysAlive = false;
    float unused = 1.0f, birthRate = 0.0f, decaySpeed = 800.0f;
};

class kvSpiral : public kvSparks {
public:
    kvSpiral(int particleCount, kvVector offset, const SpiralParams* params, int blendMode, const char* textureName,
             int kind);
    int Create() override;
    void InitParticle(ParticleRecord& p) override;
    bool Update() override;
    void Render() override;
    void Draw() override { DrawOwnQuads(anchor.frame, false); }
    int LoadParams(const char* model, const char* mod) override { return kvParticleSystem::LoadParams(model, mod); }
    int SaveParams(const char* model, const char* mod) override { return kvParticleSystem::SaveParams(model, mod); }

    SpiralParams spiral;
};

struct WeatherParams {
    float radius = 100.0f, height = 100.0f;
    kvVector velocity{1, -2, 0.5f};
    float sizeMin = 0.5f, sizeMax = 3.0f, alphaMin = 200.0f, alphaMax = 255.0f;
    float distortion = 0.1f, stretch = 1.0f, extraLife = 1.0f;
};

class kvWeatherFX : public kvSparks {
public:
    kvWeatherFX(int particleCount, kvVector offset, const WeatherParams* params, int blendMode,
                const char* textureName, int kind);
    int Create() override;
    void InitParticle(ParticleRecord& p) override;
    bool Update() override;
    void Render() override;
    void Draw() override;
    int LoadParams(const char* model, const char* mod) override { return kvParticleSystem::LoadParams(model, mod); }
    int SaveParams(const char* model, const char* mod) override { return kvParticleSystem::SaveParams(model, mod); }
    void Pause(bool on) { paused = on; }

    WeatherParams weather;
    int particleCount = 0;
    bool paused = false;
};

struct BubblesParams {
    float growSpeed = 1.5f;
    kvVector velocity{0, 1, 0};
    float sizeMin = 0.1f, sizeMax = 1.0f;
    float unused[2] = {0.1f, 0.6f};
};

// Bubbles rise from their origin and grow with their age, and count while
// alive (so the system lives until its bubbles are gone).
class kvBubbles : public kvParticleSystem {
public:
    kvBubbles(int particleCount, kvVector offset, const BubblesParams* params, int blendMode, const char* textureName,
              int kind);
    int Create() override;
    void InitParticle(ParticleRecord& p) override;
    bool Update() override;
    void RenderBatched() override {}
    void Draw() override { DrawQuadsDirect(); }

    BubblesParams bubbles;
    uint32_t lastTime = 0;
    float startTime = 0.0f;
};

struct DecalParams {
    float showTime = 10.0f, fadeTime = 10.0f, size = 10.0f;
    kvVector pointA{0, 0, 1}, pointB{1, 0, 0}, position{0, 0, 0};
    float framesPerSecond = 15.0f;
    bool loop = true;
    bool inList = false;
    std::vector<class kvDecal*>* list = nullptr;
};

class kvDecal : public kvParticleSystem {
public:
    kvDecal(const DecalParams* params, int blendMode, const char* textureName);
    ~kvDecal() override;
    int Create() override;
    int Clear() override;
    void InitParticle(ParticleRecord& p) override;
    bool Update() override;
    void RenderBatched() override;
    void Draw() override;

    DecalParams decal;
    kvVector axis1{0, 0, 0}, axis2{0, 0, 0};
    int hasSequence = 0;
    kvImageSequence* sequence = nullptr;
    ParticleVertex24 quad[4] = {};
};
