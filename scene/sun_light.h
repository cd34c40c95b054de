// The scene's one main light as every shader reads it: the direction towards
// the sun (the vector part), its colour and the ambient colour. The world pass
// updates it each frame; the cockpit drawing overrides it around its model.
#pragma once
#include "engine/gfx/math/kv_vector.h"

class kvSunLight : public kvVector {
public:
    kvSunLight();
    static kvSunLight& Instance();

    void SetColour(float r, float g, float b);
    // Copies x, y, z and w and normalises.
    void SetDirection(const kvVector& v);
    // The sun fades out as it sinks below the horizon: clamp(10 (z + 0.02), 0, 1).
    float DirectFactor() const;

    float colour[3] = {0.91f, 0.98f, 0.99f};
    float intensity = 1.0f;
    float ambient[3] = {0.2f, 0.2f, 0.2f};
};
