// kvVectorI: a vector that moves from where it is to a target over a time,
// used for the first-person hand model's poses.
#pragma once
#include "engine/gfx/math/kv_vector.h"

class kvVectorI : public kvVector {
public:
    kvVectorI() = default;
    ~kvVectorI() override = default;

    // Advances by dt seconds; nothing while done.
    void Update(float dt);
    // Heads from the current value to the target over duration seconds; a
    // duration of 0 takes the target at once.
    void StartFromCurrent(const kvVector& target, float duration);
    bool IsDone() const { return done != 0; }

    float progress = 0.0f;
    float rate = 0.0f;  // 1 / duration in seconds
    kvVector start;
    kvVector target;
    unsigned char done = 1;
};
