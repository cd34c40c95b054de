/*
 * Moves a vector along a straight line from its value when the move began to a target, each update
 * adding dt times rate to a progress that ends past 1.
 */
#include "ai/on_foot/vector_interp.h"

void kvVectorI::Update(float dt) {
    if (done) return;
    progress += dt * rate;
    if (progress > 1.0f) {
        x = target.x;
        y = target.y;
        z = target.z;
        done = 1;
        return;
    }
    x = start.x + progress * (target.x - start.x);
    y = start.y + progress * (target.y - start.y);
    z = start.z + progress * (target.z - start.z);
}

void kvVectorI::StartFromCurrent(const kvVector& to, float duration) {
    target = to;
    if (duration == 0.0f) {
        x = to.x;
        y = to.y;
        z = to.z;
        done = 1;
        return;
    }
    // Starting from the current value lets a new target interrupt a running move without a jump.
    start = kvVector(x, y, z);
    rate = 1.0f / duration;
    progress = 0.0f;
    done = 0;
}
