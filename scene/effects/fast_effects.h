// The pooled, shader-driven "fast" effects: the base with its life cycle
// (update, render, hiding, the captured drawing transform, children) and the
// bursts whose every particle the particle program computes from its quad
// index, a seed and the time.
#pragma once
#include <cstdint>
#include <list>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/kv_vector.h"

class kvModel;
class ShaderProgram;
struct ModelNodeTag;

class kvFastEffects {
public:
    kvFastEffects();
    virtual ~kvFastEffects();
    kvFastEffects(const kvFastEffects&) = delete;
    kvFastEffects& operator=(const kvFastEffects&) = delete;

    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
    virtual void CaptureWorldView();

    void Hide() { hidden = true; }
    void Show() { hidden = false; }
    void AddChild(kvFastEffects* child);
    void RemoveChild(kvFastEffects* child);

    bool hidden = false;
    bool skipFrame = false;
    bool useCapturedTransform = false;
    kvMatrix worldView;
    int captureViewport = 0;
    bool captured = false;
    kvFastEffects* parent = nullptr;
    std::list<kvFastEffects*> children;
    kvModel* model = nullptr;
    ModelNodeTag* ownerTag = nullptr;
    bool transformCaptured = false;
};

class kvFastParticles : public kvFastEffects {
public:
    explicit kvFastParticles(int requested);
    ~kvFastParticles() override;
    void Update(float dt) override;
    void Render() override;
    virtual void SelectTechnique(ShaderProgram* program);

    bool attachedToModel = false;
    float stopTime = -1.0f;
    float age = 0.0f;
    int seed = 0;
    int blendMode = 0;
    int particleCount = 0;
    float maxLifespan = 10.0f;
    kvVector scaleFactor{1.0f, 1.0f, 1.0f};
    kvVector offset{0.0f, 0.0f, 0.0f};
    bool eternal = false;
    int texture = -1;
    bool regenerate = true;
    float emitTimer = -1.0f;
};

// Device helpers the effects share.
bool effects_device_ready();
int effects_load_texture(const char* name, int format, unsigned flags);
void effects_free_texture(int& texture);
