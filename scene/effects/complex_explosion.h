// The explosion of a destroyed object: timed flares and shock waves over the
// object's box from its "specialfx.ini" definition, six smoke or fire trails
// thrown out of the centre and, on planet surfaces, a smoke cloud.
#pragma once
#include <vector>

#include "scene/effects/effect_ini_files.h"
#include "scene/effects/fast_effects.h"

class kvFastSmokeContrail;

class kvFastComplexExplosion : public kvFastEffects {
public:
    kvFastComplexExplosion(bool on_surface, kvModel* model, const char* definition);
    ~kvFastComplexExplosion() override;
    void Update(float dt) override;
    void Render() override;
    void CaptureWorldView() override;

    // The trails' alpha at a time since the explosion began.
    static float TrailAlpha(float time);
    // The explosion's size for a box extent.
    static float SizeFor(const kvVector& extent);

    std::vector<SpecialFxComponent> components;
    float delayScale = 0.0f;
    int trailCount = 6;
    kvFastSmokeContrail* trails[6] = {};
    std::vector<kvVector> trailOffsets, trailVelocities;
    int smokeTexture = -1;
    float gravity = 0.0f;
    float size = 0.0f;
    bool onSurface = false;
    kvVector centre{0.0f, 0.0f, 0.0f};
    float time = 0.0f;
    int seed = 0;
    bool finished = false;
    // E: the end of the last flare, s (kept here: nothing in the model reads it).
    float length = 0.0f;
};
